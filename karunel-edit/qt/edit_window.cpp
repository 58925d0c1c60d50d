/*
 * The main window: a text panel over a tab widget of open fonts, a go-to bar, the menus, and a
 * dock that holds the arrays panel. Every dialog goes through the EditPrompts functions, which
 * dialogPrompts fills with the real Qt dialogs. Each tab reports its edits through onChanged and
 * onTitleChanged. These update the tab titles, the undo actions and the text preview, and refresh
 * the arrays panel when it is visible. A save asks about read-only and changed files, draws any
 * glyphs still to be drawn, then writes the file under a file stamp check.
 */
#include "karunel-edit/qt/edit_window.h"

#include <QApplication>
#include <QCloseEvent>
#include <QComboBox>
#include <QDockWidget>
#include <QFileDialog>
#include <QFileInfo>
#include <QIcon>
#include <QInputDialog>
#include <QLabel>
#include <QLineEdit>
#include <QMenuBar>
#include <QProgressDialog>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>
#include <QStatusBar>
#include <QTabWidget>
#include <QToolBar>
#include <QVBoxLayout>
#include <algorithm>
#include <new>
#include <variant>

#include "core/shown_name.h"
#include "editor/glyph_fill.h"
#include "export/source_characters.h"
#include "platform/qt/program_icon.h"

namespace {

constexpr char kProgram[] = "karunel-edit";
// The available screen height, in the window's pixels, from which the arrays panel goes under
// the grid rather than beside it.
constexpr int kArraysUnderGridHeight = 900;
// The status bar's hint while no font is open.
constexpr char kOpenHint[] = "Open a font with Ctrl+O";

// For example, 16 and 24 give "16×24".
QString cellText(std::uint32_t width, std::uint32_t height) { return QStringLiteral("%1×%2").arg(width).arg(height); }

}  // namespace

EditPrompts dialogPrompts() {
    EditPrompts prompts;
    prompts.openPath = [](QWidget* parent) { return QFileDialog::getOpenFileName(parent, "Open a font"); };
    prompts.savePath = [](QWidget* parent, const QString& current) {
        return QFileDialog::getSaveFileName(parent, "Save the font as", current);
    };
    // The list is editable, so a format name that is not a preset can be typed in. A cancel gives
    // nullopt.
    prompts.format = [](QWidget* parent, const QString& why) -> std::optional<QString> {
        QStringList names;
        for (const FontPreset& preset : fontPresets()) names << preset.name;
        bool given = false;
        const QString chosen = QInputDialog::getItem(parent, "Which format?", why, names, 0, true, &given);
        return given ? std::optional(chosen) : std::nullopt;
    };
    prompts.ask = [](QWidget* parent, const QString& text, QMessageBox::StandardButtons buttons) {
        return QMessageBox::question(parent, kProgram, text, buttons);
    };
    prompts.tell = [](QWidget* parent, const QString& text) { QMessageBox::warning(parent, kProgram, text); };
    prompts.arraysPath = [](QWidget* parent, const QString& current) {
        return QFileDialog::getSaveFileName(parent, "Save the output as", current);
    };
    // Gives the index of an open font in openFonts, a font file's path, or nullopt when either
    // question is given up.
    prompts.fillSource = [](QWidget* parent,
                            const QStringList& openFonts) -> std::optional<std::variant<int, QString>> {
        QStringList items = openFonts;
        items << "A font file…";
        bool given = false;
        const QString chosen = QInputDialog::getItem(parent, "Fill from", "Take the selected positions' glyphs from",
                                                     items, 0, false, &given);
        if (!given) return std::nullopt;
        // An item that matches an open font gives its index; the last item goes on to ask for a
        // font file.
        if (const qsizetype number = openFonts.indexOf(chosen); number >= 0) return static_cast<int>(number);
        const QString path =
            QFileDialog::getOpenFileName(parent, "Fill from a font", {},
                                         "Fonts (*.pcf *.pcf.gz *.bdf *.ttf *.ttc *.otf *.otc *.hex);;All files (*)");
        if (path.isEmpty()) return std::nullopt;
        return path;
    };
    prompts.newFont = askNewFont;
    prompts.textSources = askTextSources;
    return prompts;
}

