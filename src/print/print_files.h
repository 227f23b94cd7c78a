// Printing the panel's entries: files straight to the printer device (the
// bytes as they are, in large chunks, then a form feed), archive members
// through their kind's print_file template.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>

#include "tui/menu.h"

namespace drav {

struct AppState;
class Platform;

// The largest chunk read from the file and written to the printer at once.
constexpr size_t PRINT_CHUNK = 61440;

// How a direct print ended.
enum class DirectPrint { Printed, CannotOpen, WriteFailed, OutOfMemory, Stopped };

// A buffer of that many bytes, or null when there is no memory for it.
using BufferAllocator = std::function<std::unique_ptr<char[]>(size_t size)>;
std::unique_ptr<char[]> allocate_buffer(size_t size);

// Copies the file (a path of the platform) to the printer through `write`,
// in chunks of the largest buffer of at most PRINT_CHUNK bytes there is
// memory for, calling progress with the bytes sent so far before each
// read, then writes one form feed. A short write ends the copy, and so does
// a progress call that answers false (the user stopped it); the form feed
// is still sent. Without memory for even one byte nothing is sent.
DirectPrint print_file_direct(Platform& platform, const std::string& path,
                              const std::function<bool(std::string_view)>& write,
                              const std::function<bool(uint64_t total)>& progress,
                              const BufferAllocator& allocate = allocate_buffer);

// Prints one entry of the panel by the name its commands use.
void print_entry(AppState& app, const std::string& name);

// Print file(s): the marked entries, else the selected one (a directory
// with nothing marked prints nothing).
MenuResult print_files(AppState& app);

}  // namespace drav
