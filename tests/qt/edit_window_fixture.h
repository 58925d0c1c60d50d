#pragma once
// karunel-edit's window offscreen on small fonts built in a folder of the test's own, its
// questions answered from a script, worked with keys and the mouse.

#include <gtest/gtest.h>

#include <QApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QTest>
#include <optional>
#include <set>
#include <stdexcept>
#include <string>
#include <variant>
#include <vector>

#include "karunel-edit/qt/edit_window.h"
#include "support/temp_dir.h"

// A chs16 of every row, so its size says its format.
inline constexpr std::uint32_t kChs16Glyphs = 8836;
inline constexpr std::uint32_t kAh = 1410;  // 啊, B0A1

// The window's questions answered from a script, and what it told the user kept.
struct ScriptedPrompts {
    std::vector<QMessageBox::StandardButton> answers;
    std::vector<QString> asked;
    std::vector<QString> told;
    QString savePath;
    QString arraysPath;
    std::optional<std::variant<int, QString>> fillSource;
    QStringList offered;           // the open fonts Fill from offered
    std::vector<QString> formats;  // answers to "which format is it?", in turn; none left: cancelled
    std::vector<QString> formatQuestions;
    std::optional<NewFontChoice> newFont;          // New from font's answer
    std::vector<FontOffer> fontsOffered;           // what it offered
    std::optional<TextSourcesChoice> textSources;  // Text from files' answer

    EditPrompts prompts() {
        EditPrompts p;
        p.openPath = [](QWidget*) { return QString(); };
        p.savePath = [this](QWidget*, const QString&) { return savePath; };
        p.format = [this](QWidget*, const QString& question) -> std::optional<QString> {
            formatQuestions.push_back(question);
            if (formats.empty()) return std::nullopt;
            const QString answer = formats.front();
            formats.erase(formats.begin());
            return answer;
        };
        p.ask = [this](QWidget*, const QString& text, QMessageBox::StandardButtons) {
            asked.push_back(text);
            if (answers.empty()) return QMessageBox::Cancel;
            const QMessageBox::StandardButton answer = answers.front();
            answers.erase(answers.begin());
            return answer;
        };
        p.tell = [this](QWidget*, const QString& text) { told.push_back(text); };
        p.arraysPath = [this](QWidget*, const QString&) { return arraysPath; };
        p.fillSource = [this](QWidget*, const QStringList& openFonts) {
            offered = openFonts;
            return fillSource;
        };
        p.newFont = [this](QWidget*, const std::vector<FontOffer>& offers) {
            fontsOffered = offers;
            return newFont;
        };
        p.textSources = [this](QWidget*) { return textSources; };
        return p;
    }
};

class EditWindowTest : public testing::Test {
protected:
    void SetUp() override {
        writeFile("chs16", patternFont(FontKind::Chs16, kChs16Glyphs));
        window.resize(1000, 700);
        window.show();
        QApplication::setActiveWindow(&window);
        ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
    }

    FontTab& open(const std::string& name, const QString& format = {}) {
        FontTab* tab = window.openFont(QString::fromStdString(name), format);
        if (!tab) throw std::runtime_error("cannot open " + name);
        QApplication::processEvents();
        return *tab;
    }

    void keys(QKeySequence sequence) {
        QWidget* target = QApplication::focusWidget() ? QApplication::focusWidget() : &window;
        QTest::keySequence(target, sequence);
        QApplication::processEvents();
    }

    void typeGoTo(const QString& text) {
        keys(QKeySequence(Qt::CTRL | Qt::Key_G));
        for (const QChar character : text) {  // as a keyboard layout or an input method gives them
            QKeyEvent press(QEvent::KeyPress, Qt::Key_unknown, Qt::NoModifier, QString(character));
            QApplication::sendEvent(QApplication::focusWidget(), &press);
        }
        QTest::keyClick(&window.goToField(), Qt::Key_Return);
        QApplication::processEvents();
    }

    void clickCell(FontTab& tab, std::uint32_t index, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
        QTest::mouseClick(tab.grid().viewport(), Qt::LeftButton, modifiers, tab.grid().cellRect(index).center());
    }

    static std::set<std::uint32_t> selectionOf(FontTab& tab) {
        const std::vector<std::uint32_t> selected = selectedGlyphs(tab.core());
        return {selected.begin(), selected.end()};
    }

    TempWorkingDir dir;
    ScriptedPrompts script;
    EditWindow window{script.prompts()};
};
