/*
 * Builds the "Text from files" dialog, whose Folder… and Files… buttons each replace the chosen
 * paths through setPaths, which also shows them in the label. A folder is kept as a single path.
 * choice turns the paths into file-system bytes, and the encoding box's index and the literals
 * switch into SourceScanOptions; askTextSources runs the dialog modally and returns that choice
 * only when it is accepted.
 */
#include "karunel-edit/qt/source_text_dialog.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QFile>
#include <QFileDialog>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>

SourceTextDialog::SourceTextDialog(QWidget* parent)
    : QDialog(parent), shown_(new QLabel(this)), charset_(new QComboBox(this)), literalsOnly_(new QCheckBox(this)) {
    setWindowTitle("Text from files");
    auto* form = new QFormLayout(this);
    shown_->setWordWrap(true);
    shown_->setTextInteractionFlags(Qt::TextSelectableByMouse);
    auto* folder = new QPushButton("&Folder…", this);
    auto* files = new QPushButton("F&iles…", this);
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(folder);
    buttons->addWidget(files);
    buttons->addStretch();
    form->addRow("Sources:", shown_);
    form->addRow("", buttons);
    // In the order of SourceCharset.
    charset_->addItems({"UTF-8, else GBK (each file)", "UTF-8", "GBK (GB18030)"});
    form->addRow("&Encoding:", charset_);
    literalsOnly_->setText("&String literals only (C and assembler sources)");
    form->addRow("", literalsOnly_);
    auto* box = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    form->addRow(box);
    QObject::connect(box, &QDialogButtonBox::accepted, this, &QDialog::accept);
    QObject::connect(box, &QDialogButtonBox::rejected, this, &QDialog::reject);
    QObject::connect(folder, &QPushButton::clicked, this, [this] {
        const QString chosen = QFileDialog::getExistingDirectory(this, "The sources' folder");
        // A cancelled folder dialog keeps the sources already chosen; a new choice replaces them
        // rather than adding to them.
        if (!chosen.isEmpty()) setPaths({chosen});
    });
    QObject::connect(files, &QPushButton::clicked, this, [this] {
        const QStringList chosen = QFileDialog::getOpenFileNames(this, "The source files");
        if (!chosen.isEmpty()) setPaths(chosen);
    });
    // Starts with no sources, which shows the prompt text and makes choice give nothing.
    setPaths({});
}

void SourceTextDialog::setPaths(const QStringList& paths) {
    paths_ = paths;
    // Each path is shown on its own line of the word-wrapped label.
    shown_->setText(paths.isEmpty() ? "(none: choose a folder or files)" : paths.join('\n'));
}

std::optional<TextSourcesChoice> SourceTextDialog::choice() const {
    if (paths_.isEmpty()) return std::nullopt;
    TextSourcesChoice choice;
    // encodeName gives each path in the file system's local 8-bit encoding.
    for (const QString& path : paths_) choice.paths.push_back(QFile::encodeName(path).toStdString());
    // The box's index is cast straight to SourceCharset, so its items' order must stay that of the
    // enum.
    choice.options.charset = static_cast<SourceCharset>(charset_->currentIndex());
    choice.options.literalsOnly = literalsOnly_->isChecked();
    return choice;
}

std::optional<TextSourcesChoice> askTextSources(QWidget* parent) {
    SourceTextDialog dialog(parent);
    if (dialog.exec() != QDialog::Accepted) return std::nullopt;
    return dialog.choice();
}
