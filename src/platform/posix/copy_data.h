// Moving the data of one open file into another: a clone of the blocks where
// the file systems share them, else the kernel's copy (copy_file_range), else
// large blocks through a buffer. A file with holes is copied extent by extent,
// so that its holes stay holes.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>

#include "platform/platform.h"

namespace drav {

// Bytes per read and write through the buffer (less where memory is short).
inline constexpr size_t COPY_BUFFER_BLOCK = 1u << 20;

// The ways still open to the copy of one pair of files: each is cleared when
// the pair turns out not to allow it. The buffer is taken when first needed.
struct CopyRoute {
    bool clone = true;   // a clone of the whole file (FICLONE)
    bool kernel = true;  // copy_file_range
    std::unique_ptr<char[]> buffer;
    size_t buffer_size = 0;
};

// How copy_bytes goes about a range. COPY_EXTENT copies it at its own
// offsets, leaving the files' positions alone, and may leave the kernel for
// the buffer at any point (an extent of a file with holes, a file written
// over another's contents). COPY_STREAM copies from the files' positions and
// leaves the kernel only before its first byte: a refusal after that is the
// copy's failure.
struct CopyMode {
    bool at_offsets;     // pread/pwrite at the offsets given, else read/write
    bool late_fallback;  // the kernel may hand over to the buffer midway
};
inline constexpr CopyMode COPY_EXTENT{true, true};
inline constexpr CopyMode COPY_STREAM{false, false};

using CopyProgress = std::function<bool(uint64_t)>;

// Copies the bytes [at, end) of in to out (end may lie beyond the end of in:
// the copy stops there), through the kernel while the route allows it, else
// through the buffer. at follows the copy; after each block progress is told
// it, and false from progress stops the copy. 0, or the failed step with
// errno set.
CopyStep copy_bytes(int in, int out, uint64_t& at, uint64_t end, CopyMode mode, CopyRoute& route,
                    const CopyProgress& progress);

// Copies the data of in (of size bytes) to out, the whole file through its
// end; holes: the source has holes, to be kept. copied: the bytes copied so
// far. 0, or the failed step with errno set. route.clone and route.kernel are
// cleared where the pair of files cannot take that way.
CopyStep copy_data(int in, int out, uint64_t size, bool holes, const CopyProgress& progress, uint64_t& copied,
                   CopyRoute& route);

}  // namespace drav
