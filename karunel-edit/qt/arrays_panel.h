#pragma once
// The arrays panel: the output of the glyphs it is given in karunel-export's text formats, kept
// up to date as they, their dots or the options change, with the karunel-export command line
// that writes the same bytes, Copy and Save. What it shows comes from editor/array_panel.h.

#include <QWidget>
#include <functional>
#include <vector>

#include "editor/array_panel.h"

class QBoxLayout;
class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QSpinBox;

class ArraysPanel : public QWidget {
public:
    explicit ArraysPanel(QWidget* parent);

    // The glyphs to show, in order; the window sets it (the current font's selection).
    std::function<std::vector<PanelGlyph>()> glyphs;
    // Where to save the output, given the last path; an empty string gives up.
    std::function<QString(const QString& current)> askPath;
    // A message to be read (a save that failed), and one for the status bar.
    std::function<void(const QString&)> tell;
    std::function<void(const QString&)> status;

    // Shows the output of the glyphs as they are now (soon, once for a burst of calls).
    void refresh();
    // Shows it at once.
    void refreshNow();

    // The options the controls say, and the file Save last wrote.
    ArrayPanelOptions options() const;
    // The output shown, as text (arrayPanelText), and the command line.
    QString text() const;
    QString commandLine() const;
    // What the user is to know about the command line (arrayPanelCommand's note).
    QString note() const;

    // Stacks the controls over the output (beside the grid, where the panel is narrow and tall),
    // or puts them beside it (under the grid).
    void setStacked(bool stacked);

    // Puts the whole output on the clipboard as text.
    void copy();
    // Asks where, then replaces that file with the output's bytes; false when nothing was written.
    bool save();

    // The controls, for the window's keyboard and the tests.
    QComboBox& format() { return *format_; }
    QComboBox& arrangement() { return *arrangement_; }
    QComboBox& scanOrder() { return *order_; }
    QComboBox& bitOrder() { return *bitOrder_; }
    QComboBox& ink() { return *ink_; }
    QComboBox& numberStyle() { return *hexStyle_; }
    QComboBox& size() { return *size_; }
    QSpinBox& perLine() { return *perLine_; }
    QLineEdit& name() { return *name_; }
    QCheckBox& preview() { return *preview_; }
    QPlainTextEdit& view() { return *view_; }

private:
    void addControls();
    QWidget* makeOutputSide();

    QBoxLayout* layout_;
    QComboBox* format_;
    QComboBox* arrangement_;
    QComboBox* order_;
    QComboBox* bitOrder_;
    QComboBox* ink_;
    QComboBox* hexStyle_;
    QComboBox* size_;
    QSpinBox* perLine_;
    QLineEdit* name_;
    QCheckBox* preview_;
    QPlainTextEdit* view_;
    QLineEdit* command_;
    QLabel* note_;
    QPushButton* copy_;
    QPushButton* save_;
    std::vector<std::uint8_t> bytes_;  // the output shown, as Save writes it
    QString text_;
    std::string savePath_;
    bool refreshPending_ = false;
};
