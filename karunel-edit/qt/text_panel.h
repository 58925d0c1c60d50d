#pragma once
// The Text field over the grid: the text a program shows, typed here, its glyphs picked from the
// open fonts by the editor core (editor/edit_text.h), the characters no font shows listed in red,
// which font each came from, and the preview as the display shows them, which the core draws and
// this copies. The window hands it the open fonts and is told when the text changes and when a
// glyph of the preview is clicked.

#include <QImage>
#include <QWidget>
#include <cstddef>
#include <functional>
#include <string>
#include <vector>

#include "editor/edit_text.h"
#include "editor/text_preview.h"

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QScrollArea;
class QSpinBox;

// The text's glyphs drawn by the core, at the panel's width, zoom and colours.
class TextPreview : public QWidget {
public:
    explicit TextPreview(QWidget* parent);

    // Shows `glyphs` of `fonts` (which outlive the next call) laid out at `wrapWidth` dots.
    void show(const TextGlyphs& glyphs, const std::vector<const FontDocument*>& fonts, int wrapWidth,
              const TextPreviewStyle& style);
    // The pixel of the widget where the glyph of character `character` starts, if it is shown.
    std::optional<QPoint> glyphPoint(std::size_t character) const;

    std::function<void(std::size_t character)> onClicked;

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;

private:
    TextGlyphs glyphs_;
    std::vector<const FontDocument*> fonts_;
    TextPreviewLayout layout_;
    TextPreviewStyle style_;
    QImage image_;
};

class TextPanel : public QWidget {
public:
    explicit TextPanel(QWidget* parent);

    // Picks the text's glyphs again from `fonts` (named `names`, in tab order; the current one
    // `current`) and shows them; returns the picks. The fonts outlive the next call.
    const TextGlyphs& showFonts(const std::vector<const FontDocument*>& fonts, const std::vector<std::string>& names,
                                std::optional<std::size_t> current);
    // Draws the preview again, after a glyph changed.
    void redraw();

    QLineEdit& field() { return *field_; }
    QCheckBox& eachOnce() { return *eachOnce_; }
    QLabel& missing() { return *missing_; }
    QLabel& sources() { return *sources_; }
    TextPreview& preview() { return *preview_; }
    QSpinBox& wrapWidth() { return *wrap_; }
    const TextGlyphs& glyphs() const { return glyphs_; }

    // The text or the "each character once" switch changed.
    std::function<void()> onTextChanged;
    // A glyph of the preview was clicked: the character's number in glyphs().characters.
    std::function<void(std::size_t character)> onGlyphClicked;

private:
    TextPreviewStyle style() const;

    QLineEdit* field_;
    QCheckBox* eachOnce_;
    QSpinBox* wrap_;
    QSpinBox* zoom_;
    QComboBox* colours_;
    QLabel* sources_;
    QLabel* missing_;
    TextPreview* preview_;
    QScrollArea* previewArea_;
    TextGlyphs glyphs_;
    std::vector<const FontDocument*> fonts_;
};
