// CUPS through libcups, on the server the user's settings name (CUPS_SERVER,
// client.conf, else the local scheduler).
//
// Holding the queue: a job's owner may hold and release it (Hold-Job and
// Release-Job), but stopping a printer needs an administrator. So queue()
// holds each of the user's jobs that is still waiting, and release() lets
// exactly those go again. A job already printing goes on printing.
// Should the program end without releasing them (killed, terminal gone), a
// watchman process it leaves behind releases them at once; and each hold
// carries a time of day a little ahead (job-hold-until), renewed by
// keep_held(), after which the scheduler lets the job go by itself.
#include <cups/cups.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <ctime>

#include "platform/posix/cups_spooler.h"

namespace drav {

namespace {

// How long a hold lasts unless renewed, and how early it is renewed.
constexpr time_t HOLD_SECONDS = 120;
constexpr time_t RENEW_BEFORE = 60;

// The spooler code for a print service status.
int spool_error_of_status(ipp_status_t status) {
    switch (status) {
    case IPP_STATUS_ERROR_FORBIDDEN:
    case IPP_STATUS_ERROR_NOT_AUTHENTICATED:
    case IPP_STATUS_ERROR_NOT_AUTHORIZED:
    case IPP_STATUS_ERROR_CUPS_AUTHENTICATION_CANCELED: return SPOOL_ACCESS_DENIED;
    case IPP_STATUS_ERROR_TOO_MANY_JOBS:
    case IPP_STATUS_ERROR_TOO_MANY_DOCUMENTS: return SPOOL_QUEUE_FULL;
    case IPP_STATUS_ERROR_SERVICE_UNAVAILABLE:
    case IPP_STATUS_ERROR_TEMPORARY:
    case IPP_STATUS_ERROR_NOT_ACCEPTING_JOBS:
    case IPP_STATUS_ERROR_BUSY:
    case IPP_STATUS_ERROR_PRINTER_IS_DEACTIVATED: return SPOOL_BUSY;
    case IPP_STATUS_ERROR_REQUEST_VALUE: return SPOOL_NAME_TOO_LONG;
    default: return status <= IPP_STATUS_OK_EVENTS_COMPLETE ? SPOOL_OK : static_cast<int>(status);
    }
}

int last_error() { return spool_error_of_status(cupsLastError()); }

struct Job {
    std::string name;
    std::string destination;
    int id = 0;
};

class LibcupsSpooler : public PrintSpooler {
public:
    // The server and the user as they are now (libcups keeps its first
    // answers otherwise).
    LibcupsSpooler() {
        cupsSetServer(nullptr);
        cupsSetUser(nullptr);
    }
    ~LibcupsSpooler() override { release(); }

    bool installed() override {
        cups_dest_t* dest = cupsGetNamedDest(CUPS_HTTP_DEFAULT, nullptr, nullptr);
        if (!dest) return false;
        destination_ = dest->name;
        cupsFreeDests(1, dest);
        return true;
    }

    int submit(const std::string& path) override {
        int fd = -1;
        if (int code = open_for_spooling(path, fd)) return code;
        int code = destination_.empty() && !installed() ? SPOOL_BUSY : send(fd, path);
        close(fd);
        return code;
    }

    std::vector<std::string> queue() override {
        release();
        jobs_.clear();
        cups_job_t* list = nullptr;
        int count = cupsGetJobs2(CUPS_HTTP_DEFAULT, &list, nullptr, 1, CUPS_WHICHJOBS_ACTIVE);
        std::vector<std::string> names;
        for (int i = 0; i < count; ++i) {
            const cups_job_t& j = list[i];
            std::string name = j.title && *j.title ? j.title : std::string(j.dest) + "-" + std::to_string(j.id);
            jobs_.push_back({name, j.dest, j.id});
            names.push_back(name);
            if (j.state == IPP_JSTATE_PENDING) held_.push_back(j.id);
        }
        cupsFreeJobs(count, list);
        hold_until_ = time(nullptr) + HOLD_SECONDS;
        std::erase_if(held_, [&](int id) { return !hold(id); });
        if (!held_.empty()) start_watchman();
        return names;
    }

    void keep_held() override {
        if (held_.empty() || hold_until_ - time(nullptr) > RENEW_BEFORE) return;
        hold_until_ = time(nullptr) + HOLD_SECONDS;
        for (int id : held_) hold(id);
    }

    void release() override {
        for (int id : held_) job_request(IPP_OP_RELEASE_JOB, id);
        held_.clear();
        stop_watchman();
    }

    int remove(const std::string& name) override {
        auto job = std::find_if(jobs_.begin(), jobs_.end(), [&](const Job& j) { return j.name == name; });
        if (job == jobs_.end()) return SPOOL_FILE_NOT_FOUND;
        int id = job->id;
        ipp_status_t status = cupsCancelJob2(CUPS_HTTP_DEFAULT, job->destination.c_str(), id, 0);
        jobs_.erase(job);
        std::erase(held_, id);
        return spool_error_of_status(status);
    }