EditWindow::EditWindow(EditPrompts prompts, QWidget* parent)
    : QMainWindow(parent),
      prompts_(std::move(prompts)),
      tabs_(new QTabWidget(this)),
      goTo_(new QLineEdit(this)),
      text_(new TextPanel(this)) {
    setWindowIcon(programIcon(kProgram));
    tabs_->setTabsClosable(true);
    tabs_->setDocumentMode(true);
    // The text over the fonts' tabs: its glyphs are picked from all of them.
    auto* central = new QWidget(this);
    auto* layout = new QVBoxLayout(central);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(text_);
    layout->addWidget(tabs_, 1);
    setCentralWidget(central);
    // A text change selects the text's glyphs in every tab; a tab switch, below, only redraws.
    text_->onTextChanged = [this] { updateText(true); };
    text_->onGlyphClicked = [this](std::size_t character) { editTextGlyph(character); };
    auto* bar = addToolBar("Go to");
    bar->setMovable(false);
    bar->addWidget(new QLabel("Go to: ", bar));
    goTo_->setPlaceholderText("啊, B0A1 or 1410 (Ctrl+G)");
    goTo_->setMaximumWidth(240);
    bar->addWidget(goTo_);
    QObject::connect(goTo_, &QLineEdit::returnPressed, this, [this] { goToText(goTo_->text()); });
    QObject::connect(tabs_, &QTabWidget::currentChanged, this, [this] {
        updateTitles();
        updateUndoActions();
        updateText(false);
    });
    QObject::connect(tabs_, &QTabWidget::tabCloseRequested, this, [this](int number) { closeTab(number); });
    // The dock is made before the menus, whose commands use arrays_ and arraysDock_.
    makeArraysDock();
    makeMenus();
    updateTitles();
    updateUndoActions();
    // Room for a good part of the grid beside the editor, within the screen.
    const QSize room = screen() ? screen()->availableGeometry().size() * 9 / 10 : QSize(1100, 700);
    resize(QSize(1100, 700).boundedTo(room));
}

void EditWindow::makeArraysDock() {
    arraysDock_ = new QDockWidget("Arrays", this);
    // QMainWindow needs an object name to keep the dock's place in saveState.
    arraysDock_->setObjectName("arrays");
    // In a scroll area, so that the panel never makes the window taller than the screen: on a
    // small screen (or a large scale) its controls scroll instead.
    auto* scroll = new QScrollArea(arraysDock_);
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    arrays_ = new ArraysPanel(scroll);
    scroll->setWidget(arrays_);
    arraysDock_->setWidget(scroll);
    // Under the grid where the screen has the height for it, else beside it, where it leaves the
    // grid and the dot editor their height; stacked there, as the side is narrow.
    const bool low = screen() && screen()->availableGeometry().height() < kArraysUnderGridHeight;
    addDockWidget(low ? Qt::RightDockWidgetArea : Qt::BottomDockWidgetArea, arraysDock_);
    arrays_->setStacked(low);
    // Wide enough beside the grid for its lists and a scroll bar.
    scroll->setMinimumWidth(arrays_->minimumSizeHint().width() + scroll->verticalScrollBar()->sizeHint().width());
    // Dragging the dock to either side stacks the panel; the top or bottom puts the controls
    // beside the output.
    QObject::connect(arraysDock_, &QDockWidget::dockLocationChanged, this, [this](Qt::DockWidgetArea area) {
        arrays_->setStacked(area == Qt::LeftDockWidgetArea || area == Qt::RightDockWidgetArea);
    });
    // Hidden until File > Arrays shows it.
    arraysDock_->hide();
    // The text's glyphs in text order; while the text gives none, the current font's selection.
    // A font drawn from a font file draws each glyph before the output reads it.
    arrays_->glyphs = [this] {
        std::vector<PanelGlyph> glyphs;
        for (const TextGlyph& glyph : foundTextGlyphs(text_->glyphs())) {
            if (FontTab* holder = tab(static_cast<int>(glyph.font))) {
                // Each glyph is drawn before it is read, as a span of that one index.
                drawGlyphs(holder->core(), std::span(&glyph.index, 1));
                glyphs.push_back({&holder->core(), glyph.index});
            }
        }
        if (!glyphs.empty()) return glyphs;
        FontTab* tab = currentTab();
        if (!tab) return glyphs;
        drawGlyphs(tab->core(), selectedGlyphs(tab->core()));
        // With no text glyphs, the output is the current font's selection, drawn first.
        return selectionPanelGlyphs(tab->core());
    };
    arrays_->askPath = [this](const QString& current) { return prompts_.arraysPath(this, current); };
    arrays_->tell = [this](const QString& text) { prompts_.tell(this, text); };
    arrays_->status = [this](const QString& text) { statusBar()->showMessage(text); };
    // Shown again, it shows what changed while it was hidden.
    QObject::connect(arraysDock_, &QDockWidget::visibilityChanged, this, [this](bool visible) {
        if (visible) arrays_->refresh();
    });
}

