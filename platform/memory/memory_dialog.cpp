/*
 * Implements the in-memory dialog's controls that the viewer calls, plus the test helper that
 * types into the field. Any text put into the field first passes through
 * roundTripThroughEditControl, and both typing and setting the text report a change, which calls
 * back into the viewer through dialog.viewer when one is attached. The scroll setters keep the
 * position clamped to the range, so the viewer sees the same thumb limits it would see on screen.
 */
#include "platform/memory/memory_dialog.h"

#include <algorithm>

#include "core/text_conversion.h"
#include "viewer/dialog_controls.h"

namespace {

// The counter goes up on every change, even while no viewer is attached.
void reportFieldChange(DialogWindow& dialog) {
    ++dialog.fieldChangeReports;
    if (dialog.viewer) onCharFieldChanged(*dialog.viewer);
}

}  // namespace

std::string roundTripThroughEditControl(const std::string& bytes) {
    std::string out;
    for (std::size_t i = 0; i < bytes.size(); ++i) {
        const auto byte = static_cast<unsigned char>(bytes[i]);
        // Example: "\xB0\xA1A" keeps the pair B0 A1 and then 'A'. A lead byte followed by a byte
        // isGbkTrailByte rejects becomes '?' and the two are consumed together, and a lead byte at
        // the very end becomes '?' alone.
        if (!isGbkLeadByte(byte)) {
            out += bytes[i];
        } else if (i + 1 < bytes.size() && isGbkTrailByte(static_cast<unsigned char>(bytes[i + 1]))) {
            out += bytes.substr(i, 2);
            ++i;
        } else {
            out += '?';
            ++i;
        }
    }
    return out;
}

void typeIntoCharField(DialogWindow& dialog, const std::string& text) {
    dialog.charField = roundTripThroughEditControl(text);
    reportFieldChange(dialog);
}

void readCharField(DialogWindow* dialog, CharBuffer& text) {
    // As GetDlgItemTextA with a 3-byte buffer: two bytes at most, then the terminator.
    const std::size_t count = std::min<std::size_t>(dialog->charField.size(), 2);
    std::copy_n(dialog->charField.begin(), count, text.begin());
    // count is at most 2, so the terminator goes at index 2 at the furthest.
    text[count] = 0;
}

void setCharFieldText(DialogWindow* dialog, const CharBuffer& text) {
    // Read as a C string, so the text ends at its first zero byte; the change is reported at once,
    // calling back into the viewer from inside this call.
    dialog->charField = roundTripThroughEditControl(reinterpret_cast<const char*>(text.data()));
    reportFieldChange(*dialog);
}

void setIndexLabelText(DialogWindow* dialog, const std::uint8_t* text) {
    dialog->indexLabel = reinterpret_cast<const char*>(text);
}

void setFontLabelText(DialogWindow* dialog, const char* text) { dialog->fontLabel = text; }

void setScrollRange(DialogWindow* dialog, std::uint32_t maximum) {
    // The platform takes the range as signed ints and keeps the thumb within it.
    dialog->scrollMaximum = static_cast<std::int32_t>(maximum);
    // std::max keeps the upper bound at or above the minimum, which std::clamp requires; for
    // example, a position of 500 with a new maximum of 100 becomes 100.
    dialog->scrollPosition = std::clamp(dialog->scrollPosition, dialog->scrollMinimum,
                                        std::max(dialog->scrollMinimum, dialog->scrollMaximum));
}

void setScrollPosition(DialogWindow* dialog, std::uint32_t position) {
    dialog->scrollPosition = std::clamp(static_cast<std::int32_t>(position), dialog->scrollMinimum,
                                        std::max(dialog->scrollMinimum, dialog->scrollMaximum));
}

MemoryClientArea& clientAreaOf(DialogWindow* window) { return window->client; }
