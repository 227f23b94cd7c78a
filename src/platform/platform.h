// The DOS services the shell calls, behind one interface.
//
// Everything above this layer speaks DOS: drive letters, backslash paths,
// attribute bytes, find-first / find-next, DOS error codes. The POSIX
// implementation (platform/posix) gives those services meaning on the host;
// the fake (platform/fake) wraps a real one and lets tests force the states a
// test machine cannot make for real (a removable drive that is not ready, an
// unformatted disk, a file system without extended attributes).
//
// Conventions:
// - Paths given to these operations are DOS paths ("C:\DOCS\A.TXT",
//   "\DOCS", "SUB\A.TXT", "..") or host paths (beginning with "/").
// - Drive numbers: 0 = A, 1 = B, ... 25 = Z, except where a function says
//   "0 = current" (the DOS convention of functions 36h and 47h).
// - Operations return 0 on success or a DosError code, and record the
//   error for extended_error().
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "platform/dos_types.h"

namespace drav {

enum class OpenMode { read, write, read_write };

// One child program to run: the program (a name looked up along PATH when
// search_path is set and it holds no "/", else a path) and its arguments,
// each one word, never split again.
struct ProcessRequest {
    std::string program;
    std::vector<std::string> arguments;
    bool search_path = true;
};

// What a path names, the entry itself (a symbolic link is not followed
// unless asked). Special files are FIFOs, sockets and devices.
enum class EntryKind { missing, file, directory, symbolic_link, special };

// Where a whole-file copy failed, and the host's error number for it.
enum class CopyStep { none, open_source, special_source, same_file, create_target, declined, read, write, aborted };
struct CopyFailure {
    CopyStep step = CopyStep::none;
    int host_error = 0;  // errno of the failed call (0 when there was none)
};
// What a copy asks its caller. progress: called after each block with the
// bytes copied so far; false stops the copy. replace_existing: called when
// the target exists (and may be replaced), before anything is written; false
// declines the copy. Either may be empty.
struct CopyCallbacks {
    std::function<bool(uint64_t copied)> progress;
    std::function<bool()> replace_existing;
};

enum class SeekFrom { start, current, end };

// One entry of a directory read for the find walk over a drive.
// Filled from the directory entry's own type where the file
// system gives it, so files cost no examination; directories, links and
// entries of unknown type are examined.
enum class WalkKind : uint8_t {
    file,       // a regular file (or a link that leads nowhere)
    directory,  // a directory, or a link to one
    special,    // a FIFO, socket or device: never to be opened as a file
};
struct WalkEntry {
    std::string name;       // the whole host name
    WalkKind kind = WalkKind::file;
    bool hidden = false;    // a dot name; for a directory also stored hidden or system bits
    bool link = false;      // a symbolic link: a walk never enters it
    uint64_t device = 0;    // a directory's file system (0 for the other kinds)
};
struct WalkListing {
    uint64_t device = 0;  // the file system of the directory that was read
    std::vector<WalkEntry> entries;  // in the order the host delivers them, without "." and ".."
};

using FileHandle = int;

// One directory met by walk_directory_tree.
struct WalkedDirectory {
    int level = 0;            // 0 for the directory the walk starts at
    std::string name;         // its own name; empty at level 0
    bool holds_descriptions = false;  // it holds a file named DESCRIPT.ION (any case)
};
// Answers false to end the walk.
using DirectoryVisitor = std::function<bool(const WalkedDirectory&)>;
constexpr FileHandle no_file = -1;

class Platform {
public:
    virtual ~Platform() = default;

    // ---- drives and directories -------------------------------------------------
    virtual int current_drive() = 0;                      // 0 = A
    virtual int set_current_drive(int drive) = 0;         // 0 or DOS_INVALID_DRIVE
    virtual bool drive_exists(int drive) = 0;             // the drive letter is mapped
    virtual int last_drive() = 0;                         // highest mapped drive number
    // Current directory of a drive as DOS function 47h gives it, but with the
    // drive: "C:\" or "C:\DOCS\SUB". drive: 0 = current, 1 = A, ...
    virtual int current_directory(int drive, std::string& out) = 0;
    virtual int change_directory(const std::string& path) = 0;
    virtual int make_directory(const std::string& path) = 0;
    virtual int remove_directory(const std::string& path) = 0;

    // ---- paths -------------------------------------------------------------------
    // The full DOS form of a path ("C:\DOCS\A.TXT"): drive added, "." and ".."
    // resolved, "/" turned into "\", each existing component in its host case.
    virtual int full_path(const std::string& path, std::string& out) = 0;
    // The host path of a DOS path (or a host path unchanged).
    virtual int host_path(const std::string& path, std::string& out) = 0;
    // The DOS path of a host path through the drive whose root is its longest
    // prefix; DOS_PATH_NOT_FOUND when no drive holds it.
    virtual int dos_path_of_host(const std::string& host, std::string& out) = 0;

    // ---- directory search --------------------------------------------------------
    // pattern: a path whose last component is a DOS wildcard ("C:\DOCS\*.*").
    // Returns 0 with the first match in rec, DOS_FILE_NOT_FOUND /
    // DOS_NO_MORE_FILES when nothing matches, DOS_PATH_NOT_FOUND when the
    // directory is missing.
    virtual int find_first(const std::string& pattern, uint8_t attribute_mask, DosFindRecord& rec) = 0;
    virtual int find_next(DosFindRecord& rec) = 0;

