#include "display/pixel_target.h"

#include <algorithm>

void fillPixels(const PixelTarget& target, int x, int y, int width, int height, std::uint32_t colour) {
    const int left = std::max(x, 0), right = std::min(x + width, target.width);
    const int top = std::max(y, 0), bottom = std::min(y + height, target.height);
    if (left >= right) return;
    for (int row = top; row < bottom; ++row) std::fill_n(target.row(row) + left, right - left, colour);
}