void EditWindow::showArrays() {
    arraysDock_->show();
    // Beside the grid, the panel takes its width from the screen's room, not the grid's.
    if (screen() && dockWidgetArea(arraysDock_) == Qt::RightDockWidgetArea && !isMaximized())
        resize(screen()->availableGeometry().width(), height());
    fitScreen();
    arraysDock_->raise();
    // refreshNow, not refresh, so the output is there when focus reaches the format list, even
    // while a deferred refresh is pending.
    arrays_->refreshNow();
    arrays_->format().setFocus();
}

void EditWindow::fitScreen() {
    // A maximized or full-screen window already fits the screen.
    if (!screen() || isMaximized() || isFullScreen()) return;
    const QRect room = screen()->availableGeometry();
    // The frame's own size (title bar, borders) comes off the room the window may take.
    const QSize frame = frameGeometry().size() - geometry().size();
    // For example, a room 720 high with a 30-pixel title bar leaves at most 690 for the window's
    // own height.
    const QSize most = room.size() - frame;
    if (size().width() > most.width() || size().height() > most.height()) resize(size().boundedTo(most));
    const QRect placed = frameGeometry();
    // Each edge is clamped into the room. The max keeps the upper bound no less than the lower one
    // when the window is wider than the room. For example, a room 1280 wide and a frame 1300 wide
    // at x 100 give a bound of max(0, -20) = 0, so the window moves to x 0.
    if (!room.contains(placed)) {
        move(std::clamp(placed.left(), room.left(), std::max(room.left(), room.right() - placed.width() + 1)),
             std::clamp(placed.top(), room.top(), std::max(room.top(), room.bottom() - placed.height() + 1)));
    }
}

void EditWindow::makeMenus() {
    makeFileMenu();
    makeEditMenu();
    makeGlyphMenu();
    makeGoMenu();
    makeViewMenu();
}

QAction* EditWindow::addCommand(QMenu* menu, const QString& text, const QKeySequence& keys,
                                const std::function<void()>& handler) {
    QAction* action = menu->addAction(text);
    action->setShortcut(keys);
    QObject::connect(action, &QAction::triggered, this, handler);
    addAction(action);  // the shortcut works while the menu bar is hidden, too
    return action;
}

void EditWindow::makeFileMenu() {
    QMenu* file = menuBar()->addMenu("&File");
    addCommand(file, "&Open…", QKeySequence::Open, [this] { open(); });
    addCommand(file, "&New from font…", QKeySequence::New, [this] { newFromFontChosen(); });
    addCommand(file, "&Save", QKeySequence::Save, [this] { save(); });
    addCommand(file, "Save &As…", QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_S), [this] { saveAs(); });
    addCommand(file, "&Arrays…", QKeySequence(Qt::CTRL | Qt::Key_E), [this] { showArrays(); });
    // While the dock is hidden, edits do not refresh the panel, so it is made current before
    // copying.
    addCommand(file, "&Copy arrays", QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_C), [this] {
        arrays_->refreshNow();
        arrays_->copy();
    });
    // As with Copy, the output is refreshed first, so Save writes the fonts as they are now.
    addCommand(file, "Save arra&ys…", QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_E), [this] {
        arrays_->refreshNow();
        arrays_->save();
    });
    file->addSeparator();
    addCommand(file, "&Close font", QKeySequence(Qt::CTRL | Qt::Key_W), [this] { closeTab(tabs_->currentIndex()); });
    addCommand(file, "&Quit", QKeySequence(Qt::CTRL | Qt::Key_Q), [this] { close(); });
}

void EditWindow::makeEditMenu() {
    QMenu* edit = menuBar()->addMenu("&Edit");
    // Undo and Redo are kept as members because updateUndoActions renames and enables them after
    // each change.
    undo_ = new QAction("&Undo", this);
    redo_ = new QAction("&Redo", this);
    QObject::connect(undo_, &QAction::triggered, this, [this] {
        if (FontTab* tab = currentTab()) undoEdit(tab->core());
    });
    QObject::connect(redo_, &QAction::triggered, this, [this] {
        if (FontTab* tab = currentTab()) redoEdit(tab->core());
    });
    QAction* undo = undo_;
    undo->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_Z));
    QAction* redo = redo_;
    redo->setShortcuts({QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_Z), QKeySequence(Qt::CTRL | Qt::Key_Y)});
    edit->addAction(undo);
    edit->addAction(redo);
    // Added to the window as well, so their shortcuts work while the menu bar is hidden.
    addAction(undo);
    addAction(redo);
    edit->addSeparator();
    addCommand(edit, "&Copy glyphs", QKeySequence(Qt::CTRL | Qt::Key_C), [this] { copy(); });
    addCommand(edit, "&Paste glyphs", QKeySequence(Qt::CTRL | Qt::Key_V), [this] { paste(); });
    addCommand(edit, "Select &all", QKeySequence(Qt::CTRL | Qt::Key_A), [this] {
        if (FontTab* tab = currentTab()) selectAllGlyphs(tab->core());
    });
    addCommand(edit, "&Fill from…", QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_F), [this] { fillSelected(); });
    addCommand(edit, "&Text from files…", QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_T), [this] { textFromFiles(); });
}

