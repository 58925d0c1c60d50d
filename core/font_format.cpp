/*
 * Describes the layouts bitmap fonts come in and maps between character codes and glyph indices. A
 * FontFormat gives the cell size, the storage order and the character set, plus either a row range
 * (double-byte sets, looked up in kDoubleByteSets) or a first code and a count (single-byte and
 * Unicode). readFontFormat takes a preset name or a "WIDTHxHEIGHT,STORAGE,CHARSET" descriptor, and
 * describeFontFormat writes a descriptor back. detectFontFormat and the functions built on it
 * guess a format from a file's size alone, by comparing it with the lengths implied by each
 * preset's format, and list the candidate presets when no single format fits.
 */
#include "core/font_format.h"

#include <algorithm>
#include <charconv>

#include "core/ascii_case.h"
#include "core/hex_digits.h"

namespace {

constexpr FontFormat gb2312(std::uint32_t width, std::uint32_t height, GlyphStorage storage, std::uint8_t firstRow,
                            std::uint8_t lastRow) {
    return FontFormat{width, height, storage, CharacterSet::Gb2312, firstRow, lastRow};
}

// The two zero row bytes come before the first code and the count, which are what a single-byte
// format is indexed by.
constexpr FontFormat singleByte(std::uint32_t width, std::uint32_t height, std::uint32_t firstCode,
                                std::uint32_t count) {
    return FontFormat{width, height, GlyphStorage::Rows, CharacterSet::SingleByte, 0, 0, firstCode, count};
}

// GBK always spans all of its lead bytes, 81 to FE.
constexpr FontFormat gbk(std::uint32_t side) {
    return FontFormat{side, side, GlyphStorage::Rows, CharacterSet::Gbk, 0x81, 0xFE};
}

constexpr FontFormat unicode(std::uint32_t side) {
    // Covers kUnicodeFormatCodes code points starting at 0.
    return FontFormat{side, side, GlyphStorage::Rows, CharacterSet::Unicode, 0, 0, 0, kUnicodeFormatCodes};
}

// The double-byte sets, one row each: a further set is a further row (and its table of codes).
constexpr DoubleByteSet kDoubleByteSets[] = {
    {CharacterSet::Gb2312,
     "GB2312",
     "gb2312",
     {kGb2312FirstByte, kGb2312LastByte},
     {{kGb2312FirstByte, kGb2312LastByte}, {1, 0}},
     0xF7,
     true},
    {CharacterSet::Gbk, "GBK", "gbk", {0x81, 0xFE}, {{0x40, 0x7E}, {0x80, 0xFE}}, 0xFE, false},
    {CharacterSet::Big5, "Big5", "big5", {0xA1, 0xF9}, {{0x40, 0x7E}, {0xA1, 0xFE}}, 0xF9, false},
    // Rows 75-7E are empty; some files hold them all the same, 94 rows of 94.
    {CharacterSet::Jis0208, "JIS X 0208", "jis0208", {0x21, 0x7E}, {{0x21, 0x7E}, {1, 0}}, 0x74, false},
    // Row FE is the users' own, empty here; the files hold it, 94 rows of 94.
    {CharacterSet::Ksc5601, "KS X 1001", "ksc5601", {0xA1, 0xFE}, {{0xA1, 0xFE}, {1, 0}}, 0xFE, false},
};

// A font of the whole of a set whose table is kDoubleByteSets, by row: its rows to the last that
// has characters.
constexpr FontFormat wholeSet(CharacterSet characters, std::uint32_t side) {
    // Rows run from the set's first lead byte to its last lead byte that has characters.
    for (const DoubleByteSet& set : kDoubleByteSets)
        if (set.characters == characters)
            return FontFormat{side, side, GlyphStorage::Rows, characters, set.leads.firstByte, set.lastAssignedLead};
    // A set with no entry in kDoubleByteSets gets a default-built format.
    return FontFormat{};
}

// The cell of `trail` in a row of `set`; nothing for a byte outside its trail ranges.
std::optional<std::uint32_t> cellOfTrail(const DoubleByteSet& set, std::uint8_t trail) {
    // Cells are counted across the trail ranges in order. For GBK, trail 80 comes after the 63
    // bytes 40 to 7E and so is cell 63, while 7F falls in no range. An empty range such as {1, 0}
    // adds nothing.
    std::uint32_t before = 0;
    for (const ByteRange& range : set.trails) {
        if (trail >= range.firstByte && trail <= range.lastByte) return before + (trail - range.firstByte);
        if (range.lastByte >= range.firstByte) before += range.lastByte - range.firstByte + 1u;
    }
    return std::nullopt;
}

// The trail byte of cell `cell` (below cellsPerRow) of a row of `set`.
std::uint8_t trailOfCell(const DoubleByteSet& set, std::uint32_t cell) {
    // The reverse of cellOfTrail: for GBK cell 63, the first range's 63 cells are subtracted and
    // 80 is returned.
    for (const ByteRange& range : set.trails) {
        const std::uint32_t size = range.lastByte >= range.firstByte ? range.lastByte - range.firstByte + 1u : 0;
        if (cell < size) return static_cast<std::uint8_t>(range.firstByte + cell);
        cell -= size;
    }
    // Reached only for a cell at or past the end of the row.
    return 0;
}

constexpr auto kRows = GlyphStorage::Rows;
constexpr auto kColumns = GlyphStorage::Columns;

// The layouts published for the classic files, and the sizes seen of each. The 24-dot files are
// stored by column, for printers; the "s" files of 24 to 48 dots hold the hanzi from row B0, and
// their symbols (rows A1 on) are a "t" file of their own.
const std::vector<FontPreset>& presetTable() {
    // Built once, on first use. Order matters: findPreset returns the first name that matches, and
    // detection names a shared format after the earliest preset that has it, so chs16 comes before
    // hzk16.
    static const std::vector<FontPreset> table = {
        {"asc16", kAsc16Format, {4096}, nullptr},
        {"chs16", kChs16Format, {282752, 261696, 267616}, nullptr},
        {"hzk16", kChs16Format, {282752, 261696, 267616}, nullptr},
        {"hzk12", gb2312(12, 12, kRows, 0xA1, 0xF7), {196272}, nullptr},
        {"hzk14", gb2312(14, 14, kRows, 0xA1, 0xF7), {228984}, nullptr},
        {"hzk24s", gb2312(24, 24, kColumns, 0xB0, 0xF7), {498528, 487296}, "hzk24t"},
        {"hzk24t", gb2312(24, 24, kColumns, 0xA1, 0xAF), {101520}, nullptr},
        {"hzk32", gb2312(32, 32, kRows, 0xA1, 0xF7), {1046784}, nullptr},
        {"hzk40s", gb2312(40, 40, kRows, 0xB0, 0xF7), {1353600}, "hzk40t"},
        {"hzk40t", gb2312(40, 40, kRows, 0xA1, 0xA9), {169200}, nullptr},
        {"hzk48s", gb2312(48, 48, kRows, 0xB0, 0xF7), {1949184}, "hzk48t"},
        {"hzk48t", gb2312(48, 48, kRows, 0xA1, 0xA9), {243648}, nullptr},
        {"gbk12", gbk(12), {}, nullptr},
        {"gbk16", gbk(16), {}, nullptr},
        {"gbk24", gbk(24), {}, nullptr},
        {"gbk32", gbk(32), {}, nullptr},
        {"big5_16", wholeSet(CharacterSet::Big5, 16), {}, nullptr},
        {"big5_24", wholeSet(CharacterSet::Big5, 24), {}, nullptr},
        {"jis16", wholeSet(CharacterSet::Jis0208, 16), {}, nullptr},
        {"jis24", wholeSet(CharacterSet::Jis0208, 24), {}, nullptr},
        {"ksc16", wholeSet(CharacterSet::Ksc5601, 16), {}, nullptr},
        {"ksc24", wholeSet(CharacterSet::Ksc5601, 24), {}, nullptr},
        // 2,097,152 bytes, a size no other preset has: a flat file of the plane, as Unifont draws it.
        {"unicode16", unicode(16), {}, nullptr},
        {"asc12", singleByte(8, 12, 0x20, 95), {1140}, nullptr},
        {"asc24", singleByte(12, 24, 0x20, 95), {}, nullptr},
        {"asc48", singleByte(24, 48, 0x20, 95), {13680}, nullptr},
    };
    return table;
}

// Accepts only text made entirely of digits in `base` whose value fits 32 bits; empty text,
// trailing characters and overflow all give nothing.
std::optional<std::uint32_t> number(std::string_view text, int base) {
    std::uint32_t value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value, base);
    if (error != std::errc() || end != text.data() + text.size() || text.empty()) return std::nullopt;
    return value;
}

