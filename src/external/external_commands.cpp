/*
 * Menu actions that hand work to outside programs and archivers. Each reads the selected entry or
 * the panel's archive state and asks the user through a host prompt or the tree window. It then
 * passes the result to run_program, expand_and_run, the archive operations or run_on_marked, and
 * most set reload_pending afterwards so the panel is listed again. The ten function-key commands
 * are the fields of app.config.user_commands. One row painter draws both the run menu and the edit
 * menu from them, and the edit menu writes the configuration once, on leaving, when an edit
 * changed it.
 */
#include "external/external_commands.h"

#include "archives/archive_format.h"
#include "archives/wildcard.h"
#include "config/config_file.h"
#include "external/archive_operations.h"
#include "external/command_words.h"
#include "external/run_on_marked.h"
#include "external/run_program.h"
#include "external/template_expansion.h"
#include "fileops/fileops_ui.h"
#include "listing/descriptions.h"
#include "listing/listing.h"
#include "platform/platform.h"
#include "shell/app_state.h"
#include "shell/commands.h"
#include "shell/menus.h"
#include "shell/panel.h"
#include "tree/tree_window.h"
#include "tui/boxes.h"
#include "tui/line_editor.h"
#include "tui/menu.h"
#include "tui/screen_window.h"
#include "tui/text_state.h"
#include "tui/tui.h"

