// Runs the real drav in a private tmux server (80 x 25, TERM=screen) over a
// directory of fixtures under /tmp mapped as drive C:, started the way a
// user starts it (`drav /tmp/...`), sends keys and reads the pane.
// Every wait polls with a deadline, so a slow machine makes a test slower,
// not flaky.
#include <gtest/gtest.h>

#include "support/run_command.h"
#ifdef DRAV_HAVE_LIBCUPS
#include "support/cups_scheduler.h"
#endif
#include <sys/stat.h>
#include <unistd.h>

#include <array>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <functional>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

namespace {

std::string run(const std::string& command) { return drav::test::run_output(command); }

std::vector<std::string> lines_of(const std::string& text) {
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    return lines;
}

class DravTmux : public ::testing::Test {
protected:
    void SetUp() override {
        if (system("tmux -V >/dev/null 2>&1") != 0) GTEST_SKIP() << "tmux is not installed";
        drav = std::string(DRAV_BINARY_DIR) + "/drav";
        if (access(drav.c_str(), X_OK) != 0) GTEST_SKIP() << "drav is not built";
        char templ[] = "/tmp/drav-e2e-XXXXXX";
        ASSERT_NE(mkdtemp(templ), nullptr);
        root = templ;
        std::filesystem::create_directories(root + "/c/SUB/INNER");
        std::filesystem::create_directories(root + "/cfg");
        write("c/A.TXT", std::string(100, 'a'));
        write("c/B.TXT", std::string(200, 'b'));
        write("c/C.DOC", std::string(300, 'c'));
        write("c/D.TXT", std::string(400, 'd'));

        const char* name = ::testing::UnitTest::GetInstance()->current_test_info()->name();
        tmux = "tmux -L drav-e2e-" + std::to_string(getpid()) + "-" + name + " -f /dev/null";
        run(tmux + " new-session -d -x 80 -y 25 -s e2e");
        run(tmux + " set-option -g remain-on-exit on");
        run(tmux + " set-option -g default-terminal screen");
        run(tmux + " set-option -g window-size manual");
    }
    void TearDown() override {
        if (!tmux.empty()) run(tmux + " kill-server");
        if (!root.empty()) std::filesystem::remove_all(root);
    }

    void write(const std::string& rel, const std::string& content) { std::ofstream(root + "/" + rel) << content; }

    // Starts drav (after `before`, a shell command) with the start argument,
    // by default the host path of C:\.
    void start(std::string argument = "", const std::string& before = "true", int bottom_row = 25) {
        if (argument.empty()) argument = "'" + root + "/c'";
        // No print service but the one a test names: never the machine's.
        if (cups_server.empty()) cups_server = root + "/no-cups";
        std::string env = "TERM=" + term + " DRAV='" + root + "/cfg' DRAV_DRIVES='C=" + root + "/c' DRAV_LASTDIR='" + root +
                          "/lastdir' CUPS_SERVER='" + cups_server + "'";
        std::string script = "cd '" + root + "/c' && " + before + " && env " + env + " '" + drav + "' " + argument +
                             "; echo \"AFTER-$?\"; sleep 600";
        run(tmux + " respawn-pane -k -t e2e \"sh -c '" + escape(script) + "'\"");
        if (bottom_row > 0) {
            ASSERT_TRUE(wait_row(bottom_row, "bytes free")) << pane();
        }
    }
    static std::string escape(const std::string& s) {
        std::string out;
        for (char c : s) {
            if (c == '\'') out += "'\\''";
            else if (c == '"' || c == '$' || c == '\\') out += std::string("\\") + c;
            else out += c;
        }
        return out;
    }

    std::string pane() { return run(tmux + " capture-pane -p -t e2e"); }
    std::string row(int r) {
        std::vector<std::string> lines = lines_of(pane());
        return r >= 1 && r <= static_cast<int>(lines.size()) ? lines[r - 1] : "";
    }
    // 1-based row of the first line containing text, or -1.
    int row_of(const std::string& text) {
        std::vector<std::string> lines = lines_of(pane());
        for (size_t i = 0; i < lines.size(); ++i)
            if (lines[i].find(text) != std::string::npos) return static_cast<int>(i) + 1;
        return -1;
    }
    bool wait_for(const std::function<bool()>& ok) {
        auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        while (std::chrono::steady_clock::now() < deadline) {
            if (ok()) return true;
            std::this_thread::sleep_for(std::chrono::milliseconds(25));
        }
        return false;
    }
    bool wait_row(int r, const std::string& text) {
        return wait_for([&] { return row(r).find(text) != std::string::npos; });
    }
    bool wait_text(const std::string& text) {
        return wait_for([&] { return pane().find(text) != std::string::npos; });
    }
    void send(const std::string& keys) { run(tmux + " send-keys -t e2e " + keys); }
    void send_literal(const std::string& text) { run(tmux + " send-keys -t e2e -l '" + text + "'"); }
    // Raw bytes as the terminal would send them (mouse reports), bypassing tmux's own key names.
    void send_bytes(const std::string& bytes) {
        std::string hex;
        char b[4];
        for (unsigned char c : bytes) {
            std::snprintf(b, sizeof b, "%02x", c);
            hex += std::string(" ") + b;
        }
        run(tmux + " send-keys -t e2e -H" + hex);
    }

