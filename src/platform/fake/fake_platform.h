// A platform for tests: forwards every call to a real platform and lets a
// test force the states a test machine cannot make for real.
//
//   TempDrives td;
//   FakePlatform fake(td.platform());
//   fake.set_drive_fault(0, CRITICAL_NOT_READY);   // A: door open
//   fake.set_drive_removable(0, true);
//
// A drive fault makes every call that touches the drive fail as DOS does
// after the critical-error handler answered "fail": the call returns
// DOS_INVALID_DRIVE, extended_error() is 83 and critical_error_code() holds
// the fault's code. A fault can be limited to a number of calls ("the user
// closes the door after the message").
#pragma once

#include <array>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "platform/platform.h"

namespace drav {

class FakePlatform : public Platform {
public:
    explicit FakePlatform(Platform& real) : real_(real) {}

    // ---- states a test can force --------------------------------------------------
    // drive: 0 = A. code: CRITICAL_NOT_READY or CRITICAL_GENERAL_FAILURE
    // (unformatted). calls: how many calls fail before the drive works, -1 for
    // all of them.
    void set_drive_fault(int drive, uint16_t code, int calls = -1);
    void clear_drive_fault(int drive) { drives_.at(drive).fault_calls = 0; }
    // The removable-media answer of a drive (0 = A); unset: the real one.
    void set_drive_removable(int drive, bool removable) { drives_.at(drive).removable = removable ? 1 : 0; }
    // The file system has no extended attributes: stored DOS bits and labels
    // read as absent, and setting hidden, system or archive where it differs
    // from what the host shows fails with DOS_ACCESS_DENIED.
    void set_no_extended_attributes(bool on = true) { no_xattrs_ = on; }
    void set_environment(std::vector<std::string> env) { env_ = std::move(env); }
    void set_now(const DosDateTime& t) { now_ = t; }
    // Ticks become virtual at the first call: they start at 0 and only move here.
    void advance_ticks(uint32_t ms) { ticks_ = ticks_.value_or(0) + ms; }
    // Country information; std::nullopt: the host cannot supply it.
    void set_country(std::optional<CountryInfo> info) { country_ = info; }
    // Free space of a drive (0 = A).
    void set_disk_space(int drive, const DiskSpace& space) { drives_.at(drive).space = space; }
    // Runs child programs in place of the real platform (a recorder, a
    // stand-in that fails to start); unset: the real platform runs them.
    std::function<int(const ProcessRequest&, int& exit_code)> process_runner;

    // ---- Platform ---------------------------------------------------------------------
    int current_drive() override { return real_.current_drive(); }
    int set_current_drive(int drive) override { return pass(real_.set_current_drive(drive)); }
    bool drive_exists(int drive) override { return real_.drive_exists(drive); }
    int last_drive() override { return real_.last_drive(); }
    int current_directory(int drive, std::string& out) override;
    int change_directory(const std::string& path) override;
    int make_directory(const std::string& path) override;
    int remove_directory(const std::string& path) override;

    int full_path(const std::string& path, std::string& out) override;
    int host_path(const std::string& path, std::string& out) override;
    int dos_path_of_host(const std::string& host, std::string& out) override {
        return pass(real_.dos_path_of_host(host, out));
    }

    int find_first(const std::string& pattern, uint8_t attribute_mask, DosFindRecord& rec) override;
    int find_next(DosFindRecord& rec) override;
    int walk_directory_tree(const std::string& path, const DirectoryVisitor& visit) override;
    int read_walk_directory(const std::string& path, WalkListing& out) override;

