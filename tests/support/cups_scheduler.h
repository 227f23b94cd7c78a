// A private CUPS scheduler for tests: its own cupsd (own configuration,
// spool, cache, state and log directories in a temporary directory,
// listening only on a socket there) with three raw queues whose device is a
// JetDirect-style socket (the scheduler's own socket backend) served by a
// thread of the test, so the bytes a job prints arrive in the test:
//   drav    the default destination, printing;
//   paused  stopped, so jobs wait in it;
//   closed  not accepting jobs.
// start() also points this process at it (CUPS_SERVER, a HOME without
// lpoptions, no LPDEST or PRINTER); the destructor stops the scheduler,
// removes the directory and puts the environment back.
//
//   PrivateCupsScheduler cups;
//   if (std::string why = cups.start(); !why.empty()) GTEST_SKIP() << why;
#pragma once

#include <cups/cups.h>
#include <fcntl.h>
#include <grp.h>
#include <netinet/in.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <mutex>
#include <optional>
#include <sstream>
#include <string>
#include <thread>
#include <utility>
#include <vector>

// Starts a throwaway cupsd whose queues all print to a TCP listener inside this process, so a test
// can submit jobs through libcups and read back the exact bytes. PrivateCupsScheduler owns a
// SocketPrinter that is constructed before start(), and its port goes into each queue's device
// URI. start() then writes the three configuration files, redirects this process's libcups
// environment, spawns cupsd in the foreground and polls its local socket until a connection
// succeeds. The static helpers talk to whatever server libcups currently points at, so they mean
// something only between a successful start() and the destructor.
extern char** environ;

namespace drav::test {

namespace cups_detail {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

// A printer on a TCP port: every connection is one job; what it sends is
// kept in arrival order.
class SocketPrinter {
public:
    // Binding port 0 on loopback lets the kernel pick a free port, which getsockname reads back.
    // On any failure the constructor returns early with port_ still 0 and no thread, and start()
    // reports that as no TCP port.
    SocketPrinter() {
        listener_ = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
        sockaddr_in a{};
        a.sin_family = AF_INET;
        a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socklen_t len = sizeof a;
        if (listener_ < 0 || bind(listener_, reinterpret_cast<sockaddr*>(&a), sizeof a) != 0 ||
            listen(listener_, 8) != 0 || getsockname(listener_, reinterpret_cast<sockaddr*>(&a), &len) != 0)
            return;
        port_ = ntohs(a.sin_port);
        // The serving thread starts only after the listener is bound and listening, so serve()
        // never polls an invalid descriptor.
        thread_ = std::thread([this] { serve(); });
    }
    // serve() checks stop_ at least every 50 ms, so the join waits about that long, plus the time
    // to drain any connection still open.
    ~SocketPrinter() {
        stop_ = true;
        if (thread_.joinable()) thread_.join();
        if (listener_ >= 0) close(listener_);
    }
    int port() const { return port_; }
    // Waits (a few seconds at most) until `count` jobs have arrived.
    std::vector<std::string> jobs(size_t count) {
        std::unique_lock lock(mutex_);
        // Returns a copy of every job received so far even when the 10-second wait times out, so
        // callers must check the size. A count of 0 returns at once.
        arrived_.wait_for(lock, 10s, [&] { return jobs_.size() >= count; });
        return jobs_;
    }
    size_t arrived() {
        std::lock_guard lock(mutex_);
        return jobs_.size();
    }

private:
    void serve() {
        while (!stop_) {
            pollfd p{listener_, POLLIN, 0};
            // The 50 ms timeout keeps the loop checking stop_. A timeout, an error or an
            // interrupted poll just loops again.
            if (poll(&p, 1, 50) <= 0) continue;
            int c = accept4(listener_, nullptr, nullptr, SOCK_CLOEXEC);
            if (c < 0) continue;
            std::string data;
            char buffer[65536];
            // A job ends only when the sender closes its side: read blocks until then and a 0 ends
            // the loop. So each connection is stored as exactly one job, even an empty one.
            for (ssize_t n; (n = read(c, buffer, sizeof buffer)) > 0;) data.append(buffer, static_cast<size_t>(n));
            close(c);
            // The lock is taken only after the connection is drained, so jobs() and arrived() are
            // not held up by a slow sender.
            std::lock_guard lock(mutex_);
            jobs_.push_back(std::move(data));
            arrived_.notify_all();
        }
    }
    int listener_ = -1;
    int port_ = 0;
    std::atomic<bool> stop_{false};
    std::thread thread_;
    std::mutex mutex_;
    std::condition_variable arrived_;
    std::vector<std::string> jobs_;
};

// The first executable cupsd among these fixed directories wins. An empty result makes start()
// skip.
inline std::string find_cupsd() {
    for (const char* dir : {"/usr/sbin", "/usr/local/sbin", "/sbin"}) {
        std::string path = std::string(dir) + "/cupsd";
        if (access(path.c_str(), X_OK) == 0) return path;
    }
    return "";
}

// Failures to open or write are silent; a bad configuration shows only when cupsd does not come
// up.
inline void write_file(const fs::path& path, const std::string& text) { std::ofstream(path, std::ios::binary) << text; }

// A file that cannot be read gives an empty string.
inline std::string read_file(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

// The scheduler's usual policy: anyone submits, a job's owner (or an
// administrator) may hold, release and cancel it, only administrators
// manage printers.
constexpr const char* POLICY = R"(<Location />
  Order allow,deny
</Location>
<Policy default>
  <Limit Create-Job Print-Job Print-URI Validate-Job>
    Order deny,allow
  </Limit>
  <Limit Send-Document Send-URI Hold-Job Release-Job Restart-Job Purge-Jobs Set-Job-Attributes Cancel-My-Jobs Close-Job CUPS-Move-Job CUPS-Get-Document>
    Require user @OWNER @SYSTEM
    Order deny,allow
  </Limit>
  <Limit Pause-Printer Resume-Printer Enable-Printer Disable-Printer Hold-New-Jobs Release-Held-New-Jobs Cancel-Jobs CUPS-Accept-Jobs CUPS-Reject-Jobs CUPS-Add-Modify-Printer CUPS-Delete-Printer CUPS-Set-Default>
    AuthType Default
    Require user @SYSTEM
    Order deny,allow
  </Limit>
  <Limit Cancel-Job CUPS-Authenticate-Job>
    Require user @OWNER @SYSTEM
    Order deny,allow
  </Limit>
  <Limit All>
    Order deny,allow
  </Limit>
</Policy>
)";

}  // namespace cups_detail

class PrivateCupsScheduler {
public:
    PrivateCupsScheduler() = default;
    PrivateCupsScheduler(const PrivateCupsScheduler&) = delete;
    PrivateCupsScheduler& operator=(const PrivateCupsScheduler&) = delete;