    // Whether the cell at (column, row), 1-based, is drawn in reverse video,
    // read from the pane's contents with their attributes.
    bool reverse_at(int column, int r) {
        std::vector<std::string> lines = lines_of(run(tmux + " capture-pane -p -e -t e2e"));
        if (r < 1 || r > static_cast<int>(lines.size())) return false;
        const std::string& line = lines[r - 1];
        bool reverse = false;
        int at = 1;
        for (size_t i = 0; i < line.size();) {
            if (line.compare(i, 2, "\x1b[") == 0) {
                size_t end = line.find('m', i);
                std::istringstream params(line.substr(i + 2, end - i - 2));
                for (std::string p; std::getline(params, p, ';');) {
                    if (p.empty() || p == "0" || p == "27") reverse = false;
                    if (p == "7") reverse = true;
                }
                i = end + 1;
                continue;
            }
            if (at == column) return reverse;
            unsigned char c = static_cast<unsigned char>(line[i]);
            i += c < 0x80 ? 1 : c < 0xE0 ? 2 : c < 0xF0 ? 3 : 4;
            ++at;
        }
        return false;
    }

    // The row of an entry begins with the mark column: "»" or a blank.
    bool marked(const std::string& entry) { return row(row_of(entry)).rfind("»", 0) == 0; }

