#include "karunel/qt/main_window.h"

#include <QApplication>
#include <QFile>
#include <QFont>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPaintEvent>
#include <QPushButton>
#include <QScrollBar>
#include <QWheelEvent>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <variant>

#include "core/exit_status.h"
#include "core/font_messages.h"
#include "core/text_conversion.h"
#include "core/user_texts.h"
#include "platform/qt/program_icon.h"
#include "viewer/dialog_controls.h"
#include "viewer/glyph_export.h"

namespace {

// The dialog template's client area and controls, in pixels: its dialog units times two.
constexpr QSize kClientSize{kDialogClientWidth, kDialogClientHeight};
constexpr QRect kCharFieldRect{2, 2, 20, 24};
constexpr QRect kScrollRect{24, 2, 232, 24};
constexpr QRect kIndexLabelRect{88, 286, 74, 20};
constexpr QRect kFontLabelRect{2, 286, 84, 20};
constexpr QRect kExportButtonRect{164, 286, 92, 20};

// A font Debian ships (fonts-wqy-zenhei) with every GB2312 character; its fixed half and full
// widths keep "序号:1410" and "字库:CHS16" inside their labels as the System font does.
constexpr char kControlFontFamily[] = "WenQuanYi Zen Hei Mono";
constexpr int kControlFontPixels = 14;

// The field is 20 pixels wide: a one-pixel sunken edge and no padding leave room for one Chinese
// character, as the edit control's static edge does.
constexpr char kCharFieldStyle[] = "QLineEdit { border: 1px inset palette(mid); padding: 0px; }";

ViewerContext viewerOf(MainWindow& window) {
    return ViewerContext{window.state, window.fonts, window.canvas, &window.controls};
}

QLabel* makeStaticLabel(QWidget* parent, QRect rect, const QString& text) {
    auto* label = new QLabel(text, parent);
    label->setGeometry(rect);
    label->setTextFormat(Qt::PlainText);
    label->setWordWrap(false);
    label->setFrameStyle(QFrame::Panel | QFrame::Sunken);  // the static edge
    label->setLineWidth(1);
    return label;
}

// The font labels' texts for fonts with names: the prefix, then the name as a code-page-936 label
// shows it (a character the code page lacks becomes "?").
void nameFonts(MainWindow& window, const FontNames& names) {
    const std::pair<const std::string*, std::string*> labels[] = {{&names.asc16, &window.asc16Label},
                                                                  {&names.chs16, &window.chs16Label}};
    for (const auto& [name, label] : labels)
        if (!name->empty())
            *label = kFontLabelPrefix + controlBytesFromUtf8(QFile::decodeName(name->c_str()).toStdString());
    if (!window.asc16Label.empty()) window.state.fontLabels.asc16 = window.asc16Label.c_str();
    if (!window.chs16Label.empty()) window.state.fontLabels.chs16 = window.chs16Label.c_str();
}

// Starts the viewer and gives the dialog its icon. (The field's limit is set when the field is
// made.)
void setUpDialog(MainWindow& window) {
    ViewerContext viewer = viewerOf(window);
    startViewer(viewer);
    window.dialog.setWindowIcon(programIcon("karunel"));
    window.isSetUp = true;
}

// Appends the glyph on show to CHR.ASM, and tells the user when the file would not take it.
void exportGlyph(MainWindow& window) {
    const AppendResult appended = appendGlyphToChrAsm(window.state);
    if (appended == AppendResult::Appended) return;
    // The box keeps the dialog's own words; the reason goes to standard error.
    const int error = errno;
    std::fprintf(stderr, "karunel: %s: the record was not appended (%s); %s\n", kChrAsmPath, std::strerror(error),
                 appended == AppendResult::PartLeft ? "part of it could not be cut back off" : "the file is as it was");
    QMessageBox box(QMessageBox::NoIcon, kErrorCaption,
                    QString::fromStdString(utf8FromControlBytes(kChrAsmUnwritableText)), QMessageBox::Ok,
                    &window.dialog);
    box.exec();
}

void routeFieldChange(MainWindow& window) {
    if (!window.isSetUp || window.isClosed) return;
    ViewerContext viewer = viewerOf(window);
    onCharFieldChanged(viewer);
}

// The scroll bar's actions as the platform's scroll codes: the arrows are lines, the trough is a
// page, moving the thumb (dragging it, "Scroll here") is thumb-track; "Left edge" and "Right edge"
// are codes the viewer does nothing for.
ScrollAction scrollActionOf(int action) {
    switch (action) {
        case QAbstractSlider::SliderSingleStepSub:
            return ScrollAction::LineLeft;
        case QAbstractSlider::SliderSingleStepAdd:
            return ScrollAction::LineRight;
        case QAbstractSlider::SliderPageStepSub:
            return ScrollAction::PageLeft;
        case QAbstractSlider::SliderPageStepAdd:
            return ScrollAction::PageRight;
        case QAbstractSlider::SliderMove:
            return ScrollAction::ThumbTrack;
        default:
            return ScrollAction::Other;
    }
}

// QScrollBar has already moved its thumb by the time it reports an action; the platform's bar
// leaves that to the program. The thumb goes back first, so it ends where the viewer puts it, or
// stays where it was when the viewer does nothing.
void onScrollAction(MainWindow& window, ScrollAction action) {
    if (!window.isSetUp || window.isClosed) return;
    QScrollBar* bar = window.controls.indexScroll;
    const int position = bar->sliderPosition();
    bar->setSliderPosition(bar->value());
    ViewerContext viewer = viewerOf(window);
    onScroll(viewer, action, static_cast<std::uint16_t>(position));
}

void closeDialog(MainWindow& window) {
    if (window.isClosed) return;
    window.isClosed = true;
    if (window.isSetUp) destroyGlyphCanvas(window.canvas);
    closeFonts(window.fonts);
}

// The widget the canvas is painted on: it paints the part asked for from the canvas's picture, once
// the canvas exists and until it is gone.
class CanvasView : public QWidget {
public:
    CanvasView(const MainWindow& window, QWidget* parent) : QWidget(parent), window_(window) {
        setAttribute(Qt::WA_OpaquePaintEvent);
    }

protected:
    void paintEvent(QPaintEvent*) override {
        if (window_.isSetUp && !window_.isClosed) paintFromCanvas(window_.canvas);
    }

private:
    const MainWindow& window_;
};

// The wheel does not work the scroll bar: the platform's does not either.
class WheellessScrollBar : public QScrollBar {
public:
    using QScrollBar::QScrollBar;

protected:
    void wheelEvent(QWheelEvent* event) override { event->accept(); }
};

// The controls in the template's order, which is also their stacking order; the canvas lies
// under all of them.
void makeControls(MainWindow& window) {
    QDialog& dialog = window.dialog;
    DialogWindow& controls = window.controls;
    dialog.setWindowTitle(kDialogCaption);
    dialog.setFixedSize(kClientSize);
    QFont font(kControlFontFamily);
    font.setPixelSize(kControlFontPixels);
    dialog.setFont(font);

    controls.dialog = &dialog;
    controls.canvasView = new CanvasView(window, &dialog);
    controls.canvasView->setGeometry(0, 0, kCanvasWidth, kCanvasHeight);

    controls.indexScroll = new WheellessScrollBar(Qt::Horizontal, &dialog);
    controls.indexScroll->setGeometry(kScrollRect);
    controls.indexScroll->setRange(0, 0);
    controls.indexScroll->setPageStep(static_cast<int>(window.state.pageStep));
    controls.indexScroll->setFocusPolicy(Qt::NoFocus);

    controls.indexLabel = makeStaticLabel(
        &dialog, kIndexLabelRect,
        QString::fromStdString(utf8FromControlBytes(reinterpret_cast<const char*>(window.state.indexLabel.data()))));
    controls.fontLabel = makeStaticLabel(&dialog, kFontLabelRect, QString());

    controls.charField = new QLineEdit(&dialog);
    controls.charField->setGeometry(kCharFieldRect);
    controls.charField->setStyleSheet(kCharFieldStyle);
    limitCharFieldToTwoBytes(controls.charField);

    controls.exportButton = new QPushButton(kExportButtonText, &dialog);
    controls.exportButton->setGeometry(kExportButtonRect);
    controls.exportButton->setDefault(true);

    QWidget::setTabOrder(controls.charField, controls.exportButton);
    controls.charField->setFocus();
}

}  // namespace

