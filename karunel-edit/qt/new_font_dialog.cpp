/*
 * Builds the "New from font" dialog and reads it back. installedFontOffers turns the installed CJK
 * faces into offers, and the dialog lists them first in its font box, each item carrying its
 * offer's index. browse appends a file the user picks, marked -1 and keeping its path as the
 * item's tooltip. choice rebuilds a NewFontChoice from whichever item is current and from the
 * face, size and hinting controls.
 */
#include "karunel-edit/qt/new_font_dialog.h"

#include <QComboBox>
#include <QDialogButtonBox>
#include <QFileDialog>
#include <QFileInfo>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QPushButton>
#include <QSpinBox>

#include "glyphs/installed_font_faces.h"

namespace {

QString offerText(const FontOffer& offer) {
    // A face with no bitmap strikes shows its bare label; one with strikes 12 and 16 shows "L
    // (drawn best at 12, 16 px: its bitmaps)" for a label L.
    if (offer.strikes.empty()) return offer.label;
    QStringList sizes;
    for (const int strike : offer.strikes) sizes << QString::number(strike);
    return offer.label + " (drawn best at " + sizes.join(", ") + " px: its bitmaps)";
}

}  // namespace

std::vector<FontOffer> installedFontOffers() {
    std::vector<FontOffer> offers;
    for (const CjkFontFace& face : installedCjkFontFaces()) {
        QString label = QString::fromStdString(face.font.family);
        // The label is the family, with the style after a space only when the face has one.
        if (!face.font.style.empty()) label += " " + QString::fromStdString(face.font.style);
        offers.push_back({label, face.font.path, face.font.faceIndex, face.strikes});
    }
    return offers;
}

NewFontDialog::NewFontDialog(const std::vector<FontOffer>& offers, QWidget* parent)
    : QDialog(parent),
      offers_(offers),
      font_(new QComboBox(this)),
      browse_(new QPushButton("Choose a file…", this)),
      face_(new QSpinBox(this)),
      size_(new QComboBox(this)),
      hinting_(new QComboBox(this)) {
    setWindowTitle("New from font");
    auto* form = new QFormLayout(this);
    addFontRows(*form);
    addFormatRows(*form);
    addButtons(*form);
}

void NewFontDialog::addFontRows(QFormLayout& form) {
    // Each item's data is its offer's number; a chosen file's is -1 and its text the path.
    for (std::size_t i = 0; i < offers_.size(); ++i) font_->addItem(offerText(offers_[i]), static_cast<int>(i));
    font_->setMinimumContentsLength(40);
    auto* row = new QHBoxLayout;
    row->addWidget(font_, 1);
    row->addWidget(browse_);
    form.addRow("Font:", row);
    // The face box spans 0 to kMaxFaceIndex, whichever font is chosen.
    face_->setRange(0, static_cast<int>(kMaxFaceIndex));
    form.addRow("Face of a collection:", face_);
    QObject::connect(browse_, &QPushButton::clicked, this, [this] { browse(); });
    // Choosing an offer sets the face box to that offer's face; a chosen file (-1) or an emptied
    // box (-1) leaves the face as it was.
    QObject::connect(font_, &QComboBox::currentIndexChanged, this, [this](int item) {
        const int offer = item < 0 ? -1 : font_->itemData(item).toInt();
        if (offer >= 0) face_->setValue(static_cast<int>(offers_[static_cast<std::size_t>(offer)].face));
    });
    // The items were added before the connection above, so the first item's selection fired no
    // signal; the face of the first offer is set here instead.
    if (!offers_.empty()) face_->setValue(static_cast<int>(offers_.front().face));
}

void NewFontDialog::addFormatRows(QFormLayout& form) {
    // The box is editable so a descriptor can be typed, and its trimmed text is read back as it
    // stands.
    size_->setEditable(true);
    for (const int size : newFontSizes()) size_->addItem(QString::number(size));
    for (const FontPreset& preset : fontPresets()) size_->addItem(preset.name);
    size_->setCurrentText("24");
    size_->setToolTip(
        "A height in dots (the GB2312 preset of that height), a preset, or a descriptor such as "
        "24x24,rows,gb2312@A1-F7");
    form.addRow("Size or format:", size_);
    // Each item carries its Hinting value as data, which choice casts back; the first item is the
    // one shown at start.
    hinting_->addItem("At 12 to 16 dots, as karunel-fonts build", static_cast<int>(Hinting::BySize));
    hinting_->addItem("At every size", static_cast<int>(Hinting::Always));
    hinting_->addItem("Never", static_cast<int>(Hinting::Never));
    form.addRow("Hinting of outlines:", hinting_);
}

void NewFontDialog::addButtons(QFormLayout& form) {
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    form.addRow(buttons);
    QObject::connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    QObject::connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
}

void NewFontDialog::browse() {
    const QString path = QFileDialog::getOpenFileName(
        this, "Draw a new font from", {}, "Fonts (*.ttf *.ttc *.otf *.otc *.pcf *.pcf.gz *.bdf *.hex);;All files (*)");
    if (path.isEmpty()) return;
    // A file chosen twice is added twice; a cancelled file dialog leaves the list unchanged.
    font_->addItem(QFileInfo(path).fileName(), -1);
    font_->setItemData(font_->count() - 1, path, Qt::ToolTipRole);
    font_->setCurrentIndex(font_->count() - 1);
}

std::optional<NewFontChoice> NewFontDialog::choice() const {
    const int item = font_->currentIndex();
    // With no item current, or with the size text blank after trimming, there is nothing to draw.
    if (item < 0 || size_->currentText().trimmed().isEmpty()) return std::nullopt;
    const int offer = font_->itemData(item).toInt();
    NewFontChoice choice;
    // An offer's path is taken from offers_, while a chosen file's comes back from the tooltip
    // that browse stored.
    choice.source.path = offer >= 0 ? offers_[static_cast<std::size_t>(offer)].path
                                    : font_->itemData(item, Qt::ToolTipRole).toString().toStdString();
    // The face box's value is used for offers and chosen files alike.
    choice.source.face = face_->value();
    choice.source.hinting = static_cast<Hinting>(hinting_->currentData().toInt());
    choice.sizeOrFormat = size_->currentText().trimmed().toStdString();
    return choice;
}

std::optional<NewFontChoice> askNewFont(QWidget* parent, const std::vector<FontOffer>& offers) {
    NewFontDialog dialog(offers, parent);
    // A cancelled dialog gives nothing; an accepted one can still give nothing when choice finds
    // no font or no size.
    if (dialog.exec() != QDialog::Accepted) return std::nullopt;
    return dialog.choice();
}
