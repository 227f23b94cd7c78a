// The print spooler: a queue of files printed in the background. On the
// host it is the print service's job queue (CUPS, through its command-line
// clients); tests put a fake in its place.
#pragma once

#include <memory>
#include <string>
#include <vector>

namespace drav {

// Error codes, as DOS numbers them.
enum : int {
    SPOOL_OK = 0,
    SPOOL_NOT_INSTALLED = 1,
    SPOOL_FILE_NOT_FOUND = 2,
    SPOOL_ACCESS_DENIED = 5,
    SPOOL_QUEUE_FULL = 8,
    SPOOL_BUSY = 9,
};

class PrintSpooler {
public:
    virtual ~PrintSpooler() = default;
    // A default destination answers.
    virtual bool installed() = 0;
    // Queues the file (a host path) for printing as it is; 0 or an error code.
    virtual int submit(const std::string& path) = 0;
    // The names of the user's pending jobs, oldest first.
    virtual std::vector<std::string> queue() = 0;
    // Removes the pending job of that name (as queue() gave it).
    virtual int remove(const std::string& name) = 0;
    // Cancels every pending job of the user.
    virtual int cancel_all() = 0;
};

// The host's print service through lpstat, lp and cancel (never through a
// shell: file names are passed as arguments).
std::unique_ptr<PrintSpooler> make_host_spooler();

}  // namespace drav
