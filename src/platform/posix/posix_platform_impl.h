// The POSIX platform class. Only make_posix_platform() is public; the
// operations are spread over the .cpp files of this folder by subject
// (drives, paths, searches, files, attributes, process information).
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "platform/platform.h"
#include "platform/posix/directory_names.h"
#include "platform/posix/posix_platform.h"

namespace drav {

// A DOS path resolved against the drive table.
struct ResolvedPath {
    int drive = -1;                      // 0 = A; -1: a host path outside every drive
    std::vector<std::string> components; // below the drive root, in host case
    std::string host;                    // the host path
    bool exists = false;                 // the last component was found
};

// Renames a host path without ever replacing an existing target: 0 or errno.
int rename_noreplace(const std::string& from, const std::string& to);

class PosixPlatform final : public Platform {
public:
    explicit PosixPlatform(std::vector<DriveMapping> drives);
    ~PosixPlatform() override = default;

    int current_drive() override;
    int set_current_drive(int drive) override;
    bool drive_exists(int drive) override;
    int last_drive() override;
    int current_directory(int drive, std::string& out) override;
    int change_directory(const std::string& path) override;
    int make_directory(const std::string& path) override;
    int remove_directory(const std::string& path) override;

    int full_path(const std::string& path, std::string& out) override;
    int host_path(const std::string& path, std::string& out) override;
    int dos_path_of_host(const std::string& host, std::string& out) override;

    int find_first(const std::string& pattern, uint8_t attribute_mask, DosFindRecord& rec) override;
    int find_next(DosFindRecord& rec) override;
    int walk_directory_tree(const std::string& path, const DirectoryVisitor& visit) override;
    int read_walk_directory(const std::string& path, WalkListing& out) override;

    int open_file(const std::string& path, OpenMode mode, FileHandle& h) override;
    int create_file(const std::string& path, uint8_t attributes, FileHandle& h) override;
    int create_new_file(const std::string& path, uint8_t attributes, FileHandle& h) override;
    int read_file(FileHandle h, void* buffer, size_t count, size_t& got) override;
    int write_file(FileHandle h, const void* buffer, size_t count, size_t& written) override;
    int seek_file(FileHandle h, int64_t offset, SeekFrom from, uint64_t& position) override;
    int close_file(FileHandle h) override;
    int file_time(FileHandle h, uint16_t& time, uint16_t& date) override;
    int set_file_time(FileHandle h, uint16_t time, uint16_t date) override;

    int delete_file(const std::string& path) override;
    int rename_file(const std::string& from, const std::string& to) override;
    int get_attributes(const std::string& path, uint8_t& attributes) override;
    int set_attributes(const std::string& path, uint8_t attributes) override;

    int entry_kind(const std::string& path, EntryKind& kind, bool follow_links) override;
    bool same_file(const std::string& a, const std::string& b) override;
    int copy_file(const std::string& source, const std::string& target, const CopyCallbacks& callbacks,
                  CopyFailure& failure) override;
    int copy_symbolic_link(const std::string& source, const std::string& target) override;

    int disk_space(int drive, DiskSpace& out) override;
    int is_drive_fixed(int drive) override;
    int volume_label(int drive, std::string& label) override;
    int set_volume_label(int drive, const std::string& label) override;
    int extended_error() override;
    uint16_t critical_error_code() override;
    void set_critical_error_code(uint16_t code) override;

    int dos_version() override;
    bool country_info(CountryInfo& out) override;
    std::vector<std::string> environment() override;
    std::string get_env(const std::string& name) override;
    std::string command_interpreter() override;
    DosDateTime now() override;
    void local_dos_time(int64_t seconds, uint16_t& time, uint16_t& date) override;
    uint32_t ticks_ms() override;
    std::string executable_path() override;
    int run_process(const ProcessRequest& request, int& exit_code) override;

private:
    struct Drive {
        bool mapped = false;
        std::string root;                  // host directory, no trailing "/" (except "/")
        bool removable = false;
        std::vector<std::string> current;  // current directory below the root, host case
    };

    // Records a failure for extended_error() and returns it.
    int fail(int error);
    // Records a failure that went through the critical-error path: the call
    // returns `error`, the extended error is 83 and the critical code is set.
    int fail_critical(int error, uint16_t critical);
    int fail_errno(int err, bool path_part = false);
    int ok() { return 0; }

    // 0 when the drive is mapped and ready; otherwise the failure, recorded.
    int check_drive(int drive);
    // drive: 0 = A. The number a "0 = current, 1 = A" argument names.
    int drive_of(int zero_is_current) const;
    std::string host_of(int drive, const std::vector<std::string>& components) const;
    std::string dos_of(int drive, const std::vector<std::string>& components) const;
    // Resolves a DOS or host path. With must_exist_parent, every component
    // but the last must be an existing directory (DOS_PATH_NOT_FOUND).
    int resolve(const std::string& path, ResolvedPath& out);
    // The host directory holding a resolved path's last component, as the
    // kept names know it; "" for a drive itself or a path outside the drives.
    std::string parent_of(int drive, const std::vector<std::string>& components, const std::string& host) const;
    std::string parent_of(const ResolvedPath& r) const { return parent_of(r.drive, r.components, r.host); }
    // The drive, components and host path of a path as given, without looking
    // at the disk (exists stays false): where the path exists exactly as
    // given, its host path is the one resolve finds.
    int lexical_path(const std::string& path, ResolvedPath& out);
    // Gives the unnamed file fd the name path (relative to dirfd when that is
    // not -1): 0 or errno. ENOENT with unnamed_files_ cleared: this process
    // may not link unnamed files.
    int link_unnamed(int fd, int dirfd, const std::string& path);
    // Follows the host working directory to the current DOS directory.
    void sync_host_cwd();

    std::vector<Drive> drives_;  // 26 slots
    int current_ = 2;
    int last_error_ = 0;
    int extended_ = 0;
    uint16_t critical_ = 0;
    std::optional<std::optional<CountryInfo>> country_;  // read once
    DirectoryNames names_;  // the last directory searched for a new name
    mode_t umask_ = 022;    // the process's file creation mask, read once
    struct NoClone {
        dev_t device = 0;       // a source file system
        std::string directory;  // a target directory whose file system cannot clone its files
    } no_clone_;
    bool unnamed_files_ = true;       // copies are written as unnamed files (O_TMPFILE)
    bool link_by_descriptor_ = true;  // linkat(AT_EMPTY_PATH) is allowed to this process
};

}  // namespace drav
