// The print spooler: a queue of files printed in the background. On the
// host it is the print service's job queue (CUPS); tests put a fake in its
// place.
#pragma once

#include <memory>
#include <string>
#include <vector>

namespace drav {

// Error codes, as DOS numbers them. A code the table has no name for is the
// print service's own status, shown as a number.
enum : int {
    SPOOL_OK = 0,
    SPOOL_NOT_INSTALLED = 1,
    SPOOL_FILE_NOT_FOUND = 2,
    SPOOL_PATH_NOT_FOUND = 3,
    SPOOL_TOO_MANY_OPEN_FILES = 4,
    SPOOL_ACCESS_DENIED = 5,
    SPOOL_QUEUE_FULL = 8,
    SPOOL_BUSY = 9,
    SPOOL_NAME_TOO_LONG = 12,
};

class PrintSpooler {
public:
    virtual ~PrintSpooler() = default;
    // A default destination answers.
    virtual bool installed() = 0;
    // Queues the file (a host path) for printing as it is, titled by that
    // path; 0 or an error code.
    virtual int submit(const std::string& path) = 0;
    // The names of the user's pending jobs in printing order. The jobs that
    // wait are held (nothing more is started) until release().
    virtual std::vector<std::string> queue() = 0;
    // Called now and then while the queue is held, to keep it held.
    virtual void keep_held() {}
    // Lets the jobs held by queue() print again.
    virtual void release() {}
    // Removes the pending job of that name (as queue() gave it).
    virtual int remove(const std::string& name) = 0;
    // Cancels every pending job of the user.
    virtual int cancel_all() = 0;
};

// The host's print service: through libcups when the program is built with
// it, otherwise through the command-line clients.
std::unique_ptr<PrintSpooler> make_host_spooler();

// CUPS through lpstat, lp and cancel (never through a shell: file names are
// passed as arguments). Its queue is a snapshot: it holds nothing.
std::unique_ptr<PrintSpooler> make_cups_client_spooler();

}  // namespace drav
