/*
 * Wraps the editor core's glyph grid in a QAbstractScrollArea, with two header strips in its
 * viewport margins. A resize tells the core the view's size, and showCore then copies the core's
 * scroll ranges and position onto the scroll bars. When the user moves a bar, scrollContentsBy
 * hands the new position back through scrollGridTo, except while showing_ marks that showCore is
 * setting the bars itself. viewportEvent routes each paint to paintCells, which has the core draw
 * straight into the backing store's pixels or into a scratch image. Keys, presses, moves, releases
 * and Ctrl+wheel are handed to the core's grid functions.
 */
#include "karunel-edit/qt/glyph_grid.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QPaintEngine>
#include <QPaintEvent>
#include <QPainter>
#include <QScrollBar>
#include <QToolTip>
#include <QWheelEvent>

#include "editor/editor_drawing.h"
#include "karunel-edit/qt/edit_events.h"

namespace {

// The core's Rect has exclusive right and bottom edges, so left 10 and right 30 give a width of
// 20.
QRect qtRect(const Rect& rect) { return QRect(rect.left, rect.top, rect.right - rect.left, rect.bottom - rect.top); }

// The backing store's pixels under `area` when they can be written as they are: one pixel per
// pixel, 32 bits, no more than a move; nullopt otherwise.
std::optional<PixelTarget> backingPixels(QPainter& painter, const QRect& area) {
    QPaintDevice* device = painter.paintEngine() ? painter.paintEngine()->paintDevice() : nullptr;
    auto* backing = device && device->devType() == QInternal::Image ? static_cast<QImage*>(device) : nullptr;
    // A scaled or rotated device transform (a HiDPI screen), a pixel format other than the two
    // 32-bit ones, or an area reaching past the image all fall back to the scratch image.
    if (!backing || painter.deviceTransform().type() > QTransform::TxTranslate ||
        (backing->format() != QImage::Format_RGB32 && backing->format() != QImage::Format_ARGB32_Premultiplied) ||
        !backing->rect().contains(painter.deviceTransform().mapRect(area)))
        return std::nullopt;
    // Written through bits(): scanLine() would check for sharing at every line.
    const QPoint at = painter.deviceTransform().map(area.topLeft());
    // The stride is counted in 32-bit pixels, so 4096 bytes per line give 1024, and the area's
    // first pixel lies at.y rows and at.x pixels past bits().
    const int stride = static_cast<int>(backing->bytesPerLine() / 4);
    return PixelTarget{
        reinterpret_cast<std::uint32_t*>(backing->bits()) + static_cast<std::ptrdiff_t>(at.y()) * stride + at.x(),
        stride, area.width(), area.height()};
}

}  // namespace

