#pragma once
// The export button: the glyph on show, as a CHR.ASM record, appended to CHR.ASM.

#include "core/chr_asm_record.h"
#include "viewer/viewer_state.h"

// Appends the glyph on show, in its font's own storage, to CHR.ASM in the working directory. Returns what the append
// did: a failed one leaves the file as it was, unless the cut-back failed too (PartLeft).
AppendResult appendGlyphToChrAsm(const ViewerState& state);
