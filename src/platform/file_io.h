// Whole-file reading and atomic rewriting on top of the platform's services.
#pragma once

#include <cstddef>
#include <string>

namespace drav {

class Platform;

// Reads a whole file (at most limit bytes; a longer file is an error,
// DOS_INSUFFICIENT_MEMORY). 0 or a DOS error code.
int read_whole_file(Platform& p, const std::string& path, std::string& out,
                    size_t limit = 64u * 1024 * 1024);

// Reads at most limit bytes from the front of a file; whole tells whether
// that was all of it. 0 or a DOS error code.
int read_file_head(Platform& p, const std::string& path, std::string& out, size_t limit, bool& whole);

// Writes data to a new file beside path and renames it over path, so the old
// contents stay whole until the new ones are complete. A write that fails
// (a full disk) removes the new file and leaves the old one as it was.
int write_file_atomically(Platform& p, const std::string& path, const std::string& data);

// The directory part of a DOS path, with its trailing separator ("C:\DOCS\",
// "C:", ""), and the name part. A colon separates only a drive letter at the
// start: in ".\c:notes" and "C:\DOCS\12:30.LOG" it belongs to the name.
std::string directory_part(const std::string& path);
std::string name_part(const std::string& path);

}  // namespace drav
