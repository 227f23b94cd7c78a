// libFuzzer target: the self-extracting program probe and the wildcard
// matchers over arbitrary input.
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <memory>
#include <string>

#include "archives/wildcard.h"
#include "platform/posix/posix_platform.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const std::string path = "/tmp/drav-fuzz-" + std::to_string(getpid()) + ".bin";
    static std::unique_ptr<drav::Platform> p = drav::make_posix_platform();
    FILE* f = std::fopen(path.c_str(), "wb");
    if (!f) return 0;
    std::fwrite(data, 1, size, f);
    std::fclose(f);
    int64_t offset = drav::sfx_data_offset(*p, path);
    if (offset < -1) __builtin_trap();

    // The same bytes as a name and a pattern list, split at the first NUL.
    std::string text(reinterpret_cast<const char*>(data), size);
    size_t cut = text.find('\0');
    std::string name = text.substr(0, cut);
    std::string pattern = cut == std::string::npos ? "" : text.substr(cut + 1);
    drav::wildcard_match(name, pattern);
    drav::pattern_list_match(name, pattern);
    return 0;
}
