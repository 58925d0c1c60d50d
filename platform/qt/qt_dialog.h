#pragma once
// The dialog on Qt Widgets: the viewer's DialogWindow is this record of the five controls and the
// widget the canvas is painted on. The front-end builds the widgets and routes their signals; the
// bindings here only carry out the viewer's control and drawing operations on them, and report
// the field's changes as the edit control does: every set, changed or not, before it returns.

#include <functional>
#include <string>

class QLabel;
class QLineEdit;
class QPushButton;
class QScrollBar;
class QWidget;

struct DialogWindow {
    QWidget* dialog = nullptr;
    QLineEdit* charField = nullptr;
    QScrollBar* indexScroll = nullptr;
    QLabel* indexLabel = nullptr;
    QLabel* fontLabel = nullptr;
    QPushButton* exportButton = nullptr;
    // Lies on the dialog's client area from its top-left corner, under the other controls, so
    // canvas coordinates are client coordinates.
    QWidget* canvasView = nullptr;
    // The bytes each label was last given: a label set to the text it already shows changes
    // nothing, and decoding it again would cost more than the rest of the label's update.
    std::string indexLabelBytes;
    std::string fontLabelBytes;
    // Where a change of the character field is reported, typed or set; nothing is reported while
    // it is empty.
    std::function<void()> charFieldChanged;
};

// Reports a change of the character field through `charFieldChanged`. setCharFieldText reports
// each set; the front-end reports each edit by the user (QLineEdit::textEdited).
void reportCharFieldChange(DialogWindow& dialog);

// The most code-page-936 bytes the character field takes from typing, as the edit control's
// limit of two: one GB2312 character or two ASCII ones.
inline constexpr int kCharFieldByteLimit = 2;

// Holds typed or pasted text of the character field to kCharFieldByteLimit bytes of code page
// 936; text set from code is not held. Call once, when the field is made.
void limitCharFieldToTwoBytes(QLineEdit* field);