void EditWindow::makeGlyphMenu() {
    QMenu* glyph = menuBar()->addMenu("&Glyph");
    addCommand(glyph, "&Toggle dot", QKeySequence(Qt::Key_Space), [this] {
        if (FontTab* tab = currentTab()) toggleDotAtCursor(tab->core());
    });
    // Paired by position with the arrow keys below: Alt with an arrow shifts the selection that
    // way.
    const std::pair<const char*, ShiftDirection> shifts[] = {{"Shift &left", ShiftDirection::Left},
                                                             {"Shift &right", ShiftDirection::Right},
                                                             {"Shift &up", ShiftDirection::Up},
                                                             {"Shift &down", ShiftDirection::Down}};
    const Qt::Key arrows[] = {Qt::Key_Left, Qt::Key_Right, Qt::Key_Up, Qt::Key_Down};
    for (int i = 0; i < 4; ++i) {
        const ShiftDirection direction = shifts[i].second;
        addCommand(glyph, shifts[i].first, QKeySequence(Qt::ALT | arrows[i]), [this, direction] {
            // The first argument names the undo step.
            changeSelected("Shift", [direction](const FontFormat& f, auto g) { shiftGlyph(f, g, direction); });
        });
    }
    addCommand(glyph, "Flip &horizontally", QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_H), [this] {
        changeSelected("Flip", [](const FontFormat& f, auto g) { flipGlyph(f, g, FlipAxis::Horizontal); });
    });
    addCommand(glyph, "Flip &vertically", QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_V), [this] {
        changeSelected("Flip", [](const FontFormat& f, auto g) { flipGlyph(f, g, FlipAxis::Vertical); });
    });
    addCommand(glyph, "&Invert", QKeySequence(Qt::CTRL | Qt::Key_I),
               [this] { changeSelected("Invert", [](const FontFormat& f, auto g) { invertGlyph(f, g); }); });
    addCommand(glyph, "&Clear", QKeySequence(Qt::Key_Delete),
               [this] { changeSelected("Clear", [](const FontFormat& f, auto g) { clearGlyph(f, g); }); });
}

void EditWindow::makeGoMenu() {
    QMenu* go = menuBar()->addMenu("G&o");
    addCommand(go, "&Go to…", QKeySequence(Qt::CTRL | Qt::Key_G), [this] {
        goTo_->setFocus();
        goTo_->selectAll();
    });
    addCommand(go, "&Text", QKeySequence(Qt::CTRL | Qt::Key_T), [this] { text_->field().setFocus(); });
    addCommand(go, "&Grid", QKeySequence(Qt::CTRL | Qt::Key_1), [this] {
        if (FontTab* tab = currentTab()) tab->grid().setFocus();
    });
    addCommand(go, "&Editor", QKeySequence(Qt::CTRL | Qt::Key_2), [this] {
        if (FontTab* tab = currentTab()) tab->editor().setFocus();
    });
    addCommand(go, "&Next font", QKeySequence(Qt::CTRL | Qt::Key_PageDown),
               [this] { tabs_->setCurrentIndex((tabs_->currentIndex() + 1) % std::max(1, tabs_->count())); });
    addCommand(go, "&Previous font", QKeySequence(Qt::CTRL | Qt::Key_PageUp), [this] {
        // Adding count before subtracting 1 keeps the value non-negative: with three tabs,
        // Previous from the first gives (0 + 3 - 1) % 3 = 2.
        tabs_->setCurrentIndex((tabs_->currentIndex() + tabs_->count() - 1) % std::max(1, tabs_->count()));
    });
}

void EditWindow::makeViewMenu() {
    QMenu* view = menuBar()->addMenu("&View");
    QAction* zoomIn = addCommand(view, "Zoom &in", QKeySequence::ZoomIn, [this] {
        if (FontTab* tab = currentTab()) setGridZoom(tab->core(), tab->core().grid.zoom + 1);
    });
    // These replace the standard ZoomIn keys, so that Ctrl with either = or + zooms in.
    zoomIn->setShortcuts({QKeySequence(Qt::CTRL | Qt::Key_Plus), QKeySequence(Qt::CTRL | Qt::Key_Equal)});
    addCommand(view, "Zoom &out", QKeySequence(Qt::CTRL | Qt::Key_Minus), [this] {
        if (FontTab* tab = currentTab()) setGridZoom(tab->core(), tab->core().grid.zoom - 1);
    });
    addCommand(view, "&Actual size", QKeySequence(Qt::CTRL | Qt::Key_0), [this] {
        if (FontTab* tab = currentTab()) setGridZoom(tab->core(), 1);
    });
}

