// The application object: owns the state of the running shell and the text
// user interface, brings the screen up, runs the main loop and puts
// everything back at the end.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "shell/app_state.h"
#include "tui/tui.h"

namespace drav {

class Console;
class Platform;
class PrintSpooler;

struct App {
    explicit App(Platform& platform);
    ~App();
    App(const App&) = delete;
    App& operator=(const App&) = delete;

    // Start-up with the screen: the configuration, the banner, the start
    // directory, the first listing and the mouse. -1 when the shell is ready
    // to run; otherwise the exit status to end with (a configuration error
    // ends with 0, its text in fatal_message). The console must outlive the
    // application's use of it (until close).
    int open(Console& console, const std::vector<std::string>& args);
    // The main loop; the exit status.
    int run();
    // Puts the cursor back and tells the calling shell where the user was
    // left (DRAV_LASTDIR). The console then gives the terminal back.
    void close();

    AppState state;
    std::unique_ptr<Tui> tui;
    std::unique_ptr<PrintSpooler> spooler;  // the host's print service
    // The message that ended the program, for standard error once the
    // terminal is the user's again ("" when none).
    std::string fatal_message;
};

// The host directory the user is left in: the DOS current directory.
std::string leave_directory(Platform& platform);
// Writes the host path into the file named by DRAV_LASTDIR, when it is set.
// false when the file cannot be written.
bool write_last_directory(Platform& platform);

}  // namespace drav
