// The state of the running shell, owned by one application object and passed
// by reference to every command.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "archives/find_block.h"
#include "config/config_block.h"
#include "config/config_file.h"
#include "find/find_state.h"
#include "listing/dir_entry.h"
#include "platform/dos_types.h"
#include "shell/shell_menus.h"
#include "tree/tree.h"

namespace drav {

class Platform;
class PrintSpooler;
struct Tui;

// Process-wide state set up at start and read by many commands.
struct ProcessState {
    std::string start_directory;  // full current directory at start
    int start_drive = 0;          // 0 = A
    CountryInfo country_info;     // as read at start (defaults when unavailable)
    std::unique_ptr<char[]> memory_reserve;
    bool abort_requested = false;
    std::string extension_patterns;  // "*.TXT *.DOC " from the environment
    bool exit_requested = false;
    bool quit_requested = false;
    // A run that must end (out of memory while loading): the exit status,
    // and the message written to standard error once the terminal is back.
    int exit_status = 0;
    std::string end_message;
};

// Requests that commands leave for the next turn of the main loop.
struct LoopFlags {
    bool reload_pending = false;
    bool repaint_pending = false;
    bool advance_pending = false;
    bool find_resume_requested = false;
};

// What the model needs from the screen. The shell fills these with the text
// user interface; non-interactive commands fill them with stream output.
struct UiHooks {
    std::function<void(const std::string&)> show_status_message;
    std::function<void(const std::string&)> error_box;
    std::function<bool()> key_waiting;
    std::function<void()> report_out_of_memory;  // returns unless the program must end
};

// What the program-running commands keep for the run (nothing is saved).
struct ExternalState {
    int list_file_number = 1;  // the first number tried for the next TMP<n>.$$$
    std::string command_line;  // the last command line typed
};

// The choices of the attribute dialog, kept for the whole run (not saved):
// per attribute 0 clear, 1 set, 2 no change.
struct AttributeSettings {
    uint8_t read_only = 2;
    uint8_t hidden = 2;
    uint8_t system = 2;
    uint8_t archive = 2;
};

// The panel position remembered after every input event, before the event
// is acted on, so a reload can put the selection back.
struct SavedSelection {
    int index = 0;
    int top = 0;
    std::string name;  // the selected entry's name; empty for an empty listing
};

struct AppState {
    explicit AppState(Platform& p) : platform(p) {}
    AppState(const AppState&) = delete;
    AppState& operator=(const AppState&) = delete;

    Platform& platform;
    ConfigStore config_store;
    ConfigBlock& config = config_store.block;  // the block every command reads
    ProcessState process;
    LoopFlags flags;
    PanelState panel;
    ReaderStatus readers;
    UiHooks ui;

    // The screen, keyboard and mouse while the full-screen shell runs (owned
    // by the application object); null for the commands without a screen.
    Tui* tui = nullptr;
    SavedSelection saved_selection;
    std::string mark_pattern;  // kept between uses of Wildcard mark
    std::string copy_target;   // the last target of copy, move or extract; empty at start
    std::string new_archive_name;  // the last name typed at an archive-create prompt
    ExternalState external;
    AttributeSettings attribute_settings;
    bool verify_mode = true;   // verify_box asks (Toggle verify mode)
    bool user_screen_shown = false;  // the user's screen is swapped in
    // A passing status message is on show: the main loop puts the hint back
    // once the console's clock reaches status_message_until.
    bool status_message_passing = false;
    uint32_t status_message_until = 0;
    ShellMenus menus;
    TreeState tree;  // the directory tree of one drive, kept between openings
    PrintSpooler* spooler = nullptr;  // the print service (owned by the application object); null: none
    FindState find;  // the Find command's search, also while it is suspended
};

}  // namespace drav
