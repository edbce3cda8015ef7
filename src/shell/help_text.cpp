// The pages of the help viewer. Paragraphs are written here as plain text and
// laid out for the 74-column help window when first needed.
#include "shell/help_text.h"

#include <array>

namespace shell {
namespace {

// A page as written, before line breaking. It holds pointers to string literals, so nothing here
// is owned or freed.
struct HelpSource {
    // Becomes the first row of the page. It must not be null, since lay_out builds a std::string
    // from it.
    const char* heading;
    // Window column where the heading starts, counted from 1. Nothing computes it, so a changed
    // heading needs a new value here: the 15 characters of "Using the menus" at column 30 leave 29
    // columns free before them and 30 after in a row of 74.
    int column;
    // Filled from the front, because lay_out stops at the first null and a gap would hide the
    // paragraphs behind it. With all six in use, the end of the array ends the loop.
    std::array<const char*, 6> paragraphs;  // unused entries are null
};

// Code page 437 bytes used in the texts.
#define ENTER_KEY "\x11\x2d\xd9"

// Kept in reading order: entry 0 is shown as page 1. The size comes from help_page_count, so an
// extra entry does not compile, while a missing one leaves a null heading that lay_out cannot
// take. Nothing counts the rows of a page either; a text must end by row 20, because draw_page
// writes the key line on row 21 afterwards.
const std::array<HelpSource, help_page_count> sources = {{
    {"Foldrex", 34,
     {"Foldrex prints a text file as a booklet. It drives an HP LaserJet II or "
      "III, an Epson 9 or 24 pin printer, or a printer compatible with one of "
      "them, and prints on both sides of A4 or US Letter (11 by 8.5 inches) "
      "paper in landscape orientation, two pages side by side.",
      "When the printed sheets are folded in the middle and put inside one "
      "another they make an A5 (or 8.5 by 5.5 inch) booklet with its pages in "
      "the right order. The first sides of all sheets are printed first; then "
      "you put the printed stack back into the printer and the second sides "
      "follow.",
      "Press Enter or Page Down to read on, Page Up to go back, and Esc to "
      "return to the menu at any time."}},
    {"How to use 'Foldrex'", 28,
     {"Choose the file to print with File/Enter filename. Esc returns to the "
      "menu without naming a file.",
      "Then set the options you need and choose File/Print. The printer type, "
      "the paper size and the printer port matter unless you print on a "
      "LaserJet with A4 paper connected to LPT1, which is what Foldrex assumes "
      "when it starts without a configuration file.",
      "File/Analyse reads the file and tells you how many pages and sheets it "
      "will take before you print anything. The Status window shows them "
      "until a change of the options calls for a new analysis."}},
    {"Using the menus", 30,
     {"Move along the menu bar with the cursor left and right keys, and up and "
      "down a drop-down menu with the cursor up and down keys. Enter chooses "
      "the highlighted item.",
      "Every item and every bar title has one letter shown highlighted. "
      "Pressing that letter in a drop-down menu chooses its item at once. Hold "
      "down Alt and press the highlighted letter of a bar title to open "
      "another drop-down menu.",
      "Esc goes back from a dialog to the menu; on the menu bar it asks whether "
      "you want to leave Foldrex. The Status window below the menu shows the "
      "current options all the time."}},
    {"Page layout options", 28,
     {"Choose the printer and the paper size first: they decide how much fits "
      "on a page, and the layout is fitted to them whenever they change.",
      "Page/Layout opens the layout menu. Its Quick menu holds ready-made "
      "layouts of lines and columns. Format chooses close or wide line "
      "spacing, and a header, a footer or neither. Custom lets you adjust "
      "every margin yourself on a picture of the two facing pages."}},
    {"Custom page layout", 29,
     {"Custom/Customise shows two facing pages as they will be printed. Adjust "
      "them with the cursor keys; F1 lists the keys that move each margin.",
      "The number of lines and columns and the top and bottom margins are "
      "shared by both pages. The left and right margins are set for each page "
      "on its own, so that the inner margins at the fold can differ from the "
      "outer ones.",
      "With both pages selected, the keys act on the left page and mirrored on "
      "the right page, so that the two pages stay symmetrical about the fold."}},
    {"Headers and footers", 28,
     {"File/Edit title sets the title line printed with the page number at the "
      "top (header) or the bottom (footer) of every page. Page/Layout/Format "
      "chooses which, or neither.",
      "In the title, /f stands for the file name, /d for today's date and /t "
      "for the time of printing. Type // for a slash itself.",
      "The Status window shows the title as it will print, with the codes "
      "already replaced."}},
    {"Misc. options", 31,
     {"The Options menu decides how the text is read. Tabs can become single "
      "spaces or be expanded to tab stops every few columns, and form feeds "
      "can end the page or be ignored. The header or footer can also be "
      "printed on the blank pages that fill the last sheet.",
      "The EOF menu decides what two characters mean. 1A hex can be printed or "
      "taken as the end of the file, and FF hex can be printed as a space, "
      "taken as the end of the file or left as it is. The real end of the "
      "file always ends the text.",
      "In the Config menu, Pause between sheets makes printing wait for a key "
      "before each further sheet, so that you can feed paper by hand.",
      "A text file may end its lines with CR LF or with a line feed alone, and "
      "may be written in UTF-8 or in code page 437: Foldrex reads them all as "
      "they are."}},
    {"Preview", 34,
     {"The Preview menu shows the pages on the screen as they will be laid out "
      "on paper, starting at the first page, at the last page with text, or at "
      "a page you choose.",
      "The cursor keys move over the page, Home and End go to its start and "
      "end, and Page Up and Page Down change the page. F1 lists all the keys. "
      "The title bar shows the page, the sheet, the line and the column. Esc "
      "leaves the preview."}},
    {"Selecting part of a document", 24,
     {"The Select menu chooses what is printed: the first sides, the second "
      "sides or both, and one sheet, a range of sheets or all of them.",
      "When you are asked for a sheet number and do not know it, press the "
      "cursor down key and enter a page number instead: Foldrex turns it into "
      "the number of the sheet that carries that page.",
      "Remember that the second sides print their sheets in reverse order, so "
      "that the stack comes out right."}},
    {"Selecting a printer", 29,
     {"The Printer menu chooses the printer type and the port: one of the two "
      "parallel ports LPT1 and LPT2, or a file.",
      "For output to files, enter a name without a file type: Foldrex adds "
      ".one for the first sides and .two for the second sides, and deletes "
      "existing files of those names only after asking you.",
      "Such files can be large. They hold printer data and must be copied to "
      "the printer unchanged, as with copy test.one lpt1: /b. The DOS print "
      "program is not suitable for them."}},
    {"Configuration", 31,
     {"Config/Save configuration writes all the current options to the file "
      "foldrex.cfg in the directory of the Foldrex program. If the file "
      "exists already you are asked before it is overwritten.",
      "Your own foldrex.cfg is used instead when you have one, or when you "
      "may not write into that directory: it lies in the foldrex folder of "
      "$XDG_CONFIG_HOME (~/.config unless that is set), and the first save "
      "makes it.",
      "The file is loaded every time Foldrex starts. Config/Reload "
      "configuration loads it again, which undoes any changes made since."}},
    {"Colour options", 31,
     {"Config/Set colours changes the colours of the windows; it works in "
      "colour mode only. Choose the type of window, then use the cursor left "
      "and right keys for the foreground colour and up and down for the "
      "background colour while the sample window shows the result.",
      "Enter takes the colours, Esc leaves them unchanged. Pairs of colours "
      "that are poorly visible are skipped. You can also restore the colours "
      "that were in use before, or go back to the default colours.",
      "Save the configuration to keep the new colours for the next time."}},
    {"Printer retries", 30,
     {"Config/Set printer retries sets how many times, from 1 to 9, Foldrex "
      "tries to send a character before it reports that the printer does not "
      "respond.",
      "Most systems work well with 1. Raise the number when printer errors "
      "stop a run that then goes on normally after you press Enter."}},
    {"Utilities", 33,
     {"Util/Browse file shows any text file of up to 5000 lines. The title "
      "shows the number of lines and the length of the longest line. The "
      "cursor keys, Home, End, Page Up and Page Down move through the file, F1 "
      "lists the keys, F10 prints the file and Esc leaves.",
      "Util/Print file unformatted asks for a file and prints it at once, "
      "without showing it first.",
      "Both print plain, unformatted listings. File/Print is the command that "
      "prints the booklet."}},
    {"Editing keys", 32,
     {"When you type a name or a number, the cursor left and right keys move "
      "along the text, Home and End go to its start and end, Backspace "
      "deletes the character before the cursor and Del the one under it. "
      "Ctrl+Del deletes the whole line.",
      "Ins switches insert mode on and off; in insert mode the cursor is "
      "larger. Where a dialog has several lines, the cursor up and down keys "
      "move between them."}},
    {"First key delete mode", 27,
     {"In first key delete mode, the first key you press in a field erases the "
      "value offered there, unless it is a control key such as a cursor key. "
      "While that is so the offered value is shown highlighted.",
      "The mode is switched on and off in the Config menu. Save the "
      "configuration to make the choice last."}},
    {"File pick lists", 30,
     {"When you enter a file name containing * or ?, or an empty name, which "
      "means *.*, Foldrex lists the matching files and the sub-directories. "
      "The directories come first, in upper case, and the files after them, "
      "in lower case.",
      "Choose with the cursor keys and Enter; Home, End, Page Up and Page Down "
      "move faster, and Esc leaves the list. Only the first 600 entries are "
      "listed, with a warning when there are more."}},
    {"When you have finished", 27,
     {"File/Quit returns to DOS.",
      "Util/DOS shell starts a command shell while Foldrex stays resident; "
      "type exit to come back to it. Foldrex keeps about 100Kb of memory in "
      "use while the shell runs."}},
}};

// Builds the whole page as one string that draw_page writes in a single call. It relies on the
// window wrapping after help_width columns: full rows carry no line end of their own, and a change
// of the window's inner width needs the same change in help_width.
std::string lay_out(const HelpSource& src) {
    std::string out = src.heading;
    // The carriage return brings the cursor back from the heading's column to column 1, and the
    // second line feed leaves an empty row under the heading.
    out += "\r\n\n";
    bool first = true;
    for (const char* para : src.paragraphs) {
        if (!para) break;
        // The paragraph before has already ended its row, by "\r\n" or by wrapping, so one line
        // feed gives exactly one empty row. The first paragraph needs none, as the heading
        // supplied it.
        if (!first) out += "\n";  // the empty line between paragraphs
        first = false;
        // Greedy fill: each line is padded with blanks to the full width so
        // that the window's own wrap breaks it between words.
        std::string text = std::string(" ") + para;
        // Index of the first character not yet laid out. Each pass must move it forward, or the
        // loop would not end.
        std::size_t pos = 0;
        while (pos < text.size()) {
            std::size_t len = text.size() - pos;
            // The rest fits on one row. It is not padded, so it needs a line end unless it is
            // exactly help_width long; a line end after a full row would add an empty one.
            if (len <= help_width) {
                out.append(text, pos, len);
                // A line that fills the row has wrapped already.
                out += len == help_width ? "" : "\r\n";
                break;
            }
            // The search starts at the row's last column, so a word that ends exactly there still
            // moves to the next row. In the first paragraph of the first page, with 74 columns,
            // the last blank found is at index 72, after "II or"; the row takes characters 0 to 71
            // and "III," opens the next one.
            std::size_t cut = text.rfind(' ', pos + help_width - 1);
            // Handles a word too long for a row. The blank put before the paragraph means the
            // search does find something, but it may be at pos or before it; cutting there would
            // make no progress or go backwards. The word is then split after help_width
            // characters.
            if (cut == std::string::npos || cut <= pos) cut = pos + help_width;
            std::string line = text.substr(pos, cut - pos);
            // Fills the row up to the wrap: the 72 characters of the example get 2 blanks. Without
            // them the next word would follow on the same row.
            line.resize(help_width, ' ');
            out += line;
            // The blanks at the cut are skipped next, so continuation rows start at column 1 and
            // the paragraph's first row alone is indented. If only blanks were left, the loop ends
            // with the cursor already wrapped to a new row.
            pos = cut;
            while (pos < text.size() && text[pos] == ' ') ++pos;
        }
    }
    return out;
}

}  // namespace

// Takes a 0-based index and does not check it; callers must stay below help_page_count, as
// show_help does by keeping its page number between 1 and that count. The reference stays valid
// until the program ends, because the pages are static.
const HelpPage& help_page(int index) {
    // The lambda runs once, on the first call, and lays out all pages together; later calls just
    // index the finished array. The text is therefore fixed from then on and cannot depend on
    // settings that change while the program runs.
    static std::array<HelpPage, help_page_count> pages = [] {
        std::array<HelpPage, help_page_count> p{};
        for (int i = 0; i < help_page_count; ++i) {
            p[i].column = sources[i].column;
            p[i].text = lay_out(sources[i]);
        }
        return p;
    }();
    return pages[index];
}

// Takes the page number counted from 1, unlike help_page. The three lines have to agree with the
// key loop in show_help: Page Up does nothing on the first page, and Enter goes on everywhere
// except on the last page, where it leaves. If there were a single page, the first test would win.
const char* help_key_line(int page_number) {
    // The key symbol is a macro that the compiler joins to the neighbouring literals, so the
    // result is one constant string and the returned pointer stays valid.
    if (page_number <= 1) return " " ENTER_KEY "/Page Down = next, Esc = menu ";
    if (page_number >= help_page_count) return " Page Up = previous, " ENTER_KEY "/Esc = menu ";
    return " " ENTER_KEY "/Page Down = next, Page Up = previous, Esc = menu ";
}

// Names the two keys that show_documentation_note accepts; a change to its loop needs a change
// here.
const char* documentation_key_line() { return " " ENTER_KEY "/Esc = menu "; }

// Does not pass through lay_out, so its line breaks are set by hand and each line has to stay
// shorter than the window's 74 columns, or it would wrap in the middle of a word. It is written
// from column 1, row 1 and fills 12 rows, well above the key line on row 21.
const char* documentation_text() {
    // Each "\r\n" returns to column 1, so the lone "\n" that follows in places is enough for an
    // empty row. The last line has no line end, as nothing is written after it.
    return " You can use 'Foldrex' to print its own documentation.\r\n"
           "\n"
           " Just enter 'foldrex foldrex.doc' from the command line, or choose\r\n"
           " File/Enter filename from the menu and enter foldrex.doc. Select the\r\n"
           " following items from the menus :-\r\n"
           "\n"
           "   Printer/printer type as required\r\n"
           "   Printer/port as required\r\n"
           "   Page/paper size as required\r\n"
           "   Page/Layout/Quick/80 x 55,wide spaced,header\r\n"
           "\n"
           " When you are ready, select File/Print.";
}

}  // namespace shell
