// Runs tools/tui_demo on a real terminal inside a private tmux server and
// reads the pane back: line drawing must arrive as box-drawing characters,
// keys and mouse clicks as the right KeyCodes and positions, and the
// terminal must get its normal screen back at the end.
#include <gtest/gtest.h>

#include "support/run_command.h"

#include <array>
#include <chrono>
#include <cstdio>
#include <functional>
#include <string>
#include <thread>
#include <unistd.h>

namespace {

std::string run(const std::string& command) { return drav::test::run_output(command); }

class TmuxDemo : public ::testing::Test {
protected:
    void SetUp() override {
        if (system("tmux -V >/dev/null 2>&1") != 0) GTEST_SKIP() << "tmux is not installed";
        demo = std::string(DRAV_BINARY_DIR) + "/tools/tui_demo";
        if (access(demo.c_str(), X_OK) != 0) GTEST_SKIP() << "tui_demo is not built";
        // A server of its own for every test: a new one on the socket of a
        // server still shutting down could lose its session.
        const char* name = ::testing::UnitTest::GetInstance()->current_test_info()->name();
        tmux = "tmux -L drav-tui-" + std::to_string(getpid()) + "-" + name + " -f /dev/null";
        run(tmux + " new-session -d -x 100 -y 30 -s demo");
        run(tmux + " set-option -g remain-on-exit on");
        run(tmux + " respawn-pane -k -t demo '" + demo + "'");
        ASSERT_TRUE(wait_for("READY")) << pane();
    }
    void TearDown() override {
        if (!tmux.empty()) run(tmux + " kill-server");
    }

    std::string pane() { return run(tmux + " capture-pane -p -t demo"); }

    // Polls the pane until it shows `text` (at most 10 s).
    bool wait_for(const std::string& text) {
        auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        while (std::chrono::steady_clock::now() < deadline) {
            if (pane().find(text) != std::string::npos) return true;
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        }
        return false;
    }
    // Sends tmux key names and waits for the report.
    void expect_report(const std::string& keys, const std::string& report) {
        run(tmux + " send-keys -t demo " + keys);
        EXPECT_TRUE(wait_for(report)) << "after " << keys << ":\n" << pane();
    }
    // Sends raw bytes (as a terminal would) through send-keys -H.
    void send_bytes(const std::string& bytes) {
        std::string hex;
        for (unsigned char c : bytes) {
            char b[4];
            std::snprintf(b, sizeof b, " %02x", c);
            hex += b;
        }
        run(tmux + " send-keys -t demo -H" + hex);
    }

    // Waits until the demo has ended (the pane is dead).
    bool wait_dead() {
        auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        while (std::chrono::steady_clock::now() < deadline) {
            if (run(tmux + " list-panes -t demo -F '#{pane_dead}'").find('1') != std::string::npos) return true;
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        }
        return false;
    }
    std::string demo_pid() {
        std::string pid = run(tmux + " list-panes -t demo -F '#{pane_pid}'");
        while (!pid.empty() && (pid.back() == '\n' || pid.back() == ' ')) pid.pop_back();
        return pid;
    }

