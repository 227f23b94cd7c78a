#include "print/printer_device.h"

#include "platform/posix/spawn_signals.h"

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>

extern char** environ;

namespace drav {

namespace {

constexpr const char* PRINTER_DEVICES[] = {"/dev/usb/lp0", "/dev/lp0"};

// Starts /bin/sh -c command with a pipe as its standard input and its output
// going nowhere; the write end of the pipe, or -1.
int start_command(const std::string& command, pid_t& pid) {
    int pipe_fds[2];
    if (pipe2(pipe_fds, O_CLOEXEC) != 0) return -1;
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, pipe_fds[0], 0);
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_adddup2(&actions, 1, 2);
    posix_spawnattr_t attr;
    posix_spawnattr_init(&attr);
    spawn_with_default_signals(attr);
    const char* argv[] = {"sh", "-c", command.c_str(), nullptr};
    int rc = posix_spawn(&pid, "/bin/sh", &actions, &attr, const_cast<char**>(argv), environ);
    posix_spawn_file_actions_destroy(&actions);
    posix_spawnattr_destroy(&attr);
    close(pipe_fds[0]);
    if (rc != 0) {
        close(pipe_fds[1]);
        pid = -1;
        return -1;
    }
    return pipe_fds[1];
}

}  // namespace

int printer_open(PrinterDevice& printer, const std::string& setting) {
    printer = PrinterDevice{};
    if (!setting.empty() && setting[0] == '|') {
        printer.fd = start_command(setting.substr(1), printer.command);
    } else if (!setting.empty()) {
        printer.fd = open(setting.c_str(), O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC | O_NOCTTY | O_NONBLOCK, 0666);
    } else {
        for (const char* device : PRINTER_DEVICES) {
            if (access(device, W_OK) != 0) continue;
            printer.fd = open(device, O_WRONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK);
            if (printer.fd >= 0) break;
        }
    }
    // Opening never waits (a FIFO nobody reads fails at once instead of
    // holding the shell); the writes then wait for a slow printer as usual.
    if (printer.fd >= 0 && printer.command < 0)
        fcntl(printer.fd, F_SETFL, fcntl(printer.fd, F_GETFL) & ~O_NONBLOCK);
    return printer.fd >= 0 ? 0 : -1;
}

bool printer_write(PrinterDevice& printer, std::string_view bytes) {
    if (printer.fd < 0 || printer.failed) return false;
    // A command that ended early must not take the program with it through
    // SIGPIPE: the write fails with EPIPE instead.
    struct sigaction ignore {}, old {};
    ignore.sa_handler = SIG_IGN;
    sigaction(SIGPIPE, &ignore, &old);
    while (!bytes.empty()) {
        ssize_t n = write(printer.fd, bytes.data(), bytes.size());
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) {
            printer.failed = true;
            break;
        }
        bytes.remove_prefix(static_cast<size_t>(n));
    }
    sigaction(SIGPIPE, &old, nullptr);
    return !printer.failed;
}

int printer_close(PrinterDevice& printer) {
    bool ok = !printer.failed;
    if (printer.fd >= 0 && close(printer.fd) != 0) ok = false;
    printer.fd = -1;
    if (printer.command > 0) {
        int status = 0;
        while (waitpid(printer.command, &status, 0) < 0 && errno == EINTR) {}
        ok = ok && WIFEXITED(status) && WEXITSTATUS(status) == 0;
        printer.command = -1;
    }
    return ok ? 0 : -1;
}

}  // namespace drav
