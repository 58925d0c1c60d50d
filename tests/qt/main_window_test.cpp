// karunel's window on Qt, worked as a user works it, against what the in-memory dialog does.

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/file.h>
#include <unistd.h>

#include <QFontInfo>
#include <QFontMetrics>
#include <QProcess>
#include <QStyleOptionButton>
#include <QStyleOptionFrame>
#include <algorithm>
#include <filesystem>
#include <vector>

#include "qt_window_fixture.h"
#include "support/case_name.h"
#include "support/view_cases.h"

namespace {

const std::string kChs16Label = "\xD7\xD6\xBF\xE2:CHS16";
const std::string kAsc16Label = "\xD7\xD6\xBF\xE2:ASC16";
const QRgb kBlue = qRgb(0, 0, 255);

std::string hexOf(const std::string& bytes) {
    static const char digits[] = "0123456789abcdef";
    std::string hex;
    for (const unsigned char byte : bytes) {
        hex += digits[byte >> 4];
        hex += digits[byte & 15];
    }
    return hex;
}

// Runs the in-memory dialog's replay of `steps` (see memory_dialog_replay.cpp) in the folder
// "memory", on copies of the working directory's fonts (the window holds the originals); true when
// it ran through.
bool replayInMemory(const QStringList& steps) {
    std::filesystem::create_directory("memory");
    for (const char* font : {"Asc16", "chs16"}) {
        std::filesystem::copy_file(font, std::filesystem::path("memory") / font,
                                   std::filesystem::copy_options::overwrite_existing);
    }
    QProcess replay;
    replay.setWorkingDirectory("memory");
    replay.start(MEMORY_DIALOG_REPLAY_EXE, steps);
    return replay.waitForFinished(30000) && replay.exitStatus() == QProcess::NormalExit && replay.exitCode() == 0;
}

// The in-memory canvas for the same moves, in the colours of this one: its button face is the
// classic grey, Qt's is the palette's.
QImage inMemoryCanvas(const QStringList& moves, QRgb face) {
    QStringList steps = moves;
    steps << "canvas:canvas.ppm";
    EXPECT_TRUE(replayInMemory(steps));
    QImage image("memory/canvas.ppm");
    image = image.convertToFormat(QImage::Format_RGB32);
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            if (image.pixel(x, y) != kBlue) image.setPixel(x, y, face);
        }
    }
    return image;
}

// The first pixel of `picture` (in device pixels, `scale` per canvas pixel) that is not the
// canvas pixel it shows, or nothing: every canvas pixel must be a whole block of device pixels.
std::optional<QPoint> firstDifference(const QImage& picture, const QImage& canvas, int scale) {
    for (int y = 0; y < picture.height(); ++y) {
        for (int x = 0; x < picture.width(); ++x) {
            if (picture.pixel(x, y) != canvas.pixel(x / scale, y / scale)) return QPoint(x, y);
        }
    }
    return std::nullopt;
}

using QtWindow = QtWindowFixture;

// What the window shows right after start: the template's texts, chs16's range, nothing drawn.
TEST_F(QtWindow, StartState) {
    start();
    EXPECT_EQ(window->dialog.windowTitle().toStdString(), kDialogCaption);
    EXPECT_EQ(window->dialog.size(), QSize(258, 308));
    EXPECT_EQ(window->controls.exportButton->text().toStdString(), kExportButtonText);
    EXPECT_EQ(indexLabel(), reinterpret_cast<const char*>(window->state.indexLabel.data()));
    EXPECT_EQ(indexNumber(), 0u);
    EXPECT_EQ(fontLabel(), kChs16Label);
    EXPECT_EQ(bar()->minimum(), 0);
    EXPECT_EQ(bar()->maximum(), 8835);
    EXPECT_EQ(bar()->value(), 0);
    EXPECT_EQ(fieldBytes(), "");
    const QImage picture = canvasPicture();
    EXPECT_EQ(firstDifference(picture, inMemoryCanvas({}, picture.pixel(0, 0)), deviceScale()), std::nullopt);
}

