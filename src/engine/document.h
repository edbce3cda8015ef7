#pragma once
// The document being printed: its analysis into logical pages and the page
// index, re-read from the file whenever pages are needed.
#include <array>
#include <cstdint>

#include "engine/compose.h"

namespace engine {

constexpr int max_pages = 500;
// What read_text_byte gives at the end of the text.
constexpr std::int16_t end_of_text = 256;

// File offset of the first byte of each logical page; -1 for a page never
// started (it prints blank).
using PageIndex = std::array<std::int32_t, max_pages>;
extern PageIndex page_index;

struct Analysis {
    std::uint8_t analysed = 0;
    std::int16_t page_count = 0;
    std::int16_t sheet_count = 0;        // (page_count + 3) / 4
    std::int16_t last_booklet_page = 0;  // 4 * sheet_count - 1
    std::int16_t preview_page = 0;
    // Working counters of the pass.
    std::int16_t column = 0;
    std::int16_t line = 0;
    std::int16_t page = 0;
};
extern Analysis analysis;

// Opens the document (asking for a name when there is none) into
// shell::document_stream. Returns 1, or -1 after the message.
int open_document();
// Closes the document stream; harmless when it is closed already.
void close_document();

// The next character of the document: bytes as signed values (80h-FFh are
// negative), line feeds dropped, end_of_text at the end of the text.
std::int16_t read_text_byte();

// Counts the pages and fills the page index, unless still valid. Returns 1,
// or -1 for an empty file or too many pages.
int analyse_document();

// Writes the text of one logical page into buffer from start_column and
// start_row. Returns 1, or -1 when the seek fails.
int read_page_text(int page, PageBuffer& buffer, int start_column, int start_row);

// Marks the analysis stale; the next command that needs pages analyses again.
void invalidate_analysis();

// Menu action "Analyse". Returns true.
bool analyse_command();

}  // namespace engine
