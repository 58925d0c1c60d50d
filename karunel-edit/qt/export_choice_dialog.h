#pragma once
// "Export selection…"'s dialog: the exporter's choices, the file (appended to, as karunel-export
// appends), the format, the layout and the bit options, read back as an ExportChoice.

#include <QDialog>
#include <optional>

#include "editor/selection_export.h"

class QCheckBox;
class QComboBox;
class QFormLayout;
class QLineEdit;
class QPushButton;

class ExportChoiceDialog : public QDialog {
public:
    // The dialog with CHR.ASM, asm and the font's own bytes chosen.
    explicit ExportChoiceDialog(QWidget* parent);

    // What the controls say now; nothing when no file is named.
    std::optional<ExportChoice> choice() const;

private:
    void addPathRow(QFormLayout& form);
    void addStyleRows(QFormLayout& form);
    void addButtons(QFormLayout& form);
    // Asks for the file to append to, starting from the one named.
    void browse();

    // Made in the order Tab visits them.
    QLineEdit* path_;
    QPushButton* browse_;
    QComboBox* format_;
    QComboBox* layout_;
    QComboBox* bitOrder_;
    QComboBox* ink_;
    QCheckBox* preview_;
};

// Shows the dialog over `parent`; the choice, or nothing when it is cancelled or names no file.
std::optional<ExportChoice> askExportChoice(QWidget* parent);
