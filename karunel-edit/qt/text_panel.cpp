/*
 * Builds the text panel: a line of text, a preview of it in the open fonts' glyphs, and the
 * preview's width, zoom and colour options. The owner answers onTextChanged by calling showFonts,
 * which picks the glyphs, lists their sources and any characters no font has, then redraws. Width,
 * zoom and colour changes only redraw, laying out the glyphs already picked. TextPreview keeps its
 * own copy of the glyphs and layout, draws them through drawTextPreview into an image, and maps
 * clicks back to a character index.
 */
#include "karunel-edit/qt/text_panel.h"

#include <QCheckBox>
#include <QComboBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPainter>
#include <QScrollArea>
#include <QScrollBar>
#include <QSpinBox>
#include <QVBoxLayout>
#include <algorithm>

namespace {

// The zoom box's upper limit.
constexpr int kMostPreviewZoom = 8;
constexpr int kLargestPanel = 1024;       // dots across the widest panel the wrap width offers
constexpr int kTallestPreviewArea = 160;  // pixels; a taller preview scrolls

// Lets Ctrl+E reach the window while the text field has the keyboard: a line edit on X11 takes it
// for "end of line", as Emacs does, where the user means the arrays panel (End does the same).
class ArraysKeyPassesThrough : public QObject {
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::ShortcutOverride &&
            static_cast<QKeyEvent*>(event)->keyCombination() == QKeyCombination(Qt::ControlModifier, Qt::Key_E))
            return true;  // not accepted: the window's shortcut takes it
        return QObject::eventFilter(watched, event);
    }
};

}  // namespace

TextPreview::TextPreview(QWidget* parent) : QWidget(parent) {
    // paintEvent covers the whole widget with its image, so Qt need not clear it first.
    setAttribute(Qt::WA_OpaquePaintEvent);
    setCursor(Qt::PointingHandCursor);
}

void TextPreview::show(const TextGlyphs& glyphs, const std::vector<const FontDocument*>& fonts, int wrapWidth,
                       const TextPreviewStyle& style) {
    glyphs_ = glyphs;
    fonts_ = fonts;
    style_ = style;
    layout_ = layoutTextPreview(glyphs_, fonts_, wrapWidth);
    // The widget's size is fixed to the zoomed layout, so the scroll area around it scrolls a
    // preview larger than itself.
    setFixedSize(sizeHint());
    update();
}

std::optional<QPoint> TextPreview::glyphPoint(std::size_t character) const {
    // The first place holding the character wins, scaled by the zoom, so a place at (10, 16) at
    // zoom 2 gives (20, 32).
    for (const PreviewPlace& place : layout_.places)
        if (place.character == character) return QPoint(place.x * style_.zoom, place.y * style_.zoom);
    return std::nullopt;
}

QSize TextPreview::sizeHint() const { return {layout_.width * style_.zoom, layout_.height * style_.zoom}; }

void TextPreview::paintEvent(QPaintEvent*) {
    if (image_.size() != size()) image_ = QImage(size(), QImage::Format_RGB32);
    // An empty preview has a zero size and a null image, and nothing is drawn.
    if (image_.isNull()) return;
    const PixelTarget target{reinterpret_cast<std::uint32_t*>(image_.bits()),
                             static_cast<int>(image_.bytesPerLine() / 4), image_.width(), image_.height()};
    drawTextPreview(layout_, glyphs_, fonts_, style_, target);
    QPainter(this).drawImage(0, 0, image_);
}

void TextPreview::mousePressEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton) return;
    const QPoint at = event->position().toPoint();
    // A press that falls on no glyph's place reports nothing.
    if (const std::optional<std::size_t> character = textPreviewCharacterAt(layout_, style_.zoom, at.x(), at.y()))
        if (onClicked) onClicked(*character);
}

