// The configuration menu: each kind of change takes effect, is written to
// the file once when the menu is left (never while it is open), and the
// panel is reloaded; leaving without a change writes nothing. A letter key
// runs its item and closes the menu (the menu engine's rule), Enter keeps
// it open.
#include <filesystem>
#include <functional>

#include "config/config_file.h"
#include "shell/config_menus.h"
#include "shell_fixture.h"

namespace drav::test {
namespace {

class ConfigMenuTest : public ShellTest {
protected:
    std::string cfg() { return drives.host("cfg/drav.cfg"); }

    bool config_menu_shown() { return row(6).find("configuration") != std::string::npos; }

    // Alt+O, the keys, then Esc out of the configuration menu when it is
    // still open (recording whether the file was written before) and Alt+Q.
    void in_config_menu(const std::vector<KeyCode>& codes) {
        std::filesystem::remove(cfg());
        console.push_key(alt_letter('O'));
        for (KeyCode k : codes) console.push_key(k);
        bool left = false;
        written_while_open = false;
        on_idle = [&] {
            if (left || !console.script_done()) return;
            left = true;
            if (config_menu_shown()) {
                written_while_open = std::filesystem::exists(cfg());
                console.push_key(KEY_ESC);
            }
            console.push_key(alt_letter('Q'));
        };
        main_loop(state());
        state().process.quit_requested = false;
        on_idle = nullptr;
    }

    ConfigBlock reread() {
        ConfigStore other;
        EXPECT_EQ(load_config(state().platform, other, nullptr, false), 0);
        return other.block;
    }

