#pragma once
// The fonts and the table of option sets that the output of picked glyphs is checked over, by the
// library's own tests and by every window that shows it: two small fonts built in the test, and
// each format and arrangement with a text that mixes them.

#include <span>
#include <string>
#include <utility>
#include <vector>

#include "core/text_conversion.h"
#include "export/array_output.h"
#include "support/temp_dir.h"

inline constexpr char kHanziDescriptor[] = "16x16,rows,gb2312@B6-D6";  // 度 (B6C8) to 置 (D6C3)
inline constexpr char kAsciiDescriptor[] = "8x16,rows,ascii@00+256";

inline FontFormat formatOf(const char* descriptor) { return *readFontFormat(descriptor).format; }

// Glyph byte b of glyph i: different in every glyph and byte, many of them above 0xA0.
inline Bytes madeFont(const FontFormat& format) {
    const std::uint32_t size = glyphBytes(format);
    Bytes font(std::size_t{positionCount(format)} * size);
    for (std::size_t i = 0; i < font.size(); ++i)
        font[i] = static_cast<std::uint8_t>((i / size) * 7 + (i % size) * 29 + 0x5A);
    return font;
}

// The test's two fonts, written to hanzi.fnt and ascii.fnt, and the glyphs of a text in them as a
// window picks them: ASCII from the ascii font, GB2312 from the hanzi font.
class ArrayFonts {
public:
    ArrayFonts() : hanzi_(formatOf(kHanziDescriptor)), ascii_(formatOf(kAsciiDescriptor)) {
        hanziBytes_ = madeFont(hanzi_);
        asciiBytes_ = madeFont(ascii_);
        writeFile("hanzi.fnt", hanziBytes_);
        writeFile("ascii.fnt", asciiBytes_);
    }

    ArrayFontFiles files() const { return {"hanzi.fnt", kHanziDescriptor, "ascii.fnt", kAsciiDescriptor, "", ""}; }

    // The glyphs of `utf8` as a window picks them, with the exporter's own rule (characterPick).
    std::vector<ArrayGlyph> glyphs(const std::string& utf8) const {
        const std::string gb2312 = *gb2312FromUtf8(utf8);
        std::vector<ArrayGlyph> glyphs;
        for (std::size_t i = 0; i < gb2312.size(); ++i) {
            const std::size_t length = static_cast<std::uint8_t>(gb2312[i]) < 0x80 ? 1 : 2;
            const FilePick pick = *characterPick(std::string_view(gb2312).substr(i, length), hanzi_, ascii_, hanzi_);
            const bool ascii = pick.role == FontRole::Ascii;
            glyphs.push_back({pick, ascii ? ascii_ : hanzi_,
                              glyph(ascii ? asciiBytes_ : hanziBytes_, ascii ? ascii_ : hanzi_, pick.index)});
            i += length - 1;
        }
        return glyphs;
    }

private:
    static std::span<const std::uint8_t> glyph(const Bytes& font, const FontFormat& format, std::uint32_t index) {
        return std::span(font).subspan(std::size_t{index} * glyphBytes(format), glyphBytes(format));
    }
    FontFormat hanzi_, ascii_;
    Bytes hanziBytes_, asciiBytes_;
};

inline ArrayOptions optionsFor(OutputFormat format, ArrayArrangement arrangement) {
    ArrayOptions options;
    options.style.format = format;
    options.arrangement = arrangement;
    return options;
}

struct SameOutputCase {
    const char* name;
    ArrayOptions options;
    std::string text;
};

