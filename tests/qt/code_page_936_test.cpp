// The field's text through code page 936, and the QLineEdit behaviour the viewer rests on.

#include <gtest/gtest.h>

#include <QLineEdit>

#include "platform/qt/code_page_936.h"
#include "support/case_name.h"

namespace {

struct BytesCase {
    const char* name;
    std::string set;       // GB2312 bytes set into the field
    char32_t shown;        // the first character the field shows
    std::string readBack;  // the bytes it gives back
};

class CodePage936 : public testing::TestWithParam<BytesCase> {};

// Bytes set, the character shown, the bytes read back: as a code-page-936 edit control does.
TEST_P(CodePage936, GivesBackWhatTheEditControlGivesBack) {
    const BytesCase& c = GetParam();
    const QString shown = unicodeFromCodePage936(c.set);
    ASSERT_FALSE(shown.isEmpty());
    EXPECT_EQ(shown.toUcs4().front(), c.shown);
    EXPECT_EQ(codePage936FromUnicode(shown), c.readBack);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, CodePage936,
    testing::Values(BytesCase{"Ascii", "A ", U'A', "A "}, BytesCase{"Chinese", "\xB0\xA1", U'\u554A', "\xB0\xA1"},
                    BytesCase{"MiddleDot", "\xA1\xA4", U'\u00B7', "\xA1\xA4"},  // the code page's own forms
                    BytesCase{"EmDash", "\xA1\xAA", U'\u2014', "\xA1\xAA"},
                    BytesCase{"Euro80", "\x80 ", U'\u20AC', "\x80 "}, BytesCase{"ByteFF", "\xFF ", U'\uF8F5', "\xFF "},
                    BytesCase{"Control", "\x05 ", U'\x05', "\x05 "},
                    BytesCase{"LeadByteAndSpace", "\xB0 ", U'?', "?"},  // the space goes with the lead byte
                    BytesCase{"LoneLeadByteAtEnd", "\xB0", U'?', "?"},
                    BytesCase{"GbkPair",
                              "\xB0"
                              "A",
                              U'\u7646',
                              "\xB0"
                              "A"},
                    BytesCase{"UserDefinedArea", "\xAA\xA1", U'\U000FAAA1', "\xAA\xA1"},
                    BytesCase{"EmptyGb2312Position", "\xA2\xAB", U'\U000FA2AB', "\xA2\xAB"}),
    CaseName());

// Characters code page 936 cannot hold read back as "?", one each.
TEST(CodePage936Text, CharactersOutsideTheCodePageReadAsQuestionMarks) {
    EXPECT_EQ(codePage936FromUnicode(QString::fromUtf8("\xED\x95\x9C")), "?");  // 한
    EXPECT_EQ(codePage936FromUnicode(QString::fromUtf8("\xF0\x9F\x98\x80"
                                                       "A")),
              "?A");  // an emoji, then A
    EXPECT_EQ(codePage936FromUnicode(QString()), "");
}

// The GB2312 codes that glibc names by other characters than code page 936 read back as their
// code whichever form is typed.
TEST(CodePage936Text, BothFormsOfATwoFormCodeGiveTheCode) {
    EXPECT_EQ(codePage936FromUnicode(QString::fromUtf8("\xE3\x83\xBB")), "\xA1\xA4");  // katakana middle dot
    EXPECT_EQ(codePage936FromUnicode(QString::fromUtf8("\xC2\xB7")), "\xA1\xA4");      // middle dot
    EXPECT_EQ(codePage936FromUnicode(QString::fromUtf8("\xE2\x80\x95")), "\xA1\xAA");  // horizontal bar
    EXPECT_EQ(codePage936FromUnicode(QString::fromUtf8("\xE2\x80\x94")), "\xA1\xAA");  // em dash
}

// QLineEdit::setText reports the change through textChanged before it returns, with the new text
// already in place, so a handler that reads the field back sees it; and it says nothing when the
// text does not change (which is why the control binding reports every set itself).
TEST(QLineEditBehaviour, SetTextReportsBeforeItReturns) {
    QLineEdit field;
    QString readInside;
    int reports = 0;
    QObject::connect(&field, &QLineEdit::textChanged, [&] {
        ++reports;
        readInside = field.text();
    });
    field.setText("B ");
    EXPECT_EQ(reports, 1);
    EXPECT_EQ(readInside, "B ");
    field.setText("B ");
    EXPECT_EQ(reports, 1);
    field.setText("");
    EXPECT_EQ(reports, 2);
    EXPECT_EQ(readInside, "");
}

}  // namespace
