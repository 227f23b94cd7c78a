#include "config/config_file.h"

#include <pwd.h>
#include <unistd.h>

#include "config/config_block.h"
#include "platform/file_io.h"
#include "platform/platform.h"

namespace drav {

namespace {

// Makes every missing directory of a host path ("/a/b/c" makes /a, /a/b,
// /a/b/c where they are missing).
void make_directories(Platform& p, const std::string& dir) {
    for (size_t slash = dir.find('/', 1);; slash = dir.find('/', slash + 1)) {
        p.make_directory(dir.substr(0, slash));  // an existing one is no error here
        if (slash == std::string::npos) break;
    }
}

// The user's home: HOME, or with HOME unset or empty the password
// database's entry (a service started without HOME still finds its
// configuration there, not below the root).
std::string home_directory(Platform& p) {
    std::string home = p.get_env("HOME");
    if (home.empty())
        if (const passwd* pw = getpwuid(getuid()); pw != nullptr && pw->pw_dir != nullptr) home = pw->pw_dir;
    return home;
}

}  // namespace

std::string config_path(Platform& p) {
    std::string dir = p.get_env("DRAV");
    if (!dir.empty()) return dir + "/drav.cfg";
    dir = p.get_env("XDG_CONFIG_HOME");
    if (dir.empty() || dir[0] != '/') dir = home_directory(p) + "/.config";
    return dir + "/drav/drav.cfg";
}

int load_config(Platform& p, ConfigStore& store, const ConfigError& error, bool create_missing) {
    std::string path = config_path(p);
    store.path = path;
    auto error_box = [&error](const std::string& text) {
        if (error) error(text);
    };

    DosFindRecord found;
    if (p.find_first(path, ATTR_HIDDEN | ATTR_SYSTEM, found) != DOS_OK) {
        if (!create_missing) return 0;
        if (p.get_env("DRAV").empty()) make_directories(p, path.substr(0, path.rfind('/')));
        if (save_config(p, store) != 0) {
            error_box("Unable to create configuration file");
            return -1;
        }
    }

    FileHandle h;
    if (p.open_file(path, OpenMode::read, h) != DOS_OK) {
        error_box("Unable to read configuration file");
        return -1;
    }
    uint8_t bytes[CONFIG_SIZE] = {};
    size_t total = 0;
    while (total < CONFIG_SIZE) {
        size_t got = 0;
        if (p.read_file(h, bytes + total, CONFIG_SIZE - total, got) != DOS_OK || got == 0) break;
        total += got;
    }
    p.close_file(h);
    ConfigBlock block = config_from_bytes(bytes);
    if (total < CONFIG_SIZE || block.signature[0] != CONFIG_SIGNATURE_1 || block.signature[1] != CONFIG_SIGNATURE_2) {
        error_box("Invalid configuration file: " + path + ", please delete");
        return -1;
    }
    store.block = block;
    return 0;
}

int save_config(Platform& p, ConfigStore& store) {
    std::string path = config_path(p);
    store.block.signature[0] = CONFIG_SIGNATURE_1;
    store.block.signature[1] = CONFIG_SIGNATURE_2;
    auto bytes = config_to_bytes(store.block);
    if (write_file_atomically(p, path, std::string(bytes.begin(), bytes.end())) != DOS_OK) return -1;
    store.changed = false;
    return 0;
}

}  // namespace drav
