// The print queue window and Cancel printing, on a fake print service.
#include "platform/print_spooler.h"
#include "listing/listing.h"
#include "print/print_files.h"
#include "print/print_queue.h"
#include "shell_fixture.h"

namespace drav::test {
namespace {

struct FakeSpooler : PrintSpooler {
    bool is_installed = true;
    std::vector<std::string> jobs;
    std::vector<std::string> calls;
    int submit_answer = SPOOL_OK;

    bool installed() override { return is_installed; }
    int submit(const std::string& path) override {
        calls.push_back("submit " + path);
        return submit_answer;
    }
    int kept = 0;

    std::vector<std::string> queue() override {
        calls.push_back("queue");
        return jobs;
    }
    void keep_held() override { ++kept; }
    void release() override { calls.push_back("release"); }
    int remove(const std::string& name) override {
        calls.push_back("remove " + name);
        return SPOOL_OK;
    }
    int cancel_all() override {
        calls.push_back("cancel all");
        return SPOOL_OK;
    }
};

class PrintQueueTest : public ShellTest {
protected:
    void open_with(FakeSpooler& spooler) {
        start();
        state().spooler = &spooler;
        state().ui.error_box = [this](const std::string& m) { errors.push_back(m); };
    }
    // Ctrl+Q from the panel and the keys inside the window; once they are
    // used, `seen` looks at the screen and the closing keys follow.
    void in_queue_window(const std::vector<KeyCode>& codes, const std::function<void()>& seen = nullptr,
                         const std::vector<KeyCode>& closing = {KEY_ESC}) {
        console.push_key(ctrl_key('Q'));
        for (KeyCode k : codes) console.push_key(k);
        bool done = false;
        on_idle = [&] {
            if (done || !console.script_done()) return;
            done = true;
            if (seen) seen();
            for (KeyCode k : closing) console.push_key(k);
            console.push_key(alt_letter('Q'));
        };
        main_loop(state());
        state().process.quit_requested = false;
        on_idle = nullptr;
    }
    std::vector<std::string> errors;
};

TEST_F(PrintQueueTest, EmptyQueueIgnoresMovesAndDel) {
    FakeSpooler spooler;
    open_with(spooler);
    std::string title;
    in_queue_window({KEY_UP, KEY_DOWN, KEY_HOME, KEY_END, KEY_DEL}, [&] { title = row(6); });
    EXPECT_NE(title.find("print spooler queue"), std::string::npos) << title;
    EXPECT_EQ(spooler.calls, (std::vector<std::string>{"queue", "release"}));
    EXPECT_TRUE(errors.empty());
}

TEST_F(PrintQueueTest, DelTwiceRemovesTheJobOnce) {
    FakeSpooler spooler;
    spooler.jobs = {"/tmp/a.txt", "/tmp/b.txt", "/tmp/c.txt"};
    open_with(spooler);
    std::string first_row, second_row;
    in_queue_window({KEY_DOWN, KEY_DEL, KEY_DEL, KEY_END, KEY_DEL}, [&] {
        first_row = row(7);
        second_row = row(8);
    });
    // Held from opening to closing, and kept held while the window waited.
    EXPECT_EQ(spooler.calls,
              (std::vector<std::string>{"queue", "remove /tmp/b.txt", "remove /tmp/c.txt", "release"}));
    EXPECT_GT(spooler.kept, 0);
    EXPECT_NE(first_row.find(" /tmp/a.txt"), std::string::npos) << first_row;
    EXPECT_EQ(second_row.find("b.txt"), std::string::npos) << second_row;
}

// Job names are host paths: their letters are shown as the screen's own,
// and one longer than the row keeps the file's name, inside the frame; Del
// still names the job to the spooler as it was queued.
TEST_F(PrintQueueTest, NamesShowTheirLettersAndTheEndOfALongPath) {
    FakeSpooler spooler;
    const std::string deep = "/tmp/" + std::string(90, 'd') + "/report.txt";
    spooler.jobs = {"/tmp/caf\xC3\xA9.txt", deep};
    open_with(spooler);
    std::string first_row, second_row;
    in_queue_window({}, [&] {
        first_row = row(7);
        second_row = row(8);
    }, {KEY_DOWN, KEY_DEL, KEY_ESC});
    EXPECT_NE(first_row.find(" /tmp/caf\x82.txt "), std::string::npos) << first_row;
    EXPECT_EQ(second_row.substr(5, 8), "\xB3 ...ddd") << second_row;
    EXPECT_EQ(second_row.substr(61, 13), "/report.txt \xB3") << second_row;
    EXPECT_EQ(spooler.calls, (std::vector<std::string>{"queue", "remove " + deep, "release"}));
}

TEST_F(PrintQueueTest, CtrlCCancelsAllAndCloses) {
    FakeSpooler spooler;
    spooler.jobs = {"/tmp/a.txt"};
    open_with(spooler);
    in_queue_window({}, nullptr, {ctrl_key('C')});
    EXPECT_EQ(spooler.calls, (std::vector<std::string>{"queue", "cancel all", "release"}));
    EXPECT_EQ(row(6).find("print spooler queue"), std::string::npos);
    spooler.calls.clear();
    key(ctrl_key('C'));  // Cancel printing from the panel
    EXPECT_EQ(spooler.calls, (std::vector<std::string>{"cancel all"}));
}

TEST_F(PrintQueueTest, WithoutASpoolerBothCommandsSaySo) {
    FakeSpooler spooler;
    spooler.is_installed = false;
    open_with(spooler);
    key(ctrl_key('Q'));
    key(ctrl_key('C'));
    state().spooler = nullptr;
    key(ctrl_key('Q'));
    EXPECT_EQ(errors, std::vector<std::string>(3, "print spooler not installed"));
    EXPECT_TRUE(spooler.calls.empty());
}

TEST_F(PrintQueueTest, FilesGoToAnInstalledSpoolerByFullPath) {
    FakeSpooler spooler;
    drives.write_file("c/A.TXT", "a");
    open_with(spooler);
    print_entry(state(), "A.TXT");
    ASSERT_EQ(spooler.calls.size(), 1u);
    EXPECT_EQ(spooler.calls[0], "submit " + drives.host("c") + "/A.TXT");
    spooler.submit_answer = SPOOL_QUEUE_FULL;
    print_entry(state(), "A.TXT");
    spooler.submit_answer = 0x20;
    print_entry(state(), "A.TXT");
    EXPECT_EQ(errors, (std::vector<std::string>{"Print spooler queue is full, file not submitted",
                                                "Unexpected print spooler error 0x20"}));
}

// "file sent to spooler" stays in the status corner while the shell waits
// for the next key, and gives way to the hint when the clock moves on; the
// command itself does not wait for it.
TEST_F(PrintQueueTest, SentToSpoolerPassesInTheStatusCorner) {
    FakeSpooler spooler;
    drives.write_file("c/A.TXT", "a");
    open_with(spooler);
    ASSERT_EQ(select_by_name(state().panel, "A.TXT"), 1);
    std::vector<std::string> corner;  // the status corner at each idle moment
    console.push_key(alt_letter('P'));
    on_idle = [&] {
        corner.push_back(row(25).substr(55));
        if (corner.size() == 3) console.push_key(alt_letter('Q'));
    };
    main_loop(state());
    on_idle = nullptr;
    ASSERT_EQ(spooler.calls.size(), 1u);
    ASSERT_EQ(corner.size(), 3u);
    EXPECT_NE(corner[0].find("file sent to spooler"), std::string::npos) << corner[0];
    EXPECT_NE(corner[2].find("space for menu"), std::string::npos) << corner[2];
}

}  // namespace
}  // namespace drav::test
