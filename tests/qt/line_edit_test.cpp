// The QLineEdit behaviour the viewer rests on.

#include <gtest/gtest.h>

#include <QLineEdit>

namespace {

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
