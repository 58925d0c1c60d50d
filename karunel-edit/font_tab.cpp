/*
 * One open font as a tab: a glyph grid beside a dot editor under the name of its glyph, with its
 * own undo stack. Every edit is written into document_ first and then pushed as a GlyphsEdit,
 * whose first redo only redraws; later undo and redo copy stored bytes back and resize the font.
 * Whole-glyph changes over any set of glyphs go through changeGlyphs, while a mouse stroke writes
 * dots straight into the document through startStroke, strokeDot and endStroke and records one
 * command when it ends. Grid, editor and label stay in step through the grid's onCurrentChanged.
 */
#include "karunel-edit/font_tab.h"

#include <QFileInfo>
#include <QHBoxLayout>
#include <QLabel>
#include <QSplitter>
#include <QVBoxLayout>
#include <algorithm>

#include "core/glyph_edit.h"

namespace {

// The bytes of `indexes`' glyphs before and after a change, and the font's size before it (a
// change past the end grows the font; its undo shrinks it back).
class GlyphsEdit : public QUndoCommand {
public:
    // A glyph's index with its full bytes before and after the change; both are glyphBytes long.
    struct Glyph {
        std::uint32_t index;
        std::vector<std::uint8_t> before;
        std::vector<std::uint8_t> after;
    };

    GlyphsEdit(FontTab& tab, const QString& name, std::vector<Glyph> glyphs, std::size_t sizeBefore,
               std::size_t sizeAfter)
        : QUndoCommand(name), tab_(tab), glyphs_(std::move(glyphs)), sizeBefore_(sizeBefore), sizeAfter_(sizeAfter) {}

    // The change is already made when the command is pushed; the first redo only redraws.
    void redo() override {
        // QUndoStack::push calls redo at once; the change is already in the document then, so only
        // the redraw is needed, and the empty list keeps the grid where it is.
        if (made_) {
            made_ = false;
            tab_.glyphsChanged({});
            return;
        }
        put(sizeAfter_, &Glyph::after);
    }
    void undo() override { put(sizeBefore_, &Glyph::before); }

private:
    // Restores each glyph from the chosen bytes and sets the font to `size`. The font first grows
    // to at least sizeAfter_ so every glyph's offset is in range, then is cut back. With 32-byte
    // glyphs, a 100-byte font and an edit of glyph 4 that grew it to 160: undo grows it to 160,
    // copies the before bytes to 128–159, then cuts it to 100.
    void put(std::size_t size, std::vector<std::uint8_t> Glyph::*bytes) {
        FontDocument& document = tab_.document();
        const std::size_t glyphSize = glyphBytes(document.format);
        document.bytes.resize(std::max(document.bytes.size(), sizeAfter_), 0);
        std::vector<std::uint32_t> indexes;
        for (const Glyph& glyph : glyphs_) {
            std::copy((glyph.*bytes).begin(), (glyph.*bytes).end(), document.bytes.begin() + glyph.index * glyphSize);
            indexes.push_back(glyph.index);
        }
        document.bytes.resize(size);
        // Passing the indexes lets glyphsChanged bring an undone or redone glyph into view.
        tab_.glyphsChanged(indexes);
    }

    FontTab& tab_;
    std::vector<Glyph> glyphs_;
    std::size_t sizeBefore_;
    std::size_t sizeAfter_;
    bool made_ = true;
};

}  // namespace

FontTab::FontTab(FontDocument document, QWidget* parent) : QWidget(parent), document_(std::move(document)) {
    grid_ = new GlyphGrid(document_, this);
    // The editor under the name of the glyph it shows.
    auto* side = new QWidget(this);
    auto* glyphName = new QLabel(describePosition(document_.format, 0), side);
    QFont nameFont = glyphName->font();
    nameFont.setPointSizeF(nameFont.pointSizeF() * 1.4);
    glyphName->setFont(nameFont);
    glyphName->setAlignment(Qt::AlignCenter);
    editor_ = new DotEditor(document_, side);
    auto* sideLayout = new QVBoxLayout(side);
    sideLayout->setContentsMargins(0, 0, 0, 0);
    sideLayout->addWidget(glyphName);
    sideLayout->addWidget(editor_, 1);
    auto* splitter = new QSplitter(this);
    splitter->addWidget(grid_);
    splitter->addWidget(side);
    splitter->setStretchFactor(0, 3);
    splitter->setStretchFactor(1, 1);
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(splitter);
    setFocusProxy(grid_);

    // The grid's current glyph drives the editor, the name above it and the status line together.
    grid_->onCurrentChanged = [this, glyphName](std::uint32_t index) {
        editor_->showGlyph(index);
        const QString name = describePosition(document_.format, index);
        glyphName->setText(name);
        if (onStatus) onStatus(name);
    };
    grid_->onHovered = [this](std::uint32_t index) {
        if (onStatus) onStatus(describePosition(document_.format, index));
    };
    grid_->onActivated = [this] { editor_->setFocus(); };
    editor_->onStepGlyph = [this](int step) {
        // Worked in 64 bits so Page Up on glyph 0 gives -1 instead of wrapping; a step out of
        // range is ignored.
        const std::int64_t target = std::int64_t{grid_->current()} + step;
        if (target >= 0 && target < positionCount(document_.format)) editGlyph(static_cast<std::uint32_t>(target));
    };
    editor_->onStrokeStarted = [this] { startStroke(); };
    editor_->onDot = [this](std::uint32_t x, std::uint32_t y, bool ink) { strokeDot(x, y, ink); };
    editor_->onStrokeEnded = [this] { endStroke(); };
    // The title is refreshed whenever the undo stack becomes clean or stops being clean.
    QObject::connect(&history_, &QUndoStack::cleanChanged, this, [this] {
        if (onTitleChanged) onTitleChanged();
    });
}

