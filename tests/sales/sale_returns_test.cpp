#include "sales_fixture.h"

#include "documents/sale_paper.h"
#include "l10n/language.h"
#include "models/sell_item_list.h"
#include "services/database.h"
#include "services/helpers/sales_helper.h"
#include "utils/date_time.h"

namespace {

const QString kClerk = QStringLiteral("clerk");
const QString kClerkName = QStringLiteral("Clerk");

std::string refusal(const char *message)
{
    return std::string("Validation Error - sales[new]: ") + message + "\n";
}

Sell storeSale(SalesStore &s, const Sell &sale)
{
    auto stored = s.sales().createSale(sale);
    EXPECT_TRUE(stored);
    return stored ? *stored : Sell();
}

std::optional<Sell> returnLines(SalesStore &s, const Sell &sale, const QList<SellItem> &lines)
{
    return s.sales().processReturn(false, *sale.id, QStringLiteral("damaged"), lines, kClerk, kClerkName);
}

} // namespace

TEST(SaleReturn, PartialReturnTakesItsShareOfTaxAndDiscount)
{
    SalesStore s;
    // 3 boxes at 10 each, tax 1.5 and discount 1 per box: (9 + 1.35) x 3.
    const Sell sale = storeSale(s, SalesStore::sale(QStringLiteral("Cash"),
                                                    {SalesStore::line(kWater, kBox, QStringLiteral("Box"), 3, 10, 1.5, 1)}));
    ASSERT_DOUBLE_EQ(sale.total, 31.05);
    ASSERT_EQ(s.stock(kWater), 64);

    const auto stored = returnLines(s, sale, {SalesStore::line(kWater, kBox, QStringLiteral("Box"), 1, 10, 1.5, 1)});
    ASSERT_TRUE(stored);
    EXPECT_EQ(stored->type, QStringLiteral("Return"));
    EXPECT_EQ(stored->invoiceNo, QStringLiteral("000000002"));
    EXPECT_EQ(stored->invoiceId, sale.id);
    EXPECT_EQ(stored->user, kClerk);
    EXPECT_EQ(stored->userName, kClerkName);
    EXPECT_DOUBLE_EQ(stored->total, -10.35);
    EXPECT_DOUBLE_EQ(stored->cash, -10.35);
    EXPECT_DOUBLE_EQ(*stored->paid, -10.35);
    EXPECT_DOUBLE_EQ(stored->tax, -1.35);
    // Its share of the discount with the tax on it, as a sale stores its discount.
    EXPECT_DOUBLE_EQ(stored->discount, -1.15);
    EXPECT_EQ(stored->ePayment, 0);
    ASSERT_EQ(stored->items.size(), 1);
    const SellItem &line = stored->items[0];
    EXPECT_EQ(line.qty, -1);
    EXPECT_EQ(line.extras, QStringList{QStringLiteral("damaged")});
    EXPECT_EQ(line.invoiceId, *stored->id);
    EXPECT_EQ(s.counter("currentSell"), QStringLiteral("000000002"));

    // One box of 12 comes back.
    EXPECT_EQ(s.stock(kWater), 76);
    const auto moves = s.movements();
    ASSERT_EQ(moves.size(), 2u);
    EXPECT_EQ(moves[1].type, QStringLiteral("IN"));
    EXPECT_EQ(moves[1].quantity, 12);
    EXPECT_DOUBLE_EQ(*moves[1].priceAtTransaction, 10.0 / 12);
    EXPECT_EQ(moves[1].reference, QStringLiteral("Return 000000002"));
    EXPECT_EQ(moves[1].notes, QStringLiteral("Items returned by customer"));
    EXPECT_EQ(moves[1].user, kClerk);
    EXPECT_EQ(moves[1].createdAt, stored->createdAt);

    const auto vouchers = s.bonds();
    ASSERT_EQ(vouchers.size(), 2u);
    const Bond &b = vouchers[1];
    EXPECT_EQ(b.serialNo, QStringLiteral("000000002"));
    EXPECT_EQ(b.fromAccount, s.accountId(QStringLiteral("12101")));
    EXPECT_EQ(b.fromName, QStringLiteral("الخزينة الرئيسية"));
    EXPECT_EQ(b.toAccount, s.accountId(QStringLiteral("422")));
    EXPECT_EQ(b.toName, QStringLiteral("مردودات المبيعات"));
    EXPECT_DOUBLE_EQ(b.price, 10.35);
    EXPECT_EQ(b.type, QStringLiteral("return"));
    EXPECT_EQ(b.note, QStringLiteral("Return 000000002"));
    EXPECT_EQ(b.user, kClerk);
    EXPECT_EQ(b.createdAt, stored->createdAt);

    for (const char *no : {"12101", "121", "12", "1", "42", "4"})
        EXPECT_DOUBLE_EQ(s.balance(QString::fromLatin1(no)), 20.7) << no;
    EXPECT_DOUBLE_EQ(s.balance(QStringLiteral("421")), 31.05);
    EXPECT_DOUBLE_EQ(s.balance(QStringLiteral("422")), -10.35);
}

