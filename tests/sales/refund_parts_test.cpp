// A refund stores as its cash and e-payment what its vouchers took out of the cash box
// and the e-payment account, so the shift's paper reads what the vouchers moved; stores
// written before are converted once at start.
#include "sales_fixture.h"

#include "money_checks.h"
#include "pdf_reader_fixture.h"

#include "documents/invoice_80.h"
#include "documents/invoice_a4.h"
#include "documents/sale_paper.h"
#include "documents/summaries/sales_utils.h"
#include "documents/summaries/session_utils.h"
#include "models/device.h"
#include "screens/sales/sale_row.h"
#include "services/balance_engine.h"
#include "services/helpers/sales_helper.h"
#include "services/refund_splits.h"
#include "services/service_parts.h"
#include "utils/date_time.h"
#include "utils/double_actions.h"
#include "utils/money.h"

#include <QLabel>

namespace {

const QString kPartsClerk = QStringLiteral("clerk");
const QString kPartsClerkName = QStringLiteral("Clerk");

// The refunds' conversion at start, on the store's own parts.
RefundSplits::Conversion convertStoredRows(DatabaseService &svc)
{
    return RefundSplits::convertStoredRows(svc.database(), svc.shopState(), svc.accountChart(),
                                           ServiceParts::atomicWrites(svc), svc.syncService());
}

SellItem bottles(double qty, double price)
{
    return SalesStore::line(kWater, kBottle, QStringLiteral("Bottle"), qty, price);
}

// The shift paper of every document in the store, read back.
PdfContent shiftPaper(SalesStore &s, const TempSupportDir &dir)
{
    const std::vector<Sell> documents = s.svc().rows().sales().documents();
    SessionUtils summary;
    summary.generateData(QList<Sell>(documents.begin(), documents.end()));
    const QByteArray currency = "<svg xmlns=\"http://www.w3.org/2000/svg\" viewBox=\"0 0 10 10\"><rect width=\"10\" "
                                "height=\"10\"/></svg>";
    return readPdf(Invoice80::createSession(currency, *s.svc().device(), DateTimes::now(), summary,
                                            DateTimes::now().addSecs(-3600), dir.file(QStringLiteral("shift.pdf"))));
}

QString figure(qint64 cents)
{
    return DoubleActions::formatCurrency(double(cents) / 100.0);
}

} // namespace

// Sell 19.55 by e-payment and take it all back; sell 20.00 split 12 in cash and 8 by
// card, credit 8.00 and take 6.00 back; close the shift: the paper's cash and
// e-payment are what the vouchers moved into 12101 and 12102 (48.07 of a cash sale and
// 6.00: the credit came out of the cash, the return out of the last 4 in cash and 2 of
// the card).
TEST(RefundParts, TheShiftPaperReadsWhatTheVouchersMoved)
{
    SalesStore s;
    // First a cash sale of 48.07 paid with 50.00: the drawer keeps the total, as its
    // voucher and the sale's own cash say.
    Sell paidMore = SalesStore::sale(QStringLiteral("Cash"),
                                     {SalesStore::line(kWater, kBottle, QStringLiteral("Bottle"), 2, 20.9, 3.135)});
    paidMore.paid = 50;
    const auto cashSale = s.sales().createSale(paidMore);
    ASSERT_TRUE(cashSale);
    EXPECT_EQ(cashSale->cash, 48.07);
    EXPECT_EQ(cashSale->paid, 50.0);
    EXPECT_EQ(s.bonds().back().price, 48.07);

    const auto card = s.sales().createSale(SalesStore::sale(QStringLiteral("E-Payment"), {bottles(1, 19.55)}));
    ASSERT_TRUE(card);
    const auto cardBack = s.sales().processReturn(true, *card->id, QString(), {}, kPartsClerk, kPartsClerkName);
    ASSERT_TRUE(cardBack);
    EXPECT_EQ(cardBack->cash, 0);
    EXPECT_DOUBLE_EQ(cardBack->ePayment, -19.55);

    Sell split = SalesStore::sale(QStringLiteral("Dual"), {bottles(2, 10)});
    split.cash = 12;
    split.ePayment = 8;
    const auto dual = s.sales().createSale(split);
    ASSERT_TRUE(dual);
    const auto credit =
        s.sales().createCreditNote({bottles(2, 4)}, *dual->id, QString(), kPartsClerk, kPartsClerkName);
    ASSERT_TRUE(credit);
    EXPECT_DOUBLE_EQ(credit->total, 8);
    EXPECT_DOUBLE_EQ(credit->cash, -8);
    EXPECT_EQ(credit->ePayment, 0);
    SellItem one = dual->items[0];
    one.qty = 1;
    const auto back = s.sales().processReturn(false, *dual->id, QString(), {one}, kPartsClerk, kPartsClerkName);
    ASSERT_TRUE(back);
    EXPECT_DOUBLE_EQ(back->total, -6);
    EXPECT_DOUBLE_EQ(back->cash, -4);
    EXPECT_DOUBLE_EQ(back->ePayment, -2);

    const MoneyChecks::Drawer moved = MoneyChecks::vouchers(s.svc());
    EXPECT_EQ(moved, (MoneyChecks::Drawer{4807, 600}));
    TempSupportDir dir;
    const PdfContent paper = shiftPaper(s, dir);
    ASSERT_EQ(paper.pages, 1);
    EXPECT_TRUE(paper.pageHas(0, QStringLiteral("Cash ") + figure(moved.cash))) << paper.texts[0].toStdString();
    EXPECT_TRUE(paper.pageHas(0, QStringLiteral("E-Payment ") + figure(moved.ePayment))) << paper.texts[0].toStdString();
    // Nothing was owed: the credit total is nothing, and the total is the drawer's.
    EXPECT_TRUE(paper.pageHas(0, QStringLiteral("Credit 0.00")));
    EXPECT_TRUE(paper.pageHas(0, QStringLiteral("Total 54.07")));
}

