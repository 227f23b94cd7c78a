// Host names that DOS paths would read otherwise: a colon after the first
// letter ("c:notes" reads as NOTES on drive C:), a colon further on, a
// backslash (a separator in every DOS path).
#include <sys/stat.h>

#include <filesystem>
#include <functional>

#include "fileops/copy.h"
#include "fileops/delete.h"
#include "fileops/rename.h"
#include "fileops_fixture.h"
#include "listing/descriptions.h"

namespace drav::test {
namespace {

// True only when stat succeeds and the owner's write bit is clear, so a missing file counts as not
// read-only.
bool read_only(const std::string& host) {
    struct stat st;
    return stat(host.c_str(), &st) == 0 && (st.st_mode & S_IWUSR) == 0;
}

// Every command works on the file of that name and takes its description,
// never the file the part after the colon names.
TEST_F(FileopsTest, CommandsOnANameWithAColonWorkOnThatFile) {
    drives.write_file("c/victim.txt", "victim");
    begin();
    Platform& p = state().platform;
    struct Case {
        const char* what;
        std::function<void(const std::string& name)> run;
        // What became of the file: where it is, its contents, its description.
        std::function<void(const std::string& name)> check;
    };
    const Case cases[] = {
        {"delete", [&](const std::string& name) { EXPECT_EQ(delete_file_entry(state(), name), 1); },
         [&](const std::string& name) { EXPECT_FALSE(drives.exists("c/" + name)); }},
        {"copy",
         [&](const std::string& name) {
             state().copy_target = "D:\\";
             copy_to_target(state(), name);
         },
         [&](const std::string& name) {
             // A copy leaves the source in place, and its description follows it to D:.
             EXPECT_EQ(drives.read_file("d/" + name), "odd");
             EXPECT_EQ(get_description(p, "D:\\" + name), "the odd one");
             EXPECT_EQ(drives.read_file("c/" + name), "odd");
         }},
        {"move",
         [&](const std::string& name) {
             state().copy_target = "D:\\";
             EXPECT_EQ(move_entry(state(), name), 1);
         },
         [&](const std::string& name) {
             EXPECT_EQ(drives.read_file("d/" + name), "odd");
             EXPECT_EQ(get_description(p, "D:\\" + name), "the odd one");
             EXPECT_FALSE(drives.exists("c/" + name));
         }},
        {"rename left as it was",
         [&](const std::string& name) {
             type("");
             rename_entry(state(), name);
         },
         [&](const std::string& name) {
             EXPECT_EQ(drives.read_file("c/" + name), "odd");
             EXPECT_EQ(get_description(p, "C:\\" + name), "the odd one");
         }},
        {"rename",
         [&](const std::string& name) {
             type("\b\b\b\b\b\b\bnew.txt");
             EXPECT_EQ(rename_entry(state(), name), 1);
         },
         [&](const std::string& name) {
             std::string renamed = name.substr(0, name.size() - 7) + "new.txt";
             EXPECT_EQ(drives.read_file("c/" + renamed), "odd");
             EXPECT_EQ(get_description(p, "C:\\" + renamed), "the odd one");
             EXPECT_FALSE(drives.exists("c/" + name));
         }},
        {"describe",
         [&](const std::string& name) {
             // The check expects only "new words", so the twelve backspaces must clear all 11
             // characters of "the odd one".
             type("\b\b\b\b\b\b\b\b\b\b\b\bnew words");
             describe_file_entry(state(), name);
         },
         [&](const std::string& name) { EXPECT_EQ(get_description(p, "C:\\" + name), "new words"); }},
        {"attributes",
         [&](const std::string& name) {
             // Settings are reset first, so read-only is the only attribute applied.
             state().attribute_settings = {};
             state().attribute_settings.read_only = 1;
             apply_attributes(state(), name);
         },
         [&](const std::string& name) { EXPECT_TRUE(read_only(drives.host("c/" + name))); }},
    };
    // A colon after a drive letter, after another drive letter, and after two digits, which is not
    // at the second place.
    for (const char* name : {"c:victim.txt", "d:victim.txt", "12:victim.txt"}) {
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(c.what) + " " + name);
            forget();
            std::filesystem::remove(drives.host("d/" + std::string(name)));
            std::filesystem::remove(drives.host("d/victim.txt"));
            // Restores the write permission that the attributes case took away, before the file is
            // rewritten below.
            chmod(drives.host("c/" + std::string(name)).c_str(), 0644);
            // Removes the renamed files of both names; for "c:victim.txt" these are "c:vicnew.txt"
            // and "vicnew.txt".
            for (const std::string& n : {std::string(name), std::string("victim.txt")})
                std::filesystem::remove(drives.host("c/" + n.substr(0, n.size() - 7) + "new.txt"));
            drives.write_file("c/" + std::string(name), "odd");
            // Both descriptions are set on each round: the real one must survive, and the odd one
            // must follow a copy, a move or a rename.
            ASSERT_EQ(set_description(p, "C:\\victim.txt", "the real one"), 0);
            ASSERT_EQ(set_description(p, "C:\\" + std::string(name), "the odd one"), 0);
            ASSERT_EQ(get_description(p, "C:\\victim.txt"), "the real one");

            c.run(name);
            c.check(name);
            EXPECT_TRUE(errors.empty()) << errors.front();
            EXPECT_EQ(drives.read_file("c/victim.txt"), "victim");
            EXPECT_EQ(get_description(p, "C:\\victim.txt"), "the real one");
            EXPECT_FALSE(read_only(drives.host("c/victim.txt")));
            EXPECT_FALSE(drives.exists("d/victim.txt"));
            EXPECT_FALSE(drives.exists("c/new.txt"));
        }
    }
}