QString FontTab::title() const { return QFileInfo(QString::fromStdString(document_.path)).fileName(); }

void FontTab::editGlyph(std::uint32_t index) {
    grid_->goTo(index);  // which shows the glyph in the editor too
    editor_->setFocus();
}

// The change works on a copy of each glyph, and only glyphs it really alters are kept, so a change
// that alters nothing pushes no command and returns false.
bool FontTab::changeGlyphs(const QString& name, const std::vector<std::uint32_t>& indexes, const GlyphChange& change) {
    const std::size_t sizeBefore = document_.bytes.size();
    std::vector<GlyphsEdit::Glyph> glyphs;
    for (const std::uint32_t index : indexes) {
        std::vector<std::uint8_t> before = glyphCopyInFont(document_.format, document_.bytes, index);
        std::vector<std::uint8_t> after = before;
        change(index, after);
        if (after != before) glyphs.push_back({index, std::move(before), std::move(after)});
    }
    if (glyphs.empty()) return false;
    for (const GlyphsEdit::Glyph& glyph : glyphs) {
        // The new bytes are written into the font now; the size after the writes, measured below,
        // is recorded with the command so undo can shrink the font back.
        const std::span<std::uint8_t> bytes = glyphInFont(document_.format, document_.bytes, glyph.index);
        std::copy(glyph.after.begin(), glyph.after.end(), bytes.begin());
    }
    history_.push(new GlyphsEdit(*this, name, std::move(glyphs), sizeBefore, document_.bytes.size()));
    return true;
}

void FontTab::toggleDotAtCursor() {
    const QPoint cursor = editor_->dotCursor();
    // The cursor is read once before the change; the glyph's index is not needed.
    changeGlyphs(QStringLiteral("Toggle dot"), {editor_->glyph()}, [&](std::uint32_t, std::span<std::uint8_t> glyph) {
        toggleDot(document_.format, glyph, static_cast<std::uint32_t>(cursor.x()),
                  static_cast<std::uint32_t>(cursor.y()));
    });
}

void FontTab::glyphsChanged(const std::vector<std::uint32_t>& indexes) {
    grid_->glyphsChanged();
    // The grid moves only when the editor shows none of the changed glyphs, and then to the last
    // of them.
    if (!indexes.empty() && indexes.back() != editor_->glyph() &&
        std::find(indexes.begin(), indexes.end(), editor_->glyph()) == indexes.end()) {
        grid_->goTo(indexes.back());  // an undo shows the glyph it changed
    }
    editor_->update();
}

void FontTab::startStroke() {
    strokeGlyph_ = editor_->glyph();
    // The glyph and the font's size are copied before the first dot so the stroke becomes one
    // undoable edit.
    strokeBefore_ = glyphCopyInFont(document_.format, document_.bytes, strokeGlyph_);
    strokeFontSize_ = document_.bytes.size();
}

void FontTab::strokeDot(std::uint32_t x, std::uint32_t y, bool ink) {
    // Dots go straight into the document with no command, and only the glyph's cell in the grid is
    // repainted.
    setDot(document_.format, glyphInFont(document_.format, document_.bytes, strokeGlyph_), x, y, ink);
    grid_->viewport()->update(grid_->cellRect(strokeGlyph_));
}

void FontTab::endStroke() {
    std::vector<std::uint8_t> after = glyphCopyInFont(document_.format, document_.bytes, strokeGlyph_);
    // A stroke that left the glyph as it was restores the font's former size and records nothing.
    if (after == strokeBefore_) {
        document_.bytes.resize(strokeFontSize_);
        return;
    }
    std::vector<GlyphsEdit::Glyph> glyphs{{strokeGlyph_, strokeBefore_, std::move(after)}};
    history_.push(
        new GlyphsEdit(*this, QStringLiteral("Draw"), std::move(glyphs), strokeFontSize_, document_.bytes.size()));
}