// A strip beside the grid with the labels of its rows or columns, kept in step with the scrolling.
class GridHeader : public QWidget {
public:
    // The header is a Qt child of the grid that it reads from, so it is deleted along with the
    // grid.
    GridHeader(const GlyphGrid& grid, bool rows, QWidget* parent) : QWidget(parent), grid_(grid), rows_(rows) {}

protected:
    // Only the damaged rectangle is cleared, but the labels are laid out over the header's whole
    // rectangle, so any that cross the damage are redrawn whole.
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

GlyphGrid::GlyphGrid(FontEditor& core, QWidget* parent)
    : QAbstractScrollArea(parent),
      core_(core),
      rowHeader_(new GridHeader(*this, true, this)),
      columnHeader_(new GridHeader(*this, false, this)) {
    // paintCells writes every pixel of the area it is given, so Qt is spared from clearing the
    // viewport first; mouse tracking gives hover tooltips without a button held.
    viewport()->setAttribute(Qt::WA_OpaquePaintEvent);
    viewport()->setMouseTracking(true);
    setFocusPolicy(Qt::StrongFocus);
    const QFontMetrics metrics(font());
    // The left margin is as wide as "FFW" in the widget's font, and the top margin is one line
    // plus 4 pixels; placeHeaders puts the two headers in these margins.
    setViewportMargins(metrics.horizontalAdvance("FFW"), metrics.height() + 4, 0, 0);
    showCore();
}

QRect GlyphGrid::cellRect(std::uint32_t index) const { return qtRect(gridCellRect(core_, index)); }

std::optional<std::uint32_t> GlyphGrid::indexAt(QPoint point) const { return gridIndexAt(core_, point.x(), point.y()); }

void GlyphGrid::showCore() {
    const GridScrollRanges ranges = gridScrollRanges(core_);
    // The change is worked out before the bars are set, because setValue and setRange change the
    // values being compared; a change in the horizontal step counts as a move too.
    const bool moved = horizontalScrollBar()->value() != core_.grid.scrollX ||
                       verticalScrollBar()->value() != core_.grid.scrollY ||
                       horizontalScrollBar()->singleStep() != ranges.stepX;
    // setRange can clamp a bar's value and setValue moves it, and both reach scrollContentsBy;
    // without this flag, a half-updated position would be written back to the core.
    showing_ = true;
    horizontalScrollBar()->setRange(0, ranges.maxX);
    horizontalScrollBar()->setPageStep(ranges.pageX);
    horizontalScrollBar()->setSingleStep(ranges.stepX);
    verticalScrollBar()->setRange(0, ranges.maxY);
    verticalScrollBar()->setPageStep(ranges.pageY);
    verticalScrollBar()->setSingleStep(ranges.stepY);
    horizontalScrollBar()->setValue(core_.grid.scrollX);
    verticalScrollBar()->setValue(core_.grid.scrollY);
    showing_ = false;
    placeHeaders();
    viewport()->update();
    // The viewport is always repainted, but the headers only when the position or the step
    // differed, since only those shift their labels.
    if (moved) {
        rowHeader_->update();
        columnHeader_->update();
    }
}

void GlyphGrid::placeHeaders() {
    const QRect view = viewport()->geometry();
    // The row header sits just left of the viewport and as tall as it, and the column header sits
    // just above it and as wide.
    rowHeader_->setGeometry(view.left() - viewportMargins().left(), view.top(), viewportMargins().left(),
                            view.height());
    columnHeader_->setGeometry(view.left(), view.top() - viewportMargins().top(), view.width(),
                               viewportMargins().top());
}

void GlyphGrid::resizeEvent(QResizeEvent* event) {
    QAbstractScrollArea::resizeEvent(event);
    // The core must learn the new size first, because gridScrollRanges in showCore derives the
    // bars' maximums and page steps from it.
    setGridViewSize(core_, viewport()->width(), viewport()->height());
    showCore();
}

void GlyphGrid::scrollContentsBy(int dx, int dy) {
    // viewport()->scroll moves the pixels already drawn, so only the uncovered strip gets a paint
    // event; each header is repainted only when its own axis moved.
    if (!showing_) scrollGridTo(core_, horizontalScrollBar()->value(), verticalScrollBar()->value());
    viewport()->scroll(dx, dy);
    if (dy != 0) rowHeader_->update();
    if (dx != 0) columnHeader_->update();
}

void GlyphGrid::paintRowHeader(QPainter& painter, const QRect& area) const {
    // The core places the row labels from the header's size and one line's height, and each is
    // drawn right-aligned in its place.
    for (const GridLabel& label : gridRowLabels(core_, area.width(), area.height(), painter.fontMetrics().height()))
        painter.drawText(qtRect(label.place), Qt::AlignRight | Qt::AlignTop, QString::fromStdString(label.text));
}

void GlyphGrid::paintColumnHeader(QPainter& painter, const QRect& area) const {
    const QFontMetrics metrics = painter.fontMetrics();
    // The core measures each column label through this callback so it can place them to fit.
    const auto textWidth = [&metrics](const std::string& text) {
        return metrics.horizontalAdvance(QString::fromStdString(text));
    };
    for (const GridLabel& label : gridColumnLabels(core_, area.width(), area.height(), textWidth))
        painter.drawText(qtRect(label.place), Qt::AlignLeft | Qt::AlignVCenter, QString::fromStdString(label.text));
}

bool GlyphGrid::viewportEvent(QEvent* event) {
    // The paint is handled here, and returning true keeps QAbstractScrollArea from painting it
    // too; every other viewport event goes to the base class.
    if (event->type() == QEvent::Paint) {
        paintCells(static_cast<QPaintEvent*>(event)->rect());
        return true;
    }
    return QAbstractScrollArea::viewportEvent(event);
}

// Where the viewport is painted into an image of one pixel per pixel (the raster backing store at
// 100 %), the core draws straight into it; otherwise (a HiDPI screen) into an image of the area's
// size that the painter then scales, by whole device pixels, without smoothing.
void GlyphGrid::paintCells(const QRect& area) {
    QPainter painter(viewport());
    std::optional<PixelTarget> target = backingPixels(painter, area);
    const bool direct = target.has_value();
    if (!direct) {
        // The scratch image is remade only when the area's size changes, so repeated paints of one
        // size reuse its memory.
        if (image_.size() != area.size()) image_ = QImage(area.size(), QImage::Format_RGB32);
        target = PixelTarget{reinterpret_cast<std::uint32_t*>(image_.bits()),
                             static_cast<int>(image_.bytesPerLine() / 4), image_.width(), image_.height()};
    }
    // A QRect's right() is its last pixel, so an area at x 0 with width 100 has right() 99, and
    // here 100 as the exclusive edge.
    const Rect cells{area.left(), area.top(), area.right() + 1, area.bottom() + 1};
    drawGridGlyphs(core_, cells);  // a new font's glyphs are drawn as they come into view
    cellsPainted_ = drawGridArea(core_, *target, cells);
    // The painter maps the area's logical coordinates onto device pixels, scaling the image on a
    // HiDPI screen.
    if (!direct) painter.drawImage(area.topLeft(), image_);
}

void GlyphGrid::keyPressEvent(QKeyEvent* event) {
    bool activated = false;
    // Keys the core does not take fall through to the scroll area's own handling; `activated` is
    // set by the core, and Enter is one such key per the header.
    if (!gridKey(core_, editKeyOf(event->key()), editModifiersOf(event->modifiers()), activated)) {
        QAbstractScrollArea::keyPressEvent(event);
        return;
    }
    if (activated && onActivated) onActivated();
}

void GlyphGrid::mousePressEvent(QMouseEvent* event) {
    // Only the left button selects; other buttons do nothing here.
    if (event->button() != Qt::LeftButton) return;
    const QPoint at = event->position().toPoint();
    gridPress(core_, at.x(), at.y(), editModifiersOf(event->modifiers()));
}

void GlyphGrid::mouseMoveEvent(QMouseEvent* event) {
    const QPoint at = event->position().toPoint();
    const std::optional<std::uint32_t> hovered =
        gridPointerMove(core_, at.x(), at.y(), event->buttons().testFlag(Qt::LeftButton));
    // No tooltip or hover report is made when gridPointerMove gives no position.
    if (!hovered) return;
    const QString text = QString::fromStdString(describePosition(core_.document.format, *hovered));
    // Passing the cell's rectangle makes Qt hide the tooltip once the pointer leaves that cell.
    QToolTip::showText(event->globalPosition().toPoint(), text, viewport(), cellRect(*hovered));
    if (onHovered) onHovered(*hovered);
}

void GlyphGrid::mouseReleaseEvent(QMouseEvent*) { gridRelease(core_); }

void GlyphGrid::wheelEvent(QWheelEvent* event) {
    if (event->modifiers() & Qt::ControlModifier) {
        // Each Ctrl+wheel event zooms one step whatever its delta, in for a positive vertical
        // angle and out otherwise, including a zero angle; without Ctrl the base class scrolls.
        setGridZoom(core_, core_.grid.zoom + (event->angleDelta().y() > 0 ? 1 : -1));
        event->accept();
        return;
    }
    QAbstractScrollArea::wheelEvent(event);
}
