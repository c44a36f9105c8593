/*
 * Types into a one-line dialog and checks what its submitted signal carries for each way of ending
 * it: a confirmed text closes the dialog and is sent once, unchanged, while the other ways close
 * it and send nothing.
 */
#include "sales_screens_fixture.h"

#include "screens/settings/contact_line_dialog.h"

#include <QLineEdit>
#include <QPushButton>
#include <QSignalSpy>

// A blank is a line as typed; an empty field keeps the dialog open; Cancel, the close
// mark and a tap outside give nothing.
TEST_F(SalesScreensTest, ContactLineDialogReturnsTheTextAsTyped)
{
    open();
    auto *dialog = new ContactLineDialog(m_window.get());
    QSignalSpy lines(dialog, &ContactLineDialog::submitted);
    dialog->open();
    ASSERT_TRUE(eventually([&] { return dialog->field()->hasFocus(); }));
    // The button and Return are both tried on the empty field; the count of one further down also
    // proves that neither of them sent anything.
    dialog->findChild<QPushButton *>(QStringLiteral("saveButton"))->click();
    QTest::keyClick(dialog->field(), Qt::Key_Return);
    EXPECT_FALSE(dialog->isClosed());
    QTest::keyClick(dialog->field(), Qt::Key_Space);
    QTest::keyClick(dialog->field(), Qt::Key_Return);
    EXPECT_TRUE(dialog->isClosed());
    ASSERT_EQ(lines.count(), 1);
    EXPECT_EQ(lines.first().first().toString(), QStringLiteral(" "));

    for (const char *way : {"cancelButton", "closeButton", "outside"}) {
        auto *other = new ContactLineDialog(m_window.get());
        QSignalSpy none(other, &ContactLineDialog::submitted);
        other->open();
        QTest::keyClicks(other->field(), QStringLiteral("0500"));
        // The click goes to the dialog widget itself, near its top left corner, which counts as
        // outside.
        if (QLatin1String(way) == QLatin1String("outside"))
            QTest::mouseClick(other, Qt::LeftButton, {}, QPoint(3, 3));
        else
            other->findChild<QPushButton *>(QString::fromLatin1(way))->click();
        EXPECT_TRUE(other->isClosed()) << way;
        EXPECT_EQ(none.count(), 0) << way;
    }
}
