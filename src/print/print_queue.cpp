/*
 * Shows the print spooler's pending jobs in a framed window and lets the user remove one job or
 * cancel them all; it also provides the plain Cancel printing command. Both entry points first
 * check that a spooler exists and is installed, and report the same message when it does not.
 * While the window is open, the Tui's idle hook is wrapped so that every idle turn keeps the jobs
 * held. The hook is put back before the spooler is released and the window closed, so no call to
 * keep_held follows the release.
 */
#include "print/print_queue.h"

#include <functional>
#include <string>
#include <vector>

#include "listing/listing_line.h"
#include "platform/cp437.h"
#include "platform/print_spooler.h"
#include "shell/app_state.h"
#include "tui/keyboard_mouse.h"
#include "tui/screen_window.h"
#include "tui/scroll_list.h"
#include "tui/text_state.h"
#include "tui/tui.h"

namespace drav {

namespace {

// Shown for a null spooler and for one that reports itself not installed.
constexpr const char* NOT_INSTALLED = "print spooler not installed";
// The window is 67 columns wide: a blank, the name, and its last column,
// which the row clears after the name.
constexpr size_t NAME_ROOM = 65;

// A job's name as the window's row shows it: in code page 437, and a host
// path too long for the row keeps its end (the file's own name) after "...".
std::string queue_row_text(const std::string& name) {
    // Characters outside code page 437 become UNSHOWN_CHARACTER; the length is then counted in
    // cells, one byte each.
    std::string cells = utf8_to_cp437(name, UNSHOWN_CHARACTER);
    if (cells.size() <= NAME_ROOM) return cells;
    // For example, an 80-cell name keeps its last 62 cells after "...", exactly 65 cells.
    return "..." + cells.substr(cells.size() - (NAME_ROOM - 3));
}

bool spooler_ready(AppState& app, PrintSpooler* spooler) {
    if (spooler && spooler->installed()) return true;
    if (app.ui.error_box) app.ui.error_box(NOT_INSTALLED);
    return false;
}

}  // namespace

void cancel_printing(AppState& app, PrintSpooler* spooler) {
    if (spooler_ready(app, spooler)) spooler->cancel_all();
}

void show_print_queue(AppState& app, PrintSpooler* spooler) {
    if (!app.tui || !spooler_ready(app, spooler)) return;
    Tui& t = *app.tui;
    TextState saved = save_text_state(t);
    ScreenWindow w;
    // A window that cannot be opened is reported as out of memory, before the queue is read or the
    // idle hook is touched.
    if (open_window(t, 6, 6, 74, 18, w) != 0) {
        if (app.ui.report_out_of_memory) app.ui.report_out_of_memory();
        return;
    }
    set_attribute(t, colour(t, COLOUR_WINDOW_BORDER));
    draw_frame(t, single_frame);
    draw_title(t, "print spooler queue", single_frame, 5);
    set_attribute(t, colour(t, COLOUR_WINDOW_NORMAL));

    // The jobs stay held while the window shows them.
    std::vector<std::string> names = spooler->queue();
    std::function<void()> idle = t.idle;
    t.idle = [&] {
        if (idle) idle();
        spooler->keep_held();
    };
    ScrollList list;
    scroll_list_init(
        list,
        [&](int index, bool highlighted) {
            // Rows past the end of the list draw only the cleared line.
            if (index >= 0 && index < static_cast<int>(names.size())) {
                set_attribute(t, colour(t, highlighted ? COLOUR_SELECT_BAR : COLOUR_WINDOW_NORMAL));
                put_clipped(t, " " + queue_row_text(names[index]));
            }
            set_attribute(t, colour(t, COLOUR_WINDOW_NORMAL));
            clear_to_eol(t);
        },
        10, static_cast<int>(names.size()) - 1);
    scroll_list_redraw(t, list);

    for (bool open = true; open;) {
        KeyCode k = read_raw_key(t);
        switch (k) {
        case KEY_UP: scroll_list_up(t, list); break;
        case KEY_DOWN: scroll_list_down(t, list); break;
        case KEY_HOME: scroll_list_home(t, list); break;
        case KEY_END: scroll_list_end(t, list); break;
        case KEY_DEL:
            // The removed job's name is cleared rather than erased, so the indices stay fixed, its
            // row draws blank, and a second Del on that row does nothing.
            if (list.last >= 0 && !names[list.selected].empty()) {
                spooler->remove(names[list.selected]);
                names[list.selected].clear();
                scroll_list_redraw(t, list);
            }
            break;
        case ctrl_key('C'):
            spooler->cancel_all();
            open = false;
            break;
        case KEY_ESC: open = false; break;
        default: break;
        }
    }
    t.idle = idle;
    // Comes after the idle hook is restored, so keep_held is not called again once the jobs are
    // released.
    spooler->release();
    unframe_window(t);
    close_window(t, w);
    restore_text_state(t, saved);
}

MenuResult print_queue_command(AppState& app) {
    show_print_queue(app, app.spooler);
    return MenuResult::Done;
}

MenuResult cancel_printing_command(AppState& app) {
    cancel_printing(app, app.spooler);
    return MenuResult::Done;
}

}  // namespace drav
