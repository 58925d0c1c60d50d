/*
 * Draws every position of the font as a scrolled grid of cells, with one gap line between cells,
 * and keeps the current position, a selection anchor and one selection flag per position. A paint
 * of the viewport runs through paintCells: it picks the pixels to write (the backing store itself
 * or image_), finds the rows and columns the area meets, lays down the gap lines, then each cell's
 * dots, then the current cell's frame with the painter. Two GridHeader strips sit in the viewport
 * margins and call back into paintRowHeader and paintColumnHeader, repainted when scrolling moves
 * along their axis. Keys and the mouse change the selection through selectOnly or selectBetween,
 * then call setCurrent, which scrolls the cell into view and reports it through onCurrentChanged.
 */
#include "karunel-edit/glyph_grid.h"

#include <QImage>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPaintEngine>
#include <QPaintEvent>
#include <QPainter>
#include <QScrollBar>
#include <QToolTip>
#include <QWheelEvent>
#include <algorithm>
#include <array>
#include <cstring>

namespace {

// Paper, ink and the shades that tell positions apart.
constexpr QRgb kGap = 0xFFB8B8B8;
constexpr QRgb kPaper = 0xFFFFFFFF;
constexpr QRgb kInk = 0xFF000000;
constexpr QRgb kBlank = 0xFFE4E4E4;       // a position whose glyph has no ink
constexpr QRgb kUnassigned = 0xFFF2D4D4;  // a code GB2312 leaves empty
constexpr QRgb kUnassignedMark = 0xFFC89090;
constexpr QRgb kSelectedPaper = 0xFFC8DCFF;
constexpr QRgb kSelectedBlank = 0xFFA8C0E8;
constexpr QRgb kSelectedInk = 0xFF002060;
constexpr QColor kCurrentFrame{0xD0, 0x30, 0x00};

// Fills the part of the rectangle that lies inside `image`.
void fillBlock(const GridPixels& image, int x, int y, int width, int height, QRgb colour) {
    const int left = std::max(x, 0), right = std::min(x + width, image.width);
    const int top = std::max(y, 0), bottom = std::min(y + height, image.height);
    if (left >= right) return;
    for (int row = top; row < bottom; ++row) std::fill_n(image.row(row) + left, right - left, colour);
}

// The eight pixels of each byte of a row, ink for each bit set from bit 7 on, unselected or selected.
const std::array<std::array<QRgb, 8>, 256>& bytePixels(bool selected) {
    static const auto tables = [] {
        std::array<std::array<std::array<QRgb, 8>, 256>, 2> made{};
        for (int chosen = 0; chosen < 2; ++chosen)
            for (int byte = 0; byte < 256; ++byte)
                for (int bit = 0; bit < 8; ++bit)
                    made[chosen][byte][bit] =
                        (byte & (0x80 >> bit)) ? (chosen ? kSelectedInk : kInk) : (chosen ? kSelectedPaper : kPaper);
        return made;
    }();
    return tables[selected ? 1 : 0];
}

}  // namespace

// A strip beside the grid with the labels of its rows or columns, kept in step with the scrolling.
class GridHeader : public QWidget {
public:
    // Holds a reference to the grid, which is also its Qt parent and so outlives it.
    GridHeader(const GlyphGrid& grid, bool rows, QWidget* parent) : QWidget(parent), grid_(grid), rows_(rows) {}

protected:
    // Only the update rect is cleared, but the labels are laid out against the whole strip so each
    // lands where the scrolled grid puts its row or column.
    void paintEvent(QPaintEvent* event) override {
        QPainter painter(this);
        painter.fillRect(event->rect(), palette().window());
        if (rows_) {
            grid_.paintRowHeader(painter, rect());
        } else {
            grid_.paintColumnHeader(painter, rect());
        }
    }

private:
    const GlyphGrid& grid_;
    bool rows_;
};

