// Every preset through every program: its font built by karunel-fonts from AR PL SungtiL GB at the
// preset's own size, exported by karunel-export in its storage and in rows, drawn on a sheet, and
// shown in karunel's window. Each font is built once for the run.

#include <sys/wait.h>
#include <unistd.h>

#include <cctype>
#include <cstdlib>
#include <filesystem>
#include <map>

#include "karunel/qt/command_line.h"
#include "qt_window_fixture.h"

namespace {

namespace fs = std::filesystem;

constexpr char kSungtiL[] = "/usr/share/fonts/truetype/arphic-gbsn00lp/gbsn00lp.ttf";
const QRgb kBlue = qRgb(0, 0, 255);

std::string shellQuoted(const std::string& text) {
    std::string q = "'";
    for (const char c : text) q += c == '\'' ? std::string("'\\''") : std::string(1, c);
    return q + "'";
}

// Runs `program` with `arguments` (shell words), its messages kept in `messages`; the exit status.
int run(const std::string& program, const std::string& arguments, const std::string& messages) {
    const std::string command =
        "LC_ALL=C.UTF-8 " + shellQuoted(program) + " " + arguments + " >" + shellQuoted(messages) + " 2>&1 </dev/null";
    const int status = std::system(command.c_str());
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

std::string textOf(const std::string& path) {
    const Bytes bytes = readFile(path);
    return std::string(bytes.begin(), bytes.end());
}

bool isHanzi(const FontPreset& preset) { return preset.format.characters == CharacterSet::Gb2312; }

// The fonts karunel-fonts builds from SungtiL GB, one folder a preset, kept for the whole run and
// removed at its end.
class BuiltFonts {
public:
    BuiltFonts() {
        std::string folder = (fs::temp_directory_path() / "karunel-presets-XXXXXX").string();
        root_ = mkdtemp(folder.data()) ? folder : std::string();
    }
    ~BuiltFonts() {
        std::error_code ignored;
        if (!root_.empty()) fs::remove_all(root_, ignored);
    }
    BuiltFonts(const BuiltFonts&) = delete;
    BuiltFonts& operator=(const BuiltFonts&) = delete;

    // The path of the file built for `preset` (its name in upper case), built on first use; empty,
    // with the failure recorded, when the build fails.
    std::string fileOf(const FontPreset& preset) {
        if (const auto found = files_.find(preset.name); found != files_.end()) return found->second;
        const fs::path out = fs::path(root_) / preset.name;
        const std::string role = isHanzi(preset) ? "--hanzi" : "--ascii";
        const std::string log = (fs::path(root_) / (std::string(preset.name) + ".log")).string();
        const int status = run(KARUNEL_FONTS_EXE,
                               "build " + role + "-from " + shellQuoted(kSungtiL) + " " + role + "-format " +
                                   preset.name + " --out " + shellQuoted(out.string()),
                               log);
        std::string name = preset.name;
        for (char& c : name) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
        const std::string file = (out / name).string();
        if (status != 0 || !fs::exists(file)) {
            ADD_FAILURE() << "building " << preset.name << " ended with " << status << ": " << textOf(log);
            return {};
        }
        return files_[preset.name] = file;
    }

private:
    std::string root_;
    std::map<std::string, std::string> files_;
};

BuiltFonts& builtFonts() {
    static BuiltFonts fonts;
    return fonts;
}

// A code shown by each preset, with ink in SungtiL GB: 啊 (B0A1) where the file reaches row B0,
// fullwidth A (A3C1) in a symbols file, A in a single-byte one. Its index is counted from the
// format's first row or code.
struct ShownGlyph {
    std::string typed;  // GB2312 bytes
    std::uint32_t index;
};

ShownGlyph shownGlyphOf(const FontFormat& format) {
    if (format.characters == CharacterSet::SingleByte) return {"A", 0x41 - format.firstCode};
    if (format.lastRow >= 0xB0) return {"\xB0\xA1", (0xB0u - format.firstRow) * 94};
    return {"\xA3\xC1", (0xA3u - format.firstRow) * 94 + (0xC1 - 0xA1)};
}

// The side of a dot in the window's 256 x 256 glyph area, by the glyph's longer side.
int dotSizeFor(const FontFormat& format) {
    static const std::map<std::uint32_t, int> sizes = {{12, 21}, {14, 18}, {16, 16}, {24, 10},
                                                       {32, 8},  {40, 6},  {48, 5}};
    return sizes.at(std::max(format.width, format.height));
}

// The sheet's size: the numbers' strip (two 8-px digits for a GB2312 row, one for a single-byte
// font's) and a grid of cells one pixel apart, each at least as large as a digit, with the grid's
// closing line: 94 a row over the format's rows, or 16 x 16.
QSize sheetSizeOf(const FontFormat& format) {
    const bool hanzi = format.characters == CharacterSet::Gb2312;
    const int digits = hanzi ? 2 : 1;
    const int columns = hanzi ? 94 : 16;
    const int rows = hanzi ? format.lastRow - format.firstRow + 1 : 16;
    const int pitchX = std::max(static_cast<int>(format.width), 8 * digits) + 1;
    const int pitchY = std::max(static_cast<int>(format.height), 16) + 1;
    return {8 * digits + columns * pitchX + 1, 16 + rows * pitchY + 1};
}

// Glyph `index` of `font`.
std::span<const std::uint8_t> glyphOf(const Bytes& font, const FontFormat& format, std::uint32_t index) {
    return std::span(font).subspan(std::size_t{index} * glyphBytes(format), glyphBytes(format));
}

// Glyphs `first` to `first + count - 1` of `font` in rows: each row ceil(width / 8) bytes, the
// leftmost dot in bit 7, the bits past the width zero.
Bytes inRows(const Bytes& font, const FontFormat& format, std::uint32_t first, std::uint32_t count) {
    const std::uint32_t rowBytes = (format.width + 7) / 8;
    Bytes rows(std::size_t{count} * format.height * rowBytes, 0);
    for (std::uint32_t g = 0; g < count; ++g)
        for (std::uint32_t y = 0; y < format.height; ++y)
            for (std::uint32_t x = 0; x < format.width; ++x)
                if (dotAt(format, glyphOf(font, format, first + g), x, y))
                    rows[(std::size_t{g} * format.height + y) * rowBytes + x / 8] |=
                        static_cast<std::uint8_t>(0x80u >> (x % 8));
    return rows;
}

// The presets karunel's window opens: GB2312's and the single-byte ones (the other sets' are the
// exporter's and karunel-fonts' so far).
std::vector<std::string> presetNames() {
    std::vector<std::string> names;
    for (const FontPreset& preset : fontPresets())
        if (preset.format.characters == CharacterSet::Gb2312 || preset.format.characters == CharacterSet::SingleByte)
            names.push_back(preset.name);
    return names;
}

class PresetThroughPrograms : public QtWindowFixture, public testing::WithParamInterface<std::string> {
protected:
    void SetUp() override {
        ASSERT_TRUE(fs::exists(kSungtiL)) << kSungtiL << " is missing: run tools/scripts/install-deps.sh as root";
        preset = findPreset(GetParam());
        ASSERT_NE(preset, nullptr);
        file = builtFonts().fileOf(*preset);
        ASSERT_FALSE(file.empty());
        font = readFile(file);
        role = isHanzi(*preset) ? "hanzi" : "ascii";
        fonts = "--" + role + " " + shellQuoted(file) + " --" + role + "-format " + preset->name;
    }

    // The window on the preset's font in its format, as `karunel --hanzi-format` / `--ascii-format`
    // chooses it, beside the other character set's classic font built from the same source.
    void openWindow() {
        const FontPreset& other = *findPreset(isHanzi(*preset) ? "asc16" : "chs16");
        const std::string otherFile = builtFonts().fileOf(other);
        ASSERT_FALSE(otherFile.empty());
        const FormatChoice chosen =
            chooseFormat(FontChoice{file, preset->name}, preset->format.characters, preset->format);
        ASSERT_TRUE(chosen.format) << chosen.message;
        const FontFormats formats =
            isHanzi(*preset) ? FontFormats{other.format, *chosen.format} : FontFormats{*chosen.format, other.format};
        const FontPaths paths =
            isHanzi(*preset) ? FontPaths{otherFile.c_str(), file.c_str()} : FontPaths{file.c_str(), otherFile.c_str()};
        auto opened = openFontsFrom(paths, kReaderFontAccess, formats);
        ASSERT_TRUE(std::holds_alternative<FontPair>(opened));
        window = makeMainWindow(std::get<FontPair>(opened));
        window->dialog.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&window->dialog));
    }