// The cast holds because addTab is the only place that puts widgets into tabs_, and each is a
// FontTab.
FontTab* EditWindow::currentTab() const { return static_cast<FontTab*>(tabs_->currentWidget()); }
FontTab* EditWindow::tab(int number) const { return static_cast<FontTab*>(tabs_->widget(number)); }
int EditWindow::tabCount() const { return tabs_->count(); }

FontTab* EditWindow::openFont(const QString& path, const QString& formatText) {
    std::variant<FontDocument, OpenFailure> opened = openFontDocument(path.toStdString(), formatText.toStdString());
    // Each failure that needs a format asks for one and tries again with it. Any other failure, or
    // a cancelled question, gives nullptr.
    while (auto* failure = std::get_if<OpenFailure>(&opened)) {
        if (!failure->needsFormat) {
            prompts_.tell(this, QString::fromStdString(failure->message));
            return nullptr;
        }
        const std::optional<QString> format = prompts_.format(this, QString::fromStdString(failure->message));
        if (!format) return nullptr;
        opened = openFontDocument(path.toStdString(), format->toStdString());
    }
    // The bytes are in memory by now; the tab and its grid take more, which may not be there.
    try {
        return addDocument(std::move(std::get<FontDocument>(opened)));
    } catch (const std::bad_alloc&) {
        prompts_.tell(this, QString::fromStdString(shownName(path.toStdString()) + ": not enough memory to open it"));
        return nullptr;
    }
}

FontTab* EditWindow::addDocument(FontDocument document) { return addTab(makeFontEditor(std::move(document))); }

bool EditWindow::newFromFont(const FontSourceRequest& source, const QString& sizeOrFormat) {
    std::variant<std::vector<NewFont>, OpenFailure> drawn = drawNewFonts(source, sizeOrFormat.toStdString());
    if (const auto* failure = std::get_if<OpenFailure>(&drawn)) {
        prompts_.tell(this, QString::fromStdString(failure->message));
        return false;
    }
    try {
        // One font source may give several fonts, each in its own tab. If memory runs out partway,
        // the tabs already added stay open.
        for (NewFont& font : std::get<std::vector<NewFont>>(drawn)) addTab(makeNewFontEditor(std::move(font)));
    } catch (const std::bad_alloc&) {
        prompts_.tell(this, QString::fromStdString(shownName(source.path) + ": not enough memory to draw it"));
        return false;
    }
    return true;
}

bool EditWindow::newFromFontChosen() {
    // The installed fonts are listed when first wanted: opening each face takes a while.
    if (offers_.empty()) offers_ = installedFontOffers();
    const std::optional<NewFontChoice> choice = prompts_.newFont(this, offers_);
    return choice && newFromFont(choice->source, QString::fromStdString(choice->sizeOrFormat));
}

FontTab* EditWindow::addTab(FontEditor core) {
    auto* tab = new FontTab(std::move(core), tabs_);
    // The command line's note depends on whether changes are saved, so a title change refreshes
    // the panel when it is visible.
    tab->onTitleChanged = [this] {
        updateTitles();
        if (arraysDock_->isVisible()) arrays_->refresh();  // the command line's note on changes not saved
    };
    tab->onChanged = [this] {
        updateUndoActions();
        text_->redraw();  // an edit shows in the preview at once
        // A hidden panel is refreshed when it is shown again.
        if (arraysDock_->isVisible()) arrays_->refresh();
    };
    tab->onStatus = [this](const QString& text) { statusBar()->showMessage(text); };
    tabs_->setCurrentIndex(tabs_->addTab(tab, tab->title()));
    const FontDocument& document = tab->document();
    // The tooltip reads the file's shown name, or the new font's name, then the format and, for a
    // drawn font, its source. For example: "name.bdf (BDF)".
    const std::string drawnFrom =
        tab->core().drawing ? ", drawn from " + shownName(tab->core().drawing->source->path) + ", not saved yet"
                            : std::string();
    tabs_->setTabToolTip(tabs_->indexOf(tab),
                         QString::fromStdString((document.path.empty() ? document.newName : shownName(document.path)) +
                                                " (" + document.formatName + drawnFrom + ")"));
    // Focus goes to the new font's grid, so its keys work at once.
    tab->grid().setFocus();
    updateTitles();
    // Adds the new font to the text preview without changing any selection.
    updateText(false);
    return tab;
}

