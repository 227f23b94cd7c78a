// Printing: files copied to the printer device in chunks with a form feed,
// marked files in panel order, archive members through print_file.
#include <signal.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>

#include "listing/listing.h"
#include "print/print_files.h"
#include "print/printer_device.h"
#include "shell/commands.h"
#include "shell_fixture.h"

namespace drav::test {
namespace {

class PrintTest : public ShellTest {
protected:
    void TearDown() override {
        unsetenv("DRAV_PRN");
        ShellTest::TearDown();
    }
    // Points the printer at a file of the temporary tree (appended to).
    std::string use_printer_file() {
        state().spooler = nullptr;  // no print service: straight to the device
        std::string device = drives.host("printer.out");
        setenv("DRAV_PRN", device.c_str(), 1);
        return device;
    }
    std::string printed() { return drives.read_file("printer.out"); }
    // Presses the key, and Alt+Q only once the shell waits again (printing
    // takes the keys typed ahead while it checks for Esc).
    void press(KeyCode k) {
        console.push_key(k);
        bool quit = false;
        on_idle = [&] {
            if (quit || !console.script_done()) return;
            quit = true;
            console.push_key(alt_letter('Q'));
        };
        main_loop(state());
        state().process.quit_requested = false;
        on_idle = nullptr;
    }
};

std::string pattern(size_t n) {
    std::string s(n, '\0');
    for (size_t i = 0; i < n; ++i) s[i] = static_cast<char>('A' + i % 23);
    return s;
}

// A printer that takes every write and keeps what it got.
struct Printer {
    std::string out;
    std::vector<size_t> chunks;  // the size of each write
    std::function<bool(std::string_view)> write() {
        return [this](std::string_view b) {
            chunks.push_back(b.size());
            out += b;
            return true;
        };
    }
};

TEST_F(PrintTest, DirectPrintSendsChunksThenAFormFeed) {
    struct Case {
        size_t size;
        std::vector<size_t> chunks;    // every write, the form feed last
        std::vector<uint64_t> totals;  // "printing %lu bytes" before each read
    } cases[] = {
        {0, {1}, {0}},
        {61440, {61440, 1}, {0, 61440}},
        {100000, {61440, 38560, 1}, {0, 61440, 100000}},
    };
    drives.write_file("c/X.TXT", "");
    start();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.size);
        drives.write_file("c/F.BIN", pattern(c.size));
        Printer printer;
        std::vector<uint64_t> totals;
        DirectPrint r = print_file_direct(state().platform, "F.BIN", printer.write(), [&](uint64_t total) {
            totals.push_back(total);
            return true;
        });
        EXPECT_EQ(r, DirectPrint::Printed);
        EXPECT_EQ(printer.chunks, c.chunks);
        EXPECT_EQ(totals, c.totals);
        EXPECT_EQ(printer.out, pattern(c.size) + "\f");
    }
}

TEST_F(PrintTest, ShortWriteStopsTheFileButSendsTheFormFeed) {
    drives.write_file("c/F.BIN", pattern(100000));
    start();
    std::vector<size_t> chunks;
    DirectPrint r = print_file_direct(
        state().platform, "F.BIN",
        [&](std::string_view b) {
            chunks.push_back(b.size());
            return false;
        },
        nullptr);
    EXPECT_EQ(r, DirectPrint::WriteFailed);
    EXPECT_EQ(chunks, (std::vector<size_t>{61440, 1}));
    Printer printer;
    EXPECT_EQ(print_file_direct(state().platform, "NONE.TXT", printer.write(), nullptr), DirectPrint::CannotOpen);
    EXPECT_TRUE(printer.chunks.empty());
}

TEST_F(PrintTest, AStoppedPrintEndsAtTheNextChunkWithTheFormFeed) {
    drives.write_file("c/F.BIN", pattern(200000));
    start();
    Printer printer;
    int calls = 0;
    DirectPrint r = print_file_direct(state().platform, "F.BIN", printer.write(),
                                      [&](uint64_t) { return ++calls < 2; });  // stopped after the first chunk
    EXPECT_EQ(r, DirectPrint::Stopped);
    EXPECT_EQ(printer.chunks, (std::vector<size_t>{61440, 1}));
}

