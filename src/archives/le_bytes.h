// Little-endian fields of archive headers, read from byte buffers.
//
// ByteCursor walks a buffer whose length is known; a read past its end
// yields zeros and clears ok, so a parser checks ok once after a group of
// reads instead of before each one.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>

namespace drav {

inline uint16_t le16(const uint8_t* p) {
    return static_cast<uint16_t>(p[0] | (p[1] << 8));
}
inline uint32_t le32(const uint8_t* p) {
    return static_cast<uint32_t>(p[0]) | (static_cast<uint32_t>(p[1]) << 8) |
           (static_cast<uint32_t>(p[2]) << 16) | (static_cast<uint32_t>(p[3]) << 24);
}
inline uint64_t le64(const uint8_t* p) {
    return le32(p) | (static_cast<uint64_t>(le32(p + 4)) << 32);
}

struct ByteCursor {
    const uint8_t* data = nullptr;
    size_t size = 0;
    size_t pos = 0;
    bool ok = true;

    bool has(size_t n) const { return ok && n <= size - pos; }
    const uint8_t* take(size_t n) {
        if (!has(n)) {
            ok = false;
            return nullptr;
        }
        const uint8_t* p = data + pos;
        pos += n;
        return p;
    }
    uint8_t u8() {
        const uint8_t* p = take(1);
        return p ? p[0] : 0;
    }
    uint16_t u16() {
        const uint8_t* p = take(2);
        return p ? le16(p) : 0;
    }
    uint32_t u32() {
        const uint8_t* p = take(4);
        return p ? le32(p) : 0;
    }
    uint64_t u64() {
        const uint8_t* p = take(8);
        return p ? le64(p) : 0;
    }
    std::string_view text(size_t n) {
        const uint8_t* p = take(n);
        return p ? std::string_view(reinterpret_cast<const char*>(p), n) : std::string_view();
    }
};

}  // namespace drav
