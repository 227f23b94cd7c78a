#include "tui/help_viewer.h"

#include <cstdio>
#include <strings.h>
#include <sys/stat.h>
#include <unistd.h>

#include "platform/cp437.h"
#include "platform/posix/regular_file.h"
#include "tui/boxes.h"
#include "tui/help_file.h"
#include "tui/screen_window.h"

namespace drav {

namespace {

uint32_t u32_at(const uint8_t* p) {
    return static_cast<uint32_t>(p[0]) | static_cast<uint32_t>(p[1]) << 8 | static_cast<uint32_t>(p[2]) << 16 |
           static_cast<uint32_t>(p[3]) << 24;
}

bool same_key(const uint8_t* record, const char* key) {
    char stored[HELP_KEY_SIZE + 1] = {};
    for (size_t i = 0; i < HELP_KEY_SIZE; ++i) stored[i] = static_cast<char>(record[2 + i]);
    return strcasecmp(stored, key) == 0;
}

// Writes a help text, acting on its in-text codes. At a page break a key or
// click turns the page, except Esc, which ends the text there. False when
// not one byte of a text that has some could be read (it lies past the end
// of the file).
bool show_text(Tui& t, std::FILE* f, uint32_t length) {
    uint8_t normal = colour(t, COLOUR_WINDOW_NORMAL);
    bool emphasis = false;
    set_attribute(t, normal);
    for (uint32_t i = 0; i < length; ++i) {
        int c = std::fgetc(f);
        if (c == EOF) return i > 0;
        switch (c) {
        case '\n':
            put_text(t, "\r\n");
            break;
        case '\f':
            if (wait_key_or_click(t) == KEY_ESC) return true;
            clear_window(t);
            break;
        case 0x01: set_attribute(t, colour(t, COLOUR_ARCHIVE)); break;
        case 0x04: set_attribute(t, colour(t, COLOUR_DIRECTORY)); break;
        case 0x05: set_attribute(t, colour(t, COLOUR_PROGRAM)); break;
        case 0x0E: set_attribute(t, colour(t, COLOUR_OTHER)); break;
        case 0x13: set_attribute(t, colour(t, COLOUR_SELECT_BAR)); break;
        case '~':
            emphasis = !emphasis;
            set_attribute(t, emphasis ? colour(t, COLOUR_WINDOW_HIGHLIGHT) : normal);
            break;
        default:
            put_char(t, static_cast<uint8_t>(c));
            break;
        }
    }
    return true;
}

// The help file, opened only when it is a regular file: opening a FIFO
// would wait for a writer, a device may never answer.
std::FILE* open_help_file(const std::string& path) {
    int fd = open_regular_file(path);
    if (fd < 0) return nullptr;
    std::FILE* f = ::fdopen(fd, "rb");
    if (f == nullptr) ::close(fd);
    return f;
}

void show_key(Tui& t, const char* key) {
    // The path as the window shows it (a host path is UTF-8).
    const std::string path = utf8_to_cp437(t.help_path, 0xA8);  // ¿ for a letter it lacks
    std::FILE* f = open_help_file(t.help_path);
    if (f == nullptr) {
        put_text(t, format_message("\r\r\r   Unable to open %s for reading", path.c_str()));
        return;
    }
    uint8_t record[HELP_RECORD_SIZE];
    if (std::fread(record, 1, sizeof record, f) != sizeof record) {
        put_text(t, format_message("\r\r\r   Error reading %s", path.c_str()));
        std::fclose(f);
        return;
    }
    unsigned count = record[30] | record[31] << 8;
    for (unsigned i = 0; i < count; ++i) {
        if (std::fseek(f, static_cast<long>(i) * static_cast<long>(HELP_RECORD_SIZE), SEEK_SET) != 0 ||
            std::fread(record, 1, sizeof record, f) != sizeof record) {
            put_text(t, format_message("\r\r\r\r    error reading output file %s", path.c_str()));
            std::fclose(f);
            return;
        }
        if (!same_key(record, key)) continue;
        // The offset is checked by the seek and the length by the reads: a
        // text running past the end of the file ends there, one that begins
        // past it is a damaged file.
        bool shown = std::fseek(f, static_cast<long>(u32_at(record + 22)), SEEK_SET) == 0 &&
                     show_text(t, f, u32_at(record + 26));
        if (!shown) put_text(t, format_message("\r\r\r   Error reading %s", path.c_str()));
        std::fclose(f);
        return;
    }
    std::fclose(f);
    put_text(t, format_message("\r\r\r   no help available for this item (%s)", key));
}

}  // namespace

void show_help(Tui& t, const char* key) {
    if (key == nullptr) {
        message_box(t, "", "No help available for this item");
        return;
    }
    ScreenWindow w;
    if (open_window(t, 10, 5, 70, 20, w) != 0) return;
    frame_box(t, "Help", 10);
    show_key(t, key);
    wait_key_or_click(t);
    unframe_window(t);
    close_window(t, w);
}

std::string default_help_path(const std::string& executable_path) {
    size_t slash = executable_path.rfind('/');
    if (slash != std::string::npos) {
        std::string beside = executable_path.substr(0, slash + 1) + "drav.hlp";
        struct stat st;
        if (::stat(beside.c_str(), &st) == 0) return beside;
    }
#ifdef DRAV_DATA_DIR
    return std::string(DRAV_DATA_DIR) + "/drav.hlp";
#else
    return "drav.hlp";
#endif
}

}  // namespace drav
