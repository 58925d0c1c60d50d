/*
 * Builds new fonts whose glyphs are drawn on demand from a glyph source. newFontFormat turns a
 * height or a format text into an empty document's format and name. drawNewFonts opens the source
 * at that format's height, chooses one baseline, and makes one NewFont, plus a second for the
 * preset's symbols file when it has one; both share the source and the baseline. newFontFrom sizes
 * each document to zero bytes with no position drawn. drawGlyph then fills one position at a time
 * and counts `left` down.
 */
#include "editor/font_drawing.h"

#include <algorithm>
#include <charconv>
#include <utility>

#include "core/ascii_case.h"
#include "core/shown_name.h"
#include "glyphs/baseline_choice.h"

namespace {

// The GB2312 preset `dots` high that holds the family's hanzi: of two presets of one format
// (chs16, hzk16) the first, and never a family's symbols file.
const FontPreset* gb2312PresetOfHeight(int dots) {
    // A preset is a symbols file when some preset names it as its symbolsPreset.
    const auto isSymbolsFile = [](const FontPreset& candidate) {
        return std::any_of(fontPresets().begin(), fontPresets().end(), [&](const FontPreset& other) {
            return other.symbolsPreset && std::string_view(other.symbolsPreset) == candidate.name;
        });
    };
    // The first match in fontPresets' order wins, so of two presets of one height the earlier is
    // taken.
    for (const FontPreset& preset : fontPresets())
        if (preset.format.characters == CharacterSet::Gb2312 && static_cast<int>(preset.format.height) == dots &&
            !isSymbolsFile(preset))
            return &preset;
    return nullptr;
}

// Whether `source` has a glyph for any position of `format`: what a build that writes nothing
// tells. Asked only when the baseline's sample found none, so it seldom looks far.
bool drawsAnyGlyph(const GlyphSource& source, const FontFormat& format) {
    // Walks every position until one has a glyph, which is why it is asked only after an empty
    // sample.
    for (const SourceCodes& codes : sourceCodesOf(format, source.codes, kDefaultAsciiCharset))
        if (glyphForPosition(source, codes)) return true;
    return false;
}

std::string sizesText() {
    std::string text;
    // Joins with commas, for example "16, 24".
    for (const int size : newFontSizes()) text += (text.empty() ? "" : ", ") + std::to_string(size);
    return text;
}

}  // namespace

std::vector<int> newFontSizes() {
    std::vector<int> sizes;
    for (const FontPreset& preset : fontPresets()) {
        const int height = static_cast<int>(preset.format.height);
        // Keeps a height only at the preset chosen for it, so each height appears once even when
        // two presets share it.
        if (gb2312PresetOfHeight(height) == &preset) sizes.push_back(height);
    }
    std::sort(sizes.begin(), sizes.end());
    return sizes;
}

std::variant<FontDocument, std::string> newFontFormat(const std::string& sizeOrFormat) {
    FontDocument document;
    int dots = 0;
    const char* end = sizeOrFormat.data() + sizeOrFormat.size();
    // Only a text that parses whole as an integer is a height: "16" is, while "16x16" stops early
    // and is read as a format. A negative or unknown height finds no preset.
    if (!sizeOrFormat.empty() && std::from_chars(sizeOrFormat.data(), end, dots).ptr == end) {
        const FontPreset* preset = gb2312PresetOfHeight(dots);
        if (!preset)
            return "no GB2312 preset is " + sizeOrFormat + " dots high (the sizes are " + sizesText() +
                   "); name a format instead";
        document.format = preset->format;
        document.formatName = preset->name;
    } else {
        const FormatReading reading = readFontFormat(sizeOrFormat);
        if (!reading.format) return reading.error;
        document.format = *reading.format;
        const FontPreset* preset = findPreset(sizeOrFormat);
        // Named as the preset when the text finds one, otherwise by the text itself.
        document.formatName = preset ? preset->name : sizeOrFormat;
    }
    return document;
}

