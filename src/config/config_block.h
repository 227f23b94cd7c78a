// The configuration record: every persistent setting, stored on disk as its
// 4498-byte little-endian image.
#pragma once

#include <array>
#include <cstdint>
#include <string>

namespace drav {

constexpr size_t CONFIG_SIZE = 4498;
constexpr uint16_t CONFIG_SIGNATURE_1 = 0xDADE;
constexpr uint16_t CONFIG_SIGNATURE_2 = 0xC001;

// Colour slots, in the order of the colour menu.
enum ColourSlot : int {
    COLOUR_STATUS_LINE = 0,
    COLOUR_STATUS_HIGHLIGHT = 1,
    COLOUR_MARKER = 2,
    COLOUR_SELECT_BAR = 3,
    COLOUR_DIRECTORY = 4,
    COLOUR_ARCHIVE = 5,
    COLOUR_PROGRAM = 6,
    COLOUR_OTHER = 7,
    COLOUR_WINDOW_BORDER = 8,
    COLOUR_WINDOW_NORMAL = 9,
    COLOUR_WINDOW_HIGHLIGHT = 10,
    COLOUR_SLOTS = 11,
};

// Bits of option_flags.
enum : uint8_t {
    OPT_LOWER_CASE_NAMES = 0x01,
    OPT_SHOW_HIDDEN = 0x02,
    OPT_MOUSE_ENABLED = 0x04,
    OPT_SWAP_ENABLED = 0x08,
    OPT_SWAP_TO_XMS = 0x10,
    OPT_SWAP_TO_EMS = 0x20,
};

// Slots of one archiver's command record, in memory order.
enum ArchiverSlot : int {
    SLOT_UNARCHIVE_FILE = 0,
    SLOT_ARCHIVE_FILE = 1,
    SLOT_VIEW_FILE = 2,
    SLOT_PRINT_FILE = 3,
    SLOT_DELETE_FILE = 4,
    SLOT_DESCRIBE_FILE = 5,
    SLOT_UNARCHIVE_LIST = 6,
    SLOT_ARCHIVE_LIST = 7,
    SLOT_DELETE_LIST = 8,
    SLOT_UNARCHIVE_PASSWORD = 9,
    SLOT_ALIASES = 10,
    ARCHIVER_SLOTS = 11,
};

constexpr size_t TEMPLATE_SIZE = 80;   // user commands, archiver slots, swap path
constexpr size_t SHORT_TEMPLATE_SIZE = 40;  // viewer and formatter

struct ArchiverCommands {
    char slots[ARCHIVER_SLOTS][TEMPLATE_SIZE];
};

struct ConfigBlock {
    char user_commands[10][TEMPLATE_SIZE];
    uint8_t colours[COLOUR_SLOTS];
    uint8_t option_flags;
    char swap_path[TEMPLATE_SIZE];
    uint16_t sort_method;
    char viewer_command[SHORT_TEMPLATE_SIZE];
    char format_command[SHORT_TEMPLATE_SIZE];
    ArchiverCommands archivers[4];  // one per archive format, at its config_record: ZIP, LZH, ARC/PAK, ARJ
    uint16_t signature[2];

    bool option(uint8_t bit) const { return (option_flags & bit) != 0; }
    void set_option(uint8_t bit, bool on) {
        option_flags = static_cast<uint8_t>(on ? (option_flags | bit) : (option_flags & ~bit));
    }
    // The alias pattern list of an archive kind (the whole slot when a
    // foreign file left it without its NUL; "" for a kind no format has).
    std::string aliases(int kind) const;
};

// The built-in defaults.
ConfigBlock default_config();

// Byte image of the record (little-endian, exactly CONFIG_SIZE bytes) and back.
std::array<uint8_t, CONFIG_SIZE> config_to_bytes(const ConfigBlock& c);
ConfigBlock config_from_bytes(const uint8_t* bytes);  // reads CONFIG_SIZE bytes

// Copies text into a fixed field, cut to fit with its NUL.
template <size_t N>
void set_field(char (&field)[N], const std::string& text) {
    size_t n = text.size() < N - 1 ? text.size() : N - 1;
    text.copy(field, n);
    for (size_t i = n; i < N; ++i) field[i] = '\0';
}

// The text of a fixed field (up to its NUL, or the whole field without one).
template <size_t N>
std::string field_text(const char (&field)[N]) {
    size_t n = 0;
    while (n < N && field[n] != '\0') ++n;
    return std::string(field, n);
}

}  // namespace drav
