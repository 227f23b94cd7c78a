// Copying files and trees on real drives: the overwrite questions, what a
// copy carries over, the refusals that protect the source, and the tree copy.
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/time.h>
#include <sys/xattr.h>
#include <unistd.h>

#include "fileops/copy.h"
#include "fileops_fixture.h"
#include "listing/descriptions.h"

namespace drav::test {
namespace {

constexpr time_t JAN_2024 = 1704110400;  // 2024-01-01 12:00 UTC
// 366 days, 31,622,400 seconds, is an offset far beyond the one second that still counts as equal
// stamps.
constexpr time_t YEAR = 366 * 24 * 3600;

// Sets both access and modification time; with AT_SYMLINK_NOFOLLOW a link gets its own time. A
// failed ASSERT here ends only this helper, not the calling test.
void set_mtime(const std::string& host, time_t sec, long nsec = 0) {
    struct timespec ts[2] = {{sec, nsec}, {sec, nsec}};
    ASSERT_EQ(utimensat(AT_FDCWD, host.c_str(), ts, AT_SYMLINK_NOFOLLOW), 0) << host;
}

// If stat fails, the zero-filled struct is returned, so a missing file shows as mode 0 and time 0.
struct stat stat_of(const std::string& host) {
    struct stat st {};
    stat(host.c_str(), &st);
    return st;
}

// Leftovers of a copy that did not finish.
bool temporary_files_in(const std::string& host_dir) {
    for (const auto& e : std::filesystem::directory_iterator(host_dir))
        if (e.path().filename().string().rfind(".drav-copy-", 0) == 0) return true;
    return false;
}

struct OverwriteCase {
    const char* what;
    time_t target_offset;  // target's time minus the source's; 0 with no_target for none
    bool no_target;
    bool verify;
    KeyCode answer;  // 0: no question expected
    const char* question;
    bool copied;
};

// A target a year newer makes the source "older", a year older makes it "newer", and one second
// apart counts as equal, so the question carries no word. With verify off, even a newer target is
// overwritten without a question.
TEST_F(FileopsTest, OverwriteQuestionsFollowTheTimeStamps) {
    const OverwriteCase cases[] = {
        {"equal stamps, yes", 0, false, true, 'Y', "C:\\DEST\\A.TXT already exists, overwrite?", true},
        {"equal stamps, no", 0, false, true, 'N', "C:\\DEST\\A.TXT already exists, overwrite?", false},
        {"target a year newer", YEAR, false, true, 'N', "older C:\\DEST\\A.TXT already exists, overwrite?", false},
        {"target a year older", -YEAR, false, true, 'Y', "newer C:\\DEST\\A.TXT already exists, overwrite?", true},
        {"one second apart is equal", 1, false, true, 'N', "C:\\DEST\\A.TXT already exists, overwrite?", false},
        {"verify off overwrites", YEAR, false, false, 0, "", true},
        {"no target, no question", 0, true, true, 0, "", true},
    };
    drives.make_dir("c/DEST");
    begin();
    for (const OverwriteCase& c : cases) {
        SCOPED_TRACE(c.what);
        forget();
        drives.write_file("c/A.TXT", "new content");
        set_mtime(drives.host("c/A.TXT"), JAN_2024);
        // Clears the target left by the previous case; for the no_target case it stays absent.
        std::filesystem::remove(drives.host("c/DEST/A.TXT"));
        if (!c.no_target) {
            drives.write_file("c/DEST/A.TXT", "old");
            set_mtime(drives.host("c/DEST/A.TXT"), JAN_2024 + c.target_offset);
        }
        state().verify_mode = c.verify;
        if (c.answer) script({c.answer});
        int rc = copy_file(state(), "A.TXT", "C:\\DEST\\");
        // copy_file gives 0 when the file was copied and -1 when the answer was No.
        EXPECT_EQ(rc, c.copied ? 0 : -1);
        if (*c.question) {
            EXPECT_TRUE(shown(c.question));
        } else {
            EXPECT_FALSE(shown("already exists"));
        }
        EXPECT_EQ(drives.read_file("c/DEST/A.TXT"), c.copied ? "new content" : "old");
        EXPECT_TRUE(errors.empty());
        EXPECT_TRUE(console.script_done());
    }
    // Checked after all cases, declined ones included: no temporary file may remain.
    EXPECT_FALSE(temporary_files_in(drives.host("c/DEST")));
}

// A target whose time cannot be read (here a dangling link) is there all the
// same: the copy asks before it takes its place.
TEST_F(FileopsTest, ATargetWithoutATimeIsAskedAbout) {
    drives.write_file("c/A.TXT", "new content");
    drives.make_dir("c/DEST");
    begin();
    for (KeyCode answer : {'N', 'Y'}) {
        SCOPED_TRACE(static_cast<char>(answer));
        forget();
        std::filesystem::remove(drives.host("c/DEST/A.TXT"));
        // The link points at a path that does not exist, so the target's time cannot be read, yet
        // its name is taken.
        std::filesystem::create_symlink(drives.host("nowhere"), drives.host("c/DEST/A.TXT"));
        script({answer});
        EXPECT_EQ(copy_file(state(), "A.TXT", "C:\\DEST\\"), answer == 'Y' ? 0 : -1);
        EXPECT_TRUE(shown("C:\\DEST\\A.TXT already exists, overwrite?"));
        // No keeps the link; Yes replaces the link itself with a file instead of writing through
        // it, which the absent "nowhere" confirms.
        EXPECT_EQ(std::filesystem::is_symlink(drives.host("c/DEST/A.TXT")), answer == 'N');
        if (answer == 'Y') {
            EXPECT_EQ(drives.read_file("c/DEST/A.TXT"), "new content");
        }
        EXPECT_FALSE(drives.exists("nowhere"));
        EXPECT_TRUE(errors.empty());
    }
}

TEST_F(FileopsTest, CopyCarriesTimePermissionsAndDescriptionButNotReadOnly) {
    drives.write_file("c/run.sh", "#!/bin/sh\necho hi\n");
    chmod(drives.host("c/run.sh").c_str(), 0555);  // read-only, executable
    set_mtime(drives.host("c/run.sh"), JAN_2024, 123456789);
    drives.make_dir("d/out");
    begin();
    ASSERT_EQ(set_description(state().platform, "C:\\run.sh", "the runner"), 0);
    ASSERT_EQ(copy_file(state(), "run.sh", "D:\\out\\"), 0);
    struct stat st = stat_of(drives.host("d/out/run.sh"));
    // The source is 0555; the copy gains only the owner's write bit, 0755, and keeps execute.
    EXPECT_EQ(st.st_mode & 0777, 0755u);  // owner-writable, still executable
    EXPECT_EQ(st.st_mtim.tv_sec, JAN_2024);
    // The nanosecond part of the time is carried too, not just the seconds.
    EXPECT_EQ(st.st_mtim.tv_nsec, 123456789);
    EXPECT_EQ(drives.read_file("d/out/run.sh"), "#!/bin/sh\necho hi\n");
    EXPECT_EQ(get_description(state().platform, "D:\\out\\run.sh"), "the runner");
    uint8_t attributes = 0;
    ASSERT_EQ(state().platform.get_attributes("D:\\out\\run.sh", attributes), 0);
    // Clearing the read-only bit must leave the copy with none of read-only, hidden or system.
    EXPECT_EQ(attributes & (ATTR_READ_ONLY | ATTR_HIDDEN | ATTR_SYSTEM), 0);
    // A complete target path names the copy itself.
    ASSERT_EQ(copy_file(state(), "run.sh", "D:\\out\\other.sh"), 0);
    EXPECT_EQ(get_description(state().platform, "D:\\out\\other.sh"), "the runner");
    EXPECT_TRUE(errors.empty());
}

TEST_F(FileopsTest, StoredDosBitsAreNotCarried) {
    drives.write_file("c/SYS.DAT", "s");
    // The host filesystem may not allow user extended attributes; without them there are no stored
    // DOS bits to test.
    if (!user_xattrs_work(drives.host("c/SYS.DAT"))) GTEST_SKIP() << "no user extended attributes here";
    setxattr(drives.host("c/SYS.DAT").c_str(), "user.DOSATTRIB", "0x6", 3, 0);  // hidden, system
    begin();
    ASSERT_EQ(copy_file(state(), "SYS.DAT", "D:\\"), 0);
    uint8_t attributes = 0;
    ASSERT_EQ(state().platform.get_attributes("D:\\SYS.DAT", attributes), 0);
    EXPECT_EQ(attributes & (ATTR_HIDDEN | ATTR_SYSTEM), 0);
    // Even though none of the source's stored bits are carried, the copy is marked with the
    // archive bit.
    EXPECT_NE(attributes & ATTR_ARCHIVE, 0);
}

struct FailureCase {
    const char* what;
    const char* source;
    const char* target;
    const char* message;
};

TEST_F(FileopsTest, CopyFailuresChangeNothing) {
    drives.write_file("c/A.TXT", "precious");
    drives.write_file("d/RO.TXT", "read-only target");
    chmod(drives.host("d/RO.TXT").c_str(), 0444);
    drives.make_dir("d/A.TXT.DIR");
    drives.make_dir("d/SUB/A.TXT");  // a directory where the copy would go
    std::filesystem::create_hard_link(drives.host("c/A.TXT"), drives.host("c/HARD.TXT"));
    std::filesystem::create_symlink(drives.host("c/A.TXT"), drives.host("c/LINK.TXT"));
    ASSERT_EQ(mkfifo(drives.host("c/PIPE").c_str(), 0644), 0);
    // Each refusal gives exactly one message and -1; a file counts as the source itself also
    // through another case, a hard link or a symbolic link, and a FIFO is refused because it is
    // not a regular file.
    const FailureCase cases[] = {
        {"missing source", "NONE.TXT", "D:\\", "Unable to open NONE.TXT"},
        {"read-only target", "A.TXT", "D:\\RO.TXT", "Unable to create D:\\RO.TXT"},
        {"directory in the way", "A.TXT", "D:\\SUB\\", "Unable to create D:\\SUB\\A.TXT"},
        {"no such directory", "A.TXT", "D:\\NOWHERE\\", "Unable to create D:\\NOWHERE\\A.TXT"},
        {"onto itself", "A.TXT", "C:\\A.TXT", "Unable to copy C:\\A.TXT onto itself"},
        {"onto itself in another case", "A.TXT", "C:\\a.txt", "Unable to copy C:\\a.txt onto itself"},
        {"onto a hard link of itself", "A.TXT", "C:\\HARD.TXT", "Unable to copy C:\\HARD.TXT onto itself"},
        {"onto a symbolic link to itself", "A.TXT", "C:\\LINK.TXT", "Unable to copy C:\\LINK.TXT onto itself"},
        {"a FIFO is no file to copy", "PIPE", "D:\\", "Unable to copy PIPE: not a regular file"},
    };
    begin();
    state().verify_mode = false;  // overwrite without asking: only the refusals stop it
    for (const FailureCase& c : cases) {
        SCOPED_TRACE(c.what);
        forget();
        // Reset for each case so that the check below sees only what this copy did.
        state().process.abort_requested = false;
        EXPECT_EQ(copy_file(state(), c.source, c.target), -1);
        ASSERT_EQ(errors.size(), 1u);
        EXPECT_EQ(errors[0], c.message);
        EXPECT_FALSE(state().process.abort_requested);  // only a failure of the data stops a run
        EXPECT_EQ(drives.read_file("c/A.TXT"), "precious");
    }
    // The read-only target keeps its content even with overwriting allowed.
    EXPECT_EQ(drives.read_file("d/RO.TXT"), "read-only target");
    EXPECT_FALSE(drives.exists("d/PIPE"));
    EXPECT_FALSE(temporary_files_in(drives.host("c")));
    EXPECT_FALSE(temporary_files_in(drives.host("d")));
}

// Esc typed while a file is copied stops the copy: no box, the run over
// marked files stops, and nothing of the copy is left under any name. A small
// new file is written under its own name at once, a larger one without a
// name, a replacing one under a temporary name.
TEST_F(FileopsTest, EscDuringACopyLeavesNothing) {
    struct Case {
        const char* what;
        const char* source;
        const char* old_target;  // nullptr: none
    } cases[] = {
        {"a small new file", "SMALL.BIN", nullptr},
        {"a large new file", "BIG.BIN", nullptr},
        {"a file replacing another", "BIG.BIN", "old"},
    };
    // 100 << 10 is 102,400 bytes and 3 << 20 is 3,145,728 bytes, the two sizes that take the
    // different writing paths the comment above names.
    drives.write_file("c/SMALL.BIN", std::string(100 << 10, 's'));
    drives.write_file("c/BIG.BIN", std::string(3 << 20, 'x'));
    drives.make_dir("d/OUT");
    begin();
    state().verify_mode = false;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        forget();
        state().process.abort_requested = false;
        const std::string target = std::string("d/OUT/") + c.source;
        if (c.old_target) drives.write_file(target, c.old_target);
        // Esc is queued before the copy starts; the copy reads it while it runs and stops with -1
        // and no error box.
        console.push_key(KEY_ESC);
        EXPECT_EQ(copy_file(state(), c.source, "D:\\OUT\\"), -1);
        EXPECT_TRUE(errors.empty());
        EXPECT_TRUE(state().process.abort_requested);
        // A new target leaves nothing behind, while a replaced one still holds its old content.
        EXPECT_EQ(drives.exists(target), c.old_target != nullptr);
        if (c.old_target) {
            EXPECT_EQ(drives.read_file(target), c.old_target);
        }
        EXPECT_FALSE(temporary_files_in(drives.host("d/OUT")));
    }
}

// The same directory reached through a second drive letter.
TEST(CopyThroughAnotherDrive, TheSourceItselfIsRefused) {
    // Both drive letters map to the same host directory c, so E:\A.TXT is the same file as
    // C:\A.TXT.
    TempDrives td({{'C', "c"}, {'E', "c"}});
    td.write_file("c/A.TXT", "precious");
    AppState app(td.platform());
    std::vector<std::string> errors;
    app.ui.error_box = [&errors](const std::string& text) { errors.push_back(text); };
    // The target's name in the message is the E: path, though the source was given as C:.
    EXPECT_EQ(copy_file(app, "C:\\A.TXT", "E:\\"), -1);
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_EQ(errors[0], "Unable to copy E:\\A.TXT onto itself");
    EXPECT_EQ(td.read_file("c/A.TXT"), "precious");
    // A move there is refused as a move into the current directory.
    app.panel.panel_directory = "C:\\";
    app.copy_target = "E:\\";
    // move_entry returns 0 but sets abort_requested, so a run over marked files stops after this
    // message.
    EXPECT_EQ(move_entry(app, "A.TXT"), 0);
    EXPECT_EQ(errors.back(), "Can't move to current directory!");
    EXPECT_TRUE(app.process.abort_requested);
    EXPECT_EQ(td.read_file("c/A.TXT"), "precious");
}

// Copying into the panel's own directory prompts with "dup file" for another name; type queues the
// answer before the call reads it.
TEST_F(FileopsTest, CopyIntoThePanelsOwnDirectoryAsksForANewName) {
    drives.write_file("c/A.TXT", "a");
    begin();
    state().copy_target = "C:\\";
    type("B.TXT");
    EXPECT_EQ(copy_to_target(state(), "A.TXT"), 0);
    EXPECT_TRUE(shown("dup file"));
    EXPECT_EQ(drives.read_file("c/B.TXT"), "a");
    EXPECT_EQ(state().copy_target, "C:\\");  // the remembered target stays the directory
    // Esc at the prompt skips the file and still returns 0, with no error.
    type("", KEY_ESC);  // Esc skips this file
    EXPECT_EQ(copy_to_target(state(), "A.TXT"), 0);
    // "a.txt" differs only in case from A.TXT, so it names the source itself and is refused with
    // one error, leaving the source unchanged.
    type("a.txt");  // its own name: refused, not truncated
    EXPECT_EQ(copy_to_target(state(), "A.TXT"), 0);
    EXPECT_EQ(drives.read_file("c/A.TXT"), "a");
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_EQ(errors[0], "Unable to copy C:\\a.txt onto itself");
}

TEST_F(FileopsTest, TreeCopyRecreatesTheTreeWithDescriptionsAndLinks) {
    drives.write_file("c/SRC/TOP.TXT", "top");
    drives.write_file("c/SRC/.hidden", "dot");
    drives.write_file("c/SRC/SUB/DEEP/LEAF.TXT", "leaf");
    drives.write_file("c/OUTSIDE/KEEP.TXT", "outside");
    std::filesystem::create_directory_symlink(drives.host("c/OUTSIDE"), drives.host("c/SRC/SUB/OUT"));
    std::filesystem::create_symlink("TOP.TXT", drives.host("c/SRC/TOP.LNK"));
    drives.make_dir("d/COPY");
    begin();
    ASSERT_EQ(set_description(state().platform, "C:\\SRC\\SUB\\DEEP\\LEAF.TXT", "a leaf"), 0);
    // GONE.TXT is described but does not exist, so its line must not travel with the copied files.
    ASSERT_EQ(set_description(state().platform, "C:\\SRC\\SUB\\DEEP\\GONE.TXT", "a file no longer there"), 0);
    copy_tree(state(), "D:\\COPY", "C:\\SRC");
    EXPECT_TRUE(errors.empty()) << errors.front();
    EXPECT_EQ(drives.read_file("d/COPY/TOP.TXT"), "top");
    EXPECT_EQ(drives.read_file("d/COPY/.hidden"), "dot");
    EXPECT_EQ(drives.read_file("d/COPY/SUB/DEEP/LEAF.TXT"), "leaf");
    EXPECT_EQ(get_description(state().platform, "D:\\COPY\\SUB\\DEEP\\LEAF.TXT"), "a leaf");
    // The description file itself is not copied: only the copied files' lines arrive.
    EXPECT_EQ(drives.read_file("d/COPY/SUB/DEEP/descript.ion").find("GONE"), std::string::npos);
    // Links stay links: the directory behind one is not copied.
    EXPECT_TRUE(std::filesystem::is_symlink(drives.host("d/COPY/SUB/OUT")));
    EXPECT_EQ(std::filesystem::read_symlink(drives.host("d/COPY/SUB/OUT")), drives.host("c/OUTSIDE"));
    // A link to a directory keeps its absolute target; a relative link keeps its relative text.
    EXPECT_EQ(std::filesystem::read_symlink(drives.host("d/COPY/TOP.LNK")), "TOP.TXT");
}

TEST_F(FileopsTest, TreeCopyRefusesSpecialFilesAndGoesOn) {
    drives.write_file("c/SRC/A.TXT", "a");
    ASSERT_EQ(mkfifo(drives.host("c/SRC/PIPE").c_str(), 0644), 0);
    drives.write_file("c/SRC/SUB/B.TXT", "b");
    drives.make_dir("d/COPY");
    begin();
    // The FIFO is refused with one error, the files beside and below it are still copied, and the
    // run is not aborted.
    copy_tree(state(), "D:\\COPY", "C:\\SRC");  // would block for ever on reading the FIFO
    EXPECT_EQ(errors, std::vector<std::string>{"Unable to copy C:\\SRC\\PIPE: not a regular file"});
    EXPECT_FALSE(drives.exists("d/COPY/PIPE"));
    EXPECT_EQ(drives.read_file("d/COPY/A.TXT"), "a");
    EXPECT_EQ(drives.read_file("d/COPY/SUB/B.TXT"), "b");
    EXPECT_FALSE(state().process.abort_requested);
}

// A platform on which one directory cannot be read, as one without read
// permission is for any user but root.
class UnreadableDirectory : public FakePlatform {
public:
    UnreadableDirectory(Platform& real, std::string name) : FakePlatform(real), name_(std::move(name)) {}
    // Any path ending with name_ is refused as unreadable; e.g. "C:\SRC\LOCKED" ends with "LOCKED"
    // and gets DOS_ACCESS_DENIED, while other paths go to the real platform.
    int read_walk_directory(const std::string& path, WalkListing& out) override {
        if (path.size() >= name_.size() && path.compare(path.size() - name_.size(), name_.size(), name_) == 0)
            return DOS_ACCESS_DENIED;
        return FakePlatform::read_walk_directory(path, out);
    }

private:
    std::string name_;
};

// A directory of the tree that cannot be read is reported, the rest copied.
TEST_F(FileopsTest, TreeCopyReportsADirectoryItCannotRead) {
    drives.write_file("c/SRC/A.TXT", "a");
    drives.write_file("c/SRC/LOCKED/B.TXT", "b");
    drives.write_file("c/SRC/Z.TXT", "z");
    drives.make_dir("d/COPY");
    begin_on<UnreadableDirectory>("", "LOCKED");
    // The one error names the unreadable directory; its files are missing from the copy, while
    // A.TXT and Z.TXT before and after it are copied.
    copy_tree(state(), "D:\\COPY", "C:\\SRC");
    EXPECT_EQ(errors, std::vector<std::string>{"Unable to read directory C:\\SRC\\LOCKED"});
    EXPECT_EQ(drives.read_file("d/COPY/A.TXT"), "a");
    EXPECT_EQ(drives.read_file("d/COPY/Z.TXT"), "z");
    EXPECT_FALSE(drives.exists("d/COPY/LOCKED/B.TXT"));
}

TEST_F(FileopsTest, TreeCopyIntoItsOwnSubtreeIsRefused) {
    drives.write_file("c/SRC/A.TXT", "a");
    drives.make_dir("c/SRC/INNER");
    begin();
    // The source itself, a subdirectory, and a lowercase spelling with a trailing backslash are
    // all inside the source; each gives exactly one message.
    for (const char* target : {"C:\\SRC\\INNER", "C:\\SRC", "c:\\src\\inner\\"}) {
        SCOPED_TRACE(target);
        forget();
        copy_tree(state(), target, "C:\\SRC");
        ASSERT_EQ(errors.size(), 1u);
        EXPECT_EQ(errors[0], "Unable to copy C:\\SRC into itself");
    }
    EXPECT_FALSE(drives.exists("c/SRC/INNER/A.TXT"));
    copy_tree(state(), "C:\\", "C:\\SRC");  // the parent is fine
    EXPECT_EQ(drives.read_file("c/A.TXT"), "a");
}

TEST_F(FileopsTest, ValidDirectories) {
    drives.make_dir("c/DOCS");
    drives.write_file("c/FILE.TXT");
    begin();
    struct Case {
        const char* path;
        bool valid;
    } const cases[] = {{"", true},           {"\\", true},          {"C:", true},
                       {"C:\\", true},       {"C:\\DOCS", true},    {"C:\\DOCS\\", true},
                       {"c:\\docs", true},   {"C:\\NONE", false},   {"C:\\FILE.TXT", false},
                       {"Q:\\", false},      {"1:\\", false},       {"DOCS", true}};
    for (const Case& c : cases) EXPECT_EQ(is_valid_directory(state(), c.path), c.valid) << c.path;
}

}  // namespace
}  // namespace drav::test