    // "" once the scheduler answers, else why it cannot be had here.
    std::string start() {
        using namespace cups_detail;
        // Every check that fails before the environment is changed returns with nothing to undo.
        // The socket backend is looked for at this one fixed path only.
        std::string cupsd = find_cupsd();
        if (cupsd.empty()) return "no CUPS scheduler (cupsd) installed: not tested against CUPS";
        if (access("/usr/lib/cups/backend/socket", X_OK) != 0)
            return "the CUPS socket backend is not installed: not tested against CUPS";
        if (printer.port() <= 0) return "no TCP port for the test printer";
        // mkdtemp rewrites the XXXXXX in place, so templ holds the created name afterwards.
        char templ[] = "/tmp/drav-cups-XXXXXX";
        if (!mkdtemp(templ)) return "no temporary directory";
        dir = templ;
        chmod(dir.c_str(), 0755);  // an unprivileged user reaches the socket through it
        for (const char* sub : {"spool", "spool/tmp", "cache", "state", "log", "ppd", "home", "files"})
            fs::create_directories(dir / sub);
        // Anyone may write in files; file() then makes each printed file readable to all.
        chmod((dir / "files").c_str(), 0777);
        // SystemGroup names this process's own group, falling back to root when getgrgid finds no
        // entry. With PeerCred on, the scheduler can take the caller's identity from the local
        // socket, which printer_request's administrator operations depend on.
        group* g = getgrgid(getgid());
        std::string admins = g ? g->gr_name : "root";
        // Every directory and log file the scheduler is told about lies under dir, so the
        // destructor's remove_all takes them with it.
        write_file(dir / "cups-files.conf", "ServerRoot " + dir.string() + "\nRequestRoot " + (dir / "spool").string() +
                                                "\nTempDir " + (dir / "spool/tmp").string() + "\nCacheDir " +
                                                (dir / "cache").string() + "\nStateDir " + (dir / "state").string() +
                                                "\nErrorLog " + (dir / "log/error_log").string() + "\nAccessLog " +
                                                (dir / "log/access_log").string() + "\nPageLog " +
                                                (dir / "log/page_log").string() + "\nPrintcap " +
                                                (dir / "printcap").string() + "\nSystemGroup " + admins +
                                                "\nPeerCred on\n");
        // The only Listen line is the socket in dir, so no TCP port is opened. MaxJobs 0 lifts the
        // job limit, and PreserveJobHistory keeps finished jobs listed for job_states().
        write_file(dir / "cupsd.conf", "Listen " + socket_path() +
                                           "\nLogLevel debug\nBrowsing No\nWebInterface No\n"
                                           "MaxJobs 0\nPreserveJobHistory Yes\n" +
                                           POLICY);
        // All three queues share this one device URI, so bytes from any queue end up in the same
        // SocketPrinter, in arrival order.
        std::string device = "socket://127.0.0.1:" + std::to_string(printer.port());
        // DefaultPrinter makes drav the default destination. paused is Stopped so its jobs queue
        // up, and closed is Idle but refuses new jobs.
        write_file(dir / "printers.conf", "<DefaultPrinter drav>\nDeviceURI " + device +
                                              "\nState Idle\nAccepting Yes\nShared No\n</DefaultPrinter>\n"
                                              "<Printer paused>\nDeviceURI " + device +
                                              "\nState Stopped\nAccepting Yes\nShared No\n</Printer>\n"
                                              "<Printer closed>\nDeviceURI " + device +
                                              "\nState Idle\nAccepting No\nShared No\n</Printer>\n");
        // Only this scheduler, whatever the machine's settings say.
        for (const char* name : {"CUPS_SERVER", "LPDEST", "PRINTER", "HOME"}) {
            // Each variable is saved before any is changed, with absent ones as nullopt. That lets
            // the destructor unset a variable that was unset, instead of leaving it empty.
            const char* v = getenv(name);
            saved_env_.emplace_back(name, v ? std::optional<std::string>(v) : std::nullopt);
        }
        // These changes come before the spawn, so cupsd inherits them through environ too.
        setenv("CUPS_SERVER", socket_path().c_str(), 1);
        setenv("HOME", (dir / "home").c_str(), 1);
        unsetenv("LPDEST");
        unsetenv("PRINTER");
        // cupsSetServer(nullptr) drops libcups's cached server name, so the next request reads the
        // new CUPS_SERVER.
        cupsSetServer(nullptr);

        std::string conf = (dir / "cupsd.conf").string(), files = (dir / "cups-files.conf").string();
        // -f keeps cupsd in the foreground, so pid_ is the scheduler itself and can be signalled
        // and reaped. -c and -s name the two configuration files.
        std::vector<const char*> argv = {cupsd.c_str(), "-f", "-c", conf.c_str(), "-s", files.c_str(), nullptr};
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        // Standard input and output go to /dev/null. Standard error goes to log/stderr, which
        // start() quotes if the scheduler never answers.
        posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
        posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
        posix_spawn_file_actions_addopen(&actions, 2, (dir / "log/stderr").c_str(), O_WRONLY | O_CREAT, 0644);
        int rc = posix_spawn(&pid_, cupsd.c_str(), &actions, nullptr, const_cast<char**>(argv.data()), environ);
        posix_spawn_file_actions_destroy(&actions);
        // posix_spawn returns its error number rather than setting errno, hence strerror(rc). pid_
        // goes back to -1 so the destructor sends no signal.
        if (rc != 0) {
            pid_ = -1;
            return std::string("cannot start cupsd: ") + strerror(rc);
        }
        // Polls up to 250 times with 20 ms sleeps, about 5 seconds. If cupsd exits meanwhile, it
        // is reaped here and pid_ cleared, so the destructor never signals a reaped process.
        for (int tries = 0; tries < 250 && !answers(); ++tries) {
            int status;
            if (waitpid(pid_, &status, WNOHANG) == pid_) {
                pid_ = -1;
                break;
            }
            std::this_thread::sleep_for(20ms);
        }
        // This final check covers both the last try and an early exit. The message carries cupsd's
        // standard error followed by its error log.
        if (!answers()) return "the private CUPS scheduler did not start: " + read_file(dir / "log/stderr") + log();
        return "";
    }

