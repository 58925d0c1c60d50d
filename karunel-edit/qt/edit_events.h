/*
 * Maps Qt key codes and modifier flags onto the editor core's EditKey and EditModifiers, so the
 * core's key handling needs no Qt types.
 */
#pragma once
// Qt's keys and modifiers as the editor core takes them.

#include <Qt>

#include "editor/font_editor.h"

// Return and the keypad's Enter both give Enter. Every other key gives Other, which the core may
// decline to handle.
inline EditKey editKeyOf(int key) {
    switch (key) {
        case Qt::Key_Left:
            return EditKey::Left;
        case Qt::Key_Right:
            return EditKey::Right;
        case Qt::Key_Up:
            return EditKey::Up;
        case Qt::Key_Down:
            return EditKey::Down;
        case Qt::Key_PageUp:
            return EditKey::PageUp;
        case Qt::Key_PageDown:
            return EditKey::PageDown;
        case Qt::Key_Home:
            return EditKey::Home;
        case Qt::Key_End:
            return EditKey::End;
        case Qt::Key_Return:
        case Qt::Key_Enter:
            return EditKey::Enter;
        default:
            return EditKey::Other;
    }
}

// Shift, Control and Alt are passed in that order; every other modifier is dropped.
inline EditModifiers editModifiersOf(Qt::KeyboardModifiers modifiers) {
    return {modifiers.testFlag(Qt::ShiftModifier), modifiers.testFlag(Qt::ControlModifier),
            modifiers.testFlag(Qt::AltModifier)};
}
