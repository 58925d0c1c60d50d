// The viewer's control operations on Qt widgets. Texts cross in code page 936, as the platform's
// byte-string calls take them on a Chinese Windows.

#include <QFontMetrics>
#include <QLabel>
#include <QLineEdit>
#include <QScrollBar>
#include <QValidator>
#include <algorithm>
#include <string>

#include "core/text_conversion.h"
#include "platform/qt/qt_dialog.h"
#include "viewer/dialog_controls.h"

namespace {

// A control's code-page-936 bytes as Qt shows them, and back; the conversion is the platform's.
QString controlText(std::string_view bytes) { return QString::fromStdString(utf8FromControlBytes(bytes)); }
std::string controlBytes(const QString& text) { return controlBytesFromUtf8(text.toStdString()); }

// Refuses an edit whose text would need more bytes than the field's limit, as the edit control
// refuses a key once its limit is reached.
class ByteLimit : public QValidator {
public:
    using QValidator::QValidator;
    State validate(QString& input, int&) const override {
        return controlBytes(input).size() <= kCharFieldByteLimit ? Acceptable : Invalid;
    }
};

}  // namespace

void limitCharFieldToTwoBytes(QLineEdit* field) { field->setValidator(new ByteLimit(field)); }

void readCharField(DialogWindow* dialog, CharBuffer& text) {
    // As GetDlgItemTextA into a 3-byte buffer: two bytes at most, then the terminator.
    const std::string bytes = controlBytes(dialog->charField->text());
    const std::size_t count = std::min<std::size_t>(bytes.size(), 2);
    std::copy_n(bytes.begin(), count, text.begin());
    text[count] = 0;
}

void reportCharFieldChange(DialogWindow& dialog) {
    if (dialog.charFieldChanged) dialog.charFieldChanged();
}

void setCharFieldText(DialogWindow* dialog, const CharBuffer& text) {
    dialog->charField->setText(controlText(reinterpret_cast<const char*>(text.data())));
    // The edit control reports every set, also of the text it already holds.
    reportCharFieldChange(*dialog);
}

namespace {

// Sets `label` to the GB2312 `text` unless `shown` says it already holds it.
void setLabelText(QLabel* label, std::string& shown, const char* text) {
    if (shown == text) return;
    shown = text;
    label->setText(controlText(text));
}

}  // namespace

void setIndexLabelText(DialogWindow* dialog, const std::uint8_t* text) {
    setLabelText(dialog->indexLabel, dialog->indexLabelBytes, reinterpret_cast<const char*>(text));
}

void setFontLabelText(DialogWindow* dialog, const char* text) {
    setLabelText(dialog->fontLabel, dialog->fontLabelBytes, text);
    // A font named after its file may be longer than the label: it is cut at the label's edge,
    // with an ellipsis that says so.
    QLabel* label = dialog->fontLabel;
    const int room = label->contentsRect().width();
    const QFontMetrics metrics(label->font());
    if (metrics.horizontalAdvance(label->text()) > room)
        label->setText(metrics.elidedText(label->text(), Qt::ElideRight, room));
}

// The platform takes the range as a signed int, and so does QScrollBar; both keep the thumb
// inside the range.
void setScrollRange(DialogWindow* dialog, std::uint32_t maximum) {
    dialog->indexScroll->setRange(0, static_cast<int>(maximum));
}

void setScrollPosition(DialogWindow* dialog, std::uint32_t position) {
    dialog->indexScroll->setValue(static_cast<int>(position));
}