// selected_ is sized from positions_, which is declared before it and so already set when
// selected_ is built.
GlyphGrid::GlyphGrid(const FontDocument& document, QWidget* parent)
    : QAbstractScrollArea(parent),
      document_(document),
      shape_(gridShapeOf(document.format)),
      positions_(positionCount(document.format)),
      selected_(positions_, 0),
      rowHeader_(new GridHeader(*this, true, this)),
      columnHeader_(new GridHeader(*this, false, this)) {
    // Worked out once per position here, so painting reads a flag instead of looking up a code for
    // every cell.
    unassigned_.resize(positions_);
    for (std::uint32_t i = 0; i < positions_; ++i) unassigned_[i] = isUnassignedGb2312(document.format, i);
    // Qt then skips clearing the viewport before a paint; paintCells must write every pixel of the
    // area itself, which the lines, cells and past-the-grid gap fills do between them.
    viewport()->setAttribute(Qt::WA_OpaquePaintEvent);
    // Needed so mouseMoveEvent arrives with no button held, for the tooltip and onHovered.
    viewport()->setMouseTracking(true);
    setFocusPolicy(Qt::StrongFocus);
    const QFontMetrics metrics(font());
    // The left margin fits about three label characters, the top one text line plus 4 pixels;
    // placeHeaders puts the two strips into exactly these margins.
    setViewportMargins(metrics.horizontalAdvance("FFW"), metrics.height() + 4, 0, 0);
    // Glyph 0 starts selected, guarded for a font with no positions.
    if (positions_ > 0) selected_[0] = 1;
    updateScrollRanges();
}

// One cell's dots plus one gap line: width 16 at zoom 2 gives 33 pixels per column.
int GlyphGrid::pitchX() const { return static_cast<int>(document_.format.width) * zoom_ + 1; }
int GlyphGrid::pitchY() const { return static_cast<int>(document_.format.height) * zoom_ + 1; }

// The +1 skips the gap line on the cell's left and top, and the size is the dots alone, pitch
// minus one. With 16 columns, index 35 is column 3, row 2; at pitch 17 and no scrolling its left
// edge is 52.
QRect GlyphGrid::cellRect(std::uint32_t index) const {
    const int column = static_cast<int>(index % shape_.columns), row = static_cast<int>(index / shape_.columns);
    return QRect(column * pitchX() + 1 - horizontalScrollBar()->value(),
                 row * pitchY() + 1 - verticalScrollBar()->value(), pitchX() - 1, pitchY() - 1);
}

// The sign test comes before the division because integer division truncates toward zero: -5 / 17
// would give column 0. A point on a gap line counts as the cell to its right or below, and a spot
// in the short last row past positions_ gives nullopt.
std::optional<std::uint32_t> GlyphGrid::indexAt(QPoint point) const {
    const int x = point.x() + horizontalScrollBar()->value(), y = point.y() + verticalScrollBar()->value();
    if (x < 0 || y < 0) return std::nullopt;
    const auto column = static_cast<std::uint32_t>(x / pitchX()), row = static_cast<std::uint32_t>(y / pitchY());
    if (column >= shape_.columns || row >= shape_.rows) return std::nullopt;
    const std::uint32_t index = row * shape_.columns + column;
    return index < positions_ ? std::optional(index) : std::nullopt;
}

// Scans every flag, so the cost grows with the position count, not with the selection's size.
std::vector<std::uint32_t> GlyphGrid::selection() const {
    std::vector<std::uint32_t> indexes;
    for (std::uint32_t i = 0; i < positions_; ++i)
        if (selected_[i]) indexes.push_back(i);
    return indexes;
}

// Neither the current glyph nor the anchor moves.
void GlyphGrid::selectAll() {
    std::fill(selected_.begin(), selected_.end(), 1);
    selectionChanged();
}

// The ranges are updated before ensureVisible because the scroll bars clamp any value set to their
// range, and the old range fits the old zoom.
void GlyphGrid::setZoom(int zoom) {
    zoom = std::clamp(zoom, 1, kMostZoom);
    if (zoom == zoom_) return;
    zoom_ = zoom;
    updateScrollRanges();
    ensureVisible(current_);
    viewport()->update();
    rowHeader_->update();
    columnHeader_->update();
}

