#include "karunel-fonts/fonts_command.h"

#include <CLI/CLI.hpp>

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <optional>
#include <span>
#include <string_view>
#include <tuple>
#include <variant>

#include "core/ascii_case.h"
#include "core/chr_asm_record.h"
#include "core/file_access.h"
#include "core/font_format.h"
#include "core/font_messages.h"
#include "core/font_search.h"
#include "core/fontx2.h"
#include "core/hex_digits.h"
#include "core/output_file.h"
#include "core/shown_name.h"
#include "core/text_conversion.h"
#include "core/utf8_path.h"
#include "export/export_format.h"
#include "export/export_layout.h"
#include "export/export_names.h"
#include "export/lookup_tables.h"
#include "glyphs/font_builder.h"
#include "glyphs/glyph_source.h"
#include "glyphs/installed_font_faces.h"
#include "karunel-fonts/built_fonts.h"
#include "karunel-fonts/font_build.h"
#include "karunel-fonts/font_import.h"
#include "karunel-fonts/font_list.h"
#include "karunel-fonts/font_sheet.h"
#include "karunel-fonts/fonts_platform.h"

namespace {

namespace fs = std::filesystem;

constexpr char kProgram[] = "karunel-fonts";

constexpr char kBuildExamples[] = R"(FONT is a PCF (also .pcf.gz), BDF, TrueType or OpenType font (a collection's face
by --chs16-face/--asc16-face), or GNU Unifont's .hex: a path, or an installed font's family name
("AR PL UMing CN", with a style as "AR PL UMing CN:Light") or file name ("uming.ttc"), as
karunel-fonts list shows them; a family of bitmap files gives the file of the size drawn, and a
name no font has is refused with the nearest names. A 16-pixel bitmap strike is used when the
font has one; otherwise its outlines are drawn in black and white at 16 px, hinted (at 12 to
16 px; --no-hinting to draw them unhinted, --hinting to hint them at every size). A file given no
font is made from GNU Unifont ()" KARUNEL_UNIFONT_HEX R"(). Both files are built before
either is written, and each is replaced whole or left as it was.

Examples:
  karunel-fonts build --out fonts
      Asc16 and chs16 from GNU Unifont
  karunel-fonts build --chs16-from /usr/share/fonts/X11/misc/guob16.pcf.gz --out fonts
      chs16 from the 16-dot GB2312 Song of xfonts-intl-chinese
  karunel-fonts build --chs16-from "WenQuanYi Bitmap Song" --out fonts
      chs16 from WenQuanYi Bitmap Song, its 16-px file
  karunel-fonts build --hanzi-from /usr/share/fonts/X11/misc/gb24st.pcf.gz --hanzi-format hzk24s --out fonts
      HZK24S and HZK24T, 24 dots by column, from the 24-px GB2312 font of xfonts-base
  karunel-fonts build --hanzi-from /usr/share/fonts/truetype/arphic-gbsn00lp/gbsn00lp.ttf --hanzi-format hzk12 \
      --ascii-from /usr/share/fonts/X11/misc/6x12.pcf.gz --out fonts
      HZK12 from AR PL SungtiL's outlines, hinted, and ASC12 beside it from X11's 6x12
  karunel-fonts build --hanzi-from /usr/share/fonts/X11/misc/taipei16.pcf.gz --hanzi-format big5_16 --out fonts
      BIG5_16 from the 16-dot Big5 font of xfonts-intl-chinese

--hanzi-format and --ascii-format take a preset (hzk12, hzk24s, gbk16, big5_16, big5_24, jis16,
jis24, ksc16, ksc24, asc48, ...) or a descriptor (24x24,columns,gb2312@B0-F7; 16x16,rows,jis0208;
8x16,rows,ascii@00+256) and draw the font at the cell's height.
hzk12 comes with its ASCII, asc12, from the same font or from --ascii-from FONT. A baseline not
given goes on the row that cuts the fewest of a sample of the font's glyphs.

Exit status: 0 done, 1 a font could not be used or a file not written, 2 bad options.)";

constexpr char kSheetExamples[] =
    R"(FILE is an Asc16 file (4,096 bytes), a chs16 file (282,752 bytes), or a font file of any
format told by its size or named by --font-format (a preset or a descriptor): GB2312 fonts are
drawn 94 a row from their first row (the other double-byte sets a row of their cells a row),
single-byte fonts 16 x 16 by code. The numbers along the
edges are drawn with Asc16's glyphs: FILE's own for Asc16, the Asc16 beside FILE (or --asc16)
for the others.

Examples:
  karunel-fonts sheet fonts/chs16 -o chs16.png
  karunel-fonts sheet fonts/chs16 --rows B0-B7 --scale 2 -o row-b0.png
  karunel-fonts sheet fonts/Asc16 --scale 4 -o asc16.png)";

constexpr char kImportExamples[] =
    R"(Each INPUT is an output of karunel-export, read back whole: CHR.ASM records (--from asm; the
comment's character names the glyph's place), C arrays (--from c; the array's name
glyph_FONT_INDEX, or a lookup's code tables), GNU as .byte lines (--from gas; the comment's FONT
INDEX) or a lookup's flash image (--from bin). Each output says its layout (a text format's
first line, unless it is the stored one; the image's header), and the import takes it from
there: --layout, --bit-order and --ink, when given, must agree with it. Every glyph must be a whole glyph of FONT, in
its place, with the layout's number of bytes; otherwise nothing is written and the line is named.
FONT is replaced whole or left as it was; --new makes a blank one (it must not exist yet).

Examples:
  karunel-export --hanzi HZK24S -f c --layout page -o menu.c 设置
  karunel-fonts import menu.c --from c --font HZK24S
      the glyph of 设 and 置, edited in menu.c, back into HZK24S
  karunel-fonts import CHR.ASM --from asm --font chs16
      every record of CHR.ASM into chs16, in the font's own bytes
  karunel-fonts import font.bin --from bin --new --font-format hzk16 --font HZK16
      a lookup's flash image into a new, otherwise blank HZK16

Exit status: 0 done, 1 a file could not be read or FONT not written, 2 bad options or input.)";

constexpr char kListExamples[] =
    R"(Each face is listed with its family (and its other names), style, file and face in the
file, and its strikes: the sizes in px the font has its own bitmaps for, which it draws best.
Any of its names, or its file's name, is a FONT for build's --*-from options.

Examples:
  karunel-fonts list
      the installed fonts with Chinese, Japanese or Korean characters
  karunel-fonts list --all
      every installed face, by family, style, file and face)";

FontsRun badUsage(const std::string& why) {
    return {kExitBadUsage,
            {},
            std::string(kProgram) + ": " + why + "\nRun " + kProgram + " --help for the options and examples.\n"};
}

FontsRun failed(std::string messages) { return {kExitFailed, {}, std::move(messages)}; }

std::string withProgram(const std::string& message) { return std::string(kProgram) + ": " + message + "\n"; }

// Accepts a whole number in decimal from `least` to `most`. CLI11's own range takes any number
// inside it (1.5 for a scale) and prints a floating-point bound of hundreds of digits. Read as 64
// bits, which a long is not on Windows, so that a number past 32 bits is outside, not malformed.
CLI::Validator wholeNumber(long least, long most) {
    const std::string range = std::to_string(least) + " to " + std::to_string(most);
    return CLI::Validator(
        [least, most, range](std::string& text) -> std::string {
            long long value = 0;
            const char* end = text.data() + text.size();
            const auto [stop, error] = std::from_chars(text.data(), end, value);
            if (error != std::errc{} || stop != end) return text + " is not a whole number (" + range + ")";
            if (value < least || value > most) return text + " is outside " + range;
            return {};
        },
        // No description: the help already says each option's range in words.
        "", "whole number");
}