    int cancel_all() override {
        cups_job_t* list = nullptr;
        int count = cupsGetJobs2(CUPS_HTTP_DEFAULT, &list, nullptr, 1, CUPS_WHICHJOBS_ACTIVE);
        if (count < 0) return last_error();
        int code = SPOOL_OK;
        for (int i = 0; i < count; ++i) {
            ipp_status_t status = cupsCancelJob2(CUPS_HTTP_DEFAULT, list[i].dest, list[i].id, 0);
            if (code == SPOOL_OK) code = spool_error_of_status(status);
        }
        cupsFreeJobs(count, list);
        jobs_.clear();
        held_.clear();
        stop_watchman();
        return code;
    }

private:
    // One job of the file's bytes, as they are, to the default destination.
    int send(int fd, const std::string& path) {
        const char* dest = destination_.c_str();
        int job = cupsCreateJob(CUPS_HTTP_DEFAULT, dest, path.c_str(), 0, nullptr);
        if (job == 0) return last_error();
        int code = SPOOL_OK;
        if (cupsStartDocument(CUPS_HTTP_DEFAULT, dest, job, path.c_str(), CUPS_FORMAT_RAW, 1) != HTTP_STATUS_CONTINUE) {
            code = last_error();
        } else {
            char buffer[32768];
            for (;;) {
                ssize_t n = read(fd, buffer, sizeof buffer);
                if (n < 0 && errno == EINTR) continue;
                if (n < 0) code = spool_error_of_errno(errno, path);
                if (n <= 0) break;
                if (cupsWriteRequestData(CUPS_HTTP_DEFAULT, buffer, static_cast<size_t>(n)) != HTTP_STATUS_CONTINUE) {
                    code = SPOOL_BUSY;
                    break;
                }
            }
            int finished = spool_error_of_status(cupsFinishDocument(CUPS_HTTP_DEFAULT, dest));
            if (code == SPOOL_OK) code = finished;
        }
        if (code == SPOOL_OK) return SPOOL_OK;
        cupsCancelJob2(CUPS_HTTP_DEFAULT, dest, job, 0);
        return code == SPOOL_OK ? SPOOL_BUSY : code;
    }

    // Holds the job until hold_until_ (a time of day in UTC, as IPP has it).
    bool hold(int id) {
        struct tm utc;
        gmtime_r(&hold_until_, &utc);
        char until[16];
        std::snprintf(until, sizeof until, "%02d:%02d:%02d", utc.tm_hour, utc.tm_min, utc.tm_sec);
        return job_request(IPP_OP_HOLD_JOB, id, until);
    }

    bool job_request(ipp_op_t op, int id, const char* hold_until = nullptr) {
        char uri[48];
        std::snprintf(uri, sizeof uri, "ipp://localhost/jobs/%d", id);
        ipp_t* request = ippNewRequest(op);
        ippAddString(request, IPP_TAG_OPERATION, IPP_TAG_URI, "job-uri", nullptr, uri);
        ippAddString(request, IPP_TAG_OPERATION, IPP_TAG_NAME, "requesting-user-name", nullptr, cupsUser());
        if (hold_until)
            ippAddString(request, IPP_TAG_OPERATION, IPP_TAG_NAME, "job-hold-until", nullptr, hold_until);
        ippDelete(cupsDoRequest(CUPS_HTTP_DEFAULT, request, "/jobs/"));
        return cupsLastError() <= IPP_STATUS_OK_EVENTS_COMPLETE;
    }

    // A child process, in a session of its own (a hang-up of the terminal
    // does not reach it), that waits on a pipe: when the pipe closes without
    // a word, this program has ended holding the jobs, and it releases them.
    void start_watchman() {
        int fds[2];
        if (pipe2(fds, O_CLOEXEC) != 0) return;
        pid_t pid = fork();
        if (pid < 0) {
            close(fds[0]);
            close(fds[1]);
            return;
        }
        if (pid == 0) {
            setsid();
            for (int sig = 1; sig < NSIG; ++sig) signal(sig, SIG_DFL);
            close(fds[1]);
            char word;
            ssize_t n;
            while ((n = read(fds[0], &word, 1)) < 0 && errno == EINTR) {}
            if (n == 0) {
                cupsSetServer(nullptr);  // a connection of its own
                for (int id : held_) job_request(IPP_OP_RELEASE_JOB, id);
            }
            _exit(0);
        }
        close(fds[0]);
        watchman_pipe_ = fds[1];
        watchman_ = pid;
    }

    void stop_watchman() {
        if (watchman_ <= 0) return;
        ssize_t ignored = write(watchman_pipe_, "x", 1);
        (void)ignored;
        close(watchman_pipe_);
        while (waitpid(watchman_, nullptr, 0) < 0 && errno == EINTR) {}
        watchman_ = -1;
    }

    std::string destination_;  // the default destination, as installed() found it
    std::vector<Job> jobs_;    // as queue() listed them, less those removed
    std::vector<int> held_;    // the jobs queue() held
    time_t hold_until_ = 0;
    pid_t watchman_ = -1;
    int watchman_pipe_ = -1;
};

}  // namespace

std::unique_ptr<PrintSpooler> make_libcups_spooler() { return std::make_unique<LibcupsSpooler>(); }

}  // namespace drav
