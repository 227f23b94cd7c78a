#include "shell/status_text.h"

#include <cstdio>

#include "listing/listing.h"
#include "platform/cp437.h"
#include "shell/app_state.h"

namespace drav {

namespace {

std::string format(const char* f, unsigned long long v) {
    char text[64];
    std::snprintf(text, sizeof text, f, v);
    return text;
}

std::string cells(const std::string& utf8) { return utf8_to_cp437(utf8, 0xA8); }

}  // namespace

StyledLine location_line(const AppState& app) {
    const PanelState& panel = app.panel;
    StyledLine line;
    int marked = count_marked(panel);
    if (marked != 0) {
        line.push_back({format(" %llu", static_cast<unsigned long long>(marked)), COLOUR_STATUS_HIGHLIGHT});
        line.push_back({format(" tagged (%llu bytes) ", marked_bytes(panel)), COLOUR_STATUS_LINE});
    }
    if (panel.archive_kind != KIND_DIRECTORY) {
        static const char* const label[] = {"", " Zipfile: ", " LHarc file: ", " Arc file: ", " Arj file: "};
        line.push_back({panel.archive_kind <= KIND_ARJ ? label[panel.archive_kind] : "?????: ", COLOUR_STATUS_LINE});
        line.push_back({cells(panel.archive_path) + " " + panel.file_mask, COLOUR_STATUS_HIGHLIGHT});
    } else {
        line.push_back({" Directory: ", COLOUR_STATUS_LINE});
        std::string where = cells(panel.panel_directory);
        if (panel.panel_directory.size() > 3) where += "\\";
        line.push_back({where + panel.file_mask, COLOUR_STATUS_HIGHLIGHT});
        line.push_back({"", COLOUR_STATUS_LINE});
    }
    return line;
}

StyledLine bottom_line(const AppState& app, long long free_space) {
    const PanelState& panel = app.panel;
    StyledLine line;
    line.push_back({panel.file_count ? format("%3llu ", static_cast<unsigned long long>(panel.file_count)) : " no ",
                    COLOUR_STATUS_HIGHLIGHT});
    line.push_back({panel.file_count == 1 ? "file" : "files", COLOUR_STATUS_LINE});
    line.push_back({format(" in %llu bytes ", total_bytes(panel)), COLOUR_STATUS_LINE});
    if (panel.archive_kind == KIND_DIRECTORY) {
        line.push_back({panel.directory_count ? format(" %llu ", static_cast<unsigned long long>(panel.directory_count))
                                              : " no ",
                        COLOUR_STATUS_HIGHLIGHT});
        line.push_back({panel.directory_count == 1 ? "dir " : "dirs ", COLOUR_STATUS_LINE});
        // Free space of today's disks has more digits than the row has room
        // for before the status corner: a figure that would run into it is
        // given in K, M, G... instead.
        uint64_t bytes = static_cast<uint64_t>(free_space < 0 ? 0 : free_space);
        const long room = static_cast<long>(STATUS_CORNER_COLUMN - 2) - static_cast<long>(plain_text(line).size()) -
                          static_cast<long>(std::string(" bytes free").size());
        std::string figure = std::to_string(bytes);
        static const char units[] = "KMGTPE";
        for (int unit = 0; static_cast<long>(figure.size()) > room && unit < 6; ++unit) {
            bytes /= 1024;
            figure = std::to_string(bytes) + units[unit];
        }
        line.push_back({figure, COLOUR_STATUS_HIGHLIGHT});
        line.push_back({" bytes free", COLOUR_STATUS_LINE});
    } else {
        static const char* const label[] = {"", "zip file size: ", "lzh file size: ", "arc file size: ",
                                            "arj file size: "};
        line.push_back({panel.archive_kind <= KIND_ARJ ? label[panel.archive_kind] : "?????????????: ",
                        COLOUR_STATUS_LINE});
        line.push_back({format("%llu ", panel.archive_size), COLOUR_STATUS_HIGHLIGHT});
        line.push_back({"bytes", COLOUR_STATUS_LINE});
    }
    return line;
}

std::string status_corner_text(const std::string& message) {
    return message.empty() ? "space for menu" : message.substr(0, STATUS_CORNER_WIDTH);
}

std::string plain_text(const StyledLine& line) {
    std::string text;
    for (const TextRun& run : line) text += run.text;
    return text;
}

}  // namespace drav
