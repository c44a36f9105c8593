// A scan is a line wherever the focus is on the purchase screen, as on the selling screen:
// a scanner's keys (5 ms apart, then Enter) typed into the focused discount or supplier
// field make a line and leave the field as it was; typed at a person's pace (120 ms a key)
// a discount goes into the field. The keys carry the times they were pressed, so a
// machine that stalls between them changes nothing.
#include "purchase_screens_fixture.h"
#include "keyboard.h"
#include "pointer.h"

#include "screens/purchases/buy_action_bar.h"
#include "screens/purchases/buy_screen.h"
#include "widgets/barcode_scanner_listener.h"
#include "widgets/searchable_dropdown.h"

#include <QApplication>
#include <QLineEdit>
#include <QSignalSpy>
#include <QToolButton>
#include <QWindow>

#include <functional>

namespace {

// Drives the purchase screen with timed key presses sent to whichever widget has the focus, then
// reads the lines from the screen's entry and the text from the field.
class BuyScansTest : public PurchaseScreensTest
{
protected:
    // The prices are written before the screen is pushed, so its first scan already finds them.
    // The waits make sure that the screen is on top with its suppliers loaded and that the window
    // is active, since no field can report the focus in an inactive window.
    void openBuy()
    {
        openStore();
        m_service->database().execute("UPDATE item_units SET purchasePrice = 115 WHERE id = 'u-bottle'");
        m_service->database().execute("UPDATE item_units SET purchasePrice = 5 WHERE id = 'u-can'");
        ASSERT_TRUE(m_router->push(QStringLiteral("/buy")));
        ASSERT_TRUE(eventually([this] { return buy() && buy()->isVisible() && !buy()->suppliers().empty(); }));
        m_window->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(m_window.get()));
    }
    BuyScreen *buy() const { return qobject_cast<BuyScreen *>(m_router->top()); }
    // Adds up the unit's quantity over all lines, so it does not matter whether a repeated scan
    // raises a line or adds one. A unit with no line gives 0.
    double quantityOf(const QString &unit) const
    {
        double qty = 0;
        for (const BuyItem &line : buy()->entry().lines())
            if (line.unit == unit)
                qty += line.qty;
        return qty;
    }
    // A failed ASSERT leaves only this helper, so callers wrap it in ASSERT_NO_FATAL_FAILURE to
    // stop as well.
    static void focusByClick(QLineEdit *field)
    {
        clickThroughWindow(field);
        ASSERT_TRUE(eventually([field] { return field->hasFocus(); }));
    }
};

} // namespace

TEST_F(BuyScansTest, AScanIsALineAndTheFocusedFieldKeepsItsText)
{
    openBuy();
    // The bottle also gives the purchase a net amount large enough to cover the 2.50 discount
    // typed below.
    typeKeys(nullptr, QStringLiteral("serial-u-bottle"), Qt::Key_Return);
    ASSERT_EQ(quantityOf(QStringLiteral("u-bottle")), 1);
    QLineEdit *discount = buy()->discountField();
    QLineEdit *supplier = buy()->supplierPicker()->field();

    // A discount typed at a person's pace goes into the field.
    ASSERT_NO_FATAL_FAILURE(focusByClick(discount));
    // With the old amount selected, the first digit replaces it. Digits fill in from the cents: 2,
    // 25 and 250 read 0.02, 0.25 and 2.50.
    discount->selectAll();
    typeKeys(nullptr, QStringLiteral("250"), std::nullopt, kPersonKeyMs);
    ASSERT_TRUE(eventually([&] { return discount->text() == QStringLiteral("2.50"); })) << discount->text().toStdString();
    EXPECT_EQ(buy()->entry().discountText(), QStringLiteral("2.50"));
    EXPECT_EQ(buy()->entry().lines().size(), 1);

    struct Field
    {
        const char *what;
        std::function<void()> focus;
        QLineEdit *field;
    };
    // The rows run in order on one purchase, so state carries over: the discount stays 2.50, and
    // the can's quantity grows from 0 to 3.
    const Field fields[] = {
        {"the discount field holding 2.50 typed", [&] { ASSERT_NO_FATAL_FAILURE(focusByClick(discount)); }, discount},
        {"the supplier field after its clear button",
         [&] {
             // A supplier is set first so that the field has text to clear.
             buy()->updateSupplier(*m_service->accountByNo(QStringLiteral("211001")));
             ASSERT_TRUE(eventually([&] { return !supplier->text().isEmpty(); }));
             QToolButton *clear = nullptr;
             for (QToolButton *button : supplier->findChildren<QToolButton *>())
                 if (button->defaultAction() && button->defaultAction()->objectName() == QLatin1String("dropdownClear"))
                     clear = button;
             ASSERT_TRUE(clear && clear->isVisible());
             clickThroughWindow(clear);
             ASSERT_FALSE(buy()->entry().supplier().has_value());
             ASSERT_TRUE(eventually([&] { return supplier->hasFocus(); }));
         },
         supplier},
        {"the supplier field holding a name typed, not picked",
         [&] {
             ASSERT_NO_FATAL_FAILURE(focusByClick(supplier));
             typeKeys(nullptr, QStringLiteral("Ali"), std::nullopt, kPersonKeyMs);
             ASSERT_TRUE(eventually([&] { return supplier->text() == QStringLiteral("Ali"); }));
         },
         supplier},
    };
    for (const Field &f : fields) {
        SCOPED_TRACE(f.what);
        ASSERT_NO_FATAL_FAILURE(f.focus());
        // Taken after focus(), which itself changes the field's text and the supplier in some
        // rows.
        const QString text = f.field->text();
        const QString discountText = buy()->entry().discountText();
        const bool hasSupplier = buy()->entry().supplier().has_value();
        const double cans = quantityOf(QStringLiteral("u-can"));
        // Counts every change during the scan, so a code that was typed into the field and then
        // taken out again would fail too, though the text before and after is equal.
        QSignalSpy edits(f.field, &QLineEdit::textChanged);

        typeKeys(nullptr, QStringLiteral("serial-u-can"), Qt::Key_Return);
        EXPECT_EQ(quantityOf(QStringLiteral("u-can")), cans + 1) << floatingText().toStdString();
        EXPECT_TRUE(buy()->scanner()->held().isEmpty());
        EXPECT_EQ(f.field->text(), text);
        EXPECT_EQ(edits.count(), 0);
        EXPECT_TRUE(f.field->hasFocus());
        // The entry is compared as well as the field, since the purchase is built from the entry's
        // own discount and supplier.
        EXPECT_EQ(buy()->entry().discountText(), discountText);
        EXPECT_EQ(buy()->entry().supplier().has_value(), hasSupplier);
    }
}
