// The template language: the codes and their order, separators, passwords
// (with values as they are, as on DOS), and on the host: every substituted
// value one argument, through a direct run and through the shell, proved by
// running real programs on hostile names.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <fstream>

#include "external/command_words.h"
#include "external/run_program.h"
#include "external/template_expansion.h"
#include "platform/platform.h"
#include "shell/app_state.h"
#include "support/temp_drives.h"

namespace drav::test {
namespace {

// Ran keeps the four fields of an ExpandedCommand that the tests compare, with defaulted equality
// so that whole vectors of runs compare at once.
struct Ran {
    std::string program, arguments;
    bool pause, swap;
    bool operator==(const Ran&) const = default;
};

// Lets a failed expectation print a run, e.g. {x| y|pause 1|swap 0}.
std::ostream& operator<<(std::ostream& os, const Ran& r) {
    return os << "{" << r.program << "|" << r.arguments << "|pause " << r.pause << "|swap " << r.swap << "}";
}

// Expands with DOS rendering: values go in as they are.
std::vector<Ran> expand_dos(const std::string& tmpl, TemplateValues v, TemplateEnvironment env = {},
                            std::vector<std::string> passwords = {}, std::vector<std::string>* prompts = nullptr) {
    // Templates starting with "*" need an interpreter; every expected "*" run below names
    // C:\COMMAND.COM.
    if (env.comspec.empty()) env.comspec = "C:\\COMMAND.COM";
    size_t next = 0;
    // Answers password prompts from the list in order; once the list runs out it returns false,
    // which stands for Esc. next is shared by every prompt of one expansion.
    env.ask_password = [&](const std::string& prompt, std::string& password) {
        if (prompts) prompts->push_back(prompt);
        if (next >= passwords.size()) return false;  // Esc
        password = passwords[next++];
        return true;
    };
    std::vector<Ran> runs;
    // The callback gets one command for each "%^"-separated part, in order, so runs lists them as
    // they were produced.
    expand_template(tmpl, v, env, [&](const ExpandedCommand& c) {
        runs.push_back({c.program, c.arguments, c.pause, c.swap});
    });
    return runs;
}

// Values for a member README.TXT in the archive C:\ARC\DOCS.ZIP, used by most cases below.
TemplateValues readme() {
    TemplateValues v;
    v.name = "README.TXT";
    v.archive = "C:\\ARC\\DOCS.ZIP";
    v.directory = "C:\\ARC";
    return v;
}

// A leading "*" puts the interpreter in place of the program and " /c " before the whole command
// text; %e asks for a password whose prompt names the file and inserts the answer right after
// "-s".
TEST(TemplateLanguage, ExamplesWithTheDefaultTemplates) {
    EXPECT_EQ(expand_dos("pkunzip -x %a %", readme()),
              (std::vector<Ran>{{"pkunzip", " -x C:\\ARC\\DOCS.ZIP README.TXT", false, false}}));
    EXPECT_EQ(expand_dos("*pkunzip -c %a % | list /s", readme()),
              (std::vector<Ran>{{"C:\\COMMAND.COM", " /c pkunzip -c C:\\ARC\\DOCS.ZIP README.TXT | list /s", false,
                                 false}}));
    std::vector<std::string> prompts;
    EXPECT_EQ(expand_dos("pkunzip -s%e %a %", readme(), {}, {"sesame"}, &prompts),
              (std::vector<Ran>{{"pkunzip", " -ssesame C:\\ARC\\DOCS.ZIP README.TXT", false, false}}));
    EXPECT_EQ(prompts, std::vector<std::string>{"README.TXT is encrypted - Password?"});
}

// From the table: %d is the copy target, %: the directory, %a the archive, %. the name without
// extension, % the name; %p sets pause, %s sets swap and %ns clears it, and none of these adds
// text. The program is the text up to the first blank, so after "%^ b" it is empty.
TEST(TemplateLanguage, Codes) {
    TemplateEnvironment env;
    env.copy_target = "D:\\OUT\\";
    struct Case {
        const char* tmpl;
        std::vector<Ran> runs;
    } cases[] = {
        {"x %d %: %a %. %", {{"x", " D:\\OUT\\ C:\\ARC C:\\ARC\\DOCS.ZIP README README.TXT", false, false}}},
        {"x %%", {{"x", " README.TXTREADME.TXT", false, false}}},
        {"x %q", {{"x", " README.TXTq", false, false}}},          // unknown code: the name, then the letter
        {"x %ns %s", {{"x", "  ", false, true}}},                 // %s is applied last
        {"x %s %ns", {{"x", "  ", false, true}}},
        {"x %ns", {{"x", " ", false, false}}},
        {"x%p", {{"x", "", true, false}}},                        // no blank: no argument text
        {"cmd1 x%^cmd2 y%p", {{"cmd1", " x", false, false}, {"cmd2", " y", true, false}}},
        {"a%^ b", {{"a", "", false, false}, {"", " b", false, false}}},  // empty program name
        {"a%^%p", {{"a", "", false, false}, {"", "", true, false}}},
        {"*a%^*b", {{"C:\\COMMAND.COM", " /c a", false, false}, {"C:\\COMMAND.COM", " /c b", false, false}}},
        {"", {}},
    };
    // In "x %%" each "%" expands to the name, so the name appears twice with nothing between.
    for (const Case& c : cases) EXPECT_EQ(expand_dos(c.tmpl, readme(), env), c.runs) << c.tmpl;

    TemplateValues no_dot = readme();
    no_dot.name = "MAKEFILE";
    // A name without a dot comes out whole from %.
    EXPECT_EQ(expand_dos("x %.", no_dot), (std::vector<Ran>{{"x", " MAKEFILE", false, false}}));

    env.swap_enabled = true;  // every command starts from the configured swap flag
    // With swap configured on, "%ns" clears it for "a" only; "b" starts again from the configured
    // flag and so has swap set.
    EXPECT_EQ(expand_dos("a %ns%^b", readme(), env), (std::vector<Ran>{{"a", " ", false, false}, {"b", "", false, true}}));
}

TEST(TemplateLanguage, EscAtAPasswordStopsTheRestButNotWhatRan) {
    std::vector<std::string> prompts;
    // The first prompt is reached inside cmd2 with no answers left: that is Esc, so cmd2 and cmd3
    // are never produced, while cmd1, delivered before, stays delivered.
    EXPECT_EQ(expand_dos("cmd1 x%^cmd2 %e%^cmd3", readme(), {}, {}, &prompts),
              (std::vector<Ran>{{"cmd1", " x", false, false}}));
    EXPECT_EQ(prompts.size(), 1u);
    // One prompt for each occurrence.
    prompts.clear();
    // The two %e codes ask twice and take the answers in order, "one" then "two".
    EXPECT_EQ(expand_dos("x %e %e", readme(), {}, {"one", "two"}, &prompts),
              (std::vector<Ran>{{"x", " one two", false, false}}));
    EXPECT_EQ(prompts.size(), 2u);
}

TEST(TemplateLanguage, ValuesAreNeverSearchedForCodes) {
    // A "%" in a password or in a directory stays itself; a "%^" in the copy
    // target does not end the command.
    TemplateValues v = readme();
    v.directory = "C:\\100%";
    TemplateEnvironment env;
    env.copy_target = "D:\\A%^B\\";
    // The directory, the password "50%a" and the copy target "D:\A%^B\" are inserted after the
    // template was read, so none of their "%" signs is taken as a code and the result is still a
    // single command.
    EXPECT_EQ(expand_dos("x %: %e %d", v, env, {"50%a"}),
              (std::vector<Ran>{{"x", " C:\\100% 50%a D:\\A%^B\\", false, false}}));
}

// Blanks and tabs separate words, double quotes group and are removed, and backslashes count only
// before a quote: in a\\"b c" the two backslashes become one and the quote opens a group, giving
// a\b c. A bare "" is one empty word.
TEST(CommandWords, SplitAndQuoteAreInverse) {
    struct Case {
        const char* tail;
        std::vector<std::string> words;
    } cases[] = {
        {"", {}},
        {"   ", {}},
        {" a  b\tc", {"a", "b", "c"}},
        {" \"a b\" c", {"a b", "c"}},
        {" a\"b c\"d", {"ab cd"}},
        {" \\\"x", {"\"x"}},
        {" a\\\\\"b c\"", {"a\\b c"}},
        {" C:\\DIR\\ x", {"C:\\DIR\\", "x"}},
        {" \"\"", {""}},
    };
    // Splitting blanks only, or an empty tail, gives no words at all.
    for (const Case& c : cases) EXPECT_EQ(split_command_tail(c.tail), c.words) << c.tail;

    for (std::string text : {"plain", "a b", "a\"b", "a\\", "a\\\"b", "x\\\\", "\"", "tab\there", "line\nbreak", "-x",
                             "$(rm -rf ~)", "'", ""}) {
        // Whatever the text, quoting it and splitting the result returns exactly that text as one
        // word, including the empty string, quotes, trailing backslashes, line breaks and shell
        // syntax.
        EXPECT_EQ(split_command_tail(" " + quote_for_command_tail(text)), std::vector<std::string>{text}) << text;
    }
}

// ---- on the host: real programs, hostile names ---------------------------------------

class HostTemplates : public ::testing::Test {
protected:
    // argdump first empties the file named by DUMP, then writes each argument it gets on a line
    // framed in brackets, so word splitting shows up as extra lines.
    void SetUp() override {
        drives.make_dir("c/bin");
        // Writes each argument it gets on a line of its own, framed.
        drives.write_file("c/bin/argdump",
                          "#!/bin/sh\n: > \"$DUMP\"\nfor a in \"$@\"; do printf '[%s]\\n' \"$a\" >> \"$DUMP\"; done\n");
        chmod(drives.host("c/bin/argdump").c_str(), 0755);
        // The variable is set in this process so that the children started by the tests inherit
        // it.
        setenv("DUMP", drives.host("dump").c_str(), 1);
        app = std::make_unique<AppState>(drives.platform());
    }
    void TearDown() override {
        app.reset();
        // Unset again so that no later test inherits a DUMP left behind by this one.
        unsetenv("DUMP");
    }
    std::string dump() { return drives.read_file("dump"); }

