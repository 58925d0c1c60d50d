#pragma once
// karunel's window on small pattern fonts in a temporary folder, shown offscreen and worked as a
// user works it: keys and an input method for typing, the mouse and the scroll bar's own slider
// calls for scrolling.

#include <gtest/gtest.h>

#include <QImage>
#include <QInputMethodEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QScrollBar>
#include <QStyle>
#include <QStyleOptionSlider>
#include <QTest>
#include <QTimer>
#include <functional>
#include <memory>
#include <string>
#include <variant>

#include "core/text_conversion.h"
#include "karunel/qt/main_window.h"
#include "support/temp_dir.h"

// GB2312 bytes as a code-page-936 control shows them, and what such a control gives back.
inline QString controlText(std::string_view bytes) { return QString::fromStdString(utf8FromControlBytes(bytes)); }
inline std::string controlBytes(const QString& text) { return controlBytesFromUtf8(text.toStdString()); }

// What a message box showed before the test answered it.
struct SeenMessageBox {
    std::string caption;
    std::string text;  // GB2312, as the program handed it over
};

// Answers the next message box that opens (within `timeoutMs`) with OK, and records it in `seen`.
// Start it before the call that opens the box.
inline void answerNextMessageBox(SeenMessageBox& seen, int timeoutMs = 5000) {
    auto* timer = new QTimer;
    auto waited = std::make_shared<int>(0);
    QObject::connect(timer, &QTimer::timeout, [timer, waited, &seen, timeoutMs] {
        *waited += 10;
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        if (!box && *waited < timeoutMs) return;
        timer->stop();
        timer->deleteLater();
        if (!box) return;
        seen.caption = box->windowTitle().toStdString();
        seen.text = controlBytes(box->text());
        box->button(QMessageBox::Ok)->click();
    });
    timer->start(10);
}

// GB2312 bytes as a std::string, for comparisons that show what differs.
inline std::string gb(const char* bytes) { return bytes; }

class QtWindowFixture : public testing::Test {
protected:
    // Fonts of the given numbers of glyphs, opened, and the window shown (which sets it up).
    void start(std::uint32_t asc16Glyphs = 256, std::uint32_t chs16Glyphs = 8836) {
        writePatternFonts(asc16Glyphs, chs16Glyphs);
        auto opened = openFonts();
        ASSERT_TRUE(std::holds_alternative<FontPair>(opened));
        window = makeMainWindow(std::get<FontPair>(opened));
        // Counts the field's reports on their way to the window's own routing.
        window->controls.charFieldChanged = [this, routed = window->controls.charFieldChanged] {
            ++fieldChangeReports;
            routed();
        };
        window->dialog.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&window->dialog));
    }

    void TearDown() override {
        if (window) window->dialog.close();
        window.reset();
    }

    QLineEdit* field() const { return window->controls.charField; }
    QScrollBar* bar() const { return window->controls.indexScroll; }

    // Puts `bytes` (GB2312) into the field as a user does: the old text selected, then the new one
    // committed by the input method, or deleted when it is empty.
    void type(const std::string& bytes) { typeUnicode(controlText(bytes)); }

    void typeUnicode(const QString& text) {
        field()->setFocus();
        field()->selectAll();
        if (text.isEmpty()) {
            QTest::keyClick(field(), Qt::Key_Backspace);
            return;
        }
        QInputMethodEvent commit;
        commit.setCommitString(text);
        QApplication::sendEvent(field(), &commit);
    }

    // Clicks a part of the scroll bar (an arrow, a side of the trough).
    void clickScrollBar(QStyle::SubControl part) {
        QStyleOptionSlider option;
        option.initFrom(bar());
        option.orientation = Qt::Horizontal;
        option.minimum = bar()->minimum();
        option.maximum = bar()->maximum();
        option.sliderPosition = bar()->sliderPosition();
        option.sliderValue = bar()->value();
        option.singleStep = bar()->singleStep();
        option.pageStep = bar()->pageStep();
        option.upsideDown = bar()->invertedAppearance();
        option.subControls = QStyle::SC_All;
        const QRect rect = bar()->style()->subControlRect(QStyle::CC_ScrollBar, &option, part, bar());
        ASSERT_FALSE(rect.isEmpty()) << "no room for the part clicked";
        QTest::mouseClick(bar(), Qt::LeftButton, Qt::NoModifier, rect.center());
    }

    // Works the scroll bar as the user does for `action`: the arrows and the trough by mouse, the
    // thumb as QScrollBar's own mouse handling moves it (so the position is exact), and "Left
    // edge" from its menu for an action that is none of these.
    void scroll(ScrollAction action, int position = 0) {
        switch (action) {
            case ScrollAction::LineLeft:
                return clickScrollBar(QStyle::SC_ScrollBarSubLine);
            case ScrollAction::LineRight:
                return clickScrollBar(QStyle::SC_ScrollBarAddLine);
            case ScrollAction::PageLeft:
                return clickScrollBar(QStyle::SC_ScrollBarSubPage);
            case ScrollAction::PageRight:
                return clickScrollBar(QStyle::SC_ScrollBarAddPage);
            case ScrollAction::ThumbTrack:
                bar()->setSliderDown(true);
                bar()->setSliderPosition(position);
                return;
            case ScrollAction::ThumbPosition:
                bar()->setSliderDown(true);
                bar()->setSliderPosition(position);
                bar()->setSliderDown(false);
                return;
            case ScrollAction::Other:
                bar()->triggerAction(QAbstractSlider::SliderToMinimum);
                return;
        }
    }

    std::string labelBytes(const QLabel* label) const { return controlBytes(label->text()); }
    std::string indexLabel() const { return labelBytes(window->controls.indexLabel); }
    std::string fontLabel() const { return labelBytes(window->controls.fontLabel); }
    std::string fieldBytes() const { return controlBytes(field()->text()); }
    // The index label's number, after "序号:".
    unsigned long indexNumber() const { return std::stoul(indexLabel().substr(5)); }

    // Device pixels per pixel of the screen the window is on (1, or 2 at 200 %).
    int deviceScale() const { return static_cast<int>(window->controls.canvasView->devicePixelRatioF() + 0.5); }

    // The canvas widget as it is on the screen, in device pixels.
    QImage canvasPicture() const {
        return window->controls.canvasView->grab().toImage().convertToFormat(QImage::Format_RGB32);
    }

    TempWorkingDir dir;
    std::unique_ptr<MainWindow> window;
    int fieldChangeReports = 0;
};
