// errno -> DOS error code.
#pragma once

namespace drav {

// path_part: the error came from a directory on the way to the entry, so a
// missing entry is DOS_PATH_NOT_FOUND instead of DOS_FILE_NOT_FOUND.
int dos_error_of_errno(int err, bool path_part);

}  // namespace drav