// A print of a huge file (a sparse disk image, say) is not a trap: Esc stops it.
TEST_F(PrintTest, EscStopsAPrintInProgress) {
    drives.write_file("c/BIG.TXT", pattern(500000));
    start();
    use_printer_file();
    ASSERT_EQ(select_by_name(state().panel, "BIG.TXT"), 1);
    console.push_key(alt_letter('P'));
    press(KEY_ESC);
    EXPECT_EQ(printed(), "\f");
    EXPECT_FALSE(state().process.abort_requested);
    press(alt_letter('P'));  // and the next print is whole
    EXPECT_EQ(printed(), "\f" + pattern(500000) + "\f");
}

TEST_F(PrintTest, ShortMemoryMeansSmallerChunksAndNoneMeansNothingSent) {
    struct Case {
        size_t memory;  // the largest buffer that can be had
        DirectPrint result;
        std::vector<size_t> chunks;
    } cases[] = {
        {1000000, DirectPrint::Printed, {61440, 38560, 1}},
        {40000, DirectPrint::Printed, {40000, 40000, 20000, 1}},
        {0, DirectPrint::OutOfMemory, {}},
    };
    drives.write_file("c/F.BIN", pattern(100000));
    start();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.memory);
        std::vector<size_t> asked;
        Printer printer;
        DirectPrint r = print_file_direct(state().platform, "F.BIN", printer.write(), nullptr, [&](size_t size) {
            asked.push_back(size);
            return size <= c.memory ? allocate_buffer(size) : nullptr;
        });
        EXPECT_EQ(r, c.result);
        EXPECT_EQ(printer.chunks, c.chunks);
        // Tried from PRINT_CHUNK down, one byte at a time, to the first that fits.
        ASSERT_FALSE(asked.empty());
        EXPECT_EQ(asked.front(), PRINT_CHUNK);
        EXPECT_EQ(asked.back(), std::max<size_t>(1, std::min(c.memory, PRINT_CHUNK)));
        EXPECT_EQ(asked.size(), PRINT_CHUNK - asked.back() + 1);
        if (c.result == DirectPrint::Printed) {
            EXPECT_EQ(printer.out, pattern(100000) + "\f");
        }
    }
}

TEST_F(PrintTest, AltPPrintsTheSelectedFileIntoThePrinterFile) {
    drives.write_file("c/BIG.TXT", pattern(100000));
    start();
    use_printer_file();
    ASSERT_EQ(select_by_name(state().panel, "BIG.TXT"), 1);
    press(alt_letter('P'));
    EXPECT_EQ(printed(), pattern(100000) + "\f");
}

TEST_F(PrintTest, MarkedFilesPrintInPanelOrderAndADirectoryAlonePrintsNothing) {
    drives.write_file("c/A.TXT", "first");
    drives.write_file("c/B.TXT", "second");
    drives.write_file("c/C.TXT", "third");
    drives.make_dir("c/DIR");
    start();
    key(alt_digit(1));
    use_printer_file();
    ASSERT_EQ(select_by_name(state().panel, "DIR"), 1);
    press(alt_letter('P'));
    EXPECT_EQ(printed(), "");
    for (const char* name : {"A.TXT", "C.TXT", "B.TXT"}) state().panel.entries[index_of(name)].marked = 1;
    press(alt_letter('P'));
    EXPECT_EQ(printed(), "first\fsecond\fthird\f");
}

TEST_F(PrintTest, UnreadableFileAndMissingPrinterAreReported) {
    drives.write_file("c/A.TXT", "a");
    start();
    std::vector<std::string> errors;
    state().ui.error_box = [&](const std::string& m) { errors.push_back(m); };
    setenv("DRAV_PRN", drives.host("no/such/dir/prn").c_str(), 1);
    print_entry(state(), "A.TXT");
    use_printer_file();
    print_entry(state(), "GONE.TXT");
    EXPECT_EQ(errors, (std::vector<std::string>{"Error in Printing", "Unable to open GONE.TXT"}));
    EXPECT_EQ(printed(), "");

    // A printer named as a FIFO that nothing reads: the print fails at once
    // instead of holding the shell in open() (the alarm ends a test that hangs).
    errors.clear();
    const std::string fifo = drives.host("prn.fifo");
    ASSERT_EQ(mkfifo(fifo.c_str(), 0644), 0);
    setenv("DRAV_PRN", fifo.c_str(), 1);
    alarm(20);
    print_entry(state(), "A.TXT");
    alarm(0);
    EXPECT_EQ(errors, std::vector<std::string>{"Error in Printing"});
}

