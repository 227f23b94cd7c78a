/*
 * FakePlatform sits in front of a real platform and adds test-forced faults and answers. Most
 * calls that touch a drive first run check or check_path. While a fault is armed, that call fails
 * with DOS_INVALID_DRIVE, sets extended_ to DOS_FAIL_ON_INT24 and stores the fault code as the
 * critical-error code. Otherwise the real result goes through pass, which sets extended_ to -1 on
 * failure so that extended_error reports the real platform's error. With no_xattrs_ set, attribute
 * bytes are rewritten by without_stored, and searches are widened and then filtered through
 * search_masks_ from find_first until the search ends. Forced space, removability, country,
 * environment, clock and ticks replace the real answers only once they are set.
 */
#include "platform/fake/fake_platform.h"

#include <cctype>

#include "platform/file_io.h"

namespace drav {

// drives_.at throws std::out_of_range for a drive outside 0-25; calls of -1 fails every call, 0
// fails none.
void FakePlatform::set_drive_fault(int drive, uint16_t code, int calls) {
    DriveState& d = drives_.at(drive);
    d.fault = code;
    d.fault_calls = calls;
}

int FakePlatform::drive_of_path(const std::string& path) {
    // "c:\x" gives 'C' - 'A' = 2.
    if (path.size() >= 2 && path[1] == ':' && std::isalpha(static_cast<unsigned char>(path[0])))
        return std::toupper(static_cast<unsigned char>(path[0])) - 'A';
    // A leading '/' is a host path, mapped to its DOS form. extended_ is saved and restored so the
    // lookup leaves the error state as it was; a host path with no DOS form gives -1, which check
    // lets through.
    if (!path.empty() && path[0] == '/') {
        std::string dos;
        int saved = extended_;
        int rc = real_.dos_path_of_host(path, dos);
        extended_ = saved;
        return rc == 0 ? dos[0] - 'A' : -1;
    }
    // A relative path, or a DOS path with no drive letter, lies on the current drive.
    return real_.current_drive();
}

int FakePlatform::check(int drive) {
    if (drive < 0 || drive >= 26) return 0;
    DriveState& d = drives_[drive];
    // For example, with calls = 2 the first two calls fail, and the third finds 0 and passes; -1
    // is never counted down.
    if (d.fault_calls == 0) return 0;
    if (d.fault_calls > 0) --d.fault_calls;
    real_.set_critical_error_code(d.fault);
    extended_ = DOS_FAIL_ON_INT24;
    return DOS_INVALID_DRIVE;
}

// Keeps only read-only, directory and label, so hidden and system never survive. For ".profile"
// with 0x27: 0x01, then hidden 0x03, then archive 0x23.
uint8_t FakePlatform::without_stored(uint8_t attributes, const std::string& name) {
    uint8_t a = attributes & (ATTR_READ_ONLY | ATTR_DIRECTORY | ATTR_VOLUME_LABEL);
    if (a & ATTR_VOLUME_LABEL) return a;
    if (!name.empty() && name[0] == '.' && name != "." && name != "..") a |= ATTR_HIDDEN;
    if (!(a & ATTR_DIRECTORY)) a |= ATTR_ARCHIVE;
    return a;
}

// ---- drive-touching calls: a fault first, then the real platform ---------------------

int FakePlatform::current_directory(int drive, std::string& out) {
    // Drive 0 is the current drive and 1 is A, so the number is moved down by one to match
    // drives_.
    if (int rc = check(drive == 0 ? real_.current_drive() : drive - 1)) return rc;
    return pass(real_.current_directory(drive, out));
}

int FakePlatform::change_directory(const std::string& path) {
    if (int rc = check_path(path)) return rc;
    return pass(real_.change_directory(path));
}

int FakePlatform::make_directory(const std::string& path) {
    if (int rc = check_path(path)) return rc;
    return pass(real_.make_directory(path));
}

int FakePlatform::remove_directory(const std::string& path) {
    if (int rc = check_path(path)) return rc;
    return pass(real_.remove_directory(path));
}

int FakePlatform::full_path(const std::string& path, std::string& out) {
    if (int rc = check_path(path)) return rc;
    return pass(real_.full_path(path, out));
}

int FakePlatform::host_path(const std::string& path, std::string& out) {
    // Only translates a path and runs no fault check.
    return pass(real_.host_path(path, out));
}

int FakePlatform::find_first(const std::string& pattern, uint8_t attribute_mask, DosFindRecord& rec) {
    if (int rc = check_path(pattern)) return rc;
    if (!no_xattrs_) return pass(real_.find_first(pattern, attribute_mask, rec));
    // Without stored bits an entry may be visible that the real search hides:
    // search wider and filter with the caller's mask here.
    int rc = real_.find_first(pattern, attribute_mask | ATTR_HIDDEN | ATTR_SYSTEM, rec);
    // The mask is keyed by the search object, so several open searches keep separate masks.
    if (rc == 0) search_masks_[rec.search.get()] = attribute_mask;
    rc = next_without_stored(rc, rec);
    // When nothing matches, the search reports file-not-found, as DOS find-first does, rather than
    // no-more-files.
    return rc == DOS_NO_MORE_FILES ? pass(DOS_FILE_NOT_FOUND) : rc;
}

int FakePlatform::find_next(DosFindRecord& rec) {
    if (!no_xattrs_) return pass(real_.find_next(rec));
    return next_without_stored(real_.find_next(rec), rec);
}

int FakePlatform::walk_directory_tree(const std::string& path, const DirectoryVisitor& visit) {
    if (int rc = check_path(path)) return rc;
    return pass(real_.walk_directory_tree(path, visit));
}

int FakePlatform::read_walk_directory(const std::string& path, WalkListing& out) {
    if (int rc = check_path(path)) return rc;
    int rc = real_.read_walk_directory(path, out);
    if (rc == 0 && no_xattrs_) {
        // Without stored bits only dot names are hidden.
        for (WalkEntry& e : out.entries) e.hidden = !e.name.empty() && e.name[0] == '.';
    }
    return pass(rc);
}

int FakePlatform::next_without_stored(int rc, DosFindRecord& rec) {
    const void* key = rec.search.get();
    // A search with no recorded mask gets 0xFF, which admits every entry.
    uint8_t mask = search_masks_.count(key) ? search_masks_[key] : 0xFF;
    // Skips label entries and any entry made hidden here that the caller's mask did not ask for,
    // reading on until one is admitted or the search fails.
    while (rc == 0) {
        // Labels live in extended attributes too: there are none.
        if (!(rec.attribute & ATTR_VOLUME_LABEL)) {
            rec.attribute = without_stored(rec.attribute, rec.name);
            bool hidden_out = (rec.attribute & ATTR_HIDDEN) && !(mask & ATTR_HIDDEN);
            if (!hidden_out) return 0;
        }
        rc = real_.find_next(rec);
    }
    // The mask entry is dropped once the search ends or fails, so the map does not grow.
    search_masks_.erase(key);
    return pass(rc);
}

int FakePlatform::open_file(const std::string& path, OpenMode mode, FileHandle& h) {
    if (int rc = check_path(path)) return rc;
    return pass(real_.open_file(path, mode, h));
}

int FakePlatform::create_file(const std::string& path, uint8_t attributes, FileHandle& h) {
    if (int rc = check_path(path)) return rc;
    // With no stored bits, only read-only can be given to the host.
    return pass(real_.create_file(path, no_xattrs_ ? attributes & ATTR_READ_ONLY : attributes, h));
}

int FakePlatform::create_new_file(const std::string& path, uint8_t attributes, FileHandle& h) {
    if (int rc = check_path(path)) return rc;
    return pass(real_.create_new_file(path, no_xattrs_ ? attributes & ATTR_READ_ONLY : attributes, h));
}

int FakePlatform::delete_file(const std::string& path) {
    if (int rc = check_path(path)) return rc;
    return pass(real_.delete_file(path));
}

int FakePlatform::rename_file(const std::string& from, const std::string& to) {
    if (int rc = check_path(from)) return rc;
    if (int rc = check_path(to)) return rc;
    return pass(real_.rename_file(from, to));
}

int FakePlatform::entry_kind(const std::string& path, EntryKind& kind, bool follow_links) {
    kind = EntryKind::missing;
    if (int rc = check_path(path)) return rc;
    return pass(real_.entry_kind(path, kind, follow_links));
}

int FakePlatform::copy_file(const std::string& source, const std::string& target, const CopyCallbacks& callbacks,
                            CopyFailure& failure) {
    // failure.step names the side that a forced fault stopped: the source's open or the target's
    // creation.
    failure = CopyFailure{};
    if (int rc = check_path(source)) {
        failure.step = CopyStep::open_source;
        return rc;
    }
    if (int rc = check_path(target)) {
        failure.step = CopyStep::create_target;
        return rc;
    }
    return pass(real_.copy_file(source, target, callbacks, failure));
}

int FakePlatform::copy_symbolic_link(const std::string& source, const std::string& target) {
    if (int rc = check_path(source)) return rc;
    if (int rc = check_path(target)) return rc;
    return pass(real_.copy_symbolic_link(source, target));
}

int FakePlatform::replace_file(const std::string& from, const std::string& target) {
    if (int rc = check_path(from)) return rc;
    if (int rc = check_path(target)) return rc;
    return pass(real_.replace_file(from, target));
}

namespace {
std::string last_name(const std::string& path) { return name_part(path); }
}  // namespace

int FakePlatform::get_attributes(const std::string& path, uint8_t& attributes) {
    if (int rc = check_path(path)) return rc;
    int rc = pass(real_.get_attributes(path, attributes));
    // The rewrite applies only on success, so a failure leaves attributes as the real call left
    // them.
    if (rc == 0 && no_xattrs_) attributes = without_stored(attributes, last_name(path));
    return rc;
}

int FakePlatform::set_attributes(const std::string& path, uint8_t attributes) {
    if (int rc = check_path(path)) return rc;
    // Directory and label requests go straight through. Otherwise get_attributes (already
    // rewritten) gives what the host shows, and any change to hidden, system or archive is
    // refused.
    if (no_xattrs_ && !(attributes & (ATTR_DIRECTORY | ATTR_VOLUME_LABEL))) {
        uint8_t now = 0;
        if (int rc = get_attributes(path, now)) return rc;
        const uint8_t stored_bits = ATTR_HIDDEN | ATTR_SYSTEM | ATTR_ARCHIVE;
        if ((attributes & stored_bits) != (now & stored_bits)) {
            extended_ = DOS_ACCESS_DENIED;
            return DOS_ACCESS_DENIED;
        }
    }
    return pass(real_.set_attributes(path, attributes));
}

int FakePlatform::disk_space(int drive, DiskSpace& out) {
    int d = drive == 0 ? real_.current_drive() : drive - 1;
    if (int rc = check(d)) return rc;
    // A forced space answers only for a drive the real platform has; any other drive gets the real
    // answer.
    if (d >= 0 && d < 26 && drives_[d].space && real_.drive_exists(d)) {
        out = *drives_[d].space;
        return 0;
    }
    return pass(real_.disk_space(drive, out));
}

int FakePlatform::is_drive_fixed(int drive) {
    int d = drive == 0 ? real_.current_drive() : drive - 1;
    if (d >= 0 && d < 26 && drives_[d].removable >= 0 && real_.drive_exists(d))
        return drives_[d].removable ? 0 : 1;
    return real_.is_drive_fixed(drive);
}

int FakePlatform::volume_label(int drive, std::string& label) {
    // drive goes to check and drive_exists unchanged, without the current-drive step that
    // disk_space uses.
    if (int rc = check(drive)) return rc;
    if (no_xattrs_) {
        // A drive that does not exist gets the real platform's own error; an existing one reports
        // that it has no label.
        if (!real_.drive_exists(drive)) return pass(real_.volume_label(drive, label));
        extended_ = DOS_FILE_NOT_FOUND;
        return DOS_FILE_NOT_FOUND;
    }
    return pass(real_.volume_label(drive, label));
}

int FakePlatform::set_volume_label(int drive, const std::string& label) {
    if (int rc = check(drive)) return rc;
    if (no_xattrs_ && real_.drive_exists(drive)) {
        // Removing a label succeeds, since there is none to remove.
        if (label.empty()) return 0;  // there is no label to remove
        extended_ = DOS_ACCESS_DENIED;
        return DOS_ACCESS_DENIED;
    }
    return pass(real_.set_volume_label(drive, label));
}

bool FakePlatform::country_info(CountryInfo& out) {
    // country_ unset asks the real platform; set to std::nullopt, the host has no information and
    // false is returned.
    if (!country_) return real_.country_info(out);
    if (!*country_) return false;
    out = **country_;
    return true;
}

std::string FakePlatform::get_env(const std::string& name) {
    if (!env_) return real_.get_env(name);
    // The match is exact and case-sensitive, up to '='. "PATH" matches "PATH=C:\DOS" and returns
    // "C:\DOS", but not "PATHEXT=...", where the character after the name is 'E'.
    for (const auto& e : *env_)
        if (e.size() > name.size() && e.compare(0, name.size(), name) == 0 && e[name.size()] == '=')
            return e.substr(name.size() + 1);
    // An unknown name gives "", the same as an empty value.
    return "";
}

}  // namespace drav
