#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/text_file.h"
#include "support/environment.h"
#include "support/files.h"

using namespace platform;

namespace {

// A document of exactly these bytes in the folder; its path.
std::string document_file(const support::TempDir& dir, const std::string& bytes,
                          const char* name = "doc.txt") {
    support::write_file(dir / name, bytes);
    return dir / name;
}

struct Reading {
    std::u32string text;               // every character delivered
    std::vector<std::uint64_t> before;  // offset() before each character, then at the end
};

Reading read_all(TextFile& f) {
    Reading r;
    for (;;) {
        r.before.push_back(f.offset());
        const int c = f.next();
        if (c == TextFile::end_of_text) break;
        EXPECT_GE(c, 0) << "read failed";
        if (c < 0) break;
        r.text.push_back(static_cast<char32_t>(c));
    }
    return r;
}

// A file read whole at the open, and one read through the window.
constexpr std::uint64_t reading_modes[] = {TextFile::whole_file_limit, 0};

std::u32string read_from_here(TextFile& f) {
    std::u32string text;
    for (int c; (c = f.next()) >= 0;) text.push_back(static_cast<char32_t>(c));
    return text;
}

struct Case {
    const char* name;
    std::string bytes;
    Charset charset;
    std::u32string text;  // as the PC would hold it
};

const Case documents[] = {
    {"utf8 with line feeds", "caf\xC3\xA9\nline two\n", Charset::utf8, U"caf\u00E9\rline two\r"},
    {"utf8 with bom and cr lf", "\xEF\xBB\xBF" "caf\xC3\xA9\r\n\xC2\xBD\r\n", Charset::utf8,
     U"caf\u00E9\r\u00BD\r"},
    {"cp437 with line feeds", "caf\x82\nA\n", Charset::cp437, U"caf\u00E9\rA\r"},
    {"mixed lf and cr lf", "a\r\nb\nc\r\n\nd\r\re", Charset::cp437, U"a\rb\rc\r\rd\r\re"},
    {"lf lf after cr", "\r\n\n\n", Charset::cp437, U"\r\r\r"},
    // The no-break space is a space.
    {"box drawing, greek, signs", "\xE2\x95\x94\xE2\x95\x90\xE2\x95\x97 \xCE\xB1\xC3\x9F \xC2\xA0\n",
     Charset::utf8, U"\u2554\u2550\u2557 \u03B1\u00DF  \r"},
    // Euro, an emoji, signs code page 437 has only among its control
    // bytes, Cyrillic and an ideograph: each itself.
    {"outside code page 437",
     "\xE2\x82\xAC\xF0\x9F\x98\x80\xE2\x99\xAA\xE2\x86\x92\xD0\x96\xE4\xB8\xAD!", Charset::utf8,
     U"\u20AC\U0001F600\u266A\u2192\u0416\u4E2D!"},
    // A letter and the accents that compose with it are one character; an
    // accent that composes with nothing stays a character of its own.
    {"combining accents", "e\xCC\x81te\xCC\x82\xCC\x81 q\xCC\x83\xCC\x81\n\xCC\x81", Charset::utf8,
     U"\u00E9t\u1EBF q\u0303\u0301\r\u0301"},
    // Control bytes are themselves, FFh is its own character.
    {"cp437 control bytes", "\x01\x7f\xff\x1a" "a\xe0", Charset::cp437,
     U"\x01\x7f\u00A0\x1a" "a\u03B1"},
    {"valid utf8 only in its first half", "caf\xC3\xA9\nend\x82\n", Charset::cp437,
     U"caf\u251C\u2310\rend\u00E9\r"},
    {"cut short at its end", "caf\xC3\xA9\xC3", Charset::cp437, U"caf\u251C\u2310\u251C"},
    {"bom then bytes that are no utf8", "\xEF\xBB\xBF" "a\x82z\n", Charset::utf8, U"a?z\r"},
    {"ascii only", "plain\r\ntext", Charset::cp437, U"plain\rtext"},
    {"empty", "", Charset::cp437, U""},
};

}  // namespace

TEST(TextFile, ReadsHostDocumentsInTheirPcForm) {
    support::ScopedEnv env("FOLDREX_CHARSET", std::nullopt);
    support::TempDir dir("text_file_test");
    for (const Case& c : documents) {
        TextFile f;
        CharsetDecision decision;
        ASSERT_EQ(f.open(document_file(dir, c.bytes), decision), OpenStatus::ok) << c.name;
        EXPECT_EQ(f.charset(), c.charset) << c.name;
        EXPECT_EQ(decision.charset, c.charset) << c.name;
        EXPECT_EQ(f.size(), c.bytes.size()) << c.name;
        EXPECT_EQ(read_all(f).text, c.text) << c.name;
        EXPECT_EQ(f.next(), TextFile::end_of_text) << c.name;
        // The same choice is made from bytes in memory.
        EXPECT_EQ(charset_of_text(reinterpret_cast<const unsigned char*>(c.bytes.data()),
                                  c.bytes.size()),
                  c.charset)
            << c.name;
    }
}