// An index past the last position is ignored. Resetting the anchor makes a following Shift move
// extend from here.
void GlyphGrid::goTo(std::uint32_t index) {
    if (index >= positions_) return;
    anchor_ = index;
    selectOnly(index);
    setCurrent(index);
}

// Both rects are taken after ensureVisible has scrolled, so they match what is on screen; they are
// widened by one pixel because the frame is drawn on the gap lines around the cell. The old cell
// is redrawn so its frame disappears.
void GlyphGrid::setCurrent(std::uint32_t index) {
    const std::uint32_t before = current_;
    current_ = index;
    ensureVisible(index);
    viewport()->update(cellRect(before).adjusted(-1, -1, 1, 1));
    viewport()->update(cellRect(index).adjusted(-1, -1, 1, 1));
    if (onCurrentChanged) onCurrentChanged(index);
}

// Callers pass an index below positions_; it is not checked here.
void GlyphGrid::selectOnly(std::uint32_t index) {
    std::fill(selected_.begin(), selected_.end(), 0);
    selected_[index] = 1;
    selectionChanged();
}

// With 16 columns, from 18 (row 1, column 2) to 35 (row 2, column 3), the rectangle selects 18,
// 19, 34 and 35, while the linear form selects all of 18 to 35. The two ends may come in either
// order.
void GlyphGrid::selectBetween(std::uint32_t from, std::uint32_t to, bool asRectangle) {
    std::fill(selected_.begin(), selected_.end(), 0);
    if (asRectangle) {
        const std::uint32_t left = std::min(from % shape_.columns, to % shape_.columns);
        const std::uint32_t right = std::max(from % shape_.columns, to % shape_.columns);
        const std::uint32_t top = std::min(from / shape_.columns, to / shape_.columns);
        const std::uint32_t bottom = std::max(from / shape_.columns, to / shape_.columns);
        for (std::uint32_t row = top; row <= bottom; ++row)
            for (std::uint32_t column = left; column <= right; ++column)
                if (row * shape_.columns + column < positions_) selected_[row * shape_.columns + column] = 1;
    } else {
        std::fill(selected_.begin() + std::min(from, to), selected_.begin() + std::max(from, to) + 1, 1);
    }
    selectionChanged();
}

// Repaints the whole viewport, since any number of flags may have changed.
void GlyphGrid::selectionChanged() { viewport()->update(); }

// The sum is clamped in 64 bits so a step before 0 or past the end stops at the edge instead of
// wrapping: current 3 with step -16 gives -13, clamped to 0. With extend the anchor stays, so
// repeated Shift moves grow one range from it.
void GlyphGrid::moveCurrent(std::int64_t step, bool extend) {
    const std::int64_t target =
        std::clamp<std::int64_t>(std::int64_t{current_} + step, 0, std::int64_t{positions_} - 1);
    const auto index = static_cast<std::uint32_t>(target);
    if (extend) {
        selectBetween(anchor_, index, false);
    } else {
        anchor_ = index;
        selectOnly(index);
    }
    setCurrent(index);
}

// Each scroll goes one pixel past the cell so the gap line and the frame on it show too. A cell
// larger than the view is only lined up by its left or top edge, so the two tests on one axis
// cannot undo each other.
void GlyphGrid::ensureVisible(std::uint32_t index) {
    const QRect cell = cellRect(index);
    const QRect view = viewport()->rect();
    if (cell.left() < 0) horizontalScrollBar()->setValue(horizontalScrollBar()->value() + cell.left() - 1);
    if (cell.right() > view.right() && cell.width() < view.width())
        horizontalScrollBar()->setValue(horizontalScrollBar()->value() + cell.right() - view.right() + 1);
    if (cell.top() < 0) verticalScrollBar()->setValue(verticalScrollBar()->value() + cell.top() - 1);
    if (cell.bottom() > view.bottom() && cell.height() < view.height())
        verticalScrollBar()->setValue(verticalScrollBar()->value() + cell.bottom() - view.bottom() + 1);
}

