/*
 * Plays one long session against a single store, where each step builds on the documents and
 * accounts left by the one before. Sales are adjusted through row buttons and dialogs, as a user
 * would do it, and the list total is checked as documents are added. Printing goes to a folder, so
 * the files there can be counted against the previews run. The stored totals are then compared
 * with hand-worked amounts, and the contact screens follow in the same store.
 */
#include "sales_screens_fixture.h"

#include "models/pos_printer.h"
#include "screens/contacts/contact_row.h"
#include "screens/contacts/contacts_screen.h"
#include "screens/sales/credit_debit_return_option.h"
#include "screens/sales/price_adjustment_dialog.h"
#include "screens/sales/sale_return_dialog.h"
#include "screens/sales/sale_row.h"
#include "screens/sales/sales_screen.h"
#include "services/database_service.h"
#include "services/helpers/pos_printer_helper.h"
#include "services/print_runner.h"
#include "utils/bson_id.h"
#include "widgets/account_form.h"
#include "widgets/delete_alert.h"
#include "widgets/document_list.h"
#include "widgets/document_viewer_dialog.h"

#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QPushButton>

namespace {

class SalesWalkthroughTest : public SalesScreensTest
{
protected:
    // Searches only the rows the list currently holds and gives null when none matches. Callers
    // look the row up again for each step instead of keeping it, since the list reloads in
    // between.
    SaleRow *rowOf(const QString &invoiceNo) const
    {
        for (QWidget *w : list()->rows())
            if (auto *row = qobject_cast<SaleRow *>(w); row && row->sale().invoiceNo == invoiceNo)
                return row;
        return nullptr;
    }
    // Options on the row, the chooser's card: the dialog it opens.
    template<typename T>
    T *choose(const QString &invoiceNo, const char *card)
    {
        SaleRow *row = rowOf(invoiceNo);
        EXPECT_TRUE(row) << invoiceNo.toStdString();
        if (!row)
            return nullptr;
        row->findChild<QPushButton *>(QStringLiteral("optionsButton"))->click();
        auto *chooser = openOverlayDialog<CreditDebitReturnOption>();
        EXPECT_TRUE(chooser);
        QTest::mouseClick(chooser->optionCard(QString::fromLatin1(card)), Qt::LeftButton);
        return openOverlayDialog<T>();
    }
    // Previews a document from its row and prints it.
    void previewAndPrint(const QString &invoiceNo)
    {
        SaleRow *row = rowOf(invoiceNo);
        ASSERT_TRUE(row) << invoiceNo.toStdString();
        row->findChild<QPushButton *>(QStringLiteral("viewInvoiceButton"))->click();
        auto *preview = openOverlayDialog<ViewInvoice>();
        ASSERT_TRUE(preview);
        EXPECT_TRUE(preview->documentLoaded());
        preview->runAction();
        ++m_printed;
    }

    int m_printed = 0;
};

} // namespace

