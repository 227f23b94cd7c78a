// The printer device, the host's stand-in for DOS's PRN: the bytes written
// go to the printer as they are (code page 437, the printer's own set).
//
// Where it is: the setting DRAV_PRN names a file (the text is appended) or,
// beginning with "|", a command that gets the text on its standard input
// (its own output is discarded, so it cannot draw over the screen); without
// the setting, the first writable /dev/usb/lp0 or /dev/lp0.
#pragma once

#include <string>
#include <string_view>
#include <sys/types.h>

namespace drav {

struct PrinterDevice {
    int fd = -1;
    pid_t command = -1;  // the command reading a pipe, or -1
    bool failed = false; // a write failed
};

// Opens the printer named by the DRAV_PRN value (empty: the devices).
// 0, or -1 when there is no printer to write to.
int printer_open(PrinterDevice& printer, const std::string& setting);
// Writes all of bytes; false (and failed set) when the printer took less.
bool printer_write(PrinterDevice& printer, std::string_view bytes);
// Closes the device (waiting for a command to finish). 0, or -1 when a
// write failed or the command did not end successfully.
int printer_close(PrinterDevice& printer);

}  // namespace drav