void EditWindow::updateText(bool select) {
    // Fonts and names are listed in tab order, so a text glyph's font number is also its tab
    // number.
    std::vector<const FontDocument*> fonts;
    std::vector<std::string> names;
    for (int i = 0; i < tabs_->count(); ++i) {
        fonts.push_back(&tab(i)->document());
        names.push_back(tab(i)->title().toStdString());
    }
    const int current = tabs_->currentIndex();
    // No current font is passed as nullopt when no tab is open.
    const TextGlyphs& glyphs =
        text_->showFonts(fonts, names, current < 0 ? std::nullopt : std::optional(static_cast<std::size_t>(current)));
    // The preview shows the glyphs of a font drawn from a font file once they are drawn.
    for (int i = 0; i < tabs_->count(); ++i)
        drawGlyphs(tab(i)->core(), textIndexesIn(glyphs, static_cast<std::size_t>(i)));
    text_->redraw();
    if (select) {
        for (int i = 0; i < tabs_->count(); ++i)
            selectGlyphs(tab(i)->core(), textIndexesIn(glyphs, static_cast<std::size_t>(i)));
    }
    // Guards against a call made before the dock exists.
    if (arraysDock_ && arraysDock_->isVisible()) arrays_->refresh();
}

void EditWindow::editTextGlyph(std::size_t character) {
    const std::vector<TextGlyph>& characters = text_->glyphs().characters;
    // A character out of range, or one with no glyph in any font, does nothing.
    if (character >= characters.size() || !hasGlyph(characters[character])) return;
    // A copy: switching the tab picks the text's glyphs again, which replaces the list.
    const TextGlyph glyph = characters[character];
    FontTab* holder = tab(static_cast<int>(glyph.font));
    if (!holder) return;
    // Switching tabs calls updateText, which replaces the text's glyph list; the copy above is why
    // glyph stays valid.
    tabs_->setCurrentWidget(holder);
    holder->editGlyph(glyph.index);
}

void EditWindow::updateTitles() {
    // A modified font's tab text ends in "*".
    for (int i = 0; i < tabs_->count(); ++i) tabs_->setTabText(i, tab(i)->title() + (tab(i)->isModified() ? "*" : ""));
    FontTab* tab = currentTab();
    // QMainWindow shows "[*]" as "*" only while windowModified is set, which the next line does.
    setWindowTitle(tab ? tab->title() + "[*] — " + kProgram : QString(kProgram));
    setWindowModified(tab && tab->isModified());
    // The hint only while there is nothing open; another message stays until it is replaced.
    if (!tab)
        statusBar()->showMessage(kOpenHint);
    else if (statusBar()->currentMessage() == kOpenHint)
        statusBar()->clearMessage();
}

void EditWindow::updateUndoActions() {
    FontTab* tab = currentTab();
    const std::string undoStepName = tab ? undoName(tab->core().history) : std::string();
    const std::string redoStepName = tab ? redoName(tab->core().history) : std::string();
    // As Qt's undo framework names them: the prefix, then the step.
    undo_->setText(undoStepName.empty() ? "&Undo" : "&Undo " + QString::fromStdString(undoStepName));
    redo_->setText(redoStepName.empty() ? "&Redo" : "&Redo " + QString::fromStdString(redoStepName));
    undo_->setEnabled(!undoStepName.empty());
    redo_->setEnabled(!redoStepName.empty());
}

void EditWindow::open() {
    const QString path = prompts_.openPath(this);
    if (!path.isEmpty()) openFont(path);
}

bool EditWindow::mayReplaceChanged(const std::string& path) {
    const QString text = QString::fromStdString(shownName(path)) +
                         " is no longer the file that was opened: another program has changed or replaced it "
                         "(or removed it). Replace it with the font as it is here?";
    return prompts_.ask(this, text, QMessageBox::Yes | QMessageBox::Cancel) == QMessageBox::Yes;
}

bool EditWindow::mayReplaceReadOnly(const std::string& path) {
    if (!isReadOnlyFile(path)) return true;
    const QString text = QString::fromStdString(shownName(path)) +
                         " is read-only: its permissions let no one write it. Replace it with the font as it is "
                         "here (it stays read-only)?";
    return prompts_.ask(this, text, QMessageBox::Yes | QMessageBox::Cancel) == QMessageBox::Yes;
}

