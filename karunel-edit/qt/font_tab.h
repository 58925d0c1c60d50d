#pragma once
// One open font: the grid and the dot editor side by side over the font's editor core, which
// holds the document, the selection and the history.

#include <QWidget>
#include <cstdint>
#include <functional>

#include "editor/font_editor.h"
#include "karunel-edit/qt/dot_editor.h"
#include "karunel-edit/qt/glyph_grid.h"

class FontTab : public QWidget {
public:
    FontTab(FontEditor core, QWidget* parent);

    FontEditor& core() { return core_; }
    const FontEditor& core() const { return core_; }
    FontDocument& document() { return core_.document; }
    const FontDocument& document() const { return core_.document; }
    GlyphGrid& grid() { return *grid_; }
    DotEditor& editor() { return *editor_; }

    // The file's name (a new font's name, said to be unsaved), and whether it has changes not saved.
    QString title() const;
    bool isModified() const { return ::isModified(core_); }

    // Makes `index` the current glyph, alone selected, with the keyboard in the editor and the dot
    // cursor on its top-left dot.
    void editGlyph(std::uint32_t index);

    // Called when the title or the modified state may have changed.
    std::function<void()> onTitleChanged;
    // Called after the font or what is seen of it changed.
    std::function<void()> onChanged;
    // Called with the text the status bar is to show.
    std::function<void(const QString&)> onStatus;

private:
    FontEditor core_;
    GlyphGrid* grid_;
    DotEditor* editor_;
};
