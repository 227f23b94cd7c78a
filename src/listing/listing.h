// Loading a directory or an archive into the panel's listing, and the
// questions commands ask of it.
#pragma once

#include <cstdint>
#include <string>

#include "config/config_block.h"
#include "listing/dir_entry.h"

namespace drav {

class Platform;

// How a load speaks to the user while it runs.
class ListingFeedback {
public:
    virtual ~ListingFeedback() = default;
    // The status corner: "Searching ZIP", "Sorting Directory", "interrupted"...
    virtual void status(const std::string& text) = 0;
    // Asked between entries by an interruptible load.
    virtual bool key_waiting() = 0;
};

// What a listing is read and shown with.
struct ListingSource {
    Platform& platform;
    ReaderStatus& readers;
    const ConfigBlock& config;               // sort method, hidden files, lower case, colours, aliases
    const std::string& extension_patterns;  // names run by extension (shown as programs)
};

enum class ListingOutcome {
    Loaded,       // the new listing is in the panel
    Interrupted,  // a waiting key stopped it: the old listing stays
};

struct ListingResult {
    ListingOutcome outcome = ListingOutcome::Loaded;
    // The archive could not be listed: archive_kind is back to the directory,
    // which was listed instead; problem holds the message for the user, or
    // out_of_memory is set.
    bool fell_back = false;
    std::string problem;
    bool out_of_memory = false;
};

// Builds a new listing for the panel's archive_kind / archive_path (or the
// current directory). Only an interruptible load asks for waiting keys.
ListingResult load_listing(const ListingSource& source, PanelState& panel, ListingFeedback& feedback,
                           bool interruptible = false);

// Frees the listing's tables.
void release_listing(PanelState& panel);

// The program patterns: DOS programs and batch files.
const char* program_patterns();

// The text attribute of the entry's type class (directory, program, archive,
// other), from the colour slots at the time of the call.
uint16_t type_attribute(const ConfigBlock& config, const std::string& extension_patterns, const DirEntry& entry);

// Byte sums stop at the largest 64-bit count instead of wrapping.
int count_marked(const PanelState& panel);
uint64_t marked_bytes(const PanelState& panel);
uint64_t total_bytes(const PanelState& panel);

// Selects the entry of exactly that name (case-sensitive) and scrolls it into
// view (scroll_list_select): true; false when there is none (selection and
// scroll left alone).
bool select_by_name(PanelState& panel, std::string_view name);

}  // namespace drav
