// Running a child program and waiting for it.
//
// The child runs in the host working directory (which follows the current
// DOS directory). When the shell owns the terminal, the child gets a process
// group of its own and becomes the terminal's foreground group, so Ctrl+C,
// Ctrl+Z and Ctrl+\ typed while it runs reach the child and not the shell;
// afterwards the shell takes the terminal back. A failed exec is reported to
// the parent through a close-on-exec pipe, so "not found" is told apart from
// a program that ran and failed.
#include <errno.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include <cstdlib>
#include <vector>

#include "platform/posix/posix_platform_impl.h"

namespace drav {

namespace {

// The terminal the shell is the foreground of, or -1.
int foreground_terminal() {
    for (int fd : {STDIN_FILENO, STDOUT_FILENO, STDERR_FILENO}) {
        if (!isatty(fd)) continue;
        if (tcgetpgrp(fd) == getpgrp()) return fd;
    }
    return -1;
}

// Gives the terminal to a process group. A background process (the shell,
// once the child has it) must not be stopped by SIGTTOU while doing so.
void give_terminal(int fd, pid_t group) {
    sigset_t block, old;
    sigemptyset(&block);
    sigaddset(&block, SIGTTOU);
    sigprocmask(SIG_BLOCK, &block, &old);
    tcsetpgrp(fd, group);
    sigprocmask(SIG_SETMASK, &old, nullptr);
}

[[noreturn]] void exec_child(const ProcessRequest& request, const std::vector<char*>& argv, int tty, int report_fd) {
    if (tty >= 0) {
        setpgid(0, 0);
        give_terminal(tty, getpid());
    }
    // Default dispositions and an empty mask: the child must not inherit the
    // shell's handling of Ctrl+C, window changes or anything else.
    for (int sig = 1; sig < NSIG; ++sig) {
        if (sig == SIGKILL || sig == SIGSTOP) continue;
        signal(sig, SIG_DFL);
    }
    sigset_t none;
    sigemptyset(&none);
    sigprocmask(SIG_SETMASK, &none, nullptr);
    if (request.search_path) execvp(argv[0], argv.data());
    else execv(argv[0], argv.data());
    int err = errno;
    ssize_t ignored = write(report_fd, &err, sizeof err);
    (void)ignored;
    _exit(127);
}

}  // namespace

int PosixPlatform::run_process(const ProcessRequest& request, int& exit_code) {
    DirectoryChange change{names_};  // the program may change any directory
    exit_code = 0;
    if (request.program.empty()) return ENOENT;
    std::vector<std::string> words;
    words.push_back(request.program);
    words.insert(words.end(), request.arguments.begin(), request.arguments.end());
    std::vector<char*> argv;
    for (std::string& w : words) argv.push_back(w.data());
    argv.push_back(nullptr);

    int report[2];
    if (pipe2(report, O_CLOEXEC) != 0) return errno;
    int tty = foreground_terminal();
    pid_t child = fork();
    if (child < 0) {
        int err = errno;
        close(report[0]);
        close(report[1]);
        return err;
    }
    if (child == 0) {
        close(report[0]);
        exec_child(request, argv, tty, report[1]);
    }
    close(report[1]);
    if (tty >= 0) {
        // Both sides set the group and hand over the terminal, so neither
        // order of running can leave the child reading from a background group.
        setpgid(child, child);
        give_terminal(tty, child);
    }
    int err = 0;
    ssize_t got;
    do got = read(report[0], &err, sizeof err);
    while (got < 0 && errno == EINTR);
    close(report[0]);
    if (got != static_cast<ssize_t>(sizeof err)) err = 0;

    int status = 0;
    int stops = 0;
    for (;;) {
        pid_t r = waitpid(child, &status, WUNTRACED);
        if (r < 0) {
            if (errno == EINTR) continue;
            break;
        }
        if (WIFSTOPPED(status)) {
            // Nobody can resume it from here: end it as a shell that closes
            // does, and wait for it to go; one that ignores the hang-up and
            // stops again is killed.
            int sig = ++stops == 1 ? SIGHUP : SIGKILL;
            kill(-child, sig);
            kill(child, sig);
            kill(-child, SIGCONT);
            kill(child, SIGCONT);
            continue;
        }
        break;
    }
    if (tty >= 0) give_terminal(tty, getpgrp());
    if (err != 0) return err;
    if (WIFEXITED(status)) exit_code = WEXITSTATUS(status);
    else if (WIFSIGNALED(status)) exit_code = 128 + WTERMSIG(status);
    return 0;
}

}  // namespace drav