    std::string drav, tmux, root;
    std::string term = "screen";
    std::string cups_server;  // CUPS_SERVER for drav
};

TEST_F(DravTmux, StartScreen) {
    start();
    // No pointer is drawn into the cells: the title reads whole.
    EXPECT_EQ(row(1).rfind("DRAV v1.60    Directory  Drive  Config  Menu  Help  Exit  Quit", 0), 0u) << pane();
    EXPECT_EQ(row(2).substr(0, 19), " Directory: C:\\*.*");
    EXPECT_EQ(row(25).substr(0, 23), "  4 files in 1000 bytes") << row(25);
    EXPECT_NE(row(25).find("dirs"), std::string::npos) << row(25);
    EXPECT_NE(row(25).find("space for menu"), std::string::npos) << row(25);
    EXPECT_NE(pane().find("SUB             <dir>"), std::string::npos) << pane();
}

TEST_F(DravTmux, IntoADirectoryAndBackWithEsc) {
    start();
    send("S");  // quick search: the directory SUB
    send("Enter");
    ASSERT_TRUE(wait_row(2, "C:\\SUB\\*.*")) << pane();
    EXPECT_NE(pane().find("INNER"), std::string::npos);
    send("Escape");
    ASSERT_TRUE(wait_row(2, "Directory: C:\\*.*")) << pane();
    // The selection is on SUB again: Enter goes back into it.
    send("Enter");
    EXPECT_TRUE(wait_row(2, "C:\\SUB\\*.*")) << pane();
}

TEST_F(DravTmux, BackslashGoesToTheRoot) {
    start("'C:\\SUB\\INNER'");
    ASSERT_TRUE(wait_row(2, "C:\\SUB\\INNER\\*.*")) << pane();
    send("'\\'");
    EXPECT_TRUE(wait_row(2, "Directory: C:\\*.*")) << pane();
}

TEST_F(DravTmux, MarkingWithPlusTabWildcardAndMarkAll) {
    start();
    send("A");  // a.txt
    send("+");  // marks it and moves on
    send("B");
    send("Tab");
    ASSERT_TRUE(wait_row(2, " 2 tagged (300 bytes) ")) << pane();
    EXPECT_TRUE(marked("a       .txt")) << pane();
    EXPECT_TRUE(marked("b       .txt")) << pane();
    send("M-w");
    ASSERT_TRUE(wait_text("mark what?")) << pane();
    send_literal("*.DOC");
    send("Enter");
    ASSERT_TRUE(wait_row(2, " 3 tagged (600 bytes) ")) << pane();
    EXPECT_TRUE(marked("c       .doc")) << pane();
    EXPECT_FALSE(marked("d       .txt")) << pane();
    send("=");
    ASSERT_TRUE(wait_row(2, " 4 tagged (1000 bytes) ")) << pane();
    EXPECT_FALSE(marked("<dir>")) << pane();  // directories are never marked
}

TEST_F(DravTmux, AltUOpensTheMainMenu) {
    start();
    send("M-u");
    ASSERT_TRUE(wait_text("main menu")) << pane();
    std::string screen = pane();
    for (const char* label : {"View file             @V", "Archive create/view", "Delete file(s)       Del", "Other menu",
                              "Command line           *"})
        EXPECT_NE(screen.find(label), std::string::npos) << label << "\n" << screen;
    send("Escape");
    EXPECT_TRUE(wait_for([this] { return pane().find("main menu") == std::string::npos; })) << pane();
}

TEST_F(DravTmux, ExitGivesTheTerminalBackAndLeavesTheStartDirectory) {
    start("'C:\\SUB'", "echo BEFORE-MARKER");
    ASSERT_TRUE(wait_row(2, "C:\\SUB\\*.*")) << pane();
    send("M-x");
    ASSERT_TRUE(wait_text("AFTER-0")) << pane();
    std::string screen = pane();
    EXPECT_NE(screen.find("BEFORE-MARKER"), std::string::npos) << screen;
    EXPECT_EQ(screen.find("Directory:"), std::string::npos) << screen;
    std::ifstream last(root + "/lastdir");
    std::string where;
    std::getline(last, where);
    EXPECT_EQ(where, root + "/c");  // Exit: where drav was started
}

TEST_F(DravTmux, AltYPicksADirectoryInTheTree) {
    start();
    send("M-y");
    ASSERT_TRUE(wait_text("Change Directory To?")) << pane();
    EXPECT_EQ(row(1).rfind("DRAV v1.60    Drive  Make  Reread  Print  Quit  Exit", 0), 0u) << pane();
    EXPECT_NE(pane().find("\u2514\u2500\u2500SUB"), std::string::npos) << pane();  // the corner connector
    send("Down");
    send("Down");
    ASSERT_TRUE(wait_row(2, "  Directory: C:\\SUB\\INNER")) << pane();
    send("Enter");
    ASSERT_TRUE(wait_row(2, " Directory: C:\\SUB\\INNER\\*.*")) << pane();
    // Alt+G is the same command; Esc in the tree leaves the panel where it is.
    send("M-g");
    ASSERT_TRUE(wait_text("Change Directory To?")) << pane();
    send("Escape");
    EXPECT_TRUE(wait_row(2, " Directory: C:\\SUB\\INNER\\*.*")) << pane();
}

TEST_F(DravTmux, QuitLeavesTheDirectoryShown) {
    start("'C:\\SUB'");
    ASSERT_TRUE(wait_row(2, "C:\\SUB\\*.*")) << pane();
    send("M-q");
    ASSERT_TRUE(wait_text("AFTER-0")) << pane();
    std::ifstream last(root + "/lastdir");
    std::string where;
    std::getline(last, where);
    EXPECT_EQ(where, root + "/c/SUB");
}

// tools/drav.sh: the shell function leaves the calling shell where Quit was given.
TEST_F(DravTmux, ShellFunctionChangesToTheDirectoryLeft) {
    std::string bin = std::filesystem::path(drav).parent_path();
    std::string script = ". '" + std::string(DRAV_SOURCE_DIR) + "/tools/drav.sh' && cd '" + root + "/c' && PATH='" + bin +
                         "':$PATH TERM=screen DRAV='" + root + "/cfg' DRAV_DRIVES='C=" + root +
                         "/c' drav 'C:\\SUB\\INNER'; echo \"NOW-IN-$PWD\"; sleep 600";
    run(tmux + " respawn-pane -k -t e2e \"sh -c '" + escape(script) + "'\"");
    ASSERT_TRUE(wait_row(25, "bytes free")) << pane();
    send("M-q");
    EXPECT_TRUE(wait_text("NOW-IN-" + root + "/c/SUB/INNER")) << pane();
}

TEST_F(DravTmux, ResizeRepaints) {
    start();
    run(tmux + " resize-window -t e2e -x 60 -y 20");
    ASSERT_TRUE(wait_for([this] { return pane().find("bytes free") == std::string::npos; })) << pane();
    run(tmux + " resize-window -t e2e -x 80 -y 25");
    EXPECT_TRUE(wait_row(25, "bytes free")) << pane();
    EXPECT_TRUE(wait_row(1, "Exit  Quit")) << pane();
    EXPECT_TRUE(wait_row(2, "Directory: C:\\*.*")) << pane();
}

// 80 x 24, the default size of most terminal emulators: the panel has 21
// rows and the bottom line is row 24.
TEST_F(DravTmux, RunsAtEightyByTwentyFour) {
    for (int i = 0; i < 30; ++i) write("c/F" + std::to_string(100 + i) + ".TXT", "x");
    run(tmux + " resize-window -t e2e -x 80 -y 24");
    start("", "true", 24);
    EXPECT_EQ(row(2).substr(0, 19), " Directory: C:\\*.*") << pane();
    EXPECT_NE(row(23).find(".txt"), std::string::npos) << pane();
    EXPECT_NE(row(23).find("\u25bc"), std::string::npos) << pane();  // the scroll bar's down arrow
    send("PageDown");
    // One page is 20 rows: the row that was last is now first.
    std::string last_row = row(23).substr(0, 14);
    send("PageDown");
    EXPECT_TRUE(wait_row(3, last_row)) << pane();
}

// A terminal too small for the screen shows a notice, and keys typed then are
// dropped: nothing happens unseen.
TEST_F(DravTmux, KeysBehindTheTooSmallNoticeAreDropped) {
    start("'" + root + "/c/SUB/INNER'");
    ASSERT_TRUE(wait_row(2, "C:\\SUB\\INNER\\*.*")) << pane();
    run(tmux + " resize-window -t e2e -x 70 -y 20");
    ASSERT_TRUE(wait_text("at least 80 x 24")) << pane();
    send("Escape");
    send("Escape");
    send("Escape");
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    run(tmux + " resize-window -t e2e -x 80 -y 25");
    ASSERT_TRUE(wait_row(25, "bytes free")) << pane();
    EXPECT_TRUE(wait_row(2, "C:\\SUB\\INNER\\*.*")) << pane();
    // The exit keys still work behind the notice.
    run(tmux + " resize-window -t e2e -x 70 -y 20");
    ASSERT_TRUE(wait_text("at least 80 x 24")) << pane();
    send("M-x");
    EXPECT_TRUE(wait_text("AFTER-0")) << pane();
}

// A terminal type that cannot address the cursor is refused before anything
// is written to the terminal; one that can (vt100) runs and is given back.
TEST_F(DravTmux, TerminalTypesWithoutCursorAddressingAreRefused) {
    term = "dumb";
    start("", "echo BEFORE-MARKER", 0);
    ASSERT_TRUE(wait_text("AFTER-1")) << pane();
    std::string screen = pane();
    EXPECT_NE(screen.find("drav: the terminal type \"dumb\" cannot move the cursor"), std::string::npos) << screen;
    EXPECT_NE(screen.find("BEFORE-MARKER"), std::string::npos) << screen;  // still the normal screen

    term = "vt100";
    start("", "echo BEFORE-MARKER");
    EXPECT_EQ(row(1).rfind("DRAV v1.60", 0), 0u) << pane();
    send("M-x");
    ASSERT_TRUE(wait_text("AFTER-0")) << pane();
    screen = pane();
    EXPECT_NE(screen.find("BEFORE-MARKER"), std::string::npos) << screen;
    EXPECT_EQ(screen.find("Directory:"), std::string::npos) << screen;
}

// Every mouse report form a terminal sends is a mouse event: a double click
// on SUB's name opens it, and no report byte is taken as a key (the legacy
// bytes once arrived as Space, "=", "+"... and marked every file).
TEST_F(DravTmux, MouseReportsOfEveryFormAreClicks) {
    struct Case {
        const char* name;
        std::string press, release;
    };
    // SUB is on screen row 4 (0-based 3), its name in column 5.
    auto legacy = [](int code, int column, int row) {
        return std::string("\x1b[M") + static_cast<char>(32 + code) + static_cast<char>(32 + column) +
               static_cast<char>(32 + row);
    };
    const Case cases[] = {
        {"SGR 1006", "\x1b[<0;5;4M", "\x1b[<0;5;4m"},
        {"legacy", legacy(0, 5, 4), legacy(3, 5, 4)},
        {"urxvt 1015", "\x1b[32;5;4M", "\x1b[35;5;4M"},
    };
    for (const Case& c : cases) {
        start();
        ASSERT_EQ(row_of("SUB "), 4) << pane();
        std::string click = c.press + c.release;
        send_bytes(click);
        std::this_thread::sleep_for(std::chrono::milliseconds(60));  // a double click, as a hand makes it
        send_bytes(click);
        EXPECT_TRUE(wait_row(2, "C:\\SUB\\*.*")) << c.name << "\n" << pane();
        EXPECT_EQ(row(2).find("tagged"), std::string::npos) << c.name << "\n" << pane();
        send("M-q");
        ASSERT_TRUE(wait_text("AFTER-0")) << pane();
    }
}

// xterm sends Alt as the eighth bit unless asked for Esc prefixes: DRAV asks
// (saving the terminal's own setting) at start and puts it back at exit.
TEST_F(DravTmux, XtermMetaSendsEscapeIsAskedAndRestored) {
    std::string log = root + "/output.log";
    // drav starts once the pane's output is being recorded (cat has made the
    // log), however long tmux takes to attach the pipe on a busy machine.
    start("", "n=0; until [ -e '" + log + "' ] || [ $n -ge 400 ]; do sleep 0.05; n=$((n+1)); done", 0);
    run(tmux + " pipe-pane -O -t e2e 'cat >> " + log + "'");
    ASSERT_TRUE(wait_row(25, "bytes free")) << pane();
    send("M-x");
    ASSERT_TRUE(wait_text("AFTER-0")) << pane();
    auto recorded = [&] {
        std::ifstream in(log, std::ios::binary);
        return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    };
    // The last bytes may still be on their way through cat.
    wait_for([&] { return recorded().find("AFTER-0") != std::string::npos; });
    run(tmux + " pipe-pane -t e2e");
    std::string out = recorded();
    size_t asked = out.find("\x1b[?1036s\x1b[?1036h");
    ASSERT_NE(asked, std::string::npos) << out.size();
    size_t drawn = out.find("bytes free");
    size_t restored = out.rfind("\x1b[?1036r");
    ASSERT_NE(restored, std::string::npos);
    EXPECT_LT(asked, drawn);
    EXPECT_GT(restored, drawn);
}


// Without colours (a terminal that has none, or NO_COLOR) the select bar is
// still seen: on the panel, and inside a pull-down whose other rows it must
// not look like.
TEST_F(DravTmux, WithoutColoursTheSelectionStandsOut) {
    struct Case {
        const char* term;
        const char* before;
    };
    const Case cases[] = {{"vt100", "true"}, {"xterm-256color", "export NO_COLOR=1"}};
    for (const Case& c : cases) {
        term = c.term;
        start("", c.before);
        EXPECT_TRUE(reverse_at(3, 3)) << c.term << "\n" << pane();   // ".", selected
        EXPECT_FALSE(reverse_at(3, 4)) << c.term << "\n" << pane();  // SUB
        send("M-u");
        ASSERT_TRUE(wait_row(4, "View file")) << pane();
        EXPECT_TRUE(reverse_at(50, 4)) << c.term << "\n" << pane();   // View file, selected
        EXPECT_FALSE(reverse_at(50, 5)) << c.term << "\n" << pane();  // Archive create/view
        std::string screen = run(tmux + " capture-pane -p -e -t e2e");
        for (const char* colour : {"[31m", "[34m", "[41m", "[44m", "[91m", ";34m", ";44m"})
            EXPECT_EQ(screen.find(colour), std::string::npos) << c.term << " " << colour;
        send("Escape");
        send("M-x");
        ASSERT_TRUE(wait_text("AFTER-0")) << pane();
    }
}

// A fatal message outlasts the screen: after its box, the configuration
// error is written to standard error on the user's own screen.
TEST_F(DravTmux, ConfigurationErrorIsRepeatedOnStandardError) {
    write("cfg/drav.cfg", "too short");
    start("", "true", 0);
    ASSERT_TRUE(wait_text("Invalid configuration file")) << pane();
    send("Enter");
    ASSERT_TRUE(wait_text("AFTER-0")) << pane();
    std::string screen = run(tmux + " capture-pane -p -J -t e2e");  // long lines joined
    EXPECT_NE(screen.find("drav: Invalid configuration file: " + root + "/cfg/drav.cfg, please delete"), std::string::npos)
        << screen;
    EXPECT_EQ(screen.find("Press Any Key"), std::string::npos) << screen;  // the box went with the alternate screen
}

}  // namespace