// A store written before refunds carried their parts: a return of an e-payment sale
// stored its amount as cash, a credit note none. The start converts each from its
// vouchers once, queues the changed ones for the server and marks the store.
TEST(RefundParts, StoredRefundsAreConvertedOnceFromTheirVouchers)
{
    SalesStore s;
    const auto card = s.sales().createSale(SalesStore::sale(QStringLiteral("E-Payment"), {bottles(2, 10)}));
    ASSERT_TRUE(card);
    const auto credit = s.sales().createCreditNote({bottles(2, 1)}, *card->id, QString(), kPartsClerk, kPartsClerkName);
    SellItem one = card->items[0];
    one.qty = 1;
    const auto back = s.sales().processReturn(false, *card->id, QString(), {one}, kPartsClerk, kPartsClerkName);
    const auto cash = s.sales().createSale(SalesStore::sale(QStringLiteral("Cash"), {bottles(1, 5)}));
    ASSERT_TRUE(credit && back && cash);
    const auto cashBack = s.sales().processReturn(true, *cash->id, QString(), {}, kPartsClerk, kPartsClerkName);
    ASSERT_TRUE(cashBack);
    const MoneyChecks::Drawer moved = MoneyChecks::vouchers(s.svc());

    // As an older version stored them, with the store not yet marked.
    s.db().execute("UPDATE sales SET cash = 0, ePayment = 0 WHERE id = ?", Json::array({ss(*credit->id)}));
    s.db().execute("UPDATE sales SET cash = total, ePayment = 0 WHERE type = 'Return'");
    s.db().execute("DELETE FROM sync_metadata WHERE tableName = ?", Json::array({RefundSplits::kConvertedMark}));
    s.db().execute("DELETE FROM sync_queue");
    EXPECT_NE(MoneyChecks::shiftSummary(s.svc()), moved);

    const RefundSplits::Conversion converted = convertStoredRows(s.svc());
    EXPECT_TRUE(converted.done);
    EXPECT_EQ(converted.changed, 2); // the credit note and the e-payment sale's return
    EXPECT_EQ(MoneyChecks::shiftSummary(s.svc()), moved);
    const auto stored = s.sales().findSale(*back->id);
    EXPECT_EQ(stored->cash, 0);
    EXPECT_DOUBLE_EQ(stored->ePayment, back->ePayment);
    EXPECT_EQ(stored->syncStatus, 0);
    EXPECT_EQ(s.queued("sales UPDATE"), 2);
    EXPECT_EQ(s.queue().size(), 2u);

    // Once: a later start leaves the rows, even ones changed since.
    s.db().execute("UPDATE sales SET cash = 0 WHERE id = ?", Json::array({ss(*cashBack->id)}));
    const RefundSplits::Conversion again = convertStoredRows(s.svc());
    EXPECT_TRUE(again.done);
    EXPECT_EQ(again.changed, 0);
    EXPECT_EQ(s.sales().findSale(*cashBack->id)->cash, 0);
    EXPECT_EQ(s.queue().size(), 2u);
}