FormatReading readingError(std::string_view text, const std::string& why) {
    return {std::nullopt, "\"" + std::string(text) + "\" is no font format: " + why};
}

// The parts of a descriptor, each read into `format`; each returns why it is wrong, if it is.

// "WIDTHxHEIGHT".
std::optional<std::string> readCell(std::string_view cell, FontFormat& format) {
    // "24x24" gives 24 and 24; text with no 'x', a side of 0, or a side above kLargestCellSide is
    // refused.
    const auto x = cell.find('x');
    const auto width = x == std::string_view::npos ? std::nullopt : number(cell.substr(0, x), 10);
    const auto height = x == std::string_view::npos ? std::nullopt : number(cell.substr(x + 1), 10);
    if (!width || !height || *width == 0 || *height == 0 || *width > kLargestCellSide || *height > kLargestCellSide)
        return "the cell is WIDTHxHEIGHT, each 1 to " + std::to_string(kLargestCellSide);
    format.width = *width;
    format.height = *height;
    return std::nullopt;
}

// "rows" or "columns".
std::optional<std::string> readStorage(std::string_view storage, FontFormat& format) {
    // Case does not matter: "ROWS" is read as rows.
    if (equalNoCase(storage, "rows"))
        format.storage = GlyphStorage::Rows;
    else if (equalNoCase(storage, "columns"))
        format.storage = GlyphStorage::Columns;
    else
        return "the storage is rows or columns";
    return std::nullopt;
}

