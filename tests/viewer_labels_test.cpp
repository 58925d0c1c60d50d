// The index label under the glyph: "序号:" and the number of the glyph on show.

#include <gtest/gtest.h>

#include "support/case_name.h"
#include "support/viewer_fixture.h"

namespace {

struct IndexLabelCase {
    const char* name;
    std::uint32_t before;  // the index shown first
    std::uint32_t shown;
    const char* expected;  // the label's whole text
};

class IndexLabel : public ViewerFixture, public testing::WithParamInterface<IndexLabelCase> {};

// "序号:" and the number right after the colon, at least 4 wide; a shorter number after a longer
// one leaves no digit of it behind.
TEST_P(IndexLabel, ShowsTheNumberAfterTheColon) {
    const IndexLabelCase& c = GetParam();
    start(256, 20000);
    type("\xB0\xA1");
    scroll(ScrollAction::ThumbTrack, static_cast<std::uint16_t>(c.before));
    scroll(ScrollAction::ThumbTrack, static_cast<std::uint16_t>(c.shown));
    EXPECT_EQ(dialog.indexLabel, c.expected);
}

INSTANTIATE_TEST_SUITE_P(Cases, IndexLabel,
                         testing::Values(IndexLabelCase{"Zero", 1, 0, "\xD0\xF2\xBA\xC5\x3A   0"},
                                         IndexLabelCase{"TwoDigits", 1, 65, "\xD0\xF2\xBA\xC5\x3A  65"},
                                         IndexLabelCase{"FourDigits", 1, 1410,
                                                        "\xD0\xF2\xBA\xC5\x3A"
                                                        "1410"},
                                         IndexLabelCase{"ShorterAfterLonger", 12345, 7, "\xD0\xF2\xBA\xC5\x3A   7"}),
                         CaseName());

}  // namespace
