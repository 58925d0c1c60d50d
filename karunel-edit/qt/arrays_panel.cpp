/*
 * Turns the controls' current choices into array options and shows the output those options give
 * for the glyphs the window supplies. Each control's change signal calls refreshNow. refreshNow
 * reads options(), gets the bytes from arrayPanelOutput, the text from arrayPanelText, and the
 * command line and note from arrayPanelCommand, then enables only the controls the chosen format
 * uses. refresh does the same work later, through one zero-delay timer shot, so a burst of calls
 * redraws once. Copy and Save act on the bytes and text the last refresh kept, and both are
 * disabled while that refresh gave an error.
 */
#include "karunel-edit/qt/arrays_panel.h"

#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QComboBox>
#include <QFontDatabase>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QTimer>
#include <QVBoxLayout>

#include "core/shown_name.h"
#include "export/export_names.h"

namespace {

// Puts the Chinese name first, then a space, then the plain name, when the Chinese string has any
// character; otherwise the plain name alone. The ink list passes its Chinese text as `name` and an
// empty second string, so it gets that text alone.
QString chineseFirst(const char* name, const char* chinese) {
    return *chinese ? QString::fromUtf8(chinese) + " " + name : QString(name);
}

}  // namespace

// Every widget is created with the panel as its parent, so Qt deletes them with the panel; the
// member pointers never own them.
ArraysPanel::ArraysPanel(QWidget* parent)
    : QWidget(parent),
      layout_(new QBoxLayout(QBoxLayout::LeftToRight, this)),
      format_(new QComboBox(this)),
      arrangement_(new QComboBox(this)),
      order_(new QComboBox(this)),
      bitOrder_(new QComboBox(this)),
      ink_(new QComboBox(this)),
      hexStyle_(new QComboBox(this)),
      size_(new QComboBox(this)),
      perLine_(new QSpinBox(this)),
      name_(new QLineEdit("glyphs", this)),
      preview_(new QCheckBox("Draw each glyph in comments", this)),
      view_(new QPlainTextEdit(this)),
      command_(new QLineEdit(this)),
      note_(new QLabel(this)),
      copy_(new QPushButton("&Copy", this)),
      save_(new QPushButton("Sa&ve…", this)) {
    // The form sits on its own widget so that the box layout can move it as one piece, beside the
    // output or over it, as setStacked chooses.
    auto* controls = new QWidget(this);
    auto* form = new QFormLayout(controls);
    form->setContentsMargins(0, 0, 0, 0);
    layout_->addWidget(controls);
    // Stretch 1 gives the output side all the room the controls do not need.
    layout_->addWidget(makeOutputSide(), 1);
    // The lists are filled and their signals connected before the rows are added; the form only
    // places widgets that already exist.
    addControls();
    form->addRow("&Format:", format_);
    form->addRow("&Arrays:", arrangement_);
    form->addRow("&Scan:", order_);
    form->addRow("&Bits:", bitOrder_);
    form->addRow("&Ink:", ink_);
    form->addRow("&Numbers:", hexStyle_);
    form->addRow("Bytes a &line:", perLine_);
    form->addRow("Si&ze:", size_);
    form->addRow("Na&me:", name_);
    // A row with one widget spans both columns, so the check box needs no label.
    form->addRow(preview_);
}

void ArraysPanel::addControls() {
    // The format list follows panelFormats() entry for entry, because options() picks the format
    // by the list's current index.
    for (const PanelFormat& entry : panelFormats()) format_->addItem(entry.label);
    // options() goes by this list's index, 1 for text order, not by the item data.
    arrangement_->addItem("an array a glyph", outputChoiceName(kArrangementNames, ArrayArrangement::PerGlyph));
    arrangement_->addItem("one array, text order", outputChoiceName(kArrangementNames, ArrayArrangement::TextOrder));
    for (const ByteOrderName& names : kByteOrderNames)
        order_->addItem(
            names.order == ByteOrder::Stored ? QString("the font's own") : chineseFirst(names.name, names.chinese),
            names.name);
    // An empty data string asks for no bit order, which leaves it to the scan order.
    bitOrder_->addItem("the scan's own", QString());
    for (const LayoutChoiceName& choice : {kMsbFirstName, kLsbFirstName})
        bitOrder_->addItem(chineseFirst(choice.name, choice.chinese), choice.name);
    for (const LayoutChoiceName& choice : {kInkOneName, kInkZeroName})
        ink_->addItem(chineseFirst(choice.chinese, "") + " (ink " + choice.name + ")", choice.name);
    // The first item's data is empty. options() sets a number style only when outputChoiceNamed
    // finds one for the data, so otherwise the data options keep their own hex choice.
    hexStyle_->addItem("the format's own", QString());
    for (const auto& entry : kHexStyleNames) hexStyle_->addItem(entry.what, entry.name);
    size_->addItem("in a comment");
    size_->addItem("#define lines");
    // The range starts at 0, which shows the special text; options() passes that 0 on as perLine.
    perLine_->setRange(0, 64);
    perLine_->setSpecialValueText("the format's own");
    for (QComboBox* box : {format_, arrangement_, order_, bitOrder_, ink_, hexStyle_, size_}) {
        // This minimum length is what the AdjustToMinimumContentsLengthWithIcon policy set by
        // setStacked sizes the lists to.
        box->setMinimumContentsLength(12);
        // A change refreshes at once, not through refresh(), so the view matches the controls
        // before the next event is handled.
        QObject::connect(box, &QComboBox::currentIndexChanged, this, [this] { refreshNow(); });
    }
    QObject::connect(perLine_, &QSpinBox::valueChanged, this, [this] { refreshNow(); });
    QObject::connect(name_, &QLineEdit::textChanged, this, [this] { refreshNow(); });
    QObject::connect(preview_, &QCheckBox::toggled, this, [this] { refreshNow(); });
}

