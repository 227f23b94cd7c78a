// Bytes sent to the terminal to redraw a full panel-like screen after the
// selection moves: the goal is under 200 bytes for a one-row move.
//
//   render_bytes [TERM]     (default xterm-256color)
//
// The terminal backend writes into a temporary file instead of a terminal;
// the byte counts are the file's growth at each flush.
#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

#include "config/config_block.h"
#include "platform/posix/terminal_console.h"
#include "tui/screen_window.h"
#include "tui/scroll_bar.h"
#include "tui/scroll_list.h"
#include "tui/text_state.h"

using namespace drav;

namespace {

// Flushes the stdio buffer before fstat so the size counts every byte the console has written so
// far; measurements take the difference of two such sizes.
long file_size(std::FILE* f) {
    std::fflush(f);
    struct stat st {};
    fstat(fileno(f), &st);
    return static_cast<long>(st.st_size);
}

// A listing line like the panel's: name, size, date, time, attributes, description.
std::string panel_line(int i) {
    // snprintf cuts the row at 79 characters; the time's minutes cycle with i % 60 and the size
    // grows by 37 per entry, so neighbouring rows differ.
    char line[80];
    std::snprintf(line, sizeof line, " FILE%04d TXT  %8d  03-14-24   9:%02dp  .a..  description of entry %d", i,
                  1000 + i * 37, i % 60, i);
    return line;
}

}  // namespace

int main(int argc, char** argv) {
    const char* term = argc > 1 ? argv[1] : "xterm-256color";
    // The screen drawn below assumes 25 rows by 80 columns (the bottom line goes to row 25); both
    // variables are set before the console is created.
    setenv("LINES", "25", 1);
    setenv("COLUMNS", "80", 1);
    std::FILE* out = std::tmpfile();
    // The console is given an input descriptor that never yields bytes, since this program only
    // measures output.
    int in = open("/dev/null", O_RDONLY);
    if (out == nullptr || in < 0) return 1;
    TerminalOptions options;
    options.output = out;
    options.input_fd = in;
    options.term = term;
    options.install_signal_handlers = false;
    auto console = make_terminal_console(options);
    if (!console) {
        std::fprintf(stderr, "render_bytes: no terminal description for %s\n", term);
        return 1;
    }
    ConfigBlock config = default_config();
    Tui t(*console, config);
    // The cursor is hidden before drawing.
    swap_cursor_shape(t, CURSOR_HIDDEN);

    // The shell's screen: title row, location row, 22 panel rows with a scroll
    // bar, bottom line.
    full_screen_window(t);
    set_attribute(t, config.colours[COLOUR_STATUS_HIGHLIGHT]);
    put_clipped(t, "DRAV v1.60     Directory  Drive  Config  Menu  Help  Exit  Quit   03-14-24  9:41p");
    goto_xy(t, 1, 2);
    set_attribute(t, config.colours[COLOUR_STATUS_LINE]);
    put_clipped(t, " Directory: C:\\PROJECTS\\DRAV\\*.*");
    clear_to_eol(t);
    goto_xy(t, 1, 25);
    put_clipped(t, " 200 files in 1234567 bytes  3 dirs 987654321 bytes free   space for menu");
    clear_to_eol(t);

    const uint8_t kinds[] = {COLOUR_DIRECTORY, COLOUR_ARCHIVE, COLOUR_PROGRAM, COLOUR_OTHER};
    ScrollList list;
    set_window(t, 1, 3, 79, 24);
    // Row callback: a marker blank, then the first 12 characters (name and extension) in the
    // select-bar colour when highlighted, then the rest in a colour chosen by index % 4, e.g.
    // index 5 takes kinds[1], the archive colour.
    scroll_list_init(list, [&](int index, bool highlighted) {
        set_attribute(t, config.colours[COLOUR_MARKER]);
        put_char(t, ' ');
        std::string line = panel_line(index);
        uint8_t kind = config.colours[kinds[index % 4]];
        set_attribute(t, highlighted ? config.colours[COLOUR_SELECT_BAR] : kind);
        put_clipped(t, line.substr(0, 12));
        set_attribute(t, kind);
        put_clipped(t, line.substr(12));
        set_attribute(t, config.colours[COLOUR_OTHER]);
        clear_to_eol(t);
    }, 21, 199);
    scroll_list_redraw(t, list);
    draw_scroll_bar(t, list.last, list.top, list.page, list.selected);
    // Everything drawn so far reaches the file in this one flush, so the difference is the whole
    // first paint.
    long before = file_size(out);
    console->flush();
    long full = file_size(out) - before;

    // Each measurement starts from the current size, makes one move, redraws the scroll bar and
    // flushes, so the count holds only what that move sent.
    auto measure = [&](const char* what, void (*move)(Tui&, ScrollList&)) {
        long start = file_size(out);
        move(t, list);
        draw_scroll_bar(t, list.last, list.top, list.page, list.selected);
        console->flush();
        long bytes = file_size(out) - start;
        std::printf("%-36s %6ld bytes\n", what, bytes);
        return bytes;
    };
    std::printf("terminal %s\n", term);
    std::printf("%-36s %6ld bytes\n", "full screen, first paint", full);
    long one_row = measure("selection down one row", scroll_list_down);
    measure("selection down one row again", scroll_list_down);
    measure("selection up one row", scroll_list_up);
    // These moves are not measured; the flush sends their pending output before the next
    // measurement takes its starting size.
    for (int i = 0; i < 19; ++i) scroll_list_down(t, list);
    console->flush();
    measure("down one row at the bottom (scroll)", scroll_list_down);
    measure("page down", scroll_list_page_down);
    // Only the first one-row move decides the verdict and the exit code.
    std::printf("goal: under 200 bytes for a one-row move: %s\n", one_row < 200 ? "met" : "MISSED");
    // The console was given out and in, so it is destroyed before either is closed.
    console.reset();
    close(in);
    std::fclose(out);
    return one_row < 200 ? 0 : 1;
}