TEST(SaleReturn, ReturnsCannotTakeBackMoreThanWasSold)
{
    SalesStore s;
    const Sell sale = storeSale(s, SalesStore::sale(QStringLiteral("Cash"),
                                                    {SalesStore::line(kJuice, kCan, QStringLiteral("Can"), 3, 3)}));
    const SellItem two = SalesStore::line(kJuice, kCan, QStringLiteral("Can"), 2, 3);
    const SellItem one = SalesStore::line(kJuice, kCan, QStringLiteral("Can"), 1, 3);

    EXPECT_TRUE(returnLines(s, sale, {two}));
    EXPECT_EQ(s.stock(kJuice), 4);
    std::optional<Sell> again;
    EXPECT_EQ(consoleOf([&] { again = returnLines(s, sale, {two}); }),
              refusal("Return quantity for عصير exceeds original quantity"));
    EXPECT_FALSE(again);
    // Two lines of one unit count together; a price of 0 given with them does not
    // make them free, the lines come back at the price they were sold at.
    SellItem freeOne = one;
    freeOne.price = 0;
    EXPECT_EQ(consoleOf([&] { again = returnLines(s, sale, {freeOne, freeOne}); }),
              refusal("Return quantity for عصير exceeds original quantity"));
    EXPECT_TRUE(returnLines(s, sale, {one}));
    EXPECT_EQ(s.stock(kJuice), 5);
    EXPECT_EQ(consoleOf([&] {
                  again = s.sales().processReturn(true, *sale.id, QString(), {}, kClerk, kClerkName);
              }),
              refusal("Items already returned"));
    EXPECT_FALSE(again);
    EXPECT_EQ(s.count("sales"), 3);
    EXPECT_EQ(s.counter("currentSell"), QStringLiteral("000000003"));
}

