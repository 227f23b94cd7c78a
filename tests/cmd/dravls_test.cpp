// Runs the dravls command on real directories and archives.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <algorithm>

#include "support/run_command.h"
#include "support/temp_drives.h"
#include "support/unprivileged.h"

namespace drav {
namespace {

using test::TempDrives;

using test::CommandResult;

// Runs dravls with the given arguments (already shell-quoted) in the
// environment of the test plus `env`.
CommandResult dravls(const std::string& args, const std::string& env = "") {
    return test::run_command(env + " " DRAV_BINARY_DIR "/dravls " + args);
}

std::vector<std::string> lines_of(const std::string& text) {
    std::vector<std::string> lines;
    size_t start = 0, end;
    while ((end = text.find('\n', start)) != std::string::npos) {
        lines.push_back(text.substr(start, end - start));
        start = end + 1;
    }
    return lines;
}

struct Dravls : ::testing::Test {
    TempDrives td;
    std::string env;
    Dravls() {
        td.make_dir("cfg");
        env = "LC_ALL=C DRAV=" + td.host("cfg") + " DRAV_DRIVES='C=" + td.host("c") + ";D=" + td.host("d") + "'";
    }
};

TEST_F(Dravls, TreePrintsTheDriveOrASubtreeReadAfresh) {
    td.make_dir("c/ONLY/INNER");
    td.write_file("c/ONLY/INNER/file.txt", "x");
    td.write_file("c/descript.ion", "only the one directory\r\n");
    // A cache saying otherwise is not read.
    td.write_file("cfg/drav.TRC", "# " + td.host("c") + "\r\n0 C:\\\r\n\r\n1 STALE\r\n\r\n");
    CommandResult r = dravls("--tree C:", env);
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.out, "C:\\\n\u2514\u2500\u2500ONLY the one directory\n   \u2514\u2500\u2500INNER\n");
    r = dravls("--tree " + td.host("c/ONLY"), env);
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.out, "C:\\ONLY\n\u2514\u2500\u2500INNER\n");
    for (const std::string& bad : {td.host("c/missing"), td.host("c/ONLY/INNER/file.txt")}) {
        r = dravls("--tree '" + bad + "'", env);
        EXPECT_NE(r.status, 0) << bad;
        EXPECT_EQ(r.out, "") << bad;
        EXPECT_NE(r.err.find("dravls: "), std::string::npos) << bad;
    }
}

TEST_F(Dravls, PrintsTheDirectoryPanel) {
    td.write_file("c/WORK/README.TXT", "hello");
    td.make_dir("c/WORK/SUB");
    td.write_file("c/WORK/descript.ion", "readme.txt Read me first\r\n");
    CommandResult r = dravls("C:\\\\WORK", env);
    ASSERT_EQ(r.status, 0) << r.err;
    auto lines = lines_of(r.out);
    ASSERT_EQ(lines.size(), 7u) << r.out;  // descript.ion made by another tool is not hidden
    EXPECT_EQ(lines[0], " Directory: C:\\WORK\\*.*");
    EXPECT_EQ(lines[1].substr(0, 22), " .               <dir>");
    EXPECT_NE(lines[1].find("current directory"), std::string::npos);
    EXPECT_NE(lines[2].find("parent directory"), std::string::npos);
    // The configuration's defaults: names in lower case, no sort (directories first).
    EXPECT_EQ(lines[3].substr(0, 17), " SUB             ");
    EXPECT_EQ(lines[4].substr(0, 25), " readme  .txt          5 ");
    EXPECT_NE(lines[4].find("\u2219\u2219\u2219a Read me first"), std::string::npos) << lines[4];
    EXPECT_EQ(lines[6].substr(0, 22), "  2 files in 31 bytes ");
    EXPECT_NE(lines[6].find(" 3 dirs "), std::string::npos);
    EXPECT_EQ(lines[6].substr(55), "space for menu");
    // A host path to the same directory gives the same panel.
    // (The bottom line's free space may change in between.)
    auto again = lines_of(dravls(td.host("c/WORK"), env).out);
    ASSERT_EQ(again.size(), lines.size());
    for (size_t i = 0; i + 1 < lines.size(); ++i) EXPECT_EQ(again[i], lines[i]);
}

