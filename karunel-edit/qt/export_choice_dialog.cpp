/*
 * A modal form that gathers the exporter's settings and reads them back as an ExportChoice. The
 * constructor makes each control first, in Tab order, then lays them out in three row groups: the
 * file path with its Browse button, the format and layout lists with the preview box, and
 * OK/Cancel. askExportChoice runs the dialog and calls choice() only after OK. choice() turns the
 * list entries back into the plain names the exporter's parsers take.
 */
#include "karunel-edit/qt/export_choice_dialog.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QFileDialog>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>

#include "export/export_layout.h"
#include "export/export_names.h"

ExportChoiceDialog::ExportChoiceDialog(QWidget* parent)
    : QDialog(parent),
      path_(new QLineEdit("CHR.ASM", this)),
      browse_(new QPushButton("Browse…", this)),
      format_(new QComboBox(this)),
      layout_(new QComboBox(this)),
      bitOrder_(new QComboBox(this)),
      ink_(new QComboBox(this)),
      preview_(new QCheckBox("Draw each glyph in comments (--preview)", this)) {
    setWindowTitle("Export selection");
    auto* form = new QFormLayout(this);
    addPathRow(*form);
    addStyleRows(*form);
    addButtons(*form);
}

void ExportChoiceDialog::addPathRow(QFormLayout& form) {
    auto* row = new QHBoxLayout;
    row->addWidget(path_);
    row->addWidget(browse_);
    form.addRow("Append to:", row);
    QObject::connect(browse_, &QPushButton::clicked, this, [this] { browse(); });
}

void ExportChoiceDialog::addStyleRows(QFormLayout& form) {
    for (const OutputFormatName& name : kOutputFormatNames) format_->addItem(name.name);
    form.addRow("Format:", format_);
    for (const ByteOrderName& names : kByteOrderNames) {
        const QString name = names.name;
        const QString chinese = QString::fromUtf8(names.chinese);
        // The shown text may carry the Chinese name, but the item's data is always the plain name,
        // and choice() reads that data. With an empty Chinese name, the text is the plain name
        // alone.
        layout_->addItem(chinese.isEmpty() ? name : name + " (" + chinese + ")", name);
    }
    form.addRow("Layout:", layout_);
    // This first entry holds an empty string as data, so choosing it passes an empty bit order to
    // readLayout.
    bitOrder_->addItem("the layout's own", QString());
    for (const LayoutChoiceName& choice : {kMsbFirstName, kLsbFirstName})
        bitOrder_->addItem(QString::fromStdString(withChineseName(choice)), choice.name);
    form.addRow("Bit order:", bitOrder_);
    for (const LayoutChoiceName& choice : {kInkOneName, kInkZeroName})
        ink_->addItem(QString::fromStdString(withChineseName(choice)), choice.name);
    form.addRow("Ink:", ink_);
    form.addRow(preview_);
}

void ExportChoiceDialog::addButtons(QFormLayout& form) {
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    form.addRow(buttons);
    QObject::connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    QObject::connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
}

void ExportChoiceDialog::browse() {
    const QString chosen =
        QFileDialog::getSaveFileName(this, "Append to", path_->text(), {}, nullptr, QFileDialog::DontConfirmOverwrite);
    // A cancelled file dialog returns an empty string, so the previous path stays.
    if (!chosen.isEmpty()) path_->setText(chosen);
}

std::optional<ExportChoice> ExportChoiceDialog::choice() const {
    if (path_->text().isEmpty()) return std::nullopt;
    ExportChoice choice;
    choice.path = path_->text().toStdString();
    // The combo's text is always one of the names added from kOutputFormatNames, and the result is
    // dereferenced unchecked on that basis.
    choice.style.format = *formatFromName(format_->currentText().toStdString());
    LayoutWords words;
    words.order = layout_->currentData().toString().toStdString();
    words.bitOrder = bitOrder_->currentData().toString().toStdString();
    words.ink = ink_->currentData().toString().toStdString();
    // Order, bit order and ink are checked together here. A combination readLayout rejects yields
    // no choice.
    const LayoutReading reading = readLayout(words);
    if (!reading.layout) return std::nullopt;  // the lists offer only what the layouts take
    choice.style.layout = *reading.layout;
    choice.style.preview = preview_->isChecked();
    return choice;
}

std::optional<ExportChoice> askExportChoice(QWidget* parent) {
    ExportChoiceDialog dialog(parent);
    // A cancelled dialog never reaches choice(). An accepted one with an empty path still returns
    // nothing.
    if (dialog.exec() != QDialog::Accepted) return std::nullopt;
    return dialog.choice();
}
