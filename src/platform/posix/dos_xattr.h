// The stored DOS attributes (user.DOSATTRIB, Samba's "0x.." hex text) and
// the drive label (user.dos.label), and the attribute byte of a stat.
#pragma once

#include <sys/stat.h>

#include <cstdint>
#include <string>

namespace drav {

enum class XattrResult { found, absent, unsupported };

// Reads user.DOSATTRIB of a path (a symbolic link is followed). A value in
// another form than "0x<hex>" (Samba's newer binary blob) counts as absent.
XattrResult read_dos_attrib(const std::string& host, uint8_t& bits);
// The same for an open file or directory.
XattrResult read_dos_attrib_fd(int fd, uint8_t& bits);
// Writes user.DOSATTRIB as "0x<hex>". Returns 0 or an errno value.
int write_dos_attrib(const std::string& host, uint8_t bits);

// The DOS attribute byte of an entry: directory, read-only from the owner
// write bit, hidden for dot names, then the stored bits (hidden, system,
// archive) or, without them, archive for a regular file.
uint8_t attributes_of(const struct stat& st, const std::string& name, bool has_stored, uint8_t stored);

// True for a name that begins with "." but is not "." or "..".
bool is_dot_name(const std::string& name);

extern const char* const dos_attrib_xattr;
extern const char* const dos_label_xattr;

}  // namespace drav