TEST(TextFile, EverySeekToAGivenOffsetGoesOnAsTheTextDid) {
    support::ScopedEnv env("FOLDREX_CHARSET", std::nullopt);
    support::TempDir dir("text_file_test");
    for (const std::uint64_t whole_up_to : reading_modes)
    for (const Case& c : documents) {
        TextFile f;
        f.read_whole_up_to = whole_up_to;
        CharsetDecision decision;
        ASSERT_EQ(f.open(document_file(dir, c.bytes), decision), OpenStatus::ok) << c.name;
        const Reading whole = read_all(f);
        // Backwards, so that every seek leaves the place the reader is at.
        for (std::size_t k = whole.before.size(); k-- > 0;) {
            ASSERT_TRUE(f.seek(whole.before[k])) << c.name;
            EXPECT_EQ(f.offset(), whole.before[k]) << c.name;
            EXPECT_EQ(read_from_here(f), whole.text.substr(k)) << c.name << " from char " << k;
        }
        // Offset 0 is the start of the text, also with a byte order mark.
        ASSERT_TRUE(f.seek(0));
        EXPECT_EQ(read_from_here(f), c.text) << c.name;
    }
}

TEST(TextFile, LongDocumentsAcrossBufferAndScanBoundaries) {
    support::ScopedEnv env("FOLDREX_CHARSET", std::nullopt);
    support::TempDir dir("text_file_test");
    // A CR LF pair cut by the 64 KiB reading buffer, an e-acute cut by the
    // 1 MiB scan buffer, then more text.
    const std::size_t mib = 1u << 20;
    std::string text(mib - 1, 'a');
    text[65535] = '\r';
    text[65536] = '\n';
    text += "\xC3\xA9" "b\r\nc\xC3\xA9";
    const std::string path = document_file(dir, text, "long.txt");

    for (const std::uint64_t whole_up_to : reading_modes) {
    TextFile f;
    f.read_whole_up_to = whole_up_to;
    CharsetDecision decision;
    ASSERT_EQ(f.open(path, decision), OpenStatus::ok);
    ASSERT_EQ(f.charset(), Charset::utf8);
    const Reading whole = read_all(f);
    ASSERT_EQ(whole.text.size(), text.size() - 4);  // two UTF-8 pairs, two LFs dropped
    EXPECT_EQ(whole.text.substr(whole.text.size() - 5), U"\u00E9" "b\rc\u00E9");
    EXPECT_EQ(whole.text[65535], '\r');
    EXPECT_EQ(whole.text[65536], 'a');
    // Far seeks load the buffer afresh; the LF of a CR LF pair stays dropped.
    const std::size_t picks[] = {65536, 65535, whole.text.size() - 4, 0, 70000};
    for (std::size_t k : picks) {
        ASSERT_TRUE(f.seek(whole.before[k]));
        std::u32string got;
        for (int i = 0; i < 3; ++i) got.push_back(static_cast<char32_t>(f.next()));
        EXPECT_EQ(got, whole.text.substr(k, 3)) << "char " << k;
    }
    }
    TextFile f;

    // One byte that is no UTF-8 past the first scan buffer: code page 437.
    CharsetDecision other;
    ASSERT_EQ(f.open(document_file(dir, text + "\x82", "long.txt"), other), OpenStatus::ok);
    EXPECT_EQ(f.charset(), Charset::cp437);
}