TEST_F(DravTmux, DelOfADirectoryTreeAsksThreeQuestions) {
    std::filesystem::create_directories(root + "/c/OLD/ONE/TWO");
    write("c/OLD/X.TXT", "x");
    write("c/OLD/ONE/Y.TXT", "y");
    write("c/OLD/ONE/TWO/Z.TXT", "z");
    start();
    send("O");  // quick search: the directory OLD
    send("DC");
    ASSERT_TRUE(wait_text("remove OLD?")) << pane();
    send("y");
    ASSERT_TRUE(wait_text("you will delete 3 files, are you sure?")) << pane();
    send("y");
    ASSERT_TRUE(wait_text("LAST CHANCE! Remove directory and contents?")) << pane();
    send("y");
    EXPECT_TRUE(wait_for([&] { return !std::filesystem::exists(root + "/c/OLD"); })) << pane();
    EXPECT_TRUE(wait_for([&] { return pane().find("OLD ") == std::string::npos; })) << pane();
    EXPECT_TRUE(std::filesystem::exists(root + "/c/SUB/INNER"));
}

TEST_F(DravTmux, AltNRenameKeepsTheDescription) {
    write("c/descript.ion", "a.txt my own note\r\n");
    start();
    ASSERT_TRUE(wait_text("my own note")) << pane();
    send("A");
    send("M-n");
    ASSERT_TRUE(wait_text("rename A.TXT to ?")) << pane();
    send("BSpace BSpace BSpace BSpace BSpace");
    send_literal("Z.TXT");
    send("Enter");
    ASSERT_TRUE(wait_for([&] { return std::filesystem::exists(root + "/c/Z.TXT"); })) << pane();
    EXPECT_FALSE(std::filesystem::exists(root + "/c/A.TXT"));
    ASSERT_TRUE(wait_for([&] {
        int r = row_of("my own note");
        return r > 0 && row(r).find("z       .txt") != std::string::npos;
    })) << pane();
    std::ifstream in(root + "/c/descript.ion");
    std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    EXPECT_NE(text.find("my own note"), std::string::npos) << text;
    EXPECT_EQ(text.find("a.txt"), std::string::npos) << text;
}

