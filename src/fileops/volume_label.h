// Volume labels of the drives (on the host, stored on each drive's root).
#pragma once

#include <optional>
#include <string>

namespace drav {

struct AppState;

// drive: 0 = the current drive, 1 = A:. The label, or nothing when the
// drive has none.
std::optional<std::string> read_volume_label(AppState& app, int drive);
// Writes the first 11 characters of text as the label of the drive (a
// letter); an empty text removes it. 0 or -1.
int set_volume_label(AppState& app, const std::string& text, char drive_letter);
int delete_volume_label(AppState& app, char drive_letter);

}  // namespace drav