// The rows after "gb2312@": "ROW" (to FE) or "ROW-ROW", in hex.
std::optional<std::string> readGb2312Rows(std::string_view rows, FontFormat& format) {
    // The set is written before the rows are checked; on a failure, readFontFormat returns the
    // error and the half-filled format is not used.
    format.characters = CharacterSet::Gb2312;
    const auto dash = rows.find('-');
    // With no dash, substr(0, npos) takes the whole text, so "B0" reads as B0 to kGb2312LastByte.
    const auto first = number(rows.substr(0, dash), 16);
    const auto last = dash == std::string_view::npos ? std::optional<std::uint32_t>(kGb2312LastByte)
                                                     : number(rows.substr(dash + 1), 16);
    // A first value above FF is refused even when its cast low byte is a GB2312 byte.
    if (!first || !last || !isGb2312Byte(static_cast<std::uint8_t>(*first)) || *first > 0xFF ||
        *last > kGb2312LastByte || *last < kGb2312FirstByte)
        return "GB2312 starts at a row A1 to FE, as in gb2312@B0 or gb2312@B0-F7";
    // "F7-B0" gets here, and the message shows both rows in hex.
    if (*last < *first)
        return "the first row (" + hexDigits(*first, 2) + ") is after the last (" + hexDigits(*last, 2) +
               "): give them in order, as in gb2312@B0-F7";
    format.firstRow = static_cast<std::uint8_t>(*first);
    format.lastRow = static_cast<std::uint8_t>(*last);
    return std::nullopt;
}

// The codes after "ascii@": "FIRST+COUNT", the first in hex, the count in decimal.
std::optional<std::string> readSingleByteCodes(std::string_view codes, FontFormat& format) {
    // "20+95" gives first code 0x20 and a count of 95, which ends at 0x20 + 95 = 127, within 256.
    // A missing '+' or a bad count leaves the count at 0, which is refused.
    format.characters = CharacterSet::SingleByte;
    format.firstRow = format.lastRow = 0;
    const auto plus = codes.find('+');
    const auto first = number(codes.substr(0, plus), 16);
    format.firstCode = first.value_or(0);
    format.count = plus == std::string_view::npos ? 0 : number(codes.substr(plus + 1), 10).value_or(0);
    if (!first || format.count == 0 || format.firstCode + format.count > 256)
        return "single-byte codes are ascii@FIRST+COUNT within 00-FF, as in ascii@20+95";
    return std::nullopt;
}

