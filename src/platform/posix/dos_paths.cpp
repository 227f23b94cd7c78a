// DOS paths on the host: drive prefixes, per-drive current directories,
// "." and "..", host paths through the drive table, and the component-by-
// component lookup that makes a case-sensitive host look case-insensitive.
#include <dirent.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstdlib>

#include "platform/posix/dos_names.h"
#include "platform/posix/posix_platform_impl.h"

namespace drav {

namespace {

std::string join_host(const std::string& root, const std::vector<std::string>& parts) {
    size_t size = root.size();
    for (const auto& p : parts) size += p.size() + 1;
    std::string out;
    out.reserve(size);
    out = root;
    for (const auto& p : parts) {
        if (out.empty() || out.back() != '/') out += '/';
        out += p;
    }
    return out;
}

// Applies "." and ".." to a list of components; ".." at the top stays there.
std::vector<std::string> apply_dots(std::vector<std::string> base, std::vector<std::string> more) {
    auto is_dots = [](const std::string& c) { return c == "." || c == ".."; };
    if (base.empty() && std::none_of(more.begin(), more.end(), is_dots)) return more;
    for (auto& c : more) {
        if (c == ".") continue;
        if (c == "..") {
            if (!base.empty()) base.pop_back();
            continue;
        }
        base.push_back(std::move(c));
    }
    return base;
}

// The entry of `dir` named `name`: the exact name if it exists, else the
// first name equal ignoring ASCII case. Empty when there is none.
std::string find_entry(const std::string& dir, const std::string& name) {
    std::string exact = join_host(dir, {name});
    struct stat st;
    if (lstat(exact.c_str(), &st) == 0) return name;
    if (errno != ENOENT) return {};
    DIR* d = opendir(dir.c_str());
    if (!d) return {};
    std::string found;
    while (dirent* e = readdir(d)) {
        if (ascii_iequal(e->d_name, name)) {
            found = e->d_name;
            break;
        }
    }
    closedir(d);
    return found;
}

}  // namespace

std::string PosixPlatform::host_of(int drive, const std::vector<std::string>& components) const {
    return join_host(drives_[drive].root, components);
}

std::string PosixPlatform::dos_of(int drive, const std::vector<std::string>& components) const {
    std::string out;
    out += static_cast<char>('A' + drive);
    out += ":\\";
    for (size_t i = 0; i < components.size(); ++i) {
        if (i) out += '\\';
        out += components[i];
    }
    return out;
}

int PosixPlatform::lexical_path(const std::string& path, ResolvedPath& out) {
    out = ResolvedPath{};
    std::vector<std::string> comps;
    int drive = current_;

    if (!path.empty() && path[0] == '/') {
        // A host path: lexically tidied, then through the drive table.
        std::vector<std::string> parts = apply_dots({}, split_components(path));
        std::string host = join_host("/", parts);
        std::string dos;
        int saved_error = last_error_, saved_ext = extended_;
        bool held = dos_path_of_host(host, dos) == 0;
        last_error_ = saved_error;
        extended_ = saved_ext;
        if (!held) {
            // Outside every drive: used as it is, without DOS form.
            out.drive = -1;
            out.components = parts;
            out.host = host;
            return 0;
        }
        drive = dos[0] - 'A';
        if (int rc = check_drive(drive)) return rc;
        comps = split_components(std::string_view(dos).substr(3));
    } else {
        std::string_view rest = path;
        if (rest.size() >= 2 && rest[1] == ':') {
            if (!std::isalpha(static_cast<unsigned char>(rest[0]))) return fail(DOS_INVALID_DRIVE);
            drive = std::toupper(static_cast<unsigned char>(rest[0])) - 'A';
            rest.remove_prefix(2);
        }
        if (int rc = check_drive(drive)) return rc;
        bool from_root = !rest.empty() && (rest[0] == '\\' || rest[0] == '/');
        comps = apply_dots(from_root ? std::vector<std::string>{} : drives_[drive].current,
                           split_components(rest));
    }
    out.drive = drive;
    out.host = host_of(drive, comps);
    out.components = std::move(comps);
    return 0;
}

std::string PosixPlatform::parent_of(int drive, const std::vector<std::string>& components,
                                     const std::string& host) const {
    if (drive < 0 || components.empty()) return {};
    return components.size() == 1 ? drives_[drive].root
                                  : host.substr(0, host.size() - components.back().size() - 1);
}

int PosixPlatform::resolve(const std::string& path, ResolvedPath& out) {
    if (int rc = lexical_path(path, out)) return rc;
    if (out.drive < 0) {
        struct stat st;
        out.exists = lstat(out.host.c_str(), &st) == 0;
        return 0;
    }
    int drive = out.drive;
    std::vector<std::string> comps = std::move(out.components);
    out.components.clear();

    out.exists = true;
    if (!comps.empty()) {
        // In a directory whose kept names still hold (a run of copies into
        // it), they settle the last component. Elsewhere, where the path
        // exists exactly as given, the kernel's own lookup finds each
        // component in the case given, as the walk below would.
        // The parent is the host path without its last component.
        std::string parent = parent_of(drive, comps, out.host);
        struct stat st;
        bool kept = names_.keeps(parent) && stat(parent.c_str(), &st) == 0 && names_.holds(parent, st);
        if (!kept && lstat(out.host.c_str(), &st) == 0) {
            out.components = std::move(comps);
            return 0;
        }
        // A new name in a directory that exists as given: only the last
        // component is looked for without regard to case.
        if (kept || (errno == ENOENT && stat(parent.c_str(), &st) == 0 && S_ISDIR(st.st_mode))) {
            std::string name = names_.find(parent, st, comps.back());
            out.exists = !name.empty();
            if (out.exists && name != comps.back()) {
                out.host.replace(out.host.size() - comps.back().size(), std::string::npos, name);
                comps.back() = std::move(name);
            }
            out.components = std::move(comps);
            return 0;
        }
    }

    // Look each component up, in host case.
    std::string dir = drives_[drive].root;
    for (size_t i = 0; i < comps.size(); ++i) {
        bool last = i + 1 == comps.size();
        std::string name = find_entry(dir, comps[i]);
        if (name.empty()) {
            if (!last) return fail(DOS_PATH_NOT_FOUND);
            name = comps[i];  // a new name keeps the case it was given
            out.exists = false;
        }
        dir = join_host(dir, {name});
        out.components.push_back(name);
        if (!last) {
            struct stat st;
            if (stat(dir.c_str(), &st) != 0 || !S_ISDIR(st.st_mode)) return fail(DOS_PATH_NOT_FOUND);
        }
    }
    out.host = dir;
    return 0;
}

int PosixPlatform::full_path(const std::string& path, std::string& out) {
    ResolvedPath r;
    if (int rc = resolve(path, r)) return rc;
    if (r.drive < 0) return fail(DOS_PATH_NOT_FOUND);
    out = dos_of(r.drive, r.components);
    return 0;
}

int PosixPlatform::host_path(const std::string& path, std::string& out) {
    if (!path.empty() && path[0] == '/') {
        out = path;
        return 0;
    }
    ResolvedPath r;
    if (int rc = resolve(path, r)) return rc;
    out = r.host;
    return 0;
}

int PosixPlatform::dos_path_of_host(const std::string& host, std::string& out) {
    std::vector<std::string> parts = split_components(host);
    if (host.empty() || host[0] != '/') {
        // Relative to the host working directory.
        std::vector<std::string> base;
        if (char* cwd = getcwd(nullptr, 0)) {
            base = split_components(cwd);
            std::free(cwd);
        }
        parts.insert(parts.begin(), base.begin(), base.end());
    }
    parts = apply_dots({}, std::move(parts));

    // The drive whose root is the longest prefix; on a tie the lower letter.
    int best = -1;
    size_t best_len = 0;
    for (int i = 0; i < 26; ++i) {
        if (!drives_[i].mapped) continue;
        std::vector<std::string> root = split_components(drives_[i].root);
        if (root.size() > parts.size()) continue;
        bool prefix = true;
        for (size_t k = 0; k < root.size() && prefix; ++k) prefix = root[k] == parts[k];
        if (prefix && (best < 0 || root.size() > best_len)) {
            best = i;
            best_len = root.size();
        }
    }
    if (best < 0) return fail(DOS_PATH_NOT_FOUND);
    out = dos_of(best, std::vector<std::string>(parts.begin() + static_cast<long>(best_len), parts.end()));
    return 0;
}

}  // namespace drav