// The content is the cells plus one closing gap line: 16 columns at pitch 17 are 273 pixels wide,
// so a 200-pixel view scrolls from 0 to 73. One arrow step on a scroll bar moves one cell.
void GlyphGrid::updateScrollRanges() {
    const QSize view = viewport()->size();
    const int width = static_cast<int>(shape_.columns) * pitchX() + 1;
    const int height = static_cast<int>(shape_.rows) * pitchY() + 1;
    horizontalScrollBar()->setRange(0, std::max(0, width - view.width()));
    horizontalScrollBar()->setPageStep(view.width());
    horizontalScrollBar()->setSingleStep(pitchX());
    verticalScrollBar()->setRange(0, std::max(0, height - view.height()));
    verticalScrollBar()->setPageStep(view.height());
    verticalScrollBar()->setSingleStep(pitchY());
    placeHeaders();
}

// The headers are children of the scroll area, not of the viewport, so they are placed by hand in
// the margins next to the viewport's geometry.
void GlyphGrid::placeHeaders() {
    const QRect view = viewport()->geometry();
    rowHeader_->setGeometry(view.left() - viewportMargins().left(), view.top(), viewportMargins().left(),
                            view.height());
    columnHeader_->setGeometry(view.left(), view.top() - viewportMargins().top(), view.width(),
                               viewportMargins().top());
}

// A new size changes both the scroll ranges and where the header strips go.
void GlyphGrid::resizeEvent(QResizeEvent* event) {
    QAbstractScrollArea::resizeEvent(event);
    updateScrollRanges();
}

// scroll() moves the pixels already drawn and asks for a paint of only the exposed strip, which is
// why painting must handle any area. A header is repainted only when scrolling moves along its
// axis.
void GlyphGrid::scrollContentsBy(int dx, int dy) {
    viewport()->scroll(dx, dy);
    if (dy != 0) rowHeader_->update();
    if (dx != 0) columnHeader_->update();
}

// Starts at the first row at least partly in view. A label is at least one text line tall, and a
// label whose top would fall inside the previous one is skipped; lastBottom starts at minus one
// line so the first label is always drawn. At pitch 9 with 15-pixel text, row 0 is drawn at 1, row
// 1 at 10 is skipped, row 2 at 19 is drawn.
void GlyphGrid::paintRowHeader(QPainter& painter, const QRect& area) const {
    const int first = verticalScrollBar()->value() / pitchY();
    const int height = painter.fontMetrics().height();
    int lastBottom = -height;
    for (auto row = static_cast<std::uint32_t>(first); row < shape_.rows; ++row) {
        const int top = static_cast<int>(row) * pitchY() + 1 - verticalScrollBar()->value();
        if (top > area.bottom()) break;
        const QRect label(0, top, area.width() - 4, std::max(pitchY() - 1, height));
        if (label.top() < lastBottom) continue;  // no room at this zoom: every other label
        painter.drawText(label, Qt::AlignRight | Qt::AlignTop, rowLabel(document_.format, row));
        lastBottom = label.top() + height;
    }
}

// The same thinning as the row labels, by width: lastRight starts far to the left so the first
// label is always drawn, and a label starting before the last drawn label's right end is skipped.
void GlyphGrid::paintColumnHeader(QPainter& painter, const QRect& area) const {
    const int first = horizontalScrollBar()->value() / pitchX();
    int lastRight = -1000;
    for (auto column = static_cast<std::uint32_t>(first); column < shape_.columns; ++column) {
        const int left = static_cast<int>(column) * pitchX() + 1 - horizontalScrollBar()->value();
        if (left > area.right()) break;
        const QString text = columnLabel(document_.format, column);
        const int width = painter.fontMetrics().horizontalAdvance(text) + 2;
        if (left < lastRight) continue;
        painter.drawText(QRect(left, 0, std::max(width, pitchX()), area.height()), Qt::AlignLeft | Qt::AlignVCenter,
                         text);
        lastRight = left + width;
    }
}