// The code points after "unicode@": "FIRST-LAST" in hex, within 0000-FFFF; none: the whole plane.
std::optional<std::string> readUnicodeRange(std::string_view range, bool given, FontFormat& format) {
    // The whole-plane values are set first, so a bare "unicode" returns right away with them.
    format.characters = CharacterSet::Unicode;
    format.firstRow = format.lastRow = 0;
    format.firstCode = 0;
    format.count = kUnicodeFormatCodes;
    if (!given) return std::nullopt;
    const auto dash = range.find('-');
    const auto first = dash == std::string_view::npos ? std::nullopt : number(range.substr(0, dash), 16);
    const auto last = dash == std::string_view::npos ? std::nullopt : number(range.substr(dash + 1), 16);
    if (!first || !last || *last >= kUnicodeFormatCodes)
        return "Unicode is unicode (the whole plane) or unicode@FIRST-LAST within 0000-FFFF, as in unicode@4E00-9FFF";
    if (*last < *first)
        return "the first code point (" + hexDigits(*first, 4) + ") is after the last (" + hexDigits(*last, 4) +
               "): give them in order, as in unicode@4E00-9FFF";
    format.firstCode = *first;
    // "4E00-9FFF" gives 0x9FFF - 0x4E00 + 1 = 0x5200 code points.
    format.count = *last - *first + 1;
    return std::nullopt;
}

// "gb2312@...", "gbk" (a set that holds all its rows; "jis0208@21-7E" for a set's empty rows too),
// "ascii@..." or "unicode[@...]".
std::optional<std::string> readCharacters(std::string_view characters, FontFormat& format) {
    // With no '@', the set is the whole text and start is empty.
    const auto at = characters.find('@');
    const std::string_view set = characters.substr(0, at);
    const std::string_view start = at == std::string_view::npos ? std::string_view() : characters.substr(at + 1);
    // GB2312 is matched before the loop, which skips the only set whose rows are named.
    if (equalNoCase(set, "gb2312")) return readGb2312Rows(start, format);
    for (const DoubleByteSet& whole : kDoubleByteSets) {
        if (whole.rowsNamed || !equalNoCase(set, whole.descriptorName)) continue;
        format.characters = whole.characters;
        format.firstRow = whole.leads.firstByte;
        format.lastRow = whole.lastAssignedLead;
        if (at == std::string_view::npos) return std::nullopt;
        // The one other form: every row of leads, where files hold the empty rows after the last.
        const std::string allRows = hexDigits(whole.leads.firstByte, 2) + "-" + hexDigits(whole.leads.lastByte, 2);
        if (whole.lastAssignedLead != whole.leads.lastByte && equalNoCase(start, allRows)) {
            format.lastRow = whole.leads.lastByte;
            return std::nullopt;
        }
        // A set whose assigned rows already reach its last lead (GBK, KS X 1001) takes no '@' part
        // at all.
        if (whole.lastAssignedLead == whole.leads.lastByte)
            return std::string(whole.descriptorName) + " holds all its rows: give it without @, as in 16x16,rows," +
                   whole.descriptorName;
        return std::string(whole.descriptorName) + " holds its rows to " + hexDigits(whole.lastAssignedLead, 2) +
               ", or all of them with @" + allRows + ", as in 16x16,rows," + whole.descriptorName + "@" + allRows;
    }
    if (equalNoCase(set, "ascii")) return readSingleByteCodes(start, format);
    if (equalNoCase(set, "unicode")) return readUnicodeRange(start, at != std::string_view::npos, format);
    // Reached for any set name not matched above.
    return "the characters are gb2312@ROW, gbk, big5, jis0208, ksc5601, ascii@CODE+COUNT or unicode[@FIRST-LAST]";
}

