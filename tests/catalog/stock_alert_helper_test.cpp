/*
 * Checks when a low-stock warning is raised, what it says in each language, and how missing or
 * unusable data is handled. A test fixes the language first, then builds a new store, sets the
 * item's reminder, threshold and stock, and runs the check by id. The outcome is read back from
 * the store's alert stack as plain text, or from the console for failures. The stack needs an
 * overlay before the check runs, which the fixture attaches, and the language must be set by then
 * because the warning is stored as finished text.
 */
#include "catalog_fixture.h"
#include "l10n/language.h"
#include "services/alert_stack.h"
#include "services/helpers/item_helper.h"
#include "services/helpers/stock_alert_helper.h"

#include <QObject>

#include <optional>

namespace {

// A store with one item "s1" named "Sugar" and an alert overlay attached.
struct Alerts : CatalogStore
{
    QObject overlay;
    // Both references are bound through svc, which belongs to the base and so exists before these
    // members are set up.
    ItemHelper &items = svc->itemHelper();
    StockAlertHelper &alerts = svc->stockAlertHelper();

    Alerts()
    {
        svc->alertStack().setOverlay(&overlay);
        items.createItem(goods(QStringLiteral("Sugar"), QStringLiteral("s1")));
    }

    void setStock(bool reminder, qint64 threshold, double qty)
    {
        // Works on a freshly read copy, so names changed earlier in a test are kept when the item
        // is saved.
        Item item = *items.findItemById("s1");
        item.qtyReminderEnabled = reminder;
        item.lowStockThreshold = threshold;
        items.updateItem(item);
        // adjustStock takes a difference, not a target: from a stock of 2 to a wanted 10 it is
        // handed 8.
        items.adjustStock(QStringLiteral("s1"), qty - item.qty);
    }

    // The texts of every alert up, oldest first, as "title|message".
    std::vector<QString> shown() const
    {
        std::vector<QString> out;
        const AlertStack &stack = svc->alertStack();
        for (const QString &id : stack.ids()) {
            // Low stock is a warning, so an alert marked as an error fails the test that reads it.
            EXPECT_FALSE(stack.isError(id));
            out.push_back(stack.message(id).title + QLatin1Char('|') + stack.message(id).message);
        }
        return out;
    }
};

// Sets the interface language for one scope and restores the earlier one even when an ASSERT
// leaves the test early.
class LanguageGuard
{
public:
    explicit LanguageGuard(const QString &code) : m_before(Language::current()) { Language::setCurrent(code); }
    ~LanguageGuard() { Language::setCurrent(m_before); }

private:
    QString m_before;
};

} // namespace

TEST(StockAlertHelper, WarnsAtOrBelowTheThresholdOnly)
{
    LanguageGuard english(QStringLiteral("en"));
    struct Case { bool reminder; qint64 threshold; double qty; QString message; };
    // A stock equal to the threshold warns and 10.5 against 10 does not. A threshold of 0 gives no
    // warning even at -5, while 1 does at -3. The quantity is shown with two decimals, so 2.345
    // reads 2.35, and the threshold as a whole number.
    const std::vector<Case> cases = {
        {true, 10, 10, "Low stock alert for Sugar.\nCurrent quantity: 10.00\nThreshold: 10"},
        {true, 10, 10.5, {}},
        {true, 10, 2.345, "Low stock alert for Sugar.\nCurrent quantity: 2.35\nThreshold: 10"},
        {true, 0, -5, {}},
        {true, 1, -3, "Low stock alert for Sugar.\nCurrent quantity: -3.00\nThreshold: 1"},
        {false, 10, 0, {}},
    };
    for (const auto &c : cases) {
        Alerts s;
        s.setStock(c.reminder, c.threshold, c.qty);
        s.alerts.checkItemStockLevel(QStringLiteral("s1"));
        const std::vector<QString> expected =
            c.message.isEmpty() ? std::vector<QString>{} : std::vector<QString>{"Low Stock Alert|" + c.message};
        EXPECT_EQ(s.shown(), expected) << "threshold " << c.threshold << " stock " << c.qty;
    }
}

