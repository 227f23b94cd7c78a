// Construction, the factory functions, error bookkeeping and the drive table
// of the POSIX platform.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>

#include "platform/posix/dos_errors.h"
#include "platform/posix/posix_platform_impl.h"

namespace drav {

PosixPlatform::PosixPlatform(std::vector<DriveMapping> drives) : drives_(26) {
    for (const auto& m : drives) {
        if (m.drive < 0 || m.drive >= 26) continue;
        Drive& d = drives_[m.drive];
        d.mapped = true;
        d.root = m.root;
        d.removable = m.removable;
    }

    // The drive and directory of the host working directory become current;
    // when no drive holds it, the root of the first fixed drive.
    current_ = -1;
    if (char* cwd = getcwd(nullptr, 0)) {
        std::string dos;
        if (dos_path_of_host(cwd, dos) == 0) {
            current_ = dos[0] - 'A';
            drives_[current_].current = {};
            std::string rest = dos.substr(3);
            size_t start = 0;
            while (start < rest.size()) {
                size_t end = rest.find('\\', start);
                if (end == std::string::npos) end = rest.size();
                drives_[current_].current.push_back(rest.substr(start, end - start));
                start = end + 1;
            }
        }
        std::free(cwd);
    }
    if (current_ < 0) {
        // The first fixed drive, else the first drive.
        for (int i = 0; i < 26 && current_ < 0; ++i)
            if (drives_[i].mapped && !drives_[i].removable) current_ = i;
        for (int i = 0; i < 26 && current_ < 0; ++i)
            if (drives_[i].mapped) current_ = i;
        if (current_ < 0) current_ = 2;  // an empty table: every access fails with 15
        else sync_host_cwd();
    }
    last_error_ = extended_ = 0;
    umask_ = umask(0);  // read, and put back at once
    umask(umask_);
}

std::unique_ptr<Platform> make_posix_platform(std::vector<DriveMapping> drives) {
    return std::make_unique<PosixPlatform>(std::move(drives));
}

std::unique_ptr<Platform> make_posix_platform() {
    const char* table = std::getenv("DRAV_DRIVES");
    const char* home = std::getenv("HOME");
    return make_posix_platform(parse_drive_table(table ? table : "", home ? home : ""));
}

// ---- errors ---------------------------------------------------------------------

int PosixPlatform::fail(int error) {
    last_error_ = error;
    extended_ = error;
    return error;
}

int PosixPlatform::fail_critical(int error, uint16_t critical) {
    last_error_ = error;
    extended_ = DOS_FAIL_ON_INT24;
    critical_ = critical;
    return error;
}

int PosixPlatform::fail_errno(int err, bool path_part) { return fail(dos_error_of_errno(err, path_part)); }

int PosixPlatform::extended_error() { return extended_; }
uint16_t PosixPlatform::critical_error_code() { return critical_; }
void PosixPlatform::set_critical_error_code(uint16_t code) { critical_ = code; }

// ---- drives -----------------------------------------------------------------------

int PosixPlatform::drive_of(int zero_is_current) const {
    return zero_is_current == 0 ? current_ : zero_is_current - 1;
}

int PosixPlatform::check_drive(int drive) {
    if (drive < 0 || drive >= 26 || !drives_[drive].mapped) return fail(DOS_INVALID_DRIVE);
    const Drive& d = drives_[drive];
    if (!d.removable) return 0;
    // A removable drive: no root is an open door, an unreadable root an
    // unformatted disk. Both fail the call the way a failed critical error does.
    struct stat st;
    if (stat(d.root.c_str(), &st) != 0 || !S_ISDIR(st.st_mode))
        return fail_critical(DOS_INVALID_DRIVE, CRITICAL_NOT_READY);
    if (access(d.root.c_str(), R_OK | X_OK) != 0)
        return fail_critical(DOS_INVALID_DRIVE, CRITICAL_GENERAL_FAILURE);
    return 0;
}

int PosixPlatform::current_drive() { return current_; }

bool PosixPlatform::drive_exists(int drive) { return drive >= 0 && drive < 26 && drives_[drive].mapped; }

int PosixPlatform::last_drive() {
    for (int i = 25; i >= 0; --i)
        if (drives_[i].mapped) return i;
    return -1;
}

int PosixPlatform::set_current_drive(int drive) {
    if (!drive_exists(drive)) return fail(DOS_INVALID_DRIVE);
    current_ = drive;
    sync_host_cwd();
    return 0;
}

void PosixPlatform::sync_host_cwd() {
    if (current_ < 0 || current_ >= 26 || !drives_[current_].mapped) return;
    // A drive that cannot be entered (a removable drive without its disk)
    // leaves the host directory where it was.
    if (chdir(host_of(current_, drives_[current_].current).c_str()) != 0) return;
}

int PosixPlatform::current_directory(int drive, std::string& out) {
    int d = drive_of(drive);
    if (int rc = check_drive(d)) return rc;
    out = dos_of(d, drives_[d].current);
    return 0;
}

int PosixPlatform::change_directory(const std::string& path) {
    ResolvedPath r;
    if (int rc = resolve(path, r)) return rc;
    struct stat st;
    if (r.drive < 0 || !r.exists || stat(r.host.c_str(), &st) != 0 || !S_ISDIR(st.st_mode))
        return fail(DOS_PATH_NOT_FOUND);
    // A directory that cannot be both entered and read would show as an
    // empty one: it cannot be made current.
    if (faccessat(AT_FDCWD, r.host.c_str(), R_OK | X_OK, AT_EACCESS) != 0) return fail(DOS_PATH_NOT_FOUND);
    drives_[r.drive].current = r.components;
    if (r.drive == current_) sync_host_cwd();
    return 0;
}

}  // namespace drav
