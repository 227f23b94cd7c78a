// A running shell on the headless console over real temporary drives:
// C: = <tmp>/c, D: = <tmp>/d, the configuration in <tmp>/cfg.
#pragma once

#include <gtest/gtest.h>
#include <stdlib.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/fake/fake_platform.h"
#include "platform/fake/headless_console.h"
#include "shell/app.h"
#include "shell/main_loop.h"
#include "shell/startup.h"
#include "support/temp_drives.h"
#include "tui/keyboard_mouse.h"
#include "platform/console.h"

namespace drav::test {

class ShellTest : public ::testing::Test {
protected:
    void TearDown() override {
        app.reset();
        fake.reset();
        unsetenv("DRAV");
        unsetenv("DRAV_LASTDIR");
        unsetenv("CUPS_SERVER");
    }

    // Starts the shell in `start` (a path below the tree, default c).
    void start(const std::vector<std::string>& args = {}, const std::string& start = "") {
        drives.make_dir("cfg");
        setenv("DRAV", drives.host("cfg").c_str(), 1);
        // The shell's print service is no scheduler at all, never the
        // machine's (tests that print put their own spooler in its place).
        setenv("CUPS_SERVER", drives.host("no-cups").c_str(), 1);
        Platform& real = drives.remake_platform(start);
        fake = std::make_unique<FakePlatform>(real);
        if (record_processes)
            fake->process_runner = [this](const ProcessRequest& r, int& exit_code) {
                exit_code = 0;
                processes.push_back(r);
                if (on_process) on_process(r);
                return 0;
            };
        Platform& p = *fake;
        app = std::make_unique<App>(p);
        ASSERT_EQ(start_checks(app->state, args, stdout, stderr).result, StartResult::run);
        ASSERT_EQ(app->open(console, args), -1);
        guard_idle();
    }

    // The headless clock runs on while nothing is scripted; a test whose
    // script runs out fails and leaves the loop instead of waiting forever.
    void guard_idle() {
        std::function<void()> clock = tui().idle;
        tui().idle = [this, clock] {
            if (clock) clock();
            if (on_idle) on_idle();
            if (!console.script_done()) {
                idle_passes = 0;
                return;
            }
            if (++idle_passes > 100) {
                ADD_FAILURE() << "the key script ran out while the shell waits";
                state().process.quit_requested = true;
                console.push_key(KEY_ESC);
                idle_passes = 0;
            }
        };
    }

    // Runs the main loop over the keys, then leaves it with Quit (the state
    // stays for the next call).
    void keys(const std::vector<KeyCode>& codes) {
        for (KeyCode k : codes) console.push_key(k);
        console.push_key(alt_letter('Q'));
        main_loop(state());
        state().process.quit_requested = false;
    }
    void key(KeyCode k) { keys({k}); }

    AppState& state() { return app->state; }
    Tui& tui() { return *app->tui; }
    // Row r (1-based) as the screen holds it.
    std::string row(int r) const { return console.row_text(r - 1); }
    // Whether some row of the screen shows text.
    bool on_screen(const std::string& text) const {
        for (int r = 1; r <= 25; ++r) {
            if (row(r).find(text) != std::string::npos) return true;
        }
        return false;
    }
    std::string selected_name() {
        const PanelState& p = state().panel;
        int s = p.panel_list.selected;
        return std::string(s >= 0 && s < p.entry_count() ? p.entries[s].name() : "");
    }
    int index_of(const std::string& name) {
        const PanelState& p = state().panel;
        for (int i = 0; i < p.entry_count(); ++i)
            if (p.entries[i].name() == name) return i;
        return -1;
    }
    std::string current_directory() {
        std::string d;
        state().platform.current_directory(0, d);
        return d;
    }

    // Child programs: with record_processes set before start(), every run is
    // recorded (and on_process called, in the child's directory) instead of
    // started.
    bool record_processes = false;
    std::vector<ProcessRequest> processes;
    std::function<void(const ProcessRequest&)> on_process;

    std::function<void()> on_idle;  // runs while the shell waits
    int idle_passes = 0;
    TempDrives drives;
    std::unique_ptr<FakePlatform> fake;
    HeadlessConsole console;
    std::unique_ptr<App> app;
};

}  // namespace drav::test
