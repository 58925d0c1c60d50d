/*
 * Maps grid positions to what the interface shows and back: the grid's shape, the row and column
 * labels, whether a GB2312 position has no character, the character and a one-line description,
 * and the reading of a typed position. GB2312 fonts lay out kGb2312CellsPerRow columns labelled by
 * row and cell bytes; single-byte fonts use 16 columns, each row labelled by its first code.
 * positionFromText tries a decimal index first, then a hex code, then a single character.
 */
#include "karunel-edit/glyph_positions.h"

#include <QList>
#include <array>
#include <string>

#include "core/charset_tables.h"
#include "core/hex_digits.h"
#include "core/text_conversion.h"
#include "glyphs/font_builder.h"

namespace {

// A single-byte row holds 16 codes, so its label is its first code: firstCode 0x20 gives row 3 the
// label 50.
constexpr std::uint32_t kSingleByteColumns = 16;

// A byte of a code in the labels, as the exporter writes it: "B0", or "0xB0" with `prefix`.
QString hexLabel(std::uint32_t value, bool prefix = false) {
    return QString::fromStdString(prefix ? hexNumber(value, 2) : hexDigits(value, 2));
}

}  // namespace

GridShape gridShapeOf(const FontFormat& format) {
    const std::uint32_t columns = format.characters == CharacterSet::Gb2312 ? kGb2312CellsPerRow : kSingleByteColumns;
    // Rows are rounded up: 100 positions at 16 columns make 7 rows, the last holding 4.
    return {columns, (positionCount(format) + columns - 1) / columns};
}

QString rowLabel(const FontFormat& format, std::uint32_t row) {
    if (format.characters == CharacterSet::Gb2312) return hexLabel(format.firstRow + row);
    return hexLabel(format.firstCode + row * kSingleByteColumns);
}

QString columnLabel(const FontFormat& format, std::uint32_t column) {
    if (format.characters == CharacterSet::Gb2312) return hexLabel(kGb2312FirstByte + column);
    return QString::number(column, 16).toUpper();
}

bool isUnassignedGb2312(const FontFormat& format, std::uint32_t index) {
    if (format.characters != CharacterSet::Gb2312) return false;
    const std::optional<Gb2312Code> code = gb2312CodeOf(format, index);
    // A position with no code in the format counts as unassigned, as does a code with no code
    // point.
    if (!code) return true;
    return !gb2312CodePoint(*code);
}

QString characterAt(const FontFormat& format, std::uint32_t index) {
    if (format.characters == CharacterSet::SingleByte) {
        const std::uint32_t code = format.firstCode + index;
        // Only codes 0x21 to 0x7E get a character; space, control codes and anything above give an
        // empty string.
        return code >= 0x21 && code < 0x7F ? QString(QChar(static_cast<char16_t>(code))) : QString();
    }
    const std::optional<Gb2312Code> code = gb2312CodeOf(format, index);
    const std::optional<char32_t> codePoint = code ? gb2312CodePoint936(*code) : std::nullopt;
    return codePoint ? QString::fromUcs4(&*codePoint, 1) : QString();
}

QString describePosition(const FontFormat& format, std::uint32_t index) {
    QString code;
    if (format.characters == CharacterSet::Gb2312) {
        if (const std::optional<Gb2312Code> pair = gb2312CodeOf(format, index))
            code = hexLabel(pair->row) + hexLabel(pair->cell);
    } else {
        code = hexLabel(format.firstCode + index, true);
    }
    const QString character = characterAt(format, index);
    // For a single-byte font with firstCode 0x20, index 33 reads as A, its code with the 0x
    // prefix, then #33; an empty character shows as (none), and a GB2312 position with no code
    // leaves the code part empty.
    return (character.isEmpty() ? QStringLiteral("(none)") : character) + "  " + code + "  #" + QString::number(index);
}

std::optional<std::uint32_t> positionFromText(const FontFormat& format, const QString& given) {
    const QString text = given.trimmed();
    if (text.isEmpty()) return std::nullopt;
    const auto inFont = [&format](std::optional<std::uint32_t> index) -> std::optional<std::uint32_t> {
        if (index && *index < positionCount(format)) return index;
        return std::nullopt;
    };
    bool isNumber = false;
    const uint index = text.toUInt(&isNumber, 10);
    // Plain digits are always an index, so on a GB2312 font 1234 is position 1234 and only a
    // four-character text with a hex letter, such as B0A1, reaches the code branch.
    if (isNumber) return inFont(index);
    bool isHex = false;
    if (format.characters == CharacterSet::Gb2312 && text.size() == 4) {
        const uint code = text.toUInt(&isHex, 16);
        // The high byte is the row, the low byte the cell.
        if (isHex) return inFont(indexOfGb2312(format, static_cast<std::uint8_t>(code >> 8), code & 0xFF));
    }
    if (format.characters == CharacterSet::SingleByte && text.startsWith("0x", Qt::CaseInsensitive)) {
        const uint code = text.mid(2).toUInt(&isHex, 16);
        if (isHex) return inFont(indexOfByte(format, code));
    }
    if (text.toUcs4().size() != 1) return std::nullopt;
    if (format.characters == CharacterSet::SingleByte) {
        const char32_t character = text.toUcs4().front();
        return character < 0x100 ? inFont(indexOfByte(format, character)) : std::nullopt;
    }
    // A GB2312 character must convert to exactly two bytes, row then cell; anything else finds no
    // position.
    const std::string bytes = controlBytesFromUtf8(text.toStdString());
    if (bytes.size() != 2) return std::nullopt;
    return inFont(indexOfGb2312(format, static_cast<std::uint8_t>(bytes[0]), static_cast<std::uint8_t>(bytes[1])));
}
