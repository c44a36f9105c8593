// Every reader of a store's money against the vouchers it holds, to the cent. A store
// holds one sale or one purchase of a payment type (Cash, E-Payment, Dual, Delayed),
// with fractions of units, rated tax, a line discount and an untaxed line; a part of it
// comes back, a sale gets a credit and a debit note, then the rest comes back. Then:
// - each document's 80 mm and A4 papers and its row in the sales or purchases list show
//   as its total what its vouchers moved, with the sign of the money's way;
// - the shift summary's cash, e-payment and credit are what the sales documents'
//   vouchers moved into the cash box, the e-payment account and customers' accounts;
// - the trial balance, the general ledger, the income statement, the cash flow and the
//   account statements read what the vouchers posted to each account.
#include "money_checks.h"
#include "pdf_reader_fixture.h"
#include "seeded_store_fixture.h"

#include "documents/printer_paper.h"
#include "documents/sale_paper.h"
#include "documents/summaries/statement_utils.h"
#include "models/account.h"
#include "models/buy_item_list.h"
#include "models/device.h"
#include "models/session.h"
#include "models/sell_item_list.h"
#include "models/user.h"
#include "screens/purchases/purchase_row.h"
#include "screens/sales/sale_row.h"
#include "services/account_statement_report.h"
#include "services/accounts_balances.h"
#include "services/balance_engine.h"
#include "services/cash_flow.h"
#include "services/general_ledger.h"
#include "services/helpers/purchase_helper.h"
#include "services/helpers/sales_helper.h"
#include "services/income_statement.h"
#include "services/shift_report.h"
#include "services/store_rows.h"
#include "utils/double_actions.h"
#include "utils/money.h"
#include "utils/tax.h"

#include <QLabel>
#include <QTemporaryDir>
#include <map>

namespace {

const QString kClerk = QStringLiteral("clerk");
const QString kClerkName = QStringLiteral("Clerk");
const QString kCustomerNo = QStringLiteral("12501");
const QString kSupplierNo = QStringLiteral("211001");

// Cents of an amount as the statements write it ("-1920.00").
qint64 writtenCents(const QString &text)
{
    return text.isEmpty() ? 0 : Money::cents(text.toDouble());
}

class ReaderStore : public SeededStore
{
public:
    ReaderStore()
        : SeededStore(1000)
    {
        addAccount(kCustomerNo, QStringLiteral("Sami"), QStringLiteral("125"), QStringLiteral("debtor"));
        addAccount(kSupplierNo, QStringLiteral("Nour Trading"), QStringLiteral("211"), QStringLiteral("creditor"));
        User clerk;
        clerk.id = kClerk;
        clerk.name = kClerkName;
        clerk.username = kClerk;
        clerk.roles = User::permissionKeys();
        clerk.password = QStringLiteral("secret");
        db().upsert("users", clerk.toMap());
        m_svc->setUser(clerk);
    }

