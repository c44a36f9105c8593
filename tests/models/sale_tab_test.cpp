/*
 * Exercises the sales tab, the cart held in memory before a sale is made: its lines, customer,
 * discount text and name, the checks on them, and the totals and JSON form drawn from them. Most
 * tests drive one tab through a series of calls, so later steps depend on the lines and positions
 * earlier ones left. A refused edit is expected to throw std::invalid_argument, which errorOf
 * turns into text, or to return false, and in both cases to leave lines and lastModified alone.
 * Time stamps have millisecond resolution, so tests that watch them call tick() to let the clock
 * move.
 */
#include "l10n/language.h"
#include "models/item.h"
#include "models/sell_tab.h"

#include <gtest/gtest.h>

#include <QThread>
#include <cmath>
#include <functional>
#include <stdexcept>

namespace {

// price is before tax and tax is the amount for one unit, not a rate. invoiceId is empty because a
// line in a tab belongs to no stored sale yet.
SellItem tabLine(double qty, double price, double tax = 0, const QString &id = QStringLiteral("l1"))
{
    return SellItem{.id = id, .item = "i1", .category = "c1", .name = "قهوة", .nameEn = "Coffee", .unit = "iu1",
                    .unitName = "كوب", .unitNameEn = "Cup", .qty = qty, .price = price, .tax = tax,
                    .discount = 0, .invoiceId = "", .extras = {}};
}

Account customer()
{
    return Account{.id = "acc1", .name = "Ali", .accountNo = "12501", .isGeneral = false, .isPrimary = false,
                   .type = "debtor", .subType = "budget"};
}

// The thrown message, or the empty text.
std::string errorOf(const std::function<void()> &action)
{
    // Only std::invalid_argument is turned into text; another exception escapes and fails the
    // test.
    try {
        action();
    } catch (const std::invalid_argument &e) {
        return e.what();
    }
    return {};
}

// Lets the millisecond clock move on, so a change of lastModified shows.
void tick() { QThread::msleep(3); }

// Checkout messages follow the process-wide language, so a test that compares them fixes it for
// its scope and restores it afterwards.
class LanguageGuard
{
public:
    explicit LanguageGuard(const QString &code) : m_saved(Language::current()) { Language::setCurrent(code); }
    ~LanguageGuard() { Language::setCurrent(m_saved); }

private:
    QString m_saved;
};

TEST(SaleTab, Creation)
{
    // The id is trimmed and must not end up empty, while a blank name is replaced by a default
    // instead of being refused.
    const SellTab tab(QStringLiteral("  t1 "), QStringLiteral("   "));
    EXPECT_EQ(tab.id(), "t1");
    EXPECT_EQ(tab.name(), "Untitled Tab");
    EXPECT_EQ(tab.discountText(), "0.00");
    EXPECT_FALSE(tab.isActive());
    EXPECT_FALSE(tab.isLocked());
    EXPECT_FALSE(tab.customer().has_value());
    // Neither the default name nor the discount text "0.00" counts as a change.
    EXPECT_FALSE(tab.hasChanges());
    EXPECT_EQ(SellTab("t2", "  Table 4 ").name(), "Table 4");

    EXPECT_EQ(errorOf([] { SellTab("  ", "Sell"); }), "Tab ID cannot be empty");
    // Fifty characters are still allowed; the limit refuses the fifty-first.
    EXPECT_EQ(errorOf([] { SellTab("t1", QString(50, 'x')); }), "");
    EXPECT_EQ(errorOf([] { SellTab("t1", QString(51, 'x')); }), "Tab name cannot exceed 50 characters");

    // The tab keeps its own copy of the starting lines.
    QList<SellItem> lines = {tabLine(1, 10)};
    const SellTab copied("t3", "Sell", lines);
    lines[0].qty = 9;
    EXPECT_EQ(copied.sellItems()[0].qty, 1);

    // Tabs are told apart by id alone.
    EXPECT_EQ(SellTab("t1", "A"), SellTab("t1", "B"));
    EXPECT_FALSE(SellTab("t1", "A") == SellTab("t2", "A"));
}

TEST(SaleTab, DisplayName)
{
    // Up to 20 characters a name is shown whole. A longer one keeps its first 17 and gets three
    // dots, again 20 in all. The Arabic name shows that letters are counted, not bytes, and that
    // the cut may fall inside a word.
    struct Case { QString name; QString shown; };
    const std::vector<Case> cases = {
        {QString(20, 'a'), QString(20, 'a')},
        {QString(21, 'a'), QString(17, 'a') + "..."},
        {QStringLiteral("طاولة العائلة الكبيرة رقم ٣"), QStringLiteral("طاولة العائلة الك...")},
    };
    for (const auto &c : cases)
        EXPECT_EQ(SellTab("t1", c.name).displayName(), c.shown) << c.name.toStdString();
}

TEST(SaleTab, LineEdits)
{
    SellTab tab("t1", "Sell");
    tab.addItem(tabLine(1, 10, 0, "a"));
    tab.addItem(tabLine(2, 5, 0, "b"));
    ASSERT_EQ(tab.itemCount(), 2);
    EXPECT_EQ(tab.sellItems()[0].id, "b"); // newest first

    // Index 1 is line "a": adding "b" on top moved it down, so an index held across addItem may
    // point at another line.
    tab.updateQuantity(1, 4);
    EXPECT_EQ(tab.sellItems()[1].qty, 4);
    EXPECT_TRUE(tab.updateItem(0, tabLine(3, 7, 0, "c")));
    EXPECT_EQ(tab.sellItems()[0].id, "c");
    // An index past the end makes updateItem return false, whereas updateQuantity throws for the
    // same mistake.
    EXPECT_FALSE(tab.updateItem(2, tabLine(1, 1)));

    // A copy handed out does not write through.
    QList<SellItem> copy = tab.sellItems();
    copy[0].qty = 99;
    EXPECT_EQ(tab.sellItems()[0].qty, 3);

    for (const qsizetype bad : {qsizetype(-1), qsizetype(2)})
        EXPECT_FALSE(tab.removeItem(bad));
    EXPECT_EQ(tab.itemCount(), 2);
    EXPECT_TRUE(tab.removeItem(0));
    EXPECT_EQ(tab.sellItems()[0].id, "a");

    // The given order is kept, unlike repeated addItem calls, which would reverse it.
    tab.replaceAllItems({tabLine(1, 1, 0, "x"), tabLine(1, 2, 0, "y")});
    EXPECT_EQ(tab.itemCount(), 2);
    EXPECT_EQ(tab.sellItems()[1].id, "y");
    tab.clearItems();
    EXPECT_EQ(tab.itemCount(), 0);
}

// A unit added as the selling screen adds it: a new line of one on top, at the unit's
// price with tax split at the item's rate; the same unit again raises its line.
TEST(SaleTab, AUnitAddedTwiceIsOneLineOfTwo)
{
    // The unit's price includes tax: 11.5 at 15 % splits into 11.5 / 1.15 = 10 and 1.5 of tax.
    Item item;
    item.id = QStringLiteral("i1");
    item.name = QStringLiteral("قهوة");
    item.nameEn = QStringLiteral("Coffee");
    item.taxPerc = 15;
    ItemUnit cup;
    cup.id = QStringLiteral("iu1");
    cup.item = QStringLiteral("i1");
    cup.name = QStringLiteral("كوب");
    cup.nameEn = QStringLiteral("Cup");
    cup.price = 11.5;
    // The box copies the cup and differs in id and price alone, so lines must be matched by the
    // unit's id and not by the item or the unit's name.
    ItemUnit box = cup;
    box.id = QStringLiteral("iu2");
    box.price = 23;

    SellTab tab(QStringLiteral("t1"), QStringLiteral("Tab"));
    // addUnit returns the index of the line it touched. The cup lands at 0, the box pushes it down
    // to 1, and the second cup finds it there; the raised line keeps its place instead of moving
    // to the top.
    EXPECT_EQ(tab.addUnit(item, cup), 0);
    EXPECT_EQ(tab.addUnit(item, box), 0);
    EXPECT_EQ(tab.addUnit(item, cup), 1);
    const QList<SellItem> lines = tab.sellItems();
    ASSERT_EQ(lines.size(), 2);
    EXPECT_EQ(lines[1].unit, QStringLiteral("iu1"));
    EXPECT_EQ(lines[1].qty, 2);
    EXPECT_EQ(lines[1].unitNameEn, std::optional<QString>(QStringLiteral("Cup")));
    EXPECT_EQ(lines[1].itemUnit, std::optional<ItemUnit>(cup));
    // The split goes through a division, so these two prices are compared within a few last bits.
    EXPECT_DOUBLE_EQ(lines[1].priceWithTax(), 11.5);
    EXPECT_DOUBLE_EQ(lines[1].price, 10);
    EXPECT_EQ(lines[0].qty, 1);

    // An item without an id is refused before the tab is touched, hence the unchanged count.
    item.id.reset();
    EXPECT_EQ(errorOf([&] { tab.addUnit(item, cup); }), "item without id");
    EXPECT_EQ(tab.itemCount(), 2);
}

TEST(SaleTab, RefusedEditsChangeNothing)
{
    SellTab tab("t1", "Sell", {tabLine(2, 10)});
    // Without this pause a wrongly renewed stamp could fall in the same millisecond and go
    // unnoticed.
    tick();
    const QDateTime stamp = tab.lastModified();
    // Messages are compared in full, as the wording differs between the methods. In the last case
    // one bad line refuses the whole replacement, so the checks must run before the old lines are
    // dropped.
    struct Case { const char *message; std::function<void()> action; };
    const std::vector<Case> cases = {
        {"Item quantity must be positive", [&] { tab.addItem(tabLine(0, 10)); }},
        {"Item quantity must be positive", [&] { tab.addItem(tabLine(-1, 10)); }},
        {"Invalid item index", [&] { tab.updateQuantity(1, 3); }},
        {"Invalid item index", [&] { tab.updateQuantity(-1, 3); }},
        {"Quantity must be positive", [&] { tab.updateQuantity(0, 0); }},
        {"Updated item quantity must be positive", [&] { tab.updateItem(0, tabLine(-2, 10)); }},
        {"All item quantities must be positive", [&] { tab.replaceAllItems({tabLine(1, 1), tabLine(0, 1)}); }},
    };
    for (const auto &c : cases) {
        EXPECT_EQ(errorOf(c.action), c.message);
        // The single tab serves all the cases, so a refused edit that left a trace would show
        // here, and ASSERT stops before a missing line is read.
        ASSERT_EQ(tab.itemCount(), 1);
        EXPECT_EQ(tab.sellItems()[0].qty, 2);
        EXPECT_EQ(tab.lastModified(), stamp) << c.message;
    }
    EXPECT_FALSE(tab.removeItem(5));
    EXPECT_EQ(tab.lastModified(), stamp);

    // A quantity that is not a number passes the checks.
    EXPECT_EQ(errorOf([&] { tab.updateQuantity(0, std::nan("")); }), "");
}

TEST(SaleTab, EveryChangeStampsTheTab)
{
    SellTab tab("t1", "Sell");
    // The order counts: updateQuantity needs the line added before it, and removeItem(1) needs the
    // two lines replaceAllItems put in.
    const std::vector<std::pair<const char *, std::function<void()>>> changes = {
        {"addItem", [&] { tab.addItem(tabLine(1, 10)); }},
        {"updateQuantity", [&] { tab.updateQuantity(0, 2); }},
        {"updateItem", [&] { tab.updateItem(0, tabLine(3, 10)); }},
        {"replaceAllItems", [&] { tab.replaceAllItems({tabLine(1, 10), tabLine(1, 4)}); }},
        {"removeItem", [&] { tab.removeItem(1); }},
        {"clearItems", [&] { tab.clearItems(); }},
        {"setCustomer", [&] { tab.setCustomer(customer()); }},
        {"setDiscountText", [&] { tab.setDiscountText("5"); }},
        {"setName", [&] { tab.setName("Table 2"); }},
        {"updateLastModified", [&] { tab.updateLastModified(); }},
    };
    for (const auto &[name, change] : changes) {
        const QDateTime before = tab.lastModified();
        // The pause comes between reading the old stamp and making the change, which is what
        // allows the strict comparison below.
        tick();
        change();
        EXPECT_GT(tab.lastModified(), before) << name;
    }
    EXPECT_GT(tab.lastModified(), tab.createdAt());
}

TEST(SaleTab, DiscountText)
{
    // Commas and spaces are removed before the text is read as a number: "  12 5  " becomes 125
    // and "0,00" becomes 000, which is 0. A text that gives no number counts as no discount, but a
    // negative amount does count as one.
    struct Case { QString text; double amount; bool hasDiscount; };
    const std::vector<Case> cases = {
        {"", 0, false},
        {"0.00", 0, false},
        {"0", 0, false},
        {"0.0", 0, false},
        {"0,00", 0, false},
        {"1,250.50", 1250.5, true},
        {"  12 5  ", 125, true},
        {"abc", 0, false},
        {"-5", -5, true},
        {"5", 5, true},
        {".5", 0.5, true},
        // Not finite: no discount rather than an amount that would poison the totals.
        {"NaN", 0, false},
        {"Infinity", 0, false},
    };
    SellTab tab("t1", "Sell");
    for (const auto &c : cases) {
        tab.setDiscountText(c.text);
        EXPECT_EQ(tab.discountAmount(), c.amount) << c.text.toStdString();
        EXPECT_EQ(tab.hasDiscount(), c.hasDiscount) << c.text.toStdString();
        // The tab has no lines and no customer, so its discount alone decides whether it has
        // changes.
        EXPECT_EQ(tab.hasChanges(), c.hasDiscount) << c.text.toStdString();
    }
}

TEST(SaleTab, HasChanges)
{
    SellTab tab("t1", "Sell");
    tab.setCustomer(customer());
    EXPECT_TRUE(tab.hasChanges());
    // The customer is taken off before a line is added, and the line before the discount is set,
    // so each of the three is shown to count by itself. Undoing them makes the tab unchanged
    // again, although its stamp has moved.
    tab.setCustomer(std::nullopt);
    tab.addItem(tabLine(1, 10));
    EXPECT_TRUE(tab.hasChanges());
    tab.clearItems();
    tab.setDiscountText("5");
    EXPECT_TRUE(tab.hasChanges());
    tab.setDiscountText("0");
    EXPECT_FALSE(tab.hasChanges());
}

TEST(SaleTab, TotalsAndCheckout)
{
    LanguageGuard en(QStringLiteral("en"));
    // valid and errors are separate checks. The negative price leaves a total of 15 and so gives
    // no message, yet the tab cannot be checked out; an empty error list is therefore no proof
    // that checkout is allowed.
    struct Case
    {
        const char *what;
        QList<SellItem> lines;
        double total;
        bool valid;
        QStringList errors;
    };
    const QString totalMessage = QStringLiteral("Total price must be greater than zero");
    const std::vector<Case> cases = {
        {"empty", {}, 0, false, {"No items in cart", totalMessage}},
        {"free line", {tabLine(1, 0)}, 0, false, {totalMessage}},
        {"negative price", {tabLine(1, 20), tabLine(1, -5)}, 15, false, {}},
        {"taxed", {tabLine(2, 8.695652173913043, 1.3043478260869552), tabLine(1, 5)}, 25, true, {}},
    };
    for (const auto &c : cases) {
        const SellTab tab("t1", "Sell", c.lines);
        EXPECT_EQ(tab.totalPrice(), c.total) << c.what;
        EXPECT_EQ(tab.isValidForCheckout(), c.valid) << c.what;
        EXPECT_EQ(tab.validationErrors(), c.errors) << c.what;
    }

    // Tax is summed over the quantity, 2 × 1.5 = 3, and the net price is 2 × 10 without it.
    const SellTab taxed("t1", "Sell", {tabLine(2, 10, 1.5)});
    EXPECT_EQ(taxed.taxAmount(), 3.0);
    EXPECT_EQ(taxed.netPrice(), 20);

    // This guard saves "en", set by the outer one, so leaving the test goes back through English
    // to the language from before it.
    LanguageGuard ar(QStringLiteral("ar"));
    EXPECT_EQ(SellTab("t1", "Sell").validationErrors(),
              (QStringList{QStringLiteral("لا توجد عناصر في السلة"),
                           QStringLiteral("يجب أن يكون السعر الإجمالي أكبر من الصفر")}));
}

TEST(SaleTab, JsonAndText)
{
    // Lines handed to the constructor keep their order, so "a" is first here, where addItem would
    // have put "b" on top.
    SellTab tab("t1", "Table 1", {tabLine(1, 10, 0, "a"), tabLine(1, 2.675, 0, "b")});
    tab.setDiscountText("1.5");
    tab.setActive(true);
    const Json json = tab.toJson();
    std::vector<std::string> keys;
    for (auto it = json.begin(); it != json.end(); ++it)
        keys.push_back(it.key());
    EXPECT_EQ(keys, (std::vector<std::string>{"id", "name", "sellItems", "customer", "discount", "createdAt",
                                              "lastModified", "isActive", "isLocked"}));
    EXPECT_EQ(json["sellItems"].size(), 2u);
    Json first = json["sellItems"][0];
    Json expected = tabLine(1, 10, 0, "a").toMap(QString());
    first.erase("lastModified"); // each line was stamped when it was made
    expected.erase("lastModified");
    EXPECT_EQ(first, expected);
    EXPECT_EQ(json["sellItems"][0]["invoiceId"], "");
    EXPECT_TRUE(json["customer"].is_null());
    // The discount is written as the text typed, not as a number.
    EXPECT_EQ(json["discount"], "1.5");
    EXPECT_EQ(json["isActive"], true);
    EXPECT_EQ(json["isLocked"], false);
    // The total is 10 + 2.675 = 12.675, shown with two decimals; the discount of 1.5 is not taken
    // off it. A tab without a customer prints None.
    EXPECT_EQ(tab.toString(), "SellTab(id: t1, name: Table 1, items: 2, customer: None, total: $12.68)");

    const Account ali = customer();
    tab.setCustomer(ali);
    // The customer is embedded in full in its row form, not as an id, while toString shows just
    // the name.
    EXPECT_EQ(tab.toJson()["customer"], ali.toMap());
    EXPECT_EQ(tab.toString(), "SellTab(id: t1, name: Table 1, items: 2, customer: Ali, total: $12.68)");
}

} // namespace
