// libFuzzer target: the configuration record. Any 4498 bytes with the
// signature are a record the shell accepts; its fields must survive a round
// trip and every use that takes them as indices or pattern lists. The raw
// bytes also go through the loader as a configuration file.
#include <sys/stat.h>
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "archives/archive_format.h"
#include "config/config_block.h"
#include "config/config_file.h"
#include "listing/listing.h"
#include "listing/sort_orders.h"
#include "platform/posix/posix_platform.h"

namespace {

drav::Platform& platform() {
    static std::unique_ptr<drav::Platform> p = [] {
        std::string dir = "/tmp/drav-fuzz-config-" + std::to_string(getpid());
        mkdir(dir.c_str(), 0700);
        setenv("DRAV", dir.c_str(), 1);
        return drav::make_posix_platform();
    }();
    return *p;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    drav::Platform& p = platform();
    uint8_t bytes[drav::CONFIG_SIZE] = {};
    std::memcpy(bytes, data, size < sizeof bytes ? size : sizeof bytes);
    drav::ConfigBlock block = drav::config_from_bytes(bytes);
    block.signature[0] = drav::CONFIG_SIGNATURE_1;
    block.signature[1] = drav::CONFIG_SIGNATURE_2;
    auto image = drav::config_to_bytes(block);
    if (drav::config_from_bytes(image.data()).sort_method != block.sort_method) __builtin_trap();
    if (drav::config_to_bytes(drav::config_from_bytes(image.data())) != image) __builtin_trap();

    drav::ConfigStore store;
    store.block = block;
    static const char* const names[] = {"A.ZIP", "b.lzh", "C.ARC", "d.pak", "E.ARJ", "F.EXE", "README", "x.y.z"};
    std::vector<drav::DirEntry> entries;
    drav::TextArena arena;
    for (const char* name : names) {
        drav::archive_kind_by_aliases(store.block, name);
        drav::DirEntry e;
        drav::set_entry_texts(e, arena, name);
        e.size = std::strlen(name);
        drav::type_attribute(store.block, "*.TXT *.DOC ", e);
        entries.push_back(e);
    }
    drav::sort_entries(entries, store.block.sort_method);

    // The raw bytes as the configuration file.
    std::string path = drav::config_path(p);
    FILE* f = std::fopen(path.c_str(), "wb");
    if (!f) return 0;
    std::fwrite(data, 1, size, f);
    std::fclose(f);
    drav::load_config(p, store, [](const std::string&) {}, false);
    return 0;
}
