#include "listing/sort_orders.h"

#include <algorithm>

namespace drav {

namespace {

int fold(unsigned char c) { return (c >= 'a' && c <= 'z') ? c - 'a' + 'A' : c; }

// Character order with a-z folded to A-Z; a prefix comes first.
int compare_folded(const std::string& a, const std::string& b) {
    size_t n = std::min(a.size(), b.size());
    for (size_t i = 0; i < n; ++i) {
        int d = fold(static_cast<unsigned char>(a[i])) - fold(static_cast<unsigned char>(b[i]));
        if (d != 0) return d;
    }
    return (a.size() > n) - (b.size() > n);
}

int sign(int64_t v) { return (v > 0) - (v < 0); }

int order_none(const DirEntry& a, const DirEntry& b) {
    if (int r = compare_dot_entries(a, b)) return r;
    return compare_directories_first(a, b);
}
int order_name(const DirEntry& a, const DirEntry& b) {
    if (int r = order_none(a, b)) return r;
    return compare_names(a, b);
}
int order_extension(const DirEntry& a, const DirEntry& b) {
    if (int r = order_none(a, b)) return r;
    if (int r = compare_extensions(a, b)) return r;
    return compare_names(a, b);
}
int order_size_smallest(const DirEntry& a, const DirEntry& b) {
    if (int r = order_none(a, b)) return r;
    if (int r = -compare_sizes(a, b)) return r;
    return compare_names(a, b);
}
int order_size_largest(const DirEntry& a, const DirEntry& b) {
    if (int r = order_none(a, b)) return r;
    if (int r = compare_sizes(a, b)) return r;
    return compare_names(a, b);
}
int order_date_earliest(const DirEntry& a, const DirEntry& b) {
    if (int r = order_none(a, b)) return r;
    if (int r = compare_dates(a, b)) return r;
    return compare_names(a, b);
}
int order_date_latest(const DirEntry& a, const DirEntry& b) {
    if (int r = order_none(a, b)) return r;
    if (int r = -compare_dates(a, b)) return r;
    return compare_names(a, b);
}

const Comparator orders[] = {order_none,          order_name,         order_extension,
                             order_size_smallest, order_size_largest, order_date_earliest,
                             order_date_latest};

}  // namespace

int32_t name_value(const std::string& name) {
    size_t i = 0;
    bool negative = false;
    if (i < name.size() && (name[i] == '+' || name[i] == '-')) negative = name[i++] == '-';
    // Read as a 32-bit signed number: overflow wraps as it would in the
    // original run-time's conversion, so compute in 64 bits and truncate.
    uint32_t value = 0;
    for (; i < name.size() && name[i] >= '0' && name[i] <= '9'; ++i)
        value = value * 10u + static_cast<uint32_t>(name[i] - '0');
    return static_cast<int32_t>(negative ? 0u - value : value);
}

int compare_dot_entries(const DirEntry& a, const DirEntry& b) {
    if (a.name == ".") return -1;
    if (b.name == ".") return 1;
    if (a.name == "..") return -1;
    if (b.name == "..") return 1;
    return 0;
}

int compare_directories_first(const DirEntry& a, const DirEntry& b) {
    bool da = (a.attributes & ATTR_DIRECTORY) != 0;
    bool db = (b.attributes & ATTR_DIRECTORY) != 0;
    if (da == db) return 0;
    return da ? -1 : 1;
}

int compare_names(const DirEntry& a, const DirEntry& b) {
    int32_t va = name_value(a.name), vb = name_value(b.name);
    if (va != vb) return va < vb ? -1 : 1;
    return compare_folded(a.name, b.name);
}

int compare_extensions(const DirEntry& a, const DirEntry& b) {
    return compare_folded(a.extension, b.extension);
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

void sort_entries(std::vector<DirEntry>& entries, uint16_t sort_method) {
    // Sort positions rather than the records themselves: an entry is several
    // strings, a position is one number, and big directories move a lot.
    Comparator cmp = sort_comparator(sort_method);
    std::vector<uint32_t> order(entries.size());
    for (uint32_t i = 0; i < order.size(); ++i) order[i] = i;
    std::sort(order.begin(), order.end(),
              [&](uint32_t a, uint32_t b) { return cmp(entries[a], entries[b]) < 0; });
    std::vector<DirEntry> sorted;
    sorted.reserve(entries.size());
    for (uint32_t i : order) sorted.push_back(std::move(entries[i]));
    entries = std::move(sorted);
}

}  // namespace drav