TEST_F(Dravls, RootListsTheRootEntry) {
    td.write_file("d/ONLY.TXT", "x");
    CommandResult r = dravls("D:\\\\", env);
    ASSERT_EQ(r.status, 0) << r.err;
    auto lines = lines_of(r.out);
    ASSERT_EQ(lines.size(), 4u) << r.out;
    EXPECT_EQ(lines[0], " Directory: D:\\*.*");
    EXPECT_NE(lines[1].find("root directory"), std::string::npos);
    EXPECT_EQ(lines[3].substr(0, 26), "  1 file in 1 bytes  1 dir");
}

TEST_F(Dravls, ErrorsGoToStandardError) {
    td.write_file("c/PLAIN.TXT", "x");
    td.write_file("c/BROKEN.ZIP", "not an archive");
    struct Case {
        std::string args;
        std::string message;
    } cases[] = {
        {"C:\\\\MISSING", "C:\\MISSING: no such file or directory"},
        {"C:\\\\PLAIN.TXT", "C:\\PLAIN.TXT: not a directory or a known archive"},
        {"C:\\\\BROKEN.ZIP", "C:\\BROKEN.ZIP: Invalid .ZIP file"},
        {"--kind arj C:\\\\PLAIN.TXT", "C:\\PLAIN.TXT: invalid ARJ file"},
        {"--kind rar C:\\\\PLAIN.TXT", "usage: dravls"},
    };
    for (const Case& c : cases) {
        CommandResult r = dravls(c.args, env);
        EXPECT_NE(r.status, 0) << c.args;
        EXPECT_NE(r.err.find(c.message), std::string::npos) << c.args << ": " << r.err;
        EXPECT_EQ(r.out, "") << c.args;
    }
}

// A FIFO is never waited for: neither one named as an archive nor one that
// stands where the descriptions are read.
TEST_F(Dravls, FifosAreNotWaitedFor) {
    ASSERT_EQ(mkfifo(td.host("c/PIPE.ZIP").c_str(), 0644), 0);
    td.make_dir("c/D");
    ASSERT_EQ(mkfifo(td.host("c/D/DESCRIPT.ION").c_str(), 0644), 0);
    const std::string limited = env + " timeout 30";
    CommandResult r = dravls("C:\\\\PIPE.ZIP", limited);
    EXPECT_EQ(r.status, 1);
    EXPECT_NE(r.err.find("C:\\PIPE.ZIP: unable to read .ZIP file"), std::string::npos) << r.err;
    r = dravls("C:\\\\D", limited);
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_NE(r.out.find("descript.ion          0"), std::string::npos) << r.out;
    EXPECT_NE(r.out.find("\u2219\u2219s\u2219"), std::string::npos) << r.out;  // listed as a special file
}

// A directory the user may not read or enter is reported, not listed empty.
TEST_F(Dravls, UnreadableDirectoriesAreReported) {
    chmod(td.root().c_str(), 0755);
    chmod(td.host("c").c_str(), 0755);
    chmod(td.host("cfg").c_str(), 0755);
    const char* const modes[] = {"700", "744", "711"};
    for (const char* mode : modes) {
        std::string rel = std::string("c/locked") + mode;
        td.write_file(rel + "/inside.txt", "x");
        chmod(td.host(rel).c_str(), static_cast<mode_t>(std::stoi(mode, nullptr, 8)));
    }
    std::string failure;
    bool ran = test::run_unprivileged(
        [&] {
            std::string out;
            for (const char* mode : modes) {
                std::string dos = std::string("C:\\\\LOCKED") + mode;
                CommandResult r = dravls(dos, env);
                if (r.status == 0) out += dos + " listed with status 0; ";
                if (r.err.find("Invalid directory") == std::string::npos) out += dos + " said: " + r.err + "; ";
                if (!r.out.empty()) out += dos + " printed: " + r.out + "; ";
            }
            return out;
        },
        failure);
    if (!ran) GTEST_SKIP() << "no unprivileged user for permission tests: " << failure;
    EXPECT_EQ(failure, "");
}