TEST(TextFile, PlainReadsStopAtEverySpecialCharacter) {
    support::ScopedEnv env("FOLDREX_CHARSET", std::nullopt);
    support::TempDir dir("text_file_test");
    struct Plain {
        std::string bytes;
        std::size_t max;
        std::u32string text;
    };
    const Plain cases[] = {
        {"abc\x1a" "def", 100, U"abc"},
        {"abcdefghijklmnopq\tz", 100, U"abcdefghijklmnopq"},  // past two whole words
        {"abcdefghijklmno\xff", 100, U"abcdefghijklmno"},
        {"abcdefgh\x82" "ij\x01", 100, U"abcdefgh\u00E9" "ij"},  // code page 437 letters go along
        {"abcdefghijklmnopqrstuvwxyz\r\n", 100, U"abcdefghijklmnopqrstuvwxyz"},
        {"ab\ncd", 100, U"ab"},
        {"abcdefghijkl", 10, U"abcdefghij"},
        {"\x1b" "abc", 100, U""},
        {"", 100, U""},
        // UTF-8: characters of more bytes go along, a no-break space as a
        // space, a letter with its accents, a byte that is no UTF-8 as '?'.
        {"caf\xC3\xA9 \xE2\x94\x80\xC2\xA0x\n", 100, U"caf\u00E9 \u2500 x"},
        {"\xE2\x82\xAC" "a\xC3\xA9" "bc", 3, U"\u20ACa\u00E9"},
        {"\xEF\xBB\xBF" "ab\xC3\xA9\xFE\n", 100, U"ab\u00E9?"},
        {"cafe\xCC\x81s e\xCC\x81", 4, U"caf\u00E9"},
    };
    // Through the window, the last character read may have accents in bytes
    // not read yet; a file read whole has its end in sight.
    const Plain windowed = {"cafe\xCC\x81s e\xCC\x81", 100, U"caf\u00E9s "};
    const Plain whole = {"cafe\xCC\x81s e\xCC\x81", 100, U"caf\u00E9s \u00E9"};
    for (const std::uint64_t whole_up_to : reading_modes) {
    std::vector<Plain> all(std::begin(cases), std::end(cases));
    all.push_back(whole_up_to ? whole : windowed);
    for (const Plain& c : all) {
        TextFile f;
        f.read_whole_up_to = whole_up_to;
        CharsetDecision decision;
        ASSERT_EQ(f.open(document_file(dir, c.bytes), decision), OpenStatus::ok);
        std::u32string text(c.max, '.');
        text.resize(f.read_plain(text.data(), c.max));
        EXPECT_EQ(text, c.text) << c.bytes;
        // Counting only reads as far.
        ASSERT_TRUE(f.seek(0));
        EXPECT_EQ(f.read_plain(nullptr, c.max), c.text.size()) << c.bytes;
    }
    }
}

TEST(TextFile, TextReadInBulkIsTheTextReadByCharacter) {
    support::ScopedEnv env("FOLDREX_CHARSET", std::nullopt);
    support::TempDir dir("text_file_test");
    // Runs of every length between special characters, across many
    // buffers, in both charsets; and the small documents above.
    std::vector<std::string> texts;
    for (const bool utf8 : {true, false}) {
        std::string text;
        for (int i = 0; text.size() < 300000; ++i) {
            text.append(static_cast<std::size_t>(i % 37), static_cast<char>('a' + i % 26));
            // In UTF-8 an accent that composes with the letter before it,
            // or with nothing after a run of none.
            const char* const ends[] = {"\r\n", "\n", "\t", "\x1a",
                                        utf8 ? "\xC3\xA9" : "\x82", utf8 ? "\xC2\xA0" : "\xff",
                                        utf8 ? "\xE2\x94\x80" : "\x7f", utf8 ? "\xCC\x88" : "\xe0",
                                        utf8 ? "\xC3\xA5\xCC\x81" : "\x86"};
            text += ends[i % 9];
        }
        texts.push_back(text);
    }
    for (const Case& c : documents) texts.push_back(c.bytes);
    for (const std::uint64_t whole_up_to : reading_modes)
    for (const std::string& text : texts) {
        TextFile f;
        f.read_whole_up_to = whole_up_to;
        CharsetDecision decision;
        ASSERT_EQ(f.open(document_file(dir, text), decision), OpenStatus::ok);
        EXPECT_EQ(f.charset(), &text == &texts[0] ? Charset::utf8 : decision.charset);
        const std::u32string whole = read_all(f).text;
        ASSERT_TRUE(f.seek(0));
        std::u32string in_bulk;
        char32_t plain[90];
        for (std::size_t max = 1;; max = max % 90 + 1) {
            const std::size_t n = f.read_plain(plain, max);
            ASSERT_LE(n, max);
            for (std::size_t i = 0; i < n; ++i)
                ASSERT_TRUE(plain[i] >= 0x20 && plain[i] != TextFile::cp437_ff);
            in_bulk.append(plain, plain + n);
            const int c = f.next();
            if (c < 0) break;
            in_bulk.push_back(static_cast<char32_t>(c));
        }
        EXPECT_EQ(in_bulk, whole);
    }
}