// ---------------------------------------------------------------- build

struct FontRequest {
    std::string source = kDefaultUnifontHex;  // a path, or an installed font's family or file name
    std::optional<long> face;                 // the face given; else the one the name chose, or 0
    std::optional<int> baseline;
};

// A font of any format: --hanzi-* or --ascii-*.
struct FormatRequest {
    std::string source;
    std::string format;  // a preset's name or a descriptor
    std::string out;     // the file's name in --out; a preset's own name in upper case by default
    std::optional<long> face;
    std::optional<int> baseline;
};

struct BuildRequest {
    FontRequest asc16, chs16;
    FormatRequest hanzi, ascii;
    std::string symbolsSource;  // the symbols file's font, when not the hanzi's
    Hinting hinting = Hinting::BySize;
    std::string asciiCharset = "cp437";
    std::string only;
    std::string out = ".";  // UTF-8, as every argument
};

// Where the build's GNU Unifont .hex is, for a font given no source: the build's path; or, when the
// build names it without a folder (Windows, which has no system place for it), that name in the
// working directory or beside the program. Empty with `error` naming the places looked at when it
// is in none of them.
std::string defaultUnifontHex(std::string& error) {
    const std::string name = kDefaultUnifontHex;
    if (name.find_first_of("/\\") != std::string::npos) return name;
    const FoundFont found = findFont(name, fontSearchFolders(currentDataPlaces()));
    if (found.path.empty())
        error = "no GNU Unifont " + name + " to make a font given no --asc16-from or --chs16-from: looked at " +
                lookedPlacesText(found.looked) + "; put " + name + " in one of them, or name a font";
    return found.path;
}

// Opens the font `typed` names (a path, or an installed font's name) with `options`: face `face`
// when given, else the face the name chose.
SourceOpening openNamedSource(const std::string& typed, std::optional<long> face, SourceOptions options) {
    if (typed == kDefaultUnifontHex) {
        std::string error;
        const std::string path = defaultUnifontHex(error);
        if (path.empty()) return {std::nullopt, error};
        if (path != typed) return openGlyphSource(path, options);
    }
    const SourceFontChoice found = findSourceFont(typed, options.pixels);
    if (found.path.empty()) return {std::nullopt, found.error};
    options.faceIndex = face ? *face : found.faceIndex.value_or(0);
    return openGlyphSource(found.path, options);
}

// Builds one font from an opened source; on failure says why in `messages`.
std::optional<BuiltFont> buildOne(FontKind kind, const FontRequest& request, const GlyphSource& source,
                                  const BuildRequest& build, std::string& messages) {
    BuildOptions options;
    options.kind = kind;
    options.asciiCharset = build.asciiCharset == "latin1" ? "ISO-8859-1" : "CP437";
    options.baseline = request.baseline;
    const BuildResult result = buildFont(source, options);
    messages += buildReport(source, options, result);
    if (result.found + result.extra == 0) {
        messages += withProgram(shownName(request.source) + ": has no glyph for any " +
                                (kind == FontKind::Chs16 ? "GB2312 character" : "Asc16 code") + " at 16 px");
        return std::nullopt;
    }
    return BuiltFont{pathFromUtf8(build.out) / (kind == FontKind::Chs16 ? "chs16" : "Asc16"), result.bytes};
}

// Opens the sources and builds every font asked for, reporting each in `messages`; nullopt when
// any of them cannot be built.
std::optional<std::vector<BuiltFont>> buildRequested(const BuildRequest& request, std::string& messages) {
    std::vector<BuiltFont> built;
    bool ok = true;
    // A font named for both is opened once.
    std::map<std::pair<std::string, std::optional<long>>, SourceOpening> opened;
    for (const FontKind kind : {FontKind::Asc16, FontKind::Chs16}) {
        const bool chs16 = kind == FontKind::Chs16;
        if (!request.only.empty() && request.only != (chs16 ? "chs16" : "asc16")) continue;
        const FontRequest& font = chs16 ? request.chs16 : request.asc16;
        const auto [at, fresh] = opened.try_emplace({font.source, font.face});
        SourceOpening& opening = at->second;
        if (fresh) {
            opening = openNamedSource(font.source, font.face, {0, hintsOutlines(request.hinting, kCellHeight)});
            if (!opening.source) messages += withProgram(opening.error);
        }
        auto made = opening.source ? buildOne(kind, font, *opening.source, request, messages) : std::nullopt;
        if (made)
            built.push_back(std::move(*made));
        else
            ok = false;
    }
    if (!ok) return std::nullopt;
    return built;
}

// One font of a format to build: what it is, from which font, named how.
struct FormatJob {
    FontFormat format;
    std::string name;  // the file's name, also the font's in the report
    std::string source;
    std::optional<long> face;
    std::optional<int> baseline;
    std::string baselineOption;
    bool unasked = false;  // the ASCII that comes with hzk12, left out when its font has none
    bool fontx2 = false;   // written as a single-byte FONTX2 file, the header before the glyphs
};

// --ascii-format fontx2: the 256 codes of an 8x16 cell, written as a FONTX2 file named ANK16.FNT.
constexpr char kFontx2FormatName[] = "fontx2";
constexpr char kFontx2AsciiFile[] = "ANK16.FNT";

// A built single-byte font as a FONTX2 file, named in its header after its file (up to 8 bytes of
// the name before any dot).
std::vector<std::uint8_t> asFontx2(const FontFormat& format, const std::string& name,
                                   std::vector<std::uint8_t> glyphs) {
    std::string header = name.substr(0, std::min(name.find('.'), kFontx2NameBytes));
    return writeFontx2(Fontx2Font{header, format.width, format.height, false, {}, std::move(glyphs)});
}

// The ASCII preset built with the hanzi font when --ascii-format names none.
const char* matchingAsciiPresetName(const std::string& hanziFormat) {
    const FormatReading reading = readFontFormat(hanziFormat);
    const FontPreset* ascii = reading.format ? matchingAsciiPreset(*reading.format) : nullptr;
    return ascii ? ascii->name : nullptr;
}

