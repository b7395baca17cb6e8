#pragma once
#include <algorithm>

#include "platform.h"

namespace platform {

// A console's block write, for back ends that keep the screen themselves:
// copies the region of the block into an 80x30 image, clipped to it, and
// writes the clipped region back.
inline void writeregion(cell *image, const cell *grid, coord blocksize, coord blockorigin,
                        rect *region) {
    region->right = std::min<std::int16_t>(region->right, screenwidth - 1);
    region->bottom = std::min<std::int16_t>(region->bottom, screenheight - 1);
    for (int y = region->top; y <= region->bottom; ++y)
        for (int x = region->left; x <= region->right; ++x) {
            const int row = blockorigin.y + y - region->top;
            const int column = blockorigin.x + x - region->left;
            if (row < blocksize.y && column < blocksize.x)
                image[y * screenwidth + x] = grid[row * blocksize.x + column];
        }
}

}  // namespace platform