// The controls lie where the dialog template puts them: its dialog units times two.
TEST_F(QtWindow, ControlsWhereTheTemplatePutsThem) {
    start();
    const DialogWindow& c = window->controls;
    EXPECT_EQ(c.charField->geometry(), QRect(2, 2, 20, 24));
    EXPECT_EQ(c.indexScroll->geometry(), QRect(24, 2, 232, 24));
    EXPECT_EQ(c.indexLabel->geometry(), QRect(88, 286, 74, 20));
    EXPECT_EQ(c.fontLabel->geometry(), QRect(2, 286, 84, 20));
    EXPECT_EQ(c.exportButton->geometry(), QRect(164, 286, 92, 20));
    EXPECT_EQ(c.canvasView->geometry(), QRect(0, 0, kCanvasWidth, kCanvasHeight));
}

// The window's icon: the red 木 drawn from Unifont, in every size a desktop asks for.
TEST_F(QtWindow, IconInTheUsualSizes) {
    start();
    const QIcon icon = window->dialog.windowIcon();
    const QList<QSize> sizes = icon.availableSizes();
    for (int side : {16, 32, 48, 64, 128, 256}) {
        EXPECT_TRUE(sizes.contains(QSize(side, side))) << side;
        const QImage image = icon.pixmap(QSize(side, side), 1.0).toImage().convertToFormat(QImage::Format_ARGB32);
        ASSERT_EQ(image.size(), QSize(side, side));
        int red = 0;
        for (int y = 0; y < side; ++y) {
            for (int x = 0; x < side; ++x) {
                const QRgb pixel = image.pixel(x, y);
                if (qAlpha(pixel) == 0) continue;
                EXPECT_EQ(pixel, qRgba(255, 0, 0, 255)) << side << " at " << x << "," << y;
                ++red;
            }
        }
        // 木's strokes cover a fair part of the square, never all of it.
        EXPECT_GT(red, side * side / 10) << side;
        EXPECT_LT(red, side * side / 2) << side;
    }
}

class TypingOnQt : public QtWindowFixture, public testing::WithParamInterface<TypingCase> {};

// The shared typing table, typed into the Qt field.
TEST_P(TypingOnQt, ShowsTheGlyphOfTheText) {
    const TypingCase& c = GetParam();
    start();
    for (const char* text : c.texts) {
        if (text) type(text);
    }
    const bool chs16 = c.kind == FontKind::Chs16;
    EXPECT_EQ(window->state.kind, c.kind);
    EXPECT_EQ(window->state.currentIndex, c.index);
    EXPECT_EQ(indexNumber(), c.index);
    EXPECT_EQ(indexLabel(), reinterpret_cast<const char*>(window->state.indexLabel.data()));
    EXPECT_EQ(fontLabel(), chs16 ? kChs16Label : kAsc16Label);
    EXPECT_EQ(bar()->maximum(), chs16 ? 8835 : 255);
    EXPECT_EQ(bar()->value(), static_cast<int>(c.index));
    for (std::size_t i = 0; i < glyphSize(c.kind); ++i) EXPECT_EQ(window->state.glyph[i], patternByte(c.index));
}

INSTANTIATE_TEST_SUITE_P(Table, TypingOnQt, testing::ValuesIn(kTypingCases), CaseName());

class ScrollingOnQt : public QtWindowFixture, public testing::WithParamInterface<ScrollCase> {};

// The shared scroll table, worked on the Qt scroll bar.
TEST_P(ScrollingOnQt, MovesToExpectedIndex) {
    const ScrollCase& c = GetParam();
    start();
    type(characterOf(c.kind));
    window->state.currentIndex = c.from;
    const int positionBefore = bar()->value();
    const int reportsBefore = fieldChangeReports;
    scroll(c.action, c.position);
    EXPECT_EQ(window->state.currentIndex, c.expected);
    EXPECT_EQ(window->state.kind, c.kind);
    EXPECT_EQ(fieldChangeReports > reportsBefore, c.moves);
    if (c.moves) {
        // The bar keeps its thumb inside its range, also for an index past the last glyph.
        EXPECT_EQ(static_cast<std::uint32_t>(bar()->value()), std::min(c.expected, window->state.currentMax));
        EXPECT_EQ(indexNumber(), c.expected);
    } else {
        // QScrollBar moves its own thumb before it reports; where the viewer does nothing the
        // thumb must stay, as the platform's does.
        EXPECT_EQ(bar()->value(), positionBefore);
        EXPECT_EQ(bar()->sliderPosition(), positionBefore);
    }
}

INSTANTIATE_TEST_SUITE_P(Table, ScrollingOnQt, testing::ValuesIn(kScrollCases), CaseName());