    ~PrivateCupsScheduler() {
        using namespace cups_detail;
        // SIGTERM comes first, with up to 100 checks 20 ms apart (about 2 seconds). If cupsd is
        // still running, SIGKILL and a blocking wait follow, so it is reaped either way.
        if (pid_ > 0) {
            kill(pid_, SIGTERM);
            int status;
            for (int tries = 0; tries < 100 && waitpid(pid_, &status, WNOHANG) == 0; ++tries)
                std::this_thread::sleep_for(20ms);
            if (waitpid(pid_, &status, WNOHANG) == 0) {
                kill(pid_, SIGKILL);
                waitpid(pid_, &status, 0);
            }
        }
        // This also runs when start() failed after saving the environment. It does nothing when
        // start() never got that far.
        for (auto& [name, value] : saved_env_) {
            if (value)
                setenv(name.c_str(), value->c_str(), 1);
            else
                unsetenv(name.c_str());
        }
        // Makes libcups re-read the restored CUPS_SERVER instead of keeping the private socket.
        cupsSetServer(nullptr);
        // dir stays empty unless mkdtemp succeeded. The printer member is destroyed after this
        // body, once cupsd is already gone.
        if (!dir.empty()) fs::remove_all(dir);
    }

    std::string socket_path() const { return (dir / "sock").string(); }
    // Empty before start() has made a directory.
    std::string log() const { return dir.empty() ? "" : cups_detail::read_file(dir / "log/error_log"); }

