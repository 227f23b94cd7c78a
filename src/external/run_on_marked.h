// One operation applied to every marked entry of the panel: either once per
// entry, or, for archive work whose command can read a list of names, once
// for all of them with a list file TMP<n>.$$$.
#pragma once

#include <functional>
#include <string>

#include "archives/find_block.h"

namespace drav {

struct AppState;
struct DirEntry;
struct PanelState;

// Which operation it is decides the list-file command that may stand in for
// the per-entry loop: copy in an archive panel extracts with the kind's
// unarchive_list, delete in an archive panel uses delete_list, and adding to
// an archive of kind k from a directory panel uses kind k's archive_list.
enum class EntryOperationKind { other, copy, delete_entry, add_to_archive };

struct EntryOperation {
    EntryOperationKind kind = EntryOperationKind::other;
    ArchiveKind archive_kind = KIND_DIRECTORY;  // add_to_archive: the kind of the archive made
    // The work on one entry, given the name its commands use (an archive
    // member's stored path, a file's name). Nonzero when the entry has left
    // the directory, so its panel line is blanked.
    std::function<int(AppState& app, const std::string& name)> run;
};

// Applies the operation to the marked entries, showing status_text in the
// status corner. Esc (or Ctrl+Break) between two entries stops the run with
// "operation aborted"; so does an operation that sets abort_requested. The
// selection stays on the entry it was on, as far as the entries before it
// remain.
void run_on_marked(AppState& app, const EntryOperation& operation, const std::string& status_text);

// Sets abort_requested when Esc was typed or Ctrl+Break given since the last
// look (keys typed ahead are taken); long work on one entry calls it too.
void take_abort_keys(AppState& app);

// The name an entry's commands use: an archive member's stored path (the
// name alone would not find a member in a subdirectory of the archive), a
// file's own name.
std::string entry_command_name(const PanelState& panel, const DirEntry& entry);

}  // namespace drav
