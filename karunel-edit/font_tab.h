#pragma once
// One open font: its document, the grid and the editor side by side, and its history. Every change
// to the font's bytes goes through changeGlyphs or a stroke and lands on the undo stack, so undo
// and redo reach every change, whatever glyph it was made on.

#include <QUndoStack>
#include <QWidget>
#include <cstdint>
#include <functional>
#include <span>
#include <vector>

#include "core/glyph_edit.h"
#include "karunel-edit/dot_editor.h"
#include "karunel-edit/font_document.h"
#include "karunel-edit/glyph_grid.h"

class FontTab : public QWidget {
public:
    FontTab(FontDocument document, QWidget* parent);
    // The history says it is clean as it goes: nobody is told any more by then.
    ~FontTab() override { QObject::disconnect(&history_, nullptr, this, nullptr); }

    FontDocument& document() { return document_; }
    const FontDocument& document() const { return document_; }
    GlyphGrid& grid() { return *grid_; }
    DotEditor& editor() { return *editor_; }
    QUndoStack& history() { return history_; }

    // The file's name, and whether it has changes not saved.
    QString title() const;
    bool isModified() const { return !history_.isClean(); }

    // Makes `index` the current glyph, alone selected, with the keyboard in the editor and the dot
    // cursor on its top-left dot.
    void editGlyph(std::uint32_t index);

    // Changes each glyph of `indexes` through `change` as one undoable step named `name`. Returns
    // false, and records nothing, when no byte changed.
    using GlyphChange = std::function<void(std::uint32_t index, std::span<std::uint8_t> glyph)>;
    bool changeGlyphs(const QString& name, const std::vector<std::uint32_t>& indexes, const GlyphChange& change);

    // The dot under the editor's cursor, toggled.
    void toggleDotAtCursor();

    // Redraws after the bytes of `indexes` changed (an undo, a redo, an edit), and shows the last.
    void glyphsChanged(const std::vector<std::uint32_t>& indexes);

    // Called when the title or the modified state may have changed.
    std::function<void()> onTitleChanged;
    // Called with the text the status bar is to show.
    std::function<void(const QString&)> onStatus;

private:
    void startStroke();
    void strokeDot(std::uint32_t x, std::uint32_t y, bool ink);
    void endStroke();

    FontDocument document_;
    QUndoStack history_;
    GlyphGrid* grid_;
    DotEditor* editor_;
    // A stroke in progress: the glyph's bytes and the font's size before it.
    std::vector<std::uint8_t> strokeBefore_;
    std::size_t strokeFontSize_ = 0;
    std::uint32_t strokeGlyph_ = 0;
};
