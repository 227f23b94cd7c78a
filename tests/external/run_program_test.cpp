// Running child programs on the host: exit codes, failures to start and
// their texts, batch files through the interpreter, a child that stops
// itself, and the words the argument text is split into.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cerrno>

#include "external/run_program.h"
#include "platform/platform.h"
#include "shell/app_state.h"
#include "support/temp_drives.h"

namespace drav::test {
namespace {

// Each test gets fresh temporary drives and an AppState built on their platform, so files written
// by one test never reach the next.
class RunProgramTest : public ::testing::Test {
protected:
    void SetUp() override { app = std::make_unique<AppState>(drives.platform()); }
    void script(const std::string& rel, const std::string& text) {
        drives.write_file(rel, text);
        // Mode 0755 adds the execute bits, which run_process needs to start the script directly
        // instead of failing with EACCES.
        chmod(drives.host(rel).c_str(), 0755);
    }
    // The return value is the errno of a failure to start (0 when the child started); code
    // receives the child's exit status only in that case.
    int run(const ProcessRequest& r, int& code) { return drives.platform().run_process(r, code); }

    TempDrives drives;
    std::unique_ptr<AppState> app;
};

TEST_F(RunProgramTest, ExitCodesAndFailuresToStart) {
    script("c/ok", "#!/bin/sh\nexit 3\n");
    drives.write_file("c/notprog", "plain text");
    chmod(drives.host("c/notprog").c_str(), 0755);
    drives.write_file("c/noexec", "#!/bin/sh\n");
    int code = -1;
    // "./ok" with searching off is found relative to the drive's current directory; the start
    // succeeds with 0 and the script's "exit 3" comes back through code.
    EXPECT_EQ(run({"./ok", {}, false}, code), 0);
    EXPECT_EQ(code, 3);
    EXPECT_EQ(run({"no-such-program-anywhere", {}, true}, code), ENOENT);
    // noexec is a real script but has no execute bit, so the start fails with EACCES rather than
    // ENOENT.
    EXPECT_EQ(run({"./noexec", {}, false}, code), EACCES);
    // An empty program name counts as a program that cannot be found.
    EXPECT_EQ(run({"", {}, true}, code), ENOENT);
}

TEST_F(RunProgramTest, AChildThatStopsItselfIsEndedAndTheShellGoesOn) {
    script("c/stopper", "#!/bin/sh\nkill -STOP $$\necho resumed > resumed\n");
    int code = 0;
    // The child stops itself with STOP; run_process must still return instead of waiting for ever,
    // and it reports a nonzero code for the ended child.
    EXPECT_EQ(run({"./stopper", {}, false}, code), 0);
    EXPECT_NE(code, 0);  // ended by a signal
    // A child killed by a signal leaves the shell working too.
    script("c/killer", "#!/bin/sh\nkill -KILL $$\n");
    EXPECT_EQ(run({"./killer", {}, false}, code), 0);
    // KILL is signal 9, and a child ended by a signal is reported as 128 plus the signal number:
    // 128 + 9 = 137.
    EXPECT_EQ(code, 128 + 9);
}

TEST_F(RunProgramTest, ErrorTexts) {
    // An empty name with ENOENT gets its own text, not "Can't find " followed by nothing.
    EXPECT_EQ(run_error_text("", ENOENT), "program name not specified");
    EXPECT_EQ(run_error_text("pkunzip", ENOENT), "Can't find pkunzip");
    EXPECT_EQ(run_error_text("big", ENOMEM), "Not enough memory to run big");
    EXPECT_EQ(run_error_text("x", EACCES), "Permission denied");
}

// program_request turns a name and a DOS-style tail into a request: bare names are searched on the
// path, names with a directory are not, batch extensions run through the command interpreter with
// the script as the first argument, and "/c" for the interpreter becomes "-c".
TEST_F(RunProgramTest, WhatIsRun) {
    std::string sh = drives.platform().command_interpreter();
    struct Case {
        const char* program;
        const char* arguments;
        std::string want_program;
        std::vector<std::string> want_arguments;
        bool search;
    } cases[] = {
        {"pkunzip", " -x \"a b\" c", "pkunzip", {"-x", "a b", "c"}, true},
        {"./prog", "", "./prog", {}, false},
        {"run.bat", " one \"two words\"", sh, {"./run.bat", "one", "two words"}, false},
        {"RUN.Btm", "", sh, {"./RUN.Btm"}, false},
        // The extension runs from the first dot: a dotted directory hides it.
        {"C:\\TOOLS.V2\\RUN.BAT", "", drives.host("c/TOOLS.V2/RUN.BAT"), {}, false},
        {sh.c_str(), " /c echo a; echo b", sh, {"-c", "echo a; echo b"}, false},
        {sh.c_str(), "", sh, {}, false},
    };
    // The directory must exist so that the DOS path C:\TOOLS.V2\RUN.BAT can be turned into the
    // host path the case expects.
    drives.make_dir("c/TOOLS.V2");
    for (const Case& c : cases) {
        ProcessRequest r = program_request(*app, c.program, c.arguments);
        EXPECT_EQ(r.program, c.want_program) << c.program;
        EXPECT_EQ(r.arguments, c.want_arguments) << c.program;
        EXPECT_EQ(r.search_path, c.search) << c.program;
    }
}

TEST_F(RunProgramTest, ABatchFileRunsThroughTheInterpreterWithItsArguments) {
    drives.write_file("c/go.bat", "printf '[%s]' \"$@\" > out\n");
    run_program(*app, "go.bat", " a \"b c\" $(x)", false, false);
    // Three framed words prove the tail was split as DOS quoting says and that "$(x)" reached the
    // script literally, not expanded by the interpreter.
    EXPECT_EQ(drives.read_file("c/out"), "[a][b c][$(x)]");
}

}  // namespace
}  // namespace drav::test