// The file lengths that name `format` outright: a length seen, or every glyph of the format (for a
// double-byte set also every row to its last assigned row and to its last row, as GB2312 to F7 and
// to FE; for a single-byte font also every one of 256 codes).
std::vector<std::pair<std::uint64_t, FontFormat>> knownLengths(const FontPreset& preset) {
    const FontFormat& format = preset.format;
    std::vector<std::pair<std::uint64_t, FontFormat>> lengths;
    const auto add = [&](const FontFormat& f) {
        // The length is the format's position count times its glyph size.
        lengths.emplace_back(std::uint64_t{positionCount(f)} * glyphBytes(f), f);
    };
    // Lengths seen come first, then the computed ones; duplicates do no harm, because detection
    // stops a preset at its first length that matches.
    for (const std::uint64_t seen : preset.sizesSeen) lengths.emplace_back(seen, format);
    add(format);
    if (const DoubleByteSet* set = doubleByteSet(format.characters)) {
        for (const std::uint8_t last : {set->lastAssignedLead, set->leads.lastByte}) {
            // A row limit below the format's first row, as can happen for a preset that starts
            // late in the set, would make a negative row count, so it is skipped.
            if (last < format.firstRow) continue;
            FontFormat f = format;
            f.lastRow = last;
            add(f);
        }
    } else if (format.characters == CharacterSet::SingleByte) {
        // A single-byte file may also hold all 256 codes, whatever range the preset names.
        add(singleByte(format.width, format.height, 0x00, 256));
    }
    return lengths;
}

}  // namespace

void setDot(const FontFormat& format, std::span<std::uint8_t> glyph, std::uint32_t x, std::uint32_t y, bool ink) {
    // Only the bit of dot (x, y) changes: ink sets it and no ink clears it, and the other bits of
    // the byte stay as they were.
    const DotBit bit = dotBit(format, x, y);
    glyph[bit.byte] = static_cast<std::uint8_t>(ink ? glyph[bit.byte] | bit.mask : glyph[bit.byte] & ~bit.mask);
}

// Returns nullptr for single-byte and Unicode formats, which is how the functions below tell
// row-based sets from code ranges.
const DoubleByteSet* doubleByteSet(CharacterSet characters) {
    for (const DoubleByteSet& set : kDoubleByteSets)
        if (set.characters == characters) return &set;
    return nullptr;
}

std::uint32_t positionCount(const FontFormat& format) {
    const DoubleByteSet* set = doubleByteSet(format.characters);
    if (!set) return format.count;
    // Row count times cells per row: GB2312 rows A1 to F7 are 87 rows.
    return (static_cast<std::uint32_t>(format.lastRow) - format.firstRow + 1) * cellsPerRow(*set);
}

std::optional<std::uint32_t> indexOfDoubleByte(const FontFormat& format, std::uint8_t lead, std::uint8_t trail) {
    const DoubleByteSet* set = doubleByteSet(format.characters);
    // A lead byte outside the format's own rows gives nothing even when the set has it, so for a
    // format starting at B0 any lead A1 to AF is refused.
    if (!set || lead < format.firstRow || lead > format.lastRow) return std::nullopt;
    const std::optional<std::uint32_t> cell = cellOfTrail(*set, trail);
    if (!cell) return std::nullopt;
    // In a GBK format starting at row 81, lead 82 with trail 80 is one full row of cells further
    // on, plus 63.
    return (static_cast<std::uint32_t>(lead) - format.firstRow) * cellsPerRow(*set) + *cell;
}

std::optional<DoubleByteCode> doubleByteCodeOf(const FontFormat& format, std::uint32_t index) {
    const DoubleByteSet* set = doubleByteSet(format.characters);
    if (!set) return std::nullopt;
    // Divided first: the row is then small, and the sum cannot wrap.
    const std::uint32_t lead = format.firstRow + index / cellsPerRow(*set);
    if (lead > set->leads.lastByte) return std::nullopt;
    return DoubleByteCode{static_cast<std::uint8_t>(lead), trailOfCell(*set, index % cellsPerRow(*set))};
}

