// Start-up and the end of the program, the parts that do not touch the
// screen: start options, checks, country information, the memory reserve,
// the start directory and the extension patterns.
#pragma once

#include <cstdio>
#include <string>
#include <vector>

namespace drav {

class Platform;
struct AppState;

constexpr const char* VERSION = "v1.60";
constexpr const char* PRODUCT = "DRAV";
constexpr const char* DESCRIPTION = "archive and DOS shell";
constexpr size_t MEMORY_RESERVE_SIZE = 1280;

// Exit statuses.
enum : int { EXIT_OK = 0, EXIT_REFUSED = 1, EXIT_ABNORMAL = 3 };

// What start-up decided.
enum class StartResult {
    run,        // go on: screen and main loop
    exit_now,   // done (/v, /t, an old DOS, a configuration error); status in exit_status
};

struct StartOutcome {
    StartResult result = StartResult::run;
    int exit_status = EXIT_OK;
};

// The options and checks before the configuration (/v, DOS version, /t),
// then the country information and the memory reserve.
StartOutcome start_checks(AppState& app, const std::vector<std::string>& args, std::FILE* out, std::FILE* err);

// Remembers the start drive and directory, then moves to the start argument
// (a failure is ignored), and builds the extension patterns.
void enter_start_directory(AppState& app, const std::vector<std::string>& args);

// "*NAME " for each environment variable whose name begins with ".", in
// environment order, as long as it fits 254 characters.
std::string build_extension_patterns(const std::vector<std::string>& environment);

// The out-of-memory report: frees the reserve, shows "Out Of Memory" and
// takes the reserve again. Without a reserve the program ends (status 3).
void report_out_of_memory(AppState& app);

}  // namespace drav