QWidget* ArraysPanel::makeOutputSide() {
    auto* side = new QWidget(this);
    auto* column = new QVBoxLayout(side);
    column->setContentsMargins(0, 0, 0, 0);
    // Read-only and unwrapped in a fixed-width font, so that each output line stays one line and
    // its columns line up.
    view_->setReadOnly(true);
    view_->setLineWrapMode(QPlainTextEdit::NoWrap);
    view_->setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));
    column->addWidget(view_, 1);
    command_->setReadOnly(true);
    command_->setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));
    command_->setToolTip("The karunel-export command line that writes this output");
    column->addWidget(command_);
    note_->setWordWrap(true);
    // Mouse-selectable, so the note's text can be copied.
    note_->setTextInteractionFlags(Qt::TextSelectableByMouse);
    auto* row = new QHBoxLayout;
    row->addWidget(note_, 1);
    copy_->setToolTip("The whole output to the clipboard (Ctrl+Shift+C)");
    row->addWidget(copy_);
    row->addWidget(save_);
    column->addLayout(row);
    // Both buttons go through copy() and save(), which check the button's enabled state again, as
    // the window's shortcuts call them directly.
    QObject::connect(copy_, &QPushButton::clicked, this, [this] { copy(); });
    QObject::connect(save_, &QPushButton::clicked, this, [this] { save(); });
    return side;
}

ArrayPanelOptions ArraysPanel::options() const {
    ArrayPanelOptions chosen;
    ArrayOptions& options = chosen.arrays;
    // An empty list's index of -1 is clamped to 0, so this needs panelFormats() to have at least
    // one entry.
    const PanelFormat& format = panelFormats()[static_cast<std::size_t>(std::max(0, format_->currentIndex()))];
    options.style.format = format.format;
    options.data.memory = format.memory;
    // A lookup format overrides the arrangement chosen, whatever the list says.
    options.arrangement = arrangement_->currentIndex() == 1 ? ArrayArrangement::TextOrder : ArrayArrangement::PerGlyph;
    if (format.lookup) options.arrangement = ArrayArrangement::Lookup;
    LayoutWords words;
    // The three words come from the lists' item data, which holds the plain names, not the shown
    // labels.
    words.order = order_->currentData().toString().toStdString();
    words.bitOrder = bitOrder_->currentData().toString().toStdString();
    words.ink = ink_->currentData().toString().toStdString();
    // The lists offer only what the layouts take.
    options.style.layout = readLayout(words).layout.value_or(options.style.layout);
    // The name is set even where the output has no use for it; refreshNow only disables the field
    // for per-glyph arrays.
    options.name = name_->text().toStdString();
    // The save path is copied from the panel's own memory, so callers see the file Save last
    // wrote.
    chosen.savePath = savePath_;
    // The tables are shaped by the layout alone: the other choices stay for the arrays.
    if (format.lookup) return chosen;
    options.style.preview = preview_->isChecked();
    if (const auto* style = outputChoiceNamed(kHexStyleNames, hexStyle_->currentData().toString().toStdString()))
        options.data.hex = style->choice;
    // The spin box's range of 0 to 64 keeps this cast from ever seeing a negative value.
    options.data.perLine = static_cast<std::uint32_t>(perLine_->value());
    // Only C has size macros: the choice stays for when C is chosen again.
    options.data.sizeDefines = format.format == OutputFormat::C && size_->currentIndex() == 1;
    return chosen;
}

