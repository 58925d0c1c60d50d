#pragma once
// The undo history of one open font: every change to its bytes as a step that holds the bytes of
// each glyph it changed before and after, and the font's size before and after (a change past the
// end grows the font; its undo shrinks it back). The history is a list of steps and a place in it:
//
//   steps[0 .. done)      made, undone last first
//   steps[done .. end)    undone, redone first first; a new step drops them
//   clean                 the place the font's file matches (saved or opened), if still in the list
//
// Undo and redo are safe to run again on a step: each puts its side's bytes whole.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "editor/font_document.h"

// One glyph a step changed: its bytes before and after.
struct GlyphChangeBytes {
    std::uint32_t index;
    std::vector<std::uint8_t> before;
    std::vector<std::uint8_t> after;
};

// One undoable change, named for the menu ("Draw", "Toggle dot", "Paste", ...).
struct EditStep {
    std::string name;
    std::vector<GlyphChangeBytes> glyphs;
    std::size_t sizeBefore = 0;
    std::size_t sizeAfter = 0;
};

struct EditHistory {
    std::vector<EditStep> steps;
    std::size_t done = 0;
    std::optional<std::size_t> clean = 0;
};

// Adds `step`, already made on the document, after the steps done; the steps undone are dropped
// (and the clean place with them, if it was among them).
void recordStep(EditHistory& history, EditStep step);

// Undoes the last step done on `document`. Returns the indexes of the glyphs it changed, or
// nothing when there is no step to undo.
std::optional<std::vector<std::uint32_t>> undoStep(EditHistory& history, FontDocument& document);

// Redoes the first step undone on `document`, as undoStep.
std::optional<std::vector<std::uint32_t>> redoStep(EditHistory& history, FontDocument& document);

// Marks the place the history is at as matching the file.
inline void markClean(EditHistory& history) { history.clean = history.done; }

// True when the font is as the file has it: the history is at its clean place.
inline bool isClean(const EditHistory& history) { return history.clean == history.done; }

// The name of the step undo or redo would take back or make again; empty when there is none.
std::string undoName(const EditHistory& history);
std::string redoName(const EditHistory& history);
