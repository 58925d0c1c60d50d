#pragma once
// karunel-edit's window: a tab for each open font, the go-to field, and every action in a menu
// with its shortcut. What it asks the user goes through EditPrompts, so the tests can answer.

#include <QMainWindow>
#include <QMessageBox>
#include <functional>
#include <optional>
#include <string>
#include <variant>
#include <vector>

#include "core/glyph_edit.h"
#include "karunel-edit/qt/arrays_panel.h"
#include "karunel-edit/qt/font_tab.h"
#include "karunel-edit/qt/new_font_dialog.h"
#include "karunel-edit/qt/source_text_dialog.h"
#include "karunel-edit/qt/text_panel.h"

class QAction;
class QDockWidget;
class QKeySequence;
class QLineEdit;
class QMenu;
class QTabWidget;

// The questions the window asks. The defaults are Qt's dialogs; tests put their own answers in.
struct EditPrompts {
    // A font to open, or an empty string.
    std::function<QString(QWidget* parent)> openPath;
    // Where to save `current` under a new name, or an empty string.
    std::function<QString(QWidget* parent, const QString& current)> savePath;
    // The format of a font whose size says none (`why` says so), or nothing to give up.
    std::function<std::optional<QString>(QWidget* parent, const QString& why)> format;
    // A question with the buttons given; returns the button chosen.
    std::function<QMessageBox::StandardButton(QWidget* parent, const QString& text,
                                              QMessageBox::StandardButtons buttons)>
        ask;
    // A message to be read.
    std::function<void(QWidget* parent, const QString& text)> tell;
    // Where to save the arrays panel's output (`current`: the file last saved to), or an empty string.
    std::function<QString(QWidget* parent, const QString& current)> arraysPath;
    // What to fill the selection from: one of `openFonts` (its number there) or a font file
    // (its path); nothing to give up.
    std::function<std::optional<std::variant<int, QString>>(QWidget* parent, const QStringList& openFonts)> fillSource;
    // The font file, size and hinting of a new font, `offers` offered first; nothing to give up.
    std::function<std::optional<NewFontChoice>(QWidget* parent, const std::vector<FontOffer>& offers)> newFont;
    // The sources whose characters become the text; nothing to give up.
    std::function<std::optional<TextSourcesChoice>(QWidget* parent)> textSources;
};

// The prompts as Qt's file dialogs and message boxes.
EditPrompts dialogPrompts();

class EditWindow : public QMainWindow {
public:
    explicit EditWindow(EditPrompts prompts = dialogPrompts(), QWidget* parent = nullptr);

    // Opens the font at `path` in a new tab, read in `formatText` or the format its size says
    // (asking for one when it says none). Returns the tab, or null after telling why not.
    FontTab* openFont(const QString& path, const QString& formatText = {});
    // Adds a tab for a document already read.
    FontTab* addDocument(FontDocument document);
    // Opens a new, unsaved font drawn from `source` in `sizeOrFormat` (newFontFormat), a tab for
    // each of its files (two for a family that keeps its symbols apart). Returns whether it did,
    // after telling why not.
    bool newFromFont(const FontSourceRequest& source, const QString& sizeOrFormat);
    // The fonts "New from font…" offers before a file is chosen.
    void setFontOffers(std::vector<FontOffer> offers) { offers_ = std::move(offers); }

    FontTab* currentTab() const;
    FontTab* tab(int number) const;
    int tabCount() const;

    // The actions, named for the menus and the tests.
    void open();
    // "New from font…": asks for the font and its size, then newFromFont.
    bool newFromFontChosen();
    bool save();
    bool saveAs();
    bool closeTab(int number);
    void goToText(const QString& text);
    void copy();
    void paste();
    // Shows the arrays panel and puts the keyboard there.
    void showArrays();
    // Fills the selected positions from another open font or a font file, as one undoable step.
    bool fillSelected();
    // Asks for sources and puts their characters (as karunel-export --chars-from finds them) in the
    // Text field; false when given up or a source cannot be read, which is told.
    bool textFromFiles();
    // Runs `change` on every selected glyph of the current tab as one undoable step.
    void changeSelected(const QString& name,
                        const std::function<void(const FontFormat&, std::span<std::uint8_t>)>& change);

    void setPrompts(EditPrompts prompts) { prompts_ = std::move(prompts); }
    QLineEdit& goToField() { return *goTo_; }
    TextPanel& textPanel() { return *text_; }
    // Opens the glyph of the text's character `character` (its number in the panel's glyphs) in
    // its font's dot editor.
    void editTextGlyph(std::size_t character);
    ArraysPanel& arrays() { return *arrays_; }
    QDockWidget& arraysDock() { return *arraysDock_; }

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    // The arrays panel in a dock under the tabs, shown by Ctrl+E.
    void makeArraysDock();
    // Keeps the window inside the screen's available room: no larger, and moved back into it.
    void fitScreen();
    // The menu bar: File, Edit, Glyph, Go and View.
    void makeMenus();
    void makeFileMenu();
    void makeEditMenu();
    void makeGlyphMenu();
    void makeGoMenu();
    void makeViewMenu();
    // Adds an action to `menu` and to the window, running `handler` when triggered.
    QAction* addCommand(QMenu* menu, const QString& text, const QKeySequence& keys,
                        const std::function<void()>& handler);
    void updateTitles();
    // Picks the text's glyphs from the open fonts again and shows them; with `select`, they become
    // the selection of the fonts they come from.
    void updateText(bool select);
    // The Undo and Redo items named for the current font's next step each way.
    void updateUndoActions();
    // Saves the tab's font to `path`; with `onlyIf`, only while the file still has that stamp
    // (otherwise the user is asked first).
    bool saveTo(FontTab& tab, const std::string& path, const std::optional<FileStamp>& onlyIf);
    // Adds a tab for `core`, current.
    FontTab* addTab(FontEditor core);
    // Draws the glyphs of the tab's new font not drawn yet, with a progress dialog when that takes
    // long. Returns false when the user stops it.
    bool drawRemaining(FontTab& tab);
    // Asks whether to replace `path`, which another program has changed or replaced.
    bool mayReplaceChanged(const std::string& path);
    // Asks whether to save over `path` although its permissions let no one write it; true when
    // it is not read-only, or the user says yes.
    bool mayReplaceReadOnly(const std::string& path);
    // Save / Discard / Cancel for a tab with changes; true when it may close.
    bool mayClose(FontTab& tab);

    EditPrompts prompts_;
    QTabWidget* tabs_;
    QLineEdit* goTo_;
    TextPanel* text_;
    QDockWidget* arraysDock_ = nullptr;
    ArraysPanel* arrays_ = nullptr;
    QAction* undo_ = nullptr;
    QAction* redo_ = nullptr;
    CopiedGlyphs copied_;
    std::vector<FontOffer> offers_;
};