TEST(SaleReturn, RefusedReturns)
{
    SalesStore s;
    const Sell sale = storeSale(s, SalesStore::sale(QStringLiteral("Cash"),
                                                    {SalesStore::line(kJuice, kCan, QStringLiteral("Can"), 3, 3)}));
    const Sell returned = *returnLines(s, sale, {SalesStore::line(kJuice, kCan, QStringLiteral("Can"), 1, 3)});
    const Sell note = *s.sales().createCreditNote({SalesStore::line(kJuice, kCan, QStringLiteral("Can"), 1, 1)},
                                                  *sale.id, QString(), kClerk, kClerkName);

    struct Case
    {
        const char *what;
        QString saleId;
        bool whole;
        QList<SellItem> lines;
        const char *message;
    };
    const Case cases[] = {
        {"unknown sale", QStringLiteral("nope"), true, {}, "Original sale not found"},
        {"a return", *returned.id, true, {}, "Cannot return a return transaction"},
        {"a note", *note.id, true, {}, "Cannot return a credit or debit note"},
        {"no lines", *sale.id, false, {}, "Return must have items for partial return"},
        {"unit not sold", *sale.id, false, {SalesStore::line(kWater, kBottle, QStringLiteral("Bottle"), 1, 0)},
         "Item مياه not found in original sale"},
        {"no quantity", *sale.id, false, {SalesStore::line(kJuice, kCan, QStringLiteral("Can"), 0, 3)},
         "Return quantity must be greater than zero"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        std::optional<Sell> result;
        EXPECT_EQ(consoleOf([&] {
                      result = s.sales().processReturn(c.whole, c.saleId, QString(), c.lines, kClerk, kClerkName);
                  }),
                  refusal(c.message));
        EXPECT_FALSE(result);
    }
    EXPECT_EQ(s.count("sales"), 3);
    EXPECT_EQ(s.counter("currentSell"), QStringLiteral("000000003"));
}

TEST(SaleReturn, ThirtyDayLimit)
{
    struct Case
    {
        const char *what;
        qint64 ageSeconds;
        bool accepted;
    };
    const Case cases[] = {
        {"30 days and 20 hours", (30 * 24 + 20) * 3600LL, true},
        {"31 days", 31 * 24 * 3600LL, false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        SalesStore s;
        Sell sale = SalesStore::sale(QStringLiteral("Cash"), {SalesStore::line(kJuice, kCan, QStringLiteral("Can"), 1, 3)});
        sale.createdAt = DateTimes::now().addSecs(-c.ageSeconds);
        const Sell stored = storeSale(s, sale);
        std::optional<Sell> result;
        const std::string printed = consoleOf(
            [&] { result = s.sales().processReturn(true, *stored.id, QString(), {}, kClerk, kClerkName); });
        EXPECT_EQ(result.has_value(), c.accepted);
        EXPECT_EQ(printed, c.accepted ? std::string() : refusal("Return period expired (30 days limit)"));
    }
}

// A sale stores its discount with its tax (3 boxes less 1 each at 15 %: 3.45), as the
// checkout does. Its returns carry their shares of it in the same way, 1.15 a box, so a
// return reads the same discount a box in the sales list and in the sales report
// whether it comes first or last, and the returns add up to the sale's discount.
TEST(SaleReturn, ReturnsCarryTheirShareOfTheSalesDiscountWithItsTax)
{
    SalesStore s;
    Sell sale = SalesStore::sale(QStringLiteral("Cash"), {SalesStore::line(kWater, kBox, QStringLiteral("Box"), 3, 10, 1.5, 1)});
    sale.discount = SellItemList::totalDiscTaxInclusive(sale.items);
    const Sell original = storeSale(s, sale);
    ASSERT_DOUBLE_EQ(original.discount, 3.45);

    const auto first = returnLines(s, original, {SalesStore::line(kWater, kBox, QStringLiteral("Box"), 1, 10, 1.5, 1)});
    ASSERT_TRUE(first);
    EXPECT_DOUBLE_EQ(first->discount, -1.15);
    const auto rest = returnLines(s, original, {SalesStore::line(kWater, kBox, QStringLiteral("Box"), 2, 10, 1.5, 1)});
    ASSERT_TRUE(rest);
    EXPECT_DOUBLE_EQ(rest->total, -20.7);
    EXPECT_DOUBLE_EQ(rest->discount, -2.3);
    // Their papers print the discount without its tax, one box's 1.00 each.
    EXPECT_DOUBLE_EQ(SalePaper::netDiscount(*first), -1);
    EXPECT_DOUBLE_EQ(SalePaper::netDiscount(*rest), -2);
}

TEST(SaleReturn, WholeReturnOfACreditSaleRestoresEverything)
{
    SalesStore s;
    // 4 bottles at 5 less 0.125 a bottle with 15 % tax (a discount of 0.50 with its tax)
    // and a can at 3.
    Sell sale = s.customerSale({SalesStore::line(kWater, kBottle, QStringLiteral("Bottle"), 4, 5, 0.75, 0.125 / 1.15),
                                SalesStore::line(kJuice, kCan, QStringLiteral("Can"), 1, 3)},
                               QStringLiteral("125001"));
    ASSERT_EQ(Money::cents(sale.discount), 50);
    sale.customerTaxNo = QStringLiteral("300");
    sale.address = QStringLiteral("Main street");
    const Sell original = storeSale(s, sale);
    ASSERT_EQ(original.total, 25.5);
    EXPECT_EQ(s.balance(QStringLiteral("125001")), 25.5);

    const auto stored =
        s.sales().processReturn(true, *original.id, QStringLiteral("changed mind"), {}, kClerk, kClerkName);
    ASSERT_TRUE(stored);
    EXPECT_EQ(stored->total, -25.5);
    // Taken off what the customer owes: nothing left the drawer.
    EXPECT_EQ(stored->cash, 0);
    EXPECT_EQ(stored->ePayment, 0);
    EXPECT_EQ(stored->paid, -25.5);
    EXPECT_EQ(stored->tax, -original.tax);
    EXPECT_EQ(stored->discount, -0.5);
    EXPECT_EQ(stored->customer, original.customer);
    EXPECT_EQ(stored->customerName, QStringLiteral("Sami"));
    EXPECT_EQ(stored->customerTaxNo, QStringLiteral("300"));
    EXPECT_EQ(stored->address, QStringLiteral("Main street"));
    // The lines carry the discount back: no rounding line.
    ASSERT_EQ(stored->items.size(), 2);
    for (qsizetype i = 0; i < 2; ++i) {
        const SellItem &copy = stored->items[i];
        const SellItem &sold = original.items[i];
        EXPECT_NE(copy.id, sold.id);
        EXPECT_EQ(copy.qty, -sold.qty);
        EXPECT_EQ(copy.item, sold.item);
        EXPECT_EQ(copy.unit, sold.unit);
        EXPECT_EQ(copy.price, sold.price);
        EXPECT_EQ(copy.tax, sold.tax);
        EXPECT_EQ(copy.discount, sold.discount);
        EXPECT_EQ(copy.extras, QStringList{QStringLiteral("changed mind")});
        EXPECT_EQ(copy.syncStatus, 0);
    }
    EXPECT_EQ(s.stock(kWater), 100);
    EXPECT_EQ(s.stock(kJuice), 5);

    const Bond refund = s.bonds().back();
    EXPECT_EQ(refund.fromAccount, QStringLiteral("acc-125001"));
    EXPECT_EQ(refund.fromName, QStringLiteral("Sami"));
    EXPECT_EQ(refund.toAccount, s.accountId(QStringLiteral("422")));
    EXPECT_EQ(refund.price, 25.5);
    for (const char *no : {"125001", "125", "12", "1", "42", "4"})
        EXPECT_EQ(s.balance(QString::fromLatin1(no)), 0) << no;
    EXPECT_EQ(s.balance(QStringLiteral("421")), 25.5);
    EXPECT_EQ(s.balance(QStringLiteral("422")), -25.5);
}

// A refund is stored only with the vouchers that move it: when an account its vouchers
// need has left the chart (the returns account, or where the sale left its money), the
// return or credit note is refused, naming the account by its number and name in the
// interface language, and nothing is stored. The accounts are read from the store as the
// refund is made: one another client deleted while the program's chart still holds it is
// missed as well, and one the refund does not post to (sales) refuses nothing.
TEST(SaleRefund, AMissingAccountOnItsWayRefusesTheRefund)
{
    const QString saved = Language::current();
    struct Case
    {
        const char *what;
        const char *type;      // of the sale
        bool customer;         // sold to "125001" (Sami) rather than to the customers' group
        const char *removed;   // the account taken out of the chart after the sale
        bool aside;            // by another client: the program's chart still holds it
        const char *refund;    // "return", "whole" or "credit"
        const char *number;    // as the refusal names the account; nullptr: the refund is stored
        const char *name;
    };
    const Case cases[] = {
        {"return without 422", "Cash", false, "422", false, "return", "422", "مردودات المبيعات"},
        {"whole return without 422", "E-Payment", false, "422", true, "whole", "422", "مردودات المبيعات"},
        {"credit note without 422", "Cash", false, "422", true, "credit", "422", "مردودات المبيعات"},
        {"return of a cash sale without its cash box", "Cash", false, "12101", true, "return", "12101",
         "الخزينة الرئيسية"},
        {"return of an e-payment sale without 12102", "E-Payment", false, "12102", true, "return", "12102",
         "الدفع الإلكتروني"},
        {"credit note of a credit sale without its customer", "Delayed", true, "125001", true, "credit", "125001",
         "Sami"},
        // Its number is known no more: its name as the sale's voucher wrote it.
        {"credit note of a credit sale without its customer, the chart read again", "Delayed", true, "125001", false,
         "credit", "", "Sami"},
        {"return of a credit sale without the customers' account", "Delayed", false, "125", true, "return", "125",
         "المدينون"},
        {"whole return without the sales account", "Cash", false, "421", true, "whole", nullptr, nullptr},
    };
    for (const char *language : {"en", "ar"}) {
        for (const Case &c : cases) {
            SCOPED_TRACE(std::string(language) + ": " + c.what);
            Language::setCurrent(QString::fromLatin1(language));
            SalesStore s;
            Sell sale = SalesStore::sale(QString::fromLatin1(c.type),
                                         {SalesStore::line(kJuice, kCan, QStringLiteral("Can"), 2, 3, 0.45)});
            if (c.customer) {
                sale.customer = s.accountId(QStringLiteral("125001"));
                sale.customerName = QStringLiteral("Sami");
            }
            const Sell stored = storeSale(s, sale);
            if (c.aside)
                s.removeAccountAside(QString::fromLatin1(c.removed));
            else
                s.removeAccount(QString::fromLatin1(c.removed));
            const int bonds = int(s.bonds().size());
            const double stock = s.stock(kJuice);

            std::optional<Sell> result;
            const std::string printed = consoleOf([&] {
                const QString refund = QString::fromLatin1(c.refund);
                if (refund == QLatin1String("credit"))
                    result = s.sales().createCreditNote({SalesStore::line(kJuice, kCan, QStringLiteral("Can"), 2, 1, 0.15)},
                                                        *stored.id, QString(), kClerk, kClerkName);
                else
                    result = s.sales().processReturn(refund == QLatin1String("whole"), *stored.id, QString(),
                                                     {SalesStore::line(kJuice, kCan, QStringLiteral("Can"), 1, 3, 0.45)},
                                                     kClerk, kClerkName);
            });
            if (!c.number) {
                ASSERT_TRUE(result) << printed;
                const Bond refund = s.bonds().back();
                EXPECT_EQ(refund.fromAccount, s.accountId(QStringLiteral("12101")));
                EXPECT_EQ(refund.toAccount, s.accountId(QStringLiteral("422")));
                EXPECT_DOUBLE_EQ(refund.price, 6.9);
                EXPECT_DOUBLE_EQ(s.balance(QStringLiteral("12101")), 0);
                EXPECT_DOUBLE_EQ(s.storedBalance(QStringLiteral("12101")), 0);
                continue;
            }
            EXPECT_FALSE(result);
            EXPECT_EQ(printed, refusal(missingAccountRefusal(QString::fromLatin1(language), QString::fromUtf8(c.number),
                                                             QString::fromUtf8(c.name))
                                           .toUtf8()
                                           .constData()));
            EXPECT_EQ(s.count("sales"), 1);
            EXPECT_EQ(s.count("sales_items"), 1);
            EXPECT_EQ(int(s.bonds().size()), bonds);
            EXPECT_EQ(s.stock(kJuice), stock);
            EXPECT_EQ(s.counter("currentSell"), QStringLiteral("000000001"));
        }
    }
    Language::setCurrent(saved);
}

// The returns account another client made again under another id takes the refund: the
// voucher names the account the store holds, and its balance and its parent's move, in
// the store and in the program's chart alike.
TEST(SaleRefund, AnAccountAnotherClientMadeAgainTakesTheRefund)
{
    SalesStore s;
    const Sell sale = storeSale(s, SalesStore::sale(QStringLiteral("Cash"),
                                                    {SalesStore::line(kJuice, kCan, QStringLiteral("Can"), 2, 3, 0.45)}));
    {
        auto other = Database::open(s.db().path());
        Json row = other->query("SELECT * FROM accounts WHERE accountNo = '422'").at(0);
        other->execute("DELETE FROM accounts WHERE accountNo = '422'");
        row["id"] = "acc-422-again";
        other->insert("accounts", row);
    }
    const auto back = returnLines(s, sale, {SalesStore::line(kJuice, kCan, QStringLiteral("Can"), 1, 3, 0.45)});
    ASSERT_TRUE(back);
    EXPECT_EQ(s.bonds().back().toAccount, QStringLiteral("acc-422-again"));
    EXPECT_EQ(s.accountId(QStringLiteral("422")), QStringLiteral("acc-422-again"));
    for (const char *no : {"422", "42"}) {
        EXPECT_DOUBLE_EQ(s.balance(QString::fromLatin1(no)), no == std::string("422") ? -3.45 : 6.9 - 3.45) << no;
        EXPECT_DOUBLE_EQ(s.storedBalance(QString::fromLatin1(no)), s.balance(QString::fromLatin1(no))) << no;
    }
}

// A debit note is stored only with its voucher, as a refund is: when its sales account,
// the customer the sale names, or (for a sale that names none) the customers' account
// has left the chart as the store holds it, the note is refused, naming the account by
// its number and name in the interface language, and nothing is stored. A customer the
// sale names is never swapped for the customers' account, and a missing customers'
// account refuses nothing when the note posts to the customer's own.
TEST(DebitNote, AMissingAccountOnItsWayRefusesTheNote)
{
    const QString saved = Language::current();
    struct Case
    {
        const char *what;
        bool customer;        // the sale names "125001" (Sami)
        const char *removed;  // the account taken out of the chart after the sale
        bool aside;           // by another client: the program's chart still holds it
        const char *number;   // as the refusal names the account; nullptr: the note is stored
        const char *name;
    };
    const Case cases[] = {
        {"without the sales account", false, "421", true, "421", "المبيعات"},
        {"without the sales account, the chart read again", true, "421", false, "421", "المبيعات"},
        {"a sale without a customer, without the customers' account", false, "125", true, "125", "المدينون"},
        {"without the sale's customer", true, "125001", true, "125001", "Sami"},
        // Its number is known no more: the name the sale carries.
        {"without the sale's customer, the chart read again", true, "125001", false, "", "Sami"},
        {"a sale's customer, without the customers' account", true, "125", true, nullptr, nullptr},
    };
    for (const char *language : {"en", "ar"}) {
        for (const Case &c : cases) {
            SCOPED_TRACE(std::string(language) + ": " + c.what);
            Language::setCurrent(QString::fromLatin1(language));
            SalesStore s;
            Sell sale = SalesStore::sale(QStringLiteral("Cash"), {SalesStore::line(kJuice, kCan, QStringLiteral("Can"), 2, 3)});
            if (c.customer) {
                sale.customer = s.accountId(QStringLiteral("125001"));
                sale.customerName = QStringLiteral("Sami");
            }
            const Sell stored = storeSale(s, sale);
            if (c.aside)
                s.removeAccountAside(QString::fromLatin1(c.removed));
            else
                s.removeAccount(QString::fromLatin1(c.removed));
            const int bonds = int(s.bonds().size());
            const QList<SellItem> charge = {SalesStore::line(kJuice, kCan, QStringLiteral("Can"), 2, 0.5)};

            // What the dialog shows before it stores, and what storing prints.
            const QStringList shown = s.sales().validateDebitNote(stored, charge, {});
            std::optional<Sell> note;
            const std::string printed = consoleOf(
                [&] { note = s.sales().createDebitNote(charge, *stored.id, QString(), kClerk, kClerkName); });
            if (!c.number) {
                EXPECT_TRUE(shown.isEmpty()) << shown.join(QLatin1Char('\n')).toStdString();
                ASSERT_TRUE(note) << printed;
                EXPECT_EQ(s.bonds().back().fromAccount, s.accountId(QStringLiteral("421")));
                EXPECT_EQ(s.bonds().back().toAccount, QStringLiteral("acc-125001"));
                EXPECT_DOUBLE_EQ(s.balance(QStringLiteral("125001")), 1);
                EXPECT_TRUE(s.alerts().empty());
                continue;
            }
            const QString refusalText = missingAccountRefusal(QString::fromLatin1(language), QString::fromUtf8(c.number),
                                                              QString::fromUtf8(c.name), true);
            EXPECT_EQ(shown, QStringList{refusalText});
            EXPECT_FALSE(note);
            EXPECT_EQ(printed, refusal(refusalText.toUtf8().constData()));
            EXPECT_EQ(s.count("sales"), 1);
            EXPECT_EQ(s.count("sales_items"), 1);
            EXPECT_EQ(int(s.bonds().size()), bonds);
            EXPECT_EQ(s.counter("currentSell"), QStringLiteral("000000001"));
            EXPECT_TRUE(s.alerts().empty());
        }
    }
    Language::setCurrent(saved);
}

TEST(SaleReturn, FailureInTheMiddleLeavesNothing)
{
    SalesStore s;
    const Sell sale = storeSale(s, SalesStore::sale(QStringLiteral("Cash"),
                                                    {SalesStore::line(kJuice, kCan, QStringLiteral("Can"), 2, 3)}));
    s.db().exec("CREATE TRIGGER refuse BEFORE INSERT ON bonds BEGIN SELECT RAISE(ABORT, 'refused'); END");
    const auto queueBefore = s.queue();
    // The store's refusal is printed and thrown, for the dialog to say in the program's words.
    bool thrown = false;
    const std::string printed = consoleOf([&] {
        try {
            returnLines(s, sale, {SalesStore::line(kJuice, kCan, QStringLiteral("Can"), 1, 3)});
        } catch (const DatabaseError &) {
            thrown = true;
        }
    });
    EXPECT_TRUE(thrown);
    EXPECT_EQ(printed.rfind("Validation Error - sales[new]: Error processing return: ", 0), 0u) << printed;
    EXPECT_NE(printed.find("refused"), std::string::npos);
    EXPECT_EQ(s.count("sales"), 1);
    EXPECT_EQ(s.count("sales_items"), 1);
    EXPECT_EQ(s.count("stock_movements"), 1);
    EXPECT_EQ(s.stock(kJuice), 3);
    EXPECT_EQ(s.queue(), queueBefore);
    EXPECT_EQ(s.counter("currentSell"), QStringLiteral("000000001"));
    EXPECT_EQ(s.svc().device()->currentSell, QStringLiteral("000000001"));
    EXPECT_EQ(s.balance(QStringLiteral("422")), 0);
}

TEST(CreditNote, AdjustsThePriceWithoutMovingStock)
{
    SalesStore s;
    // 10 bottles at 10 + 15 % tax: 115.
    const Sell sale = storeSale(s, SalesStore::sale(QStringLiteral("Cash"),
                                                    {SalesStore::line(kWater, kBottle, QStringLiteral("Bottle"), 10, 10, 1.5)}));
    ASSERT_EQ(sale.total, 115);
    SellItem cut = SalesStore::line(kWater, kBottle, QStringLiteral("Bottle"), 10, 2, 0.3);
    cut.name = QStringLiteral("مياه (Price Adjustment)");
    cut.syncStatus = 1; // kept as the caller gives it

    const auto note = s.sales().createCreditNote({cut}, *sale.id, QStringLiteral("late delivery"), kClerk, kClerkName);
    ASSERT_TRUE(note);
    EXPECT_EQ(note->type, QStringLiteral("CreditNote"));
    EXPECT_EQ(note->invoiceNo, QStringLiteral("000000002"));
    EXPECT_DOUBLE_EQ(note->total, 23);
    EXPECT_DOUBLE_EQ(*note->paid, 23);
    EXPECT_DOUBLE_EQ(note->tax, 3);
    // The refund came out of the cash box.
    EXPECT_DOUBLE_EQ(note->cash, -23);
    EXPECT_EQ(note->ePayment, 0);
    EXPECT_EQ(note->discount, 0);
    ASSERT_EQ(note->items.size(), 1);
    EXPECT_EQ(note->items[0].qty, 10);
    EXPECT_EQ(note->items[0].extras, QStringList{QStringLiteral("late delivery")});
    EXPECT_EQ(note->items[0].syncStatus, 1);
    EXPECT_EQ(s.stock(kWater), 90);
    EXPECT_EQ(s.movements().size(), 1u);

    const Bond b = s.bonds().back();
    EXPECT_EQ(b.type, QStringLiteral("credit_note"));
    EXPECT_EQ(b.note, QStringLiteral("Credit Note 000000002"));
    EXPECT_EQ(b.fromAccount, s.accountId(QStringLiteral("12101")));
    EXPECT_EQ(b.toAccount, s.accountId(QStringLiteral("422")));
    EXPECT_DOUBLE_EQ(b.price, 23);
    EXPECT_DOUBLE_EQ(s.balance(QStringLiteral("12101")), 92);
    EXPECT_DOUBLE_EQ(s.balance(QStringLiteral("42")), 92);

    struct Case
    {
        const char *what;
        QString saleId;
        QList<SellItem> lines;
        const char *message;
    };
    SellItem free = cut;
    free.price = 0;
    free.tax = 0;
    SellItem other = SalesStore::line(kJuice, kCan, QStringLiteral("Can"), 1, 1);
    const Case cases[] = {
        {"on a note", *note->id, {cut}, "Cannot create credit note for this transaction type"},
        {"no lines", *sale.id, {}, "Credit note must have price adjustments"},
        // 23 already credited: 23 + 92 would pass the 115 of the sale, and each bottle
        // has 8 + 1.2 left.
        {"together above the sale", *sale.id, {SalesStore::line(kWater, kBottle, QStringLiteral("Bottle"), 10, 8.01, 1.2015)},
         "The credit note lowers the price of water by 8.01 a unit, more than its price after its discount (8.00)"},
        {"unit not sold", *sale.id, {other}, "Item عصير not found in original sale"},
        {"no difference", *sale.id, {free}, "Price adjustment for مياه (Price Adjustment) must be positive"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        std::optional<Sell> result;
        EXPECT_EQ(consoleOf([&] {
                      result = s.sales().createCreditNote(c.lines, c.saleId, QString(), kClerk, kClerkName);
                  }),
                  refusal(c.message));
        EXPECT_FALSE(result);
    }
    // Exactly what is left (92) is accepted.
    EXPECT_TRUE(s.sales().createCreditNote({SalesStore::line(kWater, kBottle, QStringLiteral("Bottle"), 10, 8, 1.2)},
                                           *sale.id, QString(), kClerk, kClerkName));
}

TEST(DebitNote, ChargesTheCustomerWhateverThePaymentType)
{
    SalesStore s;
    const Sell cash = storeSale(s, SalesStore::sale(QStringLiteral("Cash"),
                                                    {SalesStore::line(kWater, kBottle, QStringLiteral("Bottle"), 2, 10)}));
    const Sell credit = storeSale(s, s.customerSale({SalesStore::line(kWater, kBottle, QStringLiteral("Bottle"), 1, 10)},
                                                    QStringLiteral("125001")));
    const SellItem raise = SalesStore::line(kWater, kBottle, QStringLiteral("Bottle"), 2, 1.5);

    const auto onCash = s.sales().createDebitNote({raise}, *cash.id, QStringLiteral("price update"), kClerk, kClerkName);
    ASSERT_TRUE(onCash);
    EXPECT_EQ(onCash->type, QStringLiteral("DebitNote"));
    EXPECT_EQ(onCash->total, 3);
    EXPECT_EQ(onCash->paid, 0.0);
    EXPECT_EQ(onCash->items[0].qty, 2);
    Bond b = s.bonds().back();
    EXPECT_EQ(b.type, QStringLiteral("debit_note"));
    EXPECT_EQ(b.note, QStringLiteral("Debit Note 000000003"));
    EXPECT_EQ(b.fromAccount, s.accountId(QStringLiteral("421")));
    EXPECT_EQ(b.fromName, QStringLiteral("المبيعات"));
    EXPECT_EQ(b.toAccount, s.accountId(QStringLiteral("125")));
    EXPECT_EQ(b.toName, QStringLiteral("المدينون"));
    EXPECT_EQ(b.price, 3);

    // The credit sale's one bottle.
    SellItem raiseOne = raise;
    raiseOne.qty = 1;
    ASSERT_TRUE(s.sales().createDebitNote({raiseOne}, *credit.id, QString(), kClerk, kClerkName));
    b = s.bonds().back();
    EXPECT_EQ(b.toAccount, QStringLiteral("acc-125001"));
    EXPECT_EQ(b.toName, QStringLiteral("Sami"));
    EXPECT_EQ(s.balance(QStringLiteral("125001")), 11.5);
    EXPECT_EQ(s.balance(QStringLiteral("125")), 14.5);
    EXPECT_EQ(s.balance(QStringLiteral("421")), 34.5);
    // Prices only: the stock stays where the sales left it.
    EXPECT_EQ(s.stock(kWater), 97);
    EXPECT_EQ(s.movements().size(), 2u);

    const Sell returned = *returnLines(s, cash, {SalesStore::line(kWater, kBottle, QStringLiteral("Bottle"), 1, 10)});
    SellItem zero = raiseOne;
    zero.price = 0;
    SellItem none = raise;
    none.qty = 0;
    struct Case
    {
        const char *what;
        QString saleId;
        QList<SellItem> lines;
        const char *message;
    };
    const Case cases[] = {
        {"unknown sale", QStringLiteral("nope"), {raise}, "Original sale not found"},
        {"on a return", *returned.id, {raise}, "Cannot create debit note for return transaction"},
        {"no lines", *cash.id, {}, "Debit note must have price adjustments"},
        {"no difference", *cash.id, {zero}, "Price adjustment for مياه must be positive"},
        {"no quantity", *cash.id, {none}, "Item مياه quantity must be positive"},
        {"more than was kept", *cash.id, {raise}, "Adjusted quantity for مياه exceeds the quantity the customer kept"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        std::optional<Sell> result;
        EXPECT_EQ(consoleOf([&] {
                      result = s.sales().createDebitNote(c.lines, c.saleId, QString(), kClerk, kClerkName);
                  }),
                  refusal(c.message));
        EXPECT_FALSE(result);
    }
}
