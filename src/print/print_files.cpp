/*
 * Prints panel entries in one of three ways: an archive member through its kind's print template,
 * a directory file through the print spooler when one is installed, or otherwise straight to the
 * printer device. print_files runs print_entry over the marked entries, or else over the selected
 * file. print_entry chooses the route from the panel's archive kind and the spooler's state. The
 * direct route sends print_file_direct's chunks to the device and uses its progress calls to draw
 * the clock and status. It also polls the abort keys, which set the shared abort_requested flag
 * that stops both the copy and a marked run.
 */
#include "print/print_files.h"

#include <cstdio>
#include <memory>
#include <new>

#include "archives/archive_format.h"
#include "external/archive_operations.h"
#include "external/run_on_marked.h"
#include "platform/platform.h"
#include "platform/print_spooler.h"
#include "print/printer_device.h"
#include "shell/app_state.h"
#include "shell/panel.h"
#include "tui/tui.h"

namespace drav {

namespace {

// Written once after the copy loop ends, whether it finished, was stopped or hit a write error; a
// file that cannot be opened or buffered gets none.
constexpr char FORM_FEED = '\x0C';

// The hook is empty when no screen is wired, and then the message is dropped.
void show_error(AppState& app, const std::string& message) {
    if (app.ui.error_box) app.ui.error_box(message);
}

void print_member(AppState& app, const std::string& name) {
    // A template that fails (the archiver, or the print command it feeds)
    // is reported and stops a run over marked members, as Copy does.
    run_member_template(app, SLOT_PRINT_FILE, name);
}

// Turns a spooler result code into the text shown to the user; a code not listed is shown in hex,
// so 31 gives "Unexpected print spooler error 0x1f". The longest such text is 41 characters plus
// the terminator, which fits in the 48 bytes.
std::string submit_message(int code) {
    switch (code) {
    case 2: return "File not found by the print spooler";
    case 3: return "Path not found by the print spooler";
    case 4: return "Too many open files, file not submitted";
    case 5: return "Access denied, file not submitted";
    case 8: return "Print spooler queue is full, file not submitted";
    case 9: return "Print spooler busy, file not submitted";
    case 12: return "File name is too long, file not submitted";
    case 15: return "Drive invalid, file not submitted";
    default: {
        char text[48];
        std::snprintf(text, sizeof text, "Unexpected print spooler error 0x%x", static_cast<unsigned>(code));
        return text;
    }
    }
}

// Hands the file to the print service by its full host path.
void submit_to_spooler(AppState& app, PrintSpooler& spooler, const std::string& name) {
    std::string dos, host;
    Platform& p = app.platform;
    // The spooler needs the host path. If either conversion fails, the spooler's file-not-found
    // text is shown and the spooler is never called.
    if (p.full_path(name, dos) != DOS_OK || p.host_path(dos, host) != DOS_OK) {
        show_error(app, submit_message(SPOOL_FILE_NOT_FOUND));
        return;
    }
    int code = spooler.submit(host);
    if (code != SPOOL_OK) {
        show_error(app, submit_message(code));
        return;
    }
    // A passing message, which the main loop later replaces with the hint.
    show_passing_status_message(app, "file sent to spooler");
}

void print_to_device(AppState& app, const std::string& name) {
    PrinterDevice printer;
    // The DRAV_PRN value picks a file, a command or the device list. When none can be opened, the
    // error is shown and no status message is drawn.
    if (printer_open(printer, app.platform.get_env("DRAV_PRN")) != 0) {
        show_error(app, "Error in Printing");
        return;
    }
    show_status_message(app, "printing");
    // Makes the first failed write show one error box; later writes fail too, since the device
    // stays failed, but add none.
    bool short_write = false;
    DirectPrint r = print_file_direct(
        app.platform, name,
        [&](std::string_view bytes) {
            bool ok = printer_write(printer, bytes);
            if (!ok && !short_write) {
                short_write = true;
                show_error(app, "Error in Printing");
            }
            return ok;
        },
        [&](uint64_t total) {
            draw_clock(app);
            char text[40];
            std::snprintf(text, sizeof text, "printing %llu bytes", static_cast<unsigned long long>(total));
            show_status_message(app, text);
            if (app.tui) app.tui->console.flush();
            // Esc or Ctrl+Break stops a long print; over marked files the
            // flag stays set, so the run stops too.
            take_abort_keys(app);
            return !app.process.abort_requested;
        });
    // A command that failed, or a device that refused the form feed, did
    // not print: say so once.
    if (printer_close(printer) != 0 && r == DirectPrint::Printed && !short_write) show_error(app, "Error in Printing");
    if (r == DirectPrint::CannotOpen) show_error(app, "Unable to open " + name);
    if (r == DirectPrint::OutOfMemory && app.ui.report_out_of_memory) app.ui.report_out_of_memory();
    // Clears the "printing" status once the job is done, however it ended.
    show_status_message(app, "");
}

}  // namespace

// The nothrow form returns null rather than throwing, which the shrinking loop in
// print_file_direct depends on.
std::unique_ptr<char[]> allocate_buffer(size_t size) { return std::unique_ptr<char[]>(new (std::nothrow) char[size]); }

DirectPrint print_file_direct(Platform& platform, const std::string& path,
                              const std::function<bool(std::string_view)>& write,
                              const std::function<bool(uint64_t total)>& progress, const BufferAllocator& allocate) {
    FileHandle h;
    if (platform.open_file(path, OpenMode::read, h) != DOS_OK) return DirectPrint::CannotOpen;
    // The largest buffer of at most PRINT_CHUNK bytes there is memory for.
    size_t size = PRINT_CHUNK;
    std::unique_ptr<char[]> buffer = allocate(size);
    while (!buffer && size > 1) buffer = allocate(--size);
    if (!buffer) {
        platform.close_file(h);
        return DirectPrint::OutOfMemory;
    }
    uint64_t total = 0;
    DirectPrint result = DirectPrint::Printed;
    for (;;) {
        // progress may be empty; when it answers false, the copy stops before the next read.
        if (progress && !progress(total)) {
            result = DirectPrint::Stopped;
            break;
        }
        size_t got = 0;
        // A read error is taken as end of file, so the copy ends as Printed with the bytes sent so
        // far.
        if (platform.read_file(h, buffer.get(), size, got) != DOS_OK) got = 0;
        if (got == 0) break;
        total += got;
        if (!write(std::string_view(buffer.get(), got))) {
            result = DirectPrint::WriteFailed;
            break;
        }
    }
    platform.close_file(h);
    // The result of writing the form feed is ignored; it never changes the returned result.
    write(std::string_view(&FORM_FEED, 1));
    return result;
}

void print_entry(AppState& app, const std::string& name) {
    ArchiveKind kind = app.panel.archive_kind;
    // A kind that has no format entry cannot be printed from.
    if (kind != KIND_DIRECTORY && !archive_format(kind)) {
        show_error(app, "Unknown archive type");
    } else if (kind != KIND_DIRECTORY) {
        print_member(app, name);
    } else if (app.spooler && app.spooler->installed()) {
        submit_to_spooler(app, *app.spooler, name);
    } else {
        print_to_device(app, name);
    }
}

// A marked entry takes priority over the selection: with any marks, only the marked entries print.
MenuResult print_files(AppState& app) {
    PanelState& panel = app.panel;
    int marked = 0;
    for (const DirEntry& e : panel.entries)
        if (e.marked) ++marked;
    int s = panel.panel_list.selected;
    if (marked > 0) {
        draw_panel(app);
        EntryOperation op;
        op.run = [](AppState& a, const std::string& name) {
            print_entry(a, name);
            return 0;
        };
        run_on_marked(app, op, "printing files");
        // The run may have drawn over the screen behind the menus, so that background is flagged
        // for redrawing.
        if (app.tui) app.tui->menu_background_stale = true;
    } else if (s >= 0 && s < panel.entry_count() && !is_directory(panel.entries[s])) {
        print_entry(app, entry_command_name(panel, panel.entries[s]));
        app.process.abort_requested = false;  // the Esc that stopped this one print is spent
    }
    return MenuResult::Done;
}

}  // namespace drav
