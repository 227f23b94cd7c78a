#!/bin/sh
# Builds the archive corpus of the reader tests under tests/fixtures/archives/
# with the real archivers (zip, jlha, arc, arj) and, for the forms no Debian
# archiver writes, the small writers in tools/archive_writers.py. Next to
# each archive it stores what the archiver itself reports about it
# (NAME.txt), which the tests compare the readers against.
#
# Needs: zip unzip jlha-utils lhasa arc arj python3. Member files get fixed
# times (TZ=UTC) and are added in a fixed order; archivers that stamp the
# time of archiving into their own headers (arj) still differ run to run.
set -eu

here=$(cd "$(dirname "$0")/.." && pwd)
out="$here/tests/fixtures/archives"
writer="python3 $here/tools/archive_writers.py"
export TZ=UTC LC_ALL=C.UTF-8

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
rm -rf "$out/zip" "$out/lzh" "$out/arc" "$out/arj"
mkdir -p "$out/zip" "$out/lzh" "$out/arc" "$out/arj"

# ---- member files ----------------------------------------------------------------
src="$work/src"
mkdir -p "$src/DIR/SUB"
cd "$src"
printf 'read me\n' > README
printf 'hello, world\n' > A.TXT
i=0; while [ $i -lt 60 ]; do printf 'line %d of a compressible text file\n' $i; i=$((i+1)); done > DATA.BIN
printf 'deep\n' > DIR/SUB/FILE.TXT
printf 'notes\n' > backup.2024.notes.txt
printf 'cafe\n' > 'café.txt'
latin1_name=$(printf 'caf\351.txt')   # the same name in Latin-1
printf 'cafe\n' > "$latin1_name"
printf 'locked\n' > RO.TXT
printf 'dot\n' > .profile
touch -d '2001-02-03 04:05:06' README A.TXT DATA.BIN DIR/SUB/FILE.TXT backup.2024.notes.txt café.txt "$latin1_name" RO.TXT .profile
touch -d '2010-11-12 13:14:16' DIR/SUB DIR
chmod 444 RO.TXT

# A long member comment (more than 29 characters) and a short one.
long_comment='This comment is longer than twenty-nine characters'

# ---- ZIP ---------------------------------------------------------------------------
z="$out/zip"
# Stored and deflated members, directories, a path, member comments, UNIX
# host attributes (a read-only file, a dot file).
zip -q -X -0 "$z/basic.zip" README A.TXT
zip -q -X -9 "$z/basic.zip" DATA.BIN
zip -q -X -r "$z/basic.zip" DIR RO.TXT .profile backup.2024.notes.txt
printf '%s\n%s\n' "$long_comment" 'short one' | zip -q -c "$z/basic.zip" A.TXT DATA.BIN >/dev/null
# An extra field (the default time stamps) beside a member comment.
zip -q "$z/extra.zip" A.TXT
printf 'comment after extra\n' | zip -q -c "$z/extra.zip" A.TXT >/dev/null
# Streamed from standard input: a data descriptor (flag bit 3) and Zip64
# extra fields.
printf 'streamed\n' | zip -q - - | cat > "$z/streamed.zip"
# An encrypted member beside a plain one.
zip -q -X -P secret "$z/encrypted.zip" A.TXT
zip -q -X "$z/encrypted.zip" README
# A UTF-8 name.
zip -q -X "$z/utf8.zip" 'café.txt'
# A DOS name with the full name in a Unicode path extra field (0x7075),
# as PKZIP for Windows writes a name that CP437 cannot hold: "euro_.txt"
# stored, "euro\u20ac.txt" in the field.
python3 - "$z/unicode_path.zip" <<'PY'
import struct, sys, zipfile, zlib
dos_name = b"euro_.txt"
utf8_name = "euro\u20ac.txt".encode()
extra = struct.pack("<HHBI", 0x7075, 5 + len(utf8_name), 1, zlib.crc32(dos_name)) + utf8_name
with zipfile.ZipFile(sys.argv[1], "w") as z:
    info = zipfile.ZipInfo(dos_name.decode(), (2001, 2, 3, 4, 5, 6))
    info.create_system = 0
    info.external_attr = 0x20
    info.extra = extra
    z.writestr(info, b"euro\n")