// Paint events are answered here and marked handled, so the base's paint handling never runs;
// every other event (mouse, wheel) goes on to the base, which passes it to the handlers below.
bool GlyphGrid::viewportEvent(QEvent* event) {
    if (event->type() == QEvent::Paint) {
        paintCells(static_cast<QPaintEvent*>(event)->rect());
        return true;
    }
    return QAbstractScrollArea::viewportEvent(event);
}

// The cells that meet `area`, nothing outside it looked at. Where the viewport is painted into an
// image of one pixel per pixel (the raster backing store at 100 %), the cells are written straight
// into it; otherwise (a HiDPI screen) into an image of the area's size that the painter then
// scales, by whole device pixels, without smoothing. A cell is written a pixel row at a time.
void GlyphGrid::paintCells(const QRect& area) {
    QPainter painter(viewport());
    const std::optional<GridPixels> direct = backingPixels(painter, area);
    const GridPixels pixels = direct ? *direct : areaImagePixels(area.size());
    const CellSpan cells = cellsMeeting(area);
    // Lines first: the cells cover everything except the row lines and the grid's closing line,
    // and with an opaque paint those pixels would otherwise keep what was there before.
    paintLines(pixels, area, cells);
    paintGlyphs(pixels, area, cells);
    // Only the image path needs drawing; on the direct path the pixels already are the backing
    // store's.
    if (!direct) painter.drawImage(area.topLeft(), image_);
    // Drawn with the painter last, so it lies over the cells and lines just written.
    paintCurrentFrame(painter, area);
}

// The direct path needs all of: the painter's device is a QImage, the transform is at most a move
// (any scale, such as a HiDPI one, fails), a 32-bit format whose pixels are QRgb, and the mapped
// area wholly inside the image so no write runs off it. The returned pointer starts at the area's
// top-left in device coordinates.
std::optional<GridPixels> GlyphGrid::backingPixels(QPainter& painter, const QRect& area) {
    QPaintDevice* device = painter.paintEngine() ? painter.paintEngine()->paintDevice() : nullptr;
    auto* backing = device && device->devType() == QInternal::Image ? static_cast<QImage*>(device) : nullptr;
    if (!backing || painter.deviceTransform().type() > QTransform::TxTranslate ||
        (backing->format() != QImage::Format_RGB32 && backing->format() != QImage::Format_ARGB32_Premultiplied) ||
        !backing->rect().contains(painter.deviceTransform().mapRect(area)))
        return std::nullopt;
    // Written through bits(): scanLine() would check for sharing at every line.
    const QPoint at = painter.deviceTransform().map(area.topLeft());
    // Four bytes a pixel; a line can hold more pixels than the image is wide, so rows are stepped
    // by this stride, not by the width.
    const int stride = static_cast<int>(backing->bytesPerLine() / 4);
    return GridPixels{reinterpret_cast<QRgb*>(backing->bits()) + static_cast<std::ptrdiff_t>(at.y()) * stride + at.x(),
                      stride, area.width(), area.height()};
}

// The image is rebuilt only when the size changes, so repeated paints of one size, such as scroll
// strips, reuse it.
GridPixels GlyphGrid::areaImagePixels(QSize size) {
    if (image_.size() != size) image_ = QImage(size, QImage::Format_RGB32);
    return {reinterpret_cast<QRgb*>(image_.bits()), static_cast<int>(image_.bytesPerLine() / 4), image_.width(),
            image_.height()};
}

// Content coordinates divided by the pitch, so a gap line counts with the cell after it: area x
// from 0 to 99 scrolled by 40 at pitch 17 gives columns 2 to 8. The span can reach past the grid;
// paintGlyphs bounds it.
GlyphGrid::CellSpan GlyphGrid::cellsMeeting(const QRect& area) const {
    const int scrollX = horizontalScrollBar()->value(), scrollY = verticalScrollBar()->value();
    return {(area.left() + scrollX) / pitchX(), (area.right() + scrollX) / pitchX(), (area.top() + scrollY) / pitchY(),
            (area.bottom() + scrollY) / pitchY()};
}

