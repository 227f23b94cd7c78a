#include "fileops/rename.h"

#include <algorithm>

#include "fileops/fileops_ui.h"
#include "fileops/paths.h"
#include "listing/descriptions.h"
#include "listing/listing_line.h"
#include "platform/cp437.h"
#include "platform/platform.h"
#include "shell/app_state.h"
#include "shell/menus.h"
#include "tui/boxes.h"
#include "tui/menu.h"
#include "tui/tui.h"

namespace drav {

namespace {

constexpr int NEW_NAME_LENGTH = 40;
constexpr int LONG_NAME_LENGTH = 72;
constexpr int DESCRIPTION_FIELD = 30;  // 40 only under a command interpreter the host does not have

constexpr uint8_t SETTING_CLEAR = 0, SETTING_SET = 1, SETTING_NO_CHANGE = 2;

// The dialog's rows, in the order the settings are applied backwards
// (archive, hidden, system, read-only).
struct AttributeRow {
    const char* name;  // padded so the "=" signs line up
    char letter;
    uint8_t bit;
    uint8_t AttributeSettings::*setting;
};
constexpr AttributeRow attribute_rows[] = {
    {"Readonly", 'R', ATTR_READ_ONLY, &AttributeSettings::read_only},
    {"Hidden", 'H', ATTR_HIDDEN, &AttributeSettings::hidden},
    {"System", 'S', ATTR_SYSTEM, &AttributeSettings::system},
    {"Archive", 'A', ATTR_ARCHIVE, &AttributeSettings::archive},
};

std::string attribute_label(const AttributeRow& row, uint8_t setting) {
    static const char* const words[] = {"clear", "set", "no change"};
    std::string label = std::string(" ~") + row.name;
    label.resize(12, ' ');  // " ~Readonly  " and the others: the "=" in one column
    return label + "= " + words[setting <= SETTING_NO_CHANGE ? setting : SETTING_NO_CHANGE];
}

// The small menu of one attribute; keeps the setting on Esc.
void choose_setting(Tui& t, uint8_t& setting, int row) {
    Menu m;
    set_menu_colours(t, m);
    m.column = 55;
    m.row = row;
    m.width = 11;
    m.current = setting <= SETTING_NO_CHANGE ? setting : SETTING_NO_CHANGE;
    uint8_t chosen = setting;
    auto pick = [&chosen](uint8_t value) {
        return [&chosen, value](KeyCode k) { return k == 0 ? (chosen = value, MenuResult::Done) : MenuResult::NotMine; };
    };
    m.items = {{" ~Clear    ", 'C', 0, pick(SETTING_CLEAR), nullptr},
               {" ~Set      ", 'S', 0, pick(SETTING_SET), nullptr},
               {" ~No change", 'N', 0, pick(SETTING_NO_CHANGE), nullptr}};
    if (run_menu(t, m, 0) == MenuResult::Done) setting = chosen;
}

}  // namespace

int rename_entry(AppState& app, const std::string& name) {
    Platform& p = app.platform;
    std::string path = usable_entry_path(app, name);
    if (path.empty()) return 0;
    std::string new_name = name;
    // A long name gets a field as wide as the screen allows.
    int length = std::clamp(static_cast<int>(utf8_to_cp437(name, UNSHOWN_CHARACTER).size()), NEW_NAME_LENGTH,
                            LONG_NAME_LENGTH);
    if (ask_text(app, "rename " + name + " to ?", new_name, length) != PromptResult::Enter) {
        app.process.abort_requested = true;
        return 0;
    }
    // A new name without a directory is a name in this directory, also one
    // that would read as a drive: the name left as it was keeps the file.
    if (new_name.find('\\') == std::string::npos) new_name = entry_path(new_name);
    if (p.rename_file(path, new_name) != DOS_OK) {
        report_error(app, "Unable to rename " + name);
        return 0;
    }
    std::string description = get_description(p, path);
    if (!description.empty()) {
        remove_description(p, path);
        set_description(p, new_name, description);
    }
    app.flags.reload_pending = true;
    return 1;
}

int describe_file_entry(AppState& app, const std::string& name) {
    std::string path = usable_entry_path(app, name);
    if (path.empty()) return 0;
    std::string from_dos;
    std::string text(dos_text_as_utf8(get_description(app.platform, path), from_dos));  // a DOS tool's text too
    if (ask_text(app, format_message("Describe \"%s\" :", name.c_str()), text, DESCRIPTION_FIELD) == PromptResult::Enter &&
        set_description(app.platform, path, text) != 0)
        report_error(app, DESCRIPTION_NOT_SAVED);
    return 0;
}

bool attribute_dialog(AppState& app) {
    if (!app.tui) return false;
    Tui& t = *app.tui;
    AttributeSettings& settings = app.attribute_settings;
    Menu m;
    set_menu_colours(t, m);
    m.title = "change file attributes";
    m.column = 27;
    m.row = 8;
    m.width = 24;
    // An attribute item opens its small menu beside the dialog and stays in
    // the dialog, with the item's label showing the new setting.
    for (int i = 0; i < 4; ++i) {
        const AttributeRow& row = attribute_rows[i];
        m.items.push_back({attribute_label(row, settings.*row.setting), static_cast<KeyCode>(row.letter), 0,
                           [&t, &m, &settings, i](KeyCode k) {
                               if (k != 0) return MenuResult::NotMine;
                               const AttributeRow& r = attribute_rows[i];
                               choose_setting(t, settings.*r.setting, m.row + 1 + i);
                               m.items[i].label = attribute_label(r, settings.*r.setting);
                               return MenuResult::NotMine;  // the dialog stays open
                           },
                           "attrib"});
    }
    bool done = false;
    m.items.push_back({" ~Done", 'D', 0,
                       [&done](KeyCode k) { return k == 0 ? (done = true, MenuResult::Done) : MenuResult::NotMine; },
                       "attrib"});
    MenuResult r = run_menu(t, m, 0, nullptr, [&app](KeyCode k) { return main_menu_fallback(app, k); });
    return r == MenuResult::Done && done;
}

int apply_attributes(AppState& app, const std::string& name) {
    Platform& p = app.platform;
    std::string path = usable_entry_path(app, name);
    if (path.empty()) return 0;
    uint8_t attributes = 0;
    if (p.get_attributes(path, attributes) != DOS_OK) {
        report_error(app, format_message("Unable to read attributes of %s", name.c_str()));
        return 0;
    }
    const AttributeSettings& settings = app.attribute_settings;
    for (int i = 3; i >= 0; --i) {  // archive, hidden, system, read-only
        const AttributeRow& row = attribute_rows[i];
        uint8_t setting = settings.*row.setting;
        if (setting == SETTING_CLEAR) attributes &= static_cast<uint8_t>(~row.bit);
        else if (setting == SETTING_SET) attributes |= row.bit;
    }
    if (p.set_attributes(path, attributes) != DOS_OK)
        report_error(app, format_message("Unable to set the attributes of %s", name.c_str()));
    return 0;
}

}  // namespace drav
