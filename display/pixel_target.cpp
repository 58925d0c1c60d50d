#include "display/pixel_target.h"

#include <algorithm>
#include <cstring>

void fillPixels(const PixelTarget& target, int x, int y, int width, int height, std::uint32_t colour) {
    const int left = std::max(x, 0), right = std::min(x + width, target.width);
    const int top = std::max(y, 0), bottom = std::min(y + height, target.height);
    if (left >= right || top >= bottom) return;
    // One row a pixel at a time, the others copied from it: the copy moves many pixels a step
    // where the loop stores one (the grid fills wide blocks past its last column).
    std::uint32_t* first = target.row(top) + left;
    std::fill_n(first, right - left, colour);
    const std::size_t rowBytes = sizeof(std::uint32_t) * static_cast<std::size_t>(right - left);
    for (int row = top + 1; row < bottom; ++row) std::memcpy(target.row(row) + left, first, rowBytes);
}
