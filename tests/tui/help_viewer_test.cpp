#include "tui/help_viewer.h"

#include <cstdio>
#include <cstring>
#include <iterator>
#include <fstream>
#include <set>
#include <sys/stat.h>
#include <unistd.h>

#include "tui/help_file.h"
#include "tui_fixture.h"

namespace drav {
namespace {

class HelpViewerTest : public TuiTest {
protected:
    HelpViewerTest() {
        char dir[] = "/tmp/dh-XXXXXX";  // short: the messages must fit one row
        EXPECT_NE(mkdtemp(dir), nullptr);
        directory = dir;
        tui.help_path = directory + "/drav.hlp";
    }
    ~HelpViewerTest() override {
        std::remove(tui.help_path.c_str());
        rmdir(directory.c_str());
    }
    void write_file(const std::vector<uint8_t>& bytes) {
        std::ofstream out(tui.help_path, std::ios::binary);
        out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    }
    void write_help(const std::vector<HelpEntry>& entries) { write_file(build_help_file(entries)); }
    std::string directory;
};

// Runs show_help with a key press (after a moment) for every wait.
void run_help(Tui& t, HeadlessConsole& c, const char* key, int waits) {
    for (int i = 0; i < waits; ++i) {
        c.push_delay(10);
        c.push_key(' ');
    }
    show_help(t, key);
}

TEST_F(HelpViewerTest, FindsKeysWithoutRegardToCaseAndShowsTheFrame) {
    write_help({{"main", "Main help"}, {"view file", "Viewing"}});
    std::vector<std::string> seen;
    tui.idle = [&] {
        seen = {text(10, 5, 20), text(11, 6, 9)};
    };
    auto cells = console.screen().cells;
    run_help(tui, console, "MAIN", 1);
    EXPECT_EQ(seen[0], "\xDA" + std::string(8, '\xC4') + "\xB4Help\xC3\xC4\xC4\xC4\xC4\xC4");
    EXPECT_EQ(seen[1], "Main help");  // the first record matches like any other
    EXPECT_EQ(console.screen().cells, cells);

    run_help(tui, console, "View File", 1);
    EXPECT_EQ(seen[1], "Viewing  ");
}

// The messages begin with carriage returns only: they land on the first row.
TEST_F(HelpViewerTest, Messages) {
    std::string row9;
    tui.idle = [&] {
        std::string s = text(11, 6, 59);
        row9 = s.substr(0, s.find_last_not_of(' ') + 1);
    };
    run_help(tui, console, "main", 1);  // no file yet
    EXPECT_EQ(row9, "   Unable to open " + tui.help_path + " for reading");

    // Only a regular file is read: a FIFO with no writer is not waited for,
    // a directory is no help file.
    for (bool fifo : {true, false}) {
        ASSERT_EQ(fifo ? mkfifo(tui.help_path.c_str(), 0600) : mkdir(tui.help_path.c_str(), 0700), 0);
        run_help(tui, console, "main", 1);
        EXPECT_EQ(row9, "   Unable to open " + tui.help_path + " for reading");
        ASSERT_EQ(std::remove(tui.help_path.c_str()), 0);
    }

    write_file({1, 2, 3});  // shorter than one record
    run_help(tui, console, "main", 1);
    EXPECT_EQ(row9, "   Error reading " + tui.help_path);

    write_help({{"main", "x"}});
    run_help(tui, console, "nothing", 1);
    EXPECT_EQ(row9, "   no help available for this item (nothing)");

    // An index that claims more records than the file holds.
    std::vector<uint8_t> bytes = build_help_file({{"main", "x"}});
    bytes[30] = 5;
    write_file(bytes);
    run_help(tui, console, "other", 1);
    EXPECT_EQ(row9, "    error reading output file " + tui.help_path);

    // A help file in a directory named with letters beyond ASCII: the path
    // is shown in the screen's own letters, not as the bytes of its UTF-8.
    const std::string saved = tui.help_path;
    tui.help_path = directory + "/caf\xC3\xA9/drav.hlp";
    run_help(tui, console, "main", 1);
    tui.help_path = saved;
    EXPECT_EQ(row9, "   Unable to open " + directory + "/caf\x82/drav.hlp for reading");
}

TEST_F(HelpViewerTest, NoKeyShowsTheMessageBox) {
    std::string seen;
    tui.idle = [&] { seen = text(25, 11, 31); };
    console.push_delay(10);
    console.push_key(KEY_ENTER);
    show_help(tui, nullptr);
    EXPECT_EQ(seen, "No help available for this item");
}

TEST_F(HelpViewerTest, PageBreakWaitsThenClears) {
    write_help({{"paged", "first page\nline 2\fsecond page"}});
    std::vector<std::vector<std::string>> seen;
    tui.idle = [&] {
        std::vector<std::string> rows;
        for (int r = 6; r <= 8; ++r) {
            std::string s = text(11, r, 59);
            rows.push_back(s.substr(0, s.find_last_not_of(' ') + 1));
        }
        if (seen.empty() || seen.back() != rows) seen.push_back(rows);
    };
    run_help(tui, console, "paged", 2);
    ASSERT_EQ(seen.size(), 2u);
    EXPECT_EQ(seen[0], (std::vector<std::string>{"first page", "line 2", ""}));
    EXPECT_EQ(seen[1], (std::vector<std::string>{"second page", "", ""}));
    EXPECT_TRUE(console.script_done());  // waited twice: after page one and at the end
}

// At a page break any key or click turns the page, but Esc closes the
// window there and then.
TEST_F(HelpViewerTest, EscClosesTheWindowAtAPageBreak) {
    write_help({{"paged", "page one\fpage two\fpage three"}});
    struct Case {
        const char* name;
        std::vector<KeyCode> keys;  // one per wait
        std::vector<std::string> pages;
    };
    const Case cases[] = {
        {"Esc on page one", {KEY_ESC}, {"page one"}},
        {"a key, then Esc", {'x', KEY_ESC}, {"page one", "page two"}},
        {"keys to the end", {'x', KEY_ENTER, 'y'}, {"page one", "page two", "page three"}},
    };
    for (const Case& c : cases) {
        std::vector<std::string> seen;
        tui.idle = [&] {
            std::string s = text(11, 6, 59);
            s = s.substr(0, s.find_last_not_of(' ') + 1);
            if (seen.empty() || seen.back() != s) seen.push_back(s);
        };
        auto cells = console.screen().cells;
        for (KeyCode k : c.keys) {
            console.push_delay(10);
            console.push_key(k);
        }
        show_help(tui, "paged");
        EXPECT_EQ(seen, c.pages) << c.name;
        EXPECT_TRUE(console.script_done()) << c.name;
        EXPECT_EQ(console.screen().cells, cells) << c.name;  // the window is closed
    }
}

TEST_F(HelpViewerTest, LongTextsScrollAndLongLinesWrap) {
    std::string body;
    for (int i = 1; i <= 20; ++i) body += "line " + std::to_string(i) + (i < 20 ? "\n" : "");
    write_help({{"long", body}, {"wide", std::string(59, 'a') + "bc"}});
    std::string first, second, last;
    tui.idle = [&] {
        first = text(11, 6, 7);
        second = text(11, 7, 3);
        last = text(11, 19, 7);
    };
    run_help(tui, console, "long", 1);
    EXPECT_EQ(first, "line 7 ");  // only the last 14 rows stay
    EXPECT_EQ(last, "line 20");

    run_help(tui, console, "wide", 1);
    EXPECT_EQ(first, std::string(7, 'a'));
    EXPECT_EQ(second, "bc ");  // the 60th column wraps to the next row
}

TEST_F(HelpViewerTest, ColourCodes) {
    write_help({{"colours", "n~h~n\x01" "a\x04" "d\x05" "p\x0E" "o\x13" "s~x"}});
    std::vector<uint8_t> attrs;
    tui.idle = [&] {
        attrs.clear();
        for (int c = 11; c <= 19; ++c) attrs.push_back(attr(c, 6));
    };
    run_help(tui, console, "colours", 1);
    const ConfigBlock& k = config;
    EXPECT_EQ(attrs, (std::vector<uint8_t>{k.colours[COLOUR_WINDOW_NORMAL], k.colours[COLOUR_WINDOW_HIGHLIGHT],
                                           k.colours[COLOUR_WINDOW_NORMAL], k.colours[COLOUR_ARCHIVE],
                                           k.colours[COLOUR_DIRECTORY], k.colours[COLOUR_PROGRAM],
                                           k.colours[COLOUR_OTHER], k.colours[COLOUR_SELECT_BAR],
                                           k.colours[COLOUR_WINDOW_HIGHLIGHT]}));
}

TEST_F(HelpViewerTest, TextRunningPastTheEndOfTheFileStopsThere) {
    std::vector<uint8_t> bytes = build_help_file({{"cut", "abcdef"}});
    bytes[26] = 0xFF;  // length far beyond the file
    bytes[27] = 0xFF;
    write_file(bytes);
    std::string seen;
    tui.idle = [&] { seen = text(11, 6, 8); };
    run_help(tui, console, "cut", 1);
    EXPECT_EQ(seen, "abcdef  ");

    // A text that begins past the end of the file is a damaged file, not an
    // empty page; an empty text is no fault.
    bytes = build_help_file({{"cut", "abcdef"}, {"empty", ""}});
    bytes[22] = 0xF0;  // offset far beyond the file
    bytes[25] = 0x7F;
    write_file(bytes);
    std::string row;
    tui.idle = [&] {
        std::string s = text(11, 6, 59);
        row = s.substr(0, s.find_last_not_of(' ') + 1);
    };
    run_help(tui, console, "cut", 1);
    EXPECT_EQ(row, "   Error reading " + tui.help_path);
    run_help(tui, console, "empty", 1);
    EXPECT_EQ(row, "");
}

TEST(HelpSource, ParsesEntriesCodesAndPages) {
    std::vector<HelpEntry> entries;
    std::string error;
    ASSERT_TRUE(parse_help_source("# comment\n@@ one\n@@  two\ntext {d}dir{n}\n\n{page}\nnext {{x}\n@@ three\nz\n",
                                  entries, error))
        << error;
    ASSERT_EQ(entries.size(), 3u);
    EXPECT_EQ(entries[0].key, "one");
    EXPECT_EQ(entries[1].key, " two");
    EXPECT_EQ(entries[0].text, "text \x04" "dir~~\fnext {x}");
    EXPECT_EQ(entries[1].text, entries[0].text);
    EXPECT_EQ(entries[2].text, "z");

    EXPECT_FALSE(parse_help_source("@@ k\nbad {q}\n", entries, error));
    EXPECT_NE(error.find("line 2"), std::string::npos);
    EXPECT_FALSE(parse_help_source("text first\n", entries, error));
    EXPECT_FALSE(parse_help_source("@@ a key far too long for the index\nx\n", entries, error));
}

// Every page of the built help file fits the 59 x 14 text area: when the
// viewer waits at the end of a page, the page's first line is still on the
// window's first row. (A line of exactly 59 columns takes two rows, since
// the cursor wraps after the last column before the line break moves on.)
TEST_F(HelpViewerTest, EveryPageOfTheBuiltHelpFileFitsTheWindow) {
    std::ifstream in(std::string(DRAV_BINARY_DIR) + "/drav.hlp", std::ios::binary);
    ASSERT_TRUE(in) << "drav.hlp not built";
    std::string file((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    write_file(std::vector<uint8_t>(file.begin(), file.end()));
    ASSERT_GE(file.size(), HELP_RECORD_SIZE);
    auto u32 = [&](size_t at) {
        uint32_t v = 0;
        for (int i = 3; i >= 0; --i) v = v << 8 | static_cast<uint8_t>(file[at + i]);
        return v;
    };
    size_t count = static_cast<uint8_t>(file[30]) | static_cast<uint8_t>(file[31]) << 8;
    ASSERT_LE(count * HELP_RECORD_SIZE, file.size());
    for (size_t i = 0; i < count; ++i) {
        const char* record = file.data() + i * HELP_RECORD_SIZE;
        std::string key(record + 2, strnlen(record + 2, HELP_KEY_SIZE));
        std::string body = file.substr(u32(i * HELP_RECORD_SIZE + 22), u32(i * HELP_RECORD_SIZE + 26));
        // The first line of every page, as shown (colour codes take no cell).
        std::vector<std::string> firsts;
        for (size_t start = 0;;) {
            size_t page_end = body.find('\f', start);
            std::string page = body.substr(start, page_end == std::string::npos ? std::string::npos : page_end - start);
            std::string line;
            for (char c : page.substr(0, page.find('\n')))
                if (std::string_view("~\x01\x04\x05\x0E\x13").find(c) == std::string_view::npos) line += c;
            firsts.push_back(line.substr(0, 59));
            if (page_end == std::string::npos) break;
            start = page_end + 1;
        }
        std::vector<std::string> shown;
        tui.idle = [&] {
            std::string s = text(11, 6, 59);
            shown.push_back(s.substr(0, s.find_last_not_of(' ') + 1));
        };
        run_help(tui, console, key.c_str(), static_cast<int>(firsts.size()));
        for (std::string& f : firsts) f = f.substr(0, f.find_last_not_of(' ') + 1);
        EXPECT_EQ(shown, firsts) << "help \"" << key << "\"";
    }
}

// Every help key a menu names has a text in the help file the build made.
TEST(HelpFile, EveryMenuHelpKeyHasAText) {
    std::ifstream list(std::string(DRAV_SOURCE_DIR) + "/help/keys.list");
    ASSERT_TRUE(list) << "help/keys.list";
    std::vector<std::string> built;
    ASSERT_TRUE(read_help_keys(std::string(DRAV_BINARY_DIR) + "/drav.hlp", built)) << "drav.hlp not built";
    std::set<std::string> have;
    for (std::string k : built) {
        for (char& c : k) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
        have.insert(k);
    }
    std::string line;
    int checked = 0;
    while (std::getline(list, line)) {
        if (line.empty() || line[0] == '#') continue;
        ASSERT_GE(line.size(), 2u);
        ASSERT_EQ(line.front(), '"') << line;
        ASSERT_EQ(line.back(), '"') << line;
        std::string key = line.substr(1, line.size() - 2);
        EXPECT_LT(key.size(), HELP_KEY_SIZE) << key;
        for (char& c : key) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
        EXPECT_TRUE(have.count(key)) << "no help text for \"" << key << "\"";
        ++checked;
    }
    EXPECT_GT(checked, 0);
}

}  // namespace
}  // namespace drav