    int open_file(const std::string& path, OpenMode mode, FileHandle& h) override;
    int create_file(const std::string& path, uint8_t attributes, FileHandle& h) override;
    int create_new_file(const std::string& path, uint8_t attributes, FileHandle& h) override;
    int read_file(FileHandle h, void* buffer, size_t count, size_t& got) override {
        return pass(real_.read_file(h, buffer, count, got));
    }
    int write_file(FileHandle h, const void* buffer, size_t count, size_t& written) override {
        return pass(real_.write_file(h, buffer, count, written));
    }
    int seek_file(FileHandle h, int64_t offset, SeekFrom from, uint64_t& position) override {
        return pass(real_.seek_file(h, offset, from, position));
    }
    int close_file(FileHandle h) override { return pass(real_.close_file(h)); }
    int file_time(FileHandle h, uint16_t& time, uint16_t& date) override {
        return pass(real_.file_time(h, time, date));
    }
    int set_file_time(FileHandle h, uint16_t time, uint16_t date) override {
        return pass(real_.set_file_time(h, time, date));
    }

    int delete_file(const std::string& path) override;
    int rename_file(const std::string& from, const std::string& to) override;
    int replace_file(const std::string& from, const std::string& target) override;
    int get_attributes(const std::string& path, uint8_t& attributes) override;
    int set_attributes(const std::string& path, uint8_t attributes) override;

    int entry_kind(const std::string& path, EntryKind& kind, bool follow_links) override;
    bool same_file(const std::string& a, const std::string& b) override { return real_.same_file(a, b); }
    int copy_file(const std::string& source, const std::string& target, const CopyCallbacks& callbacks,
                  CopyFailure& failure) override;
    int copy_symbolic_link(const std::string& source, const std::string& target) override;

    int disk_space(int drive, DiskSpace& out) override;
    int is_drive_fixed(int drive) override;
    int volume_label(int drive, std::string& label) override;
    int set_volume_label(int drive, const std::string& label) override;
    int extended_error() override { return extended_ >= 0 ? extended_ : real_.extended_error(); }
    uint16_t critical_error_code() override { return real_.critical_error_code(); }
    void set_critical_error_code(uint16_t code) override { real_.set_critical_error_code(code); }

    int dos_version() override { return real_.dos_version(); }
    bool country_info(CountryInfo& out) override;
    std::vector<std::string> environment() override { return env_ ? *env_ : real_.environment(); }
    std::string get_env(const std::string& name) override;
    std::string command_interpreter() override { return real_.command_interpreter(); }
    DosDateTime now() override { return now_ ? *now_ : real_.now(); }
    void local_dos_time(int64_t seconds, uint16_t& time, uint16_t& date) override {
        real_.local_dos_time(seconds, time, date);
    }
    uint32_t ticks_ms() override { return ticks_ ? *ticks_ : real_.ticks_ms(); }
    std::string executable_path() override { return real_.executable_path(); }
    int run_process(const ProcessRequest& request, int& exit_code) override {
        return process_runner ? process_runner(request, exit_code) : real_.run_process(request, exit_code);
    }

private:
    struct DriveState {
        uint16_t fault = 0;
        int fault_calls = 0;  // -1: every call
        int removable = -1;   // -1: ask the real platform
        std::optional<DiskSpace> space;
    };

    // A forwarded result: a failure's extended error is the real one.
    int pass(int rc) {
        if (rc != 0) extended_ = -1;
        return rc;
    }
    // The drive a path names (0 = A), -1 when none.
    int drive_of_path(const std::string& path);
    // 0, or the failure of a faulty drive (recorded).
    int check(int drive);
    int check_path(const std::string& path) { return check(drive_of_path(path)); }
    // The attribute byte as a host without stored bits shows it.
    static uint8_t without_stored(uint8_t attributes, const std::string& name);
    // Next entry of a search without stored bits that the caller's mask admits.
    int next_without_stored(int rc, DosFindRecord& rec);

    Platform& real_;
    std::array<DriveState, 26> drives_{};
    int extended_ = -1;  // -1: the real platform's
    bool no_xattrs_ = false;
    std::optional<std::vector<std::string>> env_;
    std::optional<DosDateTime> now_;
    std::optional<uint32_t> ticks_;
    std::optional<std::optional<CountryInfo>> country_;
    std::map<const void*, uint8_t> search_masks_;  // the caller's mask of each open search
};

}  // namespace drav