TEST_F(DravTmux, AltZOnMarkedFilesCreatesAZipThatUnzipLists) {
    start();
    send("A");
    send("Tab");
    send("B");
    send("Tab");
    ASSERT_TRUE(wait_row(2, " 2 tagged")) << pane();
    send("M-z");
    ASSERT_TRUE(wait_text("ZIP file?")) << pane();
    send_literal("NEW");
    send("Enter");
    ASSERT_TRUE(wait_for([&] { return access((root + "/c/NEW.zip").c_str(), F_OK) == 0; })) << pane();
    ASSERT_TRUE(wait_text("new     .zip")) << pane();
    std::string listing = run("unzip -l '" + root + "/c/NEW.zip'");
    EXPECT_NE(listing.find("A.TXT"), std::string::npos) << listing;
    EXPECT_NE(listing.find("B.TXT"), std::string::npos) << listing;
    EXPECT_EQ(listing.find("D.TXT"), std::string::npos) << listing;
    // The list file handed to zip is gone.
    EXPECT_FALSE(std::filesystem::exists(root + "/c/TMP1.$$$"));
}

// lha, unlike the DOS archivers, adds no extension of its own: the archive
// still comes out as NEW.lzh, listed by lha and shown as an archive.
TEST_F(DravTmux, AltLWithANameWithoutExtensionCreatesAnLzhThatLhaLists) {
    if (system("command -v jlha >/dev/null 2>&1 && command -v lha >/dev/null 2>&1") != 0)
        GTEST_SKIP() << "jlha or lha is not installed";
    start();
    send("A");
    send("M-l");
    ASSERT_TRUE(wait_text("LZH file?")) << pane();
    send_literal("NEW");
    send("Enter");
    ASSERT_TRUE(wait_for([&] { return access((root + "/c/NEW.lzh").c_str(), F_OK) == 0; })) << pane();
    ASSERT_TRUE(wait_text("new     .lzh")) << pane();
    EXPECT_FALSE(std::filesystem::exists(root + "/c/NEW"));
    std::string listing = run("lha l '" + root + "/c/NEW.lzh'");
    EXPECT_NE(listing.find("A.TXT"), std::string::npos) << listing;
}

TEST_F(DravTmux, F1RunsTheUserCommandEditedForIt) {
    start();
    send("M-e");
    ASSERT_TRUE(wait_text("edit user commands")) << pane();
    send("F1");
    send_literal("*echo USER-% > f1.out");
    send("Enter");
    send("Escape");
    ASSERT_TRUE(wait_for([&] { return pane().find("edit user commands") == std::string::npos; })) << pane();
    send("A");
    send("F1");
    ASSERT_TRUE(wait_for([&] { return run("cat '" + root + "/c/f1.out' 2>/dev/null") == "USER-A.TXT\n"; }))
        << pane();
    ASSERT_TRUE(wait_row(1, "DRAV v1.60")) << pane();
}

