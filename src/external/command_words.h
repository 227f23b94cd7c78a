// Words of a command: the DOS run-time's splitting of a command tail into
// arguments, and the quoting that makes any text one argument again, for
// that splitter and for the command interpreter (the host shell).
#pragma once

#include <string>
#include <vector>

namespace drav {

// Splits a command tail as the DOS C run-time does: blanks and tabs separate
// arguments, double quotes group (a quote inside is written \"), and
// backslashes are literal unless they stand before a quote (2n backslashes
// and a quote give n backslashes and a grouping quote, 2n + 1 give n and a
// literal quote). Nothing else is special: no wildcard, variable or
// redirection.
std::vector<std::string> split_command_tail(const std::string& tail);

// The text as one argument of split_command_tail, quoted only when needed.
std::string quote_for_command_tail(const std::string& text);

// The text as one word of the host shell, quoted only when needed.
std::string quote_for_shell(const std::string& text);

}  // namespace drav