// A scroll sets the field's text, which the field reports before the call returns: the view ends
// on the scrolled glyph, with its character in the field.
TEST_F(QtWindow, ScrollReentersThroughTheField) {
    start();
    type("A");
    int reportsBefore = fieldChangeReports;
    scroll(ScrollAction::LineRight);
    EXPECT_EQ(fieldChangeReports, reportsBefore + 1);
    EXPECT_EQ(fieldBytes(), "B ");
    EXPECT_EQ(window->state.currentIndex, 66u);

    // The same text again is still reported, as the edit control reports every set.
    scroll(ScrollAction::ThumbPosition, 66);
    reportsBefore = fieldChangeReports;
    scroll(ScrollAction::ThumbPosition, 67);
    scroll(ScrollAction::LineLeft);
    EXPECT_EQ(fieldChangeReports, reportsBefore + 3);  // C, and twice B (track and release)

    type("\xB0\xA1");
    scroll(ScrollAction::LineRight);
    EXPECT_EQ(fieldBytes(), "\xB0\xA2");
    EXPECT_EQ(window->state.currentIndex, 1411u);
}

struct LossyFieldCase {
    const char* name;
    std::uint32_t index;
    const char* field;  // what the field gives back afterwards
};

class LossyFieldOnQt : public QtWindowFixture, public testing::WithParamInterface<LossyFieldCase> {};

// Bytes that code page 936 cannot give back (a lone lead byte and a space) come back as "?"; the
// view still shows the glyph the scroll chose.
TEST_P(LossyFieldOnQt, ScrollShowsItsOwnIndex) {
    const LossyFieldCase& c = GetParam();
    start();
    type("A");
    scroll(ScrollAction::ThumbTrack, static_cast<int>(c.index));
    EXPECT_EQ(window->state.kind, FontKind::Asc16);
    EXPECT_EQ(window->state.currentIndex, c.index);
    EXPECT_EQ(indexNumber(), c.index);
    EXPECT_EQ(bar()->value(), static_cast<int>(c.index));
    for (int i = 0; i < 16; ++i) EXPECT_EQ(window->state.glyph[i], patternByte(c.index));
    EXPECT_EQ(fieldBytes(), std::string(c.field));
}

INSTANTIATE_TEST_SUITE_P(
    Cases, LossyFieldOnQt,
    testing::Values(LossyFieldCase{"LeadByte81", 0x81, "?"}, LossyFieldCase{"LeadByteB0", 0xB0, "?"},
                    LossyFieldCase{"LeadByteFE", 0xFE, "?"}, LossyFieldCase{"Control01", 0x01, "\x01 "},
                    LossyFieldCase{"Byte80", 0x80, "\x80 "}, LossyFieldCase{"ByteFF", 0xFF, "\xFF "}),
    CaseName());

// A character code page 936 cannot hold reads as "?" (Asc16 63), as on a Chinese Windows; and the
// field takes no more than two bytes from typing.
TEST_F(QtWindow, TypingOutsideGb2312AndPastTheLimit) {
    start();
    typeUnicode(QString::fromUtf8("\xED\x95\x9C"));  // 한, Hangul
    EXPECT_EQ(fieldBytes(), "?");
    EXPECT_EQ(window->state.kind, FontKind::Asc16);
    EXPECT_EQ(window->state.currentIndex, 63u);

    type("A");
    field()->end(false);
    QInputMethodEvent commit;
    commit.setCommitString(controlText("\xB0\xA1"));
    QApplication::sendEvent(field(), &commit);  // "A" and 啊 would be three bytes: refused
    EXPECT_EQ(fieldBytes(), "A");
    QTest::keyClicks(field(), "B");
    EXPECT_EQ(fieldBytes(), "AB");
    QTest::keyClicks(field(), "C");
    EXPECT_EQ(fieldBytes(), "AB");
    EXPECT_EQ(window->state.currentIndex, 65u);
}