// gridRight and gridBottom are the first pixels past the closing lines, in area coordinates.
// Beyond them everything becomes the gap colour; inside, one horizontal line is drawn per row
// boundary, and the lastRow + 1 line closes the bottom of the last row met.
void GlyphGrid::paintLines(const GridPixels& pixels, const QRect& area, const CellSpan& cells) const {
    const int scrollX = horizontalScrollBar()->value(), scrollY = verticalScrollBar()->value();
    // The lines between the cells and whatever lies past the grid; the cells cover the rest.
    const int gridRight = static_cast<int>(shape_.columns) * pitchX() + 1 - scrollX - area.left();
    const int gridBottom = static_cast<int>(shape_.rows) * pitchY() + 1 - scrollY - area.top();
    fillBlock(pixels, gridRight, 0, pixels.width, pixels.height, kGap);
    fillBlock(pixels, 0, gridBottom, pixels.width, pixels.height, kGap);
    for (int row = cells.firstRow; row <= cells.lastRow + 1; ++row)
        fillBlock(pixels, 0, row * pitchY() - scrollY - area.top(), gridRight, 1, kGap);
    // The closing line on the grid's right lies at gridRight - 1.
    fillBlock(pixels, gridRight - 1, 0, 1, gridBottom, kGap);  // each cell draws the line on its left
}

// Bounded by both the span and the grid's shape. The count is reset each paint and counts only
// real positions, so cellsPainted reports the latest paint.
void GlyphGrid::paintGlyphs(const GridPixels& pixels, const QRect& area, const CellSpan& cells) {
    const int scrollX = horizontalScrollBar()->value(), scrollY = verticalScrollBar()->value();
    cellsPainted_ = 0;
    for (int row = cells.firstRow; row <= cells.lastRow && row < static_cast<int>(shape_.rows); ++row) {
        for (int column = cells.firstColumn; column <= cells.lastColumn && column < static_cast<int>(shape_.columns);
             ++column) {
            const std::uint32_t index =
                static_cast<std::uint32_t>(row) * shape_.columns + static_cast<std::uint32_t>(column);
            const int left = column * pitchX() + 1 - scrollX - area.left();
            const int top = row * pitchY() + 1 - scrollY - area.top();
            if (index >= positions_) {  // the last row's cells past the last position
                // Fills a whole pitch from the dots' left edge, so it also takes the gap line to
                // its right.
                fillBlock(pixels, left, top, pitchX(), pitchY(), kGap);
                continue;
            }
            ++cellsPainted_;
            paintCell(pixels, index, glyphBytesAt(index), left, top);
        }
    }
}

// The start is worked out in size_t so index × size cannot overflow 32 bits. A glyph that does not
// fit wholly in the bytes gives an empty span, which paints as blank: with 32-byte glyphs and 1000
// bytes, index 30 uses 960 to 991, while index 31 would need up to 1023 and gets none.
std::span<const std::uint8_t> GlyphGrid::glyphBytesAt(std::uint32_t index) const {
    const std::uint32_t size = glyphBytes(document_.format);
    const std::size_t start = std::size_t{index} * size;
    if (start + size > document_.bytes.size()) return {};
    return std::span<const std::uint8_t>(document_.bytes).subspan(start, size);
}

// The rect is moved up and left by one; drawRect with a one-pixel pen covers one pixel past the
// right and bottom, so the outline lands on the four gap lines around the cell.
void GlyphGrid::paintCurrentFrame(QPainter& painter, const QRect& area) const {
    const QRect currentCell = cellRect(current_).adjusted(-1, -1, 0, 0);
    if (!currentCell.intersects(area)) return;
    painter.setPen(kCurrentFrame);
    painter.drawRect(currentCell);
}

