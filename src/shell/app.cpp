#include "shell/app.h"

#include <cstdio>
#include <functional>

#include "config/config_file.h"
#include "listing/listing.h"
#include "platform/platform.h"
#include "platform/print_spooler.h"
#include "shell/main_loop.h"
#include "shell/menus.h"
#include "shell/panel.h"
#include "shell/panel_listing.h"
#include "shell/startup.h"
#include "tui/boxes.h"
#include "tui/help_viewer.h"
#include "tui/keyboard_mouse.h"
#include "tui/menu.h"
#include "tui/screen_window.h"
#include "tui/text_state.h"

namespace drav {

namespace {

constexpr int CLOCK_INTERVAL_MS = 1000;

// Connects the model's hooks to the screen.
void wire_hooks(App& a) {
    AppState& app = a.state;
    Tui& t = *a.tui;
    app.tui = &t;
    app.ui.show_status_message = [&app](const std::string& text) { show_status_message(app, text); };
    app.ui.error_box = [&t](const std::string& text) { error_box(t, text); };
    app.ui.key_waiting = [&t] { return key_waiting(t); };
    app.ui.report_out_of_memory = [&app] { report_out_of_memory(app); };
    t.platform = &app.platform;
    t.report_out_of_memory = app.ui.report_out_of_memory;
    t.idle = [&app] { draw_clock(app); };
    t.idle_interval_ms = CLOCK_INTERVAL_MS;
    t.help_path = default_help_path(app.platform.executable_path());
}

}  // namespace

App::App(Platform& platform) : state(platform) {}

App::~App() { state.tui = nullptr; }

int App::open(Console& console, const std::vector<std::string>& args) {
    // The user's screen stays on the terminal's normal screen; the console
    // draws on the alternate one, so nothing needs copying here.
    tui = std::make_unique<Tui>(console, state.config);
    wire_hooks(*this);
    Tui& t = *tui;
    enable_bright_backgrounds(t);

    // A configuration that cannot be read ends the program: its message is
    // kept to be written to standard error once the terminal is restored.
    std::function<void(const std::string&)> show_error = state.ui.error_box;
    state.ui.error_box = [this, show_error](const std::string& text) {
        fatal_message = text;
        show_error(text);
    };
    int config_status = load_config(state.platform, state.config_store, state.ui.error_box);
    state.ui.error_box = show_error;
    if (config_status != 0) return EXIT_OK;
    fatal_message.clear();

    full_screen_window(t);
    set_attribute(t, colour(t, COLOUR_WINDOW_NORMAL));
    clear_window(t);
    goto_xy(t, 10, 7);
    // The cell screen starts with no shape of its own: it is the user's.
    set_cursor_shape(t, console.user_cursor_shape());
    swap_cursor_shape(t, CURSOR_HIDDEN);
    char banner[32];
    std::snprintf(banner, sizeof banner, "%s %s", PRODUCT, VERSION);
    put_text(t, banner);
    console.flush();

    // Ctrl+Break (SIGINT from outside, Ctrl+\) and the terminal's restoring
    // on signals are the console's: it sets its break flag, which the main
    // loop turns into abort_requested.
    enter_start_directory(state, args);
    spooler = make_host_spooler();
    state.spooler = spooler.get();
    build_menus(state);
    attach_panel_painter(state);
    load_listing(state);
    draw_status_lines(state);
    draw_panel(state);
    // From here on a resize lays the shell's screen out beneath open boxes;
    // before, there is none to lay out (a box about the configuration keeps
    // the blank screen around it).
    t.relayout = [this] {
        relayout_screen(state);
        draw_menu_bar(*tui, state.menus.menu_bar, false);
    };

    if (state.config.option(OPT_MOUSE_ENABLED)) mouse_reset(t);
    mouse_move_to(t, 1, 1);
    console.flush();
    return -1;
}

int App::run() {
    main_loop(state);
    full_screen_window(*tui);
    return state.process.exit_status;
}

void App::close() {
    if (tui) {
        mouse_disable(*tui);
        restore_cursor_shape(*tui);
        tui->console.flush();
    }
    write_last_directory(state.platform);
}

std::string leave_directory(Platform& platform) {
    std::string dos, host;
    if (platform.current_directory(0, dos) != DOS_OK || platform.host_path(dos, host) != DOS_OK) return "";
    return host;
}

bool write_last_directory(Platform& platform) {
    std::string file = platform.get_env("DRAV_LASTDIR");
    if (file.empty()) return true;
    std::string where = leave_directory(platform);
    if (where.empty()) return false;
    std::FILE* f = std::fopen(file.c_str(), "w");
    if (!f) return false;
    bool ok = std::fputs(where.c_str(), f) >= 0;
    ok = std::fclose(f) == 0 && ok;
    return ok;
}

}  // namespace drav
