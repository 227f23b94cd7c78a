// Running a child program: the user's screen swapped in, the terminal in the
// user's own modes, the program run (batch files through the command
// interpreter), an optional pause, and the shell's screen back.
#pragma once

#include <string>

#include "platform/platform.h"

namespace drav {

struct AppState;

// Runs program with the argument text (a DOS command tail, split into words
// as the DOS run-time splits it). The command interpreter given "/c text"
// runs text as its command; given nothing, it runs interactively. A program
// whose extension (from the first dot) is .BAT or .BTM runs as a script of
// the interpreter. With pause, "press any key to return to DRAV" waits for a
// key after a successful run. Keys left over are discarded. A failed start
// is reported with report_run_error. The swap flag is kept for the
// configuration; the host has no memory to swap. The program's exit status
// (128 + the signal for one ended by a signal), or -1 when it could not be
// started.
int run_program(AppState& app, const std::string& program, const std::string& arguments, bool pause, bool swap);

// The "Error" box for a start that failed with errno err.
void report_run_error(AppState& app, const std::string& program, int err);
// The text of that box.
std::string run_error_text(const std::string& program, int err);

// The words run_program hands to the platform for the program and its
// argument text.
ProcessRequest program_request(AppState& app, const std::string& program, const std::string& arguments);

// The 4DOS check: never loaded on the host.
int is_four_dos_loaded();

}  // namespace drav
