// The helpers keep names as the window's fields do, whoever calls them: a control
// character or an unpaired directional control given with a name (a future caller, a
// pasted text that skipped the fields) is left out before the name is checked and
// stored, in the row, in what the helper hands back and in the vouchers that carry it.
#include "sales_fixture.h"

#include "models/account.h"
#include "models/category.h"
#include "models/item.h"
#include "models/unit.h"
#include "services/helpers/account_helper.h"
#include "services/helpers/category_helper.h"
#include "services/helpers/item_helper.h"
#include "services/helpers/purchase_helper.h"
#include "services/helpers/sales_helper.h"
#include "services/helpers/unit_helper.h"
#include "utils/plain_text.h"

#include <functional>

namespace {

// A bell, an override left open and a line break around the name: none of them is kept.
const QString kGiven = QStringLiteral("\u202ETe\u0007a\n");
const QString kKept = QStringLiteral("Tea");

QString stored(SalesStore &s, const std::string &sql)
{
    const Json value = s.db().scalar(sql);
    return value.is_string() ? qs(value.get<std::string>()) : QStringLiteral("(none)");
}

} // namespace

TEST(StoredNames, TheHelpersKeepNamesAsTheFieldsDo)
{
    ASSERT_EQ(PlainText::clean(kGiven), kKept);
    struct Case
    {
        const char *what;
        // Writes with kGiven where a name goes; gives the name the helper handed back.
        std::function<QString(SalesStore &)> write;
        std::string read; // the stored name
    };
    const std::vector<Case> cases = {
        {"an item",
         [](SalesStore &s) {
             Item item;
             item.name = kGiven;
             item.nameEn = kGiven;
             item.type = QStringLiteral("service");
             const auto back = s.svc().itemHelper().createItem(item);
             return back ? back->name + back->nameEn.value_or(QString()) : QString();
         },
         "SELECT name || nameEn FROM items WHERE name LIKE 'T%'"},
        {"an item edited",
         [](SalesStore &s) {
             Item item = *s.svc().itemHelper().findItemById(kWater);
             item.name = kGiven;
             const auto back = s.svc().itemHelper().updateItem(item);
             return back ? back->name + kKept : QString();
         },
         "SELECT name || 'Tea' FROM items WHERE id = 'water'"},
        {"a unit of measure",
         [](SalesStore &s) {
             Unit unit;
             unit.name = kGiven;
             unit.nameEn = kGiven;
             const auto back = s.svc().unitHelper().createUnit(unit);
             return back ? back->name + back->nameEn.value_or(QString()) : QString();
         },
         "SELECT name || nameEn FROM units WHERE name LIKE 'T%'"},
        {"a category",
         [](SalesStore &s) {
             Category category;
             category.name = kGiven;
             category.nameEn = kGiven;
             const auto back = s.svc().categoryHelper().createCategory(category);
             return back ? back->name + back->nameEn.value_or(QString()) : QString();
         },
         "SELECT name || nameEn FROM categories WHERE name LIKE 'T%'"},
        {"an account",
         [](SalesStore &s) {
             Account account;
             account.accountNo = QStringLiteral("125009");
             account.parentNo = QStringLiteral("125");
             account.type = QStringLiteral("debtor");
             account.subType = QStringLiteral("budget");
             account.name = kGiven;
             account.phone = kGiven;
             const auto back = s.svc().accountHelper().createAccount(account);
             return back ? back->name + back->phone.value_or(QString()) : QString();
         },
         "SELECT name || phone FROM accounts WHERE accountNo = '125009'"},
        {"an account edited",
         [](SalesStore &s) {
             Account account = *s.svc().accountByNo(QStringLiteral("125001"));
             account.name = kGiven;
             const auto back = s.svc().accountHelper().updateAccount(account);
             return back ? back->name + kKept : QString();
         },
         "SELECT name || 'Tea' FROM accounts WHERE accountNo = '125001'"},
        // The credit sale's voucher carries the customer's name as the sale does.
        {"a sale's customer",
         [](SalesStore &s) {
             Sell sale = s.customerSale({SalesStore::line(kJuice, kCan, QStringLiteral("Can"), 1, 3)},
                                        QStringLiteral("125001"));
             sale.customerName = kGiven;
             const auto back = s.sales().createSale(sale);
             return back ? back->customerName.value_or(QString()) + s.bonds().back().toName : QString();
         },
         "SELECT customerName || (SELECT toName FROM bonds ORDER BY rowid DESC LIMIT 1) FROM sales"},
        {"a purchase's supplier and line",
         [](SalesStore &s) {
             s.addAccount(QStringLiteral("211001"), QStringLiteral("Nour"), QStringLiteral("211"),
                          QStringLiteral("creditor"));
             BuyItem line = seededLine<BuyItem>(kJuice, kCan, QStringLiteral("Can"), 1, 2);
             line.name = kGiven;
             Buy purchase = paidPurchase(QStringLiteral("Cash"), {line}, s.accountId(QStringLiteral("211001")),
                                         QStringLiteral("cashier"), QStringLiteral("Cashier"));
             purchase.supplierName = kGiven;
             const auto back = s.svc().purchaseHelper().createPurchase(purchase);
             return back && !back->items.isEmpty() ? back->supplierName + back->items[0].name : QString();
         },
         "SELECT supplierName || (SELECT name FROM purchases_items) FROM purchases"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        SalesStore s;
        EXPECT_EQ(c.write(s), kKept + kKept);
        EXPECT_EQ(stored(s, c.read), kKept + kKept);
    }
}

// A name is checked against the stored ones as it will be stored: a control character
// does not make a second "Tea".
TEST(StoredNames, ANameIsCheckedAsItWillBeStored)
{
    SalesStore s;
    Unit unit;
    unit.name = kKept;
    ASSERT_TRUE(s.svc().unitHelper().createUnit(unit));
    Category category;
    category.name = kKept;
    ASSERT_TRUE(s.svc().categoryHelper().createCategory(category));
    Item item;
    item.name = kKept;
    item.type = QStringLiteral("service");
    ASSERT_TRUE(s.svc().itemHelper().createItem(item));

    unit.name = category.name = item.name = kGiven;
    const std::string printed = consoleOf([&] {
        EXPECT_FALSE(s.svc().unitHelper().createUnit(unit));
        EXPECT_FALSE(s.svc().categoryHelper().createCategory(category));
        EXPECT_FALSE(s.svc().itemHelper().createItem(item));
    });
    EXPECT_EQ(printed, "Validation Error - units[new]: Unit name already exists\n"
                       "Validation Error - categories[new]: Category name already exists\n"
                       "Validation Error - items[new]: Item name already exists\n");
    for (const char *table : {"units", "categories", "items"})
        EXPECT_EQ(s.count(table) - s.db().scalar(std::string("SELECT COUNT(*) FROM ") + table + " WHERE name != 'Tea'")
                                       .get<qint64>(),
                  1)
            << table;
}
