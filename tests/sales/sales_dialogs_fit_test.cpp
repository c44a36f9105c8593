#include "sales_screens_fixture.h"
#include "screenshots.h"
#include "window_fit.h"

#include "screens/sales/price_adjustment_dialog.h"
#include "screens/sales/sale_return_dialog.h"

#include <gmock/gmock.h>

#include <QFrame>
#include <QLineEdit>

namespace {

class SalesDialogsFitTest : public SalesScreensTest
{
protected:
    // Types into a field of the dialog as the user does, then waits for the card to settle.
    static void type(OverlayDialog *dialog, const QString &field, const QString &text)
    {
        auto *edit = dialog->findChild<QLineEdit *>(field);
        ASSERT_NE(edit, nullptr) << field.toStdString();
        edit->setFocus();
        edit->selectAll();
        QTest::keyClicks(edit, text);
        QTest::qWait(50);
    }
};

} // namespace

// The return, credit note and debit note dialogs at 1366 x 768 and 1024 x 768 in both
// languages: their buttons whole inside the window, and their card's top-left corner
// where it opened once a quantity or a price is typed and their summary appears.
TEST_F(SalesDialogsFitTest, RefundDialogsStayPutAndKeepTheirButtonsInSight)
{
    openStore();
    const Sell sale = storeSale(QStringLiteral("Cash"), {line(QStringLiteral("water"), QStringLiteral("u-bottle"), 2, 50, 7.5),
                                                         line(QStringLiteral("juice"), QStringLiteral("u-can"), 3, 4)});
    for (const QString &language : {QStringLiteral("en"), QStringLiteral("ar")}) {
        setLanguage(language);
        for (const QSize &size : {QSize(1366, 768), QSize(1024, 768)}) {
            m_window->resize(size);
            QApplication::processEvents();
            struct Case
            {
                const char *name;
                std::function<OverlayDialog *()> open;
                const char *field;
                const char *typed;
            };
            const Case cases[] = {
                {"return", [&] { return new SaleReturnDialog(sale, *m_service, m_window.get()); }, "quantityField_0", "1"},
                {"credit", [&] { return new CreditNoteDialog(sale, *m_service, m_window.get()); }, "priceField_0", "40"},
                {"debit", [&] { return new DebitNoteDialog(sale, *m_service, m_window.get()); }, "priceField_0", "60"},
            };
            for (const Case &c : cases) {
                const std::string what = std::string(c.name) + " " + language.toStdString() + " " + std::to_string(size.width());
                OverlayDialog *dialog = c.open();
                dialog->open();
                ASSERT_TRUE(eventually([dialog] { return dialog->card()->isVisible(); })) << what;
                QTest::qWait(50);
                const QPoint opened = dialog->card()->pos();
                EXPECT_THAT(primaryButtonsOutsideWindow(m_window.get()), ::testing::IsEmpty()) << what;
                type(dialog, QString::fromLatin1(c.field), QString::fromLatin1(c.typed));
                EXPECT_EQ(dialog->card()->pos(), opened) << what;
                EXPECT_THAT(primaryButtonsOutsideWindow(m_window.get()), ::testing::IsEmpty()) << what;
                saveScreenshot(m_window.get(), QStringLiteral("fit_%1_%2_%3").arg(QString::fromLatin1(c.name), language).arg(size.width()));
                closeOverlayDialogs();
                flushDeletes();
            }
        }
    }
}
