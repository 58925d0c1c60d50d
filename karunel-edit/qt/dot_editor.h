#pragma once
// The current glyph enlarged, one square a dot, with a dot cursor. The editor core keeps the
// cursor and the strokes and draws the picture; this widget hands it the keys and the pointer and
// copies the picture to the screen.

#include <QImage>
#include <QWidget>
#include <cstdint>

#include "editor/font_editor.h"

class DotEditor : public QWidget {
public:
    DotEditor(FontEditor& core, QWidget* parent);

    // Where dot (`x`, `y`) lies in the widget.
    QRect dotRect(int x, int y) const;

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    FontEditor& core_;
    QImage image_;
};
