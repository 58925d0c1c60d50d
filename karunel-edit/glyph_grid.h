#pragma once
// The grid of every position of a font, each glyph drawn at 1:1 or zoomed. It paints only the
// cells the paint asks for, straight from the font's bytes, so a grid of 8,836 glyphs costs what
// the window shows. It keeps the current glyph and the selection, and reports a new current glyph,
// the glyph under the mouse and Enter through callbacks.

#include <QAbstractScrollArea>
#include <QImage>
#include <cstdint>
#include <functional>
#include <optional>
#include <span>
#include <vector>

#include "karunel-edit/font_document.h"
#include "karunel-edit/glyph_positions.h"

class GridHeader;

// The pixels of an image being painted, row after row `stride` apart.
struct GridPixels {
    QRgb* pixels;
    int stride;
    int width;
    int height;
    QRgb* row(int y) const { return pixels + static_cast<std::ptrdiff_t>(y) * stride; }
};

class GlyphGrid : public QAbstractScrollArea {
public:
    // Shows `document`, which outlives the grid; glyph 0 current and selected.
    GlyphGrid(const FontDocument& document, QWidget* parent);

    std::uint32_t current() const { return current_; }
    // Makes `index` current and the only glyph selected, and scrolls it into view.
    void goTo(std::uint32_t index);
    // The selected positions, in index order.
    std::vector<std::uint32_t> selection() const;
    void selectAll();

    int zoom() const { return zoom_; }
    // Draws each dot as `zoom` x `zoom` pixels (1 to kMostZoom), keeping the current glyph in view.
    void setZoom(int zoom);
    static constexpr int kMostZoom = 8;

    // The position under `point` of the viewport, if any.
    std::optional<std::uint32_t> indexAt(QPoint point) const;
    // Where position `index`'s dots lie in the viewport.
    QRect cellRect(std::uint32_t index) const;
    // How many cells the last paint drew.
    std::uint32_t cellsPainted() const { return cellsPainted_; }

    // Repaints after the font's bytes changed.
    void glyphsChanged() { viewport()->update(); }

    std::function<void(std::uint32_t)> onCurrentChanged;
    std::function<void(std::uint32_t)> onHovered;
    std::function<void()> onActivated;  // Enter: the current glyph is to be edited

    // The headers' side of the work: label positions along the scrolled grid.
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
    // The rows and columns of the cells an area of the viewport meets, past the grid's end too.
    struct CellSpan {
        int firstColumn;
        int lastColumn;
        int firstRow;
        int lastRow;
    };

    void paintCells(const QRect& area);
    // The backing store's pixels under `area` when they can be written as they are: one pixel per
    // pixel, 32 bits, no more than a move; nullopt otherwise.
    static std::optional<GridPixels> backingPixels(QPainter& painter, const QRect& area);
    // image_, made `size` when it is not, to be drawn by the painter after.
    GridPixels areaImagePixels(QSize size);
    CellSpan cellsMeeting(const QRect& area) const;
    // The lines between the cells, and the gap colour past the grid.
    void paintLines(const GridPixels& pixels, const QRect& area, const CellSpan& cells) const;
    // Each cell of `cells` in the grid: its glyph, or the gap colour past the last position.
    void paintGlyphs(const GridPixels& pixels, const QRect& area, const CellSpan& cells);
    // Position `index`'s bytes; none where the font ends before them.
    std::span<const std::uint8_t> glyphBytesAt(std::uint32_t index) const;
    void paintCurrentFrame(QPainter& painter, const QRect& area) const;
    void paintCell(const GridPixels& image, std::uint32_t index, std::span<const std::uint8_t> glyph, int left,
                   int top);
    void updateScrollRanges();
    void placeHeaders();
    int pitchX() const;
    int pitchY() const;
    void setCurrent(std::uint32_t index);
    void selectOnly(std::uint32_t index);
    void selectBetween(std::uint32_t from, std::uint32_t to, bool asRectangle);
    void selectionChanged();
    void moveCurrent(std::int64_t step, bool extend);
    void ensureVisible(std::uint32_t index);

    const FontDocument& document_;
    GridShape shape_;
    std::uint32_t positions_;
    int zoom_ = 2;
    std::uint32_t current_ = 0;
    std::uint32_t anchor_ = 0;
    std::optional<std::uint32_t> dragStart_;
    std::vector<std::uint8_t> selected_;
    std::vector<std::uint8_t> unassigned_;  // by position: a code GB2312 leaves empty
    QImage image_;                          // the last paint's, kept for the next of that size
    std::vector<QRgb> rowPixels_;
    std::uint32_t cellsPainted_ = 0;
    GridHeader* rowHeader_;
    GridHeader* columnHeader_;
};