    // A file to print, in a directory every user may read.
    std::string file(const std::string& name, const std::string& bytes) {
        std::filesystem::path path = dir / "files" / name;
        cups_detail::write_file(path, bytes);
        // The chmod after writing makes the file readable to all, whatever the umask.
        chmod(path.c_str(), 0644);
        return path.string();
    }

    // Every job the scheduler knows (finished ones too): title -> state.
    static std::map<std::string, ipp_jstate_t> job_states() {
        cups_job_t* list = nullptr;
        // CUPS_WHICHJOBS_ALL includes finished jobs. A count of zero or less leaves the map empty.
        int count = cupsGetJobs2(CUPS_HTTP_DEFAULT, &list, nullptr, 0, CUPS_WHICHJOBS_ALL);
        std::map<std::string, ipp_jstate_t> states;
        // Jobs that share a title collapse to one entry, and the one listed last wins.
        for (int i = 0; i < count; ++i) states[list[i].title] = list[i].state;
        cupsFreeJobs(count, list);
        return states;
    }

    // A job's attribute as text, the job found by its title.
    static std::string job_attribute(const std::string& title, const char* name) {
        cups_job_t* list = nullptr;
        int count = cupsGetJobs2(CUPS_HTTP_DEFAULT, &list, nullptr, 0, CUPS_WHICHJOBS_ALL);
        int id = 0;
        // With a shared title the last listed job is used. With no match, id stays 0 and the
        // request names job 0.
        for (int i = 0; i < count; ++i)
            if (title == list[i].title) id = list[i].id;
        cupsFreeJobs(count, list);
        ipp_t* request = ippNewRequest(IPP_OP_GET_JOB_ATTRIBUTES);
        std::string uri = "ipp://localhost/jobs/" + std::to_string(id);
        ippAddString(request, IPP_TAG_OPERATION, IPP_TAG_URI, "job-uri", nullptr, uri.c_str());
        // cupsDoRequest frees request. The response, null when the request fails, is freed below.
        ipp_t* response = cupsDoRequest(CUPS_HTTP_DEFAULT, request, "/");
        // IPP_TAG_ZERO matches the attribute whatever its value tag. A missing attribute, or a
        // value ippGetString cannot give as text, yields an empty string.
        ipp_attribute_t* attr = ippFindAttribute(response, name, IPP_TAG_ZERO);
        std::string value = attr && ippGetString(attr, 0, nullptr) ? ippGetString(attr, 0, nullptr) : "";
        ippDelete(response);
        return value;
    }

    // An administrator's request on a printer (Resume-Printer, ...).
    static bool printer_request(ipp_op_t op, const char* name) {
        ipp_t* request = ippNewRequest(op);
        std::string uri = std::string("ipp://localhost/printers/") + name;
        ippAddString(request, IPP_TAG_OPERATION, IPP_TAG_URI, "printer-uri", nullptr, uri.c_str());
        // The requesting user is this process's user as cupsUser() reports it.
        ippAddString(request, IPP_TAG_OPERATION, IPP_TAG_NAME, "requesting-user-name", nullptr, cupsUser());
        ippDelete(cupsDoRequest(CUPS_HTTP_DEFAULT, request, "/admin/"));
        // cupsLastError() holds the status of the request just made. Any successful-ok status, up
        // to IPP_STATUS_OK_EVENTS_COMPLETE, counts as success.
        return cupsLastError() <= IPP_STATUS_OK_EVENTS_COMPLETE;
    }

    cups_detail::SocketPrinter printer;
    std::filesystem::path dir;

private:
    bool answers() {
        // The socket file appears only once cupsd has created it, so no connection is tried before
        // then.
        if (access(socket_path().c_str(), F_OK) != 0) return false;
        // With port 0 and AF_LOCAL, the host string is taken as a socket path. This makes one
        // blocking attempt with a 1000 ms timeout, and a successful connection is the whole test.
        http_t* http =
            httpConnect2(socket_path().c_str(), 0, nullptr, AF_LOCAL, HTTP_ENCRYPTION_NEVER, 1, 1000, nullptr);
        if (!http) return false;
        httpClose(http);
        return true;
    }

    pid_t pid_ = -1;
    std::vector<std::pair<std::string, std::optional<std::string>>> saved_env_;
};

}  // namespace drav::test
