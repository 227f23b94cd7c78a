// libFuzzer target: the help file. The input is a help file: its index is
// read and texts are shown through the help window on a headless console
// (every seek and length comes from the file). The same bytes are also
// parsed as help source text.
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "config/config_block.h"
#include "platform/fake/headless_console.h"
#include "tui/help_file.h"
#include "tui/help_viewer.h"
#include "tui/keyboard_mouse.h"
#include "tui/tui.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const std::string path = "/tmp/drav-fuzz-help-" + std::to_string(getpid()) + ".hlp";
    FILE* f = std::fopen(path.c_str(), "wb");
    if (!f) return 0;
    std::fwrite(data, 1, size, f);
    std::fclose(f);

    std::vector<std::string> keys;
    drav::read_help_keys(path, keys);
    drav::HeadlessConsole console;
    drav::ConfigBlock config = drav::default_config();
    drav::Tui tui(console, config);
    tui.help_path = path;
    drav::mouse_reset(tui);
    // The first keys of the index and one that is not there. Every page
    // break and the window's end wait for a key: the empty script answers Esc.
    for (size_t i = 0; i < keys.size() && i < 3; ++i) drav::show_help(tui, keys[i].c_str());
    drav::show_help(tui, "no such key");

    std::string text(reinterpret_cast<const char*>(data), size);
    std::vector<drav::HelpEntry> entries;
    std::string error;
    if (drav::parse_help_source(text, entries, error)) {
        std::vector<uint8_t> built = drav::build_help_file(entries);
        if (built.size() < drav::HELP_RECORD_SIZE * (entries.size() + 0)) __builtin_trap();
    }
    return 0;
}
