// What the two ways of reaching CUPS share.
#pragma once

#include <memory>
#include <string>

#include "platform/print_spooler.h"

namespace drav {

// The spooler code for a file that could not be opened for submitting.
int spool_error_of_errno(int err, const std::string& path);

// CUPS through libcups (only in a build that has it).
std::unique_ptr<PrintSpooler> make_libcups_spooler();

}  // namespace drav
