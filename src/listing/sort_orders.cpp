#include "listing/sort_orders.h"

#include <algorithm>
#include <string_view>

#include "platform/ascii.h"

namespace drav {

namespace {

int fold(char c) { return static_cast<unsigned char>(ascii_upper(c)); }

// Character order with a-z folded to A-Z; a prefix comes first.
int compare_folded(std::string_view a, std::string_view b) {
    size_t n = std::min(a.size(), b.size());
    for (size_t i = 0; i < n; ++i) {
        int d = fold(a[i]) - fold(b[i]);
        if (d != 0) return d;
    }
    return (a.size() > n) - (b.size() > n);
}

int sign(int64_t v) { return (v > 0) - (v < 0); }

// What each order compares once the dot entries and the directories have
// been put first (steps 1 and 2 of every order).
int tail_none(const DirEntry&, const DirEntry&) { return 0; }
int tail_name(const DirEntry& a, const DirEntry& b) { return compare_names(a, b); }
int tail_extension(const DirEntry& a, const DirEntry& b) {
    if (int r = compare_extensions(a, b)) return r;
    return compare_names(a, b);
}
int tail_size_smallest(const DirEntry& a, const DirEntry& b) {
    if (int r = -compare_sizes(a, b)) return r;
    return compare_names(a, b);
}
int tail_size_largest(const DirEntry& a, const DirEntry& b) {
    if (int r = compare_sizes(a, b)) return r;
    return compare_names(a, b);
}
int tail_date_earliest(const DirEntry& a, const DirEntry& b) {
    if (int r = compare_dates(a, b)) return r;
    return compare_names(a, b);
}
int tail_date_latest(const DirEntry& a, const DirEntry& b) {
    if (int r = -compare_dates(a, b)) return r;
    return compare_names(a, b);
}


template <Comparator tail>
int whole_order(const DirEntry& a, const DirEntry& b) {
    if (int r = compare_dot_entries(a, b)) return r;
    if (int r = compare_directories_first(a, b)) return r;
    return tail(a, b);
}

const Comparator orders[] = {whole_order<tail_none>,          whole_order<tail_name>,
                             whole_order<tail_extension>,     whole_order<tail_size_smallest>,
                             whole_order<tail_size_largest>,  whole_order<tail_date_earliest>,
                             whole_order<tail_date_latest>};

// Steps 1 and 2 as one number: ".", "..", directories, other entries.
int rank(const DirEntry& e) {
    if (e.name() == ".") return 0;
    if (e.name() == "..") return 1;
    return is_directory(e) ? 2 : 3;
}

}  // namespace

namespace {

// The number a name begins with, as text: its sign and its digits without
// leading zeros ("" for zero and for a name without one).
struct LeadingNumber {
    bool negative = false;
    std::string_view digits;
};

LeadingNumber leading_number(std::string_view name) {
    LeadingNumber n;
    size_t i = 0;
    if (i < name.size() && (name[i] == '+' || name[i] == '-')) n.negative = name[i++] == '-';
    while (i < name.size() && name[i] == '0') ++i;
    size_t start = i;
    while (i < name.size() && name[i] >= '0' && name[i] <= '9') ++i;
    n.digits = name.substr(start, i - start);
    if (n.digits.empty()) n.negative = false;  // -0 is 0
    return n;
}

}  // namespace

int compare_name_values(std::string_view a, std::string_view b) {
    LeadingNumber x = leading_number(a), y = leading_number(b);
    if (x.negative != y.negative) return x.negative ? -1 : 1;
    // Same sign: more digits is further from zero, else the digits decide.
    int magnitude = x.digits.size() != y.digits.size() ? (x.digits.size() < y.digits.size() ? -1 : 1)
                                                        : x.digits.compare(y.digits);
    magnitude = (magnitude > 0) - (magnitude < 0);
    return x.negative ? -magnitude : magnitude;
}

int compare_dot_entries(const DirEntry& a, const DirEntry& b) {
    if (a.name() == ".") return -1;
    if (b.name() == ".") return 1;
    if (a.name() == "..") return -1;
    if (b.name() == "..") return 1;
    return 0;
}

int compare_directories_first(const DirEntry& a, const DirEntry& b) {
    bool da = is_directory(a);
    bool db = is_directory(b);
    if (da == db) return 0;
    return da ? -1 : 1;
}

int compare_names(const DirEntry& a, const DirEntry& b) {
    if (int r = compare_name_values(a.name(), b.name())) return r;
    return compare_folded(a.name(), b.name());
}

int compare_extensions(const DirEntry& a, const DirEntry& b) {
    return compare_folded(a.extension(), b.extension());
}

int compare_sizes(const DirEntry& a, const DirEntry& b) {
    if (a.size == b.size) return 0;
    return a.size > b.size ? -1 : 1;
}

int compare_dates(const DirEntry& a, const DirEntry& b) {
    if (a.date != b.date) return sign(static_cast<int64_t>(a.date) - b.date);
    return sign(static_cast<int64_t>(a.time) - b.time);
}

Comparator sort_comparator(uint16_t sort_method) {
    return sort_method <= SORT_DATE_LATEST ? orders[sort_method] : orders[SORT_NONE];
}

namespace {

// Sort keys: for each entry one run of bytes whose plain byte order
// (memcmp, then the shorter first) is the order's own after steps 1 and 2,
// so the sort compares keys instead of working the rules out again for
// every pair.
class SortKeys {
public:
    explicit SortKeys(size_t count) { at_.reserve(count + 1); }

