// The print spooler's queue window (Edit print queue, Ctrl+Q) and Cancel
// printing (Ctrl+C).
#pragma once

#include "tui/menu.h"

namespace drav {

struct AppState;
class PrintSpooler;

// The user's pending jobs in a window: Up, Down, Home, End move; Del removes
// the selected job (its row goes blank); Ctrl+C cancels every job and
// closes; Esc closes. Without a spooler: "print spooler not installed".
void show_print_queue(AppState& app, PrintSpooler* spooler);
void cancel_printing(AppState& app, PrintSpooler* spooler);

// The menu commands, on the application's spooler.
MenuResult print_queue_command(AppState& app);
MenuResult cancel_printing_command(AppState& app);

}  // namespace drav