// The jobs --hanzi-format and --ascii-format ask for, a symbols file after the hanzi one whose
// preset keeps its symbols apart and the matching ASCII after a 12-dot one; a bad run when the
// options do not say a whole job.
std::variant<std::vector<FormatJob>, FontsRun> formatJobs(const BuildRequest& request) {
    std::vector<FormatJob> jobs;
    const char* matchingAscii = request.ascii.format.empty() ? matchingAsciiPresetName(request.hanzi.format) : nullptr;
    if (matchingAscii && !request.ascii.out.empty())
        return badUsage("--ascii-out needs --ascii-format (" + std::string(matchingAscii) + " is named " +
                        asciiUpper(matchingAscii) + ")");
    struct Kind {
        const FormatRequest& font;
        const char* option;  // hanzi, ascii
        CharacterSet characters;
    };
    for (const Kind kind :
         {Kind{request.hanzi, "hanzi", CharacterSet::Gb2312}, Kind{request.ascii, "ascii", CharacterSet::SingleByte}}) {
        const std::string option = std::string("--") + kind.option;
        if (kind.font.format.empty()) {
            if ((!kind.font.source.empty() && !(matchingAscii && kind.characters == CharacterSet::SingleByte)) ||
                !kind.font.out.empty())
                return badUsage(option + "-from and " + option + "-out need " + option + "-format");
            continue;
        }
        if (kind.font.source.empty()) return badUsage(option + "-format needs " + option + "-from FONT");
        if (equalNoCase(kind.font.format, kFontx2FormatName)) {
            if (kind.characters != CharacterSet::SingleByte)
                return badUsage(option + "-format fontx2 writes single-byte FONTX2 files: give it as --ascii-format");
            FormatJob job{kAsc16Format,       kind.font.out.empty() ? kFontx2AsciiFile : kind.font.out,
                          kind.font.source,   kind.font.face,
                          kind.font.baseline, option + "-baseline"};
            job.fontx2 = true;
            jobs.push_back(job);
            continue;
        }
        const FormatReading reading = readFontFormat(kind.font.format);
        if (!reading.format) return badUsage(option + "-format: " + reading.error);
        // The hanzi are of any double-byte set or Unicode; the ascii are single-byte.
        const bool hanziFormat = isDoubleByte(*reading.format) || reading.format->characters == CharacterSet::Unicode;
        if (hanziFormat != (kind.characters == CharacterSet::Gb2312))
            return badUsage(option + "-format takes a " +
                            (kind.characters == CharacterSet::Gb2312 ? "GB2312" : "single-byte") + " format, not " +
                            kind.font.format);
        const FontPreset* preset = findPreset(kind.font.format);
        if (!preset && kind.font.out.empty())
            return badUsage(option + "-format " + kind.font.format + " is no preset: name its file with " + option +
                            "-out NAME");
        const std::string baselineOption = option + "-baseline";
        jobs.push_back({*reading.format, kind.font.out.empty() ? asciiUpper(preset->name) : kind.font.out,
                        kind.font.source, kind.font.face, kind.font.baseline, baselineOption});
        if (kind.characters != CharacterSet::Gb2312) continue;
        if (matchingAscii) {
            const bool ownFont = !request.ascii.source.empty();
            jobs.push_back({findPreset(matchingAscii)->format, asciiUpper(matchingAscii),
                            ownFont ? request.ascii.source : kind.font.source,
                            ownFont ? request.ascii.face : kind.font.face, request.ascii.baseline, "--ascii-baseline",
                            !ownFont});
        }
        const FontPreset* symbols = preset && preset->symbolsPreset ? findPreset(preset->symbolsPreset) : nullptr;
        if (!symbols) {
            if (!request.symbolsSource.empty())
                return badUsage("--symbols-from: " + kind.font.format + " keeps its symbols in its own rows");
            continue;
        }
        const bool ownFont = !request.symbolsSource.empty();
        jobs.push_back({symbols->format, asciiUpper(symbols->name), ownFont ? request.symbolsSource : kind.font.source,
                        ownFont ? std::nullopt : kind.font.face, kind.font.baseline, baselineOption});
    }
    // Two fonts of one name would leave only the last written.
    for (std::size_t i = 0; i < jobs.size(); ++i)
        for (std::size_t j = i + 1; j < jobs.size(); ++j)
            if (jobs[i].name == jobs[j].name)
                return badUsage("two fonts would be written as " + jobs[i].name + ": give them other names");
    return jobs;
}

// Builds every job, each source opened once at each size; nullopt when any cannot be built.
std::optional<std::vector<BuiltFont>> buildFormats(const std::vector<FormatJob>& jobs, const BuildRequest& request,
                                                   std::string& messages) {
    std::vector<BuiltFont> built;
    bool ok = true;
    std::map<std::tuple<std::string, std::optional<long>, int>, SourceOpening> opened;
    for (const FormatJob& job : jobs) {
        const int pixels = static_cast<int>(job.format.height);
        const auto [at, fresh] = opened.try_emplace({job.source, job.face, pixels});
        SourceOpening& opening = at->second;
        if (fresh) {
            opening = openNamedSource(job.source, job.face, {0, hintsOutlines(request.hinting, pixels), pixels, true});
            if (!opening.source) messages += withProgram(opening.error);
        }
        if (!opening.source) {
            ok = false;
            continue;
        }
        FormatBuildOptions options;
        options.format = job.format;
        options.name = job.name;
        options.baselineOption = job.baselineOption;
        options.baseline = job.baseline;
        options.asciiCharset = request.asciiCharset == "latin1" ? "ISO-8859-1" : "CP437";
        const BuildResult result = buildFormatFont(*opening.source, options);
        messages += formatBuildReport(*opening.source, options, result);
        if (result.found + result.extra == 0) {
            const std::string none =
                "has no glyph for any character of " + job.name + " at " + std::to_string(pixels) + " px";
            if (job.unasked) {
                messages += withProgram(job.source + " " + none + ": " + job.name +
                                        " left out (--ascii-from FONT draws it from another)");
                continue;
            }
            messages += withProgram(job.source + ": " + none);
            ok = false;
            continue;
        }
        built.push_back({pathFromUtf8(request.out) / pathFromUtf8(job.name),
                         job.fontx2 ? asFontx2(job.format, job.name, result.bytes) : result.bytes});
    }
    if (!ok) return std::nullopt;
    return built;
}

// The fonts a run builds: the format jobs when there are any, else Asc16 and chs16.
std::optional<std::vector<BuiltFont>> buildAll(const BuildRequest& request, const std::vector<FormatJob>& jobs,
                                               std::string& messages) {
    return jobs.empty() ? buildRequested(request, messages) : buildFormats(jobs, request, messages);
}

FontsRun runBuild(const BuildRequest& request, const std::vector<FormatJob>& jobs) {
    std::string messages;
    const auto built = buildAll(request, jobs, messages);
    if (!built) return failed(messages + withProgram("nothing written"));
    const FontsWritten written = writeBuiltFonts(*built, pathFromUtf8(request.out), kProgram);
    messages += written.messages;
    if (!written.done) return failed(messages);
    for (const std::string& line : written.wrote) messages += line + "\n";
    return {kExitDone, {}, messages};
}

// ---------------------------------------------------------------- sheet

struct SheetRequest {
    std::string file;
    std::string output;
    std::string font;
    std::string fontFormat;  // a preset or descriptor, for files of any format
    std::string asc16;
    std::string rows = "A1-FE";
    bool rowsGiven = false;
    int scale = 1;
    bool verbose = false;
};

// Where a font named without a folder is found: the working directory, then the installed fonts
// and the XDG data folders. A path with a folder, or a name found nowhere, stays as it was given,
// so the error names what the user typed.
std::string locateFont(const std::string& given) {
    if (given.find('/') != std::string::npos) return given;
    const FoundFont found = findFont(given, fontSearchFolders(currentDataPlaces()));
    return found.path.empty() ? given : found.path;
}

// Whether two names lead to one file (through links or other spellings of the path).
bool sameFile(const std::string& a, const std::string& b) {
    std::error_code error;
    return fs::equivalent(pathFromUtf8(a), pathFromUtf8(b), error) && !error;
}

