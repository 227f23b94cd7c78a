// drav: the archive and DOS shell.
#include <clocale>
#include <cstdio>
#include <string>
#include <vector>

#include "platform/posix/posix_platform.h"
#include "platform/posix/terminal_console.h"
#include "shell/app.h"
#include "shell/startup.h"

using namespace drav;

int main(int argc, char** argv) {
    std::setlocale(LC_ALL, "");
    std::vector<std::string> args;
    if (argc > 1) args.emplace_back(argv[1]);  // only the first argument counts

    auto platform = make_posix_platform();
    App app(*platform);
    StartOutcome start = start_checks(app.state, args, stdout, stderr);
    if (start.result == StartResult::exit_now) return start.exit_status;

    std::string unusable = terminal_unusable();
    if (!unusable.empty()) {
        std::fprintf(stderr, "drav: %s\n", unusable.c_str());
        return EXIT_REFUSED;
    }
    std::unique_ptr<Console> console = make_terminal_console();
    if (!console) {
        std::fputs("drav: cannot use this terminal\n", stderr);
        return EXIT_REFUSED;
    }
    int status = app.open(*console, args);
    if (status < 0) status = app.run();
    app.close();
    app.tui.reset();
    app.state.tui = nullptr;
    console.reset();  // the terminal's own screen, cursor and modes come back
    // A message that ended the program is shown again where the user can read it.
    if (!app.fatal_message.empty()) std::fprintf(stderr, "drav: %s\n", app.fatal_message.c_str());
    if (!app.state.process.end_message.empty())
        std::fprintf(stderr, "drav: %s\n", app.state.process.end_message.c_str());
    return status;
}
