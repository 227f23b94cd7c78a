// What the two ways of reaching CUPS share.
#pragma once

#include <memory>
#include <string>

#include "platform/print_spooler.h"

namespace drav {

// The spooler code for a file that could not be opened for submitting.
int spool_error_of_errno(int err, const std::string& path);

// Opens the file to submit (fd), or says why it cannot be: only a regular
// file is sent (a directory, a FIFO or a device has no end to print), and a
// FIFO is not waited on.
int open_for_spooling(const std::string& path, int& fd);

// CUPS through libcups (only in a build that has it).
std::unique_ptr<PrintSpooler> make_libcups_spooler();

}  // namespace drav