// Reads at most `limit` bytes of a regular file; nullopt with `error` when it cannot.
std::optional<std::vector<std::uint8_t>> readFontFile(const std::string& path, std::size_t limit, std::string& error,
                                                      std::uintmax_t* fullSize = nullptr) {
    const fs::path file = pathFromUtf8(path);
    std::error_code problem;
    const fs::file_status status = fs::status(file, problem);
    if (problem) {
        error = shownName(path) + ": " + problem.message();
        return std::nullopt;
    }
    if (!fs::is_regular_file(status)) {
        error = shownName(path) + (fs::is_directory(status) ? ": is a directory" : ": is not a regular file");
        return std::nullopt;
    }
    std::ifstream in(file, std::ios::binary);
    if (!in) {
        error = shownName(path) + ": " + std::strerror(errno);
        return std::nullopt;
    }
    const std::uintmax_t size = fs::file_size(file, problem);
    if (problem) {
        error = shownName(path) + ": " + problem.message();
        return std::nullopt;
    }
    if (fullSize) *fullSize = size;
    std::vector<std::uint8_t> bytes(static_cast<std::size_t>(std::min<std::uintmax_t>(size, limit)));
    in.read(reinterpret_cast<char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    if (static_cast<std::size_t>(in.gcount()) != bytes.size()) {
        error = shownName(path) + ": cannot be read";
        return std::nullopt;
    }
    return bytes;
}

std::optional<unsigned> hexRow(const std::string& text) {
    if (text.size() != 2) return std::nullopt;
    unsigned value = 0;
    for (char c : text) {
        value <<= 4;
        if (c >= '0' && c <= '9')
            value |= static_cast<unsigned>(c - '0');
        else if (c >= 'A' && c <= 'F')
            value |= static_cast<unsigned>(c - 'A' + 10);
        else if (c >= 'a' && c <= 'f')
            value |= static_cast<unsigned>(c - 'a' + 10);
        else
            return std::nullopt;
    }
    return value;
}

// The font a sheet draws: its bytes (cut to a whole file of its format) and what it is. A size that
// fits no known file is bad usage, naming the formats it could be, unless --font or --font-format
// says which; a wrong size for the format is a warning.
struct SheetFont {
    FontFormat format = kChs16Format;
    std::vector<std::uint8_t> bytes;
};

// The largest file a sheet reads: a whole GB2312 font of the largest cell.
constexpr std::size_t kLargestSheetFile =
    std::size_t{kGb2312Rows} * kGb2312CellsPerRow * (kLargestCellSide * kLargestCellSide / 8);

// The format a file of `size` bytes has by the options, or by its size; a refusal when neither says.
std::variant<FontFormat, FontsRun> sheetFormat(const SheetRequest& request, std::uintmax_t size) {
    if (!request.fontFormat.empty()) {
        const FormatReading reading = readFontFormat(request.fontFormat);
        if (!reading.format) return badUsage("--font-format: " + reading.error);
        return *reading.format;
    }
    if (!request.font.empty()) return request.font == "asc16" ? kAsc16Format : kChs16Format;
    if (size == kAsc16FileBytes) return kAsc16Format;
    if (size == kChs16FileBytes) return kChs16Format;
    const FormatDetection detected = detectAnyFontFormat(size);
    // Stray bytes past the last glyph are warned of with any other wrong size.
    if (detected.format) return *detected.format;
    const std::string could = candidateNames(detected);
    return badUsage(shownName(request.file) + " has " + std::to_string(size) +
                    " bytes, neither an Asc16 (4,096) nor a chs16 (282,752) file nor a size seen for a preset" +
                    (could.empty() ? std::string() : " (it holds whole glyphs of " + could + ")") +
                    ": say which with --font or --font-format (a preset or a descriptor)");
}

std::variant<SheetFont, FontsRun> readSheetFont(const SheetRequest& request, std::string& messages) {
    std::string error;
    std::uintmax_t size = 0;
    auto font = readFontFile(request.file, kLargestSheetFile, error, &size);
    if (!font) return failed(withProgram(error));

    auto chosen = sheetFormat(request, size);
    if (auto* refusal = std::get_if<FontsRun>(&chosen)) return std::move(*refusal);
    const FontFormat format = std::get<FontFormat>(chosen);
    const auto wholeSize = static_cast<std::size_t>(wholeFontBytes(format));
    if (size != wholeSize)
        messages +=
            withProgram("warning: " + shownName(request.file) + " has " + std::to_string(size) + " bytes, not " +
                        std::to_string(wholeSize) +
                        (size < wholeSize ? "; positions past its end are drawn empty" : "; the rest is not drawn"));
    font->resize(std::min<std::size_t>(font->size(), wholeSize));
    return SheetFont{format, std::move(*font)};
}

// The rows of 16 code points a Unicode font's sheet draws: those of the code points --rows names
// (FIRST-LAST in hex, within the format's), else the whole format's.
std::variant<SheetOptions, FontsRun> unicodeSheetOptions(const SheetRequest& request, const FontFormat& format,
                                                         SheetOptions options) {
    const std::uint32_t last = format.firstCode + format.count - 1;
    std::uint32_t from = format.firstCode, to = last;
    if (request.rowsGiven) {
        const auto dash = request.rows.find('-');
        const auto first = hexDigitsValue(request.rows.substr(0, dash));
        const auto end = dash == std::string::npos ? first : hexDigitsValue(request.rows.substr(dash + 1));
        if (!first || !end || *first < format.firstCode || *end > last || *first > *end)
            return badUsage("--rows takes code points FIRST-LAST in hex between " + hexDigits(format.firstCode, 4) +
                            " and " + hexDigits(last, 4) + ", not \"" + request.rows + "\"");
        from = *first;
        to = *end;
    }
    options.firstRow = from / 16;
    options.lastRow = to / 16;
    return options;
}

// The scale and, for a GB2312 font, the rows --rows names; a bad --rows is bad usage.
std::variant<SheetOptions, FontsRun> sheetOptionsFor(const SheetRequest& request, const FontFormat& format) {
    SheetOptions options;
    options.scale = request.scale;
    const bool hanzi = isDoubleByte(format);
    if (format.characters == CharacterSet::Unicode) return unicodeSheetOptions(request, format, options);
    if (!hanzi && request.rowsGiven) return badUsage("--rows picks rows of a chs16 sheet only");
    if (hanzi) {
        const std::string rows =
            request.rowsGiven ? request.rows : hexDigits(format.firstRow, 2) + "-" + hexDigits(format.lastRow, 2);
        const auto dash = rows.find('-');
        const auto first = hexRow(rows.substr(0, dash));
        const auto last = dash == std::string::npos ? first : hexRow(rows.substr(dash + 1));
        if (!first || !last || *first < format.firstRow || *last > format.lastRow || *first > *last)
            return badUsage("--rows takes " + std::string(doubleByteSet(format.characters)->name) +
                            " rows FIRST-LAST in hex between " + hexDigits(format.firstRow, 2) + " and " +
                            hexDigits(format.lastRow, 2) + ", not \"" + rows + "\"");
        options.firstRow = *first;
        options.lastRow = *last;
    }
    return options;
}

// The Asc16 whose glyphs draw the numbers along the edges, and where it came from.
struct SheetLabels {
    std::string file;
    std::vector<std::uint8_t> glyphs;
};

// How many of the digits 0-9 and A-F have no ink in `asc16`: that many come out blank.
int blankDigits(const std::vector<std::uint8_t>& asc16) {
    int blank = 0;
    for (const char digit : std::string_view("0123456789ABCDEF")) {
        const std::size_t at = static_cast<unsigned char>(digit) * kAsc16GlyphBytes;
        const auto end = asc16.begin() + static_cast<std::ptrdiff_t>(std::min(at + kAsc16GlyphBytes, asc16.size()));
        const auto start = asc16.begin() + static_cast<std::ptrdiff_t>(std::min(at, asc16.size()));
        if (std::all_of(start, end, [](std::uint8_t b) { return b == 0; })) ++blank;
    }
    return blank;
}

// The numbers are drawn with an Asc16's glyphs: the one --asc16 names, or the one beside a chs16,
// or else the one the search finds; an Asc16 sheet's own otherwise. An Asc16 of the wrong size, or
// one without the digits' glyphs, draws them blank or wrong: that is a warning, not a refusal, as
// the glyphs of FILE come out right whatever the numbers look like.
std::variant<SheetLabels, FontsRun> readSheetLabels(const SheetRequest& request, const SheetFont& font,
                                                    std::string& messages) {
    SheetLabels labels{request.file, font.bytes};
    if (!request.asc16.empty() || font.format != kAsc16Format) {
        const fs::path beside = pathFromUtf8(request.file).parent_path() / "Asc16";
        std::error_code missing;
        labels.file = !request.asc16.empty()        ? locateFont(request.asc16)
                      : fs::exists(beside, missing) ? utf8FromPath(beside)
                                                    : locateFont("Asc16");
        std::string error;
        std::uintmax_t size = 0;
        auto asc16 = readFontFile(labels.file, kAsc16FileBytes, error, &size);
        if (!asc16)
            return failed(messages + withProgram("the numbers are drawn with Asc16's glyphs: " + error +
                                                 " (name an Asc16 with --asc16)"));
        if (size != kAsc16FileBytes)
            messages += withProgram("warning: " + shownName(labels.file) + " has " + std::to_string(size) +
                                    " bytes, not an Asc16's 4,096; the numbers are drawn with its glyphs");
        labels.glyphs = std::move(*asc16);
    }
    if (const int blank = blankDigits(labels.glyphs); blank > 0)
        messages +=
            withProgram("warning: " + std::to_string(blank) + " of the 16 digits 0-9 and A-F have no glyph in " +
                        shownName(labels.file) + ": the numbers show them blank (name an Asc16 with --asc16)");
    return labels;
}

// Writes the picture over `output` whole, or leaves it as it was; says which in `messages`.
bool writePicture(const std::string& output, std::span<const std::uint8_t> png, std::string& messages) {
    const WholeFilesWritten written = writeWholeFiles({{output, png}});
    messages += wholeFilesMessages(written, kProgram);
    return written.done;
}

FontsRun runSheet(SheetRequest request) {
    request.file = locateFont(request.file);
    std::string messages;
    auto opened = readSheetFont(request, messages);
    if (auto* refusal = std::get_if<FontsRun>(&opened)) return std::move(*refusal);
    const SheetFont font = std::get<SheetFont>(std::move(opened));

    auto chosen = sheetOptionsFor(request, font.format);
    if (auto* refusal = std::get_if<FontsRun>(&chosen)) return std::move(*refusal);
    const SheetOptions options = std::get<SheetOptions>(chosen);
    const SheetLayout layout = sheetLayout(font.format, options);
    if (static_cast<long long>(layout.width) * layout.height > kMaxSheetPixels)
        return badUsage("the sheet would be " + std::to_string(layout.width) + " x " + std::to_string(layout.height) +
                        " pixels; draw fewer --rows or use a smaller --scale");

    auto found = readSheetLabels(request, font, messages);
    if (auto* refusal = std::get_if<FontsRun>(&found)) return std::move(*refusal);
    const SheetLabels labels = std::get<SheetLabels>(std::move(found));

    // Renaming the picture over a font it was drawn from would lose the font.
    const std::string output = request.output.empty() ? request.file + ".png" : request.output;
    for (const std::string& read : {request.file, labels.file})
        if (sameFile(output, read))
            return badUsage("the picture " + shownName(output) + " would replace the font " + shownName(read) +
                            ": name another file");

    if (request.verbose) {
        messages += withProgram("drawing " + shownName(request.file));
        messages += withProgram("numbers drawn with " + shownName(labels.file));
    }
    const GrayImage image = drawSheet(font.format, font.bytes, labels.glyphs, options);
    std::string error;
    const auto png = encodePng(image, error);
    if (!png) return failed(messages + withProgram(error));
    if (!writePicture(output, *png, messages)) return failed(messages);
    messages += "wrote " + (output == kStandardOutputPath ? std::string("standard output") : shownName(output)) + " (" +
                std::to_string(image.width) + " x " + std::to_string(image.height) + " pixels)\n";
    return {kExitDone, {}, messages};
}

// ---------------------------------------------------------------- import

struct ImportRequest {
    std::vector<std::string> inputs;
    std::string font;
    std::string fontFormat;  // a preset or descriptor; from FONT's size when not given
    bool makeNew = false;
    std::string asciiFont;    // --ascii: the single-byte font beside a GB2312 FONT
    std::string asciiFormat;  // its preset or descriptor; from its size when not given
    std::string from;
    LayoutWords layout{"", "", "", false, false};  // --layout left out: the one the input says
    std::string key = "gb2312";
};

// The largest input an import reads into fonts of `fontBytes` bytes in all: room for the records
// of every glyph, each of its bytes written out with the preview of its dots beside it (at most
// 32 characters a byte), each glyph's comment and name (256), and a megabyte more. An input larger
// than that is none of the exporter's for these fonts: it is refused, and read no further than
// the limit, so an import holds at most a small multiple of its fonts in memory.
std::uint64_t largestImportInput(std::uint64_t fontBytes, std::uint64_t glyphs) {
    return fontBytes * 32 + glyphs * 256 + (std::uint64_t{1} << 20);
}

// A font an import changes: where it is, what it names its format by, and whether --new makes it.
struct ImportFontName {
    std::string path;
    std::string format;  // a preset or a descriptor; from the size when empty
    bool makeNew = false;
    const char* formatOption;  // the option `format` came from, for messages
};

// The format of the font to import into: the one its option names, or the one its size names
// among the formats of `characters` (both sets when not given).
std::variant<FontFormat, FontsRun> importFormat(const ImportFontName& font, std::uintmax_t size,
                                                std::optional<CharacterSet> characters) {
    const std::string option = font.formatOption;
    if (!font.format.empty()) {
        const FormatReading reading = readFontFormat(font.format);
        if (!reading.format) return badUsage(option + ": " + reading.error);
        return *reading.format;
    }
    if (font.makeNew) return badUsage("--new needs " + option + ": a preset or a descriptor");
    std::optional<FontFormat> found;
    for (const CharacterSet set : {CharacterSet::Gb2312, CharacterSet::SingleByte}) {
        if (characters && (set == CharacterSet::Gb2312) != (doubleByteSet(*characters) != nullptr)) continue;
        // The hanzi sets by sizes of their own, a size GB2312 has being GB2312's.
        const FormatDetection detected =
            set == CharacterSet::Gb2312 ? detectHanziFontFormat(size) : detectFontFormat(size, set);
        if (!detected.format) continue;
        if (found)
            return badUsage(shownName(font.path) + "'s size fits more than one format: say which with " + option);
        found = detected.format;
    }
    if (found) return *found;
    const std::string could =
        candidateNames(characters ? detectFontFormat(size, *characters) : detectAnyFontFormat(size));
    return badUsage(shownName(font.path) + " has " + std::to_string(size) + " bytes, a size no preset is known by" +
                    (could.empty() ? std::string() : " (it holds whole glyphs of " + could + ")") +
                    ": say its format with " + option);
}

// The GB2312 code of a code point, by the conversion the exporter keys its tables with.
std::optional<std::uint16_t> gb2312OfCodePoint(std::uint32_t codePoint) {
    if (codePoint >= 0x110000) return std::nullopt;
    const auto gb2312 = gb2312FromUtf8(utf8FromCodePoint(static_cast<char32_t>(codePoint)));
    if (!gb2312 || gb2312->size() != 2) return std::nullopt;
    return static_cast<std::uint16_t>(static_cast<std::uint8_t>((*gb2312)[0]) << 8 |
                                      static_cast<std::uint8_t>((*gb2312)[1]));
}

ImportedRecords readRecords(const std::string& from, std::span<const std::uint8_t> input) {
    if (from == "asm") return readAsmRecords(input);
    if (from == "c") return readCArrays(input);
    if (from == "gas") return readByteLines(input);
    return readFontImage(input);
}

// An output closed however the run ends.
struct HeldOutput {
    PendingOutput output;
    explicit HeldOutput(PendingOutput begun) : output(std::move(begun)) {}
    HeldOutput(const HeldOutput&) = delete;
    HeldOutput& operator=(const HeldOutput&) = delete;
    ~HeldOutput() { abandonOutput(output); }
};

// Reads at most `limit` bytes of the open font `file` (at `path`) from its start, and its whole
// size into `fullSize`; nullopt with `error` when it cannot.
std::optional<std::vector<std::uint8_t>> readOpenFont(FileHandle file, const std::string& path, std::size_t limit,
                                                      std::string& error, std::uintmax_t& fullSize) {
    const std::uint64_t size = fileSize(file);
    if (size == kUnknownFileSize) {
        error = shownName(path) + ": cannot be read";
        return std::nullopt;
    }
    fullSize = size;
    std::vector<std::uint8_t> bytes(static_cast<std::size_t>(std::min<std::uint64_t>(size, limit)));
    seekTo(file, 0);
    if (readBytes(file, bytes.data(), bytes.size()) != bytes.size()) {
        error = shownName(path) + ": cannot be read";
        return std::nullopt;
    }
    return bytes;
}

// A font an import changes, held under its lock from its reading to its replacing: two imports
// at once take turns, rather than the later one putting back the font without the earlier one's
// glyphs.
struct ImportTarget {
    ImportFontName name;
    std::unique_ptr<HeldOutput> held;
    FontFormat format;
    std::vector<std::uint8_t> bytes;  // FONT's own, or for --new a blank font of the format
    std::size_t imported = 0;
    std::string longer;  // why FONT is longer than its format, for a warning; empty when it is not
    // A FONTX2 file's bytes before and after its glyphs, which `bytes` then holds alone.
    std::vector<std::uint8_t> head{}, tail{};
};

// Reads a single-byte FONTX2 file's glyphs into `target`, its format from the header; keeps the
// header and any bytes after the glyphs to write back around them. Says why it cannot.
std::optional<FontsRun> takeFontx2Target(ImportTarget& target) {
    const std::string& path = target.name.path;
    const Fontx2Reading reading = readFontx2(target.bytes);
    if (!reading.font) return failed(withProgram(shownName(path) + ": " + reading.error));
    if (reading.font->doubleByte)
        return badUsage(shownName(path) + " is a Shift-JIS FONTX2 font: only single-byte ones take imported glyphs");
    if (!target.name.format.empty())
        return badUsage(shownName(path) + " is a FONTX2 file, whose header gives its format: leave out " +
                        target.name.formatOption);
    const std::size_t glyphsAt = target.bytes.size() - reading.strayBytes - reading.font->glyphs.size();
    const auto at = target.bytes.begin() + static_cast<std::ptrdiff_t>(glyphsAt);
    const auto end = at + static_cast<std::ptrdiff_t>(reading.font->glyphs.size());
    target.head.assign(target.bytes.begin(), at);
    target.tail.assign(end, target.bytes.end());
    target.format = fontx2CellFormat(*reading.font);
    target.bytes = reading.font->glyphs;
    return std::nullopt;
}

// Locks and reads the font `name` names (of `characters` when given), or says why it cannot.
std::variant<ImportTarget, FontsRun> openImportTarget(const ImportFontName& name,
                                                      std::optional<CharacterSet> characters) {
    ImportTarget target{
        name, std::make_unique<HeldOutput>(beginOutput(name.path.c_str(), OutputMode::Replace, kLockWaitMilliseconds)),
        {},   {},
        0,    {}};
    if (target.held->output.problem != OutputProblem::None)
        return failed(wholeFilesMessages(writeBegunFile(target.held->output, name.path, {}), kProgram));
    std::uintmax_t size = 0;
    if (name.makeNew) {
        std::error_code ec;
        if (fs::exists(pathFromUtf8(name.path), ec))
            return badUsage(shownName(name.path) +
                            " exists: --new makes a font only where there is none (leave it out to " + "import into " +
                            shownName(name.path) + ")");
    } else {
        std::string error;
        // Through the held file when the output holds it: Windows lets nobody else open it.
        const FileHandle held = target.held->output.original;
        auto bytes = isOpen(held) ? readOpenFont(held, name.path, kLargestSheetFile, error, size)
                                  : readFontFile(name.path, kLargestSheetFile, error, &size);
        if (!bytes) return failed(withProgram(error));
        if (size > kLargestSheetFile) return failed(withProgram(shownName(name.path) + ": too big for a font"));
        target.bytes = std::move(*bytes);
        if (looksLikeFontx2(target.bytes)) {
            if (auto refused = takeFontx2Target(target)) return std::move(*refused);
            return target;
        }
    }
    auto chosen = importFormat(name, size, characters);
    if (auto* refusal = std::get_if<FontsRun>(&chosen)) return std::move(*refusal);
    target.format = std::get<FontFormat>(chosen);
    if (!name.makeNew) target.longer = longerThanFormatText(size, target.format);
    if (characters && target.format.characters != *characters)
        return badUsage(shownName(name.path) + " (" + describeFontFormat(target.format) +
                        ") is not a single-byte font");
    if (name.makeNew) target.bytes.assign(static_cast<std::size_t>(wholeFontBytes(target.format)), 0);
    if (target.bytes.size() < glyphBytes(target.format))
        return badUsage(shownName(name.path) + " holds not one whole glyph of " + describeFontFormat(target.format));
    return target;
}

FontsRun runImport(const ImportRequest& request) {
    const LayoutWords& given = request.layout;
    LayoutWords words = given;
    if (words.order.empty()) words.order = byteOrderName(ByteOrder::Stored);
    const LayoutReading layout = readLayout(words);
    if (!layout.layout) return badUsage(layout.error);
    const bool layoutGiven =
        !given.order.empty() || !given.bitOrder.empty() || !given.ink.empty() || given.lsbFirst || given.invert;
    const std::optional<GlyphLayout> asked = layoutGiven ? layout.layout : std::optional<GlyphLayout>();
    for (const std::string& input : request.inputs)
        for (const std::string& font : {request.font, request.asciiFont})
            if (!font.empty() && sameFile(input, font))
                return badUsage(shownName(input) + " is the font itself: name the export's output");

    std::vector<ImportTarget> targets;
    auto opened = openImportTarget({request.font, request.fontFormat, request.makeNew, "--font-format"}, std::nullopt);
    if (auto* refusal = std::get_if<FontsRun>(&opened)) return std::move(*refusal);
    targets.push_back(std::get<ImportTarget>(std::move(opened)));
    if (!request.asciiFont.empty()) {
        if (!isDoubleByte(targets[0].format))
            return badUsage("--ascii names the single-byte font beside a GB2312 FONT, and " + shownName(request.font) +
                            " is " + describeFontFormat(targets[0].format));
        if (sameFile(request.asciiFont, request.font)) return badUsage("--ascii names FONT itself");
        auto ascii = openImportTarget({request.asciiFont, request.asciiFormat, false, "--ascii-format"},
                                      CharacterSet::SingleByte);
        if (auto* refusal = std::get_if<FontsRun>(&ascii)) return std::move(*refusal);
        targets.push_back(std::get<ImportTarget>(std::move(ascii)));
    }
    std::string leftAsTheyWere;
    for (const ImportTarget& target : targets)
        leftAsTheyWere += withProgram(shownName(target.name.path) + " was left as it was");

    std::uint64_t fontBytes = 0, glyphs = 0;
    for (const ImportTarget& target : targets) {
        fontBytes += target.bytes.size();
        glyphs += target.bytes.size() / glyphBytes(target.format);
    }
    const std::uint64_t largest = largestImportInput(fontBytes, glyphs);

    std::string messages;
    for (const ImportTarget& target : targets)
        if (!target.longer.empty())
            messages += withProgram("warning: " + shownName(target.name.path) + " " + target.longer);
    for (const std::string& input : request.inputs) {
        const auto refused = [&](const std::string& why) {
            return FontsRun{kExitBadUsage, {}, withProgram(shownName(input) + ": " + why) + leftAsTheyWere};
        };
        std::string error;
        std::uintmax_t inputSize = 0;
        const auto bytes = readFontFile(input, static_cast<std::size_t>(largest), error, &inputSize);
        if (!bytes) return failed(withProgram(error) + leftAsTheyWere);
        if (inputSize > largest)
            return refused("it has " + std::to_string(inputSize) + " bytes, more than the records of every glyph of " +
                           (targets.size() > 1 ? "the fonts" : "the font") + " could take (" + std::to_string(largest) +
                           " bytes): it is no output of karunel-export for " + (targets.size() > 1 ? "them" : "it"));
        ImportedRecords records = readRecords(request.from, *bytes);
        if (!records.error.empty()) return refused(records.error);
        // A C lookup's hanzi codes under --key as their font numbers them (an image's are so already).
        if (const auto key = lookupKeyNamed(request.key); key && !records.entries && *key != LookupKey::Unicode)
            for (ImportedGlyph& glyph : records.glyphs)
                if (auto* entry = std::get_if<TableCode>(&glyph.place); entry && entry->hanziTable)
                    entry->code = fontCodeOfKeyed(*key, static_cast<std::uint16_t>(entry->code)).value_or(0);
        std::size_t placed = 0, skipped = 0;
        for (ImportTarget& target : targets) {
            const ImportLayout said = importLayout(records, asked, target.format);
            if (!said.error.empty()) return refused(said.error);
            const ImportStyle style{target.format, said.layout, request.key == "unicode"};
            const ImportResult result = importGlyphs(records, style, gb2312OfCodePoint, target.bytes);
            if (!result.error.empty()) return refused(result.error);
            target.imported += result.glyphs;
            placed += result.glyphs;
            skipped = result.skipped;
        }
        if (placed == 0)
            return refused("no glyph of " + std::string(targets.size() > 1 ? "the fonts'" : "the font's") +
                           " character set in it");
        // With --ascii every glyph has a font; without it those of the other set are counted.
        if (targets.size() == 1 && skipped > 0)
            messages += withProgram(shownName(input) + ": " + std::to_string(skipped) +
                                    " glyphs of the other character set's font left out (" +
                                    (isDoubleByte(targets[0].format)
                                         ? "name the single-byte font with --ascii FILE to import them"
                                         : "import them into a GB2312 font") +
                                    ")");
    }
    for (ImportTarget& target : targets) {
        std::vector<std::uint8_t> whole = target.head;
        whole.insert(whole.end(), target.bytes.begin(), target.bytes.end());
        whole.insert(whole.end(), target.tail.begin(), target.tail.end());
        const WholeFilesWritten written = writeBegunFile(target.held->output, target.name.path, whole);
        messages += wholeFilesMessages(written, kProgram);
        if (!written.done) return failed(messages);
        messages += "imported " + std::to_string(target.imported) + " glyphs into " + shownName(target.name.path) +
                    (target.name.makeNew ? " (new, " : " (") + describeFontFormat(target.format) + ")\n";
    }
    return {kExitDone, {}, messages};
}

// The build command and its options, filling `request`.
CLI::App* addBuildCommand(CLI::App& app, BuildRequest& request) {
    CLI::App* command = app.add_subcommand("build", "Make Asc16 and chs16 from bitmap or outline fonts");
    command->footer(kBuildExamples);
    command->add_option("--chs16-from", request.chs16.source, "Font for chs16")->type_name("FONT");
    command->add_option("--asc16-from", request.asc16.source, "Font for Asc16")->type_name("FONT");
    command
        ->add_option("--chs16-face", request.chs16.face,
                     "Face of a font collection for chs16 (0-65535, default: the named face, else 0)")
        ->type_name("N")
        ->check(wholeNumber(0, kMaxFaceIndex));
    command
        ->add_option("--asc16-face", request.asc16.face,
                     "Face of a font collection for Asc16 (0-65535, default: the named face, else 0)")
        ->type_name("N")
        ->check(wholeNumber(0, kMaxFaceIndex));
    command->add_option("--chs16-baseline", request.chs16.baseline, "Cell row for chs16's baseline (0-16)")
        ->type_name("ROW")
        ->check(wholeNumber(0, kCellHeight));
    command->add_option("--asc16-baseline", request.asc16.baseline, "Cell row for Asc16's baseline (0-16)")
        ->type_name("ROW")
        ->check(wholeNumber(0, kCellHeight));
    for (auto [font, name, what] : {std::tuple{&request.hanzi, "hanzi", "GB2312 font"},
                                    std::tuple{&request.ascii, "ascii", "single-byte font"}}) {
        const std::string option = std::string("--") + name;
        command->add_option(option + "-from", font->source, std::string("Font for the ") + what)->type_name("FONT");
        command->add_option(option + "-format", font->format, std::string("The ") + what + "'s preset or descriptor")
            ->type_name("F");
        command->add_option(option + "-out", font->out, "Its file's name (default: the preset's, in upper case)")
            ->type_name("NAME");
        command
            ->add_option(option + "-face", font->face,
                         "Face of a font collection (0-65535, default: the named face, else 0)")
            ->type_name("N")
            ->check(wholeNumber(0, kMaxFaceIndex));
        command->add_option(option + "-baseline", font->baseline, "Cell row for its baseline")
            ->type_name("ROW")
            ->check(wholeNumber(0, static_cast<long>(kLargestCellSide)));
    }
    command
        ->add_option("--symbols-from", request.symbolsSource,
                     "Font for the symbols file of hzk24s, hzk40s, hzk48s (default: the hanzi's)")
        ->type_name("FONT");
    command->add_flag_callback(
        "--hinting", [&request] { request.hinting = Hinting::Always; }, "Hint outlines at every size");
    command->add_flag_callback(
        "--no-hinting", [&request] { request.hinting = Hinting::Never; },
        "Draw outlines unhinted (default: hinted at 12-16 px only)");
    command->add_option("--ascii-charset", request.asciiCharset, "Characters of Asc16's byte values (default cp437)")
        ->type_name("cp437|latin1")
        ->check(CLI::IsMember({"cp437", "latin1"}).description(""));
    command->add_option("--only", request.only, "Build just one of the two")
        ->type_name("asc16|chs16")
        ->check(CLI::IsMember({"asc16", "chs16"}).description(""));
    command->add_option("--out", request.out, "Folder for Asc16 and chs16 (default .)")->type_name("DIR");
    return command;
}

// The import command and its options, filling `request`.
CLI::App* addImportCommand(CLI::App& app, ImportRequest& request) {
    CLI::App* command = app.add_subcommand("import", "Put glyphs exported by karunel-export back into a font");
    command->footer(kImportExamples);
    command->add_option("INPUT", request.inputs, "Outputs of karunel-export")->required()->type_name("");
    command->add_option("--font", request.font, "The font file to import into")->required()->type_name("FONT");
    command->add_option("--font-format", request.fontFormat, "Its preset or descriptor (default: told by its size)")
        ->type_name("F");
    command->add_flag("--new", request.makeNew, "Make FONT, blank but for the imported glyphs");
    command->add_option("--ascii", request.asciiFont, "The single-byte font for the inputs' ASCII glyphs")
        ->type_name("FILE");
    command->add_option("--ascii-format", request.asciiFormat, "Its preset or descriptor (default: told by its size)")
        ->type_name("F");
    command->add_option("--from", request.from, "What the inputs are: asm, c, gas, or bin (a lookup's image)")
        ->required()
        ->type_name("asm|c|gas|bin")
        ->check(CLI::IsMember({"asm", "c", "gas", "bin"}).description(""));
    std::string orders;
    for (const ByteOrderName& names : kByteOrderNames)
        orders += std::string(orders.empty() ? "" : "|") + names.name + (*names.chinese ? "|" : "") + names.chinese;
    command->add_option("--layout", request.layout.order, "The export's scan order (default: the one the input says)")
        ->type_name(orders);
    command
        ->add_option(
            "--bit-order", request.layout.bitOrder,
            "The export's bit order: " + withChineseName(kMsbFirstName) + " or " + withChineseName(kLsbFirstName))
        ->type_name(std::string(kMsbFirstName.name) + "|" + kLsbFirstName.name);
    command->add_flag("--lsb-first", request.layout.lsbFirst, "The export had --lsb-first");
    command
        ->add_option("--ink", request.layout.ink,
                     "The export's ink: " + withChineseName(kInkOneName) + " or " + withChineseName(kInkZeroName))
        ->type_name(std::string(kInkOneName.name) + "|" + kInkZeroName.name);
    command->add_flag("--invert", request.layout.invert, "The export had --invert (--ink 0)");
    command->add_option("--key", request.key, "A C lookup's codes (default gb2312; a flash image says its own)")
        ->type_name("gb2312|gbk|big5|sjis|euc-jp|euc-kr|unicode")
        ->check(CLI::IsMember({"gb2312", "gbk", "big5", "sjis", "euc-jp", "euc-kr", "unicode"}).description(""));
    return command;
}

// The sheet command and its options, filling `request`; `rows` is the --rows option, to tell
// whether it was given.
CLI::App* addSheetCommand(CLI::App& app, SheetRequest& request, CLI::Option*& rows) {
    CLI::App* command = app.add_subcommand("sheet", "Draw an Asc16 or chs16 file as a PNG picture");
    command->footer(kSheetExamples);
    command->add_option("FILE", request.file, "The Asc16 or chs16 file")->required()->type_name("");
    command->add_option("-o,--output", request.output, "The PNG to write (default FILE.png)")->type_name("PNG");
    command->add_option("--font", request.font, "What FILE is (default: told by its size)")
        ->type_name("asc16|chs16")
        ->check(CLI::IsMember({"asc16", "chs16"}).description(""));
    command->add_option("--font-format", request.fontFormat, "What FILE is, any format (default: told by its size)")
        ->type_name("F");
    command->add_option("--asc16", request.asc16, "Asc16 whose glyphs draw the numbers")->type_name("FILE");
    command->add_flag("-v,--verbose", request.verbose, "Say which font files were used");
    command->add_option("--scale", request.scale, "Pixels per dot (1-16, default 1)")
        ->type_name("N")
        ->check(wholeNumber(1, kMaxSheetScale));
    rows = command->add_option("--rows", request.rows, "chs16 rows to draw (default A1-FE)")->type_name("FIRST-LAST");
    return command;
}

// The list command and its --all flag.
CLI::App* addListCommand(CLI::App& app, bool& all) {
    CLI::App* command =
        app.add_subcommand("list", "List the installed fonts with CJK characters and the sizes they draw best");
    command->footer(kListExamples);
    command->add_flag("--all", all, "List every installed face, by family, style, file and face");
    return command;
}

// Parses `arguments` into the requests; a run to return at once (help, or bad usage) otherwise.
std::optional<FontsRun> parseArguments(CLI::App& app, const std::vector<std::string>& arguments) {
    std::vector<const char*> argv;
    for (const std::string& argument : arguments) argv.push_back(argument.c_str());
    try {
        app.parse(static_cast<int>(argv.size()), argv.data());
    } catch (const CLI::CallForHelp&) {
        // CLI11 hands the help of a command that was named to that command.
        return FontsRun{kExitDone, app.help(), {}};
    } catch (const CLI::ParseError& error) {
        return badUsage(error.what());
    }
    return std::nullopt;
}

}  // namespace

