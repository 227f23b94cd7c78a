/*
 * Reads and writes drive labels through the platform, which numbers drives from A: as 0; writing
 * always clears the old label first.
 */
#include "fileops/volume_label.h"

#include "platform/cp437.h"
#include "platform/platform.h"
#include "shell/app_state.h"

namespace drav {

namespace {

constexpr size_t LABEL_LENGTH = 11;  // characters (a label is UTF-8 on the host)

// Clearing bit 0x20 upper-cases an ASCII letter: 'c' becomes 'C', index 2.
int drive_index(char letter) { return (letter & ~0x20) - 'A'; }

}  // namespace

std::optional<std::string> read_volume_label(AppState& app, int drive) {
    Platform& p = app.platform;
    // Drive 3 (C:) becomes index 2; drive 0 asks the platform for the current index.
    int index = drive == 0 ? p.current_drive() : drive - 1;
    std::string label;
    if (p.volume_label(index, label) != DOS_OK || label.empty()) return std::nullopt;
    return cut_utf8(label, LABEL_LENGTH);
}

int delete_volume_label(AppState& app, char drive_letter) {
    Platform& p = app.platform;
    std::string label;
    // A label that cannot be read counts as none, so there is nothing to fail.
    if (p.volume_label(drive_index(drive_letter), label) != DOS_OK) return 0;  // none to delete
    return p.set_volume_label(drive_index(drive_letter), "") == DOS_OK ? 0 : -1;
}

int set_volume_label(AppState& app, const std::string& text, char drive_letter) {
    if (delete_volume_label(app, drive_letter) != 0) return -1;
    if (text.empty()) return 0;
    return app.platform.set_volume_label(drive_index(drive_letter), cut_utf8(text, LABEL_LENGTH)) == DOS_OK ? 0 : -1;
}

}  // namespace drav