TEST_F(DravTmux, TheCommandLineRunsAndPauses) {
    start();
    send("'*'");
    ASSERT_TRUE(wait_text("command line")) << pane();
    send_literal("echo CMDLINE-RAN");
    send("Enter");
    ASSERT_TRUE(wait_text("press any key to return to DRAV")) << pane();
    EXPECT_NE(pane().find("CMDLINE-RAN"), std::string::npos);
    send("x");
    ASSERT_TRUE(wait_row(1, "DRAV v1.60")) << pane();
    EXPECT_TRUE(wait_text("bytes free")) << pane();
}

TEST_F(DravTmux, AFullScreenViewerWorksAndTheShellRepaints) {
    start();
    send("D");
    send("M-v");
    ASSERT_TRUE(wait_text("dddddddddd")) << pane();
    EXPECT_EQ(pane().find("Directory:"), std::string::npos) << pane();
    send("q");
    ASSERT_TRUE(wait_row(1, "DRAV v1.60")) << pane();
    EXPECT_TRUE(wait_row(2, "Directory: C:\\*.*")) << pane();
    EXPECT_TRUE(wait_text("bytes free")) << pane();
}

TEST_F(DravTmux, CtrlCEndsTheChildNotTheShell) {
    start();
    send("'*'");
    ASSERT_TRUE(wait_text("command line")) << pane();
    send_literal("sleep 60");
    send("Enter");
    ASSERT_TRUE(wait_for([&] { return pane().find("Directory:") == std::string::npos; })) << pane();
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    send("C-c");
    ASSERT_TRUE(wait_text("press any key to return to DRAV")) << pane();
    send("x");
    ASSERT_TRUE(wait_row(1, "DRAV v1.60")) << pane();
}

TEST_F(DravTmux, SortChosenInTheConfigurationMenuReordersAndIsSaved) {
    start();
    std::string cfg = root + "/cfg/drav.cfg";
    auto read_cfg = [&] {
        std::ifstream in(cfg, std::ios::binary);
        return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    };
    send("M-1");  // by name, to begin with (the hot key saves at once)
    ASSERT_TRUE(wait_for([&] { return row_of("a       .txt") > 0 && row_of("a       .txt") < row_of("d       .txt"); }))
        << pane();
    std::string before = read_cfg();
    ASSERT_EQ(static_cast<unsigned char>(before.at(892)), 1);
    send("M-o");
    ASSERT_TRUE(wait_text("configuration")) << pane();
    send("s");
    ASSERT_TRUE(wait_text("directory sort options")) << pane();
    send("M-4");  // by size, largest first
    ASSERT_TRUE(wait_for([&] { return pane().find("directory sort options") == std::string::npos; })) << pane();
    if (pane().find("configuration") != std::string::npos) send("Escape");
    ASSERT_TRUE(wait_for([&] {
        int d = row_of("d       .txt"), c = row_of("c       .doc"), a = row_of("a       .txt");
        return d > 0 && d < c && c < a;
    })) << pane();
    ASSERT_TRUE(wait_for([&] { return read_cfg() != before; }));
    std::string after = read_cfg();
    ASSERT_EQ(after.size(), before.size());
    EXPECT_EQ(static_cast<unsigned char>(after[892]), 4);  // the sort method, little-endian
    EXPECT_EQ(static_cast<unsigned char>(after[893]), 0);
}

TEST_F(DravTmux, AltPPrintsTheSelectedFileToThePrinterFile) {
    std::string device = root + "/printer.out";
    start("", "export DRAV_PRN='" + device + "'");
    send("B");  // quick search: B.TXT
    send("M-p");
    ASSERT_TRUE(wait_for([&] { return std::filesystem::exists(device) && std::filesystem::file_size(device) == 201; }))
        << pane();
    std::ifstream in(device, std::ios::binary);
    std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    EXPECT_EQ(text, std::string(200, 'b') + "\f");
    EXPECT_NE(row(25).find("space for menu"), std::string::npos) << row(25);
}

#ifdef DRAV_HAVE_LIBCUPS
// Alt+P hands the file to a real scheduler; the queue window lists it and
// holds it: with the printer started meanwhile nothing prints until Esc.
TEST_F(DravTmux, AltPAndTheQueueWindowOnARealSpooler) {
    drav::test::PrivateCupsScheduler cups;
    if (std::string why = cups.start(); !why.empty()) GTEST_SKIP() << why;
    cups_server = cups.socket_path();
    start("", "export LPDEST=paused");
    std::string path = root + "/c/B.TXT";
    auto state = [&] { return drav::test::PrivateCupsScheduler::job_states()[path]; };
    send("B");
    send("M-p");
    ASSERT_TRUE(wait_for([&] { return state() == IPP_JSTATE_PENDING; })) << pane() << cups.log();
    send("C-q");
    ASSERT_TRUE(wait_text("print spooler queue")) << pane();
    EXPECT_NE(pane().find(" " + path), std::string::npos) << pane();
    ASSERT_TRUE(wait_for([&] { return state() == IPP_JSTATE_HELD; })) << cups.log();
    ASSERT_TRUE(drav::test::PrivateCupsScheduler::printer_request(IPP_OP_RESUME_PRINTER, "paused"));
    EXPECT_EQ(state(), IPP_JSTATE_HELD);
    EXPECT_EQ(cups.printer.arrived(), 0u);
    send("Escape");
    EXPECT_EQ(cups.printer.jobs(1), std::vector<std::string>{std::string(200, 'b')});
    EXPECT_TRUE(wait_for([&] { return pane().find("print spooler queue") == std::string::npos; })) << pane();
}
#endif

