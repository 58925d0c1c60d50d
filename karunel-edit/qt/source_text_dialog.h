#pragma once
// "Text from files…"'s dialog: the sources to read (a folder or files), their charset and whether
// only their string literals count, read back as a TextSourcesChoice for sourceTextOf.

#include <QDialog>
#include <QStringList>
#include <optional>
#include <string>
#include <vector>

#include "export/source_reader.h"

class QCheckBox;
class QComboBox;
class QLabel;

// The sources whose characters become the text, and how they are read.
struct TextSourcesChoice {
    std::vector<std::string> paths;
    SourceScanOptions options;
};

class SourceTextDialog : public QDialog {
public:
    explicit SourceTextDialog(QWidget* parent);

    // What the controls say now; nothing while no source is chosen.
    std::optional<TextSourcesChoice> choice() const;

    // Chooses the sources, as the Folder… and Files… buttons do.
    void setPaths(const QStringList& paths);
    QComboBox& charset() { return *charset_; }
    QCheckBox& literalsOnly() { return *literalsOnly_; }

private:
    QStringList paths_;
    QLabel* shown_;
    QComboBox* charset_;
    QCheckBox* literalsOnly_;
};

// Asks for the sources with the dialog; nothing when it is given up or names none.
std::optional<TextSourcesChoice> askTextSources(QWidget* parent);