std::unique_ptr<MainWindow> makeMainWindow(const FontPair& fonts, const FontNames& names) {
    auto window = std::make_unique<MainWindow>();
    window->fonts = fonts;
    nameFonts(*window, names);
    makeControls(*window);
    MainWindow& w = *window;
    DialogWindow& controls = w.controls;

    // The field's changes, typed or set, as the edit control's EN_CHANGE; the signals, routed as
    // the dialog procedure routes WM_COMMAND and WM_HSCROLL.
    controls.charFieldChanged = [&w] { routeFieldChange(w); };
    QObject::connect(controls.charField, &QLineEdit::textEdited, &w.dialog,
                     [&w] { reportCharFieldChange(w.controls); });
    QObject::connect(controls.exportButton, &QPushButton::clicked, &w.dialog, [&w] { exportGlyph(w); });
    QObject::connect(controls.indexScroll, &QScrollBar::actionTriggered, &w.dialog,
                     [&w](int action) { onScrollAction(w, scrollActionOf(action)); });
    QObject::connect(controls.indexScroll, &QScrollBar::sliderReleased, &w.dialog,
                     [&w] { onScrollAction(w, ScrollAction::ThumbPosition); });
    return window;
}

void MainDialog::showEvent(QShowEvent* event) {
    if (!window_.isSetUp) setUpDialog(window_);
    QDialog::showEvent(event);
}

void MainDialog::keyPressEvent(QKeyEvent* event) {
    if (event->key() == Qt::Key_Escape) return;
    QDialog::keyPressEvent(event);
}

void MainDialog::closeEvent(QCloseEvent* event) {
    closeDialog(window_);
    QDialog::closeEvent(event);
}

int runKarunel(FontPaths paths, FontFormats formats, const FontNames& names) {
    // A reader: other windows and exporters read the same fonts meanwhile (core/file_access.h).
    const std::variant<FontPair, StartupFailure> opened = openFontsFrom(paths, kReaderFontAccess, formats);
    if (const StartupFailure* failure = std::get_if<StartupFailure>(&opened)) {
        const bool chs16 = failure->font == FontKind::Chs16;
        std::fprintf(stderr, "karunel: %s %s\n", chs16 ? paths.chs16 : paths.asc16,
                     fontProblemText(failure->problem).c_str());
        QMessageBox box(QMessageBox::NoIcon, failure->caption,
                        QString::fromStdString(utf8FromControlBytes(failure->text)), QMessageBox::Ok);
        box.exec();
        return kExitFailed;
    }
    const std::unique_ptr<MainWindow> window = makeMainWindow(std::get<FontPair>(opened), names);
    window->dialog.exec();
    closeDialog(*window);
    return kExitDone;
}