    qint64 lastVoucher() { return db().scalar("SELECT COALESCE(MAX(rowid), 0) FROM bonds").get<qint64>(); }
    // The cents of the vouchers written after `after`, each rounded as it is posted.
    qint64 movedSince(qint64 after)
    {
        qint64 sum = 0;
        for (const Json &row : db().query("SELECT price FROM bonds WHERE rowid > ?", Json::array({after})))
            sum += Money::cents(row["price"].get<double>());
        return sum;
    }
    // Debit-positive cents of every account's own vouchers, and what went to each side.
    struct Posted
    {
        qint64 debit = 0;
        qint64 credit = 0;
        qint64 own() const { return debit - credit; }
    };
    std::map<QString, Posted> posted()
    {
        std::map<QString, Posted> out;
        for (const Json &row : db().query("SELECT fromAccount, toAccount, price FROM bonds")) {
            const qint64 cents = Money::cents(row["price"].get<double>());
            out[qs(row["toAccount"].get<std::string>())].debit += cents;
            out[qs(row["fromAccount"].get<std::string>())].credit += cents;
        }
        return out;
    }
};

// One document written, with the cents its vouchers moved.
template <typename Document>
struct Written
{
    Document document;
    qint64 moved = 0;
};

QList<SellItem> saleLines()
{
    SellItem dear = seededLine<SellItem>(kWater, kBottle, QStringLiteral("Bottle"), 1.256, 0);
    dear.setPriceWithTax(3.33, 15);
    dear = dear.discountedWithTax(0.25);
    SellItem box = seededLine<SellItem>(kWater, kBox, QStringLiteral("Box"), 2, 0);
    box.setPriceWithTax(19.99, 15);
    SellItem untaxed = seededLine<SellItem>(kJuice, kCan, QStringLiteral("Can"), 0.333, 1.07);
    return {dear, box, untaxed};
}

QList<BuyItem> purchaseLines()
{
    const auto [dearPrice, dearTax] = splitTaxInclusive(3.33, 15);
    const auto [boxPrice, boxTax] = splitTaxInclusive(19.99, 15);
    return {seededLine<BuyItem>(kWater, kBottle, QStringLiteral("Bottle"), 1.256, dearPrice, dearTax),
            seededLine<BuyItem>(kWater, kBox, QStringLiteral("Box"), 2, boxPrice, boxTax),
            seededLine<BuyItem>(kJuice, kCan, QStringLiteral("Can"), 0.333, 1.07, 0)};
}

// A Dual document pays two fifths in cash, the rest by e-payment.
template <typename Document>
void payDual(Document &d)
{
    d.cash = Money::rounded(d.total * 0.4);
    d.ePayment = Money::rounded(d.total - d.cash);
}

// The sale and what followed it, each with its vouchers.
std::vector<Written<Sell>> sellAndGiveBack(ReaderStore &s, const QString &type)
{
    SalesHelper &sales = s.svc().salesHelper();
    std::vector<Written<Sell>> out;
    auto write = [&](const std::function<std::optional<Sell>()> &make) {
        const qint64 before = s.lastVoucher();
        std::optional<Sell> made;
        const std::string printed = consoleOf([&] { made = make(); });
        EXPECT_TRUE(made) << printed;
        if (made)
            out.push_back({*made, s.movedSince(before)});
        return made;
    };

    Sell sale = paidSale(type, saleLines(), kClerk, kClerkName);
    sale.discount = SellItemList::totalDiscTaxInclusive(sale.items);
    if (type == QLatin1String("Dual"))
        payDual(sale);
    if (type == QLatin1String("Delayed")) {
        sale.customer = s.accountId(kCustomerNo);
        sale.customerName = QStringLiteral("Sami");
    }
    const std::optional<Sell> sold = write([&] { return sales.createSale(sale); });
    if (!sold)
        return out;
    const QString id = *sold->id;
    QList<SellItem> part = {sold->items[0], sold->items[1]};
    part[0].qty = 0.5;
    part[1].qty = 1;
    write([&] { return sales.processReturn(false, id, QStringLiteral("part"), part, kClerk, kClerkName); });
    auto noteLine = [&](const SellItem &line, double qty, double delta) {
        SellItem note = seededLine<SellItem>(line.item, line.unit, line.unitName, qty, delta,
                                             delta * line.taxPerc() / 100);
        note.name = line.name;
        note.nameEn = line.nameEn;
        return note;
    };
    write([&] {
        return sales.createCreditNote({noteLine(sold->items[1], 1, 0.37)}, id, QString(), kClerk, kClerkName);
    });
    write([&] {
        return sales.createDebitNote({noteLine(sold->items[0], 0.5, 0.13)}, id, QString(), kClerk, kClerkName);
    });
    write([&] { return sales.processReturn(true, id, QStringLiteral("rest"), {}, kClerk, kClerkName); });
    return out;
}

std::vector<Written<Buy>> buyAndGiveBack(ReaderStore &s, const QString &type)
{
    PurchaseHelper &purchases = s.svc().purchaseHelper();
    std::vector<Written<Buy>> out;
    auto write = [&](const std::function<std::optional<Buy>()> &make) {
        const qint64 before = s.lastVoucher();
        std::optional<Buy> made;
        const std::string printed = consoleOf([&] { made = make(); });
        EXPECT_TRUE(made) << printed;
        if (made)
            out.push_back({*made, s.movedSince(before)});
        return made;
    };

    Buy purchase = paidPurchase(type, purchaseLines(), s.accountId(kSupplierNo), kClerk, kClerkName);
    purchase.discount = 1.11;
    const BuyItemList::Header header = BuyItemList::header(purchase.items, purchase.discount, type);
    purchase.tax = Money::rounded(header.tax);
    purchase.total = Money::rounded(header.total);
    purchase.cash = type == QLatin1String("Cash") ? purchase.total : 0;
    purchase.ePayment = type == QLatin1String("E-Payment") ? purchase.total : 0;
    if (type == QLatin1String("Dual"))
        payDual(purchase);
    const std::optional<Buy> bought = write([&] { return purchases.createPurchase(purchase); });
    if (!bought)
        return out;
    const QString id = *bought->id;
    QList<BuyItem> part = {bought->items[0], bought->items[1]};
    part[0].qty = 0.5;
    part[1].qty = 1;
    write([&] { return purchases.processReturn(false, id, QStringLiteral("part"), part, kClerk, kClerkName); });
    // The rest goes back line by line: a whole return is one of the whole purchase.
    QList<BuyItem> rest = bought->items;
    rest[0].qty = std::round((rest[0].qty - part[0].qty) * 1000) / 1000;
    rest[1].qty -= part[1].qty;
    write([&] { return purchases.processReturn(false, id, QStringLiteral("rest"), rest, kClerk, kClerkName); });
    return out;
}

// The papers of both kinds show the amount (its digits, whatever side its sign reads on).
template <typename Document>
void expectPapersShow(const Document &document, qint64 cents, const QString &folder)
{
    const QString figure = DoubleActions::formatCurrency(double(std::abs(cents)) / 100);
    for (const PrinterPaper::Kind kind : {PrinterPaper::Kind::Roll, PrinterPaper::Kind::A4}) {
        const PrinterPaper paper(kind, Device(), QByteArray(), QByteArray());
        const QString path =
            paper.write(document, folder + QStringLiteral("/%1-%2.pdf").arg(document.invoiceNo).arg(int(kind)));
        const PdfContent read = readPdf(path);
        bool shown = false;
        for (int page = 0; page < read.pages; ++page)
            shown = shown || read.pageHasFigure(page, figure);
        EXPECT_TRUE(shown) << (kind == PrinterPaper::Kind::A4 ? "A4" : "80 mm") << " paper of "
                           << document.type.toStdString() << " " << document.invoiceNo.toStdString()
                           << " lacks " << figure.toStdString() << ": " << read.texts.join(QLatin1Char('|')).toStdString();
    }
}

// The statements read, for every account, what its vouchers posted.
void expectStatementsReadTheVouchers(ReaderStore &s, const QDateTime &from, const QDateTime &to)
{
    const std::map<QString, ReaderStore::Posted> posted = s.posted();
    const BalanceEngine engine(s.db(), s.svc().accounts());
    const std::vector<Account> &chart = engine.chart();
    auto own = [&](const Account &a) {
        const auto at = posted.find(a.id.value_or(QString()));
        return at == posted.end() ? ReaderStore::Posted() : at->second;
    };
    // What the vouchers posted to the accounts whose number starts so, debit-positive.
    auto under = [&](const QString &prefix) {
        qint64 sum = 0;
        for (const Account &a : chart)
            if (a.accountNo.startsWith(prefix))
                sum += own(a).own();
        return sum;
    };

    // The trial balance: every account whose vouchers do not cancel, on its side.
    std::map<QString, qint64> expectedTrial, trial;
    for (const Account &a : chart)
        if (own(a).own() != 0)
            expectedTrial[a.accountNo] = own(a).own();
    const AccountsBalancesSheet sheet = AccountsBalances::sheet(engine, to, QString(), QString());
    for (const AccountsBalancesSheet::TrialRow &row : sheet.trial)
        trial[row.accountNo] = writtenCents(row.debit) - writtenCents(row.credit);
    EXPECT_EQ(trial, expectedTrial) << "trial balance";

    // The general ledger and each account's statement.
    const std::vector<GeneralLedger::AccountFigures> ledger = GeneralLedger::figures(engine, from, to);
    ASSERT_EQ(ledger.size(), chart.size());
    for (size_t i = 0; i < chart.size(); ++i) {
        const Account &a = chart[i];
        const ReaderStore::Posted mine = own(a);
        SCOPED_TRACE(a.accountNo.toStdString());
        EXPECT_EQ(ledger[i].debit, mine.debit) << "general ledger";
        EXPECT_EQ(ledger[i].credit, mine.credit) << "general ledger";
        EXPECT_EQ(ledger[i].closing, mine.own()) << "general ledger";
        if (mine.debit == 0 && mine.credit == 0)
            continue;
        const StatementUtils statement =
            AccountStatementReport::build(StoreRows(s.db()), a, from.date(), to.date());
        const double last = statement.segments.isEmpty() ? statement.opening : statement.segments.back().balance;
        EXPECT_EQ(Money::cents(last), a.type == QLatin1String("debtor") ? mine.own() : -mine.own())
            << "account statement";
    }

    const IncomeStatement::Figures income = IncomeStatement::figures(engine, from, to);
    EXPECT_EQ(income.sales, -under(QStringLiteral("421")));
    EXPECT_EQ(income.salesReturns, under(QStringLiteral("422")));
    EXPECT_EQ(income.purchases, under(QStringLiteral("54")));

    const CashFlow::Figures flow = CashFlow::figures(s.db(), s.svc().accounts(), from, to);
    EXPECT_EQ(flow.beginning, 0);
    EXPECT_EQ(flow.net, under(QStringLiteral("121")) + under(QStringLiteral("122")));
    EXPECT_EQ(flow.ending, flow.net);
}

} // namespace