PY
# A name that is not UTF-8 from a POSIX host (no UTF-8 flag).
zip -q -X "$z/latin1.zip" "$latin1_name"
# Zip64 records, forced on small input.
zip -q -X -fz "$z/zip64.zip" A.TXT DATA.BIN
# Written as a DOS host writes it: DOS attribute bytes (hidden, system,
# read-only, directory, volume label).
$writer dos-zip "$z/dosattr.zip" HIDDEN.TXT=A.TXT:22 SYSTEM.SYS=A.TXT:24 RDONLY.TXT=A.TXT:21 \
    LABEL=A.TXT:08 PLAIN.TXT=A.TXT:20
# The end record alone (22 bytes).
python3 -c 'import zipfile; zipfile.ZipFile("'"$z/empty.zip"'", "w").close()'
# An archive comment that holds the end record's signature: the occurrence
# nearest the end of the file is the one read. The fake record in the
# comment claims one entry at the real directory offset.
zip -q -X "$z/comment_pk56.zip" A.TXT README
python3 - "$z/comment_pk56.zip" <<'PY'
import struct, sys, zipfile
path = sys.argv[1]
data = open(path, "rb").read()
end = data.rfind(b"PK\x05\x06")
disk, cdisk, n_disk, n_total, cd_size, cd_off, clen = struct.unpack("<HHHHIIH", data[end + 4:end + 22])
fake = b"PK\x05\x06" + struct.pack("<HHHHIIH", 0, 0, 1, 1, cd_size, cd_off, 0)
# zip -z stops at a NUL byte; Python's zipfile stores any bytes.
z = zipfile.ZipFile(path, "a")
z.comment = b"before " + fake
z.close()
PY
# An archive comment so long that the end record lies more than 65,520
# bytes before the end of the file.
# (zip -z keeps comments shorter than that; Python's zipfile sets it.)
zip -q -X "$z/far_end.zip" A.TXT
python3 -c 'import sys, zipfile; z = zipfile.ZipFile(sys.argv[1], "a"); z.comment = b"c" * 65530; z.close()' "$z/far_end.zip"
# The longest comment there can be: the end record 65,557 bytes before the
# end of the file.
zip -q -X "$z/longest_comment.zip" A.TXT
python3 -c 'import sys, zipfile; z = zipfile.ZipFile(sys.argv[1], "a"); z.comment = b"c" * 65535; z.close()' "$z/longest_comment.zip"
# Comments holding the end record's signature where no record can be: a
# record of disk 1 (spanned), one cut off by the end of the file (unzip
# lists both), one whose directory offset leads to member data.
for kind in spanned cut data; do
    zip -q -X "$z/comment_pk56_$kind.zip" A.TXT README
    python3 - "$z/comment_pk56_$kind.zip" "$kind" <<'PY'
import struct, sys, zipfile
path, kind = sys.argv[1], sys.argv[2]
data = open(path, "rb").read()
end = data.rfind(b"PK\x05\x06")
cd_size, cd_off = struct.unpack("<II", data[end + 12:end + 20])
fake = {
    "spanned": b"PK\x05\x06" + struct.pack("<HHHHIIH", 1, 0, 2, 2, cd_size, cd_off, 0),
    "cut": b"PK\x05\x06\x00\x00",
    "data": b"PK\x05\x06" + struct.pack("<HHHHIIH", 0, 0, 1, 1, 46, 0, 0),
}[kind]
z = zipfile.ZipFile(path, "a")
z.comment = b"note " + fake
z.close()
PY
done

# Damaged copies.
python3 - "$z" <<'PY'
import os, sys
z = sys.argv[1]
def damaged(src, dst, change):
    data = bytearray(open(os.path.join(z, src), "rb").read())
    change(data)
    open(os.path.join(z, dst), "wb").write(bytes(data))
def end(data):
    return bytes(data).rfind(b"PK\x05\x06")
# Spanned: the number of this disk differs from the directory's disk.
damaged("basic.zip", "spanned.zip", lambda d: d.__setitem__(slice(end(d) + 4, end(d) + 6), b"\x01\x00"))
# The second central file header loses its signature.
def second_header(d):
    first = bytes(d).find(b"PK\x01\x02")
    second = bytes(d).find(b"PK\x01\x02", first + 4)
    d[second + 3] = 0x09
damaged("basic.zip", "bad_directory.zip", second_header)
# The end record's signature lies in the last 21 bytes.
damaged("basic.zip", "truncated_end.zip", lambda d: d.__delitem__(slice(len(d) - 10, len(d))))
# The central directory offset points past the end of the file.
damaged("basic.zip", "bad_offset.zip", lambda d: d.__setitem__(slice(end(d) + 16, end(d) + 20), b"\xff\xff\xff\x7f"))
# Files too small to hold anything.
open(os.path.join(z, "tiny.zip"), "wb").write(b"PK\x05")
open(os.path.join(z, "zero.zip"), "wb").write(b"")
PY

