// The shell on the headless console over real temporary drives, with what
// the file operations show recorded: the texts of error boxes and every
// screen row seen while the shell waited for a key (the boxes' questions).
#pragma once

#include <algorithm>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "platform/fake/fake_platform.h"
#include "shell/shell_fixture.h"

namespace drav::test {

class FileopsTest : public ShellTest {
protected:
    // Starts the shell (in `where`, below the tree) and records what it shows.
    void begin(const std::string& where = "") {
        start({}, where);
        record();
    }
    // The same over a fake platform wrapping the real one.
    void begin_fake(const std::string& where = "") { begin_on<FakePlatform>(where); }
    // The same over a fake platform of the test's own (a FakePlatform made
    // from the real one and the extra arguments).
    template <typename P, typename... Extra>
    void begin_on(const std::string& where, Extra&&... extra) {
        drives.make_dir("cfg");
        setenv("DRAV", drives.host("cfg").c_str(), 1);
        Platform& real = drives.remake_platform(where);
        fake = std::make_unique<P>(real, std::forward<Extra>(extra)...);
        app = std::make_unique<App>(*fake);
        ASSERT_EQ(start_checks(app->state, {}, stdout, stderr).result, StartResult::run);
        ASSERT_EQ(app->open(console, {}), -1);
        guard_idle();
        record();
    }
    void record() {
        state().ui.error_box = [this](const std::string& text) {
            errors.push_back(text);
        };
        on_idle = [this] {
            for (int r = 1; r <= 25; ++r) {
                std::string text = row(r);
                if (std::find(rows_seen.begin(), rows_seen.end(), text) == rows_seen.end()) rows_seen.push_back(text);
            }
        };
    }
    // Some row of the screen showed the text while the shell waited.
    bool shown(const std::string& text) const {
        return std::any_of(rows_seen.begin(), rows_seen.end(),
                           [&](const std::string& r) { return r.find(text) != std::string::npos; });
    }
    void forget() {
        errors.clear();
        rows_seen.clear();
    }
    // Pushes keys for the boxes a direct call will open. Each comes a moment
    // later, so the box waits for it and its rows are recorded.
    void script(const std::vector<KeyCode>& codes) {
        for (KeyCode k : codes) {
            console.push_delay(1);
            console.push_key(k);
        }
    }
    // Text typed into a prompt, then the key that ends it.
    void type(const std::string& text, KeyCode end = KEY_ENTER) {
        console.push_delay(1);
        console.push_text(text);
        console.push_key(end);
    }

    std::unique_ptr<FakePlatform> fake;
    std::vector<std::string> errors;
    std::vector<std::string> rows_seen;
};

}  // namespace drav::test
