/*
 * Turns the text help source into the binary help file and reads the key list back from one.
 * parse_help_source splits the source into entries and runs each text line through translate_line,
 * which replaces the brace codes with the bytes the viewer acts on. build_help_file lays the
 * entries out as zeroed index records followed by their texts. read_help_keys walks the records of
 * a file on disk. Multi-byte numbers are little-endian.
 */
#include "tui/help_file.h"

#include <cstdio>
#include <sstream>

namespace drav {

namespace {

void put_u16(std::vector<uint8_t>& out, size_t at, uint32_t v) {
    out[at] = static_cast<uint8_t>(v);
    out[at + 1] = static_cast<uint8_t>(v >> 8);
}

void put_u32(std::vector<uint8_t>& out, size_t at, uint32_t v) {
    for (int i = 0; i < 4; ++i) out[at + i] = static_cast<uint8_t>(v >> (8 * i));
}

// The in-text codes of the source format.
struct Code {
    const char* name;
    const char* bytes;
};
constexpr Code codes[] = {{"{a}", "\x01"}, {"{d}", "\x04"}, {"{p}", "\x05"}, {"{o}", "\x0E"}, {"{s}", "\x13"},
                          {"{n}", "~~"}};

bool translate_line(const std::string& line, std::string& out, std::string& error) {
    for (size_t i = 0; i < line.size(); ++i) {
        if (line[i] != '{') {
            out += line[i];
            continue;
        }
        // A doubled brace is checked before the table so it never reaches the codes; any other '{'
        // must start a code, or the line fails with up to eight characters of context.
        if (line.compare(i, 2, "{{") == 0) {
            out += '{';
            ++i;
            continue;
        }
        bool found = false;
        for (const Code& c : codes) {
            std::string name = c.name;
            if (line.compare(i, name.size(), name) == 0) {
                out += c.bytes;
                i += name.size() - 1;
                found = true;
                break;
            }
        }
        if (!found) {
            error = "unknown code at \"" + line.substr(i, 8) + "\"";
            return false;
        }
    }
    return true;
}

}  // namespace

std::vector<uint8_t> build_help_file(const std::vector<HelpEntry>& entries) {
    size_t count = entries.size();
    size_t index_size = count * HELP_RECORD_SIZE;
    // The index is zero-filled first, so each cut key stays NUL-terminated and bytes 0-1 stay
    // unused.
    std::vector<uint8_t> out(index_size, 0);
    for (size_t i = 0; i < count; ++i) {
        size_t at = i * HELP_RECORD_SIZE;
        std::string key = entries[i].key.substr(0, HELP_KEY_SIZE - 1);
        for (size_t k = 0; k < key.size(); ++k) out[at + 2 + k] = static_cast<uint8_t>(key[k]);
        // Texts follow the index in entry order, each at the size reached so far: two entries with
        // texts of 10 and 4 bytes give offsets 64 and 74.
        put_u32(out, at + 22, static_cast<uint32_t>(out.size()));
        put_u32(out, at + 26, static_cast<uint32_t>(entries[i].text.size()));
        out.insert(out.end(), entries[i].text.begin(), entries[i].text.end());
    }
    // The count goes into record 0's bytes 30-31, which the loop leaves alone; with no entries the
    // result is empty.
    if (count > 0) put_u16(out, 30, static_cast<uint32_t>(count));
    return out;
}

bool parse_help_source(const std::string& source, std::vector<HelpEntry>& out, std::string& error) {
    std::istringstream in(source);
    std::string line;
    int number = 0;
    std::vector<std::string> keys;  // keys of the entry being read
    std::string text;
    bool reading_keys = false;
    auto finish = [&]() {
        while (!text.empty() && text.back() == '\n') text.pop_back();  // no blank tail
        for (const std::string& k : keys) out.push_back({k, text});
        keys.clear();
        text.clear();
    };
    while (std::getline(in, line)) {
        ++number;
        if (!line.empty() && line.back() == '\r') line.pop_back();
        if (line.rfind("@@", 0) == 0) {
            // Only an '@@' line after text closes an entry, and consecutive '@@' lines add keys to
            // one entry. At the first '@@' there are no keys yet, so finish adds nothing.
            if (!reading_keys) finish();
            // The key is everything after "@@ ", so "@@  directory" names " directory".
            std::string key = line.size() > 3 ? line.substr(3) : "";
            while (!key.empty() && key.back() == ' ') key.pop_back();
            // A bare '@@' leaves an empty key and fails. A key of 20 or more characters also
            // fails, since it would leave no room for the NUL.
            if (key.empty() || key.size() >= HELP_KEY_SIZE) {
                error = "line " + std::to_string(number) + ": bad help key \"" + key + "\"";
                return false;
            }
            keys.push_back(key);
            reading_keys = true;
            continue;
        }
        reading_keys = false;
        if (keys.empty()) {
            if (line.empty() || line[0] == '#') continue;
            error = "line " + std::to_string(number) + ": text before the first \"@@ key\" line";
            return false;
        }
        // Line breaks before the form feed are dropped, and the next line joins after it without a
        // new line.
        if (line == "{page}") {
            while (!text.empty() && text.back() == '\n') text.pop_back();
            text += '\f';
            continue;
        }
        std::string translated;
        if (!translate_line(line, translated, error)) {
            error = "line " + std::to_string(number) + ": " + error;
            return false;
        }
        if (!text.empty() && text.back() != '\f') text += '\n';
        text += translated;
    }
    finish();
    return true;
}

bool read_help_keys(const std::string& path, std::vector<std::string>& keys) {
    std::FILE* f = std::fopen(path.c_str(), "rb");
    if (f == nullptr) return false;
    uint8_t rec[HELP_RECORD_SIZE];
    bool ok = std::fread(rec, 1, sizeof rec, f) == sizeof rec;
    // The count comes from the first record. Each record, the first one included, is then read by
    // seeking to i * 32. An empty or short file fails.
    size_t count = ok ? static_cast<size_t>(rec[30] | rec[31] << 8) : 0;
    for (size_t i = 0; ok && i < count; ++i) {
        ok = std::fseek(f, static_cast<long>(i * HELP_RECORD_SIZE), SEEK_SET) == 0 &&
             std::fread(rec, 1, sizeof rec, f) == sizeof rec;
        if (ok) {
            size_t n = 0;
            while (n < HELP_KEY_SIZE && rec[2 + n] != 0) ++n;
            keys.emplace_back(reinterpret_cast<const char*>(rec + 2), n);
        }
    }
    std::fclose(f);
    // Keys read before a failed record stay in keys even when false is returned.
    return ok;
}

}  // namespace drav
