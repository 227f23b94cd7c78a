// The program commands from the panel: function-key commands and their
// menus, the command line, extension commands, archive creation, Enter on a
// member inside an archive; children recorded instead of run.
#include <gtest/gtest.h>

#include <filesystem>

#include "config/config_block.h"
#include "external/archive_operations.h"
#include "external/external_commands.h"
#include "listing/listing.h"
#include "platform/platform.h"
#include "shell/shell_fixture.h"

namespace drav::test {
namespace {

class CommandsTest : public ShellTest {
protected:
    void SetUp() override { record_processes = true; }
    // Keys waiting when a program ends are dropped, so the test's Quit is
    // given again once the shell waits after a run; with pause, the key that
    // ends the pause is given first.
    void after_runs(bool pause = false) {
        on_process = [this, pause](const ProcessRequest&) {
            ran = true;
            if (pause) console.push_key('x');
        };
        on_idle = [this] {
            if (!ran) return;
            ran = false;
            console.push_key(alt_letter('Q'));
        };
    }
    void type(const std::string& text) {
        for (char c : text) console.push_key(static_cast<KeyCode>(static_cast<unsigned char>(c)));
    }
    std::string sh() { return state().platform.command_interpreter(); }
    bool ran = false;
    std::vector<std::string> errors;
    void catch_errors() {
        state().ui.error_box = [this](const std::string& t) { errors.push_back(t); };
    }
};

TEST_F(CommandsTest, FunctionKeysRunTheirCommands) {
    drives.write_file("c/a b.txt", "x");
    start();
    after_runs(true);
    catch_errors();
    set_field(state().config.user_commands[0], "*cat % %p");
    ASSERT_EQ(select_by_name(state().panel, "a b.txt"), 1);
    key(KEY_F1);
    ASSERT_EQ(processes.size(), 1u);
    EXPECT_EQ(processes[0].program, sh());
    EXPECT_EQ(processes[0].arguments, (std::vector<std::string>{"-c", "cat 'a b.txt' "}));

    // An empty one says so and runs nothing.
    processes.clear();
    key(static_cast<KeyCode>(KEY_F1 + 0x100));
    EXPECT_TRUE(processes.empty());
    EXPECT_EQ(errors, std::vector<std::string>{"Nothing assigned to F2"});
}

// A command typed with an accented letter (code page 437 on the screen and
// in the configuration) runs with that letter in UTF-8, like the names put
// into it.
TEST_F(CommandsTest, TemplatesTypedWithAccentsRunInUtf8) {
    drives.write_file("c/caf\xC3\xA9.txt", "x");
    start();
    after_runs();
    set_field(state().config.user_commands[0], "*echo na\x8Bve %");  // naïve
    set_field(state().config.user_commands[1], "grep r\x82sum\x82 %");  // résumé, run directly
    ASSERT_EQ(select_by_name(state().panel, "caf\xC3\xA9.txt"), 1);
    key(KEY_F1);
    key(static_cast<KeyCode>(KEY_F1 + 0x100));
    ASSERT_EQ(processes.size(), 2u);
    EXPECT_EQ(processes[0].arguments, (std::vector<std::string>{"-c", "echo na\xC3\xAFve 'caf\xC3\xA9.txt'"}));
    EXPECT_EQ(processes[1].program, "grep");
    EXPECT_EQ(processes[1].arguments, (std::vector<std::string>{"r\xC3\xA9sum\xC3\xA9", "caf\xC3\xA9.txt"}));
}

TEST_F(CommandsTest, TheCommandLineRunsThroughTheInterpreterAndPauses) {
    start();
    after_runs(true);
    console.push_key('*');
    type("ls -l | wc");
    console.push_key(KEY_ENTER);
    keys({});
    ASSERT_EQ(processes.size(), 1u);
    EXPECT_EQ(processes[0].program, sh());
    EXPECT_EQ(processes[0].arguments, (std::vector<std::string>{"-c", "ls -l | wc"}));
    // The line is kept for the next time; emptied, it starts an interactive shell.
    EXPECT_EQ(state().external.command_line, "ls -l | wc");
    processes.clear();
    console.push_key('*');
    for (int i = 0; i < 12; ++i) console.push_key(KEY_BACKSPACE);
    console.push_key(KEY_DEL);
    console.push_key(KEY_ENTER);
    keys({});
    ASSERT_EQ(processes.size(), 1u);
    EXPECT_TRUE(processes[0].arguments.empty());
}

TEST_F(CommandsTest, AnExtensionCommandGetsTheNameAsOneWord) {
    drives.write_file("c/notes; rm x.TXT", "x");
    start();
    catch_errors();
    fake->set_environment({"PATH=/bin", ".txt=less -R"});
    run_extension_command(state(), "notes; rm x.TXT");
    ASSERT_EQ(processes.size(), 1u);
    EXPECT_EQ(processes[0].arguments, (std::vector<std::string>{"-c", "less -R 'notes; rm x.TXT'"}));
    run_extension_command(state(), "README.DOC");
    run_extension_command(state(), "MAKEFILE");
    EXPECT_EQ(processes.size(), 1u);
    EXPECT_EQ(errors, (std::vector<std::string>{"invalid file extension command", "invalid file extension command"}));
}

TEST_F(CommandsTest, EditingACommandSavesTheConfigurationOnceAndOnlyAfterAChange) {
    start();
    std::string cfg = drives.host("cfg");
    auto config_files = [&] {
        int n = 0;
        for (const auto& e : std::filesystem::directory_iterator(cfg)) n += e.is_regular_file() ? 1 : 0;
        return n;
    };
    for (const auto& e : std::filesystem::directory_iterator(cfg)) std::filesystem::remove(e.path());
    // Into F3, leave it unchanged, leave the menu: nothing written.
    keys({alt_letter('E'), static_cast<KeyCode>(KEY_F1 + 0x200), KEY_ENTER, KEY_ESC});
    EXPECT_EQ(config_files(), 0);
    // Now with a change.
    std::vector<KeyCode> k = {alt_letter('E'), static_cast<KeyCode>(KEY_F1 + 0x200)};
    for (char c : std::string("*copy % a:%p")) k.push_back(static_cast<KeyCode>(c));
    k.push_back(KEY_ENTER);
    k.push_back(KEY_ESC);
    keys(k);
    EXPECT_EQ(field_text(state().config.user_commands[2]), "*copy % a:%p");
    EXPECT_EQ(config_files(), 1);
}

TEST_F(CommandsTest, NormalizePath) {
    drives.make_dir("c/UTIL");
    drives.make_dir("c/WORK");
    start();
    ASSERT_EQ(state().platform.change_directory("C:\\UTIL"), 0);
    struct Case {
        const char* in;
        int rc;
        const char* out;
    } cases[] = {
        {"C:\\UTIL", 0, "C:\\UTIL\\*.*"},
        {"C:\\UTIL\\", 0, "C:\\UTIL\\*.*"},
        {"X.ZIP", 0, "C:\\UTIL\\X.ZIP"},
        {"NEW", 0, "C:\\UTIL\\NEW.*"},
        {"..\\WORK\\A.B", 0, "C:\\WORK\\A.B"},
        {".\\SUB\\..\\A.ZIP", 0, "C:\\UTIL\\A.ZIP"},
        {"D:NEW.ARJ", 0, "D:\\NEW.ARJ"},
        {"", -1, ""},
        {"Q:\\X", -1, ""},
    };
    for (const Case& c : cases) {
        std::string p = c.in;
        EXPECT_EQ(normalize_path(state(), p), c.rc) << c.in;
        if (c.rc == 0) {
            EXPECT_EQ(p, c.out) << c.in;
        }
    }
}

// A name typed without an extension gets the kind's own: the DOS archivers
// added it themselves, lha on the host does not (and an archive named NEW
// would not be known as one).
TEST_F(CommandsTest, CreatingAnArchiveWithANameWithoutExtension) {
    struct Case {
        ArchiveKind kind;
        char key;
        const char* typed;
        const char* archive;
    } cases[] = {
        {KIND_ZIP, 'Z', "NEW", "NEW.zip"},
        {KIND_LZH, 'L', "NEW", "NEW.lzh"},
        {KIND_ARC, 'A', "NEW", "NEW.arc"},
        {KIND_ARJ, 'J', "NEW", "NEW.arj"},
        {KIND_LZH, 'L', "OLD.LZS", "OLD.LZS"},  // a typed extension stays as it is
    };
    drives.write_file("c/WORK/a.txt", "x");
    start({}, "c/WORK");
    after_runs();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.archive);
        processes.clear();
        state().new_archive_name.clear();
        set_field(state().config.archivers[c.kind - 1].slots[SLOT_ARCHIVE_FILE], "adder %a %");
        ASSERT_EQ(select_by_name(state().panel, "a.txt"), 1);
        std::vector<KeyCode> k = {alt_letter(c.key)};
        for (char ch : std::string(c.typed)) k.push_back(static_cast<KeyCode>(ch));
        k.push_back(KEY_ENTER);
        keys(k);
        ASSERT_EQ(processes.size(), 1u);
        EXPECT_EQ(processes[0].arguments, (std::vector<std::string>{drives.host("c/WORK/" + std::string(c.archive)), "a.txt"}));
        EXPECT_EQ(state().new_archive_name, "C:\\WORK\\" + std::string(c.archive));
    }
}

}  // namespace
}  // namespace drav::test
