// Where the configuration lives, and loading and saving it.
#pragma once

#include <functional>
#include <string>

#include "config/config_block.h"

namespace drav {

class Platform;

// The configuration as the program holds it: the block, the file it was
// read from, and whether it changed since it was last written.
struct ConfigStore {
    ConfigBlock block = default_config();
    std::string path;      // host path of the configuration file, once loaded
    bool changed = false;  // set by whoever changes the block; cleared by save_config
};

// Shows a failure to the user (the error box, or standard error).
using ConfigError = std::function<void(const std::string& message)>;

// The host path of the configuration file: $DRAV/drav.cfg when DRAV is set,
// else $XDG_CONFIG_HOME/drav/drav.cfg (default ~/.config/drav/drav.cfg).
std::string config_path(Platform& p);

// Reads the configuration into store.block, creating the file with the
// current contents when there is none (unless create_missing is false: then
// the defaults stay in use and nothing is written). 0, or -1 after the
// failure has been shown through error.
int load_config(Platform& p, ConfigStore& store, const ConfigError& error, bool create_missing = true);

// Writes store.block whole (replacing the old file in one step) and clears
// store.changed. 0, or -1 when the file cannot be written.
int save_config(Platform& p, ConfigStore& store);

}  // namespace drav
