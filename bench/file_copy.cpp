// DRAV's own copy, for timing against cp: copies one file, or the contents
// of a directory tree, the way the Copy command does (no questions: verify
// mode off; progress texts counted, not shown).
//
//   file_copy file SOURCE TARGET_DIR
//   file_copy tree SOURCE_DIR TARGET_DIR
//
// Paths are host paths; the drive table is the default one (DRAV_DRIVES).
// Prints the number of progress texts to standard error.
#include <cstdio>
#include <cstring>
#include <string>

#include "fileops/copy.h"
#include "platform/posix/posix_platform.h"
#include "shell/app_state.h"

using namespace drav;

int main(int argc, char** argv) {
    if (argc != 4 || (std::strcmp(argv[1], "file") != 0 && std::strcmp(argv[1], "tree") != 0)) {
        std::fprintf(stderr, "usage: file_copy file|tree SOURCE TARGET_DIR\n");
        return 2;
    }
    auto platform = make_posix_platform();
    AppState app(*platform);
    int failures = 0, progress_texts = 0;
    app.ui.error_box = [&](const std::string& text) {
        std::fprintf(stderr, "file_copy: %s\n", text.c_str());
        ++failures;
    };
    app.ui.show_status_message = [&](const std::string&) { ++progress_texts; };
    std::string source, target;
    if (platform->dos_path_of_host(argv[2], source) != 0 || platform->dos_path_of_host(argv[3], target) != 0) {
        std::fprintf(stderr, "file_copy: the paths must lie on a drive\n");
        return 2;
    }
    if (std::strcmp(argv[1], "file") == 0)
        copy_file(app, source, target + "\\");
    else
        copy_tree(app, target, source);
    std::fprintf(stderr, "status texts: %d\n", progress_texts);
    return failures == 0 ? 0 : 1;
}