// No DOS path names a file whose name holds a backslash: each command says
// so and leaves alone the file that the two halves of the name would name.
TEST_F(FileopsTest, CommandsOnANameWithABackslashRefuseIt) {
    // Beside the host name with a literal backslash stands the real c/sub/f.txt, the file that a
    // DOS reading of that name would reach.
    drives.write_file("c/sub\\f.txt", "odd");
    drives.write_file("c/sub/f.txt", "victim");
    // A directory whose name holds a backslash, and beside it the real c/dir/sub, which
    // remove_tree must leave in place.
    drives.write_file("c/dir\\sub/in.txt", "in");
    drives.make_dir("c/dir/sub");
    begin();
    state().copy_target = "D:\\";
    const std::function<void()> commands[] = {
        [&] { delete_file_entry(state(), "sub\\f.txt"); },
        [&] { copy_to_target(state(), "sub\\f.txt"); },
        [&] { move_entry(state(), "sub\\f.txt"); },
        [&] { rename_entry(state(), "sub\\f.txt"); },
        [&] { describe_file_entry(state(), "sub\\f.txt"); },
        [&] {
            state().attribute_settings = {};
            state().attribute_settings.read_only = 1;
            apply_attributes(state(), "sub\\f.txt");
        },
        [&] {
            // Three Y answers wait in case remove_tree asks; it must still refuse the name.
            script({'Y', 'Y', 'Y'});
            remove_tree(state(), "dir\\sub");
        },
    };
    for (const auto& command : commands) {
        forget();
        command();
        ASSERT_EQ(errors.size(), 1u);
        // Each command shows exactly one box, whose text starts with "Unable to use ".
        EXPECT_EQ(errors[0].find("Unable to use "), 0u) << errors[0];
    }
    EXPECT_EQ(drives.read_file("c/sub\\f.txt"), "odd");
    EXPECT_EQ(drives.read_file("c/sub/f.txt"), "victim");
    EXPECT_FALSE(read_only(drives.host("c/sub/f.txt")));
    EXPECT_FALSE(drives.exists("d/f.txt"));
    // No command wrote a description under the DOS reading of the name.
    EXPECT_EQ(get_description(state().platform, "C:\\sub\\f.txt"), "");
    EXPECT_TRUE(drives.exists("c/dir/sub"));
    EXPECT_EQ(drives.read_file("c/dir\\sub/in.txt"), "in");
}

}  // namespace
}  // namespace drav::test