// Other double-byte sets are refused here, though indexOfDoubleByte would accept them.
std::optional<std::uint32_t> indexOfGb2312(const FontFormat& format, std::uint8_t row, std::uint8_t cell) {
    if (format.characters != CharacterSet::Gb2312) return std::nullopt;
    return indexOfDoubleByte(format, row, cell);
}

// The code is checked to be at least firstCode before subtracting, so the difference cannot wrap.
// With ascii@20+95, 0x41 gives 33, and 0x7F gives 95, which is not below the count, so it is
// refused.
std::optional<std::uint32_t> indexOfByte(const FontFormat& format, std::uint32_t code) {
    if (format.characters != CharacterSet::SingleByte || code < format.firstCode ||
        code - format.firstCode >= format.count)
        return std::nullopt;
    return code - format.firstCode;
}

std::optional<std::uint32_t> indexOfCodePoint(const FontFormat& format, char32_t codePoint) {
    if (format.characters != CharacterSet::Unicode || codePoint < format.firstCode ||
        codePoint - format.firstCode >= format.count)
        return std::nullopt;
    return static_cast<std::uint32_t>(codePoint - format.firstCode);
}

// The reverse of indexOfCodePoint, bounded by the format's count.
std::optional<char32_t> codePointOf(const FontFormat& format, std::uint32_t index) {
    if (format.characters != CharacterSet::Unicode || index >= format.count) return std::nullopt;
    return static_cast<char32_t>(format.firstCode + index);
}

std::optional<Gb2312Code> gb2312CodeOf(const FontFormat& format, std::uint32_t index) {
    if (format.characters != CharacterSet::Gb2312) return std::nullopt;
    const std::optional<DoubleByteCode> code = doubleByteCodeOf(format, index);
    if (!code) return std::nullopt;
    return Gb2312Code{code->lead, code->trail};
}

std::span<const FontPreset> fontPresets() { return presetTable(); }

// Names are compared ignoring case, and the first preset that matches wins.
const FontPreset* findPreset(std::string_view name) {
    for (const FontPreset& preset : presetTable())
        if (equalNoCase(preset.name, name)) return &preset;
    return nullptr;
}

// Only a 12x12 GB2312 font gets a matching single-byte preset, asc12; every other format gets
// nullptr.
const FontPreset* matchingAsciiPreset(const FontFormat& hanzi) {
    constexpr std::uint32_t kTwelveDots = 12;
    if (hanzi.characters != CharacterSet::Gb2312 || hanzi.width != kTwelveDots || hanzi.height != kTwelveDots)
        return nullptr;
    return findPreset("asc12");
}

FormatReading readFontFormat(std::string_view text) {
    // A preset name is tried before any parsing, so "HZK16" never reaches the descriptor reader.
    if (const FontPreset* preset = findPreset(text)) return {preset->format, {}};
    // WxH,STORAGE,CHARSET@...
    const auto firstComma = text.find(',');
    // Two commas are needed; everything after the second, commas included, is read as the
    // character part.
    const auto secondComma = firstComma == std::string_view::npos ? firstComma : text.find(',', firstComma + 1);
    if (secondComma == std::string_view::npos)
        return readingError(
            text,
            "name a preset or give WIDTHxHEIGHT,rows|columns,gb2312@ROW[-ROW], "
            "WIDTHxHEIGHT,rows|columns,ascii@CODE+COUNT or WIDTHxHEIGHT,rows|columns,unicode[@FIRST-LAST]");
    FontFormat format{};
    // Each part is read only while no earlier part has failed, so the message names the first
    // wrong part.
    std::optional<std::string> why = readCell(text.substr(0, firstComma), format);
    if (!why) why = readStorage(text.substr(firstComma + 1, secondComma - firstComma - 1), format);
    if (!why) why = readCharacters(text.substr(secondComma + 1), format);
    if (why) return readingError(text, *why);
    return {format, {}};
}

