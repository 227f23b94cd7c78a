// Runs an archive reader over a fixture archive from find-first to the end
// and keeps what each call delivered.
#pragma once

#include <cstdlib>
#include <ctime>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "archives/find_block.h"
#include "platform/posix/posix_platform.h"

namespace drav::test {

inline std::string fixture(const std::string& relative) {
    return std::string(DRAV_SOURCE_DIR) + "/tests/fixtures/archives/" + relative;
}

struct Listing {
    std::vector<MemberData> members;
    std::vector<FindBlock> blocks;  // the block after each successful call
    int first_result = 0;           // what find-first returned
    int last_result = 0;            // the nonzero result that ended the walk
    uint16_t status = 0;            // the reader's status after it
};

// Sets the time zone (a POSIX TZ value) for the life of the object.
class ScopedTimeZone {
public:
    explicit ScopedTimeZone(const char* tz) {
        if (const char* old = std::getenv("TZ")) old_ = old;
        setenv("TZ", tz, 1);
        tzset();
    }
    ~ScopedTimeZone() {
        if (old_) setenv("TZ", old_->c_str(), 1);
        else unsetenv("TZ");
        tzset();
    }
    ScopedTimeZone(const ScopedTimeZone&) = delete;
    ScopedTimeZone& operator=(const ScopedTimeZone&) = delete;

private:
    std::optional<std::string> old_;
};

inline Platform& test_platform() {
    static std::unique_ptr<Platform> p = make_posix_platform();
    return *p;
}

inline Listing list_archive(ArchiveKind kind, const std::string& path, const std::string& pattern = "*.*",
                            uint16_t mask = 255) {
    const ReaderPair& pair = reader_pair(kind);
    Listing out;
    ReaderStatus status;
    FindBlock block;
    int rc = pair.find_first(test_platform(), status, path, pattern, block, mask);
    out.first_result = rc;
    while (rc == 0 && out.members.size() < 1000000) {
        out.members.push_back(block.member);
        out.blocks.push_back(block);
        rc = pair.find_next(test_platform(), status, block);
    }
    out.last_result = rc;
    out.status = status.*pair.status;
    return out;
}

inline std::vector<std::string> names(const Listing& l) {
    std::vector<std::string> v;
    for (const auto& m : l.members) v.push_back(m.name);
    return v;
}

}  // namespace drav::test
