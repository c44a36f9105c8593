/*
 * Fills the app with sample data, then opens six checkout dialogs one after another, first in
 * English and then in Arabic, and passes the window to saveScreenshot for each, twelve times in
 * all. One dialog is shown at a time, because the save step closes it before the next is built.
 */
#include "checkout_fixture.h"
#include "screenshots.h"

#include "models/price_preview.h"
#include "screens/selling/price_preview_list_dialog.h"
#include "screens/selling/price_preview_save_dialog.h"
#include "screens/selling/sell_action_dialog.h"
#include "screens/selling/sell_print_action_dialog.h"
#include "services/database_service.h"
#include "services/helpers/price_preview_helper.h"
#include "test_support.h"
#include "widgets/account_form.h"

#include <QLineEdit>
#include <QTest>

// Pictures of the checkout dialogs in both languages for looking at, written as
// checkout-*.png to the folder SARVO_SCREENSHOTS names; without it the dialogs are
// only opened and closed in both languages.
TEST_F(CheckoutTest, Pictures)
{
    m_app->addQuick(QStringLiteral("50"));
    m_app->addQuick(QStringLiteral("100"));
    m_app->addQuick(QStringLiteral("200"));
    // Twelve previews with totals from 115.5 to 1386; numbers 0, 3, 6 and 9 have a customer, so
    // the list has rows with and without one.
    for (int q = 0; q < 12; ++q) {
        PricePreview p;
        p.user = QStringLiteral("cashier");
        p.userName = QStringLiteral("Cashier");
        p.total = 115.5 * (q + 1);
        if (q % 3 == 0) {
            p.customer = QStringLiteral("acc-125001");
            p.customerName = QStringLiteral("Sami");
        }
        // One minute apart, so the rows do not share a creation time.
        p.createdAt = QDateTime::currentDateTime().addSecs(q * 60);
        m_svc->pricePreviewHelper().createPreview(p);
    }
    const QList<SellItem> lines = {waterLine(2, 115, 15, 92), waterLine(1, 57.5, 15, 46)};
    const auto save = [this](const QString &name) {
        saveScreenshot(m_window.get(), QStringLiteral("checkout-") + name, 700);
        closeOverlayDialogs();
        // Lets the event loop run after the close, before the next dialog opens over the same
        // window.
        QTest::qWait(100);
    };
    for (const QString &lang : {QStringLiteral("en"), QStringLiteral("ar")}) {
        setLanguage(lang);
        m_window->setLayoutDirection(lang == QLatin1String("ar") ? Qt::RightToLeft : Qt::LeftToRight);
        (new SellActionDialog(QStringLiteral("Cash"), 1234.5, *m_app, m_window.get()))->open();
        save(QStringLiteral("cash-") + lang);
        auto *dual = new SellActionDialog(QStringLiteral("Dual"), 230, *m_app, m_window.get());
        dual->open();
        // The whole 230 is offered as cash, which leaves nothing for the other part of a split
        // payment: the amount is refused, and the dialog stays open with its error for the
        // picture.
        dual->submit(false);
        save(QStringLiteral("dual-") + lang);
        auto *choice = new SellPrintActionDialog(*m_app, m_window.get());
        choice->open();
        choice->select(SellPrintActionDialog::ActionOption::PrintOnly);
        save(QStringLiteral("print-") + lang);
        (new AccountForm(*m_app, *m_svc->accountByNo(QStringLiteral("125")), std::nullopt, m_window.get()))->open();
        save(QStringLiteral("account-") + lang);
        (new PricePreviewSaveDialog(*m_app, lines, *m_svc->accountByNo(QStringLiteral("125001")), m_window.get()))->open();
        save(QStringLiteral("preview-save-") + lang);
        (new PricePreviewListDialog(*m_app, m_window.get()))->open();
        save(QStringLiteral("preview-list-") + lang);
    }
}
