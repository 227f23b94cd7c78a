/*
 * Converts the configuration record between its in-memory ConfigBlock and the fixed 4498-byte
 * little-endian disk image, and builds the built-in defaults. Each field is copied to or from its
 * own offset, so struct padding never reaches the file and the image does not depend on host byte
 * order.
 */
#include "config/config_block.h"

#include <cstring>

#include "archives/archive_format.h"

namespace drav {

namespace {

const uint8_t default_colours[COLOUR_SLOTS] = {0x47, 0x4E, 0x0F, 0x70, 0x0A, 0x09,
                                               0x0C, 0x07, 0x1A, 0x17, 0x1F};

// Writes the low byte first; 0xDADE becomes the bytes DE, DA.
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
// Each offset is the previous one plus that field's size: archivers at 974 plus 4 records of 880
// bytes ends at 4494, and the two 16-bit signature words end at 4498, which is CONFIG_SIZE.
constexpr size_t OFF_SIGNATURE = 4494;

}  // namespace

ConfigBlock default_config() {
    ConfigBlock c;
    // Zeroes padding and every field byte that no later step sets, so unused text slots read as
    // empty.
    std::memset(&c, 0, sizeof c);
    std::memcpy(c.colours, default_colours, sizeof c.colours);
    // Sets every option bit except OPT_SHOW_HIDDEN (0x02).
    c.option_flags = 0x3D;
    set_field(c.swap_path, "C:\\");
    c.sort_method = 0;
    set_field(c.viewer_command, "less %");
    set_field(c.format_command, "");
    for (const ArchiveFormat& f : archive_formats())
        for (int s = 0; s < ARCHIVER_SLOTS; ++s) set_field(c.archivers[f.config_record].slots[s], f.default_templates[s]);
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

// Needs CONFIG_SIZE readable bytes.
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

std::string ConfigBlock::aliases(int kind) const {
    return archiver_template(*this, static_cast<ArchiveKind>(kind), SLOT_ALIASES);
}

// Holds each archiver record at 11 slots of 80 bytes, so the four-record copy ends exactly where
// the signature starts.
static_assert(sizeof(ArchiverCommands) == 880);

}  // namespace drav
