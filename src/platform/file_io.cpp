#include "platform/file_io.h"

#include <algorithm>

#include "platform/platform.h"

namespace drav {

int read_file_head(Platform& p, const std::string& path, std::string& out, size_t limit, bool& whole) {
    out.clear();
    whole = false;
    FileHandle h;
    if (int rc = p.open_file(path, OpenMode::read, h)) return rc;
    char buffer[65536];
    int rc = DOS_OK;
    for (;;) {
        size_t got = 0;
        // One byte past the limit tells a file of exactly limit bytes from a longer one.
        size_t want = std::min(sizeof buffer, limit + 1 - out.size());
        if ((rc = p.read_file(h, buffer, want, got)) != DOS_OK) break;
        if (got == 0) {
            whole = true;
            break;
        }
        if (out.size() + got > limit) {
            out.append(buffer, limit - out.size());
            break;
        }
        out.append(buffer, got);
    }
    p.close_file(h);
    return rc;
}

int read_whole_file(Platform& p, const std::string& path, std::string& out, size_t limit) {
    bool whole = false;
    int rc = read_file_head(p, path, out, limit, whole);
    if (rc == DOS_OK && !whole) {
        out.clear();
        rc = DOS_INSUFFICIENT_MEMORY;
    }
    return rc;
}

namespace {

// Where the name part begins: after the last separator, or after the colon
// of a drive ("C:NAME"). A colon anywhere else is part of a host name.
size_t name_start(const std::string& path) {
    size_t cut = path.find_last_of("\\/");
    if (cut != std::string::npos) return cut + 1;
    return path.size() >= 2 && path[1] == ':' ? 2 : 0;
}

}  // namespace

std::string directory_part(const std::string& path) { return path.substr(0, name_start(path)); }

std::string name_part(const std::string& path) { return path.substr(name_start(path)); }

int write_file_atomically(Platform& p, const std::string& path, const std::string& data) {
    // Renaming over a file would replace a read-only one, which DOS never
    // writes.
    uint8_t attributes = 0;
    if (p.get_attributes(path, attributes) == DOS_OK && (attributes & ATTR_READ_ONLY)) return DOS_ACCESS_DENIED;
    std::string dir = directory_part(path);
    FileHandle h = no_file;
    std::string temp;
    int rc = DOS_FILE_EXISTS;
    for (int n = 0; n < 100 && rc == DOS_FILE_EXISTS; ++n) {
        temp = dir + ".drav" + std::to_string(n) + ".$$$";
        rc = p.create_new_file(temp, 0, h);
    }
    if (rc != DOS_OK) return rc;
    size_t written = 0;
    rc = data.empty() ? DOS_OK : p.write_file(h, data.data(), data.size(), written);
    if (rc == DOS_OK && written != data.size()) rc = DOS_DISK_FULL;
    int close_rc = p.close_file(h);
    if (rc == DOS_OK) rc = close_rc;
    if (rc == DOS_OK) rc = p.replace_file(temp, path);
    if (rc != DOS_OK) p.delete_file(temp);
    return rc;
}

}  // namespace drav
