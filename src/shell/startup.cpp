/*
 * Handles the program's start. start_checks answers --help, /v and --version, refuses DOS versions
 * below 3, writes the /t description, and otherwise reads country information and sets aside a
 * memory reserve. enter_start_directory then moves to the argument's place and builds the
 * extension patterns from the environment. report_out_of_memory spends the reserve to show its
 * error box and ends the program abnormally when no reserve can be had again. Options are
 * recognised only in the first argument.
 */
#include "shell/startup.h"

#include <cstdlib>
#include <new>

#include "listing/descriptions.h"
#include "listing/display_text.h"
#include "platform/platform.h"
#include "shell/app_state.h"
#include "tui/tui.h"

namespace drav {

namespace {

constexpr const char* USAGE =
    "Usage: drav [DIRECTORY]\n"
    "The archive and DOS shell: a file panel on DIRECTORY (a host path such as\n"
    "/tmp/x, or a DOS path such as C:\\WORK), else on the current directory.\n"
    "\n"
    "  /v, --version   print the version and exit\n"
    "  /t              write the version as the description of the program file\n"
    "  --help          print this text and exit\n";

// A start argument that names an existing host file or directory, or that
// holds a second "/", is a host path and never one of the /v, /t options.
bool is_host_path(Platform& p, const std::string& arg) {
    // "/v" is an option unless a host file "/v" exists; "/tmp/x" is a host path by its second
    // slash.
    if (arg.empty() || arg[0] != '/') return false;
    if (arg.find('/', 1) != std::string::npos) return true;
    uint8_t attributes = 0;
    return p.get_attributes(arg, attributes) == DOS_OK;
}

bool begins_with_option(Platform& p, const std::vector<std::string>& args, char letter) {
    if (args.empty() || args[0].size() < 2 || args[0][0] != '/' || is_host_path(p, args[0])) return false;
    // OR-ing 0x20 folds an ASCII capital to lower case, so "/V" and "/v" both match 'v'.
    return (args[0][1] | 0x20) == letter;
}

// std::exit, not _Exit: the terminal console puts the user's terminal back
// (modes, screen, mouse) from its exit handler.
[[noreturn]] void abnormal_end(std::FILE* err) {
    std::fputs("Abnormal program termination\n", err);
    std::fflush(err);
    std::exit(EXIT_ABNORMAL);
}

}  // namespace

StartOutcome start_checks(AppState& app, const std::vector<std::string>& args, std::FILE* out, std::FILE* err) {
    Platform& p = app.platform;
    if (!args.empty() && args[0] == "--help") {
        std::fputs(USAGE, out);
        return {StartResult::exit_now, EXIT_OK};
    }
    if (begins_with_option(p, args, 'v') || (!args.empty() && args[0] == "--version")) {
        std::fprintf(out, "%s %s\n", PRODUCT, VERSION);
        return {StartResult::exit_now, EXIT_OK};
    }
    // The major version is the high byte; --help and the version answers come before this check.
    if (p.dos_version() / 256 < 3) {
        std::fputs("Sorry, DRAV requires at least DOS 3.0", out);
        return {StartResult::exit_now, EXIT_REFUSED};
    }
    if (begins_with_option(p, args, 't')) {
        std::string self;
        // The program's own file is described by its DOS path when the host path has one, else by
        // the host path.
        if (p.dos_path_of_host(p.executable_path(), self) != DOS_OK) self = p.executable_path();
        set_description_formatted(p, self, "%s %s", VERSION, DESCRIPTION);
        return {StartResult::exit_now, EXIT_OK};
    }
    app.process.country_info = country_or_defaults(p);
    // nothrow: a failed reserve is caught here and ends the program.
    app.process.memory_reserve.reset(new (std::nothrow) char[MEMORY_RESERVE_SIZE]);
    if (!app.process.memory_reserve) abnormal_end(err);
    return {};
}

void enter_start_directory(AppState& app, const std::vector<std::string>& args) {
    Platform& p = app.platform;
    ProcessState& process = app.process;
    // The start place is recorded before the argument moves away from it.
    p.current_directory(0, process.start_directory);
    process.start_drive = p.current_drive();
    if (!args.empty()) {
        std::string where = args[0];
        std::string dos;
        // A host path is turned into its DOS path first; one that has none is passed on as it is.
        if (!where.empty() && where[0] == '/' && p.dos_path_of_host(where, dos) == DOS_OK) where = dos;
        if (where.size() >= 2 && where[1] == ':') {
            // Clearing 0x20 makes a lower-case drive letter upper case.
            char letter = static_cast<char>(where[0] & ~0x20);
            if (letter >= 'A' && letter <= 'Z') p.set_current_drive(letter - 'A');
        }
        p.change_directory(where);
    }
    process.extension_patterns = build_extension_patterns(p.environment());
    app.panel.file_mask = "*.*";
}

std::string build_extension_patterns(const std::vector<std::string>& environment) {
    std::string list;
    for (const std::string& entry : environment) {
        size_t eq = entry.find('=');
        // Only variables whose names begin with a dot count: ".DOC=WORD" adds "*.DOC ".
        if (eq == std::string::npos || eq == 0 || entry[0] != '.') continue;
        std::string name = entry.substr(0, eq);
        // The check keeps the list under 254 characters; a name that does not fit is skipped,
        // while later shorter ones may still go in.
        if (name.size() + 3 < 255 - list.size()) list += "*" + name + " ";
    }
    return list;
}

void report_out_of_memory(AppState& app) {
    ProcessState& process = app.process;
    if (process.memory_reserve) {
        // The reserve is freed first so the error box has memory to work with, then taken again;
        // the program goes on only when that succeeds.
        process.memory_reserve.reset();
        if (app.ui.error_box) app.ui.error_box("Out Of Memory");
        process.memory_reserve.reset(new (std::nothrow) char[MEMORY_RESERVE_SIZE]);
        if (process.memory_reserve) return;
    }
    if (app.ui.show_status_message) app.ui.show_status_message("Memory allocation error");
    // The terminal is the user's again before the last words, so they stay
    // readable in the shell.
    if (app.tui) app.tui->console.show_user_screen(true);
    std::fputs("Memory allocation error\n", stderr);
    abnormal_end(stderr);
}

}  // namespace drav
