#include "editor/editor_drawing.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <span>
#include <vector>

namespace {

// The grid's paper, ink and the shades that tell positions apart.
constexpr std::uint32_t kGap = 0xFFB8B8B8;
constexpr std::uint32_t kPaper = 0xFFFFFFFF;
constexpr std::uint32_t kInk = 0xFF000000;
constexpr std::uint32_t kBlank = 0xFFE4E4E4;       // a position whose glyph has no ink
constexpr std::uint32_t kUnassigned = 0xFFF2D4D4;  // a code GB2312 leaves empty
constexpr std::uint32_t kUnassignedMark = 0xFFC89090;
constexpr std::uint32_t kSelectedPaper = 0xFFC8DCFF;
constexpr std::uint32_t kSelectedBlank = 0xFFA8C0E8;
constexpr std::uint32_t kSelectedInk = 0xFF002060;
constexpr std::uint32_t kCurrentFrame = 0xFFD03000;

// The dot editor's.
constexpr std::uint32_t kDotPaper = 0xFFFFFFFF;
constexpr std::uint32_t kDotInk = 0xFF101010;
constexpr std::uint32_t kDotLines = 0xFFC8C8C8;
constexpr std::uint32_t kDotCursor = 0xFFD03000;

// The eight pixels of each byte of a row, ink for each bit set from bit 7 on, unselected or selected.
const std::array<std::array<std::uint32_t, 8>, 256>& bytePixels(bool selected) {
    static const auto tables = [] {
        std::array<std::array<std::array<std::uint32_t, 8>, 256>, 2> made{};
        for (int chosen = 0; chosen < 2; ++chosen)
            for (int byte = 0; byte < 256; ++byte)
                for (int bit = 0; bit < 8; ++bit)
                    made[chosen][byte][bit] =
                        (byte & (0x80 >> bit)) ? (chosen ? kSelectedInk : kInk) : (chosen ? kSelectedPaper : kPaper);
        return made;
    }();
    return tables[selected ? 1 : 0];
}

void setPixel(const PixelTarget& target, int x, int y, std::uint32_t colour) { fillPixels(target, x, y, 1, 1, colour); }

// The rows and columns of the cells an area of the viewport meets, past the grid's end too.
struct CellSpan {
    int firstColumn;
    int lastColumn;
    int firstRow;
    int lastRow;
};

// The grid drawn into one target: the editor, the area the target shows and a row's scratch.
struct GridPainter {
    const FontEditor& editor;
    const PixelTarget& target;
    Rect area;
    int pitchX;
    int pitchY;
    std::vector<std::uint32_t> rowPixels;

    CellSpan cellsMeeting() const {
        const int scrollX = editor.grid.scrollX, scrollY = editor.grid.scrollY;
        return {(area.left + scrollX) / pitchX, (area.right - 1 + scrollX) / pitchX, (area.top + scrollY) / pitchY,
                (area.bottom - 1 + scrollY) / pitchY};
    }

    // The lines between the cells, and the gap colour past the grid; the cells cover the rest.
    void paintLines(const CellSpan& cells) const {
        const int scrollX = editor.grid.scrollX, scrollY = editor.grid.scrollY;
        const int gridRight = static_cast<int>(editor.shape.columns) * pitchX + 1 - scrollX - area.left;
        const int gridBottom = static_cast<int>(editor.shape.rows) * pitchY + 1 - scrollY - area.top;
        fillPixels(target, gridRight, 0, target.width, target.height, kGap);
        fillPixels(target, 0, gridBottom, target.width, target.height, kGap);
        for (int row = cells.firstRow; row <= cells.lastRow + 1; ++row)
            fillPixels(target, 0, row * pitchY - scrollY - area.top, gridRight, 1, kGap);
        fillPixels(target, gridRight - 1, 0, 1, gridBottom, kGap);  // each cell draws the line on its left
    }

