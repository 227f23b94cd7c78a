/*
 * Splits a command tail into words using backslash and double-quote rules, and quotes text so that
 * split_command_tail returns it as one word, or so that a POSIX shell reads it as one word inside
 * single quotes. Both quoters return a plain word unchanged.
 */
#include "external/command_words.h"

#include <cstring>

namespace drav {

namespace {

// Characters that stay one plain word for both the splitter and the shell.
bool plain(const std::string& text) {
    if (text.empty()) return false;
    for (unsigned char c : text) {
        bool ok = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') ||
                  std::strchr("._/+,:=@%-", c) != nullptr;
        // strchr also matches a NUL byte against the string's terminator, so the explicit test
        // keeps NUL out of plain words.
        if (!ok || c == 0) return false;
    }
    return true;
}

}  // namespace

std::vector<std::string> split_command_tail(const std::string& tail) {
    std::vector<std::string> words;
    size_t i = 0, n = tail.size();
    for (;;) {
        while (i < n && (tail[i] == ' ' || tail[i] == '\t')) ++i;
        if (i >= n) break;
        std::string word;
        bool quoted = false;
        // Inside quotes, spaces and tabs stay in the word.
        while (i < n && (quoted || (tail[i] != ' ' && tail[i] != '\t'))) {
            if (tail[i] == '\\') {
                size_t backslashes = 0;
                while (i < n && tail[i] == '\\') {
                    ++backslashes;
                    ++i;
                }
                // Before a quote, each pair of backslashes gives one backslash, and an odd one
                // left over makes the quote literal: \\\" gives \". An even count leaves the quote
                // to toggle quoting.
                if (i < n && tail[i] == '"') {
                    word.append(backslashes / 2, '\\');
                    if (backslashes % 2 == 1) {
                        word += '"';
                        ++i;
                    }
                } else {
                    word.append(backslashes, '\\');
                }
            } else if (tail[i] == '"') {
                quoted = !quoted;
                ++i;
            } else {
                word += tail[i++];
            }
        }
        // A quoted empty "" still yields an empty word.
        words.push_back(word);
    }
    return words;
}

std::string quote_for_command_tail(const std::string& text) {
    if (plain(text)) return text;
    std::string out = "\"";
    size_t backslashes = 0;
    for (char c : text) {
        if (c == '\\') {
            ++backslashes;
            continue;
        }
        if (c == '"') {
            // Mirrors the splitter: a\"b becomes "a\\\"b".
            out.append(backslashes * 2 + 1, '\\');
        } else {
            out.append(backslashes, '\\');
        }
        backslashes = 0;
        out += c;
    }
    // Trailing backslashes are doubled so the closing quote is not escaped.
    out.append(backslashes * 2, '\\');
    out += '"';
    return out;
}

std::string quote_for_shell(const std::string& text) {
    if (plain(text)) return text;
    std::string out = "'";
    for (char c : text) {
        // Closes the quote, adds an escaped quote, and reopens.
        if (c == '\'') out += "'\\''";
        else out += c;
    }
    out += '\'';
    return out;
}

}  // namespace drav
