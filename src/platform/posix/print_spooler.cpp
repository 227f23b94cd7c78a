#include "platform/print_spooler.h"

#include <libgen.h>
#include <sys/stat.h>

#include <fcntl.h>
#include <pwd.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <map>
#include <sstream>

#include "platform/posix/cups_spooler.h"
#include "platform/posix/regular_file.h"
#include "platform/posix/spawn_signals.h"

extern char** environ;

namespace drav {

namespace {

// Runs the program (looked up along PATH) with the arguments, no shell in
// between; its standard output in `out`. The exit status, or -1 when it
// could not be started.
int run_client(const std::vector<std::string>& argv, std::string& out) {
    out.clear();
    int fds[2];
    if (pipe2(fds, O_CLOEXEC) != 0) return -1;
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_adddup2(&actions, fds[1], 1);
    posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
    std::vector<char*> args;
    for (const std::string& a : argv) args.push_back(const_cast<char*>(a.c_str()));
    args.push_back(nullptr);
    posix_spawnattr_t attr;
    posix_spawnattr_init(&attr);
    spawn_with_default_signals(attr);
    pid_t pid = -1;
    int rc = posix_spawnp(&pid, args[0], &actions, &attr, args.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    posix_spawnattr_destroy(&attr);
    close(fds[1]);
    if (rc != 0) {
        close(fds[0]);
        return -1;
    }
    char buffer[4096];
    for (;;) {
        ssize_t n = read(fds[0], buffer, sizeof buffer);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) break;
        out.append(buffer, static_cast<size_t>(n));
    }
    close(fds[0]);
    int status = 0;
    while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {}
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

std::string user_name() {
    struct passwd* pw = getpwuid(getuid());
    return pw ? pw->pw_name : "";
}

// CUPS through its command-line clients. The queue lists the user's pending jobs; a job
// submitted in this run is named by the file's path (its title), any other
// by its job id.
class CupsClientSpooler : public PrintSpooler {
public:
    bool installed() override {
        std::string out;
        return run_client({"lpstat", "-d"}, out) == 0 && out.find("system default destination:") == 0;
    }

    int submit(const std::string& path) override {
        int fd = -1;
        if (int code = open_for_spooling(path, fd)) return code;
        close(fd);
        std::string out;
        if (run_client({"lp", "-o", "raw", "-t", path, "--", path}, out) != 0) return SPOOL_ACCESS_DENIED;
        // "request id is DEST-12 (1 file(s))"
        size_t at = out.find("request id is ");
        if (at != std::string::npos) {
            std::istringstream in(out.substr(at + 14));
            std::string id;
            in >> id;
            if (!id.empty()) titles_[id] = path;
        }
        return SPOOL_OK;
    }

    std::vector<std::string> queue() override {
        std::string out;
        std::vector<std::string> names;
        jobs_.clear();
        if (run_client({"lpstat", "-u", user_name()}, out) != 0) return names;
        std::istringstream in(out);
        for (std::string line; std::getline(in, line);) {
            std::istringstream words(line);
            std::string id;
            if (!(words >> id)) continue;
            auto title = titles_.find(id);
            std::string name = title != titles_.end() ? title->second : id;
            jobs_[name] = id;
            names.push_back(name);
        }
        return names;
    }

    int remove(const std::string& name) override {
        auto job = jobs_.find(name);
        std::string id = job != jobs_.end() ? job->second : name;
        // cancel takes no "--": it gets the job's number alone ("office-12"
        // -> "12"), which cannot pass for an option.
        id.erase(0, id.find_last_of('-') + 1);
        if (id.empty() || id.find_first_not_of("0123456789") != std::string::npos) return SPOOL_FILE_NOT_FOUND;
        std::string out;
        return run_client({"cancel", id}, out) == 0 ? SPOOL_OK : SPOOL_FILE_NOT_FOUND;
    }

    int cancel_all() override {
        std::string out;
        return run_client({"cancel", "-u", user_name()}, out) == 0 ? SPOOL_OK : SPOOL_ACCESS_DENIED;
    }

private:
    std::map<std::string, std::string> titles_;  // job id -> submitted path
    std::map<std::string, std::string> jobs_;    // queue name -> job id
};

}  // namespace

int spool_error_of_errno(int err, const std::string& path) {
    switch (err) {
    case ENOENT: {
        // A missing directory on the way is a missing path.
        std::string copy = path;
        struct stat st;
        return stat(dirname(copy.data()), &st) == 0 ? SPOOL_FILE_NOT_FOUND : SPOOL_PATH_NOT_FOUND;
    }
    case ENOTDIR:
    case ELOOP: return SPOOL_PATH_NOT_FOUND;
    case EMFILE:
    case ENFILE: return SPOOL_TOO_MANY_OPEN_FILES;
    case ENAMETOOLONG: return SPOOL_NAME_TOO_LONG;
    default: return SPOOL_ACCESS_DENIED;
    }
}

int open_for_spooling(const std::string& path, int& fd) {
    fd = open_regular_file(path);
    return fd < 0 ? spool_error_of_errno(errno, path) : SPOOL_OK;
}

std::unique_ptr<PrintSpooler> make_cups_client_spooler() { return std::make_unique<CupsClientSpooler>(); }

std::unique_ptr<PrintSpooler> make_host_spooler() {
#ifdef DRAV_HAVE_LIBCUPS
    return make_libcups_spooler();
#else
    return make_cups_client_spooler();
#endif
}

}  // namespace drav
