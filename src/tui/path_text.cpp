#include "tui/path_text.h"

namespace drav {

namespace {

constexpr const char* LEFT_CUT = "\\...";

}  // namespace

std::string shorten_from_left(const std::string& where, size_t room) {
    if (where.size() <= room) return where;
    std::string drive = where.size() >= 2 && where[1] == ':' ? where.substr(0, 2) : "";
    size_t head = drive.size() + std::string(LEFT_CUT).size();
    if (room <= head + 1) return where.substr(where.size() - room);
    std::string tail = where.substr(where.size() - (room - head));
    size_t cut = tail.find('\\');
    if (cut != std::string::npos && cut + 1 < tail.size()) tail = tail.substr(cut);
    else tail[0] = '\\';  // the cut falls inside a name: a separator in its place
    return drive + LEFT_CUT + tail;
}

}  // namespace drav
