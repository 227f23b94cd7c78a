// The DOS services on a POSIX host: drive letters mapped to host directories.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "platform/platform.h"

namespace drav {

struct DriveMapping {
    int drive = 0;          // 0 = A
    std::string root;       // host directory, absolute, without a trailing "/" (except "/")
    bool removable = false;
};

// Parses a DRAV_DRIVES value ("C=/;D=/mnt/data;A=/media/floppy:removable").
// An empty value gives the default table: C: = home, Z: = /.
std::vector<DriveMapping> parse_drive_table(const std::string& value, const std::string& home);

// Makes a platform from the process environment (DRAV_DRIVES, HOME) with the
// drive and directory of the host working directory current.
std::unique_ptr<Platform> make_posix_platform();
// Makes a platform over the given drives; the host working directory decides
// the current drive and directory as above.
std::unique_ptr<Platform> make_posix_platform(std::vector<DriveMapping> drives);

}  // namespace drav
