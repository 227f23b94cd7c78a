// The seven sort orders of a listing.
#pragma once

#include <cstdint>
#include <string_view>
#include <vector>

#include "listing/dir_entry.h"

namespace drav {

enum SortMethod : uint16_t {
    SORT_NONE = 0,
    SORT_NAME = 1,
    SORT_EXTENSION = 2,
    SORT_SIZE_SMALLEST = 3,
    SORT_SIZE_LARGEST = 4,
    SORT_DATE_EARLIEST = 5,
    SORT_DATE_LATEST = 6,
};

// Negative when a comes first, positive when b does, 0 when the order leaves
// them equal.
using Comparator = int (*)(const DirEntry& a, const DirEntry& b);

// Compares the numbers two names begin with (an optional sign and decimal
// digits; 0 for a name without one) by value, however many digits they
// have: negative when a's is smaller, positive when larger, 0 when equal.
int compare_name_values(std::string_view a, std::string_view b);

int compare_dot_entries(const DirEntry& a, const DirEntry& b);
int compare_directories_first(const DirEntry& a, const DirEntry& b);
int compare_names(const DirEntry& a, const DirEntry& b);
int compare_extensions(const DirEntry& a, const DirEntry& b);
int compare_sizes(const DirEntry& a, const DirEntry& b);
int compare_dates(const DirEntry& a, const DirEntry& b);

// The comparator of a sort method; values outside 0-6 give order 0.
Comparator sort_comparator(uint16_t sort_method);

// Sorts in place. The sort is not stable: entries the comparator calls
// equal come out in no defined order.
void sort_entries(std::vector<DirEntry>& entries, uint16_t sort_method);

}  // namespace drav