bool EditWindow::drawRemaining(FontTab& tab) {
    const std::uint32_t left = glyphsLeftToDraw(tab.core());
    // Fonts with nothing left to draw skip the dialog.
    if (left == 0) return true;
    QProgressDialog progress("Drawing the glyphs of " + tab.title() + "…", "Stop", 0, static_cast<int>(left), this);
    progress.setWindowModality(Qt::WindowModal);
    // The dialog appears only when drawing takes longer than 500 ms.
    progress.setMinimumDuration(500);
    // The callback returns false once Stop is pressed, and drawAllGlyphs' result is returned, so a
    // stopped drawing also stops the save that called this.
    const bool drawn = drawAllGlyphs(tab.core(), [&progress](std::uint32_t done, std::uint32_t) {
        progress.setValue(static_cast<int>(done));
        return !progress.wasCanceled();
    });
    // The grid is repainted, as newly drawn glyphs change what it shows.
    tab.grid().viewport()->update();
    return drawn;
}

bool EditWindow::saveTo(FontTab& tab, const std::string& path, const std::optional<FileStamp>& onlyIf) {
    // The read-only question comes before drawing, so a refusal does not spend time drawing
    // glyphs.
    if (!mayReplaceReadOnly(path)) return false;
    // A new font's file has every glyph, drawn as build would draw them.
    if (!drawRemaining(tab)) return false;
    SaveResult result = saveFontDocument(tab.document(), path, onlyIf);
    // Another program saved it in the moment before this save took the file's lock.
    if (result.changedMeanwhile) {
        if (!mayReplaceChanged(path)) return false;
        // Once replacement is agreed, the save goes again without a stamp, so it cannot fail the
        // same way twice.
        result = saveFontDocument(tab.document(), path);
    }
    if (!result.saved) {
        prompts_.tell(this, QString::fromStdString(result.message));
        return false;
    }
    // Marked saved only after a successful write, so the "*" leaves the titles only then.
    markSaved(tab.core());
    const QString message = result.message.empty() ? "Saved " + QString::fromStdString(shownName(path))
                                                   : QString::fromStdString(result.message);
    statusBar()->showMessage(message);
    updateTitles();
    return true;
}

bool EditWindow::save() {
    FontTab* tab = currentTab();
    if (!tab) return false;
    const FontDocument& document = tab->document();
    if (document.path.empty()) return saveAs();  // a new font has no file yet
    // A file changed on disk is only replaced after the user agrees.
    const bool changed = changedOnDisk(document);
    if (changed && !mayReplaceChanged(document.path)) return false;
    // The stamp is checked again under the file's lock, as the file is replaced.
    return saveTo(*tab, document.path, changed ? std::nullopt : document.loaded);
}

bool EditWindow::saveAs() {
    FontTab* tab = currentTab();
    if (!tab) return false;
    const FontDocument& document = tab->document();
    const QString path =
        prompts_.savePath(this, QString::fromStdString(document.path.empty() ? document.newName : document.path));
    if (path.isEmpty()) return false;
    // No stamp for Save As: the chosen file need not be the one that was loaded.
    return saveTo(*tab, path.toStdString(), std::nullopt);
}

bool EditWindow::mayClose(FontTab& tab) {
    if (!tab.isModified()) return true;
    // The tab is made current so that the question's font is the one shown.
    tabs_->setCurrentWidget(&tab);
    const QMessageBox::StandardButton answer =
        prompts_.ask(this, tab.title() + " has changes that are not saved. Save them?",
                     QMessageBox::Save | QMessageBox::Discard | QMessageBox::Cancel);
    // A save that fails or is given up keeps the tab open.
    if (answer == QMessageBox::Save) return save();
    return answer == QMessageBox::Discard;
}

bool EditWindow::closeTab(int number) {
    FontTab* closing = tab(number);
    // An invalid number gives a null tab and does nothing. Ctrl+W with no fonts open passes -1.
    if (!closing || !mayClose(*closing)) return false;
    tabs_->removeTab(tabs_->indexOf(closing));
    // removeTab does not delete the widget, so the tab is deleted here.
    delete closing;
    updateTitles();
    updateText(false);
    return true;
}

void EditWindow::closeEvent(QCloseEvent* event) {
    for (int i = 0; i < tabs_->count(); ++i) {
        // Stops at the first font the user keeps open. Fonts asked before it may already have been
        // saved, and all stay open.
        if (!mayClose(*tab(i))) {
            event->ignore();
            return;
        }
    }
    event->accept();
}

void EditWindow::goToText(const QString& text) {
    FontTab* tab = currentTab();
    if (!tab) return;
    // positionFromText reads the text against the current font's format; nullopt means no such
    // position.
    const std::optional<std::uint32_t> index = positionFromText(tab->document().format, text.toStdString());
    if (!index) {
        statusBar()->showMessage("\"" + text + "\" is no position of this font");
        return;
    }
    tab->editGlyph(*index);
}

