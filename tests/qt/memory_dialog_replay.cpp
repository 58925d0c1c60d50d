// Replays a sequence of moves on the in-memory dialog, in the working directory, so a test of
// another binding can compare what that one writes and draws with what this one does:
//
//   memory_dialog_replay STEP...
//
// Steps: "type:HEX" puts the GB2312 bytes HEX into the field (an empty HEX clears it);
// "scroll:ACTION:POSITION" works the scroll bar (ACTION a ScrollAction number); "export" appends
// the glyph on show to CHR.ASM; "canvas:FILE" saves the canvas as a binary PPM. Exit status: 0, 1
// when the fonts cannot be opened or a file not written, 2 for an unknown step.

#include <cstdio>
#include <fstream>
#include <string>
#include <variant>

#include "platform/memory/memory_dialog.h"
#include "viewer/dialog_controls.h"
#include "viewer/glyph_export.h"
#include "viewer/viewer_state.h"

namespace {

std::string bytesFromHex(const std::string& hex) {
    std::string bytes;
    for (std::size_t i = 0; i + 1 < hex.size(); i += 2)
        bytes += static_cast<char>(std::stoi(hex.substr(i, 2), nullptr, 16));
    return bytes;
}

bool saveCanvas(const GlyphCanvas& canvas, const std::string& file) {
    const PixelImage& image = surfacePixels(canvas.surface);
    std::ofstream out(file, std::ios::binary | std::ios::trunc);
    out << "P6\n" << image.width << ' ' << image.height << "\n255\n";
    for (const std::uint32_t pixel : image.pixels) {
        const char rgb[3] = {static_cast<char>(pixel >> 16), static_cast<char>(pixel >> 8), static_cast<char>(pixel)};
        out.write(rgb, 3);
    }
    return out.good();
}

}  // namespace

int main(int argc, char** argv) {
    auto opened = openFonts();
    if (!std::holds_alternative<FontPair>(opened)) {
        std::fprintf(stderr, "memory_dialog_replay: the fonts cannot be opened\n");
        return 1;
    }
    const FontPair fonts = std::get<FontPair>(opened);
    ViewerState state;
    DialogWindow dialog;
    GlyphCanvas canvas{};
    ViewerContext viewer{state, fonts, canvas, &dialog};
    startViewer(viewer);
    dialog.viewer = &viewer;

    int status = 0;
    for (int i = 1; i < argc && status == 0; ++i) {
        const std::string step = argv[i];
        if (step.starts_with("type:")) {
            typeIntoCharField(dialog, bytesFromHex(step.substr(5)));
        } else if (step.starts_with("scroll:")) {
            const std::size_t colon = step.find(':', 7);
            const int action = std::stoi(step.substr(7, colon - 7));
            const int position = std::stoi(step.substr(colon + 1));
            onScroll(viewer, static_cast<ScrollAction>(action), static_cast<std::uint16_t>(position));
        } else if (step == "export") {
            if (appendGlyphToChrAsm(state) != AppendResult::Appended) status = 1;
        } else if (step.starts_with("canvas:")) {
            if (!saveCanvas(canvas, step.substr(7))) status = 1;
        } else {
            std::fprintf(stderr, "memory_dialog_replay: unknown step %s\n", step.c_str());
            status = 2;
        }
    }
    destroyGlyphCanvas(canvas);
    closeFonts(fonts);
    return status;
}
