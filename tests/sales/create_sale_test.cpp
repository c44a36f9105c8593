/*
 * Runs createSale against a SalesStore built anew for each scene and checks what a sale leaves
 * behind: its rows, stock movements, vouchers, account balances, counters and sync queue. A sale
 * passes through validation first, and a refusal there gives an empty result and alerts without
 * storing anything; a failure during storing throws instead and must undo the rows already
 * written. The interface language outlives a single store, so the tests that switch it hold a
 * guard that puts it back. Expected amounts are mostly compared exactly, which makes rounding to
 * the cent part of what is tested.
 */
#include "sales_fixture.h"

#include "l10n/language.h"
#include "models/account.h"
#include "models/sell_tab.h"
#include "services/checkout.h"
#include "services/helpers/device_helper.h"
#include "services/helpers/sales_helper.h"
#include "services/service_parts.h"

#include <QDateTime>
#include <functional>
#include <stdexcept>

namespace {

// Restores the interface language after a test that switches it.
struct LanguageGuard
{
    // Read when the guard is built, so the guard has to be declared before the first setCurrent of
    // a test; declared later it would save the switched language and restore that.
    QString saved = Language::current();
    // Runs on every way out of the test, including the early return of a failed ASSERT, so a
    // failing test does not leave Arabic on for the next one.
    ~LanguageGuard() { Language::setCurrent(saved); }
};

} // namespace

TEST(CreateSale, CashSaleStoresLinesStockMovementsVoucherAndQueue)
{
    SalesStore s;
    // The last two figures of a line are price and tax for one unit, without the quantity: 3 x 2.0
    // is 6, 2 x 30 is 60 and 2 x 4.5 of tax is 9, which makes the total of 75 asserted below.
    Sell sale = SalesStore::sale(QStringLiteral("Cash"),
                                 {SalesStore::line(kWater, kBottle, QStringLiteral("Bottle"), 3, 2.0),
                                  SalesStore::line(kWater, kBox, QStringLiteral("Box"), 2, 30, 4.5)});
    sale.paid = 100; // the change handed back is not posted
    ASSERT_DOUBLE_EQ(sale.total, 75);

    const auto stored = s.sales().createSale(sale);
    ASSERT_TRUE(stored);
    EXPECT_EQ(stored->invoiceNo, QStringLiteral("000000001"));
    EXPECT_EQ(stored->syncStatus, 0);
    EXPECT_EQ(stored->paid, 100.0);
    // An ASSERT rather than an EXPECT, since items[1] is indexed further down and a shorter list
    // must end the test here.
    ASSERT_EQ(stored->items.size(), 2);
    for (const SellItem &line : stored->items)
        EXPECT_EQ(line.invoiceId, *stored->id);
    EXPECT_EQ(stored->items[1].unit, kBox);
    // The counter keeps the last number used, not the next one: it starts at 000000000 and this
    // first sale raises it to 000000001. The stored counter and the device held by the services
    // must move together, or the next sale would be numbered from a stale value.
    EXPECT_EQ(s.counter("currentSell"), QStringLiteral("000000001"));
    EXPECT_EQ(s.svc().device()->currentSell, QStringLiteral("000000001"));

    // 3 bottles and 2 boxes of 12 leave the stock.
    EXPECT_EQ(s.stock(kWater), 73);
    const auto moves = s.movements();
    ASSERT_EQ(moves.size(), 2u);
    // Movements are kept in the primary unit whatever unit was sold. The box line becomes 2 x 12 =
    // 24 bottles, and its price of 30 becomes 30 / 12 = 2.5 for a bottle, without the 4.5 of tax.
    // With the 3 bottles that takes the stock from 100 to 73.
    const double quantities[] = {3, 24};
    const double prices[] = {2.0, 2.5};
    const char *notes[] = {"Sale to Walk-in customer (Bottle)", "Sale to Walk-in customer (Box)"};
    for (size_t i = 0; i < 2; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(moves[i].itemUnit, kWater);
        EXPECT_EQ(moves[i].type, QStringLiteral("OUT"));
        EXPECT_EQ(moves[i].quantity, quantities[i]);
        EXPECT_EQ(moves[i].priceAtTransaction, prices[i]);
        EXPECT_EQ(moves[i].reference, QStringLiteral("Sale 000000001"));
        EXPECT_EQ(moves[i].notes, QString::fromUtf8(notes[i]));
        EXPECT_EQ(moves[i].user, QStringLiteral("cashier"));
        EXPECT_EQ(moves[i].createdAt, sale.createdAt);
    }

    // One voucher carries the whole sale, tax included, at its total of 75 and not at the 100
    // paid. It runs from the sales account to the main cash account and shares the date of the
    // sale and the movements.
    const auto vouchers = s.bonds();
    ASSERT_EQ(vouchers.size(), 1u);
    const Bond &b = vouchers[0];
    EXPECT_EQ(b.serialNo, QStringLiteral("000000001"));
    EXPECT_EQ(b.fromAccount, s.accountId(QStringLiteral("421")));
    EXPECT_EQ(b.fromName, QStringLiteral("المبيعات"));
    EXPECT_EQ(b.toAccount, s.accountId(QStringLiteral("12101")));
    EXPECT_EQ(b.toName, QStringLiteral("الخزينة الرئيسية"));
    EXPECT_EQ(b.price, 75);
    EXPECT_EQ(b.type, QStringLiteral("sale_cash"));
    EXPECT_EQ(b.note, QStringLiteral("Sale 000000001 - Cash"));
    EXPECT_EQ(b.createdAt, sale.createdAt);
    EXPECT_EQ(b.user, QStringLiteral("cashier"));
    EXPECT_EQ(b.userName, QStringLiteral("Cashier"));
    EXPECT_EQ(s.counter("currentBond"), QStringLiteral("000000001"));

    // Both ends of the voucher grow by the same positive 75, and so does each parent above them:
    // 421, 42 and 4 on one side, 12101, 121, 12 and 1 on the other. The balance the services give
    // and the stored one are checked separately because either could be updated without the other.
    for (const char *no : {"421", "42", "4", "12101", "121", "12", "1"}) {
        EXPECT_EQ(s.balance(QString::fromLatin1(no)), 75) << no;
        EXPECT_EQ(s.storedBalance(QString::fromLatin1(no)), 75) << no;
    }
    // The electronic payment account lies under the same parent 121, yet a plain cash sale must
    // leave it alone.
    EXPECT_EQ(s.balance(QStringLiteral("12102")), 0);

    // The order of the queue is part of the expectation: movements first, then the seven accounts
    // touched (three on the sales side, four on the cash side), then the voucher, and the sale
    // itself last.
    std::vector<std::string> expected = {"stock_movements CREATE", "stock_movements CREATE"};
    expected.insert(expected.end(), 7, "accounts UPDATE");
    expected.insert(expected.end(), {"bonds CREATE", "sales CREATE"});
    EXPECT_EQ(s.queue(), expected);
    EXPECT_TRUE(s.alerts().empty());
}

