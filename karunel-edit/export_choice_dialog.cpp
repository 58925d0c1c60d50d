/*
 * A modal dialog asking which file to append an export to and in what style; askExportChoice runs
 * it and reads the choice only when it is accepted. The constructor builds every widget first,
 * then lays them out in rows: path, style, buttons. The lists show words with Chinese names, while
 * each item's data holds the plain word that choice() hands to readLayout through LayoutWords.
 */
#include "karunel-edit/export_choice_dialog.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QFileDialog>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>

#include "export/export_layout.h"

// The path starts as CHR.ASM, relative to the program's working directory.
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
    format_->addItems({"asm", "c", "gas", "bin"});
    form.addRow("Format:", format_);
    for (const ByteOrder order :
         {ByteOrder::Stored, ByteOrder::Rows, ByteOrder::Columns, ByteOrder::RowColumns, ByteOrder::Pages}) {
        const QString name = byteOrderName(order);
        const QString chinese = QString::fromUtf8(byteOrderChineseName(order));
        // The plain layout name is stored as the item's data so choice() reads it without the
        // Chinese name shown beside it.
        layout_->addItem(chinese.isEmpty() ? name : name + " (" + chinese + ")", name);
    }
    form.addRow("Layout:", layout_);
    // An empty string as data leaves the bit order to the layout.
    bitOrder_->addItem("the layout's own", QString());
    bitOrder_->addItem("msb (顺向)", "msb");
    bitOrder_->addItem("lsb (逆向)", "lsb");
    form.addRow("Bit order:", bitOrder_);
    ink_->addItem("1 (阴码)", "1");
    ink_->addItem("0 (阳码)", "0");
    form.addRow("Ink:", ink_);
    form.addRow(preview_);
}

void ExportChoiceDialog::addButtons(QFormLayout& form) {
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    form.addRow(buttons);
    QObject::connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    QObject::connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
}

// No overwrite warning is asked for, since the chosen file is appended to, not replaced; a
// cancelled file dialog leaves the path as it was.
void ExportChoiceDialog::browse() {
    const QString chosen =
        QFileDialog::getSaveFileName(this, "Append to", path_->text(), {}, nullptr, QFileDialog::DontConfirmOverwrite);
    if (!chosen.isEmpty()) path_->setText(chosen);
}

std::optional<ExportChoice> ExportChoiceDialog::choice() const {
    // An empty path gives no choice at all.
    if (path_->text().isEmpty()) return std::nullopt;
    ExportChoice choice;
    choice.path = path_->text().toStdString();
    // The format combo holds only the four names added in addStyleRows.
    choice.style.format = *formatFromName(format_->currentText().toStdString());
    LayoutWords words;
    words.order = layout_->currentData().toString().toStdString();
    words.bitOrder = bitOrder_->currentData().toString().toStdString();
    words.ink = ink_->currentData().toString().toStdString();
    const LayoutReading reading = readLayout(words);
    if (!reading.layout) return std::nullopt;  // the lists offer only what the layouts take
    choice.style.layout = *reading.layout;
    choice.style.preview = preview_->isChecked();
    return choice;
}

// A cancel gives nullopt, as does an accepted dialog whose choice() refuses, so the caller sees
// both the same way.
std::optional<ExportChoice> askExportChoice(QWidget* parent) {
    ExportChoiceDialog dialog(parent);
    if (dialog.exec() != QDialog::Accepted) return std::nullopt;
    return dialog.choice();
}
