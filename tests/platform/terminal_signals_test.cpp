// The terminal console on a pseudo-terminal: whatever signal ends the
// program, the terminal is given back first (line mode, echo, normal screen,
// mouse reporting off, xterm's meta mode restored); SIGPIPE ends nothing;
// the descriptors it opens are not handed on to the programs it runs.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <stdlib.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include <csignal>
#include <cstring>
#include <set>
#include <string>

#include "platform/posix/terminal_console.h"

namespace drav {
namespace {

struct Pty {
    int master = -1, slave = -1;
    Pty() {
        master = posix_openpt(O_RDWR | O_NOCTTY);
        if (master < 0 || grantpt(master) != 0 || unlockpt(master) != 0) return;
        slave = open(ptsname(master), O_RDWR | O_NOCTTY);
    }
    ~Pty() {
        if (slave >= 0) close(slave);
        if (master >= 0) close(master);
    }
    // Reads what the program writes (so it never blocks on a full pty)
    // until it has been quiet for wait_ms.
    void drain(std::string& out, int wait_ms) {
        char buf[4096];
        for (;;) {
            pollfd p{master, POLLIN, 0};
            if (poll(&p, 1, wait_ms) <= 0) break;
            ssize_t n = read(master, buf, sizeof buf);
            if (n <= 0) break;
            out.append(buf, static_cast<size_t>(n));
        }
    }
};

// Runs a console on the pty in a child, which then gets the signal; returns
// the child's wait status, and what it wrote in `written`.
int run_console_and_signal(Pty& pty, int sig, std::string& written) {
    pid_t child = fork();
    if (child == 0) {
        TerminalOptions options;
        options.output = fdopen(dup(pty.slave), "w");
        options.input_fd = pty.slave;
        options.term = "xterm";
        std::unique_ptr<Console> console = make_terminal_console(options);
        if (!console) _exit(90);
        console->mouse_start();
        console->screen().at(0, 0) = Cell{'D', 0x1F};
        console->flush();
        termios modes{};
        tcgetattr(pty.slave, &modes);
        if (modes.c_lflag & ICANON) _exit(91);  // the console did not take the terminal
        raise(sig);
        _exit(0);  // the signal did not end the program
    }
    int status = 0;
    while (waitpid(child, &status, WNOHANG) == 0) pty.drain(written, 10);
    pty.drain(written, 100);
    return status;
}

const char* const restored[] = {
    "\033[?1000l",  // mouse reporting off
    "\033[?1006l",
    "\033[?1036r",  // xterm's meta mode back as it was
    "\033[?1049l",  // the normal screen
};

TEST(TerminalSignals, EverySignalThatEndsTheProgramGivesTheTerminalBack) {
    struct Case {
        int sig;
        const char* name;
    };
    const Case cases[] = {
        {SIGTERM, "SIGTERM"}, {SIGHUP, "SIGHUP"},   {SIGUSR1, "SIGUSR1"}, {SIGUSR2, "SIGUSR2"},
        {SIGALRM, "SIGALRM"}, {SIGXCPU, "SIGXCPU"}, {SIGVTALRM, "SIGVTALRM"},
        {SIGPROF, "SIGPROF"}, {SIGQUIT, "SIGQUIT"}, {SIGSYS, "SIGSYS"},   {SIGRTMIN, "SIGRTMIN"},
        {SIGRTMAX, "SIGRTMAX"},
    };
    for (const Case& c : cases) {
        Pty pty;
        ASSERT_GE(pty.slave, 0);
        termios before{};
        ASSERT_EQ(tcgetattr(pty.slave, &before), 0);
        ASSERT_NE(before.c_lflag & ICANON, 0u);
        std::string written;
        int status = run_console_and_signal(pty, c.sig, written);
        ASSERT_TRUE(WIFSIGNALED(status)) << c.name << " status " << status;
        EXPECT_EQ(WTERMSIG(status), c.sig) << c.name;
        termios after{};
        ASSERT_EQ(tcgetattr(pty.slave, &after), 0);
        EXPECT_NE(after.c_lflag & ICANON, 0u) << c.name;
        EXPECT_NE(after.c_lflag & ECHO, 0u) << c.name;
        EXPECT_NE(after.c_lflag & ISIG, 0u) << c.name;
        EXPECT_NE(after.c_iflag & ICRNL, 0u) << c.name;
        size_t drawn = written.find('D');
        ASSERT_NE(drawn, std::string::npos) << c.name;
        for (const char* seq : restored) EXPECT_NE(written.find(seq, drawn), std::string::npos) << c.name << ": " << seq + 1;
    }
}

// A write to a closed pipe fails with EPIPE, a write past the file size
// limit with EFBIG (a copy reports a full disk); the signals end nothing.
TEST(TerminalSignals, SigpipeAndSigxfszAreIgnored) {
    for (int sig : {SIGPIPE, SIGXFSZ}) {
        Pty pty;
        ASSERT_GE(pty.slave, 0);
        std::string written;
        int status = run_console_and_signal(pty, sig, written);
        ASSERT_TRUE(WIFEXITED(status)) << strsignal(sig) << " status " << status;
        EXPECT_EQ(WEXITSTATUS(status), 0) << strsignal(sig);
    }
}

// Every program the shell runs (archivers, viewers, user commands, a shell
// left in the background) would otherwise hold the console's own copy of
// the terminal and the pipe its signal handlers wake it through.
TEST(TerminalSignals, TheConsolesDescriptorsCloseOnExec) {
    Pty pty;
    ASSERT_GE(pty.slave, 0);
    pid_t child = fork();
    if (child == 0) {
        TerminalOptions options;
        options.output = fdopen(dup(pty.slave), "w");
        options.input_fd = pty.slave;
        options.term = "xterm";
        options.install_signal_handlers = false;
        auto open_fds = [] {
            std::set<int> fds;
            for (int fd = 0; fd < 256; ++fd)
                if (fcntl(fd, F_GETFD) != -1) fds.insert(fd);
            return fds;
        };
        std::set<int> before = open_fds();
        std::unique_ptr<Console> console = make_terminal_console(options);
        if (!console) _exit(90);
        int opened = 0;
        for (int fd : open_fds()) {
            if (before.count(fd)) continue;
            ++opened;
            if (!(fcntl(fd, F_GETFD) & FD_CLOEXEC)) _exit(10 + fd);
        }
        _exit(opened > 0 ? 0 : 91);  // 91: the console opened nothing to check
    }
    int status = 0;
    std::string written;
    while (waitpid(child, &status, WNOHANG) == 0) pty.drain(written, 10);
    ASSERT_TRUE(WIFEXITED(status)) << status;
    EXPECT_EQ(WEXITSTATUS(status), 0) << "10 + the first descriptor a program would inherit";
}

}  // namespace
}  // namespace drav
