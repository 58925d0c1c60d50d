#pragma once
// "New from font…"'s dialog: the font file to draw a new font from (one of the fonts offered, or
// any file chosen), the face of a collection, the size or format, and the hinting, read back as a
// NewFontChoice.

#include <QDialog>
#include <QString>
#include <optional>
#include <string>
#include <vector>

#include "editor/font_drawing.h"

class QComboBox;
class QFormLayout;
class QPushButton;
class QSpinBox;

// A font the dialog offers by name: an installed font, say, with the sizes of its bitmap strikes.
struct FontOffer {
    QString label;  // its family and style, as people know it
    std::string path;
    long face = 0;
    std::vector<int> strikes;  // heights in pixels of its bitmaps, if any
};

// A new font to draw: from which font file and face, hinted how, in which size or format (a height
// in dots, a preset or a descriptor, as newFontFormat reads it).
struct NewFontChoice {
    FontSourceRequest source;
    std::string sizeOrFormat;
};

class NewFontDialog : public QDialog {
public:
    // The dialog offering `offers` first and a chosen file after, at 24 dots.
    NewFontDialog(const std::vector<FontOffer>& offers, QWidget* parent);

    // What the controls say now; nothing when no font is named.
    std::optional<NewFontChoice> choice() const;

private:
    void addFontRows(QFormLayout& form);
    void addFormatRows(QFormLayout& form);
    void addButtons(QFormLayout& form);
    // Asks for a font file and adds it to the list, chosen.
    void browse();

    std::vector<FontOffer> offers_;
    // Made in the order Tab visits them.
    QComboBox* font_;
    QPushButton* browse_;
    QSpinBox* face_;
    QComboBox* size_;
    QComboBox* hinting_;
};

// Shows the dialog over `parent`; the choice, or nothing when it is cancelled or names no font.
std::optional<NewFontChoice> askNewFont(QWidget* parent, const std::vector<FontOffer>& offers);

// The installed fonts that have CJK glyphs, each face by its family and style, with its strikes.
std::vector<FontOffer> installedFontOffers();