    TempDrives drives;
    std::unique_ptr<AppState> app;
};

// Every name runs both directly and through the interpreter ("*"); "[%] %" must give exactly two
// arguments, "[name]" and "name", and a PWNED file on either drive level would show a shell ran
// part of a name.
TEST_F(HostTemplates, ANameIsOneArgumentWhateverItHolds) {
    const std::string hostile[] = {
        "a b.txt", "x;touch PWNED", "x|touch PWNED", "x&touch PWNED", "$(touch PWNED)", "`touch PWNED`",
        "it's", "say \"hi\"", "two\nlines", "back\\slash\"", "100%", "> PWNED", "*", "~",
    };
    std::string argdump = drives.host("c/bin/argdump");
    for (const std::string& name : hostile) {
        for (const char* form : {"direct", "interpreter"}) {
            bool shell = std::string(form) == "interpreter";
            TemplateValues v;
            v.name = name;
            v.directory = "C:\\";
            expand_and_run(*app, (shell ? "*" : "") + argdump + " [%] %", v);
            EXPECT_EQ(dump(), "[[" + name + "]]\n[" + name + "]\n") << form << ": " << name;
            EXPECT_FALSE(drives.exists("c/PWNED")) << form << ": " << name;
            EXPECT_FALSE(drives.exists("PWNED")) << form << ": " << name;
        }
    }
}

TEST_F(HostTemplates, ALeadingDashNeverBecomesAnOption) {
    std::string argdump = drives.host("c/bin/argdump");
    for (bool shell : {false, true}) {
        TemplateValues v;
        v.name = "-rf";
        expand_and_run(*app, (shell ? "*" : "") + argdump + " %", v);
        // A file name beginning with "-" is written as "./-rf", so the program sees a path and
        // never an option.
        EXPECT_EQ(dump(), "[./-rf]\n") << shell;
        // A member name is not a file here: it stays as it is, one argument,
        // after the "--" the archiver templates give.
        v.name_kind = ValueKind::member;
        expand_and_run(*app, (shell ? "*" : "") + argdump + " -- %", v);
        EXPECT_EQ(dump(), "[--]\n[-rf]\n") << shell;
    }
}

TEST_F(HostTemplates, DosPathsAreWrittenAsHostPaths) {
    drives.make_dir("c/ARC");
    drives.write_file("c/ARC/DOCS.ZIP", "");
    TemplateValues v;
    v.name = "README.TXT";
    v.archive = "C:\\ARC\\DOCS.ZIP";
    v.directory = "C:\\ARC";
    app->copy_target = "D:\\";
    expand_and_run(*app, drives.host("c/bin/argdump") + " %a %: %d %", v);
    EXPECT_EQ(dump(), "[" + drives.host("c/ARC/DOCS.ZIP") + "]\n[" + drives.host("c/ARC") + "]\n[" + drives.host("d") +
                          "/]\n[README.TXT]\n");
}

TEST_F(HostTemplates, APasswordIsOneArgumentGluedToItsOption) {
    // Without a screen the prompt cannot be asked: the command is not run.
    TemplateValues v;
    v.name = "X";
    // The dump is filled beforehand because argdump would empty it; "untouched" afterwards shows
    // argdump never started.
    drives.write_file("dump", "untouched");
    expand_and_run(*app, drives.host("c/bin/argdump") + " -P%e %", v);
    EXPECT_EQ(dump(), "untouched");

    // The environment is built from the application state, and ask_password is replaced by an
    // answer holding a blank, a semicolon and shell syntax.
    TemplateEnvironment env = shell_template_environment(*app);
    env.ask_password = [](const std::string&, std::string& p) {
        p = "pass word;$(x)";
        return true;
    };
    for (bool shell : {false, true}) {
        expand_template((shell ? "*" : "") + drives.host("c/bin/argdump") + " -P%e %", v, env,
                        [&](const ExpandedCommand& c) { run_program(*app, c.program, c.arguments, false, false); });
        // The password arrives glued to "-P" as one argument, literal, both in a direct run and
        // through the interpreter.
        EXPECT_EQ(dump(), "[-Ppass word;$(x)]\n[X]\n") << shell;
    }
}

}  // namespace
}  // namespace drav::test
