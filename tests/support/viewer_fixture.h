#pragma once
// A running viewer on small pattern fonts in a temporary folder, with the dialog in memory wired
// as the dialog procedure wires the real one.

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "platform/memory/memory_dialog.h"
#include "support/temp_dir.h"
#include "viewer/dialog_controls.h"
#include "viewer/viewer_state.h"

class ViewerFixture : public testing::Test {
protected:
    // Fonts of the given numbers of glyphs, opened and set up as at the dialog's start.
    void start(std::uint32_t asc16Glyphs = 256, std::uint32_t chs16Glyphs = 8836) {
        writePatternFonts(asc16Glyphs, chs16Glyphs);
        openAndSetUp();
    }

    // The given font bytes as "Asc16" and "chs16", opened and set up as at the dialog's start.
    void startWithFonts(const Bytes& asc16, const Bytes& chs16) {
        writeFile("Asc16", asc16);
        writeFile("chs16", chs16);
        openAndSetUp();
    }

    void openAndSetUp() {
        auto result = openFonts();
        ASSERT_TRUE(std::holds_alternative<FontPair>(result));
        fonts = std::get<FontPair>(result);
        opened = true;
        viewer = std::make_unique<ViewerContext>(ViewerContext{state, fonts, canvas, &dialog});
        startViewer(*viewer);
        dialog.viewer = viewer.get();
    }

    void TearDown() override {
        if (!opened) return;
        destroyGlyphCanvas(canvas);
        closeFonts(fonts);
    }

    void type(const std::string& text) { typeIntoCharField(dialog, text); }
    void scroll(ScrollAction action, std::uint16_t position = 0) { onScroll(*viewer, action, position); }

    // The index label's text after "序号:".
    std::string indexNumber() const { return dialog.indexLabel.substr(5); }

    TempWorkingDir dir;
    FontPair fonts{};
    bool opened = false;
    ViewerState state;
    DialogWindow dialog;
    GlyphCanvas canvas{};
    std::unique_ptr<ViewerContext> viewer;
};
