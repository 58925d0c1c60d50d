/*
 * Draws the document's current glyph enlarged as a grid of squares and turns keys and the mouse
 * into cursor moves and stroke reports. Every position comes from dotSize and origin, which are
 * worked out again from the widget's current size, so painting, hit testing and dotRect agree
 * after any resize. The widget holds the document by const reference and changes it only through
 * its callbacks. A left press starts a stroke that reports its first dot, then each new dot the
 * pointer enters, all with one ink value, and the release ends it. Page Up and Page Down go to
 * onStepGlyph, which decides whether the step is taken.
 */
#include "karunel-edit/dot_editor.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <algorithm>

#include "core/glyph_edit.h"

namespace {

// The preferred dot size for formats up to 32 dots wide; sizeHint halves it for wider ones.
constexpr int kPreferredDot = 16;
constexpr QColor kPaper{0xFF, 0xFF, 0xFF};
constexpr QColor kInk{0x10, 0x10, 0x10};
constexpr QColor kLines{0xC8, 0xC8, 0xC8};
constexpr QColor kCursor{0xD0, 0x30, 0x00};

}  // namespace

DotEditor::DotEditor(const FontDocument& document, QWidget* parent) : QWidget(parent), document_(document) {
    setFocusPolicy(Qt::StrongFocus);
    // Four pixels a dot plus one for the closing grid line, so a 16 by 16 format needs at least 65
    // by 65 px; at that size dotSize is 4 and the grid lines are still drawn.
    setMinimumSize(static_cast<int>(document.format.width) * 4 + 1, static_cast<int>(document.format.height) * 4 + 1);
}

QSize DotEditor::sizeHint() const {
    // Either way a width of 24 or 48 asks for 385 px: 24 × 16 + 1 and 48 × 8 + 1.
    const int dot = document_.format.width > 32 ? kPreferredDot / 2 : kPreferredDot;
    return {static_cast<int>(document_.format.width) * dot + 1, static_cast<int>(document_.format.height) * dot + 1};
}

void DotEditor::showGlyph(std::uint32_t index) {
    index_ = index;
    cursor_ = QPoint(0, 0);
    update();
}

// The largest whole square that fits both ways once the one-pixel closing line is taken off; a 200
// by 150 widget with a 16 by 16 format gets min(199 / 16, 149 / 16) = min(12, 9) = 9 px. It is
// never below 1, so dotUnder never divides by zero.
int DotEditor::dotSize() const {
    return std::max(1, std::min((width() - 1) / static_cast<int>(document_.format.width),
                                (height() - 1) / static_cast<int>(document_.format.height)));
}

QPoint DotEditor::origin() const {
    const int dot = dotSize();
    // Centred across, at the top: right under the glyph's name.
    return {(width() - dot * static_cast<int>(document_.format.width)) / 2, 0};
}

QRect DotEditor::dotRect(std::uint32_t x, std::uint32_t y) const {
    const int dot = dotSize();
    return QRect(origin() + QPoint(static_cast<int>(x) * dot, static_cast<int>(y) * dot), QSize(dot, dot));
}

bool DotEditor::dotUnder(QPoint point, std::uint32_t& x, std::uint32_t& y) const {
    const QPoint at = point - origin();
    const int dot = dotSize();
    // Points left of or above the origin are refused before dividing, because integer division
    // rounds toward zero and a point at -3 would otherwise land on column 0.
    if (at.x() < 0 || at.y() < 0) return false;
    x = static_cast<std::uint32_t>(at.x() / dot);
    y = static_cast<std::uint32_t>(at.y() / dot);
    return x < document_.format.width && y < document_.format.height;
}

bool DotEditor::inkAt(std::uint32_t x, std::uint32_t y) const {
    const std::size_t size = glyphBytes(document_.format);
    const std::size_t start = std::size_t{index_} * size;
    // A glyph lying wholly or partly past the end of the font's bytes reads as paper rather than
    // being read out of range.
    if (start + size > document_.bytes.size()) return false;
    return dotAt(document_.format, std::span<const std::uint8_t>(document_.bytes).subspan(start, size), x, y);
}