// Gives a text that readFontFormat reads back: GB2312 always gets "@first-last", while a set that
// stops at its last assigned row gets its bare name.
std::string describeFontFormat(const FontFormat& format) {
    std::string text = std::to_string(format.width) + "x" + std::to_string(format.height) +
                       (format.storage == GlyphStorage::Rows ? ",rows," : ",columns,");
    if (const DoubleByteSet* set = doubleByteSet(format.characters)) {
        if (!set->rowsNamed && format.lastRow == set->lastAssignedLead) return text + set->descriptorName;
        return text + set->descriptorName + "@" + hexDigits(format.firstRow, 2) + "-" + hexDigits(format.lastRow, 2);
    }
    if (format.characters == CharacterSet::Unicode) {
        if (format.firstCode == 0 && format.count == kUnicodeFormatCodes) return text + "unicode";
        return text + "unicode@" + hexDigits(format.firstCode, 4) + "-" +
               hexDigits(format.firstCode + format.count - 1, 4);
    }
    return text + "ascii@" + hexDigits(format.firstCode, 2) + "+" + std::to_string(format.count);
}

FormatDetection detectFontFormat(std::uint64_t size, CharacterSet characters) {
    FormatDetection detection;
    std::vector<std::pair<const FontPreset*, FontFormat>> matches;
    for (const FontPreset& preset : presetTable()) {
        if (preset.format.characters != characters) continue;
        // The size is rounded down to whole glyphs of this preset's format; the bytes cut off are
        // reported as strayBytes if this format is the one chosen.
        const std::uint64_t whole = size - size % glyphBytes(preset.format);
        for (const auto& [length, format] : knownLengths(preset)) {
            // An empty file, or one shorter than a glyph, matches nothing.
            if (length != whole || whole == 0) continue;
            const bool known =
                std::any_of(matches.begin(), matches.end(), [&](const auto& match) { return match.second == format; });
            if (!known) matches.emplace_back(&preset, format);
            // At most one match per preset.
            break;
        }
    }
    // A single format is taken only when exactly one distinct format fits; two different fits are
    // left for the user to choose.
    if (matches.size() == 1) {
        detection.format = matches.front().second;
        detection.presetName = matches.front().first->name;
        detection.strayBytes = size % glyphBytes(*detection.format);
        return detection;
    }
    // None, or more than one that differ: the user says which.
    for (const FontPreset& preset : presetTable()) {
        // Candidates are the presets of this set whose glyph size divides the size exactly, stray
        // bytes not allowed.
        if (preset.format.characters != characters || size == 0 || size % glyphBytes(preset.format) != 0) continue;
        detection.candidates.push_back(preset.name);
    }
    return detection;
}

FormatDetection detectHanziFontFormat(std::uint64_t size) {
    // GB2312 is tried first, then the other double-byte sets in table order, then Unicode; if none
    // fits, GB2312's candidates are returned.
    FormatDetection hanzi = detectFontFormat(size, CharacterSet::Gb2312);
    if (hanzi.format) return hanzi;
    // A later set is found only by a size of its own (the size table in the tests holds each to
    // that); a damaged file of one is named with the format option, as GB2312's candidates say.
    for (const DoubleByteSet& set : kDoubleByteSets) {
        if (set.characters == CharacterSet::Gb2312) continue;
        FormatDetection detection = detectFontFormat(size, set.characters);
        if (detection.format) return detection;
    }
    if (FormatDetection detection = detectFontFormat(size, CharacterSet::Unicode); detection.format) return detection;
    return hanzi;
}

FormatDetection detectAnyFontFormat(std::uint64_t size) {
    FormatDetection hanzi = detectHanziFontFormat(size);
    if (hanzi.format) return hanzi;
    // Single-byte sizes are tried only when no double-byte or Unicode format fits; if that also
    // fails, both candidate lists are joined.
    FormatDetection single = detectFontFormat(size, CharacterSet::SingleByte);
    if (single.format) return single;
    hanzi.candidates.insert(hanzi.candidates.end(), single.candidates.begin(), single.candidates.end());
    return hanzi;
}

std::string candidateNames(const FormatDetection& detection) {
    std::string names;
    // Joins the names with ", "; with no candidates, the result is empty.
    for (const std::string& name : detection.candidates) names += (names.empty() ? "" : ", ") + name;
    return names;
}
