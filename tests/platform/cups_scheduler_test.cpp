// The host print spooler against a real CUPS scheduler of its own: a private
// cupsd (own configuration, spool and state directories, listening only on a
// socket in a temporary directory) with three raw queues whose device is a
// JetDirect-style socket (the scheduler's own socket backend) served by this
// test, so the bytes a job prints arrive here:
//   drav    the default destination, printing;
//   paused  stopped, so jobs wait in it;
//   closed  not accepting jobs.
// Skipped where the scheduler is not installed or will not start.
#include <gtest/gtest.h>

#include "platform/print_spooler.h"

#ifdef DRAV_HAVE_LIBCUPS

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

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <mutex>
#include <optional>
#include <sstream>
#include <thread>

#include "support/unprivileged.h"

extern char** environ;

namespace drav {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

// A printer on a TCP port: every connection is one job; what it sends is
// kept in arrival order.
class SocketPrinter {
public:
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
        thread_ = std::thread([this] { serve(); });
    }
    ~SocketPrinter() {
        stop_ = true;
        if (thread_.joinable()) thread_.join();
        if (listener_ >= 0) close(listener_);
    }
    int port() const { return port_; }
    // Waits (a few seconds at most) until `count` jobs have arrived.
    std::vector<std::string> jobs(size_t count) {
        std::unique_lock lock(mutex_);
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
            if (poll(&p, 1, 50) <= 0) continue;
            int c = accept4(listener_, nullptr, nullptr, SOCK_CLOEXEC);
            if (c < 0) continue;
            std::string data;
            char buffer[65536];
            for (ssize_t n; (n = read(c, buffer, sizeof buffer)) > 0;) data.append(buffer, static_cast<size_t>(n));
            close(c);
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

std::string find_cupsd() {
    for (const char* dir : {"/usr/sbin", "/usr/local/sbin", "/sbin"}) {
        std::string path = std::string(dir) + "/cupsd";
        if (access(path.c_str(), X_OK) == 0) return path;
    }
    return "";
}

void write_file(const fs::path& path, const std::string& text) { std::ofstream(path, std::ios::binary) << text; }

std::string read_file(const fs::path& path) {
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

class CupsSchedulerTest : public ::testing::Test {
protected:
    void SetUp() override {
        std::string cupsd = find_cupsd();
        if (cupsd.empty()) GTEST_SKIP() << "no CUPS scheduler (cupsd) installed: not tested against CUPS";
        if (access("/usr/lib/cups/backend/socket", X_OK) != 0)
            GTEST_SKIP() << "the CUPS socket backend is not installed: not tested against CUPS";
        ASSERT_GT(printer.port(), 0);
        char templ[] = "/tmp/drav-cups-XXXXXX";
        ASSERT_NE(mkdtemp(templ), nullptr);
        dir = templ;
        chmod(dir.c_str(), 0755);  // the unprivileged check reaches the socket through it
        for (const char* sub : {"spool", "spool/tmp", "cache", "state", "log", "ppd", "home", "files"})
            fs::create_directories(dir / sub);
        chmod((dir / "files").c_str(), 0777);
        group* g = getgrgid(getgid());
        std::string admins = g ? g->gr_name : "root";
        write_file(dir / "cups-files.conf", "ServerRoot " + dir.string() + "\nRequestRoot " + (dir / "spool").string() +
                                                "\nTempDir " + (dir / "spool/tmp").string() + "\nCacheDir " +
                                                (dir / "cache").string() + "\nStateDir " + (dir / "state").string() +
                                                "\nErrorLog " + (dir / "log/error_log").string() + "\nAccessLog " +
                                                (dir / "log/access_log").string() + "\nPageLog " +
                                                (dir / "log/page_log").string() + "\nPrintcap " +
                                                (dir / "printcap").string() + "\nSystemGroup " + admins +
                                                "\nPeerCred on\n");
        write_file(dir / "cupsd.conf", "Listen " + socket_path() +
                                           "\nLogLevel debug\nBrowsing No\nWebInterface No\n"
                                           "MaxJobs 0\nPreserveJobHistory Yes\n" +
                                           POLICY);
        std::string device = "socket://127.0.0.1:" + std::to_string(printer.port());
        write_file(dir / "printers.conf", "<DefaultPrinter drav>\nDeviceURI " + device +
                                              "\nState Idle\nAccepting Yes\nShared No\n</DefaultPrinter>\n"
                                              "<Printer paused>\nDeviceURI " + device +
                                              "\nState Stopped\nAccepting Yes\nShared No\n</Printer>\n"
                                              "<Printer closed>\nDeviceURI " + device +
                                              "\nState Idle\nAccepting No\nShared No\n</Printer>\n");
        // Only this scheduler, whatever the machine's settings say.
        for (const char* name : {"CUPS_SERVER", "LPDEST", "PRINTER", "HOME"}) {
            const char* v = getenv(name);
            saved_env.emplace_back(name, v ? std::optional<std::string>(v) : std::nullopt);
        }
        setenv("CUPS_SERVER", socket_path().c_str(), 1);
        setenv("HOME", (dir / "home").c_str(), 1);
        unsetenv("LPDEST");
        unsetenv("PRINTER");
        cupsSetServer(nullptr);

        std::string conf = (dir / "cupsd.conf").string(), files = (dir / "cups-files.conf").string();
        std::vector<const char*> argv = {cupsd.c_str(), "-f", "-c", conf.c_str(), "-s", files.c_str(), nullptr};
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
        posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
        posix_spawn_file_actions_addopen(&actions, 2, (dir / "log/stderr").c_str(), O_WRONLY | O_CREAT, 0644);
        int rc = posix_spawn(&scheduler, cupsd.c_str(), &actions, nullptr, const_cast<char**>(argv.data()), environ);
        posix_spawn_file_actions_destroy(&actions);
        if (rc != 0) {
            scheduler = -1;
            GTEST_SKIP() << "cannot start cupsd: " << strerror(rc);
        }
        for (int tries = 0; tries < 250 && !answers(); ++tries) {
            int status;
            if (waitpid(scheduler, &status, WNOHANG) == scheduler) {
                scheduler = -1;
                break;
            }
            std::this_thread::sleep_for(20ms);
        }
        if (!answers())
            GTEST_SKIP() << "the private CUPS scheduler did not start: " << read_file(dir / "log/stderr")
                         << read_file(dir / "log/error_log");
    }

    void TearDown() override {
        if (HasFailure()) std::cout << "The scheduler's log:\n" << read_file(dir / "log/error_log");
        if (scheduler > 0) {
            kill(scheduler, SIGTERM);
            int status;
            for (int tries = 0; tries < 100 && waitpid(scheduler, &status, WNOHANG) == 0; ++tries)
                std::this_thread::sleep_for(20ms);
            if (waitpid(scheduler, &status, WNOHANG) == 0) {
                kill(scheduler, SIGKILL);
                waitpid(scheduler, &status, 0);
            }
        }
        for (auto& [name, value] : saved_env) {
            if (value)
                setenv(name.c_str(), value->c_str(), 1);
            else
                unsetenv(name.c_str());
        }
        cupsSetServer(nullptr);
        if (!dir.empty()) fs::remove_all(dir);
    }

    std::string socket_path() const { return (dir / "sock").string(); }

    bool answers() {
        if (access(socket_path().c_str(), F_OK) != 0) return false;
        http_t* http = httpConnect2(socket_path().c_str(), 0, nullptr, AF_LOCAL, HTTP_ENCRYPTION_NEVER, 1, 1000,
                                    nullptr);
        if (!http) return false;
        httpClose(http);
        return true;
    }

    // A file to print, in a directory every user may read.
    std::string file(const std::string& name, const std::string& bytes) {
        fs::path path = dir / "files" / name;
        write_file(path, bytes);
        chmod(path.c_str(), 0644);
        return path.string();
    }

    // Every job the scheduler knows (finished ones too): title -> state.
    static std::map<std::string, ipp_jstate_t> job_states() {
        cups_job_t* list = nullptr;
        int count = cupsGetJobs2(CUPS_HTTP_DEFAULT, &list, nullptr, 0, CUPS_WHICHJOBS_ALL);
        std::map<std::string, ipp_jstate_t> states;
        for (int i = 0; i < count; ++i) states[list[i].title] = list[i].state;
        cupsFreeJobs(count, list);
        return states;
    }

    // A job's attribute as text, the job found by its title.
    static std::string job_attribute(const std::string& title, const char* name) {
        cups_job_t* list = nullptr;
        int count = cupsGetJobs2(CUPS_HTTP_DEFAULT, &list, nullptr, 0, CUPS_WHICHJOBS_ALL);
        int id = 0;
        for (int i = 0; i < count; ++i)
            if (title == list[i].title) id = list[i].id;
        cupsFreeJobs(count, list);
        ipp_t* request = ippNewRequest(IPP_OP_GET_JOB_ATTRIBUTES);
        std::string uri = "ipp://localhost/jobs/" + std::to_string(id);
        ippAddString(request, IPP_TAG_OPERATION, IPP_TAG_URI, "job-uri", nullptr, uri.c_str());
        ipp_t* response = cupsDoRequest(CUPS_HTTP_DEFAULT, request, "/");
        ipp_attribute_t* attr = ippFindAttribute(response, name, IPP_TAG_ZERO);
        std::string value = attr && ippGetString(attr, 0, nullptr) ? ippGetString(attr, 0, nullptr) : "";
        ippDelete(response);
        return value;
    }

    static bool printer_request(ipp_op_t op, const char* printer) {
        ipp_t* request = ippNewRequest(op);
        std::string uri = std::string("ipp://localhost/printers/") + printer;
        ippAddString(request, IPP_TAG_OPERATION, IPP_TAG_URI, "printer-uri", nullptr, uri.c_str());
        ippAddString(request, IPP_TAG_OPERATION, IPP_TAG_NAME, "requesting-user-name", nullptr, cupsUser());
        ippDelete(cupsDoRequest(CUPS_HTTP_DEFAULT, request, "/admin/"));
        return cupsLastError() <= IPP_STATUS_OK_EVENTS_COMPLETE;
    }

    SocketPrinter printer;
    fs::path dir;
    pid_t scheduler = -1;
    std::vector<std::pair<std::string, std::optional<std::string>>> saved_env;
};

TEST_F(CupsSchedulerTest, InstalledWhileTheDefaultDestinationAnswers) {
    auto spooler = make_host_spooler();
    EXPECT_TRUE(spooler->installed());
    setenv("CUPS_SERVER", (dir / "no-such-socket").c_str(), 1);
    EXPECT_FALSE(make_host_spooler()->installed());
}

TEST_F(CupsSchedulerTest, SubmitPrintsTheBytesAsTheyAreTitledByThePath) {
    // Every byte value, a form feed and more than one read's worth.
    std::string bytes;
    for (int i = 0; i < 100000; ++i) bytes += static_cast<char>(i * 7 % 256);
    bytes += '\x0C';
    std::string path = file("report.prn", bytes);
    auto spooler = make_host_spooler();
    ASSERT_TRUE(spooler->installed());
    ASSERT_EQ(spooler->submit(path), SPOOL_OK);
    std::vector<std::string> jobs = printer.jobs(1);
    ASSERT_EQ(jobs.size(), 1u);
    EXPECT_TRUE(jobs[0] == bytes) << jobs[0].size() << " bytes arrived of " << bytes.size();
    EXPECT_EQ(job_states().count(path), 1u);
}

TEST_F(CupsSchedulerTest, SubmitRefusalsAreDosCodes) {
    auto spooler = make_host_spooler();
    ASSERT_TRUE(spooler->installed());
    std::string fifo = (dir / "files/pipe").string();
    ASSERT_EQ(mkfifo(fifo.c_str(), 0644), 0);
    struct Case {
        std::string path;
        int code;
    } cases[] = {
        {(dir / "files/missing.txt").string(), SPOOL_FILE_NOT_FOUND},
        {(dir / "no-dir/missing.txt").string(), SPOOL_PATH_NOT_FOUND},
        {file("plain.txt", "x") + "/below", SPOOL_PATH_NOT_FOUND},
        {(dir / "files").string(), SPOOL_ACCESS_DENIED},  // a directory
        {fifo, SPOOL_ACCESS_DENIED},                      // not waited on
        {"/dev/zero", SPOOL_ACCESS_DENIED},               // without end
        {(dir / std::string(300, 'n')).string(), SPOOL_NAME_TOO_LONG},
    };
    for (const Case& c : cases) EXPECT_EQ(spooler->submit(c.path), c.code) << c.path;
    setenv("LPDEST", "closed", 1);
    ASSERT_TRUE(spooler->installed());
    EXPECT_EQ(spooler->submit(file("a.txt", "a")), SPOOL_BUSY);
    // Nothing was left queued by a refused submission.
    EXPECT_TRUE(spooler->queue().empty());
}

// List, remove one, cancel the rest: the same through libcups and through
// the command-line clients.
TEST_F(CupsSchedulerTest, QueueRemoveAndCancelAll) {
    bool have_clients = access("/usr/bin/lp", X_OK) == 0 && access("/usr/bin/lpstat", X_OK) == 0 &&
                        access("/usr/bin/cancel", X_OK) == 0;
    setenv("LPDEST", "paused", 1);
    std::string a = file("a.txt", "a"), b = file("b.txt", "b"), c = file("c.txt", "c");
    std::vector<std::unique_ptr<PrintSpooler>> spoolers;
    spoolers.push_back(make_host_spooler());
    if (have_clients) spoolers.push_back(make_cups_client_spooler());
    for (auto& spooler : spoolers) {
        SCOPED_TRACE(&spooler == &spoolers[0] ? "libcups" : "command-line clients");
        ASSERT_TRUE(spooler->installed());
        for (const std::string& path : {a, b, c}) ASSERT_EQ(spooler->submit(path), SPOOL_OK);
        EXPECT_EQ(spooler->queue(), (std::vector<std::string>{a, b, c}));
        EXPECT_EQ(spooler->remove(b), SPOOL_OK);
        spooler->release();
        EXPECT_EQ(spooler->queue(), (std::vector<std::string>{a, c}));
        EXPECT_EQ(spooler->cancel_all(), SPOOL_OK);
        spooler->release();
        EXPECT_TRUE(spooler->queue().empty());
        spooler->release();
    }
    if (!have_clients) std::cout << "[   NOTE   ] lp, lpstat or cancel missing: the command-line clients were not tried\n";
    EXPECT_EQ(printer.arrived(), 0u);
}

// While the queue is listed nothing more starts printing, even on a printer
// that is going; released, the jobs print in their order. A job the user
// held on purpose stays held.
TEST_F(CupsSchedulerTest, ListedJobsAreHeldUntilReleased) {
    setenv("LPDEST", "paused", 1);
    std::string a = file("a.txt", "first\f"), b = file("b.txt", "second\f"), kept = file("kept.txt", "kept\f");
    auto spooler = make_host_spooler();
    ASSERT_TRUE(spooler->installed());
    ASSERT_EQ(spooler->submit(a), SPOOL_OK);
    ASSERT_EQ(spooler->submit(b), SPOOL_OK);
    cups_option_t* options = nullptr;
    int count = cupsAddOption("job-hold-until", "indefinite", 0, &options);
    ASSERT_NE(cupsPrintFile2(CUPS_HTTP_DEFAULT, "paused", kept.c_str(), kept.c_str(), count, options), 0);
    cupsFreeOptions(count, options);

    EXPECT_EQ(spooler->queue(), (std::vector<std::string>{a, b, kept}));
    ASSERT_TRUE(printer_request(IPP_OP_RESUME_PRINTER, "paused")) << cupsLastErrorString();
    spooler->keep_held();
    auto states = job_states();
    EXPECT_EQ(states[a], IPP_JSTATE_HELD);
    EXPECT_EQ(states[b], IPP_JSTATE_HELD);
    EXPECT_EQ(printer.arrived(), 0u);
    // Held until a time of day, so that they go by themselves should this
    // program die holding them.
    std::string until = job_attribute(a, "job-hold-until");
    EXPECT_TRUE(until.size() == 8 && until[2] == ':' && until[5] == ':') << until;

    spooler->release();
    EXPECT_EQ(printer.jobs(2), (std::vector<std::string>{"first\f", "second\f"}));
    EXPECT_EQ(job_states()[kept], IPP_JSTATE_HELD);
}

// A program killed while it holds the queue leaves it held only as long as
// its watchman takes to notice.
TEST_F(CupsSchedulerTest, JobsHeldByAProgramThatDiesAreReleased) {
    setenv("LPDEST", "paused", 1);
    std::string a = file("a.txt", "a");
    {
        auto spooler = make_host_spooler();
        ASSERT_TRUE(spooler->installed());
        ASSERT_EQ(spooler->submit(a), SPOOL_OK);
    }
    pid_t pid = fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) {
        auto spooler = make_host_spooler();
        spooler->queue();
        kill(getpid(), SIGKILL);  // no release, no destructors
    }
    int status = 0;
    waitpid(pid, &status, 0);
    ASSERT_TRUE(WIFSIGNALED(status));
    ipp_jstate_t state = IPP_JSTATE_HELD;
    for (int tries = 0; tries < 250 && (state = job_states()[a]) == IPP_JSTATE_HELD; ++tries)
        std::this_thread::sleep_for(20ms);
    EXPECT_EQ(state, IPP_JSTATE_PENDING);
}

// A job's owner may hold it under the scheduler's usual policy: no
// administrator needed.
TEST_F(CupsSchedulerTest, AnOrdinaryUserHoldsAndReleasesOwnJobs) {
    setenv("LPDEST", "paused", 1);
    std::string a = file("mine.txt", "mine");
    std::string failure;
    bool ran = test::run_unprivileged(
        [&] {
            auto spooler = make_host_spooler();
            if (!spooler->installed()) return std::string("not installed");
            if (int code = spooler->submit(a)) return "submit: " + std::to_string(code);
            if (spooler->queue() != std::vector<std::string>{a}) return std::string("not listed");
            if (job_states()[a] != IPP_JSTATE_HELD) return std::string("not held: ") + cupsLastErrorString();
            spooler->release();
            if (job_states()[a] != IPP_JSTATE_PENDING) return std::string("not released");
            if (spooler->cancel_all() != SPOOL_OK || job_states()[a] != IPP_JSTATE_CANCELED)
                return std::string("not cancelled");
            return std::string();
        },
        failure);
    if (!ran) GTEST_SKIP() << failure;
    EXPECT_EQ(failure, "");
}

}  // namespace
}  // namespace drav

#else

TEST(CupsSchedulerTest, NeedsLibcups) { GTEST_SKIP() << "built without libcups: not tested against a CUPS scheduler"; }

#endif
