// karunel-edit from a key in the Text field to the arrays panel's text, on the core path the
// window takes (the text's glyphs picked from the open fonts, drawn from the font file where not
// drawn yet, written by arrayOutput), against one full render of the window to an offscreen
// image, in the same run. The fonts are drawn lazily from gbsn00lp.ttf, as karunel-edit --from
// draws them: "cold" is a key whose glyphs are not drawn yet, "warm" one whose glyphs are.
// Prints each case's ratio to the render; times vary from machine to machine, ratios much less.

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QImage>
#include <QLineEdit>
#include <cstdio>
#include <memory>
#include <span>
#include <string>
#include <variant>
#include <vector>

#include "bench/update_ratio.h"
#include "core/char_codes.h"
#include "core/gb2312_grid.h"
#include "core/text_conversion.h"
#include "editor/array_panel.h"
#include "editor/edit_text.h"
#include "editor/font_drawing.h"
#include "karunel-edit/qt/edit_window.h"

namespace {

constexpr char kFontFile[] = "/usr/share/fonts/truetype/arphic-gbsn00lp/gbsn00lp.ttf";
constexpr char kMenuText[] = "温度设置返回确定";

// The first `count` hanzi of GB2312 from 啊 on, as UTF-8: a long text of distinct characters.
std::string firstHanzi(std::uint32_t count) {
    std::string text;
    for (std::uint32_t index = chs16IndexOf(0xB0, 0xA1); count != 0; ++index, --count) {
        CharBuffer code{};
        textFromIndex(FontKind::Chs16, index, code);
        text += utf8FromGb2312(std::string(reinterpret_cast<const char*>(code.data()), 2)).value_or("");
    }
    return text;
}

// The fonts of one size as drawNewFonts gives them, baseline chosen, nothing else drawn: copied
// for each cold key.
struct DrawnSize {
    std::vector<NewFont> fonts;
    std::string problem;
};

const DrawnSize& drawnSize(int dots) {
    static std::vector<std::pair<int, std::unique_ptr<DrawnSize>>> sizes;
    for (const auto& [size, drawn] : sizes)
        if (size == dots) return *drawn;
    auto drawn = std::make_unique<DrawnSize>();
    auto made = drawNewFonts(FontSourceRequest{kFontFile}, std::to_string(dots));
    if (auto* fonts = std::get_if<std::vector<NewFont>>(&made))
        drawn->fonts = std::move(*fonts);
    else
        drawn->problem = std::get<OpenFailure>(made).message;
    sizes.emplace_back(dots, std::move(drawn));
    return *sizes.back().second;
}

std::vector<FontEditor> editorsOf(const DrawnSize& drawn) {
    std::vector<FontEditor> editors;
    for (const NewFont& font : drawn.fonts) editors.push_back(makeNewFontEditor(font));
    return editors;
}

// The arrays text of `text` over `fonts`, as the window makes it for a key in the Text field.
std::string textArrays(const std::string& text, std::vector<FontEditor>& fonts, const ArrayOptions& options) {
    std::vector<const FontDocument*> documents;
    for (const FontEditor& font : fonts) documents.push_back(&font.document);
    const TextGlyphs glyphs = pickTextGlyphs(text, documents, std::nullopt, false);
    std::vector<PanelGlyph> shown;
    for (const TextGlyph& glyph : foundTextGlyphs(glyphs)) {
        drawGlyphs(fonts[glyph.font], std::span(&glyph.index, 1));
        shown.push_back({&fonts[glyph.font], glyph.index});
    }
    const ArrayOutput output = arrayPanelOutput(shown, options);
    return arrayPanelText(output.bytes, options.style.format);
}

ArrayOptions cArrays() {
    ArrayOptions options;
    options.style.format = OutputFormat::C;
    options.arrangement = ArrayArrangement::TextOrder;
    return options;
}

void keyToArrays(benchmark::State& run, int dots, std::string text, bool cold) {
    const DrawnSize& drawn = drawnSize(dots);
    if (!drawn.problem.empty()) {
        run.SkipWithError(drawn.problem.c_str());
        return;
    }
    const ArrayOptions options = cArrays();
    std::vector<FontEditor> fonts = editorsOf(drawn);
    std::size_t bytes = textArrays(text, fonts, options).size();
    for (auto _ : run) {
        if (cold) {
            run.PauseTiming();
            fonts = editorsOf(drawn);
            run.ResumeTiming();
        }
        bytes = textArrays(text, fonts, options).size();
        benchmark::DoNotOptimize(bytes);
    }
    run.counters["bytes"] = static_cast<double>(bytes);
}

// The window as the text has it: 16-dot fonts drawn from the same file, the menu's text typed,
// the arrays panel open. One iteration renders it whole into an image of its pixels.
void windowRender(benchmark::State& run) {
    EditWindow window;
    if (!window.newFromFont(FontSourceRequest{kFontFile}, "16")) {
        run.SkipWithError("the font cannot be drawn");
        return;
    }
    window.textPanel().field().setText(QString::fromUtf8(kMenuText));
    window.show();
    window.showArrays();
    QApplication::processEvents();
    QImage image(window.size() * window.devicePixelRatio(), QImage::Format_ARGB32_Premultiplied);
    image.setDevicePixelRatio(window.devicePixelRatio());
    for (auto _ : run) {
        window.render(&image);
        benchmark::ClobberMemory();
    }
    run.counters["pixels"] = static_cast<double>(image.width()) * image.height();
}

}  // namespace

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    struct Case {
        std::string name;
        int dots;
        std::string text;
        bool cold;
    };
    std::vector<Case> cases;
    for (const int dots : {16, 24, 48})
        for (const bool cold : {false, true})
            cases.push_back({"Menu" + std::to_string(dots) + (cold ? "Cold" : "Warm"), dots, kMenuText, cold});
    const std::string long500 = firstHanzi(500);
    cases.push_back({"Hanzi500At48Warm", 48, long500, false});
    cases.push_back({"Hanzi500At48Cold", 48, long500, true});

    const char* render = "WindowRender";
    benchmark::RegisterBenchmark(render, windowRender)->Repetitions(5);
    for (const Case& c : cases) {
        benchmark::RegisterBenchmark(c.name.c_str(), [c](benchmark::State& run) {
            keyToArrays(run, c.dots, c.text, c.cold);
        })->Repetitions(5);
    }
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    update_ratio::RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    if (reporter.failed) return 1;
    const std::optional<double> renderTime = reporter.median(render);
    if (!renderTime || *renderTime <= 0) {
        std::fprintf(stderr, "no ratio: the filter left out %s\n", render);
        return 0;
    }
    for (const Case& c : cases)
        if (const std::optional<double> time = reporter.median(c.name))
            std::printf("%s / window render = %.3f\n", c.name.c_str(), *time / *renderTime);
    return 0;
}