// As a clerk would: in English and then in Arabic, a sale returned in part and then its
// rest, another credited and debited, each document previewed and printed; customers and
// suppliers listed, searched, added, edited, one deletion refused and one done. The store
// stays consistent (SARVO_KEEP_STORE=path keeps a copy for store_check).
TEST_F(SalesWalkthroughTest, ReturnsNotesAndContactsInBothLanguages)
{
    openStore();
    QTemporaryDir printed;
    // cp stands in for the print program and the printer's address is a folder, so a print job
    // leaves a PDF there. The trailing slash makes cp treat the address as a directory.
    m_app->printRunner().setProgram(QStringLiteral("/bin/cp"));
    PosPrinter printer;
    printer.id = BsonId::generate();
    printer.name = QStringLiteral("Front");
    printer.address = printed.path() + QStringLiteral("/");
    printer.type = QStringLiteral("80mm");
    printer.isPrimary = true;
    ASSERT_TRUE(m_service->posPrinterHelper().createPosPrinter(printer));

    const Sell cash = storeSale(QStringLiteral("Cash"), {line(QStringLiteral("water"), QStringLiteral("u-bottle"), 4, 10, 1.5),
                                                         line(QStringLiteral("juice"), QStringLiteral("u-can"), 2, 5, 0.75)});
    const Sell credit = storeSale(QStringLiteral("Delayed"), {line(QStringLiteral("water"), QStringLiteral("u-box"), 2, 50, 7.5)});
    openSales();

    // English: part of the cash sale back.
    auto *back = choose<SaleReturnDialog>(cash.invoiceNo, "return");
    ASSERT_TRUE(back);
    // Takes back 1 of the 4 water and no juice, leaving 3 water and 2 juice for the second return.
    QTest::keyClicks(back->quantityField(0), QStringLiteral("1"));
    back->processButton()->click();
    ASSERT_TRUE(back->isClosed());
    ASSERT_TRUE(listSettles(list()));
    // Two sales and the new return.
    ASSERT_EQ(list()->total(), 3);
    previewAndPrint(qobject_cast<SaleRow *>(list()->rows().first())->sale().invoiceNo);

    // Arabic: the rest of it, then a credit and a debit on the credit sale.
    setLanguage(QStringLiteral("ar"));
    back = choose<SaleReturnDialog>(cash.invoiceNo, "return");
    ASSERT_TRUE(back);
    // A partly returned sale must still offer a full return of what is left.
    EXPECT_TRUE(back->fullReturnAvailable());
    // The dialog supplies the remaining maximum, so the test doesn't repeat the arithmetic here;
    // the totals compared below show whether both returns add up to the sale.
    back->enterQuantity(0, SaleAdjustment::quantityText(back->maxQuantity(0)));
    back->enterQuantity(1, SaleAdjustment::quantityText(back->maxQuantity(1)));
    back->processButton()->click();
    ASSERT_TRUE(back->isClosed());
    ASSERT_TRUE(listSettles(list()));
    ASSERT_EQ(list()->total(), 4);

    auto *creditNote = choose<CreditNoteDialog>(credit.invoiceNo, "credit");
    ASSERT_TRUE(creditNote);
    QTest::keyClicks(creditNote->priceField(0), QStringLiteral("45"));
    creditNote->createButton()->click();
    ASSERT_TRUE(creditNote->isClosed());
    // The box now costs 45: 2 more on each.
    auto *debitNote = choose<DebitNoteDialog>(credit.invoiceNo, "debit");
    ASSERT_TRUE(debitNote);
    // Priced against the credited 45, not the original 50, so the debit must come after the credit
    // note.
    QTest::keyClicks(debitNote->priceField(0), QStringLiteral("47"));
    debitNote->createButton()->click();
    ASSERT_TRUE(debitNote->isClosed());
    // Loads the list again so that both notes are counted: two sales, two returns, a credit and a
    // debit make 6.
    list()->loadData();
    ASSERT_TRUE(listSettles(list()));
    ASSERT_EQ(list()->total(), 6);
    for (const Sell &document : salesScreen()->documents())
        previewAndPrint(document.invoiceNo);
    // Jobs run in the background, and counting files before the runner is idle could miss some.
    // Seven are expected: one from the first preview and six from the loop. The first return may
    // be printed twice, so each job has to leave its own file.
    ASSERT_TRUE(eventually([&] { return m_app->printRunner().idle(); }, 20000));
    EXPECT_EQ(QDir(printed.path()).entryList({QStringLiteral("*.pdf")}).size(), m_printed);
    // The sale's documents: two returns taking back all that was sold, a credit, a debit.
    const std::vector<Sell> cashDocuments = documentsOf(cash);
    ASSERT_EQ(cashDocuments.size(), 2u);
    // Returns carry negative totals, so together they cancel the sale. The tolerance absorbs
    // floating-point rounding in the sum.
    EXPECT_NEAR(cashDocuments[0].total + cashDocuments[1].total, -cash.total, 1e-9);
    const std::vector<Sell> creditDocuments = documentsOf(credit);
    ASSERT_EQ(creditDocuments.size(), 2u);
    // 2 boxes lowered from 50 to 45 give 10, plus 15% tax of 1.5. The debit below is 2 raised from
    // 45 to 47, 4 plus 0.6. Both note totals are stored as positive amounts.
    EXPECT_DOUBLE_EQ(creditDocuments[0].total, 11.5);
    EXPECT_DOUBLE_EQ(creditDocuments[1].total, 4.6);

    // Customers: add, edit, search; the customer with documents is kept, a new one goes.
    m_router->pop();
    ASSERT_TRUE(m_router->push(QStringLiteral("/customers")));
    auto *customers = qobject_cast<ContactsScreen *>(m_router->top());
    ASSERT_TRUE(customers);
    ASSERT_TRUE(eventually([&] { return !customers->isLoading() && customers->isVisible(); }));
    customers->addButton()->click();
    auto *form = openOverlayDialog<AccountForm>();
    ASSERT_TRUE(form);
    form->findChild<QLineEdit *>(QStringLiteral("nameField"))->setText(QStringLiteral("سارة للتجارة"));
    form->findChild<QLineEdit *>(QStringLiteral("phoneField"))->setText(QStringLiteral("0500000001"));
    form->save();
    // The form closing marks the end of the save, so the search must wait for it.
    ASSERT_TRUE(eventually([&] { return openOverlayDialogs().isEmpty(); }));
    customers->searchField()->setText(QStringLiteral("0500000001"));
    // The contact search is read back at once, with no settling wait as on the sales list.
    ASSERT_EQ(customers->accounts().size(), 1u);
    customers->rows().first()->findChild<QPushButton *>(QStringLiteral("editButton"))->click();
    form = openOverlayDialog<AccountForm>();
    ASSERT_TRUE(form);
    form->findChild<QLineEdit *>(QStringLiteral("taxNoField"))->setText(QStringLiteral("300999"));
    form->save();
    ASSERT_TRUE(eventually([&] { return openOverlayDialogs().isEmpty(); }));
    // The phone filter is still set, so the front account is the one just edited.
    EXPECT_EQ(customers->accounts().front().taxNo, QStringLiteral("300999"));
    // A refused deletion opens no alert and only shows the floating message. The text is compared
    // in Arabic, so the language set earlier must still be active.
    customers->searchField()->setText(QStringLiteral("Layla"));
    customers->rows().first()->findChild<QPushButton *>(QStringLiteral("deleteButton"))->click();
    EXPECT_TRUE(openOverlayDialogs().isEmpty());
    EXPECT_EQ(floatingText(), QStringLiteral("لا يمكن حذف حساب له رصيد أو حركات"));
    // Finds the new customer by the tax number added in the edit. It has no documents, so the
    // alert opens and the deletion can go through.
    customers->searchField()->setText(QStringLiteral("300999"));
    customers->rows().first()->findChild<QPushButton *>(QStringLiteral("deleteButton"))->click();
    auto *alert = openOverlayDialog<DeleteAlert>();
    ASSERT_TRUE(alert);
    alert->startDelete();
    ASSERT_TRUE(eventually([&] { return openOverlayDialogs().isEmpty(); }));
    // Counts under the tax number filter, so zero means this customer is gone, not that the list
    // has no customers.
    EXPECT_EQ(customers->total(), 0);

    // Suppliers: listed and searched in English.
    setLanguage(QStringLiteral("en"));
    m_router->pop();
    ASSERT_TRUE(m_router->push(QStringLiteral("/suppliers")));
    auto *suppliers = qobject_cast<ContactsScreen *>(m_router->top());
    ASSERT_TRUE(eventually([&] { return !suppliers->isLoading() && suppliers->isVisible(); }));
    suppliers->searchField()->setText(QStringLiteral("211001"));
    EXPECT_EQ(suppliers->accounts().size(), 1u);
    // Only the new customer's deletion is queued; the refused one must not add an entry.
    EXPECT_EQ(queued(QStringLiteral("accounts"), QStringLiteral("DELETE")), 1);

    const QString keep = QString::fromUtf8(qgetenv("SARVO_KEEP_STORE"));
    if (!keep.isEmpty()) {
        // VACUUM INTO fails when the target already holds data, so an older copy is removed first.
        // A failed ASSERT in the test body returns before this point and leaves the older copy in
        // place.
        QFile::remove(keep);
        m_service->database().execute("VACUUM INTO ?", Json::array({ss(keep)}));
    }
}