TEST_F(DravTmux, EnterOnAnArchiveMemberExtractsItWhereTheUserPicks) {
    run("cd '" + root + "/c' && zip -q INNER.ZIP A.TXT && zip -q OUTER.ZIP INNER.ZIP B.TXT && rm INNER.ZIP");
    start();
    send("O");
    send("Enter");
    ASSERT_TRUE(wait_row(2, "Zipfile:")) << pane();
    send("I");
    send("Enter");
    ASSERT_TRUE(wait_text("extract file to?")) << pane();
    send("Down");  // from C:\ to SUB
    send("Enter");
    ASSERT_TRUE(wait_for([&] { return std::filesystem::exists(root + "/c/SUB/INNER.ZIP"); })) << pane();
    EXPECT_NE(run("unzip -l '" + root + "/c/SUB/INNER.ZIP'").find("A.TXT"), std::string::npos);
    EXPECT_FALSE(std::filesystem::exists(root + "/c/SUB/B.TXT"));
    ASSERT_TRUE(wait_row(2, "Zipfile:")) << pane();
}

// Alt+C on a member whose name a file in the target already has: unzip asks
// on the user's screen, and the file stays unless the user says yes.
TEST_F(DravTmux, AltCOnAZipMemberAsksBeforeReplacingAFile) {
    run("cd '" + root + "/c' && zip -q Z.ZIP A.TXT");
    write("c/SUB/A.TXT", "old");
    auto sub_a = [&] {
        std::ifstream in(root + "/c/SUB/A.TXT");
        return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    };
    start();
    send("Z");
    send("Enter");
    ASSERT_TRUE(wait_row(2, "Zipfile:")) << pane();
    // The user's screen keeps the question of the first round in the second.
    auto questions = [&] {
        std::string p = pane();
        int n = 0;
        for (size_t at = p.find("replace A.TXT?"); at != std::string::npos; at = p.find("replace A.TXT?", at + 1)) ++n;
        return n;
    };
    int round = 0;
    for (const char* answer : {"n", "y"}) {
        send("M-c");
        ASSERT_TRUE(wait_text("Copy File To ?")) << pane();
        if (++round == 1) send("Down");  // the second time the target is remembered
        ASSERT_TRUE(wait_for([&] { return row(2) == "  Directory: C:\\SUB"; })) << pane();
        send("Enter");
        ASSERT_TRUE(wait_for([&] { return questions() == round; })) << pane();
        send(answer);
        send("Enter");
        ASSERT_TRUE(wait_row(2, "Zipfile:")) << pane();
        if (*answer == 'n') {
            EXPECT_EQ(sub_a(), "old");
        }
    }
    EXPECT_EQ(sub_a(), std::string(100, 'a'));
}

TEST_F(DravTmux, CtrlXExtractsAllMembersWhereTheUserPicks) {
    run("cd '" + root + "/c' && zip -q OUTER.ZIP A.TXT B.TXT 'C.DOC'");
    start();
    send("O");
    send("C-x");
    ASSERT_TRUE(wait_text("extract archive files to?")) << pane();
    send("Down");
    send("Enter");
    ASSERT_TRUE(wait_for([&] { return std::filesystem::exists(root + "/c/SUB/C.DOC"); })) << pane();
    EXPECT_TRUE(std::filesystem::exists(root + "/c/SUB/A.TXT"));
    EXPECT_TRUE(std::filesystem::exists(root + "/c/SUB/B.TXT"));
}

