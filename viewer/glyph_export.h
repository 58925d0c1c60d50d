#pragma once
// The export button: the glyph on show, as a CHR.ASM record, appended to CHR.ASM.

#include "viewer/viewer_state.h"

// Appends the glyph on show to CHR.ASM in the working directory. Returns whether it landed; a
// failed append leaves the file as it was.
bool appendGlyphToChrAsm(const ViewerState& state);
