#pragma once
// The current glyph enlarged, one square a dot, with a dot cursor. It changes nothing itself: a
// click or a drag, and Space, are reported as strokes for the tab to make into undoable edits.

#include <QWidget>
#include <cstdint>
#include <functional>

#include "karunel-edit/font_document.h"

class DotEditor : public QWidget {
public:
    DotEditor(const FontDocument& document, QWidget* parent);

    // Shows glyph `index` with the dot cursor on its top-left dot.
    void showGlyph(std::uint32_t index);
    std::uint32_t glyph() const { return index_; }
    QPoint dotCursor() const { return cursor_; }
    // Where dot (`x`, `y`) lies in the widget.
    QRect dotRect(std::uint32_t x, std::uint32_t y) const;

    // A stroke: starts on a dot, makes dots ink or paper as the pointer passes them, ends.
    std::function<void()> onStrokeStarted;
    std::function<void(std::uint32_t x, std::uint32_t y, bool ink)> onDot;
    std::function<void()> onStrokeEnded;
    // Page Up / Page Down: the glyph before or after.
    std::function<void(int step)> onStepGlyph;

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    int dotSize() const;
    QPoint origin() const;
    bool dotUnder(QPoint point, std::uint32_t& x, std::uint32_t& y) const;
    bool inkAt(std::uint32_t x, std::uint32_t y) const;

    const FontDocument& document_;
    std::uint32_t index_ = 0;
    QPoint cursor_{0, 0};
    bool stroking_ = false;
    bool strokeInk_ = true;
    QPoint lastDot_{-1, -1};
};
