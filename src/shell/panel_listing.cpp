/*
 * Adapts the listing loader to the shell: ShellFeedback passes status text and key checks to the
 * optional callbacks in app.ui, and load_listing turns the loader's result into the error box, the
 * out-of-memory report or a pending reload.
 */
#include "shell/panel_listing.h"

#include <new>

#include "shell/app_state.h"

namespace drav {

namespace {

struct ShellFeedback : ListingFeedback {
    explicit ShellFeedback(AppState& app) : app(app) {}
    void status(const std::string& text) override {
        if (app.ui.show_status_message) app.ui.show_status_message(text);
    }
    // With no key check installed, no key counts as waiting, so the load is not interrupted.
    bool key_waiting() override { return app.ui.key_waiting && app.ui.key_waiting(); }
    AppState& app;
};

}  // namespace

ListingOutcome load_listing(AppState& app, bool interruptible) {
    // While the program ends nothing is read, and Loaded is returned so no reload is asked for.
    if (app.process.exit_requested || app.process.quit_requested) return ListingOutcome::Loaded;
    ShellFeedback feedback(app);
    const ListingSource source{app.platform, app.readers, app.config, app.process.extension_patterns};
    ListingResult result;
    try {
        result = load_listing(source, app.panel, feedback, interruptible);
    } catch (const std::bad_alloc&) {
        // What was read so far went with the unwinding; the installed
        // listing is whole. The report, then the program ends (status 1).
        if (app.ui.report_out_of_memory) app.ui.report_out_of_memory();
        app.process.quit_requested = true;
        app.process.exit_status = 1;
        app.process.end_message = "Out Of Memory";
        return ListingOutcome::Loaded;
    }
    if (result.out_of_memory) {
        if (app.ui.report_out_of_memory) app.ui.report_out_of_memory();
    } else if (result.fell_back && app.ui.error_box) {
        app.ui.error_box(result.problem);
    }
    if (result.outcome == ListingOutcome::Interrupted) app.flags.reload_pending = true;
    return result.outcome;
}

}  // namespace drav
