#include "cli/export_format.h"

#include <string>

#include "cli/export_platform.h"
#include "core/chr_asm_record.h"

namespace {

void put(std::vector<std::uint8_t>& out, std::string_view text) {
    const auto* bytes = reinterpret_cast<const std::uint8_t*>(text.data());
    out.insert(out.end(), bytes, bytes + text.size());
}

std::string hexByte(std::uint8_t byte) { return {'0', 'x', kHexDigits[byte >> 4], kHexDigits[byte & 0x0F]}; }

// The comment's bytes of the character, by the record builder's rule.
std::string characterBytes(const GlyphPick& pick) {
    const auto* bytes = reinterpret_cast<const char*>(pick.character.data());
    return std::string(bytes, commentCharacterLength(pick.kind, pick.character));
}

// The character for a C or GNU as comment: quoted when it can be shown as UTF-8, as \x escapes
// when it is a control byte, half a code or a position GB2312 leaves empty, and nothing when
// the field would be empty.
std::string shownCharacter(const GlyphPick& pick) {
    const std::string bytes = characterBytes(pick);
    if (bytes.empty()) return "";
    const bool printableAscii = bytes.size() == 1 && bytes[0] >= 0x20 && bytes[0] < 0x7F;
    if (printableAscii) return "'" + bytes + "' ";
    if (bytes.size() == 2) {
        if (auto utf8 = utf8FromGb2312(bytes)) return "'" + *utf8 + "' ";
    }
    std::string escaped = "'";
    for (char byte : bytes) escaped += "\\x" + hexByte(static_cast<std::uint8_t>(byte)).substr(2);
    return escaped + "' ";
}

// "/* 'A' asc16 65 */", with the picture inside the comment when asked for.
void putBlockComment(const GlyphPick& pick, const GlyphBuffer& rows, const RecordStyle& style,
                     std::vector<std::uint8_t>& out) {
    put(out, "/* " + shownCharacter(pick) + fontName(pick.kind) + " " + std::to_string(pick.index));
    if (style.preview) {
        for (const std::string& row : previewRows(pick.kind, rows, style.layout.invert)) put(out, "\n * " + row);
        put(out, "\n");
    }
    put(out, " */\n");
}

void putAsm(const GlyphPick& pick, const GlyphBuffer& rows, const GlyphBuffer& bytes, const RecordStyle& style,
            std::vector<std::uint8_t>& out) {
    const ChrAsmRecord record = buildChrAsmRecord(pick.kind, pick.character, bytes);
    const std::string_view text(reinterpret_cast<const char*>(record.bytes.data()), record.length);
    if (!style.preview) {
        put(out, text);
        return;
    }
    // The picture goes between the comment line and the DB lines. The comment holds at most two
    // character bytes after "\r\n;", so the first "\r\nDB" from there on is the first DB line.
    const std::size_t dataLines = text.find("\r\nDB  ", 3);
    put(out, text.substr(0, dataLines));
    for (const std::string& row : previewRows(pick.kind, rows, style.layout.invert)) put(out, "\r\n;" + row);
    put(out, text.substr(dataLines));
}

void putC(const GlyphPick& pick, const GlyphBuffer& rows, const GlyphBuffer& bytes, const RecordStyle& style,
          std::uint32_t occurrence, std::vector<std::uint8_t>& out) {
    const std::uint32_t size = glyphSize(pick.kind);
    put(out, "\n");
    putBlockComment(pick, rows, style, out);
    std::string name = "glyph_" + std::string(fontName(pick.kind)) + "_" + std::to_string(pick.index);
    if (occurrence > 1) name += "_" + std::to_string(occurrence);
    put(out, "const unsigned char " + name + "[" + std::to_string(size) + "] = {");
    for (std::uint32_t i = 0; i < size; ++i) {
        put(out, i % 8 == 0 ? "\n    " : " ");
        put(out, hexByte(bytes[i]));
        if (i + 1 < size) put(out, ",");
    }
    put(out, "\n};\n");
}

void putGas(const GlyphPick& pick, const GlyphBuffer& rows, const GlyphBuffer& bytes, const RecordStyle& style,
            std::vector<std::uint8_t>& out) {
    put(out, "\n");
    putBlockComment(pick, rows, style, out);
    const std::uint32_t size = glyphSize(pick.kind);
    for (std::uint32_t i = 0; i < size; ++i) {
        put(out, i % 8 == 0 ? ".byte " : ",");
        put(out, hexByte(bytes[i]));
        if (i % 8 == 7) put(out, "\n");
    }
}

}  // namespace

std::optional<OutputFormat> formatFromName(std::string_view name) {
    if (name == "asm") return OutputFormat::Asm;
    if (name == "c") return OutputFormat::C;
    if (name == "gas") return OutputFormat::Gas;
    if (name == "bin") return OutputFormat::Bin;
    return std::nullopt;
}

std::size_t separatorLength(OutputFormat format) {
    switch (format) {
        case OutputFormat::Asm:
            return 2;
        case OutputFormat::C:
        case OutputFormat::Gas:
            return 1;
        case OutputFormat::Bin:
            return 0;
    }
    return 0;
}

void appendRecord(const GlyphPick& pick, const GlyphBuffer& rows, const RecordStyle& style,
                  std::vector<std::uint8_t>& out, std::uint32_t occurrence) {
    const GlyphBuffer bytes = arrangeGlyph(pick.kind, rows, style.layout);
    switch (style.format) {
        case OutputFormat::Asm:
            putAsm(pick, rows, bytes, style, out);
            break;
        case OutputFormat::C:
            putC(pick, rows, bytes, style, occurrence, out);
            break;
        case OutputFormat::Gas:
            putGas(pick, rows, bytes, style, out);
            break;
        case OutputFormat::Bin:
            out.insert(out.end(), bytes.begin(), bytes.begin() + glyphSize(pick.kind));
            break;
    }
}
