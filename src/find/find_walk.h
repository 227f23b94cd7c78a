// The drive walk of the Find command, shared by the shell and dravls: every
// entry of a directory is visited before its subdirectories are entered,
// depth first. Hidden and system directories, symbolic links to directories
// and directories on another file system (/proc under a drive at /) are
// visited as entries but never entered, so a walk cannot loop and never
// leaves the drive's file system. A subdirectory that cannot be read is left
// out. Files that an archive kind's alias list names are remembered for the
// archive searches that follow the walk.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "archives/archive_format.h"
#include "archives/find_block.h"
#include "platform/platform.h"

namespace drav {

struct ConfigBlock;

// One entry as the walk hands it to a visitor.
struct WalkVisit {
    const WalkEntry& entry;
    const std::string& directory;  // DOS path of the entry's directory, ending with "\"
};

// Answers the number of suspensions the user went on from (0 or more).
using FindVisitor = std::function<int(const WalkVisit&)>;

// A file an archive kind's alias list names, met during the walk.
struct ArchiveCandidate {
    std::string directory;  // DOS path ending with "\"
    std::string name;
};

// The walk over one directory tree.
struct FindWalk {
    explicit FindWalk(Platform& p);
    Platform& platform;
    // The alias lists of the archive kinds, indexed by ArchiveKind (empty: not searched).
    std::vector<std::string> aliases;
    // Files whose names match an alias list, in walk order (regular files only:
    // a FIFO or a device is never opened as an archive).
    std::vector<ArchiveCandidate> archives;
    uint64_t device = 0;  // the file system the walk stays on
    // Directories left out because their host path is longer than the host
    // takes (PATH_MAX): the files below them cannot be opened by name.
    unsigned too_long = 0;
    // Indexed by a name's last byte (upper case): whether some alias pattern
    // can match a name ending in it. Most names are ruled out by this alone.
    bool archive_endings[256] = {};
};

// The walk's alias lists from the configuration.
void take_aliases(FindWalk& walk, const ConfigBlock& config);

// Walks the tree below directory (a DOS path ending with "\"), calling
// visit for every entry. The sum of the visitor's positive results, or -1
// when the directory itself cannot be read.
int walk_directories(FindWalk& walk, const std::string& directory, const FindVisitor& visit);

// A member hit inside an archive.
struct MemberHit {
    const ArchiveCandidate& archive;
    const MemberData& member;
};
using MemberVisitor = std::function<int(const MemberHit&)>;

// The result of searching one archive.
struct ArchiveSearch {
    int count = 0;        // the sum of the visitor's positive results
    bool damaged = false; // the reader stopped on a fault (reported for ZIP only)
};

// Reads the members of the archive with the format's reader and calls hit
// for each whose name matches pattern. The kinds are searched in the order of
// archive_formats(), with the format's question and status texts.
ArchiveSearch search_archive(Platform& p, ReaderStatus& status, const ArchiveFormat& format,
                             const ArchiveCandidate& archive, const std::string& pattern, const MemberVisitor& hit);

// Whether the archive is one of the kind (its alias list names it).
bool candidate_of_kind(const FindWalk& walk, const ArchiveCandidate& archive, ArchiveKind kind);

// The whole search without questions or suspensions, as dravls runs it:
// the plain walk from directory, then the archives of every kind with an
// alias list. found gets the DOS path of each hit, and the member's name for
// a hit inside an archive (null otherwise). -1 when directory cannot be read.
// too_long, when given, gets the number of directories left out for the
// length of their path.
using FoundFn = std::function<void(const std::string& path, const MemberData* member)>;
int find_everywhere(Platform& p, ReaderStatus& status, const ConfigBlock& config, const std::string& pattern,
                    const std::string& directory, const FoundFn& found, unsigned* too_long = nullptr);

// The DOS directory a path ending with "\" names: the trailing backslash
// dropped, except for a root such as "C:\".
std::string directory_without_backslash(const std::string& directory);

}  // namespace drav