TEST_F(Dravls, HostNamesAreShownThroughTheScreenCells) {
    td.write_file("c/N/caf\xc3\xa9.txt", "x");      // é exists in code page 437
    td.write_file("c/N/\xe2\x82\xac.txt", "x");     // € does not: a replacement cell
    td.write_file("c/N/a-rather-long-file-name.txt", "x");
    CommandResult r = dravls(td.host("c/N"), env);
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_NE(r.out.find(" caf\xc3\xa9    .txt "), std::string::npos) << r.out;
    EXPECT_NE(r.out.find(" \xc2\xbf       .txt "), std::string::npos) << r.out;
    EXPECT_NE(r.out.find(" a-rathe\xe2\x96\xba.txt "), std::string::npos) << r.out;  // ►, not the tag mark »
}

}  // namespace
}  // namespace drav

namespace drav {
namespace {

TEST_F(Dravls, FindPrintsFilesThenArchiveMembers) {
    td.write_file("c/DOCS/README", "x");
    td.write_file("c/DOCS/README.TXT", "x");
    td.make_dir("c/ARCH");
    ASSERT_EQ(test::run_command("cp " DRAV_SOURCE_DIR "/tests/fixtures/archives/zip/basic.zip " + td.host("c/ARCH/B.ZIP")).status, 0);
    ASSERT_EQ(mkfifo(td.host("c/ARCH/PIPE.ZIP").c_str(), 0600), 0);

    struct Case {
        std::string args;
        std::vector<std::string> lines;
    };
    const Case cases[] = {
        // Default: from the current drive's root (C:\ here).
        {"--find readme", {"C:\\DOCS\\README", "C:\\ARCH\\B.ZIP README"}},
        {"--find '*.TXT' C:\\\\DOCS", {"C:\\DOCS\\README.TXT"}},
        {"--find README " + td.host("c/ARCH"), {"C:\\ARCH\\B.ZIP README"}},
        {"--find NOTHING", {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.args);
        CommandResult r = dravls(c.args, env);
        EXPECT_EQ(r.status, 0) << r.err;
        EXPECT_EQ(lines_of(r.out), c.lines);
    }
}

// A hit's path is host text written to a terminal: a name holding an
// escape sequence or a line break shows them as the panel does, and stays
// one line.
TEST_F(Dravls, FindNeverWritesControlCharactersOfNames) {
    td.write_file("c/E/evil\x1b[2J.TXT", "x");
    td.write_file("c/E/two\nlines.TXT", "x");
    CommandResult r = dravls("--find '*.TXT' C:\\\\E", env);
    ASSERT_EQ(r.status, 0) << r.err;
    std::vector<std::string> lines = lines_of(r.out);
    std::sort(lines.begin(), lines.end());  // the walk takes a directory's entries in host order
    EXPECT_EQ(lines, (std::vector<std::string>{"C:\\E\\evil\xc2\xbf[2J.TXT",  // ¿
                                               "C:\\E\\two\xc2\xbflines.TXT"}))
        << r.out;
}

TEST_F(Dravls, FindFromAPlaceThatCannotBeReadFails) {
    for (const std::string& where : {std::string("C:\\\\NONE"), td.host("c/none")}) {
        CommandResult r = dravls("--find X " + where, env);
        EXPECT_NE(r.status, 0);
        EXPECT_EQ(r.out, "");
        EXPECT_NE(r.err.find("cannot read the directory"), std::string::npos) << r.err;
    }
    EXPECT_NE(dravls("--find", env).status, 0);
}

// Output that cannot be written is a failure, never a quiet success; a run
// with nothing to print writes nothing and succeeds.
TEST_F(Dravls, OutputThatCannotBeWrittenIsAnError) {
    td.write_file("c/WORK/README.TXT", "hello");
    for (std::string args : {"C:\\\\WORK", "--tree C:", "--find README.TXT C:"}) {
        CommandResult r = dravls(args + " > /dev/full", env);
        EXPECT_EQ(r.status, 1) << args;
        EXPECT_NE(r.err.find("dravls: write error"), std::string::npos) << args << ": " << r.err;
    }
    CommandResult r = dravls("--find NOTHING C:", env);
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.out, "");
}

}  // namespace
}  // namespace drav
