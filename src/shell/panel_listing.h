// Loading the panel's listing from the shell: the load reports through the
// status corner, its problems become the error box (or the out-of-memory
// report), and an interrupted load asks for a reload at the next turn.
#pragma once

#include "listing/listing.h"

namespace drav {

struct AppState;

// Loads app.panel's listing (nothing while the program is ending). Out of
// memory: the report, the old listing stays, and the program is asked to end
// with exit status 1 (quit_requested, exit_status, end_message).
ListingOutcome load_listing(AppState& app, bool interruptible = false);

}  // namespace drav
