/*
 * Turns a program name and a DOS command tail into a ProcessRequest and runs it. program_request
 * picks one of three shapes. A .BAT or .BTM script goes to the command interpreter as its first
 * word. The interpreter given "/c" gets "-c" and the command text unsplit. Anything else gets its
 * tail split by split_command_tail. run_program wraps the run with the screen swap, the pause and
 * the discard of typed keys, and sends failures to report_run_error.
 */
#include "external/run_program.h"

#include <cerrno>
#include <cstdio>
#include <cstring>

#include "external/command_words.h"
#include "platform/platform.h"
#include "shell/app_state.h"
#include "shell/commands.h"
#include "tui/boxes.h"
#include "tui/keyboard_mouse.h"
#include "tui/screen_window.h"
#include "tui/text_state.h"
#include "tui/tui.h"

namespace drav {

namespace {

bool same_letters(const std::string& a, const char* b) {
    // b must already be upper case; only a to z are folded, so ".bat" matches ".BAT".
    if (a.size() != std::strlen(b)) return false;
    for (size_t i = 0; i < a.size(); ++i) {
        char c = a[i];
        if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
        if (c != b[i]) return false;
    }
    return true;
}

// A DOS path ("C:\X\RUN", "\BIN\X", "SUB\X") is run by its host path; a
// bare name is looked up along PATH; a host path stays as it is.
std::string host_program(Platform& p, const std::string& program) {
    // A backslash or a drive colon marks a DOS path: "C:X" and "SUB\X" are mapped, while
    // "/usr/bin/x" and "ls" are not. A failed mapping keeps the text as given.
    bool dos_path = program.find('\\') != std::string::npos || (program.size() >= 2 && program[1] == ':');
    if (!dos_path || program[0] == '/') return program;
    std::string host;
    return p.host_path(program, host) == 0 ? host : program;
}

// The interpreter's "/c text": the text after "/c" and its blank.
bool interpreter_command(const std::string& arguments, std::string& command) {
    size_t i = arguments.find_first_not_of(' ');
    if (i == std::string::npos) return false;
    // Leading blanks are skipped and one blank after "/c" is dropped: " /c dir /w" gives "dir /w",
    // and "/cdir" gives "dir".
    if (arguments.compare(i, 2, "/c") != 0 && arguments.compare(i, 2, "/C") != 0) return false;
    i += 2;
    if (i < arguments.size() && arguments[i] == ' ') ++i;
    command = arguments.substr(i);
    return true;
}

}  // namespace

int is_four_dos_loaded() { return 0; }

ProcessRequest program_request(AppState& app, const std::string& program, const std::string& arguments) {
    Platform& p = app.platform;
    ProcessRequest r;
    std::string interpreter = p.command_interpreter();
    size_t dot = program.find('.');
    // The extension runs from the first dot, so "RUN.ME.BAT" has ".ME.BAT" and is not run as a
    // script.
    std::string extension = dot == std::string::npos ? "" : program.substr(dot);
    if (same_letters(extension, ".BAT") || same_letters(extension, ".BTM")) {
        r.program = interpreter;
        r.search_path = false;
        std::string script = host_program(p, program);
        // A script in the current directory is named as one, so the
        // interpreter never looks it up along PATH.
        if (script.find('/') == std::string::npos) script = "./" + script;
        r.arguments.push_back(script);
        for (std::string& w : split_command_tail(arguments)) r.arguments.push_back(std::move(w));
        return r;
    }
    r.program = host_program(p, program);
    // PATH is searched only for a program with no '/'.
    r.search_path = r.program.find('/') == std::string::npos;
    std::string command;
    // Only the exact interpreter string qualifies. Its command text is passed whole, so the shell
    // reads it, not the splitter.
    if (program == interpreter && interpreter_command(arguments, command)) {
        r.arguments = {"-c", command};
        r.search_path = false;
    } else {
        r.arguments = split_command_tail(arguments);
    }
    return r;
}

std::string run_error_text(const std::string& program, int err) {
    if (err == ENOENT) {
        if (program.empty()) return "program name not specified";
        return format_message("Can't find %s", program.c_str());
    }
    if (err == ENOMEM || err == E2BIG) return format_message("Not enough memory to run %s", program.c_str());
    return std::strerror(err);
}

void report_run_error(AppState& app, const std::string& program, int err) {
    std::string text = run_error_text(program, err);
    if (app.tui) error_box(*app.tui, text);
    else if (app.ui.error_box) app.ui.error_box(text);
}

int run_program(AppState& app, const std::string& program, const std::string& arguments, bool pause, bool) {
    ProcessRequest request = program_request(app, program, arguments);
    Tui* t = app.tui;
    TextState saved;
    bool swapped = false;
    if (t) {
        saved = save_text_state(*t);
        full_screen_window(*t);
        t->console.flush();
        // When the swap fails, the program is not run at all.
        if (!swap_user_screen(app)) {
            if (t->report_out_of_memory) t->report_out_of_memory();
            restore_text_state(*t, saved);
            return -1;
        }
        swapped = true;
    }
    std::fflush(stdout);
    int exit_code = 0;
    // An empty program name is not run and reports "program name not specified".
    int err = program.empty() ? ENOENT : app.platform.run_process(request, exit_code);
    if (t) {
        // After a successful run with pause, one key is awaited. Any keys still waiting, including
        // those typed during the run, are then dropped before the screen swaps back.
        if (err == 0 && pause) {
            std::fputs("press any key to return to DRAV\n", stdout);
            std::fflush(stdout);
            read_key(*t);
        }
        while (key_waiting(*t)) read_key(*t);
        if (swapped) swap_user_screen(app);
        restore_text_state(*t, saved);
    }
    if (err == 0) return exit_code;
    report_run_error(app, program, err);
    return -1;
}

}  // namespace drav