TEST(TextFile, SettingOverridesTheChoice) {
    support::TempDir dir("text_file_test");
    const std::string utf8 = document_file(dir, "\xEF\xBB\xBF" "caf\xC3\xA9\n", "utf8.txt");
    const std::string pc = document_file(dir, "caf\x82\n", "pc.txt");
    struct Override {
        const char* value;
        CharsetSetting setting;
        std::u32string utf8_text;
        std::u32string pc_text;
    };
    const Override cases[] = {
        {"cp437", CharsetSetting::cp437, U"\u2229\u2557\u2510" "caf\u251C\u2310\r", U"caf\u00E9\r"},
        {"UTF-8", CharsetSetting::utf8, U"caf\u00E9\r", U"caf?\r"},
        {"auto", CharsetSetting::automatic, U"caf\u00E9\r", U"caf\u00E9\r"},
        {"latin1", CharsetSetting::automatic, U"caf\u00E9\r", U"caf\u00E9\r"},
    };
    for (const Override& c : cases) {
        support::ScopedEnv env("FOLDREX_CHARSET", c.value);
        EXPECT_EQ(charset_setting(), c.setting) << c.value;
        TextFile f;
        CharsetDecision a, b;
        ASSERT_EQ(f.open(utf8, a), OpenStatus::ok);
        EXPECT_EQ(read_all(f).text, c.utf8_text) << c.value;
        ASSERT_EQ(f.open(pc, b), OpenStatus::ok);
        EXPECT_EQ(read_all(f).text, c.pc_text) << c.value;
    }
}

TEST(TextFile, DecisionIsReusedForTheSameFileOnly) {
    support::ScopedEnv env("FOLDREX_CHARSET", std::nullopt);
    support::TempDir dir("text_file_test");
    const std::string path = document_file(dir, "caf\xC3\xA9\n");
    TextFile f;
    CharsetDecision decision;
    ASSERT_EQ(f.open(path, decision), OpenStatus::ok);
    ASSERT_TRUE(decision.known);
    ASSERT_EQ(decision.charset, Charset::utf8);

    // Handed back for the same file, the choice is taken as it is, unread.
    decision.charset = Charset::cp437;
    ASSERT_EQ(f.open(path, decision), OpenStatus::ok);
    EXPECT_EQ(f.charset(), Charset::cp437);

    // A file changed meanwhile is looked at again.
    document_file(dir, "caf\xC3\xA9s\n");
    ASSERT_EQ(f.open(path, decision), OpenStatus::ok);
    EXPECT_EQ(f.charset(), Charset::utf8);

    // So is another file under the same name (the old one kept, so that its
    // inode is not given to the new one).
    decision.charset = Charset::cp437;
    ASSERT_EQ(::rename(path.c_str(), (dir / "old.txt").c_str()), 0);
    document_file(dir, "caf\xC3\xA9s\n");
    ASSERT_EQ(f.open(path, decision), OpenStatus::ok);
    EXPECT_EQ(f.charset(), Charset::utf8);
}

TEST(TextFile, ScanReportsProgressAndCanBeStopped) {
    support::ScopedEnv env("FOLDREX_CHARSET", std::nullopt);
    support::TempDir dir("text_file_test");
    const std::uint64_t size = 3 * scan_progress_step + 100;
    const std::string path = document_file(dir, std::string(size, 'x'), "big.txt");
    TextFile f;
    int calls = 0;
    std::uint64_t last_done = 0;
    CharsetDecision decision;
    ASSERT_EQ(f.open(path, decision,
                     [&](std::uint64_t done, std::uint64_t total) {
                         ++calls;
                         EXPECT_GT(done, last_done);
                         EXPECT_EQ(total, size);
                         last_done = done;
                         return true;
                     }),
              OpenStatus::ok);
    EXPECT_EQ(calls, 3);

    CharsetDecision fresh;
    EXPECT_EQ(f.open(path, fresh, [](std::uint64_t, std::uint64_t) { return false; }),
              OpenStatus::cancelled);
    EXPECT_FALSE(f.is_open());
    EXPECT_FALSE(fresh.known);
}

TEST(TextFile, OnlyARegularFileIsADocument) {
    support::TempDir dir("text_file_test");
    const std::string fifo = dir / "pipe.txt";
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    const std::string locked = document_file(dir, "x", "locked.txt");
    ASSERT_EQ(::chmod(locked.c_str(), 0), 0);
    struct Refused {
        std::string path;
        OpenStatus status;
    };
    std::vector<Refused> cases = {
        {fifo, OpenStatus::not_a_file},  // no writer: would block a plain open
        {"/dev/zero", OpenStatus::not_a_file},
        {dir.path(), OpenStatus::not_a_file},
        {dir / "missing.txt", OpenStatus::not_found},
        {dir / "missing/doc.txt", OpenStatus::not_found},
    };
    if (::geteuid() != 0) cases.push_back({locked, OpenStatus::no_access});
    for (const Refused& c : cases) {
        TextFile f;
        CharsetDecision decision;
        EXPECT_EQ(f.open(c.path, decision), c.status) << c.path;
        EXPECT_FALSE(f.is_open()) << c.path;
        EXPECT_EQ(f.next(), TextFile::end_of_text);
        EXPECT_FALSE(f.seek(0));
    }
}