// Real clicks on the arrows and the trough, and a drag of the thumb, each move the view as the
// scroll bar moves; the field shows the character of the index.
TEST_F(QtWindow, ScrollBarWorkedByMouse) {
    start();
    type("\xB0\xA1");  // 1410
    scroll(ScrollAction::LineRight);
    EXPECT_EQ(window->state.currentIndex, 1411u);
    scroll(ScrollAction::LineLeft);
    scroll(ScrollAction::LineLeft);
    EXPECT_EQ(window->state.currentIndex, 1409u);
    scroll(ScrollAction::PageRight);
    EXPECT_EQ(window->state.currentIndex, 1425u);
    scroll(ScrollAction::PageLeft);
    scroll(ScrollAction::PageLeft);
    EXPECT_EQ(window->state.currentIndex, 1393u);
    EXPECT_EQ(bar()->value(), 1393);

    QStyleOptionSlider option;
    option.initFrom(bar());
    option.orientation = Qt::Horizontal;
    option.maximum = bar()->maximum();
    option.sliderPosition = option.sliderValue = bar()->value();
    option.pageStep = bar()->pageStep();
    option.subControls = QStyle::SC_All;
    const QPoint thumb =
        bar()->style()->subControlRect(QStyle::CC_ScrollBar, &option, QStyle::SC_ScrollBarSlider, bar()).center();
    QTest::mousePress(bar(), Qt::LeftButton, Qt::NoModifier, thumb);
    QMouseEvent move(QEvent::MouseMove, QPointF(thumb + QPoint(60, 0)),
                     bar()->mapToGlobal(QPointF(thumb + QPoint(60, 0))), Qt::NoButton, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(bar(), &move);
    QTest::mouseRelease(bar(), Qt::LeftButton, Qt::NoModifier, thumb + QPoint(60, 0));
    EXPECT_GT(window->state.currentIndex, 1393u);
    EXPECT_EQ(bar()->value(), static_cast<int>(window->state.currentIndex));
    EXPECT_EQ(indexNumber(), window->state.currentIndex);
    CharBuffer expected{};
    textFromIndex(FontKind::Chs16, window->state.currentIndex, expected);
    EXPECT_EQ(fieldBytes(), reinterpret_cast<const char*>(expected.data()));
}

struct CanvasCase {
    const char* name;
    const char* typed;  // GB2312 bytes
};

class CanvasOnQt : public QtWindowFixture, public testing::WithParamInterface<CanvasCase> {};

// The canvas widget shows exactly the in-memory canvas for the same glyph; on a screen of more
// device pixels per pixel each canvas pixel is a whole, unblended block of them.
TEST_P(CanvasOnQt, EqualsTheInMemoryCanvas) {
    start();
    type(GetParam().typed);
    const QImage picture = canvasPicture();
    const int scale = deviceScale();
    ASSERT_EQ(picture.size(), QSize(kCanvasWidth, kCanvasHeight) * scale);
    const QImage expected =
        inMemoryCanvas({QString::fromStdString("type:" + hexOf(GetParam().typed))}, picture.pixel(0, 0));
    EXPECT_EQ(firstDifference(picture, expected, scale), std::nullopt);
}

INSTANTIATE_TEST_SUITE_P(Glyphs, CanvasOnQt,
                         testing::Values(CanvasCase{"AsciiA", "A"}, CanvasCase{"Chinese", "\xB0\xA1"},
                                         CanvasCase{"Chs16Glyph0", "\xA1\xA1"}),
                         CaseName());

// A canvas covered and uncovered comes back from the picture, without a new read.
TEST_F(QtWindow, RepaintComesFromTheCanvas) {
    start();
    type("\xB0\xA1");
    const QImage before = canvasPicture();
    const AnyGlyphBuffer shown = window->state.glyph;
    window->dialog.hide();
    window->dialog.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window->dialog));
    window->controls.canvasView->repaint();
    EXPECT_EQ(canvasPicture(), before);
    EXPECT_EQ(window->state.glyph, shown);
}

