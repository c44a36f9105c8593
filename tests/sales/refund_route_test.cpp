// What the clerk sees when a refund cannot be posted because an account on its way has
// left the chart: the return and credit note dialogs, typed into key by key, stay open
// with the reason in the interface language, and nothing is stored.
#include "sales_screens_fixture.h"
#include "seeded_store_fixture.h"
#include "screenshots.h"

#include "screens/sales/price_adjustment_dialog.h"
#include "screens/sales/sale_return_dialog.h"
#include "services/database.h"
#include "services/database_service.h"
#include "widgets/floating_message.h"

#include <QLineEdit>
#include <QPushButton>

namespace {

// Lets a test remove one account from a working store and put it back afterwards. Both helpers
// write to the accounts table directly and then reload the service's chart, so the refund code
// works from the same accounts as the table. The row that removeAccount returns must go back
// through restoreAccount before the same account can be removed again.
class RefundRouteTest : public SalesScreensTest
{
protected:
    // Takes the account out of the chart; answers its row, to put it back.
    Json removeAccount(const QString &accountNo)
    {
        Database &db = m_service->database();
        // Read before the delete, because this row becomes the only copy of the account; at(0)
        // relies on the account being in the table.
        const Json row = db.query("SELECT * FROM accounts WHERE accountNo = ?", Json::array({ss(accountNo)})).at(0);
        db.execute("DELETE FROM accounts WHERE accountNo = ?", Json::array({ss(accountNo)}));
        m_service->accountChart().reload();
        return row;
    }
    void restoreAccount(const Json &row)
    {
        m_service->database().insert("accounts", row);
        m_service->accountChart().reload();
    }
    static QString messageOf(QWidget *dialog)
    {
        // With no message showing, the answer is an empty string, so a silent refusal fails the
        // text comparison instead of dereferencing null.
        const FloatingMessage *message = FloatingMessage::current(dialog);
        return message ? message->text() : QString();
    }
};

} // namespace

// All four passes, two languages by two dialogs, share one store, so each makes its own sale and
// puts the account back at its end.
TEST_F(RefundRouteTest, TheDialogsSayWhyTheRefundIsRefused)
{
    openStore();
    for (const char *language : {"en", "ar"}) {
        setLanguage(QString::fromLatin1(language));
        for (const bool credit : {false, true}) {
            SCOPED_TRACE(std::string(language) + (credit ? " credit note" : " return"));
            // Stored while the chart is still whole, so only the refund meets the missing account.
            const Sell sale = storeSale(QStringLiteral("Cash"),
                                        {line(QStringLiteral("water"), QStringLiteral("u-bottle"), 2, 10, 1.5)});
            const int documents = int(documentsOf(sale).size());
            const Json returns = removeAccount(QStringLiteral("422"));
            QWidget *dialog = nullptr;
            QPushButton *action = nullptr;
            if (credit) {
                auto *note = new CreditNoteDialog(sale, *m_service, m_window.get());
                note->open();
                // The entry is valid, 8 against a price of 10, as is returning 1 of the 2 sold
                // below, so the missing account is what stops the refund.
                QTest::keyClicks(note->priceField(0), QStringLiteral("8"));
                dialog = note;
                action = note->createButton();
            } else {
                auto *back = new SaleReturnDialog(sale, *m_service, m_window.get());
                back->open();
                QTest::keyClicks(back->quantityField(0), QStringLiteral("1"));
                dialog = back;
                action = back->processButton();
            }
            // A click on a disabled button does nothing, so the checks below would not be testing
            // the refusal.
            ASSERT_TRUE(action->isEnabled());
            QTest::mouseClick(action, Qt::LeftButton);
            EXPECT_FALSE(dialog->isHidden());
            EXPECT_EQ(messageOf(dialog), missingAccountRefusal(QString::fromLatin1(language), QStringLiteral("422"),
                                                               QStringLiteral("مردودات المبيعات")));
            EXPECT_EQ(int(documentsOf(sale).size()), documents);
            saveScreenshot(m_window.get(),
                           QStringLiteral("refund_refused_%1_%2")
                               .arg(QLatin1String(credit ? "credit" : "return"), QLatin1String(language)),
                           0, screenshotFolder(), kScreenSizes);
            dialog->close();
            // Deletion waits for the event loop, so the dialog is not destroyed while its own
            // events may still be pending.
            dialog->deleteLater();
            restoreAccount(returns);
        }
    }
}
