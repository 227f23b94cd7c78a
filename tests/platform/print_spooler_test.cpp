// The host print spooler against stand-in lpstat, lp and cancel programs on
// PATH: what each operation runs (every name one argument, no shell) and how
// the answers are read.
#include "platform/print_spooler.h"

#include <gtest/gtest.h>
#include <stdlib.h>
#include <pwd.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>

namespace drav {
namespace {

class HostSpoolerTest : public ::testing::Test {
protected:
    void SetUp() override {
        char templ[] = "/tmp/drav-spool-XXXXXX";
        ASSERT_NE(mkdtemp(templ), nullptr);
        dir = templ;
        old_path = getenv("PATH") ? getenv("PATH") : "";
        setenv("PATH", (dir + ":/usr/bin:/bin").c_str(), 1);
    }
    void TearDown() override {
        setenv("PATH", old_path.c_str(), 1);
        std::filesystem::remove_all(dir);
    }
    // A stand-in client: logs its arguments one per line, prints `answer`,
    // exits with `status`.
    void client(const std::string& name, const std::string& answer, int status = 0) {
        std::string path = dir + "/" + name;
        std::ofstream(path) << "#!/bin/sh\n"
                            << "{ echo '" << name << "'; for a in \"$@\"; do printf '%s\\n' \"$a\"; done; echo .; } >> '"
                            << dir << "/log'\n"
                            << "printf '%s' '" << answer << "'\n"
                            << "exit " << status << "\n";
        chmod(path.c_str(), 0755);
    }
    std::vector<std::string> log() {
        std::ifstream in(dir + "/log");
        std::vector<std::string> lines;
        for (std::string l; std::getline(in, l);) lines.push_back(l);
        return lines;
    }
    std::string dir, old_path;
};

TEST_F(HostSpoolerTest, InstalledOnlyWithADefaultDestination) {
    auto spooler = make_cups_client_spooler();
    EXPECT_FALSE(spooler->installed());  // no lpstat at all
    client("lpstat", "no system default destination\n");
    EXPECT_FALSE(spooler->installed());
    client("lpstat", "system default destination: office\n");
    EXPECT_TRUE(spooler->installed());
    client("lpstat", "system default destination: office\n", 1);
    EXPECT_FALSE(spooler->installed());
}

TEST_F(HostSpoolerTest, SubmitQueueRemoveAndCancel) {
    std::string file = dir + "/it's a \"file\"; rm -rf x.txt";
    std::ofstream(file) << "text";
    client("lp", "request id is office-12 (1 file(s))\n");
    client("lpstat", "office-12 me 1024 Sat 12 Dec\noffice-13 me 2048 Sat 12 Dec\n");
    client("cancel", "");
    auto spooler = make_cups_client_spooler();
    EXPECT_EQ(spooler->submit(file), SPOOL_OK);
    EXPECT_EQ(spooler->submit(dir + "/missing.txt"), SPOOL_FILE_NOT_FOUND);
    ASSERT_EQ(mkfifo((dir + "/pipe").c_str(), 0644), 0);
    EXPECT_EQ(spooler->submit(dir + "/pipe"), SPOOL_ACCESS_DENIED);  // not waited on, not sent
    // Jobs of this run by their file's path, others by their job id.
    EXPECT_EQ(spooler->queue(), (std::vector<std::string>{file, "office-13"}));
    EXPECT_EQ(spooler->remove(file), SPOOL_OK);
    EXPECT_EQ(spooler->remove("office-13"), SPOOL_OK);
    EXPECT_EQ(spooler->cancel_all(), SPOOL_OK);
    std::string me = getpwuid(getuid())->pw_name;
    // Each run: the program's name, its arguments one per line, ".".
    EXPECT_EQ(log(), (std::vector<std::string>{
                         "lp", "-o", "raw", "-t", file, "--", file, ".",  //
                         "lpstat", "-u", me, ".",                         //
                         "cancel", "12", ".",                             //
                         "cancel", "13", ".",                             //
                         "cancel", "-u", me, "."}));
    EXPECT_FALSE(std::filesystem::exists(dir + "/x.txt"));
}

TEST_F(HostSpoolerTest, RefusalsBecomeErrorCodes) {
    std::string file = dir + "/a.txt";
    std::ofstream(file) << "a";
    client("lp", "", 1);
    client("cancel", "", 1);
    auto spooler = make_cups_client_spooler();
    EXPECT_EQ(spooler->submit(file), SPOOL_ACCESS_DENIED);
    EXPECT_NE(spooler->cancel_all(), SPOOL_OK);
    EXPECT_TRUE(spooler->queue().empty());  // no lpstat
}

// DRAV ignores SIGPIPE and SIGXFSZ for itself; a client must not inherit
// that (an ignored signal stays ignored across exec).
TEST_F(HostSpoolerTest, ClientsStartWithDefaultSignals) {
    std::string status = dir + "/status";
    std::string path = dir + "/lpstat";
    std::ofstream(path) << "#!/bin/sh\ngrep '^SigIgn:' /proc/self/status > '" << status << "'\n";
    chmod(path.c_str(), 0755);
    struct sigaction ignore {}, old_pipe{}, old_xfsz{};
    ignore.sa_handler = SIG_IGN;
    sigaction(SIGPIPE, &ignore, &old_pipe);
    sigaction(SIGXFSZ, &ignore, &old_xfsz);
    make_cups_client_spooler()->installed();
    sigaction(SIGPIPE, &old_pipe, nullptr);
    sigaction(SIGXFSZ, &old_xfsz, nullptr);
    std::string line;
    std::getline(std::ifstream(status), line);
    ASSERT_EQ(line.rfind("SigIgn:", 0), 0u) << line;
    unsigned long long ignored = std::strtoull(line.c_str() + 7, nullptr, 16);
    EXPECT_EQ(ignored & (1ull << (SIGPIPE - 1)), 0u);
    EXPECT_EQ(ignored & (1ull << (SIGXFSZ - 1)), 0u);
}

}  // namespace
}  // namespace drav
