// Drive checks: before the panel or the tree reads a drive, make sure it can
// be read, and where it cannot, say why in terms of removable disks (an open
// door, an unformatted disk, which is offered for formatting).
//
// Drive numbers here: 0 = the current drive, 1 = A:, 2 = B:, ...
#pragma once

namespace drav {

struct AppState;

// 0 when the drive's current directory can be read; nonzero otherwise, after
// the user has been told ("error accessing drive X:").
int check_drive(AppState& app, int drive);
// Asks whether to format an unreadable removable disk and runs the format
// command on yes. 0 for a drive that is not removable (nothing asked), else 1.
int offer_format(AppState& app, int drive);
// 0 removable, 1 fixed, -1 unknown (callers treat it as fixed).
int is_drive_fixed(AppState& app, int drive);

}  // namespace drav