// While a shot is pending, further calls return at once, so one refreshNow serves them all.
void ArraysPanel::refresh() {
    if (refreshPending_) return;
    // refreshNow clears the flag itself. A direct refreshNow before the shot fires ends the wait,
    // and the shot then runs it once more.
    refreshPending_ = true;
    QTimer::singleShot(0, this, [this] { refreshNow(); });
}

void ArraysPanel::refreshNow() {
    refreshPending_ = false;
    // Without a glyphs callback the output is made of no glyphs.
    const std::vector<PanelGlyph> shown = glyphs ? glyphs() : std::vector<PanelGlyph>{};
    const ArrayOptions chosen = options().arrays;
    const ArrayOutput output = arrayPanelOutput(shown, chosen);
    // The bytes are kept for Save and for Copy's byte count; the text is made from them for the
    // chosen format.
    bytes_ = output.bytes;
    text_ = QString::fromStdString(arrayPanelText(bytes_, chosen.style.format));
    // A code memory or size macros of another format say nothing, so they are not offered there;
    // nor what shapes arrays, for the lookup tables.
    const bool lookup = chosen.arrangement == ArrayArrangement::Lookup;
    // Size macros only apply to C arrays, so the list is disabled for every other format and for
    // the lookup tables.
    size_->setEnabled(chosen.style.format == OutputFormat::C && !lookup);
    for (QWidget* control : std::initializer_list<QWidget*>{arrangement_, hexStyle_, perLine_, preview_})
        control->setEnabled(!lookup);
    // The array name is disabled for per-glyph arrays, though options() still reads it.
    name_->setEnabled(chosen.arrangement != ArrayArrangement::PerGlyph);
    // The view shows the text with every carriage return removed, while text_ keeps them for the
    // clipboard. On an error the view shows the message instead.
    const QString shownText = output.error.empty() ? QString(text_).remove('\r') : QString::fromStdString(output.error);
    // The view is set only when its text differs, as setPlainText replaces the document and would
    // lose the scroll position and selection on every refresh.
    if (view_->toPlainText() != shownText) view_->setPlainText(shownText);
    const ArrayPanelCommand command = arrayPanelCommand(shown, chosen);
    // No command line is shown for output that failed.
    command_->setText(output.error.empty() ? QString::fromStdString(command.line) : QString());
    note_->setText(QString::fromStdString(command.note));
    // Both buttons follow the error state, and copy() and save() refuse to act while a button is
    // disabled.
    copy_->setEnabled(output.error.empty());
    save_->setEnabled(output.error.empty());
}

void ArraysPanel::setStacked(bool stacked) {
    // Stacked puts the controls over the output; otherwise they sit to its left.
    layout_->setDirection(stacked ? QBoxLayout::TopToBottom : QBoxLayout::LeftToRight);
    // Beside the grid a list may be narrower than its longest choice (the open list shows it
    // whole), so that the panel fits; under the grid there is room to show every choice whole.
    for (QComboBox* box : {format_, arrangement_, order_, bitOrder_, ink_, hexStyle_, size_})
        box->setSizeAdjustPolicy(stacked ? QComboBox::AdjustToMinimumContentsLengthWithIcon
                                         : QComboBox::AdjustToContents);
}

// Returns the text as the clipboard gets it, carriage returns included.
QString ArraysPanel::text() const { return text_; }
QString ArraysPanel::commandLine() const { return command_->text(); }
QString ArraysPanel::note() const { return note_->text(); }

void ArraysPanel::copy() {
    // Keeps the window's shortcut from copying an error's output.
    if (!copy_->isEnabled()) return;
    QApplication::clipboard()->setText(text_);
    // Reports the size of the output's bytes, not the length of the text.
    if (status) status(QStringLiteral("Copied the output, %1 bytes").arg(bytes_.size()));
}

bool ArraysPanel::save() {
    // Nothing is written while the output is an error or when no path callback is set.
    if (!save_->isEnabled() || !askPath) return false;
    // The last saved path is the suggestion; it is empty until a save succeeds.
    const QString path = askPath(QString::fromStdString(savePath_));
    // An empty answer means the question was given up.
    if (path.isEmpty()) return false;
    const SaveResult written = saveArrayPanelOutput(bytes_, path.toStdString());
    // On failure the message goes to tell, and the remembered path stays as it was.
    if (!written.saved) {
        if (tell) tell(QString::fromStdString(written.message));
        return false;
    }
    // Only a successful save becomes the next suggestion and the path options() reports.
    savePath_ = path.toStdString();
    if (status)
        status(written.message.empty() ? "Saved " + QString::fromStdString(shownName(savePath_))
                                       : QString::fromStdString(written.message));
    return true;
}