for f in "$z"/*.zip; do
    unzip -Z -l -T "$f" > "${f%.zip}.txt" 2>&1 || true
done

# ---- LZH ---------------------------------------------------------------------------
l="$out/lzh"
for level in 0 1 2; do
    jlha a$level "$l/level$level.lzh" README A.TXT DATA.BIN DIR/SUB/FILE.TXT backup.2024.notes.txt >/dev/null
done
# Level 2 as LHA for UNIX writes it: OS id U, a POSIX permission header.
$writer lzh2 "$l/unix.lzh" U 444 RO.TXT=RO.TXT DIR/SUB/FILE.TXT=DIR/SUB/FILE.TXT long.member.name.txt=A.TXT
$writer lzh2 "$l/unix_dir.lzh" U 40755 DIR/SUB/=DIR/SUB/FILE.TXT
# Names from other hosts: jlha stores café.txt in Latin-1 (level 0 without
# an OS id, levels 1 and 2 with the generic id 0); LHA for UNIX in UTF-8.
for level in 0 1 2; do
    jlha a$level "$l/cafe$level.lzh" café.txt >/dev/null
done
$writer lzh2 "$l/utf8_unix.lzh" U 644 café.txt=café.txt
# Damaged copies.
python3 - "$l" <<'PY'
import os, sys
l = sys.argv[1]
def damaged(src, dst, change):
    data = bytearray(open(os.path.join(l, src), "rb").read())
    change(data)
    open(os.path.join(l, dst), "wb").write(bytes(data))
# A level-0 header with one checked byte changed (in the second member's name).
def second(d):
    return d[0] + 2 + int.from_bytes(d[7:11], "little")
damaged("level0.lzh", "bad_checksum.lzh", lambda d: d.__setitem__(second(d) + 22, d[second(d) + 22] ^ 0x20))
# A level-2 method id without its dashes.
damaged("level2.lzh", "bad_method.lzh", lambda d: d.__setitem__(second_level2(d) + 2, ord("x")) if False else d.__setitem__(2, ord("x")))
# The file ends inside the second header.
damaged("level1.lzh", "truncated.lzh", lambda d: d.__delitem__(slice(second(d) + 10, len(d))))
# A header too short for its own fields (size byte 5).
open(os.path.join(l, "short_header.lzh"), "wb").write(b"\x05\x00-lh0-" + bytes(30))
# No end mark: the file ends after the last member's data.
damaged("level0.lzh", "no_end_mark.lzh", lambda d: d.__delitem__(slice(len(d) - 1, len(d))))
PY
# Self-extracting programs: a program part that ends on a 512-byte
# boundary and one that does not; one whose archive starts a byte late.
$writer sfx "$l/sfx_1024.exe" 1024 "$l/level1.lzh"
$writer sfx "$l/sfx_700.exe" 700 "$l/level2.lzh"
printf 'x' > "$work/one"
cat "$work/one" "$l/level1.lzh" > "$work/late.lzh"
$writer sfx "$l/sfx_late.exe" 700 "$work/late.lzh"

for f in "$l"/*.lzh "$l"/*.exe; do
    lha v "$f" > "${f%.*}.txt" 2>&1 || true
done

# ---- ARC and PAK --------------------------------------------------------------------
a="$out/arc"
cp -p README A.TXT DATA.BIN "$work/"
(cd "$work" && arc a "$a/plain.arc" README A.TXT DATA.BIN >/dev/null 2>&1)
$writer pak "$a/comments.pak" 'the archive itself' README=README A.TXT=A.TXT "DATA.BIN=DATA.BIN:$long_comment" \
    FOURTH.TXT=A.TXT
python3 - "$a" <<'PY'
import os, sys
a = sys.argv[1]
data = open(os.path.join(a, "comments.pak"), "rb").read()
# No end-of-archive header: the file ends after the last member's data.
open(os.path.join(a, "no_end.arc"), "wb").write(open(os.path.join(a, "plain.arc"), "rb").read()[:-2])
# A fourth header with a wrong marker after three good members.
plain = bytearray(open(os.path.join(a, "comments.pak"), "rb").read())
off = 0
for _ in range(3):
    off += 29 + int.from_bytes(plain[off + 15:off + 19], "little")
plain[off] = 0x1B
open(os.path.join(a, "bad_marker.pak"), "wb").write(bytes(plain))
# Storage method 1, the oldest form: a 25-byte header without an original
# size, before an ordinary member.
import struct
old = struct.pack("<BB13sIHHH", 0x1A, 1, b"OLD.TXT", 4, 0x2A43, 0x20A3, 0) + b"old\n"
new = struct.pack("<BB13sIHHHI", 0x1A, 2, b"NEW.TXT", 4, 0x2A43, 0x20A3, 0, 4) + b"new\n"
open(os.path.join(a, "old_method.arc"), "wb").write(old + new + b"\x1a\x00")
PY
$writer sfx "$a/sfx_512.exe" 512 "$a/plain.arc"
$writer sfx "$a/sfx_700.exe" 700 "$a/comments.pak"
cat "$work/one" "$a/plain.arc" > "$work/late.arc"
$writer sfx "$a/sfx_late.exe" 700 "$work/late.arc"
for f in "$a"/*.arc "$a"/*.pak; do
    arc v "$f" > "${f%.*}.txt" 2>&1 || true
done

# ---- ARJ ---------------------------------------------------------------------------
j="$out/arj"
arj a -y "$j/basic.arj" README A.TXT DATA.BIN DIR/SUB/FILE.TXT backup.2024.notes.txt RO.TXT >/dev/null
printf 'first line\r\nsecond line of a comment\r\n' > "$work/member.cmt"
arj c -y "$j/basic.arj" DIR/SUB/FILE.TXT "-jz$work/member.cmt" >/dev/null
arj a -y -gsecret "$j/garbled.arj" A.TXT >/dev/null
arj a -y "$j/garbled.arj" README >/dev/null
# The DOS compatibility mode stores DOS attributes.
arj a -y -2d "$j/dos.arj" A.TXT RO.TXT >/dev/null
# Names as the host stores them: Latin-1 and UTF-8 from a POSIX host, and
# the Latin-1 bytes again from the DOS mode (read as the DOS code page).
arj a -y "$j/latin1.arj" "$latin1_name" >/dev/null
arj a -y "$j/utf8.arj" café.txt >/dev/null
arj a -y -2d "$j/dos_cafe.arj" "$latin1_name" >/dev/null
python3 - "$j" <<'PY'
import os, sys
j = sys.argv[1]
def damaged(src, dst, change):
    data = bytearray(open(os.path.join(j, src), "rb").read())
    change(data)
    open(os.path.join(j, dst), "wb").write(bytes(data))
def member_header(d, n):
    pos = 0
    for _ in range(n + 1):
        pos = bytes(d).find(b"\x60\xea", pos + 1 if pos else 0) if _ == 0 else bytes(d).find(b"\x60\xea", pos + 4)
    return pos
def second_header(d):
    # main header, then members: walk the chain
    size = int.from_bytes(d[2:4], "little")
    pos = 4 + size + 4 + 2
    size = int.from_bytes(d[pos + 2:pos + 4], "little")
    packed = int.from_bytes(d[pos + 16:pos + 20], "little")
    return pos + 4 + size + 4 + 2 + packed
damaged("basic.arj", "bad_member.arj", lambda d: d.__setitem__(second_header(d), 0x61))
damaged("basic.arj", "bad_main.arj", lambda d: d.__setitem__(0, 0x61))
damaged("basic.arj", "truncated.arj", lambda d: d.__delitem__(slice(second_header(d) + 20, len(d))))
damaged("basic.arj", "no_end.arj", lambda d: d.__delitem__(slice(len(d) - 4, len(d))))
# A member header without a name or a comment: its basic header ends
# where the fixed part does.
data = open(os.path.join(j, "basic.arj"), "rb").read()
main_end = 4 + int.from_bytes(data[2:4], "little") + 4 + 2
member = bytearray(data[main_end:main_end + 34])
member[2:4] = (30).to_bytes(2, "little")
member[4] = 30
member[16:20] = bytes(4)
open(os.path.join(j, "empty_name.arj"), "wb").write(data[:main_end] + bytes(member) + bytes(6) + b"\x60\xea\x00\x00")
open(os.path.join(j, "short.arj"), "wb").write(bytes([0x60, 0xEA]) + bytes(20))
PY
$writer sfx "$j/sfx_1024.exe" 1024 "$j/basic.arj"
$writer sfx "$j/sfx_700.exe" 700 "$j/garbled.arj"
cat "$work/one" "$j/basic.arj" > "$work/late.arj"
$writer sfx "$j/sfx_late.exe" 700 "$work/late.arj"
for f in "$j"/*.arj; do
    arj v "$f" > "${f%.arj}.txt" 2>&1 || true
done

du -sh "$out"
