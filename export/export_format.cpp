#include "export/export_format.h"

#include <string>

#include "core/chr_asm_record.h"
#include "core/hex_digits.h"
#include "core/text_conversion.h"
#include "export/export_names.h"

namespace {

void put(std::vector<std::uint8_t>& out, std::string_view text) {
    const auto* bytes = reinterpret_cast<const std::uint8_t*>(text.data());
    out.insert(out.end(), bytes, bytes + text.size());
}

// The comment's bytes of the character, by the record builder's rule.
std::string characterBytes(const GlyphPick& pick) {
    const auto* bytes = reinterpret_cast<const char*>(pick.character.data());
    return std::string(bytes, commentCharacterLength(pick.kind, pick.character));
}

// The character for a C or GNU as comment: quoted when it can be shown as UTF-8, as \x escapes
// when it is a control byte, half a code or a position GB2312 leaves empty, and nothing when
// the field would be empty.
std::string shownCharacter(const std::string& bytes) {
    if (bytes.empty()) return "";
    const bool printableAscii = bytes.size() == 1 && bytes[0] >= 0x20 && bytes[0] < 0x7F;
    if (printableAscii) return "'" + bytes + "' ";
    if (bytes.size() == 2) {
        if (auto utf8 = utf8FromGb2312(bytes)) return "'" + *utf8 + "' ";
    }
    std::string escaped = "'";
    for (char byte : bytes) escaped += "\\x" + hexDigits(static_cast<std::uint8_t>(byte), 2);
    return escaped + "' ";
}

// "/* 'A' asc16 65 */", with the picture inside the comment when there is one.
void putBlockComment(const std::string& text, const std::vector<std::string>& picture, std::vector<std::uint8_t>& out) {
    put(out, "/* " + text);
    for (const std::string& row : picture) put(out, "\n * " + row);
    if (!picture.empty()) put(out, "\n");
    put(out, " */\n");
}

void putBlockComment(const GlyphPick& pick, const GlyphBuffer& rows, const RecordStyle& style,
                     std::vector<std::uint8_t>& out) {
    putBlockComment(shownCharacter(characterBytes(pick)) + fontName(pick.kind) + " " + std::to_string(pick.index),
                    style.preview ? previewRows(pick.kind, rows, style.layout.invert) : std::vector<std::string>{},
                    out);
}

// The DB lines of a record after its comment line, with the picture (if any) between them.
void putAsmRecord(std::string_view record, const std::vector<std::string>& picture, std::vector<std::uint8_t>& out) {
    // The comment holds at most two character bytes after "\r\n;", so the first "\r\nDB" from
    // there on is the first DB line.
    const std::size_t dataLines = record.find("\r\nDB  ", 3);
    put(out, record.substr(0, dataLines));
    for (const std::string& row : picture) put(out, "\r\n;" + row);
    put(out, record.substr(dataLines));
}

void putCArray(const std::string& name, std::span<const std::uint8_t> bytes, std::vector<std::uint8_t>& out) {
    put(out, "const unsigned char " + name + "[" + std::to_string(bytes.size()) + "] = {");
    for (std::size_t i = 0; i < bytes.size(); ++i) {
        put(out, i % 8 == 0 ? "\n    " : " ");
        put(out, hexByte(bytes[i]));
        if (i + 1 < bytes.size()) put(out, ",");
    }
    put(out, "\n};\n");
}

void putByteLines(std::span<const std::uint8_t> bytes, std::vector<std::uint8_t>& out) {
    for (std::size_t i = 0; i < bytes.size(); ++i) {
        put(out, i % 8 == 0 ? ".byte " : ",");
        put(out, hexByte(bytes[i]));
        if (i % 8 == 7 || i + 1 == bytes.size()) put(out, "\n");
    }
}

void putAsm(const GlyphPick& pick, const GlyphBuffer& rows, const GlyphBuffer& bytes, const RecordStyle& style,
            std::vector<std::uint8_t>& out) {
    const ChrAsmRecord record = buildChrAsmRecord(pick.kind, pick.character, bytes);
    putAsmRecord(std::string_view(reinterpret_cast<const char*>(record.bytes.data()), record.length),
                 style.preview ? previewRows(pick.kind, rows, style.layout.invert) : std::vector<std::string>{}, out);
}

void putC(const GlyphPick& pick, const GlyphBuffer& rows, const GlyphBuffer& bytes, const RecordStyle& style,
          std::uint32_t occurrence, std::vector<std::uint8_t>& out) {
    put(out, "\n");
    putBlockComment(pick, rows, style, out);
    std::string name = "glyph_" + std::string(fontName(pick.kind)) + "_" + std::to_string(pick.index);
    if (occurrence > 1) name += "_" + std::to_string(occurrence);
    putCArray(name, std::span(bytes.data(), glyphSize(pick.kind)), out);
}

void putGas(const GlyphPick& pick, const GlyphBuffer& rows, const GlyphBuffer& bytes, const RecordStyle& style,
            std::vector<std::uint8_t>& out) {
    put(out, "\n");
    putBlockComment(pick, rows, style, out);
    putByteLines(std::span(bytes.data(), glyphSize(pick.kind)), out);
}

}  // namespace

std::optional<OutputFormat> formatFromName(std::string_view name) {
    for (const OutputFormatName& format : kOutputFormatNames)
        if (name == format.name) return format.format;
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

std::string commentCharacterOf(const FontFormat& format, std::uint32_t index) {
    if (format.characters == CharacterSet::Gb2312) {
        const std::optional<Gb2312Code> code = gb2312CodeOf(format, index);
        if (!code) return "";
        return {static_cast<char>(code->row), static_cast<char>(code->cell)};
    }
    const std::uint64_t code = std::uint64_t{format.firstCode} + index;
    if (code == 0 || code > 0xFF) return "";
    return std::string(1, static_cast<char>(code));
}

void appendFileRecord(const FilePick& pick, const FontFormat& format, std::span<const std::uint8_t> glyph,
                      const RecordStyle& style, std::vector<std::uint8_t>& out, std::uint32_t occurrence) {
    const std::vector<std::uint8_t> bytes = arrangeDots(format, glyph, style.layout);
    const std::vector<std::string> picture =
        style.preview ? previewDots(format, glyph, style.layout.invert) : std::vector<std::string>{};
    const std::string label = std::string(roleName(pick.role)) + " " + std::to_string(pick.index);
    switch (style.format) {
        case OutputFormat::Asm: {
            const auto* comment = reinterpret_cast<const std::uint8_t*>(pick.character.data());
            std::vector<std::uint8_t> record(chrAsmRecordCapacity(bytes.size(), pick.character.size()));
            record.resize(writeChrAsmRecord({comment, pick.character.size()}, bytes, record));
            putAsmRecord({reinterpret_cast<const char*>(record.data()), record.size()}, picture, out);
            break;
        }
        case OutputFormat::C: {
            put(out, "\n");
            putBlockComment(shownCharacter(pick.character) + label, picture, out);
            std::string name = "glyph_" + std::string(roleName(pick.role)) + "_" + std::to_string(pick.index);
            if (occurrence > 1) name += "_" + std::to_string(occurrence);
            putCArray(name, bytes, out);
            break;
        }
        case OutputFormat::Gas:
            put(out, "\n");
            putBlockComment(shownCharacter(pick.character) + label, picture, out);
            putByteLines(bytes, out);
            break;
        case OutputFormat::Bin:
            out.insert(out.end(), bytes.begin(), bytes.end());
            break;
    }
}
