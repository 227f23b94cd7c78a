// Opening a host file that must hold data: a FIFO would hold the opener
// until a writer came, a device might never answer.
#pragma once

#include <string>

namespace drav {

// Opens the host path for reading when it is a regular file, without ever
// waiting in the open: the descriptor (blocking, close-on-exec), or -1 with
// errno set (EACCES for anything but a regular file).
int open_regular_file(const std::string& host_path);

}  // namespace drav
