// Where the configuration lives, and loading and saving it.
#pragma once

#include <string>

namespace drav {

class Platform;
struct AppState;

// The host path of the configuration file: $DRAV/drav.cfg when DRAV is set,
// else $XDG_CONFIG_HOME/drav/drav.cfg (default ~/.config/drav/drav.cfg).
std::string config_path(Platform& p);

// Reads the configuration into app.config, creating the file with the
// current contents when there is none (unless create_missing is false: then
// the defaults stay in use and nothing is written). 0, or -1 after the
// failure has been shown with the error box.
int load_config(AppState& app, bool create_missing = true);

// Writes app.config whole (replacing the old file in one step) and clears
// config_changed. 0, or -1 when the file cannot be written.
int save_config(AppState& app);

}  // namespace drav
