// New directory: asks for the name and creates it below a parent directory.
#pragma once

#include <optional>
#include <string>

namespace drav {

struct AppState;

// Asks "Call new directory what?" and creates the directory below parent.
// The new directory's full path (its host case), or nothing when the user
// cancelled or the directory could not be made ("unable to make directory").
std::optional<std::string> make_directory(AppState& app, const std::string& parent);

}  // namespace drav
