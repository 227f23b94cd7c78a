#include "listing/listing.h"

#include <algorithm>
#include <cstring>
#include <unordered_map>

#include "archives/archive_format.h"
#include "archives/wildcard.h"
#include "listing/descriptions.h"
#include "listing/display_text.h"
#include "listing/listing_line.h"
#include "listing/sort_orders.h"
#include "platform/cp437.h"
#include "platform/platform.h"

namespace drav {

namespace {

constexpr size_t DESCRIPTION_SHOWN = 30;

enum class Pass { done, interrupted, retry };

// One load in progress: what it reads from, where it reports, and what it
// found wrong.
struct Load {
    const ListingSource& source;
    PanelState& panel;
    ListingFeedback& feedback;
    bool interruptible;
    ListingResult result;

    bool key_interrupts() { return interruptible && feedback.key_waiting(); }
    // The archive cannot be listed: remember why and list the directory.
    Pass fall_back(const std::string& problem, bool out_of_memory = false) {
        result.fell_back = true;
        result.problem = problem;
        result.out_of_memory = out_of_memory;
        panel.archive_kind = KIND_DIRECTORY;
        return Pass::retry;
    }
};

}  // namespace

const char* program_patterns() { return "*.BAT *.EXE *.COM"; }

namespace {

// A pattern list cut into its patterns once, for many names. Matches as
// pattern_list_match does for every non-empty name.
struct PatternList {
    std::vector<std::string> patterns;
    explicit PatternList(const std::string& list) {
        size_t start = 0;
        while (start <= list.size()) {
            size_t end = list.find_first_of(" ;", start);
            if (end == std::string::npos) end = list.size();
            if (end > start) patterns.push_back(list.substr(start, end - start));
            start = end + 1;
        }
    }
    bool matches(std::string_view name) const {
        for (const std::string& p : patterns)
            if (wildcard_match(name, p)) return true;
        return false;
    }
    // Every pattern is "*." and a part without "*" or "." ("*.ZIP", "*.Z##").
    bool extension_only() const {
        for (const std::string& p : patterns)
            if (p.size() < 2 || p.compare(0, 2, "*.") != 0 || p.find_first_of("*.", 2) != std::string::npos)
                return false;
        return true;
    }
};

// The type classes of entries, with the pattern lists as they are now.
struct TypeClassifier {
    const ConfigBlock& config;
    PatternList programs;
    std::vector<PatternList> archives;
    // When every pattern is "*." followed by a part without "*" or ".", what
    // a name matches depends only on the text after its last dot: such
    // results are remembered per extension, since big directories repeat a
    // few extensions many times.
    bool by_extension;
    struct ExtensionHash {
        using is_transparent = void;  // looked up by views of the names
        size_t operator()(std::string_view text) const { return std::hash<std::string_view>{}(text); }
    };
    mutable std::unordered_map<std::string, uint16_t, ExtensionHash, std::equal_to<>> known;
    // In front of it, the results for extensions of up to eight bytes in a
    // small table indexed by the extension's bytes (a slot holds the latest
    // extension that fell into it).
    struct Slot {
        uint64_t bytes = 0;
        uint8_t length = 0xFF;  // no extension is this long: the slot is empty
        uint16_t attribute = 0;
    };
    mutable Slot recent[256];

    TypeClassifier(const ConfigBlock& config, const std::string& extension_patterns)
        : config(config),
          programs(std::string(program_patterns()) + " " + extension_patterns) {
        for (const ArchiveFormat& f : archive_formats()) archives.emplace_back(config.aliases(f.kind));
        by_extension = programs.extension_only();
        for (const PatternList& list : archives) by_extension = by_extension && list.extension_only();
    }

