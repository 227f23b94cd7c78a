// The list engine shared by the file panel, the tree window and the print
// queue: first visible item, selected item, item count and a row painter.
#pragma once

#include <functional>

namespace drav {

// Draws one row, with the cursor at column 1 of the row in the current
// window: the item of that index, or a blank row when index > last.
using DrawItemFn = std::function<void(int index, bool highlighted)>;

struct ScrollList {
    int top = 0;        // item shown on the first row
    int selected = 0;   // selected item
    int last = -1;      // item count - 1; -1 for an empty list
    int page = 0;       // rows - 1
    DrawItemFn draw;
};

}  // namespace drav
