// A scan made while a dialog of the purchase screen is open is no figure of the dialog: a
// scanner's keys (5 ms apart, then Enter) leave every field of the quantity, price,
// expiry date (its day too), item search, unit choice and "Add Supplier" dialogs as it was
// and confirm nothing; the code becomes a line once the dialog has closed. In both languages, at both
// shop sizes.
#include "buy_screen_fixture.h"
#include "dialog_fields.h"
#include "keyboard.h"
#include "screenshots.h"

#include "services/helpers/item_helper.h"
#include "widgets/barcode_scanner_listener.h"
#include "widgets/overlay_dialog.h"


#include <functional>

namespace {

class BuyScansUnderDialogsTest : public BuyScreenTest
{
protected:
    double cans() const
    {
        double qty = 0;
        for (const BuyItem &line : lines())
            if (line.unit == QLatin1String("u-can"))
                qty += line.qty;
        return qty;
    }
    // What a confirmed dialog would change: each line's quantity, price and expiry date.
    QStringList figures() const
    {
        QStringList out;
        for (const BuyItem &line : lines())
            out << QStringLiteral("%1 %2 %3 %4").arg(line.unit).arg(line.qty).arg(line.price).arg(
                line.expiryDate ? line.expiryDate->toString(Qt::ISODate) : QString());
        return out;
    }
};

} // namespace

TEST_F(BuyScansUnderDialogsTest, AScanChangesNoDialogAndIsALineOnceItCloses)
{
    openBuy({QStringLiteral("sellEdit")});
    scan(QStringLiteral("serial-u-bottle"));
    ASSERT_EQ(lines().size(), 1);
    const Item water = *m_service->itemHelper().findItemById(QStringLiteral("water"));
    const int accounts = m_service->database().scalar("SELECT COUNT(*) FROM accounts").get<int>();

    struct Case
    {
        const char *what;
        std::function<void()> open;
    };
    // The bottle's line is the last: each scanned can goes on top.
    const auto bottle = [this] { return int(lines().size()) - 1; };
    const Case cases[] = {
        {"quantity", [&] { buy()->changeItemQuantity(bottle()); }},
        {"price", [&] { buy()->changeItemPrice(bottle()); }},
        {"expiry-date", [&] { buy()->changeItemExpiryDate(bottle()); }},
        {"item-search", [&] { buy()->searchAndAddItem(); }},
        {"unit-choice", [&] { buy()->addItemToBuy(water); }},
        {"add-supplier", [&] { buy()->addSupplier(); }},
    };
    for (const QString &language : {QStringLiteral("en"), QStringLiteral("ar")}) {
        setLanguage(language);
        for (const QSize &size : kScreenSizes) {
            m_window->resize(size);
            QApplication::processEvents();
            for (const Case &c : cases) {
                SCOPED_TRACE(std::string(c.what) + " " + language.toStdString() + " " + std::to_string(size.width()));
                c.open();
                OverlayDialog *dialog = shownTopDialog();
                ASSERT_TRUE(dialog);
                ASSERT_TRUE(eventually([&] { return atRest(m_window.get()); }));
                const QStringList fields = dialogFieldTexts(dialog);
                const QStringList before = figures();
                const double canCount = cans();

                typeKeys(nullptr, QStringLiteral("serial-u-can"), Qt::Key_Return);
                ASSERT_TRUE(eventually([&] { return buy()->scanner()->held().isEmpty(); }));
                EXPECT_TRUE(dialog->isVisible() && !dialog->isClosed()) << "the scan's Enter confirmed nothing";
                EXPECT_EQ(dialogFieldTexts(dialog), fields);
                EXPECT_EQ(figures(), before);
                EXPECT_EQ(m_service->database().scalar("SELECT COUNT(*) FROM accounts").get<int>(), accounts);
                EXPECT_EQ(floatingText(), QString());
                saveScreenshot(m_window.get(),
                               QStringLiteral("buy-scan-under-%1-%2-%3").arg(QString::fromLatin1(c.what), language).arg(size.width()),
                               0);

                closeOverlayDialogs();
                flushDeletes();
                EXPECT_TRUE(eventually([&] { return cans() == canCount + 1; })) << cans();
                EXPECT_TRUE(buy()->entry().heldScans().isEmpty());
                ASSERT_TRUE(eventually([] { return openOverlayDialogs().isEmpty(); }));
            }
        }
    }
}
