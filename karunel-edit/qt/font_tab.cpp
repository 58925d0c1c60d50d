/*
 * One font's editing page: a glyph grid beside a panel holding the current glyph's name over its
 * dot editor, split three to one. Both views are built on the tab's own FontEditor, core_. The tab
 * then hooks core_'s notices so changes to the current glyph, the view or the clean state refresh
 * the label, grid and editor. Each notice is also forwarded to the onStatus, onChanged or
 * onTitleChanged callbacks, but only when those are set.
 */
#include "karunel-edit/qt/font_tab.h"

#include <QFileInfo>
#include <QHBoxLayout>
#include <QLabel>
#include <QSplitter>
#include <QVBoxLayout>

FontTab::FontTab(FontEditor core, QWidget* parent) : QWidget(parent), core_(std::move(core)) {
    grid_ = new GlyphGrid(core_, this);
    // The editor under the name of the glyph it shows.
    auto* side = new QWidget(this);
    // The label starts at position 0 until the first currentChanged notice renames it.
    auto* glyphName = new QLabel(QString::fromStdString(describePosition(core_.document.format, 0)), side);
    QFont nameFont = glyphName->font();
    nameFont.setPointSizeF(nameFont.pointSizeF() * 1.4);
    glyphName->setFont(nameFont);
    glyphName->setAlignment(Qt::AlignCenter);
    // A long name (a position without a character, at a large scale) wraps rather than being cut.
    glyphName->setWordWrap(true);
    editor_ = new DotEditor(core_, side);
    auto* sideLayout = new QVBoxLayout(side);
    sideLayout->setContentsMargins(0, 0, 0, 0);
    sideLayout->addWidget(glyphName);
    sideLayout->addWidget(editor_, 1);
    auto* splitter = new QSplitter(this);
    splitter->addWidget(grid_);
    splitter->addWidget(side);
    // With stretch 3 against 1, the grid takes three quarters of any extra width.
    splitter->setStretchFactor(0, 3);
    splitter->setStretchFactor(1, 1);
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(splitter);
    // Focusing the tab puts the keyboard in the grid.
    setFocusProxy(grid_);

    core_.notices.currentChanged = [this, glyphName] {
        const QString name = QString::fromStdString(describePosition(core_.document.format, core_.current));
        glyphName->setText(name);
        if (onStatus) onStatus(name);
    };
    core_.notices.viewChanged = [this] {
        grid_->showCore();
        editor_->update();
        if (onChanged) onChanged();
    };
    core_.notices.cleanChanged = [this] {
        if (onTitleChanged) onTitleChanged();
    };
    grid_->onHovered = [this](std::uint32_t index) {
        if (onStatus) onStatus(QString::fromStdString(describePosition(core_.document.format, index)));
    };
    // Activating a grid cell moves the keyboard to the dot editor.
    grid_->onActivated = [this] { editor_->setFocus(); };
}

QString FontTab::title() const {
    // A font never saved has no path, so its new name is shown with " (unsaved)" after it.
    if (core_.document.path.empty()) return QString::fromStdString(core_.document.newName) + " (unsaved)";
    // Only the file's name is shown, without its directory; for example, "/fonts/HZK16" gives
    // "HZK16".
    return QFileInfo(QString::fromStdString(core_.document.path)).fileName();
}

void FontTab::editGlyph(std::uint32_t index) {
    goToGlyph(core_, index);  // which shows the glyph in the editor too
    editor_->setFocus();
}