// DRAV ignores SIGPIPE and SIGXFSZ for itself; a printing command must not
// inherit that, or a pipeline behind it would never end at a closed pipe.
TEST_F(PrintTest, APrintingCommandStartsWithDefaultSignals) {
    std::string status = drives.host("status");
    struct sigaction ignore {}, old_pipe{}, old_xfsz{};
    ignore.sa_handler = SIG_IGN;
    sigaction(SIGPIPE, &ignore, &old_pipe);
    sigaction(SIGXFSZ, &ignore, &old_xfsz);
    PrinterDevice printer;
    ASSERT_EQ(printer_open(printer, "|grep '^SigIgn:' /proc/self/status > '" + status + "'"), 0);
    EXPECT_EQ(printer_close(printer), 0);
    sigaction(SIGPIPE, &old_pipe, nullptr);
    sigaction(SIGXFSZ, &old_xfsz, nullptr);
    std::string line = drives.read_file("status");
    ASSERT_EQ(line.rfind("SigIgn:", 0), 0u) << line;
    unsigned long long ignored = std::strtoull(line.c_str() + 7, nullptr, 16);
    EXPECT_EQ(ignored & (1ull << (SIGPIPE - 1)), 0u);
    EXPECT_EQ(ignored & (1ull << (SIGXFSZ - 1)), 0u);
}

TEST_F(PrintTest, ArchiveMemberPrintsThroughTheKindsTemplate) {
    drives.write_file("c/NOTE.TXT", "inside");
    std::string cmd = "cd '" + drives.host("c") + "' && zip -q DATA.ZIP NOTE.TXT";
    ASSERT_EQ(std::system(cmd.c_str()), 0);
    record_processes = true;
    start();
    use_printer_file();
    set_field(state().config.archivers[0].slots[SLOT_PRINT_FILE], "zipprint %a %");
    ASSERT_EQ(select_by_name(state().panel, "DATA.ZIP"), 1);
    EXPECT_EQ(open_as_archive(state(), KIND_ZIP), MenuResult::Done);
    keys({});
    ASSERT_EQ(state().panel.archive_kind, KIND_ZIP);
    ASSERT_EQ(select_by_name(state().panel, "NOTE.TXT"), 1);
    press(alt_letter('P'));
    ASSERT_EQ(processes.size(), 1u);
    std::string line = processes[0].program;
    for (const std::string& a : processes[0].arguments) line += " " + a;
    EXPECT_NE(line.find("zipprint"), std::string::npos) << line;
    EXPECT_NE(line.find("DATA.ZIP"), std::string::npos) << line;
    EXPECT_NE(line.find("NOTE.TXT"), std::string::npos) << line;
    EXPECT_EQ(printed(), "");  // the archiver prints, not the device
}

// A print template that fails (here the print command it feeds, as lp does
// without a printer) is reported with its exit status, and a run over marked
// members stops at the first.
TEST_F(PrintTest, AFailingArchivePrintIsReportedAndStopsTheMarkedRun) {
    drives.write_file("c/ONE.TXT", "1");
    drives.write_file("c/TWO.TXT", "2");
    std::string cmd = "cd '" + drives.host("c") + "' && zip -q DATA.ZIP ONE.TXT TWO.TXT";
    ASSERT_EQ(std::system(cmd.c_str()), 0);
    start();
    use_printer_file();
    std::vector<std::string> errors;
    state().ui.error_box = [&](const std::string& m) { errors.push_back(m); };
    const std::string tried = drives.host("tried.log");
    set_field(state().config.archivers[0].slots[SLOT_PRINT_FILE], "*echo % >> " + tried + "; exit 3");
    ASSERT_EQ(select_by_name(state().panel, "DATA.ZIP"), 1);
    EXPECT_EQ(open_as_archive(state(), KIND_ZIP), MenuResult::Done);
    keys({});
    ASSERT_EQ(state().panel.archive_kind, KIND_ZIP);
    for (DirEntry& e : state().panel.entries) e.marked = true;
    // Once the shell waits: a key for the "operation aborted" box, then Alt+Q.
    console.push_key(alt_letter('P'));
    std::vector<KeyCode> later = {'x', alt_letter('Q')};
    on_idle = [&] {
        if (!later.empty() && console.script_done()) {
            console.push_key(later.front());
            later.erase(later.begin());
        }
    };
    main_loop(state());
    on_idle = nullptr;
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_NE(errors[0].find("exit status 3"), std::string::npos) << errors[0];
    EXPECT_EQ(drives.read_file("tried.log"), "ONE.TXT\n");
}

}  // namespace
}  // namespace drav::test
