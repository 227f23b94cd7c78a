// Running a shell command from a test and reading what it printed.
#pragma once

#include <stdlib.h>
#include <sys/wait.h>
#include <unistd.h>

#include <array>
#include <cstdio>
#include <string>

namespace drav::test {

struct CommandResult {
    int status = -1;  // exit status, or -1 when the command did not exit normally
    std::string out;  // standard output
    std::string err;  // standard error
};

// Runs command through /bin/sh and reads its standard output; status gets
// the exit status (-1 when it did not exit normally).
inline std::string read_command_output(const std::string& command, int& status) {
    std::string out;
    status = -1;
    FILE* pipe = popen(command.c_str(), "r");
    if (!pipe) return out;
    std::array<char, 4096> buffer;
    size_t n;
    while ((n = fread(buffer.data(), 1, buffer.size(), pipe)) > 0) out.append(buffer.data(), n);
    int rc = pclose(pipe);
    if (WIFEXITED(rc)) status = WEXITSTATUS(rc);
    return out;
}

// Runs command with standard output and standard error captured apart.
inline CommandResult run_command(const std::string& command) {
    char err_name[] = "/tmp/drav-test-err-XXXXXX";
    int fd = mkstemp(err_name);
    if (fd >= 0) close(fd);
    CommandResult r;
    r.out = read_command_output("{ " + command + "; } 2>" + err_name, r.status);
    int ignored;
    r.err = read_command_output(std::string("cat ") + err_name, ignored);
    std::remove(err_name);
    return r;
}

// Runs command and gives what it printed on both streams together.
inline std::string run_output(const std::string& command) {
    int ignored;
    return read_command_output("{ " + command + "; } 2>&1", ignored);
}

}  // namespace drav::test