    std::string demo, tmux;
};

TEST_F(TmuxDemo, LineDrawingKeysAndMouse) {
    std::string screen = pane();
    EXPECT_NE(screen.find("┌─┤Box├────"), std::string::npos) << screen;
    EXPECT_NE(screen.find("│ single frame │─┌┐"), std::string::npos) << screen;
    EXPECT_NE(screen.find("░▒▓█ diamond ♦"), std::string::npos) << screen;
    EXPECT_NE(screen.find("└──────"), std::string::npos) << screen;

    struct Case {
        const char* keys;
        const char* report;
    };
    const Case cases[] = {
        {"q", "KEY 0x0051"},        {"M-q", "KEY 0x1000"},  {"M-h", "KEY 0x2300"},  {"M-1", "KEY 0x7800"},
        {"F1", "KEY 0x3B00"},       {"F10", ""},            // F10 ends the demo: tested below
        {"Up", "KEY 0x4800"},       {"PgDn", "KEY 0x5100"}, {"Home", "KEY 0x4700"}, {"End", "KEY 0x4F00"},
        {"IC", "KEY 0x5200"},       {"DC", "KEY 0x5300"},   {"BTab", "KEY 0x0F00"}, {"BSpace", "KEY 0x0008"},
        {"C-c", "KEY 0x0003"},      {"C-s", "KEY 0x0013"},  {"C-q", "KEY 0x0011"},  {"C-z", "KEY 0x001A"},
        {"Enter", "KEY 0x000D"},    {"C-j", "KEY 0x000A"},  {"Escape", "KEY 0x001B"},
    };
    for (const Case& c : cases) {
        if (std::string(c.report).empty()) continue;
        expect_report(c.keys, c.report);
        expect_report("x", "KEY 0x0058");  // a different report between cases
    }

    // A left press on screen column 21, row 11 (SGR: 1-based cell), as the
    // virtual pixel (160, 80).
    send_bytes("\x1b[<0;21;11M\x1b[<0;21;11m");
    EXPECT_TRUE(wait_for("PRESS x=160 y=80 column=21 row=11")) << pane();
    // The right button.
    send_bytes("\x1b[<2;1;25M\x1b[<2;1;25m");
    EXPECT_TRUE(wait_for("PRESS x=0 y=192 column=1 row=25")) << pane();
}

TEST_F(TmuxDemo, MenuPromptAndExit) {
    run(tmux + " send-keys -t demo M");
    ASSERT_TRUE(wait_for("┤demo├")) << pane();
    expect_report("2", "MENU result=1 item=1");

    run(tmux + " send-keys -t demo P");
    ASSERT_TRUE(wait_for("┤name├")) << pane();
    expect_report("x y Enter", "PROMPT result=13 text=[abcxy]");

    // A click on a menu item runs it: the menu's interior starts at column
    // 46, row 5; Item 3 is on row 7.
    run(tmux + " send-keys -t demo M");
    ASSERT_TRUE(wait_for("┤demo├")) << pane();
    send_bytes("\x1b[<0;48;7M\x1b[<0;48;7m");
    EXPECT_TRUE(wait_for("MENU result=1 item=2")) << pane();

    run(tmux + " send-keys -t demo F10");
    EXPECT_TRUE(wait_dead());
    // The alternate screen is gone: the pane shows the normal screen again.
    EXPECT_EQ(pane().find("DRAV tui demo"), std::string::npos) << pane();
}

// Attribute bytes in CGA colour order come out as ANSI colours: 0x4E
// (yellow on red) for the title, 0x1A (light green on blue) for the frame.
// The terminal draws the mouse pointer: the top-left cell keeps its D.
TEST_F(TmuxDemo, AttributesBecomeTheRightColours) {
    std::string screen = run(tmux + " capture-pane -e -p -t demo");
    EXPECT_NE(screen.find("\x1b[93m\x1b[41mDRAV tui demo"), std::string::npos) << screen;
    EXPECT_NE(screen.find("\x1b[92m\x1b[44m┌─┤Box├"), std::string::npos) << screen;
}

TEST_F(TmuxDemo, UserScreenSwapsOutAndBack) {
    run(tmux + " send-keys -t demo S");
    auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (std::chrono::steady_clock::now() < deadline && pane().find("DRAV tui demo") != std::string::npos)
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    EXPECT_EQ(pane().find("DRAV tui demo"), std::string::npos) << pane();
    expect_report("x", "USER SCREEN CLOSED");
    EXPECT_NE(pane().find("┌─┤Box├────"), std::string::npos) << pane();  // repainted
}

TEST_F(TmuxDemo, CtrlBreakFromOutsideAndFromTheKeyboard) {
    run("kill -INT " + demo_pid());
    EXPECT_TRUE(wait_for("BREAK")) << pane();
    expect_report("x", "KEY 0x0058");  // still running
    send_bytes("\x1c");  // Ctrl+backslash
    EXPECT_TRUE(wait_for("BREAK")) << pane();
}

TEST_F(TmuxDemo, SmallTerminalShowsANoticeAndResizeRepaints) {
    run(tmux + " resize-window -t demo -x 70 -y 20");
    EXPECT_TRUE(wait_for("needs a terminal of at least 80 x 24")) << pane();
    run(tmux + " resize-window -t demo -x 100 -y 30");
    EXPECT_TRUE(wait_for("┌─┤Box├────")) << pane();
    expect_report("x", "KEY 0x0058");
}

TEST_F(TmuxDemo, TerminalIsRestoredWhenTheProgramIsKilled) {
    for (const char* sig : {"TERM", "HUP", "SEGV"}) {
        SCOPED_TRACE(sig);
        run("kill -" + std::string(sig) + " " + demo_pid());
        EXPECT_TRUE(wait_dead());
        EXPECT_EQ(pane().find("DRAV tui demo"), std::string::npos) << pane();
        run(tmux + " respawn-pane -k -t demo '" + demo + "'");
        ASSERT_TRUE(wait_for("READY")) << pane();
    }
}

}  // namespace
