/*
 * Checks that a drive can be read before it is used, and answers DOS critical errors. A general
 * failure on a drive that is not fixed offers to run the configured format command, and a
 * not-ready drive that is not fixed asks for the door to be closed; each is followed by one retry,
 * and a failure that remains is reported.
 */
#include "fileops/drive_checks.h"

#include <string>

#include "external/template_expansion.h"
#include "fileops/fileops_ui.h"
#include "platform/platform.h"
#include "shell/app_state.h"
#include "tui/boxes.h"

namespace drav {

namespace {

// Drive 0 is the current drive, other numbers are 1-based: 3 gives 'C'; a number outside 0 to 25
// after the shift falls back to 'A'.
char drive_letter(Platform& p, int drive) {
    int d = drive == 0 ? p.current_drive() : drive - 1;
    return static_cast<char>('A' + (d >= 0 && d < 26 ? d : 0));
}

// The drive's current directory as DOS reports it, and its root searched:
// on the host a fixed drive always has a current directory, but its root
// can vanish (an unmounted file system).
int read_current_directory(Platform& p, int drive) {
    std::string dir;
    if (int rc = p.current_directory(drive, dir)) return rc;
    DosFindRecord rec;
    // dir.substr(0, 2) is the drive part, for example "C:", so "C:\*.*" searches the root; finding
    // nothing there still counts as readable.
    int rc = p.find_first(dir.substr(0, 2) + "\\*.*", ATTR_DIRECTORY | ATTR_HIDDEN | ATTR_SYSTEM, rec);
    return rc == DOS_NO_MORE_FILES || rc == DOS_FILE_NOT_FOUND ? DOS_OK : rc;
}

}  // namespace

int is_drive_fixed(AppState& app, int drive) { return app.platform.is_drive_fixed(drive); }

int offer_format(AppState& app, int drive) {
    std::string name = std::string(1, drive_letter(app.platform, drive)) + ":";
    // A fixed drive gets 0 without a question, so check_drive does not retry; otherwise 1 whatever
    // the answer, and check_drive reads the drive again.
    if (is_drive_fixed(app, drive) != 0) return 0;
    if (ask_always(app, format_message("disk in %s appears to be unformatted, format", name.c_str()))) {
        TemplateValues values;
        values.name = name;
        expand_and_run(app, field_text(app.config.format_command), values);
    }
    return 1;
}

int check_drive(AppState& app, int drive) {
    Platform& p = app.platform;
    int rc = read_current_directory(p, drive);
    if (rc == DOS_OK) return 0;
    char letter = drive_letter(p, drive);
    // Only an invalid-drive result that came from a failed critical error gets a second try.
    if (rc == DOS_INVALID_DRIVE && p.extended_error() == DOS_FAIL_ON_INT24) {
        uint16_t code = p.critical_error_code();
        if (code == CRITICAL_GENERAL_FAILURE) {
            if (offer_format(app, drive) == 1) rc = read_current_directory(p, drive);
        } else if (code == CRITICAL_NOT_READY && is_drive_fixed(app, drive) == 0) {
            tell(app, format_message("drive %c: is not ready, please close door and then", letter));
            rc = read_current_directory(p, drive);
        }
    }
    if (rc != DOS_OK) report_error(app, format_message("error accessing drive %c:", letter));
    return rc;
}

}  // namespace drav
