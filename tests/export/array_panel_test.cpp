// karunel-edit's arrays panel without a toolkit: what it shows against what karunel-export writes
// when run with the panel's own command line, over the fonts as the editor opens them.

#include <gtest/gtest.h>

#include <string>
#include <variant>
#include <vector>

#include "editor/array_panel.h"
#include "export/array_output_cases.h"
#include "export/exporter_process.h"
#include "support/case_name.h"
#include "support/temp_dir.h"

namespace {

FontEditor openedEditor(const std::string& path, const std::string& format) {
    return makeFontEditor(std::get<FontDocument>(openFontDocument(path, format)));
}

// The test's two fonts open in the editor, and a text's glyphs in them as the panel gets them.
struct PanelFonts {
    ArrayFonts files;
    FontEditor hanzi = openedEditor("hanzi.fnt", kHanziDescriptor);
    FontEditor ascii = openedEditor("ascii.fnt", kAsciiDescriptor);

    std::vector<PanelGlyph> glyphs(const std::string& utf8) const {
        std::vector<PanelGlyph> glyphs;
        for (const ArrayGlyph& glyph : files.glyphs(utf8))
            glyphs.push_back({glyph.pick.role == FontRole::Ascii ? &ascii : &hanzi, glyph.pick.index});
        return glyphs;
    }
};

std::string shownText(std::span<const PanelGlyph> glyphs, const ArrayOptions& options) {
    const ArrayOutput output = arrayPanelOutput(glyphs, options);
    EXPECT_EQ(output.error, "");
    return asString(Bytes(output.bytes.begin(), output.bytes.end()));
}

// What karunel-export writes when run with the panel's command line (exporterWrote).
std::string exporterOutput(const ArrayPanelCommand& command, const ArrayOptions& options = {}) {
    EXPECT_EQ(command.line.rfind("karunel-export ", 0), 0u) << command.line;
    const ExporterRun run = runExporter(command.line.substr(std::string("karunel-export ").size()));
    EXPECT_EQ(run.status, 0) << command.line << "\n" << run.err;
    return exporterWrote(run.out, options);
}

class PanelOutput : public testing::TestWithParam<SameOutputCase> {
protected:
    TempWorkingDir dir;
};

// For every format, arrangement and option set, the panel shows byte for byte what its own command
// line makes karunel-export write, and has nothing to warn about.
TEST_P(PanelOutput, IsWhatItsCommandLineWrites) {
    const SameOutputCase& c = GetParam();
    const PanelFonts fonts;
    const std::vector<PanelGlyph> glyphs = fonts.glyphs(c.text);
    const ArrayPanelCommand command = arrayPanelCommand(glyphs, c.options);
    EXPECT_EQ(command.note, "");
    EXPECT_EQ(command.arguments.front(), "karunel-export");
    EXPECT_EQ(exporterOutput(command, c.options), shownText(glyphs, c.options));
}

INSTANTIATE_TEST_SUITE_P(Arrays, PanelOutput, testing::ValuesIn(sameOutputCases()), CaseName());

class PanelCommandNotes : public testing::Test {
protected:
    TempWorkingDir dir;
    PanelFonts fonts;
    ArrayOptions options = optionsFor(OutputFormat::C, ArrayArrangement::TextOrder);
};

// A glyph no typed character picks (a control byte, a byte past 0x7F) is named in the note and
// left out of the command line, which still writes the other glyphs as the panel shows them.
TEST_F(PanelCommandNotes, GlyphsWithoutACharacterAreLeftOutAndNamed) {
    std::vector<PanelGlyph> glyphs = fonts.glyphs("温A");
    glyphs.insert(glyphs.begin() + 1, {{&fonts.ascii, 0x0A}, {&fonts.ascii, 0xB0}});
    const ArrayPanelCommand command = arrayPanelCommand(glyphs, options);
    EXPECT_EQ(command.note, "The command line leaves out ascii 10, ascii 176: no typed character picks them.");
    EXPECT_EQ(exporterOutput(command), shownText(fonts.glyphs("温A"), options));
}

// A font with changes not saved: the panel shows the glyph as edited, and the note says the
// command line reads the file as saved, which is what it writes.
TEST_F(PanelCommandNotes, ModifiedFontIsReadAsSaved) {
    const std::vector<PanelGlyph> glyphs = fonts.glyphs("度");
    const std::string saved = shownText(glyphs, options);
    ASSERT_TRUE(changeGlyphs(
        fonts.hanzi, "Invert", {glyphs[0].index},
        [&](std::uint32_t, std::span<std::uint8_t> glyph) { invertGlyph(fonts.hanzi.document.format, glyph); }));
    const ArrayPanelCommand command = arrayPanelCommand(glyphs, options);
    EXPECT_EQ(command.note, "The command line reads hanzi.fnt as saved, without the changes made here since.");
    EXPECT_NE(shownText(glyphs, options), saved);
    EXPECT_EQ(exporterOutput(command), saved);
}

// Glyphs of a second font of the same kind cannot be read by the same run: they are left out and named.
TEST_F(PanelCommandNotes, SecondFontOfAKindIsLeftOut) {
    writeFile("other.fnt", madeFont(formatOf(kHanziDescriptor)));
    const FontEditor other = openedEditor("other.fnt", kHanziDescriptor);
    std::vector<PanelGlyph> glyphs = fonts.glyphs("温度");
    glyphs.push_back({&other, glyphs[0].index});
    const ArrayPanelCommand command = arrayPanelCommand(glyphs, options);
    EXPECT_EQ(command.note, "The command line reads one font of each kind: it leaves out hanzi " +
                                std::to_string(glyphs[0].index) + ".");
    EXPECT_EQ(exporterOutput(command), shownText(fonts.glyphs("温度"), options));
}

// Save replaces the file whole with the bytes; a file it cannot write is named and nothing is left.
TEST(PanelSave, ReplacesTheFileOrSaysWhy) {
    const TempWorkingDir dir;
    writeFile("font.c", Bytes(100, 'x'));
    const std::vector<std::uint8_t> bytes{'a', 'b', '\n'};
    const SaveResult saved = saveArrayPanelOutput(bytes, "font.c");
    EXPECT_TRUE(saved.saved) << saved.message;
    EXPECT_EQ(readFile("font.c"), Bytes(bytes.begin(), bytes.end()));

    const SaveResult refused = saveArrayPanelOutput(bytes, "missing/font.c");
    EXPECT_FALSE(refused.saved);
    EXPECT_NE(refused.message.find("missing/font.c"), std::string::npos) << refused.message;
    EXPECT_FALSE(std::filesystem::exists("missing"));
}

}  // namespace
