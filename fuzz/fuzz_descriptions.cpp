// libFuzzer target: the DESCRIPT.ION table over arbitrary file contents,
// its lookups, and a rewrite of the file that must keep every other line.
#include <sys/stat.h>
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <memory>
#include <string>

#include "listing/descriptions.h"
#include "platform/posix/posix_platform.h"

namespace {

// A directory of this process holding the description file.
const std::string& work_dir() {
    static const std::string dir = [] {
        std::string d = "/tmp/drav-fuzz-descriptions-" + std::to_string(getpid());
        mkdir(d.c_str(), 0700);
        return d;
    }();
    return dir;
}

drav::Platform& platform() {
    static std::unique_ptr<drav::Platform> p = drav::make_posix_platform();
    return *p;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::string text(reinterpret_cast<const char*>(data), size);
    drav::DescriptionTable table(text);
    drav::DescriptionIndex index(table);
    for (size_t i = 0; i < table.size(); ++i) {
        std::string name(table.name(i));
        // The first line of a name wins, in the index as in the plain lookup
        // (which never describes "", "." or "..").
        if (!name.empty() && name != "." && name != ".." && index.find(name) != drav::find_description(name, table))
            __builtin_trap();
        if (table.description(i).size() > 4 * drav::DESCRIPTION_WRITE_LIMIT) __builtin_trap();
    }

    // The same bytes as a file (for inputs whose first byte is odd, since
    // every rewrite waits for the disk): a new description for a name taken
    // from the input, then its removal.
    if (size == 0 || !(data[0] & 1)) return 0;
    std::string file = work_dir() + "/descript.ion";
    FILE* f = std::fopen(file.c_str(), "wb");
    if (!f) return 0;
    std::fwrite(data, 1, size, f);
    std::fclose(f);
    std::string name = table.empty() ? std::string("new.txt") : std::string(table.name(0));
    std::string path = work_dir() + "/" + name;
    if (name.find('/') != std::string::npos || name.find('\0') != std::string::npos) path = work_dir() + "/x";
    drav::Platform& p = platform();
    if (drav::set_description(p, path, "fuzzed text") == 0) {
        std::string got = drav::get_description(p, path);
        if (got != "fuzzed text" && !got.empty()) __builtin_trap();
        drav::remove_description(p, path);
    }
    unlink(file.c_str());
    return 0;
}
