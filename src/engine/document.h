#pragma once
// The document being printed: its analysis into logical pages and the page
// index, re-read from the file whenever pages are needed.
#include <array>
#include <cstdint>
#include <string>

#include "engine/compose.h"

namespace engine {

constexpr int max_pages = 500;
// What read_text_byte gives at the end of the text.
constexpr std::int16_t end_of_text = 256;

// File offset of the first byte of each logical page; -1 for a page never
// started (it prints blank). Offsets are 64-bit: documents may be larger
// than 2 GiB.
using PageIndex = std::array<std::int64_t, max_pages>;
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

// The DOS name of the file to be printed; empty when none is chosen.
extern std::string document_name;

// Opens the document, asking the operator for a name when there is none.
// Returns 1, or -1 after the message.
[[nodiscard]] int open_document();
// How an open of document_name ended: a document is a regular file that
// can be read; the operator (or a signal) may stop the look at a large one.
enum class DocumentOpen { opened, refused, cancelled };
// Opens document_name without asking or telling. The document's character
// set (code page 437 or UTF-8) is chosen on its first open and kept while
// the file stays the same.
[[nodiscard]] DocumentOpen open_document_text();
// The same, true when it opened.
[[nodiscard]] bool open_document_file();
// Closes the document; harmless when it is closed already.
void close_document();
[[nodiscard]] bool document_is_open();

// Offset of the next byte read_text_byte gives, the document's length, and
// a move to offset; the move is false when the document is closed or the
// offset cannot be reached. Raw byte offsets into the file.
std::int64_t document_position();
std::int64_t document_size();
[[nodiscard]] bool seek_document(std::int64_t offset);

// The next character of the document as a code page 437 byte, a character
// the code page lacks as its look-alike: bytes as signed values (80h-FFh are
// negative), end_of_text at the end of the text. Every line end (CR LF, CR,
// or a line feed alone) comes as one carriage return.
std::int16_t read_text_byte();

// Called every so often by a long pass over the document: false when the
// operator stopped it or a termination signal is pending.
[[nodiscard]] bool keep_reading_document();

// Counts the pages and fills the page index, unless still valid. Returns 1,
// or -1 for an empty file, too many pages, a file that cannot be read to
// its end, or a pass the operator stopped (the document is closed then, and
// nothing is said).
[[nodiscard]] int analyse_document();

// Writes the text of one logical page into buffer from start_column and
// start_row. Returns 1, or -1 after the message when the file cannot be
// read there.
[[nodiscard]] int read_page_text(int page, PageBuffer& buffer, int start_column, int start_row);

// Marks the analysis stale; the next command that needs pages analyses again.
void invalidate_analysis();

// The page (0-based) the preview shows; kept until the analysis is stale.
void set_preview_page(int page);

}  // namespace engine
