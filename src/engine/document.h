#pragma once
// The document being printed: its analysis into logical pages and the page
// index, re-read from the file whenever pages are needed.
#include <array>
#include <cstdint>
#include <memory>
#include <string>

#include "engine/compose.h"
#include "platform/text_file.h"

namespace engine {

constexpr int max_pages = 500;
// What read_text_byte gives at the end of the text.
constexpr std::int16_t end_of_text = 256;

// File offset of the first byte of each logical page; -1 for a page never
// started (it prints blank). Offsets are 64-bit: documents may be larger
// than 2 GiB.
using PageIndex = std::array<std::int64_t, max_pages>;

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

// The document of a job: its name, the reader while it is open, and what the
// analysis found in it.
struct Document {
    // The DOS name of the file to be printed; empty when none is chosen.
    std::string name;
    Analysis analysis;
    PageIndex page_index = [] {
        PageIndex index;
        index.fill(-1);
        return index;
    }();
    // The platform's reader, which meets the host's text conventions; the
    // charset choice outlives each open.
    std::unique_ptr<platform::TextFile> reader = std::make_unique<platform::TextFile>();
    platform::CharsetDecision charset_decision;
    // The text ended where the file could not be read on (set until cleared
    // by the pass that looks at it).
    bool read_fault = false;
};

struct Job;

// Opens the document, asking the operator for a name when there is none.
// Returns 1, or -1 after the message.
[[nodiscard]] int open_document(Job& job);
// How an open of the document's name ended: a document is a regular file that
// can be read; the operator (or a signal) may stop the look at a large one.
enum class DocumentOpen { opened, refused, cancelled };
// Opens the document's name without asking or telling. The document's character
// set (code page 437 or UTF-8) is chosen on its first open and kept while
// the file stays the same.
[[nodiscard]] DocumentOpen open_document_text(Job& job);
// The same, true when it opened.
[[nodiscard]] bool open_document_file(Job& job);
// Closes the document; harmless when it is closed already.
void close_document(Document& document);
[[nodiscard]] bool document_is_open(const Document& document);

// Offset of the next byte read_text_byte gives, the document's length, and
// a move to offset; the move is false when the document is closed or the
// offset cannot be reached. Raw byte offsets into the file.
std::int64_t document_position(const Document& document);
std::int64_t document_size(const Document& document);
[[nodiscard]] bool seek_document(Document& document, std::int64_t offset);

// The next character of the document in code page 437: bytes as signed
// values (80h-FFh are negative), end_of_text at the end of the text. Every
// line end (CR LF, CR, or a line feed alone) comes as one carriage return.
std::int16_t read_text_byte(Job& job);

// Called every so often by a long pass over the document: false when the
// operator stopped it or a termination signal is pending.
[[nodiscard]] bool keep_reading_document(const Job& job);

// Counts the pages and fills the page index, unless still valid. Returns 1,
// or -1 for an empty file, too many pages, a file that cannot be read to
// its end, or a pass the operator stopped (the document is closed then, and
// nothing is said).
[[nodiscard]] int analyse_document(Job& job);

// What read_page_text gives when the operator (or a signal) stopped the
// read of an enormous page; nothing is said then.
constexpr int page_stopped = -2;

// Writes the text of one logical page into buffer from start_column and
// start_row. Returns 1, or -1 after the message when the file cannot be
// read there, or page_stopped.
[[nodiscard]] int read_page_text(Job& job, int page, PageBuffer& buffer, int start_column,
                                 int start_row);

// Marks the analysis stale; the next command that needs pages analyses again.
void invalidate_analysis(Document& document);

// The page (0-based) the preview shows; kept until the analysis is stale.
void set_preview_page(Document& document, int page);

}  // namespace engine
