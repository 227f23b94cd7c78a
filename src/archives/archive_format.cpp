// The archive formats, one row each, in ArchiveKind order.
#include "archives/archive_format.h"

#include "archives/directory_reader.h"
#include "archives/wildcard.h"

namespace drav {

namespace {

using enum PatternRule;
using enum MaskRule;
using enum NextResult;

constexpr KeyCode ctrl(char letter) { return ctrl_key(letter); }
constexpr KeyCode alt(char letter) { return alt_letter(letter); }

// The default templates name the Debian-packaged host archivers. Slot order:
// unarchive file, archive file, view file, print file, delete file, describe
// file, unarchive list, archive list, delete list, unarchive with password,
// aliases.
const ArchiveFormat formats[] = {
    {
        .kind = KIND_ZIP,
        .name = "zip",
        .reader = {zip_find_first, zip_find_next, &ReaderStatus::zip_status, {stored, ignored, minus_one, ZIP_END}},
        .searching = "Searching ZIP",
        .faults = {{ZIP_UNREADABLE, "unable to read .ZIP file"},
                   {ZIP_NO_MEMORY, nullptr},
                   {ZIP_NO_END_RECORD, "Invalid .ZIP file"},
                   {ZIP_SPANNED, ".ZIP file spans multiple media, can't read directory"},
                   {ZIP_BAD_DIRECTORY, "Error in .ZIP file directory - use pkzipfix"}},
        .encrypted_mark = true,
        .member_comments = true,
        .location_label = " Zipfile: ",
        .size_label = "zip file size: ",
        .config_record = 0,
        // unzip and zip take member names as patterns; unzip asks for a password itself.
        // None of the extract templates replaces a file unasked: unzip, arc
        // and arj ask on the terminal before they overwrite one, jlha (which
        // cannot ask) leaves it and says so.
        .default_templates = {"unzip %a %", "zip -r %a -- %", "*unzip -p %a % | less", "*unzip -p %a % | lp",
                              "zip -d %a -- %", "zip -c %a -- %", "xargs -d \\n -a % unzip %a",
                              "*zip -r %a -@ < %", "*zip -d %a -@ < %", "unzip -d %d %a %", "*.ZIP *.Z##"},
        .options_title = ".zip file options",
        .options_item = {" .~zip file options", 'Z', "zip opt"},
        .force_key = ctrl('Z'),
        .force_item = {" Force .zi~p file       ~^~Z", 'P', "force zip"},
        .create_key = alt('Z'),
        .create_item = {" Create .~zip file      ~@~Z", 'Z', "create zip"},
        .create_prompt = "ZIP file?",
        .create_extension = ".zip",
        .archive_menu_place = 2,
        .extract_all_rank = 1,
        // unzip matches members as patterns with [...] classes; zip -r takes a directory whole,
        // and a file to add by its name when that file is there, except "-", which it reads
        // standard input for.
        .host = {.all_members = "*", .member_patterns = true, .dash_is_input = true},
        .find_question = "Search ZIP files",
        .find_status = "searching ZIP files",
        .find_interruptible_load = true,
        .find_reports_damage = true,
    },
    {
        .kind = KIND_LZH,
        .name = "lzh",
        .reader = {lzh_find_first, lzh_find_next, &ReaderStatus::lzh_status, {applied, first_member, minus_one, LZH_END}},
        .searching = "Searching LZH",
        .faults = {{LZH_UNREADABLE, "unable to read Lharced file"}, {LZH_BAD_HEADER, "Error in LHarc file directory"}},
        .encrypted_mark = false,
        .member_comments = false,
        .location_label = " LHarc file: ",
        .size_label = "lzh file size: ",
        .config_record = 1,
        // jlha matches names as stored (lhasa lower-cases DOS names).
        .default_templates = {"jlha x %a %", "jlha a %a %", "*jlha p %a % | less", "*jlha p %a % | lp",
                              "jlha d %a %", "", "xargs -d \\n -a % jlha x %a", "xargs -d \\n -a % jlha a %a",
                              "xargs -d \\n -a % jlha d %a", "", "*.LZH *.LZS"},
        .options_title = ".lzh file options",
        .options_item = {" .~lzh file options", 'L', "lzh opt"},
        .force_key = ctrl('L'),
        .force_item = {" Force .lz~h file       ~^~L", 'H', "force lzh"},
        .create_key = alt('L'),
        .create_item = {" Create .~lzh file      ~@~L", 'L', "create lzh"},
        .create_prompt = "LZH file?",
        .create_extension = ".lzh",
        .archive_menu_place = 1,
        .extract_all_rank = 3,
        // jlha extracts everything when no name is given, and takes a directory whole.
        // It reads every stored name as ISO 8859-1, whatever the archive's
        // system: a member named with other bytes is found only by that reading.
        // Being Java, it cannot open a file whose name is not UTF-8. Adding
        // and deleting keep the old archive as NAME.bak.
        .host = {.all_members = "", .latin1_names = true, .utf8_files = true, .backup_extension = ".bak"},
        .find_question = "Search LZH files",
        .find_status = "searching LZH files",
        .find_interruptible_load = false,
        .find_reports_damage = false,
    },
    {
        .kind = KIND_ARC,
        .name = "arc",
        .reader = {arc_find_first, arc_find_next, &ReaderStatus::arc_status, {applied, ignored, minus_one, ARC_COUNT_DONE}},
        .searching = "Searching ARC",
        .faults = {},  // a damaged ARC or PAK archive only gives a shorter list
        .encrypted_mark = false,
        .member_comments = true,
        .location_label = " Arc file: ",
        .size_label = "arc file size: ",
        .config_record = 2,
        .default_templates = {"arc x %a %", "arc a %a %", "*arc p %a % | less", "*arc p %a % | lp", "arc d %a %",
                              "", "xargs -d \\n -a % arc x %a", "xargs -d \\n -a % arc a %a",
                              "xargs -d \\n -a % arc d %a", "", "*.ARC *.PAK *.SDN *.A##"},
        .options_title = ".pak/.arc file options",
        .options_item = {" .~pak/.arc file options", 'P', "pak opt"},
        .force_key = ctrl('A'),
        .force_item = {" Force .a~rc/.pak file  ~^~A", 'R', "force arc"},
        .create_key = alt('A'),
        .create_item = {" Create .~arc/.pak file ~@~A", 'A', "create arc"},
        .create_prompt = "ARC/PAK file?",
        .create_extension = ".arc",
        .archive_menu_place = 0,
        .extract_all_rank = 2,
        // arc matches DOS-style ("*" is only the names without a dot) and adds
        // a directory's files by a pattern; it has no way to take "*" or "?"
        // in a name for itself, so a name holding one is not handed to it.
        .host = {.all_members = "*.*", .directory_tail = "/*", .bare_wildcards = true},
        .find_question = "Search ARC/PAK files",
        .find_status = "searching ARC files",
        .find_interruptible_load = false,
        .find_reports_damage = false,
    },
    {
        .kind = KIND_ARJ,
        .name = "arj",
        .reader = {arj_find_first, arj_find_next, &ReaderStatus::arj_status, {stored, ignored, status_code, ARJ_END}},
        .searching = "Searching ARJ",
        .faults = {{ARJ_UNREADABLE, "unable to read ARJ file"},
                   {ARJ_BAD_HEADER, "Error in ARJ file directory"},
                   {ARJ_NO_MEMORY, nullptr},
                   {ARJ_BAD_MAIN_HEADER, "invalid ARJ file"}},
        .encrypted_mark = true,
        .member_comments = true,
        .location_label = " Arj file: ",
        .size_label = "arj file size: ",
        .config_record = 3,
        // arj asks for a garbled archive's password itself with -g?; its member
        // comments are only typed at a console it opens itself, so none here.
        // Without -p arj takes a bare name for that name in every directory
        // of the archive: deleting S.TXT would delete SUB/S.TXT too, and
        // extracting S.TXT would bring SUB/S.TXT out over it. Extraction
        // matches with -p1, which still lets "*" reach every directory, and
        // keeps the members' directories (x), as unzip and jlha do, so that
        // two members of one name never land on one file.
        .default_templates = {"arj x -jyc -p1 %a -- %", "arj a -y %a -- %", "*arj p -y -p %a -- % | less",
                              "*arj p -y -p %a -- % | lp", "arj d -y -p %a -- %", "", "arj x -jyc -p1 %a !%",
                              "arj a -y %a !%", "arj d -y -p %a !%", "arj x -jyc -p1 -g? -ht%d %a -- %", "*.ARJ"},
        .options_title = ".arj file options",
        .options_item = {" .ar~j file options", 'J', "arj opt"},
        .force_key = ctrl('J'),
        .force_item = {" Force .ar~j file       ~^~J", 'J', "force arj"},
        .create_key = alt('J'),
        .create_item = {" Create .ar~j file      ~@~J", 'J', "create arj"},
        .create_prompt = "ARJ file?",
        .create_extension = ".arj",
        .archive_menu_place = 3,
        .extract_all_rank = 0,
        // arj reads the names of members and of files to add as patterns
        // with [...] classes, and a name beginning with "!" as a list file;
        // the archive's name too (Del in Q?.ARJ deleted from QA.ARJ as well).
        .host = {.all_members = "*", .member_patterns = true, .file_patterns = true, .archive_patterns = true},
        .find_question = "Search ARJ files",
        .find_status = "searching ARJ files",
        .find_interruptible_load = false,
        .find_reports_damage = false,
    },
};

const ReaderPair directory_pair = {dir_find_first, dir_find_next, nullptr, {}};

}  // namespace

std::span<const ArchiveFormat> archive_formats() { return formats; }

const ArchiveFormat* archive_format(ArchiveKind kind) {
    for (const ArchiveFormat& f : formats)
        if (f.kind == kind) return &f;
    return nullptr;
}

const ReaderPair& reader_pair(ArchiveKind kind) {
    const ArchiveFormat* f = archive_format(kind);
    return f ? f->reader : directory_pair;
}

std::string archiver_template(const ConfigBlock& config, ArchiveKind kind, ArchiverSlot slot) {
    const ArchiveFormat* f = archive_format(kind);
    return f ? field_text(config.archivers[f->config_record].slots[slot]) : std::string();
}

ArchiveKind archive_kind_by_aliases(const ConfigBlock& config, std::string_view name) {
    for (const ArchiveFormat& f : formats)
        if (pattern_list_match(name, config.aliases(f.kind))) return f.kind;
    return KIND_DIRECTORY;
}

}  // namespace drav