    const FontPreset* preset = nullptr;
    std::string file;
    Bytes font;
    std::string role;   // hanzi or ascii
    std::string fonts;  // the exporter's options that name the font and its format
};

// The preset built at its own size is its full length; the exporter gives back its bytes whole
// with -f bin, and as CHR.ASM records that NASM assembles into the stored bytes; in rows it gives
// the glyphs' dots; the sheet has the size of the format's grid; and the window shows the glyph's
// dots at the dot size that fills the glyph area.
TEST_P(PresetThroughPrograms, BuiltExportedSheetedAndShown) {
    const FontFormat& format = preset->format;
    ASSERT_EQ(font.size(), std::size_t{positionCount(format)} * glyphBytes(format));
    const ShownGlyph shown = shownGlyphOf(format);
    ASSERT_LT(shown.index + 2, positionCount(format));
    const auto glyph = glyphOf(font, format, shown.index);
    ASSERT_TRUE(std::any_of(glyph.begin(), glyph.end(), [](std::uint8_t b) { return b != 0; }))
        << "SungtiL GB drew no ink at index " << shown.index;

    ASSERT_EQ(run(KARUNEL_EXPORT_EXE, fonts + " --all " + role + " -f bin -o all.bin", "export.log"), 0)
        << textOf("export.log");
    EXPECT_EQ(readFile("all.bin"), font);

    const std::string three =
        " --range " + role + ":" + std::to_string(shown.index) + "-" + std::to_string(shown.index + 2);
    ASSERT_EQ(run(KARUNEL_EXPORT_EXE, fonts + three, "export.log"), 0) << textOf("export.log");
#ifdef KARUNEL_NASM
    ASSERT_EQ(run(KARUNEL_NASM, "-f bin -o chr.bin CHR.ASM", "nasm.log"), 0) << textOf("nasm.log");
    const auto stored = std::span(font).subspan(std::size_t{shown.index} * glyphBytes(format), 3 * glyphBytes(format));
    EXPECT_EQ(readFile("chr.bin"), Bytes(stored.begin(), stored.end()));
#endif

    ASSERT_EQ(run(KARUNEL_EXPORT_EXE, fonts + three + " --layout row -f bin -o rows.bin", "export.log"), 0)
        << textOf("export.log");
    EXPECT_EQ(readFile("rows.bin"), inRows(font, format, shown.index, 3));

    ASSERT_EQ(run(KARUNEL_FONTS_EXE, "sheet " + shellQuoted(file) + " --font-format " + preset->name + " -o sheet.png",
                  "sheet.log"),
              0)
        << textOf("sheet.log");
    const QImage sheet("sheet.png");
    ASSERT_FALSE(sheet.isNull());
    EXPECT_EQ(sheet.size(), sheetSizeOf(format));

    openWindow();
    if (HasFatalFailure()) return;
    type(shown.typed);
    EXPECT_EQ(indexNumber(), shown.index);
    const int dot = dotSizeFor(format);
    const QImage picture = canvasPicture();
    const int scale = deviceScale();
    int wrong = 0;
    for (int py = 28 * scale; py < 284 * scale; ++py)
        for (int px = scale; px < 257 * scale; ++px) {
            const int x = px / scale - 1, y = py / scale - 28;
            const int column = x / dot, row = y / dot;
            // Ink fills a dot's cell inside the one-pixel ring the cell's outline leaves.
            const bool inside = x % dot != 0 && x % dot != dot - 1 && y % dot != 0 && y % dot != dot - 1;
            const bool ink = column < static_cast<int>(format.width) && row < static_cast<int>(format.height) &&
                             inside && dotAt(format, glyph, column, row);
            wrong += (picture.pixel(px, py) == kBlue) != ink;
        }
    EXPECT_EQ(wrong, 0);
}