TEST(ReaderAgreement, EveryReaderShowsWhatTheVouchersMoved)
{
    for (const char *typeName : {"Cash", "E-Payment", "Dual", "Delayed"}) {
        const QString type = QString::fromLatin1(typeName);
        for (const bool sale : {true, false}) {
            SCOPED_TRACE(std::string(sale ? "sale " : "purchase ") + typeName);
            ReaderStore s;
            QTemporaryDir papers;
            const QDateTime from = DateTimes::now().addDays(-1);
            const qint64 firstVoucher = s.lastVoucher();
            if (sale) {
                const std::vector<Written<Sell>> made = sellAndGiveBack(s, type);
                ASSERT_EQ(made.size(), 5u);
                for (const Written<Sell> &w : made) {
                    SCOPED_TRACE(w.document.type.toStdString() + " " + w.document.invoiceNo.toStdString());
                    EXPECT_GT(w.moved, 0);
                    const qint64 shown = SalePaper::isRefund(w.document.type) ? -w.moved : w.moved;
                    EXPECT_EQ(SalePaper::summary(w.document).total, shown) << "paper's totals";
                    expectPapersShow(w.document, shown, papers.path());
                    const SaleRow row(w.document, 0, {}, {});
                    EXPECT_EQ(row.findChild<QLabel *>(QStringLiteral("totalText"))->text(),
                              DoubleActions::formatCurrency(double(shown) / 100))
                        << "sales list";
                }
                // The shift: its cash, e-payment and credit are what the vouchers moved.
                Session shift;
                shift.user = kClerk;
                shift.userName = kClerkName;
                shift.started = from;
                shift.finished = DateTimes::now().addSecs(1);
                SessionUtils summary;
                ShiftReport::write(StoreRows(s.db()), QByteArray(), Device(), shift,
                                   papers.filePath(QStringLiteral("shift.pdf")), nullptr, &summary);
                const MoneyChecks::Drawer drawer = MoneyChecks::vouchers(s.svc());
                EXPECT_EQ(Money::cents(summary.cash), drawer.cash);
                EXPECT_EQ(Money::cents(summary.ePayment), drawer.ePayment);
                const std::map<QString, ReaderStore::Posted> posted = s.posted();
                const auto customer = posted.find(s.accountId(kCustomerNo));
                EXPECT_EQ(Money::cents(summary.delayedTotal), customer == posted.end() ? 0 : customer->second.own());
            } else {
                const std::vector<Written<Buy>> made = buyAndGiveBack(s, type);
                ASSERT_EQ(made.size(), 3u);
                for (const Written<Buy> &w : made) {
                    SCOPED_TRACE(w.document.type.toStdString() + " " + w.document.invoiceNo.toStdString());
                    EXPECT_GT(w.moved, 0);
                    const qint64 shown = w.document.type == QLatin1String("Return") ? -w.moved : w.moved;
                    expectPapersShow(w.document, shown, papers.path());
                    const PurchaseRow row(w.document, 0, {}, {});
                    EXPECT_EQ(row.findChild<QLabel *>(QStringLiteral("totalText"))->text(),
                              DoubleActions::formatCurrency(double(shown) / 100))
                        << "purchases list";
                }
            }
            EXPECT_GT(s.lastVoucher(), firstVoucher);
            expectStatementsReadTheVouchers(s, from, DateTimes::now().addDays(1));
            MoneyChecks::expectLinesAddUp(s.svc());
        }
    }
}