    // Each cell of `cells` in the grid: its glyph, or the gap colour past the last position.
    std::uint32_t paintGlyphs(const CellSpan& cells) {
        const int scrollX = editor.grid.scrollX, scrollY = editor.grid.scrollY;
        const auto columns = static_cast<int>(editor.shape.columns), rows = static_cast<int>(editor.shape.rows);
        std::uint32_t painted = 0;
        for (int row = cells.firstRow; row <= cells.lastRow && row < rows; ++row) {
            for (int column = cells.firstColumn; column <= cells.lastColumn && column < columns; ++column) {
                const std::uint32_t index =
                    static_cast<std::uint32_t>(row) * editor.shape.columns + static_cast<std::uint32_t>(column);
                const int left = column * pitchX + 1 - scrollX - area.left;
                const int top = row * pitchY + 1 - scrollY - area.top;
                if (index >= editor.positions) {  // the last row's cells past the last position
                    fillPixels(target, left, top, pitchX, pitchY, kGap);
                    continue;
                }
                ++painted;
                paintCell(index, glyphBytesAt(index), left, top);
            }
        }
        return painted;
    }

    // Position `index`'s bytes; none where the font ends before them.
    std::span<const std::uint8_t> glyphBytesAt(std::uint32_t index) const {
        const std::uint32_t size = glyphBytes(editor.document.format);
        const std::size_t start = std::size_t{index} * size;
        if (start + size > editor.document.bytes.size()) return {};
        return std::span<const std::uint8_t>(editor.document.bytes).subspan(start, size);
    }

    // Draws position `index` (its bytes `glyph`, none past the font's end) with its top-left dot at
    // `left`, `top` of the target.
    void paintCell(std::uint32_t index, std::span<const std::uint8_t> glyph, int left, int top) {
        const FontFormat& format = editor.document.format;
        const int zoom = editor.grid.zoom;
        const int cellWidth = static_cast<int>(format.width) * zoom,
                  cellHeight = static_cast<int>(format.height) * zoom;
        const bool selected = editor.selected[index] != 0;
        // No byte but zero: the first is zero and every byte equals the next.
        const bool blank =
            glyph.empty() || (glyph[0] == 0 && std::memcmp(glyph.data(), glyph.data() + 1, glyph.size() - 1) == 0);
        // The common case, 1:1 and whole bytes a row, fully inside: a byte at a time, the line on the
        // cell's left drawn with each row.
        const bool fast = !blank && format.storage == GlyphStorage::Rows && zoom == 1 && format.width % 8 == 0 &&
                          left >= 1 && left + cellWidth <= target.width;
        if (!fast) fillPixels(target, left - 1, top, 1, cellHeight, kGap);
        if (blank && editor.unassigned[index]) {
            fillPixels(target, left, top, cellWidth, cellHeight, selected ? kSelectedBlank : kUnassigned);
            for (int d = 0; d < std::min(cellWidth, cellHeight); ++d) {  // a cross marks it
                setPixel(target, left + d, top + d, kUnassignedMark);
                setPixel(target, left + cellWidth - 1 - d, top + d, kUnassignedMark);
            }
            return;
        }
        if (blank) {
            fillPixels(target, left, top, cellWidth, cellHeight, selected ? kSelectedBlank : kBlank);
            return;
        }
        if (fast) {
            const std::array<std::array<std::uint32_t, 8>, 256>& pixels = bytePixels(selected);
            const std::uint32_t perLine = bytesPerLine(format);
            for (std::uint32_t y = 0; y < format.height; ++y) {
                const int line = top + static_cast<int>(y);
                if (line < 0 || line >= target.height) continue;
                std::uint32_t* out = target.row(line) + left;
                out[-1] = kGap;
                for (std::uint32_t k = 0; k < perLine; ++k, out += 8)
                    std::memcpy(out, pixels[glyph[y * perLine + k]].data(), sizeof(std::uint32_t) * 8);
            }
            return;
        }
        const std::uint32_t paper = selected ? kSelectedPaper : kPaper, ink = selected ? kSelectedInk : kInk;
        const int clipLeft = std::max(left, 0), clipRight = std::min(left + cellWidth, target.width);
        if (clipLeft >= clipRight) return;
        rowPixels.resize(static_cast<std::size_t>(cellWidth));
        for (std::uint32_t y = 0; y < format.height; ++y) {
            const int first = top + static_cast<int>(y) * zoom;
            if (first + zoom <= 0 || first >= target.height) continue;
            std::uint32_t* out = rowPixels.data();
            for (std::uint32_t x = 0; x < format.width; ++x) {
                const std::uint32_t colour = dotAt(format, glyph, x, y) ? ink : paper;
                for (int z = 0; z < zoom; ++z) *out++ = colour;
            }
            for (int line = std::max(first, 0); line < std::min(first + zoom, target.height); ++line)
                std::copy(rowPixels.begin() + (clipLeft - left), rowPixels.begin() + (clipRight - left),
                          target.row(line) + clipLeft);
        }
    }