// Every reader of a document's money, together, for each payment type: a sale at prices
// with fractions of a cent and a line discount, a partial return, a credit note and a
// debit note. Each document's 80 mm and A4 papers print the total its sales list row
// shows and the sales report's row reads (a refund's below zero); the shift paper's cash
// and e-payment are what the vouchers moved; and the documents' totals together are what
// the statements read moved into the cash box, the e-payment account and what customers
// owe (a walk-in sale's debit note is owed by the customers' group).
TEST(RefundParts, EveryReaderOfEveryPaymentTypeReadsTheSameMoney)
{
    SalesStore s;
    const std::vector<QString> watched{QStringLiteral("12101"), QStringLiteral("12102"), QStringLiteral("125"),
                                       QStringLiteral("125001")};
    auto drawerAndCustomer = [&] {
        const BalanceEngine engine(s.db(), s.svc().accounts());
        const BalanceEngine::Figures figures = engine.asAt(DateTimes::now().addDays(1));
        qint64 sum = 0;
        for (size_t i = 0; i < engine.chart().size(); ++i)
            if (std::find(watched.begin(), watched.end(), engine.chart()[i].accountNo) != watched.end())
                sum += figures.own[i]; // debit-positive
        return sum;
    };
    const qint64 before = drawerAndCustomer();
    auto taxed = [](double qty, double price, double discount = 0) {
        return SalesStore::line(kWater, kBottle, QStringLiteral("Bottle"), qty, price, price * 0.15, discount);
    };

    std::vector<Sell> documents;
    for (const char *type : {"Cash", "E-Payment", "Dual", "Delayed"}) {
        SCOPED_TRACE(type);
        const QList<SellItem> lines{taxed(3, 8.69, 0.43)};
        Sell sale = QLatin1String(type) == QLatin1String("Delayed") ? s.customerSale(lines, QStringLiteral("125001"))
                                                                     : SalesStore::sale(QString::fromLatin1(type), lines);
        if (sale.type == QLatin1String("Dual")) {
            sale.total = Money::rounded(sale.total);
            sale.cash = 10;
            sale.ePayment = sale.total - 10;
        }
        const auto sold = s.sales().createSale(sale);
        ASSERT_TRUE(sold);
        const auto back =
            s.sales().processReturn(false, *sold->id, QString(), {taxed(1, 8.69, 0.43)}, kPartsClerk, kPartsClerkName);
        const auto credit =
            s.sales().createCreditNote({taxed(2, 0.57)}, *sold->id, QString(), kPartsClerk, kPartsClerkName);
        const auto debit = s.sales().createDebitNote({taxed(2, 0.33)}, *sold->id, QString(), kPartsClerk, kPartsClerkName);
        ASSERT_TRUE(back && credit && debit);
        for (const Sell &d : {*sold, *back, *credit, *debit})
            documents.push_back(*s.sales().findSale(*d.id));
    }

    TempSupportDir dir;
    const QByteArray currency = "<svg xmlns=\"http://www.w3.org/2000/svg\" viewBox=\"0 0 10 10\"><rect width=\"10\" "
                                "height=\"10\"/></svg>";
    SalesUtils report;
    report.generateData(QList<Sell>(documents.begin(), documents.end()), std::nullopt, std::nullopt);
    const PdfContent reportPaper = readPdf(InvoiceA4::createSalesReport(
        *s.svc().device(), DateTimes::now().addDays(-1), DateTimes::now().addDays(1), report, dir.file(QStringLiteral("r.pdf"))));
    qint64 totals = 0;
    for (const Sell &d : documents) {
        SCOPED_TRACE((d.type + QLatin1Char(' ') + d.invoiceNo).toStdString());
        const double shown = SalePaper::signedAmount(d.type, d.total);
        const qint64 cents = Money::cents(shown);
        totals += cents;
        // The list row.
        SaleRow row(d, 0, {}, {});
        EXPECT_EQ(row.findChild<QLabel *>(QStringLiteral("totalText"))->text(), figure(cents));
        // The 80 mm paper.
        const PdfContent receipt = readPdf(Invoice80::createSell(currency, *s.svc().device(), QByteArray(),
                                                                 QStringLiteral("QR"), d, std::nullopt,
                                                                 dir.file(QStringLiteral("80.pdf"))));
        EXPECT_TRUE(receipt.pageHasFigure(0, figure(cents))) << receipt.texts[0].toStdString();
        // The A4 paper, read right to left in visual order ("-12.34 ر.س" as "34.12 -ر.س").
        const PdfContent a4 = readPdf(InvoiceA4::createSell(*s.svc().device(), QByteArray(), QStringLiteral("QR"), d,
                                                            std::nullopt, dir.file(QStringLiteral("a4.pdf"))));
        const qint64 whole = std::abs(cents);
        const QString visual = QStringLiteral("%1.%2 %3ر.س")
                                   .arg(whole % 100, 2, 10, QLatin1Char('0'))
                                   .arg(whole / 100)
                                   .arg(cents < 0 ? QStringLiteral("-") : QString());
        EXPECT_TRUE(a4.has(QStringLiteral("Price Total ") + visual)) << a4.texts[0].toStdString();
        // The sales report's row ends in the total, two decimals.
        EXPECT_TRUE(reportPaper.has(QStringLiteral(" ") + DoubleActions::toFixed(shown, 2)))
            << reportPaper.texts[0].toStdString();
        EXPECT_TRUE(reportPaper.has(d.invoiceNo));
    }
    // The drawer as the shift paper and the vouchers read it; the money as the statements.
    EXPECT_EQ(MoneyChecks::shiftSummary(s.svc()), MoneyChecks::vouchers(s.svc()));
    EXPECT_EQ(drawerAndCustomer() - before, totals);
    MoneyChecks::expectLinesAddUp(s.svc());
}
