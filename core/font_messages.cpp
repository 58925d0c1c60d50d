/*
 * Turns a font's problems into the words a message puts after its name: one fixed phrase for each
 * FontProblem, the lock wait given in whole seconds, and a warning for a file longer than its
 * format reads.
 */
#include "core/font_messages.h"

// Integer division drops any part second: a wait of 3000 milliseconds reads "(waited 3 seconds)".
std::string waitedText() { return "(waited " + std::to_string(kLockWaitMilliseconds / 1000) + " seconds)"; }

std::string fontProblemText(FontProblem problem) {
    switch (problem) {
        case FontProblem::Missing:
            return "is missing";
        case FontProblem::Directory:
            return "is a directory";
        case FontProblem::NotRegularFile:
            return "is not a regular file";
        case FontProblem::NoPermission:
            return "cannot be read (no permission)";
        case FontProblem::Held:
            return "is held by another program " + waitedText();
        case FontProblem::ShorterThanOneGlyph:
            return "is shorter than one glyph";
        case FontProblem::TooManyGlyphs:
            return "is too large: it holds more than 4294967295 glyphs";
        // Unreadable falls through to the phrase after the switch, as does any value outside the
        // enumerators.
        case FontProblem::Unreadable:
            break;
    }
    return "cannot be read";
}

std::string longerThanFormatText(std::uint64_t size, const FontFormat& format) {
    // A file is longer only past the whole font plus a remainder shorter than a glyph: 7426 glyphs
    // of 32 bytes take 237632, so up to 237663 bytes gives an empty text.
    if (size <= largestFontFileBytes(format)) return {};
    return "holds " + std::to_string(size) + " bytes, more than the " + std::to_string(positionCount(format)) +
           " glyphs of " + describeFontFormat(format) + " take (" + std::to_string(wholeFontBytes(format)) +
           "): the rest is not read; is that its format?";
}