FontsRun runFontsCommand(const std::vector<std::string>& arguments) {
    CLI::App app(
        "Makes Karunel's Asc16 and chs16 fonts from the fonts you have, draws them, and puts exported "
        "glyphs back.",
        kProgram);
    app.require_subcommand(1);
    app.get_formatter()->column_width(36);
    BuildRequest build;
    const CLI::App* buildCommand = addBuildCommand(app, build);
    SheetRequest sheet;
    CLI::Option* rowsOption = nullptr;
    addSheetCommand(app, sheet, rowsOption);
    ImportRequest import;
    const CLI::App* importCommand = addImportCommand(app, import);
    bool listAll = false;
    const CLI::App* listCommand = addListCommand(app, listAll);
    if (auto early = parseArguments(app, arguments)) return std::move(*early);

    if (buildCommand->parsed()) {
        for (const std::string* source : {&build.chs16.source, &build.asc16.source})
            if (source->empty()) return badUsage("a font path cannot be empty");
        if (build.out.empty()) return badUsage("--out needs a folder");
        if (buildCommand->count("--hinting") > 0 && buildCommand->count("--no-hinting") > 0)
            return badUsage("--hinting and --no-hinting ask for opposite things: give one of them");
        auto jobs = formatJobs(build);
        if (auto* refusal = std::get_if<FontsRun>(&jobs)) return std::move(*refusal);
        const auto& formatted = std::get<std::vector<FormatJob>>(jobs);
        if (!formatted.empty())
            for (const char* old : {"--chs16-from", "--asc16-from", "--only"})
                if (buildCommand->count(old) > 0)
                    return badUsage(std::string(old) +
                                    " builds Asc16 and chs16; give it apart from --hanzi-format "
                                    "and --ascii-format");
        return runBuild(build, formatted);
    }
    if (importCommand->parsed()) return runImport(import);
    if (listCommand->parsed())
        return {
            kExitDone, listAll ? installedFontListing(installedFonts()) : cjkFontListing(installedCjkFontFaces()), {}};
    if (sheet.file.empty()) return badUsage("sheet needs a FILE");
    sheet.rowsGiven = rowsOption->count() > 0;
    return runSheet(sheet);
}
