// The platform's file copy in a run of copies into one directory: a target
// name is found whatever its case, whether the copy itself, the platform or
// another program made it, and a name that appears while the data is being
// copied is never replaced.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <functional>
#include <set>
#include <thread>

#include "platform/ascii.h"
#include "platform/dos_types.h"
#include "support/temp_drives.h"

namespace drav {
namespace {

using test::TempDrives;

std::set<std::string> names_in(const std::string& host_dir) {
    std::set<std::string> names;
    for (const auto& e : std::filesystem::directory_iterator(host_dir)) names.insert(e.path().filename().string());
    return names;
}

// A change made by another program a time-stamp tick after the last one
// (kernels with coarse time stamps give changes within one tick one time).
void as_another_program(const std::function<void()>& change) {
    std::this_thread::sleep_for(std::chrono::milliseconds(15));
    change();
}

struct Step {
    const char* what;
    std::function<void(TempDrives&, Platform&)> before;  // a change before the copy, or none
    const char* target;
    bool asked;                        // the copy asked before replacing an existing file
    std::set<std::string> dest_after;  // the names in DEST afterwards
};

TEST(CopyNames, ARunOfCopiesFindsEveryExistingNameWhateverItsCase) {
    TempDrives td;
    td.write_file("c/SRC.TXT", "new");
    td.make_dir("d/dest");
    Platform& p = td.platform();
    const Step steps[] = {
        {"a new name", nullptr, "D:\\dest\\one.txt", false, {"one.txt"}},
        {"the copy's own new name, in another case", nullptr, "D:\\dest\\ONE.TXT", true, {"one.txt"}},
        {"a second new name", nullptr, "D:\\dest\\Two.Txt", false, {"one.txt", "Two.Txt"}},
        {"a name another program made",
         [](TempDrives& t, Platform&) { as_another_program([&] { t.write_file("d/dest/three.txt", "theirs"); }); },
         "D:\\dest\\THREE.TXT", true, {"one.txt", "Two.Txt", "three.txt"}},
        {"a name another program removed",
         [](TempDrives& t, Platform&) { as_another_program([&] { std::filesystem::remove(t.host("d/dest/one.txt")); }); },
         "D:\\dest\\ONE.TXT", false, {"ONE.TXT", "Two.Txt", "three.txt"}},
        {"a name the platform renamed",
         [](TempDrives&, Platform& pl) { ASSERT_EQ(pl.rename_file("D:\\dest\\TWO.TXT", "D:\\dest\\four.txt"), 0); },
         "D:\\dest\\FOUR.TXT", true, {"ONE.TXT", "four.txt", "three.txt"}},
        {"a name the platform deleted",
         [](TempDrives&, Platform& pl) { ASSERT_EQ(pl.delete_file("D:\\dest\\THREE.TXT"), 0); },
         "D:\\dest\\Three.txt", false, {"ONE.TXT", "four.txt", "Three.txt"}},
    };
    for (const Step& s : steps) {
        SCOPED_TRACE(s.what);
        if (s.before) s.before(td, p);
        bool asked = false;
        CopyCallbacks callbacks;
        callbacks.replace_existing = [&] {
            asked = true;
            return true;
        };
        CopyFailure failure;
        ASSERT_EQ(p.copy_file("C:\\SRC.TXT", s.target, callbacks, failure), 0);
        EXPECT_EQ(asked, s.asked);
        EXPECT_EQ(names_in(td.host("d/dest")), s.dest_after);
        for (const std::string& name : s.dest_after) {  // the copy went to the one name it found
            if (ascii_iequal(name, std::string(s.target).substr(8))) {
                EXPECT_EQ(td.read_file("d/dest/" + name), "new");
            }
        }
    }
}

// A run of deletes in one directory (marked files) keeps that directory's
// names up to date with its own removals, and still sees what another
// program changes and the case variants of a name.
TEST(CopyNames, ARunOfDeletesFindsEveryNameWhateverItsCase) {
    TempDrives td;
    td.write_file("c/SRC.TXT", "new");
    for (const char* name : {"a.txt", "b.txt", "twin.txt", "TWIN.TXT"}) td.write_file(std::string("d/dest/") + name, "old");
    Platform& p = td.platform();
    auto copy_asks = [&](const std::string& target) {
        bool asked = false;
        CopyCallbacks callbacks;
        callbacks.replace_existing = [&] {
            asked = true;
            return false;
        };
        CopyFailure failure;
        p.copy_file("C:\\SRC.TXT", target, callbacks, failure);
        return asked;
    };
    struct Step {
        const char* what;
        std::function<void()> run;
        std::set<std::string> dest_after;
    };
    const Step steps[] = {
        {"a delete by another case", [&] { EXPECT_EQ(p.delete_file("D:\\dest\\A.TXT"), 0); },
         {"b.txt", "twin.txt", "TWIN.TXT"}},
        {"the deleted name is free", [&] { EXPECT_FALSE(copy_asks("D:\\dest\\a.TXT")); },
         {"a.TXT", "b.txt", "twin.txt", "TWIN.TXT"}},
        {"deletes one after another", [&] {
             EXPECT_EQ(p.delete_file("D:\\dest\\B.TXT"), 0);
             EXPECT_NE(p.delete_file("D:\\dest\\b.txt"), 0);
             EXPECT_EQ(p.delete_file("D:\\dest\\A.txt"), 0);
         },
         {"twin.txt", "TWIN.TXT"}},
        {"a name another program made",
         [&] {
             as_another_program([&] { td.write_file("d/dest/c.txt", "theirs"); });
             EXPECT_EQ(p.delete_file("D:\\dest\\C.TXT"), 0);
         },
         {"twin.txt", "TWIN.TXT"}},
        {"one of two case variants", [&] { EXPECT_EQ(p.delete_file("D:\\dest\\TWIN.TXT"), 0); }, {"twin.txt"}},
        {"the other variant is still there", [&] { EXPECT_TRUE(copy_asks("D:\\dest\\Twin.Txt")); }, {"twin.txt"}},
    };
    for (const Step& s : steps) {
        SCOPED_TRACE(s.what);
        s.run();
        EXPECT_EQ(names_in(td.host("d/dest")), s.dest_after);
    }
}

// A file large enough to be copied in several steps: its copy gets its name
// only when complete. (A small file is created under its name at once, and
// that creation fails on an existing name.)
TEST(CopyNames, ANameThatAppearsDuringTheCopyIsNeverReplaced) {
    TempDrives td;
    td.write_file("c/SRC.TXT", std::string(3 << 20, 'n'));
    td.make_dir("d/dest");
    Platform& p = td.platform();
    CopyCallbacks callbacks;
    callbacks.progress = [&](uint64_t) {
        td.write_file("d/dest/late.txt", "theirs");  // made while the copy is under way
        return true;
    };
    CopyFailure failure;
    EXPECT_NE(p.copy_file("C:\\SRC.TXT", "D:\\dest\\late.txt", callbacks, failure), 0);
    EXPECT_EQ(failure.step, CopyStep::create_target);
    EXPECT_EQ(failure.host_error, EEXIST);
    EXPECT_EQ(td.read_file("d/dest/late.txt"), "theirs");
    EXPECT_EQ(names_in(td.host("d/dest")), std::set<std::string>{"late.txt"});  // nothing left behind
}

// A small file is written under its name at once; a copy that fails removes
// it, but not a file another program has put under that name meanwhile.
TEST(CopyNames, AFailedSmallCopyRemovesOnlyItsOwnFile) {
    TempDrives td;
    td.write_file("c/SRC.TXT", "new");
    td.make_dir("d/dest");
    Platform& p = td.platform();
    CopyCallbacks callbacks;
    callbacks.progress = [&](uint64_t) {
        std::filesystem::rename(td.host("d/dest/mine.txt"), td.host("d/dest/moved.txt"));
        td.write_file("d/dest/mine.txt", "theirs");
        return false;  // the copy is stopped
    };
    CopyFailure failure;
    EXPECT_NE(p.copy_file("C:\\SRC.TXT", "D:\\dest\\mine.txt", callbacks, failure), 0);
    EXPECT_EQ(failure.step, CopyStep::aborted);
    EXPECT_EQ(td.read_file("d/dest/mine.txt"), "theirs");
}

}  // namespace
}  // namespace drav
