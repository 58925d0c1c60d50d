#include "karunel-edit/glyph_positions.h"

#include <QList>
#include <array>
#include <string>

#include "core/text_conversion.h"
#include "glyphs/font_builder.h"

namespace {

constexpr std::uint32_t kSingleByteColumns = 16;

// Whether GB2312 assigns a character to each position from A1A1 on, by chs16 index; asked once.
const std::vector<bool>& assignedGb2312Codes() {
    static const auto assigned = [] {
        const auto codePoints = gb2312CodePoints();
        std::vector<bool> codes(codePoints.size());
        for (std::size_t i = 0; i < codes.size(); ++i) codes[i] = codePoints[i].has_value();
        return codes;
    }();
    return assigned;
}

QString hexByte(std::uint32_t value) { return QStringLiteral("%1").arg(value, 2, 16, QLatin1Char('0')).toUpper(); }

}  // namespace

GridShape gridShapeOf(const FontFormat& format) {
    const std::uint32_t columns = format.characters == CharacterSet::Gb2312 ? kGb2312CellsPerRow : kSingleByteColumns;
    return {columns, (positionCount(format) + columns - 1) / columns};
}

QString rowLabel(const FontFormat& format, std::uint32_t row) {
    if (format.characters == CharacterSet::Gb2312) return hexByte(format.firstRow + row);
    return hexByte(format.firstCode + row * kSingleByteColumns);
}

QString columnLabel(const FontFormat& format, std::uint32_t column) {
    if (format.characters == CharacterSet::Gb2312) return hexByte(kGb2312FirstByte + column);
    return QString::number(column, 16).toUpper();
}

bool isUnassignedGb2312(const FontFormat& format, std::uint32_t index) {
    if (format.characters != CharacterSet::Gb2312) return false;
    const std::optional<Gb2312Code> code = gb2312CodeOf(format, index);
    if (!code) return true;
    return !assignedGb2312Codes()[chs16IndexOf(code->row, code->cell)];
}

QString characterAt(const FontFormat& format, std::uint32_t index) {
    if (format.characters == CharacterSet::SingleByte) {
        const std::uint32_t code = format.firstCode + index;
        return code >= 0x21 && code < 0x7F ? QString(QChar(static_cast<char16_t>(code))) : QString();
    }
    if (isUnassignedGb2312(format, index)) return {};
    const std::optional<Gb2312Code> code = gb2312CodeOf(format, index);
    const char pair[] = {static_cast<char>(code->row), static_cast<char>(code->cell)};
    return QString::fromStdString(utf8FromControlBytes(std::string_view(pair, 2)));
}

QString describePosition(const FontFormat& format, std::uint32_t index) {
    QString code;
    if (format.characters == CharacterSet::Gb2312) {
        if (const std::optional<Gb2312Code> pair = gb2312CodeOf(format, index))
            code = hexByte(pair->row) + hexByte(pair->cell);
    } else {
        code = "0x" + hexByte(format.firstCode + index);
    }
    const QString character = characterAt(format, index);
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
    if (isNumber) return inFont(index);
    bool isHex = false;
    if (format.characters == CharacterSet::Gb2312 && text.size() == 4) {
        const uint code = text.toUInt(&isHex, 16);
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
    const std::string bytes = controlBytesFromUtf8(text.toStdString());
    if (bytes.size() != 2) return std::nullopt;
    return inFont(indexOfGb2312(format, static_cast<std::uint8_t>(bytes[0]), static_cast<std::uint8_t>(bytes[1])));
}
