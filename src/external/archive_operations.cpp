#include "external/archive_operations.h"

#include <cctype>

#include "archives/archive_format.h"
#include "config/config_block.h"
#include "external/template_expansion.h"
#include "fileops/copy.h"
#include "fileops/delete.h"
#include "fileops/fileops_ui.h"
#include "fileops/rename.h"
#include "listing/listing.h"
#include "platform/cp437.h"
#include "platform/platform.h"
#include "shell/app_state.h"
#include "shell/navigation.h"
#include "tui/boxes.h"

namespace drav {

namespace {

constexpr uint8_t ALL_ENTRIES = ATTR_DIRECTORY | ATTR_HIDDEN | ATTR_SYSTEM | ATTR_READ_ONLY | ATTR_ARCHIVE;

bool known_kind(ArchiveKind kind) { return archive_format(kind) != nullptr; }

// Makes the copy target end in a separator ("." when it is empty).
void prepare_copy_target(AppState& app) {
    std::string& target = app.copy_target;
    if (target.empty()) target.push_back('.');
    if (target.back() != '\\' && target.back() != ':') target += '\\';
}

// Removes "\.." with the component before it, and every ".\".
std::string resolve_dots(const std::string& dir) {
    std::vector<std::string> parts;
    size_t i = 1;  // dir begins with a backslash
    while (i < dir.size()) {
        size_t end = dir.find('\\', i);
        if (end == std::string::npos) end = dir.size();
        std::string part = dir.substr(i, end - i);
        if (part == "..") {
            if (!parts.empty()) parts.pop_back();
        } else if (!part.empty() && part != ".") {
            parts.push_back(part);
        }
        i = end + 1;
    }
    std::string out = "\\";
    for (const std::string& p : parts) out += p + "\\";
    return out;
}

}  // namespace

// ---- paths ------------------------------------------------------------------------

int normalize_path(AppState& app, std::string& path) {
    Platform& p = app.platform;
    std::string work = path;
    if (work.empty()) return -1;
    if (work[0] == '/') {
        std::string dos;
        if (p.dos_path_of_host(work, dos) != 0) return -1;
        work = dos;
    }
    for (char& c : work)
        if (c == '/') c = '\\';
    int drive = p.current_drive();
    if (work.size() >= 2 && work[1] == ':') {
        if (!std::isalpha(static_cast<unsigned char>(work[0]))) return -1;
        drive = std::toupper(static_cast<unsigned char>(work[0])) - 'A';
        work.erase(0, 2);
    }
    if (!p.drive_exists(drive)) return -1;
    std::string letter = std::string(1, static_cast<char>('A' + drive)) + ":";

    size_t sep = work.find_last_of('\\');
    std::string dir = sep == std::string::npos ? "" : work.substr(0, sep + 1);
    std::string name = sep == std::string::npos ? work : work.substr(sep + 1);
    if (name == "." || name == "..") {
        dir += name + "\\";
        name.clear();
    } else if (!name.empty()) {
        DosFindRecord rec;
        if (p.find_first(letter + work, ALL_ENTRIES, rec) == 0 && (rec.attribute & ATTR_DIRECTORY) &&
            rec.name.find_first_of("*?") == std::string::npos) {
            dir = work + "\\";
            name.clear();
        }
    }
    if (name.empty()) name = "*.*";
    else if (name.find('.', 1) == std::string::npos) name += ".*";

    if (dir.empty() || dir[0] != '\\') {
        std::string current;
        if (p.current_directory(drive + 1, current) != 0) return -1;
        std::string below = current.size() > 2 ? current.substr(2) : "\\";  // "C:\DOCS" -> "\DOCS"
        if (below.back() != '\\') below += '\\';
        dir = below + dir;
    }
    path = letter + resolve_dots(dir) + name;
    return 0;
}

bool enter_target_directory(AppState& app, const std::string& target, SavedPlace& saved) {
    Platform& p = app.platform;
    saved.drive = p.current_drive();
    p.current_directory(0, saved.directory);
    std::string dir = target;
    if (!dir.empty() && dir[0] == '/') {
        std::string dos;
        if (p.dos_path_of_host(dir, dos) != 0) return false;
        dir = dos;
    }
    if (dir.size() < 2 || dir[1] != ':') {
        // A relative target ("." from an empty copy target) stays on this drive.
        if (dir.size() > 1 && (dir.back() == '\\' || dir.back() == '/')) dir.pop_back();
        return dir.empty() || p.change_directory(dir) == 0;
    }
    int drive = std::toupper(static_cast<unsigned char>(dir[0])) - 'A';
    if (p.set_current_drive(drive) != 0 || p.current_drive() != drive) return false;
    if (dir.size() > 3 && (dir.back() == '\\' || dir.back() == '/')) dir.pop_back();
    return p.change_directory(dir) == 0;
}

void restore_place(AppState& app, const SavedPlace& saved) {
    Platform& p = app.platform;
    if (saved.drive < 0) return;
    p.set_current_drive(saved.drive);
    if (!saved.directory.empty()) p.change_directory(saved.directory);
}

int write_list_file(AppState& app, const std::vector<std::string>& names, std::string& path) {
    Platform& p = app.platform;
    std::string text;
    for (const std::string& n : names) text += n + "\n";

    // Here first; where this directory cannot be written (a read-only
    // medium, no permission), in the temporary directory.
    std::string tmp = p.get_env("TMPDIR");
    if (tmp.empty() || tmp[0] != '/') tmp = "/tmp";
    if (tmp.back() != '/') tmp += '/';
    for (const std::string& dir : {std::string(), tmp}) {
        for (int tries = 0; tries < 1000; ++tries) {
            std::string name = dir + "TMP" + std::to_string(app.external.list_file_number) + ".$$$";
            FileHandle h = no_file;
            int rc = p.create_new_file(name, 0, h);
            if (rc == DOS_FILE_EXISTS) {
                ++app.external.list_file_number;
                continue;
            }
            if (rc != 0) break;
            size_t written = 0;
            int wrc = p.write_file(h, text.data(), text.size(), written);
            p.close_file(h);
            if (wrc != 0 || written != text.size()) {
                p.delete_file(name);
                report_error(app, "Unable to write list file " + name);
                return -1;
            }
            path = name;
            return 0;
        }
    }
    report_error(app, "Unable to create list file");
    return -1;
}

void run_archiver(AppState& app, const std::string& tmpl, const TemplateValues& values) {
    if (tmpl.find_first_not_of(' ') == std::string::npos) {
        // No command for this in the kind's options (Describe of an LZH
        // member, a slot the user emptied): said, rather than nothing done.
        function_unavailable(app);
        app.process.abort_requested = true;
        return;
    }
    int status = expand_and_run(app, tmpl, values);
    if (status == 0) return;
    report_error(app, format_message("The archiver failed (exit status %d) - Alt+S shows what it said", status));
    app.process.abort_requested = true;
}

void run_member_template(AppState& app, ArchiverSlot slot, const std::string& member) {
    if (!archiver_takes_name(app, app.panel.archive_kind, member) ||
        !archive_name_fits(app, app.panel.archive_kind, app.panel.archive_path))
        return;
    TemplateValues v;
    v.name = member_argument(app.panel.archive_kind, member);
    v.name_kind = ValueKind::member;
    v.directory = app.panel.panel_directory;
    v.archive = app.panel.archive_path;
    run_archiver(app, archiver_template(app.config, app.panel.archive_kind, slot), v);
}

// ---- per-entry operations -----------------------------------------------------------

namespace {

// Runs a member's extract template in the copy target, so the member lands
// where the user said whatever the template names.
void extract_into_copy_target(AppState& app, ArchiverSlot slot, const std::string& name) {
    prepare_copy_target(app);
    SavedPlace place;
    if (!enter_target_directory(app, app.copy_target, place)) {
        report_error(app, "invalid directory");
        restore_place(app, place);
        return;
    }
    if (!known_kind(app.panel.archive_kind)) report_error(app, "Unknown archive type");
    else run_member_template(app, slot, name);
    restore_place(app, place);
}

}  // namespace

int copy_entry(AppState& app, const std::string& name) {
    if (app.panel.archive_kind == KIND_DIRECTORY) return copy_to_target(app, name);
    extract_into_copy_target(app, SLOT_UNARCHIVE_FILE, name);
    return 0;
}

// An encrypted member goes to the copy target too, not into the archive's
// own directory, where it would replace a file of the same name unasked.
int extract_encrypted(AppState& app, const std::string& name) {
    extract_into_copy_target(app, SLOT_UNARCHIVE_PASSWORD, name);
    return 0;
}

int delete_entry(AppState& app, const std::string& name) {
    if (app.panel.archive_kind == KIND_DIRECTORY) return delete_file_entry(app, name);
    if (!known_kind(app.panel.archive_kind)) report_error(app, "Unknown archive type");
    else if (!archiver_takes_name(app, app.panel.archive_kind, name)) return 0;
    else if (!backup_name_free(app, app.panel.archive_kind, app.panel.archive_path)) return 0;
    else run_member_template(app, SLOT_DELETE_FILE, name);
    return 1;
}

int describe_entry(AppState& app, const std::string& name) {
    if (app.panel.archive_kind == KIND_DIRECTORY) return describe_file_entry(app, name);
    if (known_kind(app.panel.archive_kind)) run_member_template(app, SLOT_DESCRIBE_FILE, name);
    return 0;
}

int view_entry(AppState& app, const std::string& name) {
    if (app.panel.archive_kind == KIND_DIRECTORY) {
        TemplateValues v;
        v.name = name;
        v.directory = app.panel.panel_directory;
        expand_and_run(app, field_text(app.config.viewer_command), v);
        return 0;
    }
    if (known_kind(app.panel.archive_kind)) run_member_template(app, SLOT_VIEW_FILE, name);
    return 0;
}

int add_to_archive(AppState& app, ArchiveKind kind, const std::string& name) {
    if (app.panel.archive_kind != KIND_DIRECTORY) return 0;
    uint8_t attributes = 0;
    bool directory = app.platform.get_attributes(name, attributes) == DOS_OK && (attributes & ATTR_DIRECTORY);
    if (!archiver_takes_file(app, kind, name) || !archive_name_fits(app, kind, app.new_archive_name) ||
        !backup_name_free(app, kind, app.new_archive_name))
        return 0;
    TemplateValues v;
    // arj takes a directory's name as it is, whatever it holds.
    v.name = directory ? whole_directory_name(kind, name) : file_argument(kind, name);
    v.directory = app.panel.panel_directory;
    v.archive = app.new_archive_name;
    run_archiver(app, archiver_template(app.config, kind, SLOT_ARCHIVE_FILE), v);
    return 0;
}

EntryOperation copy_operation() { return {EntryOperationKind::copy, KIND_DIRECTORY, copy_entry}; }
EntryOperation delete_operation() { return {EntryOperationKind::delete_entry, KIND_DIRECTORY, delete_entry}; }
EntryOperation add_to_archive_operation(ArchiveKind kind) {
    return {EntryOperationKind::add_to_archive, kind,
            [kind](AppState& app, const std::string& name) { return add_to_archive(app, kind, name); }};
}

// ---- whole archives ------------------------------------------------------------------

namespace {

// How the host archivers of the kind take names (the defaults' programs);
// a directory or an unknown kind names nothing specially.
HostNaming host_naming(ArchiveKind kind) {
    const ArchiveFormat* f = archive_format(kind);
    return f ? f->host : HostNaming{"*", "", false};
}

}  // namespace

std::string all_members_name(ArchiveKind kind) { return host_naming(kind).all_members; }

std::string whole_directory_name(ArchiveKind kind, const std::string& directory) {
    return directory + host_naming(kind).directory_tail;
}

namespace {

// Where the last component of a DOS or host path begins.
size_t name_start(const std::string& path) {
    size_t cut = path.find_last_of("\\/:");
    return cut == std::string::npos ? 0 : cut + 1;
}

// An archiver cannot be given what the command needs: the error box says
// why, and a run over marked entries stops there.
bool refuse(AppState& app, const std::string& why) {
    report_error(app, why);
    app.process.abort_requested = true;
    return false;
}

// A pattern that matches the name alone: the wildcard characters, a leading
// "-" (which unzip would take for an option even after the archive's name)
// and a leading "!" (which arj takes for a list file's name), each in a
// class of its own. A "!" first in a class negates it, so "!" gets a class
// shared with "\\", which no stored name begins with.
std::string name_pattern(const std::string& name) {
    std::string out;
    for (size_t i = 0; i < name.size(); ++i) {
        char c = name[i];
        if (c == '!' && i == 0) out += "[\\!]";
        else if (c == '*' || c == '?' || c == '[' || (c == '-' && i == 0)) out += std::string("[") + c + "]";
        else out += c;
    }
    return out;
}

}  // namespace

std::string member_argument(ArchiveKind kind, const std::string& member) {
    const HostNaming naming = host_naming(kind);
    if (naming.latin1_names) {
        std::string out;
        for (unsigned char c : member) append_utf8(out, c);
        return out;
    }
    return naming.member_patterns ? name_pattern(member) : member;
}

std::string file_argument(ArchiveKind kind, const std::string& file) {
    const HostNaming naming = host_naming(kind);
    if (naming.file_patterns) return name_pattern(file);
    return naming.dash_is_input && file == "-" ? "./-" : file;
}

bool archiver_takes_name(AppState& app, ArchiveKind kind, const std::string& name) {
    const ArchiveFormat* f = archive_format(kind);
    if (f && name.empty()) {
        // Left out of the command, no name would stand for every member.
        return refuse(app, "A member without a name cannot be handed to the archiver");
    }
    if (!f || !f->host.bare_wildcards || name.find_first_of("*?") == std::string::npos) return true;
    return refuse(app, "Cannot hand " + name + " to " + f->name + ": it takes * and ? for wildcards");
}

bool archive_name_fits(AppState& app, ArchiveKind kind, const std::string& archive) {
    const ArchiveFormat* f = archive_format(kind);
    // Only the archive's own name: the directories on its path are taken as they are.
    if (!f || !f->host.archive_patterns || archive.find_first_of("*?[", name_start(archive)) == std::string::npos)
        return true;
    return refuse(app, "Cannot hand " + archive + " to the " + f->name +
                           " archiver: it takes * ? and [ in an archive's name for wildcards");
}

bool backup_name_free(AppState& app, ArchiveKind kind, const std::string& archive) {
    const ArchiveFormat* f = archive_format(kind);
    if (!f || !f->host.backup_extension) return true;
    size_t dot = archive.rfind('.');
    if (dot == std::string::npos || dot < name_start(archive)) dot = archive.size();
    const std::string backup = archive.substr(0, dot) + f->host.backup_extension;
    // A new archive is written without a backup; so is one with no backup's name there.
    const uint8_t files = ATTR_HIDDEN | ATTR_SYSTEM | ATTR_READ_ONLY | ATTR_ARCHIVE;
    DosFindRecord rec;
    if (app.platform.find_first(archive, files, rec) != 0 || app.platform.find_first(backup, files, rec) != 0)
        return true;
    // The archiver's own backup of an earlier change is an archive of the kind.
    ReaderStatus status;
    FindBlock block;
    if (f->reader.find_first(app.platform, status, backup, "*.*", block, ALL_ENTRIES) == 0) return true;
    return refuse(app, "Not done: the " + std::string(f->name) + " archiver would replace " + backup +
                           " with the old archive");
}

bool archiver_takes_file(AppState& app, ArchiveKind kind, const std::string& name) {
    if (!archiver_takes_name(app, kind, name)) return false;
    const ArchiveFormat* f = archive_format(kind);
    if (!f || !f->host.utf8_files || is_valid_utf8(name)) return true;
    return refuse(app, "Cannot add " + name + " to an " + f->name + " file: its name is not UTF-8");
}

namespace {

void extract_into(AppState& app, const std::string& archive_file, const std::string& target,
                  const std::string& member, ArchiveKind kind) {
    std::string archive;
    if (app.platform.full_path(archive_file, archive) != 0) archive = archive_file;
    SavedPlace place;
    if (!enter_target_directory(app, target, place)) {
        report_error(app, "invalid directory");
        restore_place(app, place);
        return;
    }
    if (!known_kind(kind)) {
        report_error(app, "unknown archive type");
    } else if (archive_name_fits(app, kind, archive_file)) {
        TemplateValues v;
        v.name = member;
        v.name_kind = ValueKind::member;
        v.directory = app.panel.panel_directory;
        v.archive = archive;
        run_archiver(app, archiver_template(app.config, kind, SLOT_UNARCHIVE_FILE), v);
    }
    restore_place(app, place);
}

}  // namespace

void extract_all(AppState& app, const std::string& archive_file, const std::string& target, ArchiveKind kind) {
    extract_into(app, archive_file, target, all_members_name(kind), kind);
}

void extract_member_to(AppState& app, const std::string& archive_file, const std::string& target,
                       const std::string& member, ArchiveKind kind) {
    if (!archiver_takes_name(app, kind, member)) return;
    extract_into(app, archive_file, target, member_argument(kind, member), kind);
}

}  // namespace drav