// Draws position `index` (its bytes `glyph`, none past the font's end) with its top-left dot at
// `left`, `top` of `image`.
void GlyphGrid::paintCell(const GridPixels& image, std::uint32_t index, std::span<const std::uint8_t> glyph, int left,
                          int top) {
    const FontFormat& format = document_.format;
    // The dots' size in pixels: 16 by 16 at zoom 3 is 48 by 48.
    const int cellWidth = static_cast<int>(format.width) * zoom_, cellHeight = static_cast<int>(format.height) * zoom_;
    const bool selected = selected_[index] != 0;
    // No byte but zero: the first is zero and every byte equals the next.
    const bool blank =
        glyph.empty() || (glyph[0] == 0 && std::memcmp(glyph.data(), glyph.data() + 1, glyph.size() - 1) == 0);
    // The common case, 1:1 and whole bytes a row, fully inside: a byte at a time, the line on the
    // cell's left drawn with each row.
    const bool fast = !blank && format.storage == GlyphStorage::Rows && zoom_ == 1 && format.width % 8 == 0 &&
                      left >= 1 && left + cellWidth <= image.width;
    // Every path but the fast one draws the cell's left line here, full height; the fast path
    // writes it per row through out[-1], which left >= 1 keeps inside the image.
    if (!fast) fillBlock(image, left - 1, top, 1, cellHeight, kGap);
    // Only a blank position is marked unassigned; one with ink is drawn like any glyph.
    if (blank && unassigned_[index]) {
        fillBlock(image, left, top, cellWidth, cellHeight, selected ? kSelectedBlank : kUnassigned);
        // Two diagonals from the top corners, min(width, height) pixels each: a 48 by 32 cell gets
        // 32 pixels on each.
        for (int d = 0; d < std::min(cellWidth, cellHeight); ++d) {  // a cross marks it
            fillBlock(image, left + d, top + d, 1, 1, kUnassignedMark);
            fillBlock(image, left + cellWidth - 1 - d, top + d, 1, 1, kUnassignedMark);
        }
        return;
    }
    if (blank) {
        fillBlock(image, left, top, cellWidth, cellHeight, selected ? kSelectedBlank : kBlank);
        return;
    }
    const QRgb paper = selected ? kSelectedPaper : kPaper, ink = selected ? kSelectedInk : kInk;
    // Rows off the image are skipped; the columns need no test, since the fast condition already
    // put the whole row inside. Each byte becomes eight pixels by one copy from the table.
    if (fast) {
        const std::array<std::array<QRgb, 8>, 256>& pixels = bytePixels(selected);
        const std::uint32_t perLine = bytesPerLine(format);
        for (std::uint32_t y = 0; y < format.height; ++y) {
            const int line = top + static_cast<int>(y);
            if (line < 0 || line >= image.height) continue;
            QRgb* out = image.row(line) + left;
            out[-1] = kGap;
            for (std::uint32_t k = 0; k < perLine; ++k, out += 8)
                std::memcpy(out, pixels[glyph[y * perLine + k]].data(), sizeof(QRgb) * 8);
        }
        return;
    }
    // The horizontal clip is worked out once; each dot row is built unclipped in rowPixels_, then
    // copied zoom_ times, clipped.
    const int clipLeft = std::max(left, 0), clipRight = std::min(left + cellWidth, image.width);
    if (clipLeft >= clipRight) return;
    for (std::uint32_t y = 0; y < format.height; ++y) {
        const int first = top + static_cast<int>(y) * zoom_;
        // A dot row whose lines are all off the image is skipped: first = -2 at zoom 2 covers
        // lines -2 and -1.
        if (first + zoom_ <= 0 || first >= image.height) continue;
        // A member reused across cells and paints, so a row costs no new allocation once the
        // vector has grown.
        rowPixels_.resize(static_cast<std::size_t>(cellWidth));
        QRgb* out = rowPixels_.data();
        for (std::uint32_t x = 0; x < format.width; ++x) {
            const QRgb colour = dotAt(format, glyph, x, y) ? ink : paper;
            for (int z = 0; z < zoom_; ++z) *out++ = colour;
        }
        for (int line = std::max(first, 0); line < std::min(first + zoom_, image.height); ++line)
            std::copy(rowPixels_.begin() + (clipLeft - left), rowPixels_.begin() + (clipRight - left),
                      image.row(line) + clipLeft);
    }
}