inline std::vector<SameOutputCase> sameOutputCases() {
    std::vector<SameOutputCase> cases;
    const std::pair<const char*, OutputFormat> formats[] = {{"Asm", OutputFormat::Asm},
                                                            {"C", OutputFormat::C},
                                                            {"Gas", OutputFormat::Gas},
                                                            {"Bin", OutputFormat::Bin},
                                                            {"Hex", OutputFormat::Hex}};
    const std::pair<const char*, ArrayArrangement> arrangements[] = {{"PerGlyph", ArrayArrangement::PerGlyph},
                                                                     {"TextOrder", ArrayArrangement::TextOrder}};
    // Every format and arrangement, over a text that repeats a glyph and mixes the two fonts.
    static std::vector<std::string> names;
    names.reserve(32);
    for (const auto& [formatName, format] : formats)
        for (const auto& [arrangementName, arrangement] : arrangements) {
            names.push_back(std::string(formatName) + arrangementName);
            cases.push_back({names.back().c_str(), optionsFor(format, arrangement), "温度 A温\\"});
        }

    ArrayOptions keil = optionsFor(OutputFormat::C, ArrayArrangement::TextOrder);
    keil.data = {std::nullopt, 4, CodeMemory::Keil, true};
    keil.name = "menu_text";
    cases.push_back({"CTextKeilDefinesFourALine", keil, "温度"});

    ArrayOptions sdcc = optionsFor(OutputFormat::C, ArrayArrangement::TextOrder);
    sdcc.data.memory = CodeMemory::Sdcc;
    sdcc.style.layout = {ByteOrder::Columns, true, false};
    sdcc.style.preview = true;
    cases.push_back({"CTextSdccColumnsLsbPreview", sdcc, "度A"});

    ArrayOptions cDefines = optionsFor(OutputFormat::C, ArrayArrangement::PerGlyph);
    cDefines.data = {std::nullopt, 0, CodeMemory::Sdcc, true};
    cases.push_back({"CPerGlyphSdccDefines", cDefines, "A温A"});

    ArrayOptions asmDollar = optionsFor(OutputFormat::Asm, ArrayArrangement::TextOrder);
    asmDollar.data = {HexStyle::Dollar, 5, CodeMemory::None, false};
    asmDollar.style.layout = {ByteOrder::Pages, false, true};
    cases.push_back({"AsmTextDollarFiveALinePagesInkZero", asmDollar, "温 A"});

    ArrayOptions asm0x = optionsFor(OutputFormat::Asm, ArrayArrangement::PerGlyph);
    asm0x.data.hex = HexStyle::Prefix0x;
    asm0x.style.preview = true;
    cases.push_back({"AsmPerGlyph0xPreview", asm0x, "\\度"});

    ArrayOptions hexH = optionsFor(OutputFormat::Hex, ArrayArrangement::PerGlyph);
    hexH.data = {HexStyle::SuffixH, 12, CodeMemory::None, false};
    cases.push_back({"HexSuffixHTwelveALine", hexH, "-温"});

    ArrayOptions gasRows = optionsFor(OutputFormat::Gas, ArrayArrangement::TextOrder);
    gasRows.data.perLine = 3;
    gasRows.style.layout = {ByteOrder::RowColumns, false, false};
    gasRows.name = "_font";
    cases.push_back({"GasTextThreeALineRowColumns", gasRows, "A度"});

    // The lookup tables: each glyph once, in code order, whatever the text's order and repeats.
    cases.push_back({"CLookup", optionsFor(OutputFormat::C, ArrayArrangement::Lookup), "温度 A温\\"});
    ArrayOptions lookupPages = optionsFor(OutputFormat::C, ArrayArrangement::Lookup);
    lookupPages.style.layout = {ByteOrder::Pages, true, true};
    lookupPages.name = "menu_font";
    cases.push_back({"CLookupPagesLsbInkZero", lookupPages, "置A度"});
    return cases;
}

// What karunel-export wrote with the command line of `options`, given its standard output: that,
// or for the lookup tables the two files it names, header and then source, as the library gives them.
inline std::string exporterWrote(const std::string& standardOutput, const ArrayOptions& options) {
    if (options.arrangement != ArrayArrangement::Lookup) return standardOutput;
    const Bytes header = readFile(options.name + ".h");
    const Bytes source = readFile(options.name + ".c");
    return std::string(header.begin(), header.end()) + std::string(source.begin(), source.end());
}