void EditWindow::copy() {
    FontTab* tab = currentTab();
    if (!tab) return;
    // Kept in the window, not the tab, so the glyphs can be pasted into another font.
    copied_ = copySelectedGlyphs(tab->core());
    statusBar()->showMessage(QStringLiteral("Copied %1 glyph(s)").arg(copied_.glyphs.size()));
}

void EditWindow::paste() {
    FontTab* tab = currentTab();
    if (!tab || copied_.glyphs.empty()) return;
    // A non-empty reason means nothing was pasted; it is shown to the user.
    if (const std::string refused = pasteGlyphs(tab->core(), copied_); !refused.empty())
        prompts_.tell(this, QString::fromStdString(refused));
}

// The edit is one undo step named `name`. Each selected glyph gets the change with the font's
// format, and its index is not used.
void EditWindow::changeSelected(const QString& name,
                                const std::function<void(const FontFormat&, std::span<std::uint8_t>)>& change) {
    FontTab* tab = currentTab();
    if (!tab) return;
    const FontFormat& format = tab->document().format;
    changeGlyphs(tab->core(), name.toStdString(), selectedGlyphs(tab->core()),
                 [&](std::uint32_t, std::span<std::uint8_t> glyph) { change(format, glyph); });
}

bool EditWindow::textFromFiles() {
    const std::optional<TextSourcesChoice> choice = prompts_.textSources(this);
    if (!choice) return false;
    const SourceText found = sourceTextOf(choice->paths, choice->options);
    if (!found.problem.empty()) {
        prompts_.tell(this, QString::fromStdString("The sources cannot be read: " + found.problem + "."));
        return false;
    }
    // The found text replaces the field's text, which sends the text-changed path and selects its
    // glyphs.
    text_->field().setText(QString::fromStdString(found.text));
    text_->field().setFocus();
    // The count is the field's length in UTF-16 units, so a character outside the BMP counts
    // twice.
    QString report = QStringLiteral("%1 characters from %2 files").arg(text_->field().text().size()).arg(found.files);
    if (found.outside != 0) report += QStringLiteral("; %1 without a GB2312 code left out").arg(found.outside);
    statusBar()->showMessage(report);
    return true;
}

bool EditWindow::fillSelected() {
    FontTab* tab = currentTab();
    if (!tab) return false;
    QStringList others;
    std::vector<FontTab*> otherTabs;
    for (int i = 0; i < tabs_->count(); ++i) {
        // The current font cannot fill itself. otherTabs follows the list given to the prompt item
        // for item, so the index it returns picks the tab.
        if (this->tab(i) == tab) continue;
        const FontFormat& format = this->tab(i)->document().format;
        others << QStringLiteral("%1 (%2)").arg(this->tab(i)->title(), cellText(format.width, format.height));
        otherTabs.push_back(this->tab(i));
    }
    const std::optional<std::variant<int, QString>> source = prompts_.fillSource(this, others);
    if (!source) return false;
    const std::vector<std::uint32_t> indexes = selectedGlyphs(tab->core());
    const FontFormat& format = tab->document().format;
    // An open new font gives its glyphs as drawn; which ones are taken is told by the fill.
    if (std::holds_alternative<int>(*source) &&
        !drawRemaining(*otherTabs.at(static_cast<std::size_t>(std::get<int>(*source)))))
        return false;
    // Fills from the chosen open font's document, or from the chosen font file, for the current
    // font's format and the selected indexes.
    const FillGlyphs fill =
        std::holds_alternative<int>(*source)
            ? fillFromDocument(otherTabs.at(static_cast<std::size_t>(std::get<int>(*source)))->document(), format,
                               indexes)
            : fillFromFontFile(std::get<QString>(*source).toStdString(), format, indexes);
    if (!fill.error.empty()) {
        prompts_.tell(this, "Nothing was filled: " + QString::fromStdString(fill.error));
        return false;
    }
    std::size_t found = 0;
    // found counts the positions for which the source gave a glyph.
    for (const auto& glyph : fill.glyphs) found += glyph ? 1 : 0;
    // Positions without a glyph are left as they were.
    changeGlyphs(tab->core(), "Fill", indexes, [&](std::uint32_t index, std::span<std::uint8_t> glyph) {
        // The selection is in index order.
        const auto at =
            static_cast<std::size_t>(std::lower_bound(indexes.begin(), indexes.end(), index) - indexes.begin());
        if (const auto& filled = fill.glyphs[at]) std::copy(filled->begin(), filled->end(), glyph.begin());
    });
    QString message = QStringLiteral("Filled %1 of %2 position(s)").arg(found).arg(indexes.size());
    // The fill's note follows the count, after a dash.
    if (!fill.note.empty()) message += " — " + QString::fromStdString(fill.note);
    statusBar()->showMessage(message);
    return true;
}
