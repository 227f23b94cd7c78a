/*
 * Asks for a name, joins it to parent with one backslash between, creates the directory and
 * returns the platform's full path of it, or the joined path when that lookup fails.
 */
#include "fileops/make_directory.h"

#include "fileops/fileops_ui.h"
#include "platform/platform.h"
#include "shell/app_state.h"

namespace drav {

namespace {
constexpr int DIRECTORY_NAME_LENGTH = 40;
}

std::optional<std::string> make_directory(AppState& app, const std::string& parent) {
    std::string name;
    if (ask_text(app, "Call new directory what?", name, DIRECTORY_NAME_LENGTH) != PromptResult::Enter) return std::nullopt;
    std::string path = parent;
    if (path.empty() || path.back() != '\\') path += '\\';
    path += name;
    Platform& p = app.platform;
    // An empty name is reported like a refused create.
    if (name.empty() || p.make_directory(path) != DOS_OK) {
        report_error(app, "unable to make directory");
        return std::nullopt;
    }
    std::string full;
    if (p.full_path(path, full) != DOS_OK) full = path;
    return full;
}

}  // namespace drav
