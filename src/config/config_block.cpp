#include "config/config_block.h"

#include <cstring>

namespace drav {

namespace {

// Default archiver templates for the host archivers (see docs/platform.md).
// Slot order: unarchive file, archive file, view file, print file, delete file,
// describe file, unarchive list, archive list, delete list, unarchive with
// password, aliases.
const char* const default_templates[4][ARCHIVER_SLOTS] = {
    {   // ZIP: unzip and zip (member names are given as patterns; unzip asks for a password itself)
        "unzip -o %a %",
        "zip -r %a -- %",
        "*unzip -p %a % | less",
        "*unzip -p %a % | lp",
        "zip -d %a -- %",
        "zip -c %a -- %",
        "xargs -d \\n -a % unzip -o %a",
        "*zip -r %a -@ < %",
        "*zip -d %a -@ < %",
        "unzip -o %a %",
        "*.ZIP *.Z##",
    },
    {   // LZH: jlha (it matches names as stored; lhasa lower-cases DOS names)
        "jlha xf %a %",
        "jlha a %a %",
        "*jlha p %a % | less",
        "*jlha p %a % | lp",
        "jlha d %a %",
        "",
        "xargs -d \\n -a % jlha xf %a",
        "xargs -d \\n -a % jlha a %a",
        "xargs -d \\n -a % jlha d %a",
        "",
        "*.LZH *.LZS",
    },
    {   // ARC/PAK: arc
        "arc xo %a %",
        "arc a %a %",
        "*arc p %a % | less",
        "*arc p %a % | lp",
        "arc d %a %",
        "",
        "xargs -d \\n -a % arc xo %a",
        "xargs -d \\n -a % arc a %a",
        "xargs -d \\n -a % arc d %a",
        "",
        "*.ARC *.PAK *.SDN *.A##",
    },
    {   // ARJ: arj (asks for a garbled archive's password itself with -g?; its member
        // comments are only typed at a console it opens itself, so none here)
        "arj e -y %a -- %",
        "arj a -y %a -- %",
        "*arj p -y %a -- % | less",
        "*arj p -y %a -- % | lp",
        "arj d -y %a -- %",
        "",
        "arj e -y %a !%",
        "arj a -y %a !%",
        "arj d -y %a !%",
        "arj e -y -g? %a -- %",
        "*.ARJ",
    },
};

const uint8_t default_colours[COLOUR_SLOTS] = {0x47, 0x4E, 0x0F, 0x70, 0x0A, 0x09,
                                               0x0C, 0x07, 0x1A, 0x17, 0x1F};

void put16(uint8_t* p, uint16_t v) {
    p[0] = static_cast<uint8_t>(v & 0xFF);
    p[1] = static_cast<uint8_t>(v >> 8);
}
uint16_t get16(const uint8_t* p) { return static_cast<uint16_t>(p[0] | (p[1] << 8)); }

// Field offsets of the stored record.
constexpr size_t OFF_USER_COMMANDS = 0;
constexpr size_t OFF_COLOURS = 800;
constexpr size_t OFF_OPTIONS = 811;
constexpr size_t OFF_SWAP_PATH = 812;
constexpr size_t OFF_SORT = 892;
constexpr size_t OFF_VIEWER = 894;
constexpr size_t OFF_FORMAT = 934;
constexpr size_t OFF_ARCHIVERS = 974;
constexpr size_t OFF_SIGNATURE = 4494;

}  // namespace

ConfigBlock default_config() {
    ConfigBlock c;
    std::memset(&c, 0, sizeof c);
    std::memcpy(c.colours, default_colours, sizeof c.colours);
    c.option_flags = 0x3D;
    set_field(c.swap_path, "C:\\");
    c.sort_method = 0;
    set_field(c.viewer_command, "less %");
    set_field(c.format_command, "");
    for (int k = 0; k < 4; ++k)
        for (int s = 0; s < ARCHIVER_SLOTS; ++s) set_field(c.archivers[k].slots[s], default_templates[k][s]);
    c.signature[0] = CONFIG_SIGNATURE_1;
    c.signature[1] = CONFIG_SIGNATURE_2;
    return c;
}

std::array<uint8_t, CONFIG_SIZE> config_to_bytes(const ConfigBlock& c) {
    std::array<uint8_t, CONFIG_SIZE> b{};
    std::memcpy(&b[OFF_USER_COMMANDS], c.user_commands, sizeof c.user_commands);
    std::memcpy(&b[OFF_COLOURS], c.colours, sizeof c.colours);
    b[OFF_OPTIONS] = c.option_flags;
    std::memcpy(&b[OFF_SWAP_PATH], c.swap_path, sizeof c.swap_path);
    put16(&b[OFF_SORT], c.sort_method);
    std::memcpy(&b[OFF_VIEWER], c.viewer_command, sizeof c.viewer_command);
    std::memcpy(&b[OFF_FORMAT], c.format_command, sizeof c.format_command);
    std::memcpy(&b[OFF_ARCHIVERS], c.archivers, sizeof c.archivers);
    put16(&b[OFF_SIGNATURE], c.signature[0]);
    put16(&b[OFF_SIGNATURE + 2], c.signature[1]);
    return b;
}

ConfigBlock config_from_bytes(const uint8_t* b) {
    ConfigBlock c;
    std::memcpy(c.user_commands, &b[OFF_USER_COMMANDS], sizeof c.user_commands);
    std::memcpy(c.colours, &b[OFF_COLOURS], sizeof c.colours);
    c.option_flags = b[OFF_OPTIONS];
    std::memcpy(c.swap_path, &b[OFF_SWAP_PATH], sizeof c.swap_path);
    c.sort_method = get16(&b[OFF_SORT]);
    std::memcpy(c.viewer_command, &b[OFF_VIEWER], sizeof c.viewer_command);
    std::memcpy(c.format_command, &b[OFF_FORMAT], sizeof c.format_command);
    std::memcpy(c.archivers, &b[OFF_ARCHIVERS], sizeof c.archivers);
    c.signature[0] = get16(&b[OFF_SIGNATURE]);
    c.signature[1] = get16(&b[OFF_SIGNATURE + 2]);
    return c;
}

std::string ConfigBlock::aliases(int kind) const { return field_text(archivers[kind - 1].slots[SLOT_ALIASES]); }

static_assert(sizeof(ArchiverCommands) == 880);

}  // namespace drav