NewFont newFontFrom(std::shared_ptr<const GlyphSource> source, const FontFormat& format, const std::string& name,
                    int baseline) {
    NewFont font;
    font.document.format = format;
    font.document.formatName = name;
    // Only a preset's name is upper-cased for the unsaved font's name; a descriptor stays as
    // typed.
    font.document.newName = findPreset(name) ? asciiUpper(name) : name;
    // Reads source->codes, so it must come before the pointer is moved on the next line.
    font.drawing.codes = sourceCodesOf(format, source->codes, kDefaultAsciiCharset);
    font.drawing.source = std::move(source);
    font.drawing.baseline = baseline;
    const auto positions = static_cast<std::uint32_t>(font.drawing.codes.size());
    // Zero bytes are paper: one glyph's worth for each position the codes list.
    font.document.bytes.assign(std::size_t{positions} * glyphBytes(format), 0);
    font.drawing.drawn.assign(positions, false);
    font.drawing.left = positions;
    return font;
}

std::variant<std::vector<NewFont>, OpenFailure> drawNewFonts(const FontSourceRequest& request,
                                                             const std::string& sizeOrFormat) {
    std::variant<FontDocument, std::string> chosen = newFontFormat(sizeOrFormat);
    if (const std::string* error = std::get_if<std::string>(&chosen)) return OpenFailure{*error};
    const FontDocument& first = std::get<FontDocument>(chosen);
    // The face is checked only after the format has read.
    if (request.face < 0 || request.face > kMaxFaceIndex)
        return OpenFailure{"the face is " + std::to_string(request.face) + "; a collection's faces are numbered 0 to " +
                           std::to_string(kMaxFaceIndex)};
    const int pixels = static_cast<int>(first.format.height);
    // As build opens a font for a format: the strike of that size alone, or the outlines alone.
    SourceOpening opening =
        openGlyphSource(request.path, {request.face, hintsOutlines(request.hinting, pixels), pixels, true});
    if (!opening.source) return OpenFailure{opening.error};
    auto source = std::make_shared<const GlyphSource>(std::move(*opening.source));
    // A family's symbols file is as high as its hanzi and GB2312 too: the sample, and so the row, is
    // the same for both.
    const BaselineChoice baseline = chooseBaseline(*source, first.format, kDefaultAsciiCharset);
    // An empty sample alone does not refuse the font; only a full scan that finds no glyph does.
    if (baseline.sampled == 0 && !drawsAnyGlyph(*source, first.format))
        return OpenFailure{shownName(source->path) + ": has no glyph for any character of " + first.formatName +
                           " at " + std::to_string(pixels) + " px"};
    std::vector<NewFont> fonts;
    fonts.push_back(newFontFrom(source, first.format, first.formatName, baseline.row));
    const FontPreset* preset = findPreset(first.formatName);
    // The symbols font stands its glyphs on the hanzi font's baseline row, drawn from the same
    // source.
    if (const FontPreset* symbols = preset && preset->symbolsPreset ? findPreset(preset->symbolsPreset) : nullptr)
        fonts.push_back(newFontFrom(source, symbols->format, symbols->name, baseline.row));
    return fonts;
}

bool drawGlyph(GlyphDrawing& drawing, FontDocument& document, std::uint32_t index) {
    // An index out of range or already drawn changes nothing.
    if (index >= drawing.drawn.size() || drawing.drawn[index]) return false;
    drawing.drawn[index] = true;
    --drawing.left;
    const FontFormat& format = document.format;
    const std::size_t size = glyphBytes(format);
    // A position past the document's bytes still counts as drawn and lowers `left`, but nothing is
    // written for it.
    if ((std::size_t{index} + 1) * size > document.bytes.size()) return true;
    bool doubleWidth = false;
    // When the source has no glyph for this cell, the cell stays paper but is still marked drawn.
    if (const auto glyph =
            glyphForCell(*drawing.source, drawing.codes[index], static_cast<int>(format.width), doubleWidth))
        placeGlyphInCell(*glyph, format, drawing.baseline,
                         std::span<std::uint8_t>(document.bytes).subspan(std::size_t{index} * size, size));
    return true;
}
