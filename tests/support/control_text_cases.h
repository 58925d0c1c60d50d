#pragma once
// The cases of the conversion between UTF-8 and the bytes a code-page-936 edit control gives
// (core/text_conversion.h), run over each binding: the glibc one (control_text_test.cpp) and the
// Windows one under Wine (wine/control_text_check.cpp). No test framework, so both can take them.

#include <string>

// GB2312 bytes set into a control, the first character it shows, and the bytes it gives back.
struct ControlBytesCase {
    const char* name;
    std::string set;
    char32_t shown;
    std::string readBack;
    // The pair is one the code page leaves unassigned: each binding shows it as a private-use
    // character of its own (`shown` is glibc's), and gives the pair back.
    bool privateUse = false;
};

inline const ControlBytesCase kControlBytesCases[] = {
    {"Ascii", "A ", U'A', "A "},
    {"Chinese", "\xB0\xA1", U'\u554A', "\xB0\xA1"},
    {"MiddleDot", "\xA1\xA4", U'\u00B7', "\xA1\xA4"},  // the code page's own forms
    {"EmDash", "\xA1\xAA", U'\u2014', "\xA1\xAA"},
    {"Euro80", "\x80 ", U'\u20AC', "\x80 "},
    {"ByteFF", "\xFF ", U'\uF8F5', "\xFF "},
    {"Control", "\x05 ", U'\x05', "\x05 "},
    {"LeadByteAndSpace", "\xB0 ", U'?', "?"},  // the space goes with the lead byte
    {"LoneLeadByteAtEnd", "\xB0", U'?', "?"},
    {"GbkPair",
     "\xB0"
     "A",
     U'\u7646',
     "\xB0"
     "A"},
    {"UserDefinedArea", "\xAA\xA1", U'\U000FAAA1', "\xAA\xA1", true},
    {"EmptyGb2312Position", "\xA2\xAB", U'\U000FA2AB', "\xA2\xAB", true},
};

// UTF-8 text typed into a control, and the bytes it gives back.
struct ControlTextCase {
    const char* name;
    std::string typed;
    std::string readBack;
};

inline const ControlTextCase kControlTextCases[] = {
    // Characters code page 936 cannot hold read back as "?", one each.
    {"Hangul", "\xED\x95\x9C", "?"},  // 한
    {"EmojiThenA",
     "\xF0\x9F\x98\x80"
     "A",
     "?A"},
    {"Empty", "", ""},
    // The GB2312 codes that glibc names by other characters than code page 936 read back as their
    // code whichever form is typed.
    {"KatakanaMiddleDot", "\xE3\x83\xBB", "\xA1\xA4"},
    {"MiddleDot", "\xC2\xB7", "\xA1\xA4"},
    {"HorizontalBar", "\xE2\x80\x95", "\xA1\xAA"},
    {"EmDash", "\xE2\x80\x94", "\xA1\xAA"},
};