// Missing reference rows do not block a sale. Both lines are stored, but only the water line
// reaches the stock: 2 packs at a factor of 1 take 100 down to 98, and the 9 pieces of the unknown
// item neither raise a shortage nor write a movement.
TEST(CreateSale, UnitFactorsAndLinesWithoutItemRow)
{
    SalesStore s;
    // A unit id without an item_units row counts 1; an item without a row moves nothing.
    Sell sale = SalesStore::sale(QStringLiteral("Cash"),
                                 {SalesStore::line(kWater, QStringLiteral("u-gone"), QStringLiteral("Pack"), 2, 7),
                                  SalesStore::line(QStringLiteral("ghost"), QStringLiteral("u-x"), QStringLiteral("Pc"), 9, 1)});
    const auto stored = s.sales().createSale(sale);
    ASSERT_TRUE(stored);
    EXPECT_EQ(stored->items.size(), 2);
    EXPECT_EQ(s.stock(kWater), 98);
    const auto moves = s.movements();
    ASSERT_EQ(moves.size(), 1u);
    EXPECT_EQ(moves[0].quantity, 2);
    EXPECT_EQ(moves[0].priceAtTransaction, 7);
}

// Shortage is judged for each item over the whole sale and reported in the unit of its first line.
// 100 bottles are 100 / 12 = 8.33 boxes; 8 boxes and 5 bottles need 8 + 5 / 12 = 8.42. Checked
// line by line, 4 and 4 cans would each fit into 5 and the sale would wrongly pass. Needing
// exactly what is there is allowed.
TEST(CreateSale, ShortageTextsNameTheUnit)
{
    struct Case
    {
        const char *what;
        QList<SellItem> lines;
        const char *text; // none: the sale passes
    };
    const Case cases[] = {
        {"primary unit, 6 of 5", {SalesStore::line(kJuice, kCan, QStringLiteral("Can"), 6, 3)},
         "Insufficient stock for عصير.\nAvailable: 5.00 Can\nRequired: 6.00 Can"},
        {"5 of 5 passes", {SalesStore::line(kJuice, kCan, QStringLiteral("Can"), 5, 3)}, nullptr},
        {"9 boxes of 12 against 100 bottles", {SalesStore::line(kWater, kBox, QStringLiteral("Box"), 9, 30)},
         "Insufficient stock for مياه.\nAvailable: 8.33 Box\nRequired: 9.00 Box"},
        // Two lines of one item are added up: 4 + 4 cans against 5.
        {"two lines of one item",
         {SalesStore::line(kJuice, kCan, QStringLiteral("Can"), 4, 3),
          SalesStore::line(kJuice, kCan, QStringLiteral("Can"), 4, 3)},
         "Insufficient stock for عصير.\nAvailable: 5.00 Can\nRequired: 8.00 Can"},
        // Lines in different units of one item are counted in the first line's unit.
        {"boxes and bottles of one item",
         {SalesStore::line(kWater, kBox, QStringLiteral("Box"), 8, 30),
          SalesStore::line(kWater, kBottle, QStringLiteral("Bottle"), 5, 3)},
         "Insufficient stock for مياه.\nAvailable: 8.33 Box\nRequired: 8.42 Box"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        // A new store for each case, because the passing case uses up all 5 cans and raises the
        // counter, which would spoil the figures of the cases after it.
        SalesStore s;
        const auto stored = s.sales().createSale(SalesStore::sale(QStringLiteral("Cash"), c.lines));
        if (!c.text) {
            EXPECT_TRUE(stored);
            continue;
        }
        EXPECT_FALSE(stored);
        const auto shown = s.alerts();
        ASSERT_EQ(shown.size(), 1u);
        EXPECT_EQ(shown[0].title, QStringLiteral("Sales"));
        EXPECT_EQ(shown[0].text, QString::fromUtf8(c.text));
        EXPECT_TRUE(shown[0].isError);
        // The refusal comes before any write, so no document number is used up either: the counter
        // stays at its starting value.
        EXPECT_EQ(s.count("sales"), 0);
        EXPECT_EQ(s.count("sales_items"), 0);
        EXPECT_EQ(s.count("stock_movements"), 0);
        EXPECT_EQ(s.counter("currentSell"), QStringLiteral("000000000"));
    }
}

TEST(CreateSale, SellIntoMinusLetsTheStockGoNegative)
{
    SalesStore s;
    // Signs in with selling into minus allowed. The same kind of sale, 4 + 2 cans against 5, would
    // otherwise be refused as a shortage; here both lines are posted and the stock ends at 5 - 6 =
    // -1.
    s.signIn(true);
    const auto stored = s.sales().createSale(SalesStore::sale(
        QStringLiteral("Cash"), {SalesStore::line(kJuice, kCan, QStringLiteral("Can"), 4, 3),
                                 SalesStore::line(kJuice, kCan, QStringLiteral("Can"), 2, 3)}));
    ASSERT_TRUE(stored);
    EXPECT_EQ(s.stock(kJuice), -1);
    EXPECT_EQ(s.movements().size(), 2u);
    EXPECT_TRUE(s.alerts().empty());
}

// Validation gathers its refusals instead of stopping at the first, and shows each as an alert of
// its own in a fixed order: payment amounts come before the lines. The second line of badLines,
// with quantity 1 and price 0, adds no message, so 0 is a valid price but not a valid quantity.
// The item's name follows the language too, as water or مياه.
TEST(CreateSale, RefusalsAreShownInTheInterfaceLanguage)
{
    LanguageGuard guard;
    Sell empty = SalesStore::sale(QStringLiteral("Cash"), {});
    empty.total = -1;
    Sell badLines = SalesStore::sale(QStringLiteral("Cash"),
                                     {SalesStore::line(kWater, kBottle, QStringLiteral("Bottle"), 0, -1),
                                      SalesStore::line(kWater, kBottle, QStringLiteral("Bottle"), 1, 0)});
    badLines.cash = -2;

    struct Case
    {
        const char *language;
        // Points at the sales declared above, which the English and Arabic cases share; those have
        // to outlive the table.
        const Sell *sale;
        std::vector<std::pair<const char *, const char *>> alerts; // title, text
    };
    const Case cases[] = {
        {"en", &empty, {{"Sales", "Sale must have at least one item"}, {"Sales", "Sale total cannot be negative"}}},
        {"ar", &empty,
         {{"مبيعات", "يجب أن تحتوي عملية البيع على عنصر واحد على الأقل"},
          {"مبيعات", "إجمالي عملية البيع لا يمكن أن يكون سالبًا"}}},
        {"en", &badLines,
         {{"Sales", "Payment amounts cannot be negative"},
          {"Sales", "water quantity must be greater than zero"},
          {"Sales", "water price cannot be negative"}}},
        {"ar", &badLines,
         {{"مبيعات", "مبالغ الدفع لا يمكن أن تكون سالبة"},
          {"مبيعات", "يجب أن تكون كمية مياه أكبر من الصفر"},
          {"مبيعات", "سعر مياه لا يمكن أن يكون سالبًا"}}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.language);
        Language::setCurrent(QString::fromLatin1(c.language));
        SalesStore s;
        EXPECT_FALSE(s.sales().createSale(*c.sale));
        const auto shown = s.alerts();
        ASSERT_EQ(shown.size(), c.alerts.size());
        for (size_t i = 0; i < shown.size(); ++i) {
            EXPECT_EQ(shown[i].title, QString::fromUtf8(c.alerts[i].first));
            EXPECT_EQ(shown[i].text, QString::fromUtf8(c.alerts[i].second));
            EXPECT_TRUE(shown[i].isError);
        }
        EXPECT_EQ(s.count("sales"), 0);
        EXPECT_EQ(s.counter("currentSell"), QStringLiteral("000000000"));
        EXPECT_TRUE(s.queue().empty());
    }
}

TEST(CreateSale, WithoutAnInterfaceTheShortEnglishTextsAreUsed)
{
    LanguageGuard guard;
    // Arabic is set on purpose: with the interface hidden the texts must still come out in
    // English, so the language alone does not decide them. Only the item's name stays Arabic in
    // them.
    Language::setCurrent(QStringLiteral("ar"));
    SalesStore s;
    s.hideInterface();
    s.addCustomer(QStringLiteral("125002"), QStringLiteral("Mona"), 10);
    Sell sale = SalesStore::sale(QStringLiteral("Cash"), {});
    sale.total = -20;
    sale.ePayment = -1;
    // With no interface there are no alerts to look at, so the messages are taken straight from
    // validateSale, which returns them without storing the sale.
    const auto messages = s.sales().validateSale(sale);
    std::vector<std::pair<QString, QString>> got;
    for (const MessageData &m : messages)
        got.emplace_back(m.title, m.message);
    const std::vector<std::pair<QString, QString>> expected = {
        {QStringLiteral("Sales"), QStringLiteral("At least one item is required")},
        {QStringLiteral("Sales"), QStringLiteral("Negative sales amount")},
        {QStringLiteral("Sales"), QStringLiteral("Negative payment amount")},
    };
    EXPECT_EQ(got, expected);

    Sell lines = s.customerSale({SalesStore::line(kWater, kBottle, QStringLiteral("Bottle"), 0, -1)},
                                QStringLiteral("125002"));
    // Set by hand because the line comes to 0 x -1 = 0, which would not pass the customer's limit
    // of 10; 20 does. The total now differs from what the lines make, yet the expected list has no
    // message about that: these refusals stand without it.
    lines.total = 20;
    got.clear();
    for (const MessageData &m : s.sales().validateSale(lines))
        got.emplace_back(m.title, m.message);
    const std::vector<std::pair<QString, QString>> expectedLines = {
        {QStringLiteral("Credit Limit Exceeded"), QStringLiteral("Customer has reached their credit limit")},
        {QStringLiteral("Sales"), QStringLiteral("Invalid quantity for مياه")},
        {QStringLiteral("Sales"), QStringLiteral("Invalid price for مياه")},
    };
    EXPECT_EQ(got, expectedLines);
    // Nothing can be shown, and nothing is stored.
    EXPECT_FALSE(s.sales().createSale(lines));
    EXPECT_EQ(s.count("sales"), 0);
}

// A sale's header is the one its lines make, each figure rounded once to the cent: a
// total 0.05 above its lines, or a discount of 1.26 where its lines make 1.265 (1.27), is
// refused with both named, in the interface language, and nothing is stored or posted.
TEST(CreateSale, AHeaderOtherThanItsLinesIsRefusedNamingBoth)
{
    LanguageGuard guard;
    struct Case
    {
        const char *what;
        const char *language;
        SellItem line;
        double total, tax, discount; // as handed
        const char *said;
    };
    const Case cases[] = {
        {"a total 0.05 above its lines", "en", SalesStore::line(kWater, kBottle, QStringLiteral("Bottle"), 3, 10, 1.5),
         34.55, 4.5, 0,
         "The sale's total, tax and discount (34.55, 4.50, 0.00) are not those its lines make (34.50, 4.50, 0.00): "
         "nothing was stored"},
        {"a discount of 1.26 where its lines make 1.265", "en",
         SalesStore::line(kWater, kBottle, QStringLiteral("Bottle"), 1, 10, 1.5, 1.1), 10.24, 1.34, 1.26,
         "The sale's total, tax and discount (10.24, 1.34, 1.26) are not those its lines make (10.24, 1.34, 1.27): "
         "nothing was stored"},
        {"a total 0.05 above its lines, in Arabic", "ar",
         SalesStore::line(kWater, kBottle, QStringLiteral("Bottle"), 3, 10, 1.5), 34.55, 4.5, 0,
         "إجمالي عملية البيع وضريبته وخصمه (\u206634.55 / 4.50 / 0.00\u2069) لا تطابق ما تعطيه بنوده "
         "(\u206634.50 / 4.50 / 0.00\u2069): لم يُحفظ شيء"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        Language::setCurrent(QString::fromLatin1(c.language));
        SalesStore s;
        Sell sale = SalesStore::sale(QStringLiteral("Cash"), {c.line});
        // Cash and paid follow the altered total, so the payment agrees with the header and the
        // mismatch with the lines is the single refusal expected below.
        sale.total = sale.cash = c.total;
        sale.paid = c.total;
        sale.tax = c.tax;
        sale.discount = c.discount;
        const QList<MessageData> refusals = s.sales().validateSale(sale);
        // One message names all three figures even when just one of them is off.
        ASSERT_EQ(refusals.size(), 1);
        EXPECT_EQ(refusals[0].message, QString::fromUtf8(c.said));
        EXPECT_FALSE(s.sales().createSale(sale));
        EXPECT_EQ(s.count("sales"), 0);
        EXPECT_EQ(s.count("bonds"), 0);
        EXPECT_EQ(s.stock(kWater), 100);
    }
}

// The lower bound of a price: a negative one is refused, 0 is not. The line still writes its
// movement, at a price of 0.
TEST(CreateSale, ZeroPriceIsAccepted)
{
    SalesStore s;
    Sell sale = SalesStore::sale(QStringLiteral("Cash"), {SalesStore::line(kWater, kBottle, QStringLiteral("Bottle"), 1, 0)});
    const auto stored = s.sales().createSale(sale);
    ASSERT_TRUE(stored);
    EXPECT_EQ(stored->items[0].price, 0);
    EXPECT_EQ(s.movements().at(0).priceAtTransaction, 0.0);
}

// A Dual sale posts one voucher for each part that is not zero, cash before electronic, and each
// takes its own serial number. Both parts have to add up to the total, here 10 x 10 = 100.
TEST(CreateSale, DualPayments)
{
    const QList<SellItem> lines = {SalesStore::line(kWater, kBottle, QStringLiteral("Bottle"), 10, 10)};
    {
        SCOPED_TRACE("all electronic");
        SalesStore s;
        Sell sale = SalesStore::sale(QStringLiteral("Dual"), lines);
        sale.cash = 0;
        sale.ePayment = 100;
        ASSERT_TRUE(s.sales().createSale(sale));
        const auto vouchers = s.bonds();
        // The cash part is 0, so no voucher of 0.00 is written for it and the electronic one
        // stands alone.
        ASSERT_EQ(vouchers.size(), 1u);
        EXPECT_EQ(vouchers[0].type, QStringLiteral("sale_dual_epayment"));
        EXPECT_EQ(vouchers[0].toAccount, s.accountId(QStringLiteral("12102")));
        EXPECT_EQ(vouchers[0].toName, QStringLiteral("الدفع الإلكتروني"));
        EXPECT_EQ(vouchers[0].price, 100);
        EXPECT_EQ(vouchers[0].note, QStringLiteral("Sale 000000001 - E-Payment Portion"));
        EXPECT_EQ(s.balance(QStringLiteral("12102")), 100);
        EXPECT_EQ(s.balance(QStringLiteral("12101")), 0);
    }
    {
        SCOPED_TRACE("split");
        SalesStore s;
        Sell sale = SalesStore::sale(QStringLiteral("Dual"), lines);
        sale.cash = 60;
        sale.ePayment = 40;
        ASSERT_TRUE(s.sales().createSale(sale));
        const auto vouchers = s.bonds();
        ASSERT_EQ(vouchers.size(), 2u);
        EXPECT_EQ(vouchers[0].serialNo, QStringLiteral("000000001"));
        EXPECT_EQ(vouchers[0].type, QStringLiteral("sale_dual_cash"));
        EXPECT_EQ(vouchers[0].price, 60);
        EXPECT_EQ(vouchers[0].note, QStringLiteral("Sale 000000001 - Cash Portion"));
        EXPECT_EQ(vouchers[1].serialNo, QStringLiteral("000000002"));
        EXPECT_EQ(vouchers[1].type, QStringLiteral("sale_dual_epayment"));
        EXPECT_EQ(vouchers[1].price, 40);
        // The parts separate only at the lowest level: 60 and 40 meet again in 121 and above, and
        // the sales side gets the full 100 from the two vouchers together.
        EXPECT_EQ(s.balance(QStringLiteral("12101")), 60);
        EXPECT_EQ(s.balance(QStringLiteral("12102")), 40);
        EXPECT_EQ(s.balance(QStringLiteral("121")), 100);
        EXPECT_EQ(s.balance(QStringLiteral("1")), 100);
        EXPECT_EQ(s.balance(QStringLiteral("4")), 100);
        EXPECT_EQ(s.counter("currentBond"), QStringLiteral("000000002"));
    }
    {
        // As the checkout builds it: a total of 5.175 (4.50 with 15 % tax) is 5.18, and
        // 5.00 typed as cash leaves 0.18 on the card, not 5.175 - 5 (0.17499... in
        // binary, 0.17), which would not make up the total and be refused.
        SCOPED_TRACE("a total below the cent");
        SalesStore s;
        SellTab tab(QStringLiteral("t"), QStringLiteral("T"));
        tab.addItem(SalesStore::line(kWater, kBottle, QStringLiteral("Bottle"), 1, 4.5, 0.675));
        const Sell built = Checkout::buildSale(
            QStringLiteral("Dual"), tab,
            TransactionResult{.paidAmount = tab.totalPrice(), .cashAmount = 5.0, .shouldPrint = false}, std::nullopt);
        const auto stored = s.sales().createSale(built);
        ASSERT_TRUE(stored);
        EXPECT_EQ(stored->total, 5.18);
        EXPECT_EQ(stored->cash, 5);
        // Compared exactly, so the remainder has to be rounded after the subtraction: 5.18 - 5 in
        // binary falls just short of 0.18 and would not equal it.
        EXPECT_EQ(stored->ePayment, 0.18);
        EXPECT_EQ(s.balance(QStringLiteral("12101")), 5);
        EXPECT_EQ(s.balance(QStringLiteral("12102")), 0.18);
    }
}

TEST(CreateSale, MissingPostingAccountStoresTheSaleAndWarns)
{
    SalesStore s;
    // The account an E-Payment sale posts to is gone. Without it the voucher is dropped as a
    // whole, not posted on one side: 421 stays at 0 as well. The sale and its movement are kept,
    // and the alert is a warning rather than an error because the sale did go through.
    s.removeAccount(QStringLiteral("12102"));
    Sell sale = SalesStore::sale(QStringLiteral("E-Payment"), {SalesStore::line(kWater, kBottle, QStringLiteral("Bottle"), 2, 5)});
    const auto stored = s.sales().createSale(sale);
    ASSERT_TRUE(stored);
    EXPECT_EQ(s.count("sales"), 1);
    EXPECT_EQ(s.movements().size(), 1u);
    EXPECT_EQ(s.stock(kWater), 98);
    EXPECT_TRUE(s.bonds().empty());
    EXPECT_EQ(s.balance(QStringLiteral("421")), 0);
    const auto shown = s.alerts();
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_FALSE(shown[0].isError);
    EXPECT_EQ(shown[0].text, QStringLiteral("Account 12102 was not found: a voucher of document 000000001 was not posted."));
}

// The check adds the new total to the customer's balance and refuses only what goes above the
// limit: 980 + 30 = 1010 is over 1000, while 70 + 30 = 100 meets a limit of 100 and passes.
TEST(CreateSale, CreditLimit)
{
    LanguageGuard guard;
    const QList<SellItem> lines = {SalesStore::line(kWater, kBottle, QStringLiteral("Bottle"), 3, 10)};
    {
        SCOPED_TRACE("above the limit, English");
        SalesStore s;
        s.addCustomer(QStringLiteral("125002"), QStringLiteral("Mona"), 1000, 980);
        EXPECT_FALSE(s.sales().createSale(s.customerSale(lines, QStringLiteral("125002"))));
        const auto shown = s.alerts();
        ASSERT_EQ(shown.size(), 1u);
        EXPECT_EQ(shown[0].title, QStringLiteral("Customer credit limit exceeded"));
        EXPECT_EQ(shown[0].text, QStringLiteral("Customer \"Mona\" has reached their credit limit.\n"
                                                "Current balance: 980.00\nCredit limit: 1,000.00\n"
                                                "New sale total: 30.00"));
        EXPECT_EQ(s.count("sales"), 0);
    }
    {
        SCOPED_TRACE("above the limit, Arabic, balance shown without sign");
        Language::setCurrent(QStringLiteral("ar"));
        SalesStore s;
        // The sign counts in the check though the text drops it: -5 + 30 = 25 is above 20 and is
        // refused. With the 5 that is shown the sum would be 35.
        s.addCustomer(QStringLiteral("125002"), QStringLiteral("منى"), 20, -5);
        EXPECT_FALSE(s.sales().createSale(s.customerSale(lines, QStringLiteral("125002"))));
        const auto shown = s.alerts();
        ASSERT_EQ(shown.size(), 1u);
        EXPECT_EQ(shown[0].title, QStringLiteral("تجاوز حد الائتمان للعميل"));
        EXPECT_EQ(shown[0].text, QStringLiteral("العميل \"منى\" قد وصل إلى حد الائتمان.\n"
                                                "الرصيد الحالي: 5.00\nحد الائتمان: 20.00\n"
                                                "إجمالي الفاتورة الجديدة: 30.00"));
        // The guard acts only at the end of the whole test, so without this line the blocks below
        // would run in Arabic.
        Language::setCurrent(QStringLiteral("en"));
    }
    {
        SCOPED_TRACE("reaching the limit exactly is allowed; the customer owes it");
        SalesStore s;
        s.addCustomer(QStringLiteral("125002"), QStringLiteral("Mona"), 100, 70);
        Sell sale = s.customerSale(lines, QStringLiteral("125002"));
        ASSERT_TRUE(s.sales().createSale(sale));
        const auto vouchers = s.bonds();
        ASSERT_EQ(vouchers.size(), 1u);
        EXPECT_EQ(vouchers[0].type, QStringLiteral("sale_delayed"));
        EXPECT_EQ(vouchers[0].toAccount, QStringLiteral("acc-125002"));
        EXPECT_EQ(vouchers[0].toName, QStringLiteral("Mona"));
        EXPECT_EQ(vouchers[0].note, QStringLiteral("Sale 000000001 - Delayed Payment"));
        EXPECT_EQ(s.balance(QStringLiteral("125002")), 100);
        // The parent shows 30 and not 100: the opening 70 was put on the customer's account alone,
        // and only the sale's own amount climbs to 125 and 12.
        EXPECT_EQ(s.balance(QStringLiteral("125")), 30);
        EXPECT_EQ(s.balance(QStringLiteral("12")), 30);
        EXPECT_EQ(s.balance(QStringLiteral("421")), 30);
    }
    {
        SCOPED_TRACE("a limit of 0 is never checked");
        SalesStore s;
        s.addCustomer(QStringLiteral("125002"), QStringLiteral("Mona"), 0, 1e6);
        EXPECT_TRUE(s.sales().createSale(s.customerSale(lines, QStringLiteral("125002"))));
    }
}

// Makes storing fail at different depths and expects the same outcome each time: an exception, and
// the state from before the sale. In SQLite, RAISE(ABORT) takes back only the statement that fired
// the trigger, so the rows written earlier disappear only if the sale is rolled back as a whole.
TEST(CreateSale, FailureInTheMiddleLeavesNothing)
{
    struct Case
    {
        const char *what;
        const char *trigger; // SQL run before the sale, or none
        bool duplicateLineId;
    };
    const Case cases[] = {
        {"second line violates the primary key", nullptr, true},
        {"voucher refused", "CREATE TRIGGER refuse BEFORE INSERT ON bonds BEGIN SELECT RAISE(ABORT, 'refused'); END",
         false},
        {"second movement refused",
         "CREATE TRIGGER refuse BEFORE INSERT ON stock_movements WHEN NEW.quantity = 24 BEGIN "
         "SELECT RAISE(ABORT, 'refused'); END",
         false},
        {"queue row refused",
         "CREATE TRIGGER refuse BEFORE INSERT ON sync_queue WHEN NEW.tableName = 'sales' BEGIN "
         "SELECT RAISE(ABORT, 'refused'); END",
         false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        SalesStore s;
        // A first sale that succeeds, made before the trigger exists. It gives the counters,
        // balances and queue values other than their starting ones, so a rollback that resets them
        // to empty would show. It sells juice, which leaves the water at 100 for the check below.
        ASSERT_TRUE(s.sales().createSale(SalesStore::sale(
            QStringLiteral("Cash"), {SalesStore::line(kJuice, kCan, QStringLiteral("Can"), 1, 3)})));
        if (c.trigger)
            s.db().exec(c.trigger);
        const auto balancesBefore = s.svc().accounts();
        const auto queueBefore = s.queue();
        const int movementsBefore = s.count("stock_movements");

        Sell sale = SalesStore::sale(QStringLiteral("Cash"),
                                     {SalesStore::line(kWater, kBottle, QStringLiteral("Bottle"), 1, 2),
                                      SalesStore::line(kWater, kBox, QStringLiteral("Box"), 2, 30)});
        if (c.duplicateLineId) {
            sale.items[0].id = QStringLiteral("line-1");
            sale.items[1].id = QStringLiteral("line-1");
        }
        EXPECT_THROW(s.sales().createSale(sale), std::exception);

        EXPECT_EQ(s.count("sales"), 1);
        EXPECT_EQ(s.count("sales_items"), 1);
        EXPECT_EQ(s.count("stock_movements"), movementsBefore);
        EXPECT_EQ(s.count("bonds"), 1);
        EXPECT_EQ(s.queue(), queueBefore);
        EXPECT_EQ(s.stock(kWater), 100);
        EXPECT_EQ(s.counter("currentSell"), QStringLiteral("000000001"));
        EXPECT_EQ(s.counter("currentBond"), QStringLiteral("000000001"));
        // State held in memory is not undone by the database. The device must still say 000000001,
        // and the next number offered must be 000000002, the one the failed sale had tried to use.
        EXPECT_EQ(s.svc().device()->currentSell, QStringLiteral("000000001"));
        EXPECT_EQ(ServiceParts::documentCounters(s.svc()).getCurrentSellNo(), QStringLiteral("000000002"));
        EXPECT_EQ(s.svc().accounts(), balancesBefore);
        // Compares each account held in memory with its stored balance, since a rollback of one
        // without the other would leave them apart.
        for (const Account &a : s.svc().accounts())
            EXPECT_EQ(s.storedBalance(a.accountNo), a.balance) << a.accountNo.toStdString();
    }
}

// The sale handed back is the stored one as its rows read, without reading them: ids,
// number, amounts to the cent, stamps, dates as their stored texts read (local time,
// milliseconds), add-ons as their joined text splits, nothing of the memory-only parts.
// The cached device holds the counter as stored.
TEST(CreateSale, TheSaleHandedBackIsTheStoredOne)
{
    struct Case
    {
        const char *what;
        std::function<void(Sell &)> shape;
    };
    // The 250 milliseconds are there to be lost: a stamp cut to whole seconds on either side would
    // no longer match.
    const QDateTime utc = QDateTime(QDate(2025, 3, 30), QTime(0, 30, 15, 250), Qt::UTC);
    const Case cases[] = {
        {"a plain cash sale", [](Sell &) {}},
        {"every optional part, amounts below the cent, dates in UTC, lines with their own parts",
         [&](Sell &s) {
             // Inside these lambdas s is the sale being shaped, not the store. The lines make 3 x
             // 0.3 + 4.5 = 5.40 of tax, so 5.40456 and a discount of 0.004 still round to the
             // lines' own figures and pass the header check; paid is kept as 100.00.
             s.customerName = QStringLiteral("عميل نقدي");
             s.customerTaxNo = QStringLiteral("300000000000003");
             s.address = QStringLiteral("Riyadh");
             // Below the cent of the lines' own (no discount, 5.40 of tax).
             s.discount = 0.004;
             s.tax = 5.40456;
             s.paid = 100.0049;
             s.createdAt = utc;
             s.items[0].id = QStringLiteral("line-own-id");
             // A blank entry, an empty one and one with a comma may not survive joining and
             // splitting unchanged. The sale handed back has to show what the split gives, not the
             // list passed in.
             s.items[0].extras = {QStringLiteral("addon-1"), QStringLiteral(" "), QStringLiteral("a,b"), QString()};
             s.items[0].lastModified = utc.addDays(-1);
             s.items[0].syncStatus = 1;
             s.items[1].nameEn.reset();
             s.items[1].unitNameEn = QStringLiteral("Box");
             // The unit object and the line key belong to the line in memory; the sale returned
             // must come back without them, just as a sale read from its rows does.
             s.items[1].itemUnit = ItemUnit{};
             s.items[1].lineKey = 7;
         }},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        SalesStore s;
        Sell sale = SalesStore::sale(QStringLiteral("Cash"),
                                     {SalesStore::line(kWater, kBottle, QStringLiteral("Bottle"), 3, 2.0, 0.3),
                                      SalesStore::line(kWater, kBox, QStringLiteral("Box"), 1, 30, 4.5)});
        c.shape(sale);
        const auto stored = s.sales().createSale(sale);
        ASSERT_TRUE(stored);
        const auto read = s.sales().findSale(*stored->id);
        ASSERT_TRUE(read);
        EXPECT_EQ(*stored, *read);
        // QDateTime compares moments, so a UTC stamp and a local one for the same instant count as
        // equal above. The time spec needs a check of its own.
        EXPECT_EQ(stored->createdAt.timeSpec(), read->createdAt.timeSpec());
        ASSERT_EQ(stored->items.size(), read->items.size());
        for (qsizetype i = 0; i < read->items.size(); ++i) {
            EXPECT_EQ(stored->items[i].lineKey, 0u);
            EXPECT_EQ(stored->items[i].lastModified.timeSpec(), read->items[i].lastModified.timeSpec());
        }
        // Holds the services' device against one fetched through the device helper, so a counter
        // raised in only one of them is caught.
        EXPECT_EQ(s.svc().device(), s.svc().deviceHelper().getDevice());
    }
}

// A sale whose date could not be read back from its row is not stored.
TEST(CreateSale, ADateThatWouldNotReadBackStoresNothing)
{
    SalesStore s;
    Sell sale = SalesStore::sale(QStringLiteral("Cash"), {SalesStore::line(kWater, kBottle, QStringLiteral("Bottle"), 1, 2)});
    // A default QDateTime is invalid and has no text that could be read back as a date.
    sale.createdAt = QDateTime();
    // Ends in an exception, unlike a refusal by validation, which returns an empty result and
    // shows an alert. Even so no row, stock change or number is left behind.
    EXPECT_THROW(s.sales().createSale(sale), std::runtime_error);
    EXPECT_EQ(s.count("sales"), 0);
    EXPECT_EQ(s.count("stock_movements"), 0);
    EXPECT_EQ(s.stock(kWater), 100);
    EXPECT_TRUE(s.queue().empty());
    EXPECT_EQ(s.counter("currentSell"), QStringLiteral("000000000"));
}