// Each text fits its control in the font it is drawn with, a font with Chinese glyphs.
TEST_F(QtWindow, TextsFitTheirControls) {
    start(256, 20000);
    const DialogWindow& c = window->controls;
    for (QWidget* control : {static_cast<QWidget*>(c.indexLabel), static_cast<QWidget*>(c.fontLabel),
                             static_cast<QWidget*>(c.charField), static_cast<QWidget*>(c.exportButton)}) {
        const QFontInfo info(control->font());
        EXPECT_EQ(info.family().toStdString(), "WenQuanYi Zen Hei Mono");
        EXPECT_TRUE(QFontMetrics(control->font()).inFontUcs4(0x5E8F));  // 序
    }
    const auto fitsLabel = [](const QLabel* label) {
        return QFontMetrics(label->font()).horizontalAdvance(label->text()) <= label->contentsRect().width();
    };
    type("\xB0\xA1");
    scroll(ScrollAction::ThumbTrack, 8835);
    EXPECT_TRUE(fitsLabel(c.indexLabel)) << indexLabel();
    EXPECT_TRUE(fitsLabel(c.fontLabel)) << fontLabel();
    type("A");
    EXPECT_TRUE(fitsLabel(c.fontLabel)) << fontLabel();
    EXPECT_FALSE(c.indexLabel->wordWrap());

    QStyleOptionButton button;
    button.initFrom(c.exportButton);
    button.text = c.exportButton->text();
    const QRect buttonText =
        c.exportButton->style()->subElementRect(QStyle::SE_PushButtonContents, &button, c.exportButton);
    EXPECT_LE(QFontMetrics(c.exportButton->font()).horizontalAdvance(button.text), buttonText.width());

    // QLineEdit keeps 2 pixels free on either side of its contents.
    QStyleOptionFrame frame;
    frame.initFrom(c.charField);
    frame.lineWidth = 1;
    const int fieldRoom =
        c.charField->style()->subElementRect(QStyle::SE_LineEditContents, &frame, c.charField).width() - 4;
    for (const char* text : {"\xB0\xA1", "W ", "\xFE\xFE"}) {
        EXPECT_LE(QFontMetrics(c.charField->font()).horizontalAdvance(controlText(text)), fieldRoom) << text;
    }
}

// The moves and exports, here and in the in-memory dialog: CHR.ASM byte for byte the same.
TEST_F(QtWindow, ChrAsmAsTheInMemoryDialogWritesIt) {
    struct Move {
        const char* typed;  // or nullptr for a scroll
        ScrollAction action;
        int position;
        bool exportAfter;
    };
    const Move moves[] = {
        {nullptr, ScrollAction::Other, 0, true},  // nothing typed yet: chs16, two zero bytes
        {"A", ScrollAction::Other, 0, true},
        {nullptr, ScrollAction::LineRight, 0, true},
        {"\xB0\xA1", ScrollAction::Other, 0, true},
        {nullptr, ScrollAction::PageRight, 0, true},
        {nullptr, ScrollAction::ThumbTrack, 77, true},
        {"", ScrollAction::Other, 0, true},  // cleared: the stale second byte stays
        {"\xB0"
         "A",
         ScrollAction::Other, 0, true},
        {nullptr, ScrollAction::ThumbTrack, 0x81, true},  // the field gives back "?"
        {nullptr, ScrollAction::ThumbTrack, 0, true},     // Asc16 0: a zero byte
        {"\xFE\xFE", ScrollAction::Other, 0, false},
    };
    start(256, 8836);
    QStringList steps;
    for (const Move& move : moves) {
        if (move.typed) {
            type(move.typed);
            steps << QString::fromStdString("type:" + hexOf(move.typed));
        } else if (move.action != ScrollAction::Other) {
            scroll(move.action, move.position);
            if (move.action == ScrollAction::ThumbTrack) bar()->setSliderDown(false);
            steps << QStringLiteral("scroll:%1:%2").arg(static_cast<int>(move.action)).arg(move.position);
            if (move.action == ScrollAction::ThumbTrack) {
                steps << QStringLiteral("scroll:%1:%2")
                             .arg(static_cast<int>(ScrollAction::ThumbPosition))
                             .arg(move.position);
            }
        }
        if (move.exportAfter) {
            window->controls.exportButton->click();
            steps << "export";
        }
    }
    // Enter in the field exports like the button (after the button's short press animation).
    const std::size_t before = readFile("CHR.ASM").size();
    QTest::keyClick(field(), Qt::Key_Return);
    steps << "export";
    QTRY_VERIFY(readFile("CHR.ASM").size() > before);

    ASSERT_TRUE(replayInMemory(steps));
    const Bytes written = readFile("CHR.ASM");
    EXPECT_EQ(written, readFile("memory/CHR.ASM"));
    const auto exports = std::count_if(std::begin(moves), std::end(moves), [](const Move& m) { return m.exportAfter; });
    EXPECT_EQ(std::count(written.begin(), written.end(), ';'), exports + 1);
}

}  // namespace