INSTANTIATE_TEST_SUITE_P(Presets, PresetThroughPrograms, testing::ValuesIn(presetNames()),
                         [](const testing::TestParamInfo<std::string>& row) { return row.param; });

// An hzk24s built from SungtiL GB, stored by column, comes back from karunel-export in rows: each
// column's dot y (bit 7 - y % 8 of byte 3x + y / 8) is row y's dot x (bit 7 - x % 8 of byte
// 3y + x / 8), over the whole file.
TEST(PresetReadBack, Hzk24sFromSungtiLInRowsIsItsColumnsTurned) {
    ASSERT_TRUE(fs::exists(kSungtiL)) << kSungtiL << " is missing: run tools/scripts/install-deps.sh as root";
    TempWorkingDir dir;
    const std::string file = builtFonts().fileOf(*findPreset("hzk24s"));
    ASSERT_FALSE(file.empty());
    const Bytes columns = readFile(file);
    ASSERT_EQ(columns.size(), 6768u * 72);
    ASSERT_EQ(run(KARUNEL_EXPORT_EXE,
                  "--hanzi " + shellQuoted(file) + " --hanzi-format hzk24s --all hanzi --layout row -f bin -o rows.bin",
                  "export.log"),
              0)
        << textOf("export.log");
    const Bytes rows = readFile("rows.bin");
    ASSERT_EQ(rows.size(), columns.size());
    Bytes turned(columns.size(), 0);
    std::size_t ink = 0;
    for (std::size_t g = 0; g < columns.size() / 72; ++g)
        for (std::size_t x = 0; x < 24; ++x)
            for (std::size_t y = 0; y < 24; ++y)
                if (columns[g * 72 + x * 3 + y / 8] & (0x80u >> (y % 8))) {
                    turned[g * 72 + y * 3 + x / 8] |= static_cast<std::uint8_t>(0x80u >> (x % 8));
                    ++ink;
                }
    EXPECT_GT(ink, 6763u * 40);
    const auto differs = std::mismatch(rows.begin(), rows.end(), turned.begin());
    EXPECT_TRUE(differs.first == rows.end()) << "first differs at byte " << (differs.first - rows.begin()) << ", glyph "
                                             << (differs.first - rows.begin()) / 72;
}

}  // namespace