    void add(const DirEntry& e, uint16_t method) {
        at_.push_back(static_cast<uint32_t>(bytes_.size()));
        switch (method) {
        case SORT_EXTENSION:
            put_folded(e.extension());
            bytes_ += '\0';  // no name holds a NUL: a shorter extension comes first
            break;
        case SORT_SIZE_SMALLEST:
        case SORT_SIZE_LARGEST:
            put_big_endian(method == SORT_SIZE_LARGEST ? ~e.size : e.size, 8);
            break;
        case SORT_DATE_EARLIEST:
        case SORT_DATE_LATEST: {
            uint32_t when = static_cast<uint32_t>(e.date) << 16 | e.time;
            put_big_endian(method == SORT_DATE_LATEST ? ~when : when, 4);
            break;
        }
        default:
            break;
        }
        put_name(e.name());
    }
    void done() { at_.push_back(static_cast<uint32_t>(bytes_.size())); }

    std::string_view key(uint32_t index) const {
        return std::string_view(bytes_).substr(at_[index], at_[index + 1] - at_[index]);
    }

private:
    void put_big_endian(uint64_t value, int size) {
        for (int shift = 8 * (size - 1); shift >= 0; shift -= 8) bytes_ += static_cast<char>(value >> shift);
    }
    void put_folded(std::string_view text) {
        for (char c : text) bytes_ += ascii_upper(c);
    }
    // The name order: the leading number by value (negative ones first, the
    // larger magnitude first among them; then names without one or with
    // zero; then positive ones, the more digits the larger), then the name
    // with letters folded.
    void put_name(std::string_view name) {
        LeadingNumber n = leading_number(name);
        if (n.digits.empty()) {
            bytes_ += '\1';
        } else if (n.negative) {
            bytes_ += '\0';
            put_big_endian(~static_cast<uint32_t>(n.digits.size()), 4);
            for (char d : n.digits) bytes_ += static_cast<char>(0xFF - static_cast<unsigned char>(d));
        } else {
            bytes_ += '\2';
            put_big_endian(static_cast<uint32_t>(n.digits.size()), 4);
            bytes_ += n.digits;
        }
        put_folded(name);
    }

    std::string bytes_;
    std::vector<uint32_t> at_;
};

}  // namespace

void sort_entries(std::vector<DirEntry>& entries, uint16_t sort_method) {
    // Sort positions rather than the records themselves, with steps 1 and 2
    // worked out once per entry. The order is the comparator's; the sort is
    // not stable.
    if (sort_method > SORT_DATE_LATEST) sort_method = SORT_NONE;
    struct Key {
        uint32_t rank;
        uint32_t index;
    };
    std::vector<Key> keys(entries.size());
    for (uint32_t i = 0; i < keys.size(); ++i) keys[i] = {static_cast<uint32_t>(rank(entries[i])), i};
    auto by_rank = [](const Key& a, const Key& b) { return a.rank < b.rank; };
    if (sort_method == SORT_NONE) {
        // Only the four ranks to order: group them, as any sort may. A
        // listing of plain files is already in order.
        if (std::is_sorted(keys.begin(), keys.end(), by_rank)) return;
        std::stable_sort(keys.begin(), keys.end(), by_rank);
    } else {
        SortKeys sort_keys(entries.size());
        for (const DirEntry& e : entries) sort_keys.add(e, sort_method);
        sort_keys.done();
        // The rank and the key's first seven bytes in one number decide most
        // pairs; only equal ones compare the whole keys.
        struct Prefixed {
            uint64_t prefix;
            uint32_t index;
        };
        std::vector<Prefixed> order(keys.size());
        for (uint32_t i = 0; i < order.size(); ++i) {
            uint64_t prefix = keys[i].rank;
            std::string_view key = sort_keys.key(i);
            for (size_t b = 0; b < 7; ++b) prefix = prefix << 8 | (b < key.size() ? static_cast<uint8_t>(key[b]) : 0);
            order[i] = {prefix, i};
        }
        std::sort(order.begin(), order.end(), [&](const Prefixed& a, const Prefixed& b) {
            if (a.prefix != b.prefix) return a.prefix < b.prefix;
            return sort_keys.key(a.index) < sort_keys.key(b.index);
        });
        for (uint32_t i = 0; i < order.size(); ++i) keys[i].index = order[i].index;
    }
    // Moves the records into place one cycle of the permutation at a time:
    // position i takes the record at keys[i].index.
    for (uint32_t i = 0; i < keys.size(); ++i) {
        if (keys[i].index == i) continue;
        DirEntry held = entries[i];
        uint32_t at = i;
        while (keys[at].index != i) {
            uint32_t from = keys[at].index;
            entries[at] = entries[from];
            keys[at].index = at;
            at = from;
        }
        entries[at] = held;
        keys[at].index = at;
    }
}

}  // namespace drav
