#pragma once
// Runs the PDF tools of the set-up (pdftotext, pdfinfo, pdffonts) on files
// the tests make.
#include <unistd.h>

#include <cstdio>
#include <regex>
#include <string>
#include <vector>

#include "platform/process.h"

namespace pdf_test {

// Standard output of the command; "" when it cannot be started.
inline std::string run_tool(const std::vector<std::string>& argv) {
    int fds[2];
    if (pipe(fds) != 0) return "";
    platform::Child child;
    const bool started = platform::start_child(argv, {-1, fds[1], -1}, child);
    close(fds[1]);
    std::string out;
    char buf[4096];
    ssize_t n;
    while (started && (n = read(fds[0], buf, sizeof buf)) > 0) out.append(buf, static_cast<std::size_t>(n));
    close(fds[0]);
    platform::ChildEnd end;
    if (started) (void)platform::wait_child(child, platform::wait_forever, end);
    return out;
}

// The text of one page of a PDF file, as pdftotext reads it; with a crop box
// (points) only the text inside it.
inline std::string page_text(const std::string& file, int page, double x = -1, double y = 0,
                             double w = 0, double h = 0) {
    std::vector<std::string> argv = {"pdftotext", "-q", "-f", std::to_string(page), "-l",
                                     std::to_string(page)};
    if (x >= 0) {
        // pdftotext crops in pixels at its resolution: 72 dpi makes them points.
        const std::vector<std::string> crop = {
            "-r", "72", "-x", std::to_string(int(x)), "-y", std::to_string(int(y)),
            "-W", std::to_string(int(w)), "-H", std::to_string(int(h))};
        argv.insert(argv.end(), crop.begin(), crop.end());
    }
    argv.push_back(file);
    argv.push_back("-");
    return run_tool(argv);
}

// The value after "Label:" in pdfinfo's report.
inline std::string info(const std::string& file, const std::string& label) {
    std::string out = run_tool({"pdfinfo", file});
    auto at = out.find(label + ":");
    if (at == std::string::npos) return "";
    auto begin = out.find_first_not_of(' ', at + label.size() + 1);
    return out.substr(begin, out.find('\n', begin) - begin);
}

// A page of a PDF file as pdftoppm draws it in grey: a byte a pixel, 0
// black, 255 white; empty when it cannot be drawn.
struct GreyPage {
    int width = 0, height = 0;
    std::string pixels;
    int at(double x, double y) const {
        return static_cast<unsigned char>(
            pixels[static_cast<std::size_t>(static_cast<int>(y) * width + static_cast<int>(x))]);
    }
};
inline GreyPage grey_page(const std::string& file, int page, int dots_per_inch) {
    const std::string p = std::to_string(page);
    const std::string pgm = run_tool({"pdftoppm", "-gray", "-r", std::to_string(dots_per_inch),
                                      "-f", p, "-l", p, file});
    // P5, the width and height, the largest value, one white space, pixels.
    GreyPage out;
    int largest = 0, used = 0;
    if (std::sscanf(pgm.c_str(), "P5 %d %d %d%n", &out.width, &out.height, &largest, &used) != 3)
        return {};
    out.pixels = pgm.substr(static_cast<std::size_t>(used) + 1);
    if (out.pixels.size() < static_cast<std::size_t>(out.width * out.height)) return {};
    return out;
}

// The box of a word as pdftotext -bbox finds it, in points from the top left
// corner.
struct Box {
    double x_min = -1, y_min = -1, x_max = -1, y_max = -1;
};
struct Word {
    std::string text;
    Box box;
};

// Every word of the page (1-based), or of the file, in pdftotext's order.
inline std::vector<Word> words(const std::string& file, int page = 0) {
    std::vector<std::string> argv = {"pdftotext", "-bbox"};
    if (page > 0) argv.insert(argv.end(), {"-f", std::to_string(page), "-l", std::to_string(page)});
    argv.insert(argv.end(), {file, "-"});
    const std::string html = run_tool(argv);
    static const std::regex re(
        "<word xMin=\"([0-9.]+)\" yMin=\"([0-9.]+)\" xMax=\"([0-9.]+)\" yMax=\"([0-9.]+)\">"
        "([^<]*)</word>");
    std::vector<Word> found;
    for (std::sregex_iterator m(html.begin(), html.end(), re), end; m != end; ++m)
        found.push_back({(*m)[5], {std::stod((*m)[1]), std::stod((*m)[2]), std::stod((*m)[3]),
                                   std::stod((*m)[4])}});
    return found;
}

// The first such word on the page, or in the file.
inline Box word_box(const std::string& file, const std::string& word, int page = 0) {
    for (const Word& w : words(file, page))
        if (w.text == word) return w.box;
    return {};
}

}  // namespace pdf_test
