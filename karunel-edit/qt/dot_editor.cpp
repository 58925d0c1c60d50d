/*
 * Copies the editor core's enlarged glyph to the screen and hands the core the widget's size, keys
 * and pointer. resizeEvent stores the size in the core. paintEvent has drawDotEditor fill an RGB32
 * image the size of the widget and then copies that image out. Key and mouse events are passed to
 * dotKey, dotPress, dotPointerMove and dotRelease.
 */
#include "karunel-edit/qt/dot_editor.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>

#include "editor/editor_drawing.h"
#include "karunel-edit/qt/edit_events.h"

DotEditor::DotEditor(FontEditor& core, QWidget* parent) : QWidget(parent), core_(core) {
    // StrongFocus lets the widget take the keyboard by Tab and by click, so arrow keys reach
    // dotKey.
    setFocusPolicy(Qt::StrongFocus);
    // Each paint covers the whole widget with the image, so Qt is told it need not clear the
    // background first.
    setAttribute(Qt::WA_OpaquePaintEvent);
    const EditPoint least = dotEditorLeastSize(core.document.format);
    setMinimumSize(least.x, least.y);
}

QSize DotEditor::sizeHint() const {
    const EditPoint preferred = dotEditorPreferredSize(core_.document.format);
    return {preferred.x, preferred.y};
}

QRect DotEditor::dotRect(int x, int y) const {
    const Rect rect = ::dotRect(core_, x, y);
    return QRect(rect.left, rect.top, rect.right - rect.left, rect.bottom - rect.top);
}

void DotEditor::resizeEvent(QResizeEvent*) {
    core_.dotViewWidth = width();
    core_.dotViewHeight = height();
}

void DotEditor::paintEvent(QPaintEvent*) {
    // The image is made again only when the widget's size changes.
    if (image_.size() != size()) image_ = QImage(size(), QImage::Format_RGB32);
    // The row stride is given in 32-bit pixels: bytesPerLine / 4.
    const PixelTarget target{reinterpret_cast<std::uint32_t*>(image_.bits()),
                             static_cast<int>(image_.bytesPerLine() / 4), image_.width(), image_.height()};
    drawDotEditor(core_, target, palette().window().color().rgb(), hasFocus());
    QPainter(this).drawImage(0, 0, image_);
}

void DotEditor::keyPressEvent(QKeyEvent* event) {
    // Keys the core does not take go to QWidget, which ignores them, so the parent widgets still
    // see them.
    if (!dotKey(core_, editKeyOf(event->key()), editModifiersOf(event->modifiers()))) QWidget::keyPressEvent(event);
}

void DotEditor::mousePressEvent(QMouseEvent* event) {
    // Only the left button starts a press in the core.
    if (event->button() != Qt::LeftButton) return;
    const QPoint at = event->position().toPoint();
    dotPress(core_, at.x(), at.y());
}

void DotEditor::mouseMoveEvent(QMouseEvent* event) {
    const QPoint at = event->position().toPoint();
    dotPointerMove(core_, at.x(), at.y());
}

void DotEditor::mouseReleaseEvent(QMouseEvent*) { dotRelease(core_); }
