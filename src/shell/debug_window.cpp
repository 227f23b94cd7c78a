// Shift+Tab: figures about the running program, in a small window.
#include <sys/sysinfo.h>

#include <cerrno>
#include <cstdio>
#include <cstring>

#include "platform/platform.h"
#include "shell/app_state.h"
#include "shell/main_loop.h"
#include "tui/keyboard_mouse.h"
#include "tui/screen_window.h"
#include "tui/text_state.h"
#include "tui/tui.h"

namespace drav {

namespace {

unsigned long long free_memory() {
    struct sysinfo info {};
    if (sysinfo(&info) != 0) return 0;
    return static_cast<unsigned long long>(info.freeram) * info.mem_unit;
}

const char* memory_model() { return sizeof(void*) == 8 ? "64-bit flat" : "32-bit flat"; }

}  // namespace

void debug_window(AppState& app) {
    if (!app.tui) return;
    Tui& t = *app.tui;
    int error_number = errno;  // before anything below can change it
    TextState saved = save_text_state(t);
    full_screen_window(t);
    ScreenWindow w;
    if (open_window(t, 20, 7, 60, 17, w) != 0) {
        restore_text_state(t, saved);
        if (app.ui.report_out_of_memory) app.ui.report_out_of_memory();
        return;
    }
    frame_box(t, "Debug", 5);

    char text[160];
    // 39 characters: the width of the window, so the cursor wraps to the next row.
    std::snprintf(text, sizeof text, " last compilation: %s %s", __TIME__, __DATE__);
    put_text(t, text);
    std::snprintf(text, sizeof text, " model : %s\r\n", memory_model());
    put_text(t, text);
    std::snprintf(text, sizeof text, " coreleft()  = %llu\n\r", free_memory());
    put_text(t, text);
    // The host's message texts run longer than the row: cut short of its
    // last column (a full row would wrap and leave a blank one before the
    // next figure).
    std::snprintf(text, sizeof text, " errno : %.29s\n\r", std::strerror(error_number));
    put_text(t, text);
    std::snprintf(text, sizeof text, " doserrno : %i\n\r", app.platform.extended_error());
    put_text(t, text);
    // The host's allocator offers no heap walk (see the main loop): say so
    // rather than report a check that never ran.
    put_text(t, " heapcheck : none on this host");

    read_key(t);  // the clock runs while it waits
    unframe_window(t);
    close_window(t, w);
    restore_text_state(t, saved);
}

}  // namespace drav