void GlyphGrid::keyPressEvent(QKeyEvent* event) {
    const bool extend = event->modifiers() & Qt::ShiftModifier;
    const std::int64_t columns = shape_.columns;
    // A page is the whole rows in view, at least one, times the columns, so PageDown keeps the
    // column and moves a screenful down.
    const std::int64_t page = std::max<std::int64_t>(1, viewport()->height() / pitchY()) * columns;
    switch (event->key()) {
        case Qt::Key_Left:
            return moveCurrent(-1, extend);
        case Qt::Key_Right:
            return moveCurrent(1, extend);
        case Qt::Key_Up:
            return moveCurrent(-columns, extend);
        case Qt::Key_Down:
            return moveCurrent(columns, extend);
        case Qt::Key_PageUp:
            return moveCurrent(-page, extend);
        case Qt::Key_PageDown:
            return moveCurrent(page, extend);
        case Qt::Key_Home:
            // Home steps back by the current index to land on 0; End steps by the position count,
            // which the clamp turns into the last position.
            return moveCurrent(-std::int64_t{current_}, extend);
        case Qt::Key_End:
            return moveCurrent(std::int64_t{positions_}, extend);
        case Qt::Key_Return:
        case Qt::Key_Enter:
            if (onActivated) onActivated();
            return;
        default:
            QAbstractScrollArea::keyPressEvent(event);
    }
}

// Ctrl toggles one flag, keeps the rest and moves the anchor; Shift selects the linear range from
// the anchor; a plain click selects only this cell and arms a rectangle drag from it. Clicks of
// other buttons or outside any position do nothing.
void GlyphGrid::mousePressEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton) return;
    const std::optional<std::uint32_t> index = indexAt(event->position().toPoint());
    if (!index) return;
    dragStart_.reset();
    if (event->modifiers() & Qt::ControlModifier) {
        selected_[*index] = selected_[*index] ? 0 : 1;
        anchor_ = *index;
        selectionChanged();
    } else if (event->modifiers() & Qt::ShiftModifier) {
        selectBetween(anchor_, *index, false);
    } else {
        anchor_ = *index;
        dragStart_ = *index;
        selectOnly(*index);
    }
    setCurrent(*index);
}

void GlyphGrid::mouseMoveEvent(QMouseEvent* event) {
    const std::optional<std::uint32_t> index = indexAt(event->position().toPoint());
    if (!index) return;
    // Only a drag begun by a plain click selects: it draws the rectangle from the drag's start,
    // and only when the mouse enters a new cell, so moves within one cell cost nothing.
    if (dragStart_ && (event->buttons() & Qt::LeftButton)) {
        if (*index != current_) {
            selectBetween(*dragStart_, *index, true);
            setCurrent(*index);
        }
        return;
    }
    const QString text = describePosition(document_.format, *index);
    // The cell's rect keeps the tip up while the mouse stays inside that cell.
    QToolTip::showText(event->globalPosition().toPoint(), text, viewport(), cellRect(*index));
    if (onHovered) onHovered(*index);
}

void GlyphGrid::mouseReleaseEvent(QMouseEvent*) { dragStart_.reset(); }

void GlyphGrid::wheelEvent(QWheelEvent* event) {
    if (event->modifiers() & Qt::ControlModifier) {
        // One zoom step per event whatever the delta's size; a vertical delta of 0 counts as a
        // step down. Without Ctrl the base scrolls.
        setZoom(zoom_ + (event->angleDelta().y() > 0 ? 1 : -1));
        event->accept();
        return;
    }
    QAbstractScrollArea::wheelEvent(event);
}