TEST_F(DravTmux, AltCCopiesAMarkedSetAskingBeforeOverwriting) {
    write("c/SUB/A.TXT", "old");
    start();
    send("A");
    send("+");  // marks A.TXT and moves on
    send("B");
    send("Tab");
    ASSERT_TRUE(wait_row(2, " 2 tagged ")) << pane();
    send("M-c");
    ASSERT_TRUE(wait_text("Copy Files To ?")) << pane();
    send("Down");
    ASSERT_TRUE(wait_row(2, "  Directory: C:\\SUB")) << pane();
    send("Enter");
    ASSERT_TRUE(wait_text("A.TXT already exists, overwrite?")) << pane();
    send("n");
    ASSERT_TRUE(wait_for([&] { return std::filesystem::exists(root + "/c/SUB/B.TXT"); })) << pane();
    ASSERT_TRUE(wait_text("space for menu")) << pane();
    std::ifstream kept(root + "/c/SUB/A.TXT");
    std::string text((std::istreambuf_iterator<char>(kept)), std::istreambuf_iterator<char>());
    EXPECT_EQ(text, "old");

    // Again, the target remembered: this time yes.
    send("A");
    send("+");
    ASSERT_TRUE(wait_row(2, " 1 tagged ")) << pane();
    send("M-c");
    ASSERT_TRUE(wait_text("Copy Files To ?")) << pane();
    ASSERT_TRUE(wait_row(2, "  Directory: C:\\SUB")) << pane();
    send("Enter");
    ASSERT_TRUE(wait_text("A.TXT already exists, overwrite?")) << pane();
    send("y");
    EXPECT_TRUE(wait_for([&] {
        std::ifstream in(root + "/c/SUB/A.TXT");
        std::string now((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        return now == std::string(100, 'a');
    })) << pane();
    EXPECT_EQ(std::filesystem::file_size(root + "/c/A.TXT"), 100u);
}
// A file size limit on the process: the write past it fails, and the copy
// says the disk is full, removes what it wrote, and DRAV goes on.
TEST_F(DravTmux, ACopyPastTheFileSizeLimitIsAFullDisk) {
    write("c/ZZ.BIN", std::string(200000, 'z'));
    start("", "ulimit -f 64");  // 64 KiB
    send("Z");
    send("M-c");
    ASSERT_TRUE(wait_text("Copy File To ?")) << pane();
    send("Down");
    ASSERT_TRUE(wait_row(2, "  Directory: C:\\SUB")) << pane();
    send("Enter");
    ASSERT_TRUE(wait_text("Unable to copy: Disk full?")) << pane();
    EXPECT_FALSE(std::filesystem::exists(root + "/c/SUB/ZZ.BIN"));
    for (const auto& e : std::filesystem::directory_iterator(root + "/c/SUB"))
        EXPECT_NE(e.path().filename().string().rfind(".drav-copy-", 0), 0u) << e.path();
    send("Enter");
    ASSERT_TRUE(wait_text("space for menu")) << pane();
    EXPECT_EQ(pane().find("AFTER-"), std::string::npos) << pane();
}

namespace {

TEST_F(DravTmux, AltFFindsAMemberInsideAZipAndResumes) {
    for (const char* name : {"c/SUB/INNER/PACK.ZIP", "c/SUB/INNER/ZZZ.ZIP"})
        std::filesystem::copy_file(std::string(DRAV_SOURCE_DIR) + "/tests/fixtures/archives/zip/basic.zip",
                                   root + "/" + name);
    start();
    send("M-f");
    ASSERT_TRUE(wait_text("find what?")) << pane();
    send_literal("DATA.BIN");
    send("Enter");
    ASSERT_TRUE(wait_text("Search ZIP files?")) << pane();
    send("y");
    // The archive is open with the member selected: marking it tags its 2150 bytes.
    ASSERT_TRUE(wait_row(2, "Zipfile: C:\\SUB\\INNER\\PACK.ZIP")) << pane();
    send("+");
    ASSERT_TRUE(wait_row(2, "1 tagged (2150 bytes)")) << pane();
    // Alt+F again resumes, after the question, with the next archive.
    send("M-f");
    ASSERT_TRUE(wait_text("continue search of DATA.BIN?")) << pane();
    send("y");
    ASSERT_TRUE(wait_row(2, "Zipfile: C:\\SUB\\INNER\\ZZZ.ZIP")) << pane();
    send("M-f");
    ASSERT_TRUE(wait_text("continue search of DATA.BIN?")) << pane();
    send("y");
    for (const char* question : {"Search LZH files?", "Search ARC/PAK files?", "Search ARJ files?"}) {
        ASSERT_TRUE(wait_text(question)) << pane();
        send("n");
    }
    ASSERT_TRUE(wait_text("no more files found")) << pane();
    send("Enter");
    EXPECT_TRUE(wait_for([this] { return pane().find("no more files found") == std::string::npos; })) << pane();
    EXPECT_NE(row(2).find("ZZZ.ZIP"), std::string::npos) << pane();
}

}  // namespace

TEST_F(DravTmux, AltCOnThreeMarkedZipMembersExtractsThemThroughOneListFile) {
    run("cd '" + root + "/c' && zip -q Z.ZIP A.TXT B.TXT C.DOC D.TXT");
    // A stand-in xargs in front of the real one keeps the list file it is given.
    std::filesystem::create_directories(root + "/bin");
    write("bin/xargs", "#!/bin/sh\necho call >> '" + root + "/xargs.calls'\ncp \"$4\" '" + root +
                           "/list.seen'\nexec /usr/bin/xargs \"$@\"\n");
    chmod((root + "/bin/xargs").c_str(), 0755);
    start("", "export PATH='" + root + "/bin':$PATH");
    send("Z");
    send("Enter");
    ASSERT_TRUE(wait_row(2, "Zipfile:")) << pane();
    send("A");
    send("Tab");
    send("B");
    send("Tab");
    send("C");
    send("Tab");
    ASSERT_TRUE(wait_row(2, " 3 tagged")) << pane();
    send("M-c");
    ASSERT_TRUE(wait_for([&] {
        std::string p = pane();
        return p.find("Copy Files To ?") != std::string::npos || p.find("function unavailable") != std::string::npos;
    })) << pane();
    if (pane().find("function unavailable") != std::string::npos) GTEST_SKIP() << "the Copy command is not built yet";
    send("Down");  // SUB
    send("Enter");
    ASSERT_TRUE(wait_for([&] { return std::filesystem::exists(root + "/c/SUB/C.DOC"); })) << pane();
    EXPECT_TRUE(std::filesystem::exists(root + "/c/SUB/A.TXT"));
    EXPECT_TRUE(std::filesystem::exists(root + "/c/SUB/B.TXT"));
    EXPECT_FALSE(std::filesystem::exists(root + "/c/SUB/D.TXT"));
    EXPECT_EQ(run("cat '" + root + "/list.seen'"), "A.TXT\nB.TXT\nC.DOC\n");
    EXPECT_EQ(run("wc -l < '" + root + "/xargs.calls'"), "1\n");
    EXPECT_EQ(run("ls '" + root + "/c/SUB' | grep -c TMP"), "0\n");
}