    // A ring of one pixel on the lines around the current glyph's cell.
    void paintCurrentFrame() const {
        const Rect cell = gridCellRect(editor, editor.current);
        const int left = cell.left - 1 - area.left, top = cell.top - 1 - area.top;
        const int width = cell.right - cell.left + 2, height = cell.bottom - cell.top + 2;
        fillPixels(target, left, top, width, 1, kCurrentFrame);
        fillPixels(target, left, top + height - 1, width, 1, kCurrentFrame);
        fillPixels(target, left, top, 1, height, kCurrentFrame);
        fillPixels(target, left + width - 1, top, 1, height, kCurrentFrame);
    }
};

// The dot cursor on the square `square` of the dot editor: a ring inside it, two pixels thick
// and solid with the keyboard's focus, one pixel dotted (one on, two off) without.
void paintDotCursor(const PixelTarget& target, Rect square, bool focused) {
    const int left = square.left + 1, top = square.top + 1;
    const int right = square.right - 1, bottom = square.bottom - 1;  // the ring's outer edge, inclusive
    if (focused) {
        fillPixels(target, left, top - 1, right - left + 1, 1, kDotCursor);
        fillPixels(target, left - 1, top, right - left + 2, 1, kDotCursor);
        fillPixels(target, left - 1, top, 2, bottom - top, kDotCursor);
        fillPixels(target, right - 1, top, 2, bottom - top + 1, kDotCursor);
        fillPixels(target, left - 1, bottom - 1, right - left + 2, 1, kDotCursor);
        fillPixels(target, left, bottom, right - left + 1, 1, kDotCursor);
        return;
    }
    // Around the ring from its top-left corner, clockwise, every third pixel from the second on.
    const int side = right - left;
    if (side <= 0) return;
    for (int d = 1; d < 4 * side; d += 3) {
        const int edge = d / side, along = d % side;
        const int x = edge == 0 ? left + along : edge == 1 ? right : edge == 2 ? right - along : left;
        const int y = edge == 0 ? top : edge == 1 ? top + along : edge == 2 ? bottom : bottom - along;
        setPixel(target, x, y, kDotCursor);
    }
}

}  // namespace

std::uint32_t drawGridArea(const FontEditor& editor, const PixelTarget& target, Rect area) {
    GridPainter painter{editor, target, area, gridPitchX(editor), gridPitchY(editor), {}};
    const CellSpan cells = painter.cellsMeeting();
    painter.paintLines(cells);
    const std::uint32_t painted = painter.paintGlyphs(cells);
    painter.paintCurrentFrame();
    return painted;
}

void drawDotEditor(const FontEditor& editor, const PixelTarget& target, std::uint32_t background, bool focused) {
    const FontFormat& format = editor.document.format;
    const auto width = static_cast<int>(format.width), height = static_cast<int>(format.height);
    const int dot = dotSize(editor);
    const EditPoint origin = dotOrigin(editor);
    fillPixels(target, 0, 0, target.width, target.height, background);
    fillPixels(target, origin.x, origin.y, dot * width, dot * height, kDotPaper);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            if (currentDotInk(editor, x, y))
                fillPixels(target, origin.x + x * dot, origin.y + y * dot, dot, dot, kDotInk);
    if (dot >= 4) {  // each line one past the cell's last pixel, as long as the cell and one more
        for (int x = 0; x <= width; ++x)
            fillPixels(target, origin.x + x * dot, origin.y, 1, dot * height + 1, kDotLines);
        for (int y = 0; y <= height; ++y)
            fillPixels(target, origin.x, origin.y + y * dot, dot * width + 1, 1, kDotLines);
    }
    paintDotCursor(target, dotRect(editor, editor.dotCursor.x, editor.dotCursor.y), focused);
}
