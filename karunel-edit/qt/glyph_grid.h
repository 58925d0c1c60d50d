#pragma once
// The grid of every position of a font, seen through a scrolled viewport. The editor core keeps
// the current glyph, the selection and the view and draws the cells; this widget hands it the
// keys, the pointer and the scroll bars, and copies what it draws to the screen, painting only
// the rectangle the paint asks for. The headers' labels are drawn here as text.

#include <QAbstractScrollArea>
#include <QImage>
#include <cstdint>
#include <functional>
#include <optional>

#include "editor/font_editor.h"

class GridHeader;

class GlyphGrid : public QAbstractScrollArea {
public:
    // Shows the font of `core`, which outlives the grid.
    GlyphGrid(FontEditor& core, QWidget* parent);

    // Where position `index`'s dots lie in the viewport, and the position under `point`.
    QRect cellRect(std::uint32_t index) const;
    std::optional<std::uint32_t> indexAt(QPoint point) const;
    // How many cells the last paint drew.
    std::uint32_t cellsPainted() const { return cellsPainted_; }

    // Brings the scroll bars to the core's view and repaints.
    void showCore();

    std::function<void(std::uint32_t)> onHovered;
    std::function<void()> onActivated;  // Enter: the current glyph is to be edited

    // The headers' side of the work: the labels the core places along the scrolled grid.
    void paintRowHeader(QPainter& painter, const QRect& area) const;
    void paintColumnHeader(QPainter& painter, const QRect& area) const;

protected:
    bool viewportEvent(QEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void scrollContentsBy(int dx, int dy) override;
    void keyPressEvent(QKeyEvent* event) override;
    // Mouse events come from the viewport, in its coordinates.
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;

private:
    void paintCells(const QRect& area);
    void placeHeaders();

    FontEditor& core_;
    QImage image_;  // the last paint's when the backing store cannot be written as it is
    std::uint32_t cellsPainted_ = 0;
    bool showing_ = false;  // the scroll bars being set from the core
    GridHeader* rowHeader_;
    GridHeader* columnHeader_;
};