    // Walks the directories below path depth first: path itself (level 0),
    // then every directory before those inside it, siblings in the order the
    // directory holds them. Files are not examined one by one. Left out, as
    // a search without the hidden and system bits leaves them out: hidden and
    // system directories; also left out: directories that cannot be read.
    // Listed but not entered: symbolic links to directories (so no link can
    // lead the walk in a circle) and directories of another file system than
    // path's (mount points). Returns 0 (also when visit ended the walk), or
    // the error of path itself.
    virtual int walk_directory_tree(const std::string& path, const DirectoryVisitor& visit) = 0;
    // ---- walking a drive ---------------------------------------------------------
    // Reads a whole directory for a walk over its entries (the find walk).
    // path: a DOS path, or a host path (beginning with "/"), which is used as
    // it is (a walk keeps the host path of each directory, so it costs no
    // lookup). 0, or the DOS error of a directory that cannot be read.
    virtual int read_walk_directory(const std::string& path, WalkListing& out) = 0;

    // ---- files -------------------------------------------------------------------
    virtual int open_file(const std::string& path, OpenMode mode, FileHandle& h) = 0;
    // Creates or truncates (function 3Ch).
    virtual int create_file(const std::string& path, uint8_t attributes, FileHandle& h) = 0;
    // Creates a file that must not exist yet (function 5Bh): never opens an
    // existing name, never follows a symbolic link.
    virtual int create_new_file(const std::string& path, uint8_t attributes, FileHandle& h) = 0;
    virtual int read_file(FileHandle h, void* buffer, size_t count, size_t& got) = 0;
    virtual int write_file(FileHandle h, const void* buffer, size_t count, size_t& written) = 0;
    virtual int seek_file(FileHandle h, int64_t offset, SeekFrom from, uint64_t& position) = 0;
    virtual int close_file(FileHandle h) = 0;
    virtual int file_time(FileHandle h, uint16_t& time, uint16_t& date) = 0;
    virtual int set_file_time(FileHandle h, uint16_t time, uint16_t date) = 0;

    virtual int delete_file(const std::string& path) = 0;
    // Same drive only (DOS_NOT_SAME_DEVICE otherwise); never replaces an
    // existing target (DOS_ACCESS_DENIED).
    virtual int rename_file(const std::string& from, const std::string& to) = 0;
    // Replaces target by from in one step (a rename over the old file), so a
    // crash never leaves a half-written file. Both on the same drive.
    virtual int replace_file(const std::string& from, const std::string& target);
    virtual int get_attributes(const std::string& path, uint8_t& attributes) = 0;
    virtual int set_attributes(const std::string& path, uint8_t attributes) = 0;

    // ---- whole files and trees: copy, links, identity ------------------------------
    virtual int entry_kind(const std::string& path, EntryKind& kind, bool follow_links = false) = 0;
    // Both paths name the same file (links followed): also through a hard
    // link, another letter case or another drive over the same directory.
    virtual bool same_file(const std::string& a, const std::string& b) = 0;
    // Copies the regular file source to the file path target, replacing a
    // target that exists (unless it is read-only or a directory). The data
    // goes to a temporary name beside the target, which becomes the target
    // only when complete and is removed on any failure. The copy gets the
    // source's permission bits (made writable by its owner), modification and
    // access times, and no stored DOS attributes. 0, or the DOS error with
    // failure saying where it failed.
    virtual int copy_file(const std::string& source, const std::string& target, const CopyCallbacks& callbacks,
                          CopyFailure& failure) = 0;
    // Makes target a symbolic link with the same link text as the link source.
    virtual int copy_symbolic_link(const std::string& source, const std::string& target) = 0;

    // ---- drives: space, media, labels, errors -------------------------------------
    virtual int disk_space(int drive, DiskSpace& out) = 0;  // 0 = current
    // 0 removable, 1 fixed, -1 unknown drive (IOCTL 4408h). 0 = current.
    virtual int is_drive_fixed(int drive) = 0;
    virtual int volume_label(int drive, std::string& label) = 0;  // DOS_FILE_NOT_FOUND when none
    virtual int set_volume_label(int drive, const std::string& label) = 0;  // "" removes it
    // Extended error (function 59h) of the latest failed call.
    virtual int extended_error() = 0;
    // The code of the latest critical error (what the INT 24h handler stores).
    virtual uint16_t critical_error_code() = 0;
    virtual void set_critical_error_code(uint16_t code) = 0;

    // ---- process -----------------------------------------------------------------
    virtual int dos_version() = 0;  // major * 256 + minor
    // false when the host cannot supply it (the C/POSIX locale).
    virtual bool country_info(CountryInfo& out) = 0;
    virtual std::vector<std::string> environment() = 0;  // "NAME=value" strings, in order
    virtual std::string get_env(const std::string& name) = 0;  // "" when unset
    virtual std::string command_interpreter() = 0;  // COMSPEC, else $SHELL, else /bin/sh
    virtual DosDateTime now() = 0;
    // A POSIX time stamp (seconds since 1970-01-01 UTC) as the DOS time and
    // date of the host's local time, as a file's time is shown; years
    // outside 1980-2107 are clamped.
    virtual void local_dos_time(int64_t seconds, uint16_t& time, uint16_t& date) = 0;
    virtual uint32_t ticks_ms() = 0;  // a monotonic millisecond clock
    virtual std::string executable_path() = 0;  // host path of the running program
    // Runs a program in the current directory and waits for it to end. The
    // child gets the terminal (its own foreground process group when the
    // shell has a controlling terminal) and the default signal dispositions;
    // a child stopped by Ctrl+Z is ended, so the shell never waits for a
    // program nobody can resume. 0 with the exit code (128 + the signal for a
    // child that a signal ended), or the errno of a start that failed
    // (ENOENT: not found).
    virtual int run_process(const ProcessRequest& request, int& exit_code) = 0;
};

}  // namespace drav
