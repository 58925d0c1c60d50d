#pragma once
// The typing and scrolling cases that the in-memory dialog (viewer_state_test.cpp) and the Qt
// widgets (qt/main_window_test.cpp) both run. Fonts: Asc16 of 256 glyphs and chs16 of 8,836, so
// the last indices are 255 and 8,835. The Wine tests do not run these rows: e2e/test_karunel.py
// keeps tables of its own for the real controls, written by hand in the same spirit (on a chs16
// of 2,000 glyphs, with some rows these lack), so a row added here is not run there.

#include <array>
#include <cstdint>
#include <ostream>

#include "core/font_files.h"
#include "viewer/viewer_state.h"

// Texts put into the field one after another, as typing or pasting puts them (GB2312 bytes), and
// the glyph that must then be on show.
struct TypingCase {
    const char* name;
    std::array<const char*, 2> texts;  // a null entry ends the list early
    FontKind kind;
    std::uint32_t index;
};

inline constexpr TypingCase kTypingCases[] = {
    {"Ascii", {"A", nullptr}, FontKind::Asc16, 0x41},
    {"Chinese", {"\xB0\xA1", nullptr}, FontKind::Chs16, 1410},  // 啊
    {"FirstGb2312Code", {"\xA1\xA1", nullptr}, FontKind::Chs16, 0},
    {"LastGb2312Code", {"\xFE\xFE", nullptr}, FontKind::Chs16, 8835},
    {"SecondCharacterPlaysNoPart", {"AB", nullptr}, FontKind::Asc16, 0x41},
    {"LeadByteBeforeAscii",
     {"\xB0"
      "A",
      nullptr},
     FontKind::Asc16,
     0xB0},
    {"A0IsNoGb2312Row", {"\xA0\xA1", nullptr}, FontKind::Asc16, 0xA0},
    {"ClearingKeepsTheView", {"\xB0\xA1", ""}, FontKind::Chs16, 1410},
    {"SwitchToChs16", {"A", "\xB0\xA1"}, FontKind::Chs16, 1410},
    {"SwitchToAsc16", {"\xB0\xA1", "A"}, FontKind::Asc16, 0x41},
};

// One scroll action from index `from` of `kind` (reached by typing a character of that font, then
// set in the state), and where it leaves the view. `moves` is false where the action must change
// nothing: no field text, no update.
struct ScrollCase {
    const char* name;
    FontKind kind;
    std::uint32_t from;
    ScrollAction action;
    std::uint16_t position;
    std::uint32_t expected;
    bool moves;
};

inline constexpr ScrollCase kScrollCases[] = {
    {"LineLeft", FontKind::Chs16, 100, ScrollAction::LineLeft, 0, 99, true},
    {"LineLeftAtZero", FontKind::Chs16, 0, ScrollAction::LineLeft, 0, 0, false},
    {"LineRight", FontKind::Asc16, 65, ScrollAction::LineRight, 0, 66, true},
    {"LineRightAtEnd", FontKind::Asc16, 255, ScrollAction::LineRight, 0, 255, false},
    {"LineRightPastEnd", FontKind::Chs16, 8900, ScrollAction::LineRight, 0, 8901, true},
    {"PageLeftFrom17", FontKind::Chs16, 17, ScrollAction::PageLeft, 0, 1, true},
    {"PageLeftFrom16", FontKind::Chs16, 16, ScrollAction::PageLeft, 0, 0, true},
    {"PageLeftFrom0", FontKind::Chs16, 0, ScrollAction::PageLeft, 0, 0, false},
    {"PageRight", FontKind::Chs16, 100, ScrollAction::PageRight, 0, 116, true},
    {"PageRightNearEnd", FontKind::Asc16, 252, ScrollAction::PageRight, 0, 255, true},
    {"PageRightAtEnd", FontKind::Asc16, 255, ScrollAction::PageRight, 0, 255, false},
    {"PageRightPastEnd", FontKind::Chs16, 8900, ScrollAction::PageRight, 0, 8835, true},
    {"ThumbTrack", FontKind::Chs16, 5, ScrollAction::ThumbTrack, 7000, 7000, true},
    {"ThumbPosition", FontKind::Asc16, 5, ScrollAction::ThumbPosition, 200, 200, true},
    {"EndScroll", FontKind::Chs16, 5, ScrollAction::Other, 3000, 5, false},
};

// A character of `kind` to type before a scroll case: "A" or 啊.
inline const char* characterOf(FontKind kind) { return kind == FontKind::Asc16 ? "A" : "\xB0\xA1"; }

// A failing row is named by its name alone.
inline void PrintTo(const TypingCase& c, std::ostream* out) { *out << c.name; }
inline void PrintTo(const ScrollCase& c, std::ostream* out) { *out << c.name; }
