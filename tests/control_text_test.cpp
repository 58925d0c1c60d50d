// A code-page-936 control's text through glibc's iconv: the bytes set, the character shown, the
// bytes given back, as the edit control on a Chinese Windows gives them. The Windows binding runs
// the same cases under Wine (wine/control_text_check.cpp).

#include <gtest/gtest.h>

#include "core/text_conversion.h"
#include "support/case_name.h"
#include "support/control_text_cases.h"

namespace {

class ControlBytes : public testing::TestWithParam<ControlBytesCase> {};

// Bytes set, the character shown, the bytes read back: as a code-page-936 edit control does.
TEST_P(ControlBytes, GivesBackWhatTheEditControlGivesBack) {
    const ControlBytesCase& c = GetParam();
    const std::string shown = utf8FromControlBytes(c.set);
    ASSERT_FALSE(shown.empty());
    EXPECT_EQ(utf8CharacterAt(shown, 0).codePoint, c.shown);
    EXPECT_EQ(controlBytesFromUtf8(shown), c.readBack);
}

INSTANTIATE_TEST_SUITE_P(Cases, ControlBytes, testing::ValuesIn(kControlBytesCases), CaseName());

class ControlText : public testing::TestWithParam<ControlTextCase> {};

// Text typed into the control, the bytes it gives back.
TEST_P(ControlText, ReadsBackAsTheEditControlDoes) {
    EXPECT_EQ(controlBytesFromUtf8(GetParam().typed), GetParam().readBack);
}

INSTANTIATE_TEST_SUITE_P(Cases, ControlText, testing::ValuesIn(kControlTextCases), CaseName());

}  // namespace
