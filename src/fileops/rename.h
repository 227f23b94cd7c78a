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

// Edits the description of a file of the directory panel. Always 0; a
// description DESCRIPT.ION cannot take (a full disk, a directory that may
// not be written) is reported with DESCRIPTION_NOT_SAVED.
int describe_file_entry(AppState& app, const std::string& name);
inline constexpr const char* DESCRIPTION_NOT_SAVED = "Unable to save the description";

// The attribute dialog "change file attributes": changes the settings kept
// in app.attribute_settings. true when left with Done, false with Esc.
bool attribute_dialog(AppState& app);

// Applies the attribute settings to one file. Always 0 (the entry stays).
int apply_attributes(AppState& app, const std::string& name);

}  // namespace drav
