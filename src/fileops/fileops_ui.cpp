/*
 * Each helper talks through the text user interface boxes when app.tui is set and otherwise falls
 * back to the app.ui hooks or a fixed answer, so the file operations run the same way with or
 * without a screen.
 */
#include "fileops/fileops_ui.h"

#include "fileops/paths.h"
#include "shell/app_state.h"
#include "tui/boxes.h"
#include "tui/keyboard_mouse.h"
#include "tui/tui.h"

namespace drav {

void report_error(AppState& app, const std::string& text) {
    if (app.ui.error_box) app.ui.error_box(text);
}

bool ask_verify(AppState& app, const std::string& text) {
    // Without a screen every verify question counts as yes.
    if (!app.tui) return true;
    return verify_box(*app.tui, app.verify_mode, text);
}

bool ask_always(AppState& app, const std::string& text) {
    if (!app.tui) return false;
    return question_box(*app.tui, "", text);
}

void tell(AppState& app, const std::string& text) {
    if (app.tui)
        message_box(*app.tui, "", text);
    else
        report_error(app, text);
}

PromptResult ask_text(AppState& app, const std::string& title, std::string& buffer, int length) {
    if (!app.tui) return PromptResult::Esc;
    return input_host_prompt(*app.tui, title, buffer, length);
}

void status_message(AppState& app, const std::string& text) {
    if (app.ui.show_status_message) app.ui.show_status_message(text);
}

std::string usable_entry_path(AppState& app, const std::string& name) {
    std::string path = entry_path(name);
    if (path.empty()) report_error(app, format_message("Unable to use %s: a \\ in a name separates directories", name.c_str()));
    return path;
}

bool stop_wanted(AppState& app) {
    if (!app.tui) return app.process.abort_requested;
    Tui& t = *app.tui;
    bool stop = false;
    if (poll_abort(t)) {
        // The interface's own flag is cleared so one Ctrl+Break stops once; the request moves to
        // app.process.
        t.abort_requested = false;
        stop = true;
    }
    // Every waiting key is read, so an Esc behind other keys still stops.
    while (key_waiting(t))
        if (read_key(t) == KEY_ESC) stop = true;
    if (stop) app.process.abort_requested = true;
    return stop;
}

void show_progress_now(AppState& app) {
    if (app.tui) app.tui->console.flush();
}

}  // namespace drav
