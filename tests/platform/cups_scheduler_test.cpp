// The host print spooler against a real CUPS scheduler of its own (see
// support/cups_scheduler.h: a private cupsd whose raw queues print to a
// socket served by the test). Skipped where the scheduler is not installed
// or will not start.
#include <gtest/gtest.h>

#include "platform/print_spooler.h"

#ifdef DRAV_HAVE_LIBCUPS

#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <iostream>
#include <map>
#include <thread>

#include "support/cups_scheduler.h"
#include "support/unprivileged.h"

namespace drav {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;
using test::PrivateCupsScheduler;

class CupsSchedulerTest : public ::testing::Test {
protected:
    void SetUp() override {
        if (std::string why = cups.start(); !why.empty()) GTEST_SKIP() << why;
        dir = cups.dir;
    }
    void TearDown() override {
        if (HasFailure()) std::cout << "The scheduler's log:\n" << cups.log();
    }
    std::string file(const std::string& name, const std::string& bytes) { return cups.file(name, bytes); }
    static std::map<std::string, ipp_jstate_t> job_states() { return PrivateCupsScheduler::job_states(); }

    PrivateCupsScheduler cups;
    test::cups_detail::SocketPrinter& printer = cups.printer;
    fs::path dir;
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
    ASSERT_TRUE(PrivateCupsScheduler::printer_request(IPP_OP_RESUME_PRINTER, "paused")) << cupsLastErrorString();
    spooler->keep_held();
    auto states = job_states();
    EXPECT_EQ(states[a], IPP_JSTATE_HELD);
    EXPECT_EQ(states[b], IPP_JSTATE_HELD);
    EXPECT_EQ(printer.arrived(), 0u);
    // Held until a time of day, so that they go by themselves should this
    // program die holding them.
    std::string until = PrivateCupsScheduler::job_attribute(a, "job-hold-until");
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
