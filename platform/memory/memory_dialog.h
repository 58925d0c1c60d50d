#pragma once
// The dialog in memory, for tests, the fuzzer and the benchmarks: its controls behave as the platform's do where the
// viewer relies on it. Setting the field's text reports the change at once (re-entering the
// viewer, as the dialog procedure routes it); the field gives back what a code-page-936 edit
// control gives back; the scroll bar keeps its thumb inside its range.

#include <cstdint>
#include <string>

#include "platform/memory/memory_surface.h"
#include "viewer/viewer_state.h"

struct DialogWindow {
    std::string charField;  // raw GB2312 bytes, as the edit control would give them back
    // The label starts with the dialog template's text, as the viewer's state does.
    std::string indexLabel = kIndexLabelAtStart;
    std::string fontLabel;
    std::int32_t scrollMinimum = 0;
    std::int32_t scrollMaximum = 0;
    std::int32_t scrollPosition = 0;
    MemoryClientArea client = makeClientArea(kDialogClientWidth, kDialogClientHeight, kClassicButtonFace);
    // Where a change of the field is reported; nothing is reported while it is null.
    ViewerContext* viewer = nullptr;
    int fieldChangeReports = 0;
};

// What an edit control on a code-page-936 system gives back for `bytes`: a lead byte 0x81-0xFE
// without a valid trail byte becomes one "?" and takes the following byte with it.
std::string roundTripThroughEditControl(const std::string& bytes);

// Types `text` into the field as a user would: the text is stored and the change reported.
void typeIntoCharField(DialogWindow& dialog, const std::string& text);
