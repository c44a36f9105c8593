#include "purchase_screens_fixture.h"

#include "screens/purchases/purchase_return_dialog.h"
#include "widgets/date_range_picker.h"
#include "widgets/document_list.h"

#include <QDir>

namespace {
class PurchaseScreenshotsTest : public PurchaseScreensTest
{
protected:
    void shoot(const QString &name)
    {
        const QString folder = QString::fromUtf8(qgetenv("SARVO_SCREENSHOTS"));
        if (folder.isEmpty())
            return;
        QDir().mkpath(folder);
        QTest::qWait(700); // opening animations
        m_window->grab().save(QDir(folder).filePath(name + QStringLiteral(".png")));
    }
};
} // namespace

// Pictures for looking at the screens (SARVO_SCREENSHOTS=folder); without the variable
// it only walks them in both languages.
TEST_F(PurchaseScreenshotsTest, ListReturnAndRangeInBothLanguages)
{
    openStore();
    const QStringList types = {"Cash", "E-Payment", "Dual", "Delayed"};
    for (int i = 0; i < 8; ++i) {
        QList<BuyItem> lines = {line(QStringLiteral("water"), QStringLiteral("u-bottle"), QStringLiteral("Bottle"), 2 + i, 50, 7.5)};
        if (i % 3 == 0)
            lines.append(line(QStringLiteral("juice"), QStringLiteral("u-can"), QStringLiteral("Can"), 4, 5));
        storePurchase(types[i % 4], lines, QDateTime::currentDateTime().addDays(-i));
    }
    openPurchases();
    screen()->openReturn(screen()->documents()[1])->setFullReturn(false);
    auto *dialog = openOverlayDialog<PurchaseReturnDialog>();
    ASSERT_TRUE(dialog);
    dialog->updateQuantity(0, 2);
    closeOverlayDialogs();
    shoot(QStringLiteral("purchases_en"));
    screen()->openReturn(screen()->documents()[0]);
    openOverlayDialog<PurchaseReturnDialog>()->updateQuantity(0, 1);
    shoot(QStringLiteral("purchase_return_en"));
    setLanguage(QStringLiteral("ar"));
    shoot(QStringLiteral("purchase_return_ar"));
    closeOverlayDialogs();
    shoot(QStringLiteral("purchases_ar"));
    DateRangePicker *picker = list()->selectDateRange();
    picker->pickDay(QDate::currentDate().addDays(-5));
    picker->pickDay(QDate::currentDate().addDays(-2));
    shoot(QStringLiteral("date_range_ar"));
    picker->save();
    ASSERT_TRUE(listSettles(list()));
    setLanguage(QStringLiteral("en"));
    list()->selectDateRange();
    shoot(QStringLiteral("date_range_en"));
    closeOverlayDialogs();
    list()->searchField()->setText(QStringLiteral("nothing"));
    ASSERT_TRUE(listSettles(list()));
    shoot(QStringLiteral("purchases_empty_en"));
    EXPECT_EQ(list()->total(), 0);
}