TextPanel::TextPanel(QWidget* parent)
    : QWidget(parent),
      field_(new QLineEdit(this)),
      eachOnce_(new QCheckBox("Each character once", this)),
      wrap_(new QSpinBox(this)),
      zoom_(new QSpinBox(this)),
      colours_(new QComboBox(this)),
      sources_(new QLabel(this)),
      missing_(new QLabel(this)),
      preview_(new TextPreview(this)),
      previewArea_(new QScrollArea(this)) {
    field_->setPlaceholderText("The text your program shows: 温度设置 (Ctrl+T)");
    // The filter is a child of the field, so it is deleted with it.
    field_->installEventFilter(new ArraysKeyPassesThrough(field_));
    wrap_->setRange(0, kLargestPanel);
    // A width of 0 shows as "one row": the preview does not wrap.
    wrap_->setSpecialValueText("one row");
    wrap_->setSuffix(" dots");
    wrap_->setValue(128);
    wrap_->setToolTip("The display's width: the preview wraps there");
    zoom_->setRange(1, kMostPreviewZoom);
    zoom_->setValue(2);
    zoom_->setPrefix("×");
    // The presets are listed in order, and style() reads the preset back by the box's index.
    for (const PreviewColours& colours : previewColourPresets()) colours_->addItem(colours.name);
    missing_->setStyleSheet("color: #c00000");
    missing_->setWordWrap(true);
    missing_->setTextInteractionFlags(Qt::TextSelectableByMouse);
    sources_->setTextInteractionFlags(Qt::TextSelectableByMouse);

    // The text and its switch on one line, the preview's options beside the line of sources under
    // it: the panel is as narrow as either, which leaves room beside the grid at a large scale.
    auto* controls = new QHBoxLayout;
    controls->addWidget(new QLabel("Text:", this));
    controls->addWidget(field_, 1);
    controls->addWidget(eachOnce_);
    sources_->setWordWrap(true);
    auto* options = new QHBoxLayout;
    options->addWidget(sources_, 1);
    options->addWidget(new QLabel("Width:", this));
    options->addWidget(wrap_);
    options->addWidget(new QLabel("Zoom:", this));
    options->addWidget(zoom_);
    options->addWidget(colours_);
    previewArea_->setWidget(preview_);
    previewArea_->setFrameShape(QFrame::NoFrame);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(6, 4, 6, 4);
    layout->addLayout(controls);
    layout->addWidget(missing_);
    layout->addLayout(options);
    layout->addWidget(previewArea_);

    // A change in the text or in "each character once" needs the glyphs picked again, which the
    // owner does through showFonts; the display options below only redraw.
    const auto textChanged = [this] {
        if (onTextChanged) onTextChanged();
    };
    QObject::connect(field_, &QLineEdit::textChanged, this, textChanged);
    QObject::connect(eachOnce_, &QCheckBox::toggled, this, textChanged);
    QObject::connect(wrap_, &QSpinBox::valueChanged, this, [this] { redraw(); });
    QObject::connect(zoom_, &QSpinBox::valueChanged, this, [this] { redraw(); });
    QObject::connect(colours_, &QComboBox::currentIndexChanged, this, [this] { redraw(); });
    preview_->onClicked = [this](std::size_t character) {
        if (onGlyphClicked) onGlyphClicked(character);
    };
}

TextPreviewStyle TextPanel::style() const {
    const PreviewColours& colours = previewColourPresets()[static_cast<std::size_t>(colours_->currentIndex())];
    return {zoom_->value(), colours.ink, colours.paper};
}

const TextGlyphs& TextPanel::showFonts(const std::vector<const FontDocument*>& fonts,
                                       const std::vector<std::string>& names, std::optional<std::size_t> current) {
    fonts_ = fonts;
    // The glyphs are picked from the field's text, with `current` and the switch also passed to
    // pickTextGlyphs.
    glyphs_ = pickTextGlyphs(field_->text().toStdString(), fonts_, current, eachOnce_->isChecked());
    sources_->setText(QString::fromStdString(textSourcesText(glyphs_, names)));
    QStringList missing;
    for (const TextGlyph& glyph : glyphs_.characters)
        if (!hasGlyph(glyph)) missing << QString::fromStdString(missingGlyphText(glyph, glyphs_.height));
    // Each glyph lacking a glyph gets one entry, joined by a middle dot; the label is hidden while
    // every character has one.
    missing_->setText(missing.join("  ·  "));
    missing_->setVisible(!missing.isEmpty());
    redraw();
    return glyphs_;
}

void TextPanel::redraw() {
    preview_->show(glyphs_, fonts_, wrap_->value(), style());
    // As high as the preview, and room for the scroll bar a wide one needs.
    const int previewHeight = std::min(preview_->height(), kTallestPreviewArea);
    previewArea_->setFixedHeight(
        previewHeight ? previewHeight + previewArea_->horizontalScrollBar()->sizeHint().height() : 0);
}