// Painted in layers: window background, white paper cell, ink squares, grid lines, then the cursor
// on top of them all.
void DotEditor::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.fillRect(rect(), palette().window());
    const FontFormat& format = document_.format;
    const int dot = dotSize();
    const QRect cell(origin(), QSize(dot * static_cast<int>(format.width), dot * static_cast<int>(format.height)));
    painter.fillRect(cell, kPaper);
    for (std::uint32_t y = 0; y < format.height; ++y)
        for (std::uint32_t x = 0; x < format.width; ++x)
            if (inkAt(x, y)) painter.fillRect(dotRect(x, y), kInk);
    // Grid lines are drawn only at 4 px a dot or more.
    if (dot >= 4) {
        painter.setPen(kLines);
        for (std::uint32_t x = 0; x <= format.width; ++x)
            painter.drawLine(cell.left() + static_cast<int>(x) * dot, cell.top(),
                             cell.left() + static_cast<int>(x) * dot, cell.top() + cell.height());
        for (std::uint32_t y = 0; y <= format.height; ++y)
            painter.drawLine(cell.left(), cell.top() + static_cast<int>(y) * dot, cell.left() + cell.width(),
                             cell.top() + static_cast<int>(y) * dot);
    }
    // The cursor is a solid 2 px frame while the editor has focus and a dotted 1 px one without,
    // inset by a pixel so it sits inside the grid lines.
    painter.setPen(QPen(kCursor, hasFocus() ? 2 : 1, hasFocus() ? Qt::SolidLine : Qt::DotLine));
    painter.drawRect(dotRect(static_cast<std::uint32_t>(cursor_.x()), static_cast<std::uint32_t>(cursor_.y()))
                         .adjusted(1, 1, -1, -1));
}

void DotEditor::keyPressEvent(QKeyEvent* event) {
    const int right = static_cast<int>(document_.format.width) - 1,
              bottom = static_cast<int>(document_.format.height) - 1;
    QPoint moved = cursor_;
    switch (event->key()) {
        case Qt::Key_Left:
            moved.rx() = std::max(0, moved.x() - 1);
            break;
        case Qt::Key_Right:
            moved.rx() = std::min(right, moved.x() + 1);
            break;
        case Qt::Key_Up:
            moved.ry() = std::max(0, moved.y() - 1);
            break;
        case Qt::Key_Down:
            moved.ry() = std::min(bottom, moved.y() + 1);
            break;
        case Qt::Key_Home:
            moved = QPoint(0, moved.y());
            break;
        case Qt::Key_End:
            moved = QPoint(right, moved.y());
            break;
        // Page Up and Page Down return before the modifier check, so they step glyphs whatever
        // modifiers are held.
        case Qt::Key_PageUp:
            if (onStepGlyph) onStepGlyph(-1);
            return;
        case Qt::Key_PageDown:
            if (onStepGlyph) onStepGlyph(1);
            return;
        default:
            QWidget::keyPressEvent(event);
            return;
    }
    // Ctrl or Alt with an arrow, Home or End is not a cursor move; the key is passed on unchanged.
    if (event->modifiers() & (Qt::ControlModifier | Qt::AltModifier)) {
        QWidget::keyPressEvent(event);
        return;
    }
    cursor_ = moved;
    update();
}

void DotEditor::mousePressEvent(QMouseEvent* event) {
    std::uint32_t x = 0, y = 0;
    // A stroke starts only with the left button on a dot of the glyph.
    if (event->button() != Qt::LeftButton || !dotUnder(event->position().toPoint(), x, y)) return;
    stroking_ = true;
    // The stroke paints the opposite of the dot it starts on: starting on ink erases, starting on
    // paper inks.
    strokeInk_ = !inkAt(x, y);
    lastDot_ = QPoint(static_cast<int>(x), static_cast<int>(y));
    cursor_ = lastDot_;
    // The start is reported before the first dot so the tab can copy the glyph before anything in
    // it changes.
    if (onStrokeStarted) onStrokeStarted();
    if (onDot) onDot(x, y, strokeInk_);
    update();
}

void DotEditor::mouseMoveEvent(QMouseEvent* event) {
    std::uint32_t x = 0, y = 0;
    // A pointer outside the glyph reports nothing but does not end the stroke; coming back in
    // resumes it.
    if (!stroking_ || !dotUnder(event->position().toPoint(), x, y)) return;
    const QPoint at(static_cast<int>(x), static_cast<int>(y));
    // Each dot is reported once as it is entered, not on every move within it.
    if (at == lastDot_) return;
    lastDot_ = at;
    cursor_ = at;
    if (onDot) onDot(x, y, strokeInk_);
    update();
}

// Any button's release ends a running stroke.
void DotEditor::mouseReleaseEvent(QMouseEvent*) {
    if (!stroking_) return;
    stroking_ = false;
    if (onStrokeEnded) onStrokeEnded();
}
