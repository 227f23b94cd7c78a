// libFuzzer target: the terminal key decoder over arbitrary input bytes,
// mouse reports of every form included. The bytes are decoded twice, once
// in one read and once a byte at a time, as a terminal may deliver them;
// both must give the same events, and every event must be a valid one.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "platform/posix/terminal_console.h"

namespace {

std::vector<drav::ConsoleEvent> decode(const uint8_t* data, size_t size, bool byte_by_byte) {
    drav::KeyDecoder decoder;
    std::vector<drav::ConsoleEvent> events;
    drav::ConsoleEvent e;
    if (byte_by_byte) {
        for (size_t i = 0; i < size; ++i) {
            decoder.feed(reinterpret_cast<const char*>(data + i), 1);
            while (decoder.next(e, false)) events.push_back(e);
        }
    } else {
        decoder.feed(reinterpret_cast<const char*>(data), size);
        while (decoder.next(e, false)) events.push_back(e);
    }
    while (decoder.next(e, true)) events.push_back(e);
    if (decoder.pending()) __builtin_trap();  // a flush leaves nothing behind
    return events;
}

bool same(const drav::ConsoleEvent& a, const drav::ConsoleEvent& b) {
    return a.kind == b.kind && a.key == b.key && a.button == b.button && a.column == b.column && a.row == b.row;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::vector<drav::ConsoleEvent> whole = decode(data, size, false);
    std::vector<drav::ConsoleEvent> split = decode(data, size, true);
    if (whole.size() != split.size()) __builtin_trap();
    for (size_t i = 0; i < whole.size(); ++i) {
        const drav::ConsoleEvent& e = whole[i];
        if (!same(e, split[i])) __builtin_trap();
        switch (e.kind) {
        case drav::EventKind::key:
            break;
        case drav::EventKind::mouse_press:
        case drav::EventKind::mouse_release:
        case drav::EventKind::mouse_move:
            if (e.button < 0 || e.button > 2 || e.column < 0 || e.row < 0) __builtin_trap();
            break;
        default:
            __builtin_trap();  // the decoder makes keys and mouse events only
        }
    }
    return 0;
}
