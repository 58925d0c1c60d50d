#pragma once
// The editing cases that the editor core without a toolkit (editor_core_test.cpp) and the Qt
// window (qt/edit_window_test.cpp) both run, each through a driver of its own that works the
// editor as its user does. The font: a chs16 of every row, all paper, so 啊 is index 1410.

#include <array>
#include <cstdint>
#include <ostream>

#include "editor/font_editor.h"

// One thing the user does.
enum class EditAct { None, GoTo, GridKey, DotKey, ToggleDot, Stroke, Undo, Redo, Copy, Paste, Save };

struct EditDo {
    EditAct act = EditAct::None;
    const char* text = nullptr;  // GoTo: what is typed in the go-to field
    EditKey key = EditKey::Other;
    bool shift = false;
    EditPoint from;  // Stroke: pressed on this dot, dragged to `to` in one move, released
    EditPoint to;
};

// The steps, as a row writes them.
constexpr EditDo doGoTo(const char* text) { return {EditAct::GoTo, text, EditKey::Other, false, {}, {}}; }
constexpr EditDo doGridKey(EditKey key, bool shift = false) { return {EditAct::GridKey, nullptr, key, shift, {}, {}}; }
constexpr EditDo doDotKey(EditKey key) { return {EditAct::DotKey, nullptr, key, false, {}, {}}; }
constexpr EditDo doStroke(EditPoint from, EditPoint to) {
    return {EditAct::Stroke, nullptr, EditKey::Other, false, from, to};
}
constexpr EditDo doAct(EditAct act) { return {act, nullptr, EditKey::Other, false, {}, {}}; }

// What the user then sees: the current glyph, how many are selected, one dot of a glyph, and
// whether the font is marked modified.
struct EditCase {
    const char* name;
    std::array<EditDo, 6> steps;
    std::uint32_t current;
    std::uint32_t selected;
    std::uint32_t glyph;  // the dot (dot.x, dot.y) of this glyph is `ink`
    EditPoint dot;
    bool ink;
    bool modified;
};

inline constexpr std::uint32_t kEditAh = 1410;  // 啊, B0A1

inline constexpr EditCase kEditCases[] = {
    {"GoToByCharacter", {{doGoTo("啊")}}, kEditAh, 1, kEditAh, {0, 0}, false, false},
    {"ArrowsMove",
     {{doGoTo("啊"), doGridKey(EditKey::Right), doGridKey(EditKey::Down)}},
     kEditAh + 95,
     1,
     kEditAh,
     {0, 0},
     false,
     false},
    {"ShiftExtends",
     {{doGoTo("啊"), doGridKey(EditKey::Right, true), doGridKey(EditKey::Right, true)}},
     kEditAh + 2,
     3,
     kEditAh,
     {0, 0},
     false,
     false},
    {"SpaceFixesADot",
     {{doGoTo("啊"), doDotKey(EditKey::Right), doAct(EditAct::ToggleDot)}},
     kEditAh,
     1,
     kEditAh,
     {1, 0},
     true,
     true},
    {"StrokeDraws", {{doGoTo("啊"), doStroke({2, 3}, {5, 3})}}, kEditAh, 1, kEditAh, {4, 3}, true, true},
    {"UndoTakesBack",
     {{doGoTo("啊"), doAct(EditAct::ToggleDot), doAct(EditAct::Undo)}},
     kEditAh,
     1,
     kEditAh,
     {0, 0},
     false,
     false},
    {"RedoMakesAgain",
     {{doGoTo("啊"), doAct(EditAct::ToggleDot), doAct(EditAct::Undo), doAct(EditAct::Redo)}},
     kEditAh,
     1,
     kEditAh,
     {0, 0},
     true,
     true},
    {"CopyAndPaste",
     {{doGoTo("啊"), doAct(EditAct::ToggleDot), doAct(EditAct::Copy), doGoTo("1"), doAct(EditAct::Paste)}},
     1,
     1,
     1,
     {0, 0},
     true,
     true},
    {"SaveClearsTheMark",
     {{doGoTo("啊"), doAct(EditAct::ToggleDot), doAct(EditAct::Save)}},
     kEditAh,
     1,
     kEditAh,
     {0, 0},
     true,
     false},
    {"UndoAfterSaveMarksAgain",
     {{doGoTo("啊"), doAct(EditAct::ToggleDot), doAct(EditAct::Save), doAct(EditAct::Undo)}},
     kEditAh,
     1,
     kEditAh,
     {0, 0},
     false,
     true},
};

inline std::ostream& operator<<(std::ostream& out, const EditCase& row) { return out << row.name; }

// What a binding does for each step; the case runner below walks a row through it.
struct EditDriver {
    virtual ~EditDriver() = default;
    virtual void goTo(const char* text) = 0;
    virtual void gridKey(EditKey key, bool shift) = 0;
    virtual void dotKey(EditKey key) = 0;
    virtual void toggleDot() = 0;
    virtual void stroke(EditPoint from, EditPoint to) = 0;
    virtual void undo() = 0;
    virtual void redo() = 0;
    virtual void copy() = 0;
    virtual void paste() = 0;
    virtual void save() = 0;
    virtual const FontEditor& core() = 0;
};

inline void runEditSteps(EditDriver& driver, const EditCase& row) {
    for (const EditDo& step : row.steps) {
        switch (step.act) {
            case EditAct::None:
                return;
            case EditAct::GoTo:
                driver.goTo(step.text);
                break;
            case EditAct::GridKey:
                driver.gridKey(step.key, step.shift);
                break;
            case EditAct::DotKey:
                driver.dotKey(step.key);
                break;
            case EditAct::ToggleDot:
                driver.toggleDot();
                break;
            case EditAct::Stroke:
                driver.stroke(step.from, step.to);
                break;
            case EditAct::Undo:
                driver.undo();
                break;
            case EditAct::Redo:
                driver.redo();
                break;
            case EditAct::Copy:
                driver.copy();
                break;
            case EditAct::Paste:
                driver.paste();
                break;
            case EditAct::Save:
                driver.save();
                break;
        }
    }
}