    uint16_t attribute(const DirEntry& entry) const {
        if (is_directory(entry)) return config.colours[COLOUR_DIRECTORY];
        if (entry.executable) return config.colours[COLOUR_PROGRAM];
        const std::string_view name = entry.name();
        if (!by_extension) return by_patterns(name);
        size_t dot = name.rfind('.');
        // "/" stands for no extension: no name holds it.
        std::string_view key = dot == std::string_view::npos ? std::string_view("/") : name.substr(dot + 1);
        if (key.size() > 8) return by_known(name, key);
        uint64_t bytes = 0;
        std::memcpy(&bytes, key.data(), key.size());
        Slot& slot = recent[(bytes * 0x9E3779B97F4A7C15u) >> 56];
        if (slot.length != key.size() || slot.bytes != bytes)
            slot = {bytes, static_cast<uint8_t>(key.size()), by_known(name, key)};
        return slot.attribute;
    }

    uint16_t by_known(std::string_view name, std::string_view key) const {
        auto it = known.find(key);
        if (it != known.end()) return it->second;
        uint16_t a = by_patterns(name);
        known.emplace(key, a);
        return a;
    }

    uint16_t by_patterns(std::string_view name) const {
        if (programs.matches(name)) return config.colours[COLOUR_PROGRAM];
        for (const PatternList& list : archives)
            if (list.matches(name)) return config.colours[COLOUR_ARCHIVE];
        return config.colours[COLOUR_OTHER];
    }
};

// The records of a listing being read, before they replace the panel's.
struct NewListing {
    std::vector<DirEntry> entries;
    TextArena text;
    int files = 0;
    int directories = 0;
};

// Reads the entries of the current kind into the new listing, each with its
// type colour; on a reader failure falls back to the directory (retry).
Pass read_entries(Load& load, const TypeClassifier& classifier, NewListing& listing) {
    PanelState& panel = load.panel;
    Platform& p = load.source.platform;
    ReaderStatus& readers = load.source.readers;
    const ArchiveFormat* format = archive_format(panel.archive_kind);
    if (!format) panel.archive_kind = KIND_DIRECTORY;  // no such kind: the directory
    ArchiveKind kind = panel.archive_kind;
    load.feedback.status(format ? format->searching : "Loading Directory");
    listing.entries.clear();
    listing.text.clear();
    listing.files = listing.directories = 0;
    auto add = [&classifier, &listing](DirEntry& e) {
        e.display_attribute = classifier.attribute(e);
        ++(is_directory(e) ? listing.directories : listing.files);
        listing.entries.push_back(e);
    };

    if (kind != KIND_DIRECTORY) {
        DosFindRecord found;
        if (p.find_first(panel.archive_path, 255, found) != DOS_OK)
            return load.fall_back("error finding " + panel.archive_path);
        panel.archive_size = found.size;
        // Room for as many members as the archive could hold (none takes
        // fewer than 20 bytes), up to a million: the records are then never
        // moved while they are read, and room not written takes no memory.
        listing.entries.reserve(static_cast<size_t>(std::min<uint64_t>(found.size / 20, 1u << 20)));
    }
    const ReaderPair& pair = reader_pair(kind);

    DescriptionTable table;
    if (kind == KIND_DIRECTORY) table = load_description_table(p, "");
    const DescriptionIndex index(table);
    const bool show_hidden = load.source.config.option(OPT_SHOW_HIDDEN);
    bool saw_dot = false;

    FindBlock block;
    int rc = pair.find_first(p, readers, kind == KIND_DIRECTORY ? std::string() : panel.archive_path, "*.*", block,
                             255);
    for (; rc == 0; rc = pair.find_next(p, readers, block)) {
        if (load.key_interrupts()) return Pass::interrupted;
        const MemberData& m = block.member;
        if ((m.attribute & ATTR_HIDDEN) && !show_hidden) continue;
        if (m.attribute & ATTR_VOLUME_LABEL) continue;
        if (kind == KIND_DIRECTORY && is_dot_entry(m.name)) saw_dot = true;

        DirEntry e;
        e.attributes = m.attribute;
        e.size = m.size;
        e.time = m.time;
        e.date = m.date;
        e.executable = kind == KIND_DIRECTORY && block.dos.executable;
        if (format && format->encrypted_mark) e.encrypted = m.encrypted & 1;
        std::string_view description;
        std::string from_dos;
        if (kind == KIND_DIRECTORY) {
            if (m.name == "..")
                description = "parent directory";
            else if (m.name == ".")
                description = "current directory";
            else if (!table.empty())
                description = cut_utf8_view(dos_text_as_utf8(index.find(m.name), from_dos), DESCRIPTION_SHOWN);
        } else if (format->member_comments) {
            description = cut_utf8_view(m.description, DESCRIPTION_SHOWN);
        }
        set_entry_texts(e, listing.text, m.name, description, m.stored_name);
        add(e);
    }

    if (kind == KIND_DIRECTORY && !saw_dot) {
        DirEntry root;
        root.attributes = ATTR_DIRECTORY;
        set_entry_texts(root, listing.text, ".", "root directory");
        add(root);
    }

    if (format) {
        uint16_t code = readers.*pair.status;
        for (const StatusMessage& fault : format->faults)
            if (fault.code != 0 && fault.code == code)
                return fault.message ? load.fall_back(fault.message) : load.fall_back("", true);
    }
    return Pass::done;
}

}  // namespace

uint16_t type_attribute(const ConfigBlock& config, const std::string& extension_patterns, const DirEntry& entry) {
    return TypeClassifier(config, extension_patterns).attribute(entry);
}

ListingResult load_listing(const ListingSource& source, PanelState& panel, ListingFeedback& feedback,
                           bool interruptible) {
    Load load{source, panel, feedback, interruptible, {}};
    auto interrupted = [&load, &feedback] {
        feedback.status("interrupted");
        load.result.outcome = ListingOutcome::Interrupted;
        return load.result;
    };

    const TypeClassifier classifier(source.config, source.extension_patterns);
    NewListing listing;
    for (;;) {
        Pass pass = read_entries(load, classifier, listing);
        if (pass == Pass::interrupted) return interrupted();
        if (pass == Pass::done) break;
    }

    feedback.status("Sorting Directory");
    sort_entries(listing.entries, source.config.sort_method);

    release_listing(panel);
    panel.entries = std::move(listing.entries);
    panel.text = std::move(listing.text);
    panel.lower_case_names = source.config.option(OPT_LOWER_CASE_NAMES);
    panel.country = country_or_defaults(source.platform);
    panel.file_count = listing.files;
    panel.directory_count = listing.directories;

    ScrollList& list = panel.panel_list;
    list.top = 0;
    list.selected = 0;
    list.last = panel.entry_count() - 1;  // the page is the panel's height, kept by the shell

    if (panel.archive_kind == KIND_DIRECTORY) feedback.status("");
    return load.result;
}

void release_listing(PanelState& panel) {
    panel.entries.clear();
    panel.entries.shrink_to_fit();
    panel.text.clear();
}

int count_marked(const PanelState& panel) {
    int n = 0;
    for (const DirEntry& e : panel.entries) n += e.marked == 1;
    return n;
}

uint64_t marked_bytes(const PanelState& panel) {
    uint64_t sum = 0;
    for (const DirEntry& e : panel.entries)
        if (e.marked == 1) sum = saturating_add(sum, e.size);
    return sum;
}

uint64_t total_bytes(const PanelState& panel) {
    uint64_t sum = 0;
    for (const DirEntry& e : panel.entries) sum = saturating_add(sum, e.size);
    return sum;
}

bool select_by_name(PanelState& panel, std::string_view name) {
    ScrollList& list = panel.panel_list;
    for (int i = 0; i <= list.last && i < panel.entry_count(); ++i) {
        if (panel.entries[i].name() != name) continue;
        scroll_list_select(list, i);
        return true;
    }
    return false;
}

}  // namespace drav
