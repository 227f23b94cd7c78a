#!/usr/bin/env python3
"""Small writers for archive forms that no Debian archiver produces.

Used by make_archive_fixtures.sh:

  pak OUT COMMENT0 NAME=FILE[:COMMENT] ...
      an ARC archive of stored members followed by PAK extension records:
      the archive comment (member 0) and a comment record per member that
      has one.
  lzh2 OUT OS MODE NAME=FILE ...
      LZH level-2 headers with the OS id given (e.g. U) and, for U, POSIX
      permission (MODE, octal) and owner extended headers; the name is split
      into directory and file name headers as LHA for UNIX writes them, and a
      NAME ending in "/" is a directory member (-lhd-).
  sfx OUT SIZE ARCHIVE
      a DOS program header (MZ) whose program part is SIZE bytes long,
      padded with zeros, followed by ARCHIVE.
  dos-zip OUT NAME=FILE:ATTR ...
      a ZIP made by Python's zipfile as a DOS host makes it: "version made
      by" host 0 and the DOS attribute byte ATTR (hex) in the external
      attributes.
  bulk KIND OUT COUNT
      an archive of COUNT small stored members (KIND lzh: level-2 headers
      as LHA for UNIX writes them; arc; arj: DOS host), named F000000.TXT
      and on, every tenth without an extension, for the benchmarks.

Member times come from the files' modification times (UTC).
"""
import calendar
import os
import struct
import sys
import time
import zipfile
import zlib


def _crc16_table():
    table = []
    for i in range(256):
        c = i
        for _ in range(8):
            c = (c >> 1) ^ 0xA001 if c & 1 else c >> 1
        table.append(c)
    return table


CRC16_TABLE = _crc16_table()


def crc16(data, crc=0):
    for b in data:
        crc = (crc >> 8) ^ CRC16_TABLE[(crc ^ b) & 0xFF]
    return crc