namespace drav {

namespace {

// The longest text each host prompt or field editor accepts, passed as its length argument.
constexpr int ARCHIVE_NAME_LENGTH = 64;
constexpr int COMMAND_LINE_LENGTH = 69;
constexpr int PARAMETERS_LENGTH = 66;
constexpr int USER_COMMAND_LENGTH = 55;

// The kind of an archive file by its name: of the alias lists that name it,
// the one of the lowest extract-all rank.
ArchiveKind kind_for_extract(const ConfigBlock& config, const std::string& name) {
    // Strict < means that among formats of equal rank the first in archive_formats() order wins;
    // with ranks 3 and 1 both matching, the rank-1 format wins wherever it stands. No match gives
    // KIND_DIRECTORY, which callers take as not an archive.
    const ArchiveFormat* found = nullptr;
    for (const ArchiveFormat& f : archive_formats())
        if ((!found || f.extract_all_rank < found->extract_all_rank) && pattern_list_match(name, config.aliases(f.kind)))
            found = &f;
    return found ? found->kind : KIND_DIRECTORY;
}

std::string full_name(AppState& app, const std::string& name) {
    std::string dir = app.panel.panel_directory;
    // A separator is added only when missing: "C:\DOCS" and "A.ZIP" give "C:\DOCS\A.ZIP", while
    // "C:\" gives "C:\A.ZIP".
    if (dir.empty() || dir.back() != '\\') dir += '\\';
    return dir + name;
}

}  // namespace

MenuResult view_file_command(AppState& app) {
    DirEntry* e = selected_entry(app);
    if (!e || is_directory(*e)) return MenuResult::Done;
    view_entry(app, entry_command_name(app.panel, *e));
    app.flags.reload_pending = true;
    return MenuResult::Done;
}

MenuResult extract_all_command(AppState& app) {
    PanelState& panel = app.panel;
    std::string archive;
    ArchiveKind kind = panel.archive_kind;
    // An archive panel extracts the archive it shows. A directory panel needs a selected file that
    // some alias list names; otherwise the menus close with nothing done.
    if (kind != KIND_DIRECTORY) {
        archive = panel.archive_path;
    } else {
        DirEntry* e = selected_entry(app);
        if (!e || is_directory(*e)) return MenuResult::Done;
        kind = kind_for_extract(app.config, std::string(e->name()));
        if (kind == KIND_DIRECTORY) return MenuResult::Done;
        archive = full_name(app, std::string(e->name()));
    }
    std::optional<std::string> target = tree_window(app, panel.panel_directory, "extract archive files to?");
    if (!target) return MenuResult::StayOpen;
    extract_all(app, archive, *target, kind);
    // Only a directory panel is listed again; an archive panel keeps its listing.
    if (panel.archive_kind == KIND_DIRECTORY) app.flags.reload_pending = true;
    return MenuResult::Done;
}

MenuResult create_archive_command(AppState& app, ArchiveKind kind) {
    const ArchiveFormat* format = archive_format(kind);
    // Refused in an archive panel, for a kind with no format, or without a screen.
    // app.new_archive_name is passed to the prompt and holds what was typed, so it is offered
    // again next time.
    if (!format || app.panel.archive_kind != KIND_DIRECTORY || !app.tui) return MenuResult::StayOpen;
    if (input_host_prompt(*app.tui, format->create_prompt, app.new_archive_name, ARCHIVE_NAME_LENGTH) != PromptResult::Enter)
        return MenuResult::StayOpen;
    std::string name = app.new_archive_name;
    if (normalize_path(app, name) != 0) {
        report_error(app, "Invalid Archive File");
        return MenuResult::StayOpen;
    }
    // A name typed without an extension came back as NAME.*. The DOS
    // archivers gave such a name their own extension; not every host
    // archiver does (lha would write NAME, which no alias list knows as an
    // archive), so the kind's extension is added here.
    if (name.size() >= 2 && name.back() == '*') name.replace(name.size() - 2, 2, format->create_extension);
    // Stored back normalized, because list_file_path reads app.new_archive_name as the archive to
    // write.
    app.new_archive_name = name;
    // Marked entries go through run_on_marked, which sees to the listing itself. Otherwise only
    // the selected entry is added, and nothing is added when there is none.
    if (count_marked(app.panel) > 0) {
        draw_panel(app);
        run_on_marked(app, add_to_archive_operation(kind), "Archiving Files");
        app.tui->menu_background_stale = true;
        return MenuResult::Done;
    }
    if (DirEntry* e = selected_entry(app)) add_to_archive(app, kind, std::string(e->name()));
    app.flags.reload_pending = true;
    return MenuResult::Done;
}

// ---- user commands -----------------------------------------------------------------

MenuResult run_user_command(AppState& app, int n) {
    std::string tmpl = field_text(app.config.user_commands[n]);
    if (tmpl.empty()) {
        report_error(app, format_message("Nothing assigned to F%d", n + 1));
        return MenuResult::StayOpen;
    }
    TemplateValues v;
    if (DirEntry* e = selected_entry(app)) v.name = entry_command_name(app.panel, *e);
    // Inside an archive the name is the member's stored path, given the member kind, which the
    // shell's conversion passes unchanged; %a then gives the archive.
    if (app.panel.archive_kind != KIND_DIRECTORY) {
        v.name_kind = ValueKind::member;
        v.archive = app.panel.archive_path;
    }
    v.directory = app.panel.panel_directory;
    expand_and_run(app, tmpl, v);
    app.flags.reload_pending = true;
    return MenuResult::Done;
}

namespace {

// " F%d:   " in the select-bar colour on the selected row and the window
// highlight colour elsewhere, then the command from column 7.
DrawItemFn user_menu_painter(AppState& app, Menu& m) {
    return [&app, &m](int index, bool highlighted) {
        Tui& t = *app.tui;
        int row = index + 1;  // one item per row of the menu's window
        set_attribute(t, highlighted ? m.bar : m.hot);
        goto_xy(t, 1, row);
        // The label is cut to six columns so the command starts at column 7 for every key: " F1:
        // " becomes " F1:  " and " F10:   " becomes " F10: ".
        put_clipped(t, format_message(" F%d:   ", index + 1).substr(0, 6));
        set_attribute(t, m.normal);
        goto_xy(t, 7, row);
        put_clipped(t, field_text(app.config.user_commands[index]));
        clear_to_eol(t);
    };
}

void shape_user_menu(AppState& app, Menu& m, const std::string& title) {
    // Both menus take the same place and size, so the window that edit_user_command sets over
    // edit_menu lines up with the rows the painter drew.
    set_menu_colours(*app.tui, m);
    m.title = title;
    m.column = 8;
    m.row = 5;
    m.width = 64;
}

}  // namespace

void build_user_menu(AppState& app, Menu& m) {
    m.items.clear();
    for (int n = 0; n < 10; ++n) {
        // The hot key for command n is KEY_F1 + n * 0x100, which the edit menu's (k - KEY_F1) >> 8
        // turns back into n; n = 9 gets the letter '0'.
        KeyCode letter = static_cast<KeyCode>(n < 9 ? '1' + n : '0');
        // The handler acts only when called with key 0 and answers NotMine to any other key.
        m.items.push_back(MenuItem{"", letter, static_cast<KeyCode>(KEY_F1 + n * 0x100),
                                   [&app, n](KeyCode k) { return k == 0 ? run_user_command(app, n) : MenuResult::NotMine; },
                                   "user command"});
    }
}

MenuResult user_commands_menu(AppState& app) {
    if (!app.tui) return MenuResult::StayOpen;
    Menu& m = app.menus.user_menu;
    shape_user_menu(app, m, "execute user commands");
    MenuResult r = run_menu(*app.tui, m, 0, user_menu_painter(app, m),
                            [&app](KeyCode k) { return main_menu_fallback(app, k); });
    return r == MenuResult::Done ? MenuResult::Done : MenuResult::StayOpen;
}

MenuResult edit_user_command(AppState& app, int n) {
    if (!app.tui) return MenuResult::StayOpen;
    Tui& t = *app.tui;
    Menu& m = app.menus.edit_menu;
    TextState saved = save_text_state(t);
    // The menu's inner area: one column in from its frame.
    set_window(t, m.column + 1, m.row + 1, m.column + m.width + 1, m.row + 10);
    // Column 7 of row n + 1 is where the painter draws command n, so the editor opens over it.
    goto_xy(t, 7, n + 1);
    set_attribute(t, m.bar);
    restore_cursor_shape(t);
    std::string edited;
    std::string current = field_text(app.config.user_commands[n]);
    // The field is stored only on Enter with a changed text; config_store.changed then tells
    // edit_user_commands_menu to save.
    if (edit_field(t, &edited, current, USER_COMMAND_LENGTH) == PromptResult::Enter && edited != current) {
        set_field(app.config.user_commands[n], edited);
        app.config_store.changed = true;
    }
    swap_cursor_shape(t, CURSOR_HIDDEN);
    set_attribute(t, m.normal);
    goto_xy(t, 7, n + 1);
    put_clipped(t, field_text(app.config.user_commands[n]));
    clear_to_eol(t);
    restore_text_state(t, saved);
    return MenuResult::StayOpen;
}

MenuResult edit_user_commands_menu(AppState& app) {
    if (!app.tui) return MenuResult::StayOpen;
    Menu& m = app.menus.edit_menu;
    shape_user_menu(app, m, "edit user commands");
    m.items.clear();
    for (int n = 0; n < 10; ++n)
        m.items.push_back(MenuItem{"", 0, 0,
                                   [&app, n](KeyCode k) { return k == 0 ? edit_user_command(app, n) : MenuResult::NotMine; },
                                   "edit command"});
    bool changed_before = app.config_store.changed;
    // Cleared so that after the menu it shows only this visit's edits, and one save then covers
    // them all.
    app.config_store.changed = false;
    // F1 to F10 edit their row and the menu stays (a key the menu's own
    // search answered would close it).
    run_menu(*app.tui, m, 0, user_menu_painter(app, m), [&app, &m](KeyCode k) {
        // With F3 = KEY_F1 + 0x200 the index is 0x200 >> 8 = 2, the third row; the low-byte test
        // keeps other codes in the range from counting.
        if (k >= KEY_F1 && k <= KEY_F10 && (k & 0xFF) == 0) {
            m.current = (k - KEY_F1) >> 8;
            edit_user_command(app, m.current);
        }
        return MenuResult::NotMine;
    });
    if (app.config_store.changed && save_config(app.platform, app.config_store) != 0) report_error(app, "Unable to write configuration file");
    // The flag ends true if it was true before or if this visit changed anything.
    app.config_store.changed = app.config_store.changed || changed_before;
    return MenuResult::Done;
}

// ---- programs and the command line ------------------------------------------------

MenuResult run_selected_program(AppState& app) {
    DirEntry* e = selected_entry(app);
    // Only a file in a directory panel can be run, and only if it is flagged executable or matches
    // program_patterns. The parameters start empty on every call.
    if (!app.tui || !e || is_directory(*e) || app.panel.archive_kind != KIND_DIRECTORY) return MenuResult::StayOpen;
    if (!e->executable && !pattern_list_match(e->name(), program_patterns())) return MenuResult::StayOpen;
    std::string parameters;
    if (input_host_prompt(*app.tui, "parameters ?", parameters, PARAMETERS_LENGTH) != PromptResult::Enter) return MenuResult::StayOpen;
    std::string name(e->name());
    // A name without '/' gets "./", because program_request searches PATH only for names without
    // '/'. The leading blank makes the parameters a DOS-style command tail.
    run_program(app, name.find('/') == std::string::npos ? "./" + name : name, " " + parameters, false,
                app.config.option(OPT_SWAP_ENABLED));
    app.flags.reload_pending = true;
    return MenuResult::Done;
}

MenuResult run_command_line(AppState& app) {
    if (!app.tui) return MenuResult::StayOpen;
    // Held in app.external.command_line, so the last line is the next prompt's starting text. An
    // empty line passes no arguments, and the interpreter runs interactively. Any other line
    // becomes "/c line", which program_request turns into "-c" and the line, and the run waits for
    // a key after success.
    std::string& line = app.external.command_line;
    if (input_host_prompt(*app.tui, "command line", line, COMMAND_LINE_LENGTH) != PromptResult::Enter) return MenuResult::StayOpen;
    run_program(app, app.platform.command_interpreter(), line.empty() ? "" : "/c " + line, true,
                app.config.option(OPT_SWAP_ENABLED));
    app.flags.reload_pending = true;
    return MenuResult::Done;
}

void run_program_file(AppState& app, const std::string& name) {
    // Named by its path: a program in the panel is never looked up along PATH.
    run_program(app, name.find('/') == std::string::npos ? "./" + name : name, "", false,
                app.config.option(OPT_SWAP_ENABLED));
}

void run_extension_command(AppState& app, const std::string& name) {
    // The search starts at index 1 so a leading dot is not taken for an extension. The extension
    // runs from the first dot to the end, so "A.TAR.GZ" looks for ".TAR.GZ".
    size_t dot = name.find('.', 1);
    std::string command;
    if (dot != std::string::npos) {
        std::string extension = name.substr(dot);
        // The first environment variable whose name equals the extension, letters compared without
        // case, gives the command. A variable with no '=' gives an empty command, which is
        // reported like no match.
        for (const std::string& var : app.platform.environment()) {
            size_t eq = var.find('=');
            std::string key = var.substr(0, eq);
            if (key.size() != extension.size()) continue;
            bool same = true;
            for (size_t i = 0; i < key.size() && same; ++i)
                same = std::toupper(static_cast<unsigned char>(key[i])) ==
                       std::toupper(static_cast<unsigned char>(extension[i]));
            if (!same) continue;
            command = eq == std::string::npos ? "" : var.substr(eq + 1);
            break;
        }
    }
    if (command.empty()) {
        report_error(app, "invalid file extension command");
        return;
    }
    // The command is the user's own; the file's name goes in as one word.
    std::string file = name[0] == '-' ? "./" + name : name;
    run_program(app, app.platform.command_interpreter(), "/c " + command + " " + quote_for_shell(file), false,
                app.config.option(OPT_SWAP_ENABLED));
}

void extract_member_dialog(AppState& app) {
    DirEntry* e = selected_entry(app);
    if (!e) return;
    std::string member = entry_command_name(app.panel, *e);
    std::optional<std::string> target = tree_window(app, app.panel.panel_directory, "extract file to?");
    // A cancelled tree window extracts nothing and leaves the listing as it is.
    if (!target) return;
    extract_member_to(app, app.panel.archive_path, *target, member, app.panel.archive_kind);
    app.flags.reload_pending = true;
}

}  // namespace drav
