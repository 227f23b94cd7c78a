// Running a check as a user without privileges: permission tests mean
// nothing to root, whom the host lets read every directory.
//
//   std::string failure;
//   if (!run_unprivileged([] { ...; return std::string(); }, failure))
//       GTEST_SKIP() << failure;
//   EXPECT_EQ(failure, "");
//
// As root, the check runs in a child process that has become the user
// "nobody" (uid and gid 65534, no supplementary groups); files the check
// makes belong to that user. Without root, the check runs in this process.
// The check returns "" when it passed, else what went wrong.
#pragma once

#include <grp.h>
#include <sys/wait.h>
#include <unistd.h>

#include <exception>
#include <functional>
#include <string>

namespace drav::test {

constexpr uid_t UNPRIVILEGED_ID = 65534;

// false (with the reason in result) when no unprivileged run is possible.
inline bool run_unprivileged(const std::function<std::string()>& check, std::string& result) {
    if (geteuid() != 0) {
        result = check();
        return true;
    }
    int fds[2];
    if (pipe(fds) != 0) {
        result = "no pipe for the unprivileged child";
        return false;
    }
    pid_t pid = fork();
    if (pid < 0) {
        close(fds[0]);
        close(fds[1]);
        result = "cannot fork an unprivileged child";
        return false;
    }
    if (pid == 0) {
        close(fds[0]);
        std::string out;
        int status = 0;
        if (setgroups(0, nullptr) != 0 || setgid(UNPRIVILEGED_ID) != 0 || setuid(UNPRIVILEGED_ID) != 0 ||
            geteuid() == 0) {
            out = "cannot drop root privileges in this environment";
            status = 2;
        } else {
            try {
                out = check();
            } catch (const std::exception& e) {
                out = std::string("exception: ") + e.what();
            }
        }
        for (size_t done = 0; done < out.size();) {
            ssize_t n = write(fds[1], out.data() + done, out.size() - done);
            if (n <= 0) break;
            done += static_cast<size_t>(n);
        }
        _exit(status);
    }
    close(fds[1]);
    result.clear();
    char buffer[4096];
    for (ssize_t n; (n = read(fds[0], buffer, sizeof buffer)) > 0;) result.append(buffer, static_cast<size_t>(n));
    close(fds[0]);
    int status = 0;
    waitpid(pid, &status, 0);
    if (WIFEXITED(status) && WEXITSTATUS(status) == 2) return false;
    if (!WIFEXITED(status)) result += " (the unprivileged child ended abnormally)";
    return true;
}

}  // namespace drav::test