    bool written_while_open = false;
};

// The keys, with the edited field emptied first (Home, then Del).
std::vector<KeyCode> emptied_then(std::vector<KeyCode> before, std::vector<KeyCode> after) {
    before.push_back(KEY_HOME);
    for (int i = 0; i < 80; ++i) before.push_back(KEY_DEL);
    before.insert(before.end(), after.begin(), after.end());
    return before;
}

struct ChangeCase {
    const char* name;
    std::vector<KeyCode> keys;
    uint8_t options_before;
    std::function<bool(const ConfigBlock&)> changed;
};

TEST_F(ConfigMenuTest, EveryChangeIsSavedOnceOnLeaving) {
    drives.write_file("c/A.TXT", "a");
    start();
    ConfigBlock defaults = default_config();
    const uint8_t d = defaults.option_flags;
    const ChangeCase cases[] = {
        {"directory colour", {'C', 'V', KEY_RIGHT, KEY_ENTER}, d,
         [&](const ConfigBlock& c) { return c.colours[COLOUR_DIRECTORY] == defaults.colours[COLOUR_DIRECTORY] + 1; }},
        {"lower-case names off", {'N', 'N'}, d, [](const ConfigBlock& c) { return !c.option(OPT_LOWER_CASE_NAMES); }},
        {"hidden files on", {'H', 'Y'}, d, [](const ConfigBlock& c) { return c.option(OPT_SHOW_HIDDEN); }},
        {"Esc at a toggle is No", {'H', KEY_ESC}, static_cast<uint8_t>(d | OPT_SHOW_HIDDEN),
         [](const ConfigBlock& c) { return !c.option(OPT_SHOW_HIDDEN); }},
        {"sort largest first", {'S', alt_digit(4)}, d, [](const ConfigBlock& c) { return c.sort_method == 4; }},
        {"viewer kept as it was", {'V', KEY_ENTER}, d,
         [&](const ConfigBlock& c) { return field_text(c.viewer_command) == field_text(defaults.viewer_command); }},
        {"formatter emptied", emptied_then({'F'}, {KEY_ENTER}), d,
         [](const ConfigBlock& c) { return field_text(c.format_command).empty(); }},
        {"xms off", {'W', 'X', 'N'}, d, [](const ConfigBlock& c) { return !c.option(OPT_SWAP_TO_XMS); }},
        {"swap path", emptied_then({'W', 'D'}, {'T', 'M', 'P', KEY_ENTER}), d,
         [](const ConfigBlock& c) { return field_text(c.swap_path) == "TMP"; }},
        {"arj aliases", emptied_then({'J', 'L'}, {'*', '.', 'X', KEY_ENTER}), d,
         [](const ConfigBlock& c) { return field_text(c.archivers[3].slots[SLOT_ALIASES]) == "*.X"; }},
        {"mouse off", {'M', 'N'}, d, [](const ConfigBlock& c) { return !c.option(OPT_MOUSE_ENABLED); }},
        // Several changes with Enter, the menu open all along: one write on leaving.
        {"colour, hidden files and sort together",
         {KEY_ENTER, KEY_ENTER, KEY_RIGHT, KEY_ENTER, KEY_ESC, KEY_DOWN, KEY_DOWN, KEY_ENTER, 'Y', KEY_DOWN, KEY_ENTER,
          alt_digit(6)},
         d, [&](const ConfigBlock& c) {
             return c.colours[COLOUR_STATUS_LINE] == defaults.colours[COLOUR_STATUS_LINE] + 1 &&
                    c.option(OPT_SHOW_HIDDEN) && c.sort_method == 6;
         }},
    };
    for (const ChangeCase& c : cases) {
        SCOPED_TRACE(c.name);
        state().config = defaults;
        state().config.option_flags = c.options_before;
        state().menus.config_menu.current = 0;
        state().menus.colours_menu.current = 0;
        in_config_menu(c.keys);
        EXPECT_TRUE(c.changed(state().config));
        EXPECT_FALSE(written_while_open);
        ASSERT_TRUE(std::filesystem::exists(cfg()));
        ConfigBlock saved = reread();
        EXPECT_TRUE(c.changed(saved));
        EXPECT_EQ(config_to_bytes(saved), config_to_bytes(state().config));
        EXPECT_FALSE(state().config_store.changed);
    }
}

TEST_F(ConfigMenuTest, NothingChangedWritesNothing) {
    start();
    const std::vector<std::vector<KeyCode>> unchanged = {
        {},
        {'S', alt_digit(0)},                     // the order in force
        {'H', 'N'},                              // hidden files stay off
        {'C', 'L', KEY_RIGHT, KEY_ESC},  // a colour moved, then Esc
        {'V', 'X', KEY_ESC},             // an edit abandoned
        {'Z', 'U', 'X', KEY_ESC},
    };
    ConfigBlock before = state().config;
    for (const auto& keys : unchanged) {
        in_config_menu(keys);
        EXPECT_FALSE(std::filesystem::exists(cfg())) << keys.size();
        EXPECT_EQ(config_to_bytes(state().config), config_to_bytes(before));
    }
}

TEST_F(ConfigMenuTest, LeavingReloadsThePanel) {
    drives.write_file("c/SMALL.TXT", "1");
    drives.write_file("c/BIG.TXT", std::string(5000, 'b'));
    drives.write_file("c/HIDDEN.TXT", "h");
    start();
    ASSERT_EQ(state().platform.set_attributes("C:\\HIDDEN.TXT", ATTR_HIDDEN), DOS_OK);
    in_config_menu({'S', alt_digit(3)});  // smallest first
    EXPECT_LT(index_of("SMALL.TXT"), index_of("BIG.TXT"));
    EXPECT_EQ(index_of("HIDDEN.TXT"), -1);
    in_config_menu({'S', 'L'});  // largest first
    in_config_menu({'H', 'Y'});  // hidden files shown
    EXPECT_EQ(state().config.sort_method, 4);
    EXPECT_LT(index_of("BIG.TXT"), index_of("SMALL.TXT"));
    EXPECT_NE(index_of("HIDDEN.TXT"), -1);
    EXPECT_EQ(reread().sort_method, 4);
}

TEST_F(ConfigMenuTest, ArchiverRowsShowTheirKindsTemplatesAndEditInPlace) {
    start();
    ConfigBlock& c = state().config;
    set_field(c.archivers[0].slots[SLOT_UNARCHIVE_FILE], "zipx %a %");
    set_field(c.archivers[3].slots[SLOT_UNARCHIVE_FILE], "arjx %a %");
    std::string zip_row, arj_row, edited_row;
    int step = 0;
    // The menu's first row is screen row 6: the label from column 9, the
    // template from column 26 (column 18 inside the menu).
    on_idle = [&] {
        if (!console.script_done()) return;
        if (step == 0) {
            zip_row = row(6);
            for (KeyCode k : std::vector<KeyCode>{KEY_ESC, KEY_DOWN, KEY_DOWN, KEY_DOWN, KEY_ENTER}) console.push_key(k);
        } else if (step == 1) {
            arj_row = row(6);
            console.push_key(KEY_ENTER);  // edit the first row in place
            console.push_key(KEY_END);
            console.push_text(" x");
            console.push_key(KEY_ENTER);
        } else if (step == 2) {
            edited_row = row(6);
            for (KeyCode k : std::vector<KeyCode>{KEY_ESC, KEY_ESC, alt_letter('Q')}) console.push_key(k);
        }
        ++step;
    };
    state().menus.config_menu.current = 6;  // .zip file options
    state().menus.archiver_menu.current = 0;
    console.push_key(alt_letter('O'));
    console.push_key(KEY_ENTER);
    main_loop(state());
    ASSERT_GE(step, 3);
    EXPECT_EQ(zip_row.substr(8, 15), " Unarchive file");
    EXPECT_EQ(zip_row.substr(25, 10), "zipx %a % ");
    EXPECT_EQ(arj_row.substr(25, 10), "arjx %a % ");
    EXPECT_EQ(edited_row.substr(25, 12), "arjx %a % x ");
    EXPECT_EQ(field_text(reread().archivers[3].slots[SLOT_UNARCHIVE_FILE]), "arjx %a % x");
    EXPECT_EQ(field_text(c.archivers[0].slots[SLOT_UNARCHIVE_FILE]), "zipx %a %");
}

}  // namespace
}  // namespace drav::test
