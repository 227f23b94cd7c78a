// Renaming a file, describing it, and its attributes.
#pragma once

#include <string>

namespace drav {

struct AppState;

// Asks "rename NAME to ?" and renames the file of the directory panel (also
// into another directory of the same drive); its description follows it.
// Never replaces an existing file. 1 when renamed, else 0 (Esc sets
// abort_requested).
int rename_entry(AppState& app, const std::string& name);

// Edits the description of a file of the directory panel. Always 0.
int describe_file_entry(AppState& app, const std::string& name);

// The attribute dialog "change file attributes": changes the settings kept
// in app.attribute_settings. true when left with Done, false with Esc.
bool attribute_dialog(AppState& app);

// Applies the attribute settings to one file. Always 0 (the entry stays).
int apply_attributes(AppState& app, const std::string& name);

}  // namespace drav
