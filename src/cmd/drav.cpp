// drav: the archive and DOS shell.
#include <clocale>
#include <cstdio>
#include <string>
#include <vector>

#include "config/config_file.h"
#include "listing/listing.h"
#include "platform/posix/posix_platform.h"
#include "shell/app_state.h"
#include "shell/startup.h"

using namespace drav;

int main(int argc, char** argv) {
    std::setlocale(LC_ALL, "");
    std::vector<std::string> args;
    if (argc > 1) args.emplace_back(argv[1]);  // only the first argument counts

    auto platform = make_posix_platform();
    AppState app(*platform);
    app.ui.error_box = [](const std::string& message) { std::fprintf(stderr, "drav: %s\n", message.c_str()); };
    app.ui.report_out_of_memory = [&] { report_out_of_memory(app); };

    StartOutcome start = start_checks(app, args, stdout, stderr);
    if (start.result == StartResult::exit_now) return start.exit_status;
    if (load_config(app) != 0) return EXIT_OK;
    enter_start_directory(app, args);
    load_listing(app);
    std::fputs("drav: the full-screen shell is not built yet; use dravls to list a directory\n", stderr);
    return EXIT_OK;
}