TEST(StockAlertHelper, ArabicText)
{
    LanguageGuard arabic(QStringLiteral("ar"));
    Alerts s;
    s.setStock(true, 5, 4);
    s.alerts.checkItemStockLevel(QStringLiteral("s1"));
    // Only the wording changes with the language: the digits and the decimal point are the same as
    // in English.
    EXPECT_EQ(s.shown(), (std::vector<QString>{QStringLiteral(
                  "تنبيه انخفاض المخزون|تنبيه انخفاض المخزون لـ Sugar.\nالكمية الحالية: 4.00\nحد التنبيه: 5")}));
}

// The warning names the item as the screens do: its English name on English screens,
// its name on Arabic ones, and the other one when its own is missing or blank.
TEST(StockAlertHelper, NamesTheItemInTheInterfaceLanguage)
{
    struct Case { const char *language; std::optional<QString> nameEn; QString shown; };
    const QString sugar = QStringLiteral("سكر");
    const std::vector<Case> cases = {
        {"en", QStringLiteral("Sugar"), QStringLiteral("Sugar")},
        {"en", QStringLiteral(" "), sugar},
        {"en", std::nullopt, sugar},
        {"ar", QStringLiteral("Sugar"), sugar},
    };
    for (const auto &c : cases) {
        LanguageGuard language(QString::fromLatin1(c.language));
        Alerts s;
        Item item = *s.items.findItemById("s1");
        item.name = sugar;
        item.nameEn = c.nameEn;
        s.items.updateItem(item);
        // Comes after the names are saved, because it reads the item again and writes it back
        // whole.
        s.setStock(true, 5, 4);
        s.alerts.checkItemStockLevel(QStringLiteral("s1"));
        const std::vector<QString> shown = s.shown();
        ASSERT_EQ(shown.size(), 1u) << c.language;
        // Including the word before the name and the full stop after it means that the name must
        // stand there alone, without spaces or the other name.
        const QString expected = (c.language == std::string("en") ? QStringLiteral("for ") : QStringLiteral("لـ ")) + c.shown
            + QLatin1Char('.');
        EXPECT_TRUE(shown.front().contains(expected)) << shown.front().toStdString();
    }
}

TEST(StockAlertHelper, UnitWritesRunTheCheck)
{
    LanguageGuard english(QStringLiteral("en"));
    Alerts s;
    s.setStock(true, 3, 2);
    EXPECT_TRUE(s.shown().empty()); // an item update alone does not check
    // The stock of 2 was already below the threshold of 3; it is adding a unit that runs the
    // check.
    ASSERT_TRUE(s.items.createItemUnit(variation("s1", "900", 1, "piece")));
    EXPECT_EQ(s.shown().size(), 1u);
}

TEST(StockAlertHelper, FailuresArePrintedAndShowNothing)
{
    LanguageGuard english(QStringLiteral("en"));
    Alerts s;
    s.setStock(false, 10, 0);

    // A missing item: nothing at all.
    EXPECT_EQ(consoleOf([&] { s.alerts.checkItemStockLevel(QStringLiteral("gone")); }), "");

    // No stored threshold fails even with the reminder off.
    s.db().execute("UPDATE items SET lowStockThreshold = NULL WHERE id = 's1'");
    std::string out = consoleOf([&] { s.alerts.checkItemStockLevel(QStringLiteral("s1")); });
    // rfind from position 0 tests only the beginning, since the rest of the line is the underlying
    // error's own text.
    EXPECT_EQ(out.rfind("Error checking stock level for item s1: ", 0), 0u) << out;

    // A stock that is not a number.
    s.db().execute("UPDATE items SET lowStockThreshold = 10, qtyReminderEnabled = 1, qty = 'lots' WHERE id = 's1'");
    out = consoleOf([&] { s.alerts.checkItemStockLevel(QStringLiteral("s1")); });
    EXPECT_EQ(out.rfind("Error checking stock level for item s1: ", 0), 0u) << out;
    EXPECT_TRUE(s.shown().empty());

    // Without an overlay there is nowhere to show it: nothing shown, nothing printed.
    s.db().execute("UPDATE items SET qty = 1 WHERE id = 's1'");
    // With a stock of 1, a threshold of 10 and the reminder on, a warning is due, so the missing
    // overlay is all that holds it back.
    s.svc->alertStack().setOverlay(nullptr);
    EXPECT_EQ(consoleOf([&] { s.alerts.checkItemStockLevel(QStringLiteral("s1")); }), "");
    EXPECT_EQ(s.svc->alertStack().count(), 0);
}
