// Command templates: a command line with codes for the selected name, the
// archive, the panel's directory, the copy target, typed passwords and run
// options, expanded into one or more commands that are run one after the
// other.
//
// Codes: a leading "*" runs the command through the command interpreter;
// "%d" the copy target; "%^" ends a command (the rest is the next one); "%:"
// the panel's directory; "%e" a password asked for; "%a" the archive; "%."
// the name up to its first dot; "%p" pause afterwards; "%ns" / "%s" swap off
// / on; "%" the name. Any other "%x" is the name followed by x.
//
// A substituted value is never searched for codes again, and on the host it
// is one argument whatever it holds: quoted for the command-tail splitter
// in a direct run, for the shell in a command run through the interpreter.
#pragma once

#include <functional>
#include <string>

namespace drav {

struct AppState;

// What a substituted value is, which decides how the host writes it.
enum class ValueKind {
    name,    // a file in the current directory, or an archive member
    member,  // an archive member (never taken for a path)
    path,    // a DOS path: written as the host path
    text,    // typed text (a password)
};

struct TemplateValues {
    std::string name;       // N: the entry's name, a list file's name, an all-members name
    ValueKind name_kind = ValueKind::name;
    std::string directory;  // D: the panel's directory
    std::string archive;    // A: the archive, or empty
};

// One command as run_program takes it.
struct ExpandedCommand {
    std::string program;
    std::string arguments;  // the argument text: from the first blank on, or empty
    bool pause = false;
    bool swap = false;
};

struct TemplateEnvironment {
    std::string copy_target;
    std::string comspec;
    bool swap_enabled = false;
    // Writes a value as the command needs it (the host path of a DOS path,
    // "./" before a file name that begins with "-"). Null: as it is.
    std::function<std::string(const std::string& value, ValueKind kind)> convert;
    // Quote each value as one argument (the host); off: values go in as
    // they are (DOS).
    bool quote_values = false;
    // Asks for a password with the prompt text; false when the user leaves
    // with Esc.
    std::function<bool(const std::string& prompt, std::string& password)> ask_password;
};

// Expands the template command by command, handing each to run before the
// next is expanded; stops at a password prompt left with Esc.
void expand_template(const std::string& tmpl, const TemplateValues& values, const TemplateEnvironment& env,
                     const std::function<void(const ExpandedCommand&)>& run);

// The environment of the running shell: copy target, interpreter, swap
// option, host rendering and the masked password prompt.
TemplateEnvironment shell_template_environment(AppState& app);

// Expands the template in the shell and runs each command with run_program.
// The exit status of the first command that ended with one other than 0, or
// 0 (also when a command could not be started: run_program has said so).
int expand_and_run(AppState& app, const std::string& tmpl, const TemplateValues& values);

}  // namespace drav