def dos_datetime(path):
    t = time.gmtime(os.stat(path).st_mtime)
    d = ((t.tm_year - 1980) << 9) | (t.tm_mon << 5) | t.tm_mday
    tm = (t.tm_hour << 11) | (t.tm_min << 5) | (t.tm_sec // 2)
    return d, tm


def write_pak(out, comment0, specs):
    body = b""
    comments = []
    for n, spec in enumerate(specs, 1):
        name, rest = spec.split("=", 1)
        path, _, comment = rest.partition(":")
        data = open(path, "rb").read()
        d, tm = dos_datetime(path)
        raw = name.encode("cp437")[:12].ljust(13, b"\0")
        body += struct.pack("<BB13sIHHHI", 0x1A, 2, raw, len(data), d, tm, crc16(data), len(data))
        body += data
        if comment:
            comments.append((n, comment.encode("cp437")))
    body += b"\x1a\x00"
    records = [(0, comment0.encode("cp437"))] if comment0 else []
    for n, text in records + comments:
        body += struct.pack("<BBHI", 0xFE, 1, n, len(text)) + text
    body += struct.pack("<BBHI", 0xFE, 0, 0, 0)
    open(out, "wb").write(body)


def ext_header(kind, data):
    # type, data; the 16-bit size of the next header is appended by the caller
    return bytes([kind]) + data


def write_lzh2(out, os_id, mode, specs):
    body = b""
    for spec in specs:
        name, path = spec.split("=", 1)
        data = open(path, "rb").read()
        method = b"-lh0-"
        if name.endswith("/"):  # a directory: no data, method -lhd-
            data, method = b"", b"-lhd-"
        directory, _, file_name = name.rpartition("/")
        exts = [ext_header(0x00, b"\0\0"), ext_header(0x01, file_name.encode())]
        if directory:
            exts.append(ext_header(0x02, directory.replace("/", "\xff").encode("latin-1") + b"\xff"))
        if os_id == "U":
            exts.append(ext_header(0x50, struct.pack("<H", int(mode, 8))))
            exts.append(ext_header(0x51, struct.pack("<HH", 100, 1000)))
        mtime = int(os.stat(path).st_mtime)
        ext_bytes = b""
        sizes = [len(e) + 2 for e in exts]
        for i, e in enumerate(exts):
            nxt = sizes[i + 1] if i + 1 < len(exts) else 0
            ext_bytes += e + struct.pack("<H", nxt)
        total = 26 + len(ext_bytes)
        pad = b""
        if total % 256 == 0:  # a first byte of 0 would read as the end mark
            pad = b"\0"
            total += 1
        base = struct.pack("<H5sIIIBBHBH", total, method, len(data), len(data), mtime, 0x20, 2,
                           crc16(data), ord(os_id), sizes[0])
        header = bytearray(base + ext_bytes + pad)
        crc = crc16(bytes(header))
        header[27:29] = struct.pack("<H", crc)  # the common header's CRC field
        body += bytes(header) + data
    body += b"\0"
    open(out, "wb").write(body)


def write_sfx(out, size, archive):
    size = int(size)
    pages = (size + 511) // 512
    last = size % 512
    header = bytearray(size)
    header[0:2] = b"MZ"
    struct.pack_into("<HHHHH", header, 2, last, pages, 0, 2, 0)
    open(out, "wb").write(bytes(header) + open(archive, "rb").read())


def write_dos_zip(out, specs):
    with zipfile.ZipFile(out, "w", zipfile.ZIP_DEFLATED) as z:
        for spec in specs:
            name, rest = spec.split("=", 1)
            path, attr = rest.rsplit(":", 1)
            info = zipfile.ZipInfo(name, time.gmtime(os.stat(path).st_mtime)[:6])
            info.create_system = 0
            info.external_attr = int(attr, 16)
            info.compress_type = zipfile.ZIP_DEFLATED
            z.writestr(info, open(path, "rb").read())


BULK_STAMP = (2001, 2, 3, 4, 5, 6)


def bulk_members(count):
    for i in range(count):
        name = f"F{i:06d}" + ("" if i % 10 == 9 else (".TXT", ".ZIP", ".EXE", ".DAT")[i % 4])
        yield name, b"x" * (i % 7)


def dos_stamp():
    y, mo, d, h, mi, s = BULK_STAMP
    return ((y - 1980) << 9) | (mo << 5) | d, (h << 11) | (mi << 5) | (s // 2)


def bulk_lzh(count):
    mtime = int(calendar.timegm(BULK_STAMP + (0, 0, 0)))
    out = []
    for name, data in bulk_members(count):
        exts = [ext_header(0x00, b"\0\0"), ext_header(0x01, name.encode()),
                ext_header(0x50, struct.pack("<H", 0o100644)), ext_header(0x51, struct.pack("<HH", 100, 1000))]
        sizes = [len(e) + 2 for e in exts]
        ext_bytes = b"".join(e + struct.pack("<H", sizes[i + 1] if i + 1 < len(exts) else 0)
                             for i, e in enumerate(exts))
        total = 26 + len(ext_bytes)
        base = struct.pack("<H5sIIIBBHBH", total, b"-lh0-", len(data), len(data), mtime, 0x20, 2,
                           crc16(data), ord("U"), sizes[0])
        header = bytearray(base + ext_bytes)
        header[27:29] = struct.pack("<H", crc16(bytes(header)))
        out += [bytes(header), data]
    out.append(b"\0")
    return b"".join(out)


def bulk_arc(count):
    date, tm = dos_stamp()
    out = []
    for name, data in bulk_members(count):
        raw = name.encode()[:12].ljust(13, b"\0")
        out += [struct.pack("<BB13sIHHHI", 0x1A, 2, raw, len(data), date, tm, crc16(data), len(data)), data]
    out.append(b"\x1a\x00")
    return b"".join(out)


def arj_header(fixed, name, comment=b""):
    basic = fixed + name + b"\0" + comment + b"\0"
    return (struct.pack("<HH", 0xEA60, len(basic)) + basic +
            struct.pack("<IH", zlib.crc32(basic), 0))


def bulk_arj(count):
    date, tm = dos_stamp()
    stamp = (date << 16) | tm
    main = struct.pack("<BBBBBBBBIIIIHHBB", 30, 11, 1, 0, 0, 0, 2, 0, stamp, stamp, 0, 0, 0, 0, 0, 0)
    out = [arj_header(main, b"BULK.ARJ")]
    for name, data in bulk_members(count):
        fixed = struct.pack("<BBBBBBBBIIIIHHH", 30, 11, 1, 0, 0, 0, 0, 0, stamp, len(data), len(data),
                            zlib.crc32(data), 0, 0x20, 0)
        out += [arj_header(fixed, name.encode()), data]
    out.append(struct.pack("<HH", 0xEA60, 0))
    return b"".join(out)


def write_bulk(kind, out, count):
    writers = {"lzh": bulk_lzh, "arc": bulk_arc, "arj": bulk_arj}
    open(out, "wb").write(writers[kind](int(count)))


def main(argv):
    cmd = argv[1]
    if cmd == "pak":
        write_pak(argv[2], argv[3], argv[4:])
    elif cmd == "lzh2":
        write_lzh2(argv[2], argv[3], argv[4], argv[5:])
    elif cmd == "sfx":
        write_sfx(argv[2], argv[3], argv[4])
    elif cmd == "dos-zip":
        write_dos_zip(argv[2], argv[3:])
    elif cmd == "bulk":
        write_bulk(argv[2], argv[3], argv[4])
    else:
        sys.exit("unknown command " + cmd)


if __name__ == "__main__":
    main(sys.argv)
