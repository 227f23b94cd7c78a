/*
 * Builds the location row and the bottom row as runs of code page 437 text, each with a colour
 * slot, from a panel's state. Names and paths are converted from UTF-8 to cells before any width
 * is measured, and plain_text joins the runs so each candidate line can be measured. location_line
 * shows the tagged count, then either the archive label and path or the directory, always followed
 * by the mask, shortening the path from the left to fit. bottom_line lays out the counts and byte
 * figures, lets fit_figures pick the figure forms, then cuts from the end whatever still reaches
 * the status corner.
 */
#include "shell/status_text.h"

#include <algorithm>
#include <cstdio>

#include "archives/archive_format.h"
#include "listing/display_text.h"
#include "listing/listing.h"
#include "listing/listing_line.h"
#include "platform/cp437.h"
#include "tui/path_text.h"

namespace drav {

namespace {

// The format must take exactly one unsigned long long; the 64-byte buffer holds any such figure
// with its padding.
std::string format(const char* f, unsigned long long v) {
    char text[64];
    std::snprintf(text, sizeof text, f, v);
    return text;
}

// Characters code page 437 cannot show become UNSHOWN_CHARACTER, so one byte of the result is one
// screen cell.
std::string cells(std::string_view utf8) { return utf8_to_cp437(utf8, UNSHOWN_CHARACTER); }

}  // namespace

std::string shortened_selected_name(const PanelState& panel) {
    int s = panel.panel_list.selected;
    if (s < 0 || s >= panel.entry_count()) return "";
    std::string name = cells(panel.entries[s].name());
    // Dot entries and names no wider than NAME_COLUMN_WIDTH give "", since their row already shows
    // them whole.
    if (name.size() <= static_cast<size_t>(NAME_COLUMN_WIDTH) || is_dot_entry(name)) return "";
    return name;
}

StyledLine location_line(const PanelState& panel, int width) {
    StyledLine line;
    int marked = count_marked(panel);
    if (marked != 0) {
        line.push_back({format(" %llu", static_cast<unsigned long long>(marked)), COLOUR_STATUS_HIGHLIGHT});
        line.push_back({format(" tagged (%llu bytes) ", marked_bytes(panel)), COLOUR_STATUS_LINE});
    }
    if (panel.archive_kind != KIND_DIRECTORY) {
        const ArchiveFormat* f = archive_format(panel.archive_kind);
        line.push_back({f ? f->location_label : "?????: ", COLOUR_STATUS_LINE});
        // The path gets what is left after the runs so far, one blank and the mask, but never less
        // than 8 cells. Example: 30 cells of runs, width 80 and mask "*.*" give 80 - 30 - 1 - 3 =
        // 46.
        long room = width - static_cast<long>(plain_text(line).size()) - 1 - static_cast<long>(panel.file_mask.size());
        line.push_back({shorten_from_left(cells(panel.archive_path), static_cast<size_t>(std::max(room, 8L))) + " " +
                            panel.file_mask,
                        COLOUR_STATUS_HIGHLIGHT});
    } else {
        line.push_back({" Directory: ", COLOUR_STATUS_LINE});
        std::string where = cells(panel.panel_directory);
        // A root such as "C:\" already ends in a backslash, so only longer directories get one
        // before the mask.
        if (panel.panel_directory.size() > 3) where += "\\";
        long room = width - static_cast<long>(plain_text(line).size());
        line.push_back({shorten_from_left(where + panel.file_mask, static_cast<size_t>(std::max(room, 8L))),
                        COLOUR_STATUS_HIGHLIGHT});
        // This empty last run makes the rest of the row clear in the status-line colour instead of
        // the highlight.
        line.push_back({"", COLOUR_STATUS_LINE});
    }
    return line;
}

namespace {

// Where the bottom line's texts must end: one blank before the status corner.
constexpr size_t BOTTOM_LINE_ROOM = STATUS_CORNER_COLUMN - 2;

// Gives the line's two byte figures (the file total, then the free space or
// the archive size) all their digits when the line has room for them, else
// their short forms (the last figure first), and when even those do not fit
// (counts of millions) the fewest characters that still give a true value.
void fit_figures(StyledLine& line, size_t total_run, uint64_t total, size_t last_run, uint64_t last) {
    // The archive branch seeds the figure run with " " so the figure keeps a blank before "bytes".
    // The directory branch seeds "", because " bytes free" brings its own blank.
    const bool last_blank = !line[last_run].text.empty();
    auto fits = [&](const std::string& total_text, const std::string& last_text) {
        line[total_run].text = " in " + total_text + " bytes ";
        line[last_run].text = last_blank ? last_text + " " : last_text;
        return plain_text(line).size() <= BOTTOM_LINE_ROOM;
    };
    // The forms are tried from longest to shortest, and the first one that fits wins.
    if (fits(std::to_string(total), std::to_string(last))) return;
    if (fits(std::to_string(total), short_figure(last))) return;
    if (fits(short_figure(total), short_figure(last))) return;
    fits(fit_figure(total, MIN_FIGURE_ROOM), fit_figure(last, MIN_FIGURE_ROOM));
}

}  // namespace

StyledLine bottom_line(const PanelState& panel, long long free_space) {
    StyledLine line;
    line.push_back({panel.file_count ? format("%3llu ", static_cast<unsigned long long>(panel.file_count)) : " no ",
                    COLOUR_STATUS_HIGHLIGHT});
    line.push_back({panel.file_count == 1 ? "file" : "files", COLOUR_STATUS_LINE});
    // This is the index of the empty run that fit_figures fills with the total.
    const size_t total_run = line.size();
    line.push_back({"", COLOUR_STATUS_LINE});
    uint64_t last = 0;
    if (panel.archive_kind == KIND_DIRECTORY) {
        line.push_back({panel.directory_count ? format(" %llu ", static_cast<unsigned long long>(panel.directory_count))
                                              : " no ",
                        COLOUR_STATUS_HIGHLIGHT});
        line.push_back({panel.directory_count == 1 ? "dir " : "dirs ", COLOUR_STATUS_LINE});
        // A negative free-space figure is shown as 0.
        last = static_cast<uint64_t>(free_space < 0 ? 0 : free_space);
        line.push_back({"", COLOUR_STATUS_HIGHLIGHT});
        line.push_back({" bytes free", COLOUR_STATUS_LINE});
    } else {
        const ArchiveFormat* f = archive_format(panel.archive_kind);
        line.push_back({f ? f->size_label : "?????????????: ", COLOUR_STATUS_LINE});
        last = panel.archive_size;
        line.push_back({" ", COLOUR_STATUS_HIGHLIGHT});  // the figure and its blank
        line.push_back({"bytes", COLOUR_STATUS_LINE});
    }
    // The figure run is always second to last, just before its label run.
    fit_figures(line, total_run, total_bytes(panel), line.size() - 2, last);
    // Counts no directory reaches could still push it into the corner.
    std::string text = plain_text(line);
    // Example: a 58-cell text against the room of 54 (56 - 2) loses 4 cells from its last runs,
    // and any run left empty is dropped.
    for (size_t over = text.size() > BOTTOM_LINE_ROOM ? text.size() - BOTTOM_LINE_ROOM : 0; over > 0 && !line.empty();) {
        std::string& back = line.back().text;
        size_t cut = std::min(over, back.size());
        back.erase(back.size() - cut);
        over -= cut;
        if (back.empty()) line.pop_back();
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
