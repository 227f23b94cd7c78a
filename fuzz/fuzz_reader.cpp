// libFuzzer target: one archive reader run over the input from find-first
// to the end. FUZZ_KIND selects the reader (an ArchiveKind value).
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <memory>
#include <string>

#include "archives/find_block.h"
#include "platform/cp437.h"
#include "platform/posix/posix_platform.h"

namespace {

// The input goes to a file of this process; the readers open it by path.
const std::string& input_path() {
    static const std::string path = "/tmp/drav-fuzz-" + std::to_string(getpid()) + ".bin";
    return path;
}

drav::Platform& platform() {
    static std::unique_ptr<drav::Platform> p = drav::make_posix_platform();
    return *p;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    FILE* f = std::fopen(input_path().c_str(), "wb");
    if (!f) return 0;
    std::fwrite(data, 1, size, f);
    std::fclose(f);

    const drav::ReaderPair& pair = drav::reader_pair(static_cast<drav::ArchiveKind>(FUZZ_KIND));
    drav::ReaderStatus status;
    drav::FindBlock block;
    // A reader must end by itself; the cap only keeps a fault from hanging
    // the fuzzer, and reaching it is a fault.
    constexpr int cap = 1000000;
    int calls = 0;
    int rc = pair.find_first(platform(), status, input_path(), "*.*", block, 255);
    while (rc == 0 && ++calls < cap) {
        // What a member delivers is valid UTF-8 without NULs, and its
        // description fits the 29 characters of the panel's field.
        const drav::MemberData& m = block.member;
        if (!drav::is_valid_utf8(m.name) || !drav::is_valid_utf8(m.description)) __builtin_trap();
        if (m.name.find('\0') != std::string::npos) __builtin_trap();
        size_t chars = 0;
        for (unsigned char c : m.description) chars += (c & 0xC0) != 0x80;
        if (chars > 29) __builtin_trap();
        rc = pair.find_next(platform(), status, block);
    }
    if (calls >= cap) __builtin_trap();
    return 0;
}
