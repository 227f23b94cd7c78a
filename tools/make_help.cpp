// Builds the help file from its text sources.
//
//   make_help OUTPUT SOURCE...
//
// Each source holds entries in the format parse_help_source reads (an
// "@@ key" line, then the text; UTF-8, turned into code page 437 here). The
// file is written to a temporary name and renamed, so a failed build never
// leaves half a help file behind.
#include <cstdio>
#include <fstream>
#include <iostream>
#include <set>
#include <sstream>
#include <string>
#include <strings.h>
#include <vector>

#include "platform/cp437.h"
#include "tui/help_file.h"

namespace {

constexpr int HELP_COLUMNS = 59;  // the help window's text area
constexpr int HELP_ROWS = 14;

// What is wrong with the layout of a text, or "". A line may take at most
// HELP_COLUMNS - 1 columns: one that fills the last column makes the cursor
// wrap, and its line break then leaves a blank row. A page (up to a form
// feed) may have at most HELP_ROWS lines, or its first lines scroll away
// before the user sees them. The colour codes and "~" take no column.
std::string layout_fault(const std::string& text) {
    size_t start = 0;
    int column = 0, rows = 1;
    for (size_t i = 0; i < text.size(); ++i) {
        unsigned char c = static_cast<unsigned char>(text[i]);
        if (c == '\n' || c == '\f') {
            column = 0;
            start = i + 1;
            rows = c == '\n' ? rows + 1 : 1;
            if (rows > HELP_ROWS)
                return "a page longer than " + std::to_string(HELP_ROWS) + " rows, at: " +
                       text.substr(start, text.find('\n', start) - start);
        } else if (c != '~' && c != 0x01 && c != 0x04 && c != 0x05 && c != 0x0E && c != 0x13) {
            if (++column >= HELP_COLUMNS)
                return "a line of " + std::to_string(HELP_COLUMNS) + " columns or more: " +
                       text.substr(start, text.find('\n', start) - start);
        }
    }
    return "";
}

// UTF-8 source text to code page 437; the control bytes (line and page
// breaks, colour codes) pass through unchanged.
std::string to_cp437(const std::string& text) {
    std::string out;
    size_t start = 0;
    for (size_t i = 0; i <= text.size(); ++i) {
        if (i < text.size() && static_cast<unsigned char>(text[i]) >= 0x20) continue;
        out += drav::utf8_to_cp437(std::string_view(text).substr(start, i - start), '?');
        if (i < text.size()) out += text[i];
        start = i + 1;
    }
    return out;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 3) {
        std::cerr << "usage: make_help OUTPUT SOURCE...\n";
        return 2;
    }
    std::vector<drav::HelpEntry> entries;
    for (int i = 2; i < argc; ++i) {
        std::ifstream in(argv[i], std::ios::binary);
        if (!in) {
            std::cerr << argv[i] << ": cannot read\n";
            return 1;
        }
        std::stringstream text;
        text << in.rdbuf();
        std::string error;
        std::vector<drav::HelpEntry> found;
        if (!drav::parse_help_source(text.str(), found, error)) {
            std::cerr << argv[i] << ": " << error << "\n";
            return 1;
        }
        for (drav::HelpEntry& e : found) {
            e.text = to_cp437(e.text);
            std::string fault = layout_fault(e.text);
            if (!fault.empty()) {
                std::cerr << argv[i] << ": help \"" << e.key << "\": " << fault << "\n";
                return 1;
            }
            entries.push_back(std::move(e));
        }
    }
    // Keys are matched without case: two texts for one key would hide one.
    std::set<std::string> seen;
    for (const drav::HelpEntry& e : entries) {
        std::string lower;
        for (char c : e.key) lower += static_cast<char>(c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c);
        if (!seen.insert(lower).second) {
            std::cerr << "help key \"" << e.key << "\" is defined twice\n";
            return 1;
        }
    }
    std::vector<uint8_t> bytes = drav::build_help_file(entries);
    std::string output = argv[1];
    std::string temporary = output + ".tmp";
    {
        std::ofstream out(temporary, std::ios::binary | std::ios::trunc);
        out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
        if (!out) {
            std::cerr << temporary << ": cannot write\n";
            std::remove(temporary.c_str());
            return 1;
        }
    }
    if (std::rename(temporary.c_str(), output.c_str()) != 0) {
        std::cerr << output << ": cannot write\n";
        std::remove(temporary.c_str());
        return 1;
    }
    return 0;
}
