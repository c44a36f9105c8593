// A store made read-only while the till runs (its file and folder protected from
// changes): a sale says so in the program's words, and nothing is lost.
#include "sell_fixture.h"

#include "refused_writes.h"
#include "screens/selling/action_buttons_layout.h"
#include "services/enhanced_sales_extension.h"
#include "services/store_access.h"
#include "test_support.h"

#include <QFileInfo>
#include <QTest>

class ReadOnlyStoreSaleTest : public SellTest
{
protected:
    // The selling screen in fast-sell mode (F7 stores the tab at once), with the chart
    // of accounts and stock for the catalog.
    void openFastSell()
    {
        openSell();
        EnhancedSalesExtension::initDeviceData(*m_service);
        m_service->database().execute("UPDATE items SET qty = 100");
        m_service->accountChart().reload();
        InvoiceOptionsDetails options = m_app->invoiceOptions();
        options.fastSellMode = true;
        m_app->setInvoiceOptions(options);
    }
    void pressF7() { QTest::keyClick(screen()->actionButtons(), Qt::Key_F7); }
    qint64 storedSales() const { return m_service->database().scalar("SELECT COUNT(*) FROM sales").get<qint64>(); }
};

// Each sale on the store made read-only is refused in the program's words, in the
// interface language, on the alert stack (not "Transaction failed", which names no
// cause), and the tab keeps its lines; once the store can be written the same tab is
// stored, and every sale stored before is still there.
TEST_F(ReadOnlyStoreSaleTest, ASaleSaysTheStoreBecameReadOnlyAndTheTabKeepsItsLines)
{
    openFastSell();
    const QString store = m_service->database().path();
    scan(QStringLiteral("111"));
    pressF7();
    ASSERT_EQ(storedSales(), 1);
    for (const char *language : {"en", "ar"}) {
        SCOPED_TRACE(language);
        setLanguage(QString::fromLatin1(language));
        scan(QStringLiteral("333"));
        scan(QStringLiteral("111"));
        ASSERT_EQ(lines().size(), 2);
        const qint64 before = storedSales();
        {
            RefusedWrites readOnly(QFileInfo(store).path(), RefusedWrites::Scope::FilesAndFolder);
            for (int attempt = 0; attempt < 2; ++attempt) {
                pressF7();
                EXPECT_EQ(storedSales(), before);
                EXPECT_EQ(lines().size(), 2);
                const QStringList alerts = alertTexts();
                ASSERT_FALSE(alerts.isEmpty());
                EXPECT_EQ(alerts.last(), QString::fromStdString(StoreAccess::refusedWhileRunning(store)));
                EXPECT_FALSE(alerts.contains(QStringLiteral("Transaction failed")));
                EXPECT_FALSE(alerts.last().contains(QLatin1String("disk I/O error")));
            }
        }
        pressF7();
        EXPECT_EQ(storedSales(), before + 1);
        EXPECT_TRUE(lines().isEmpty());
    }
    setLanguage(QStringLiteral("en"));
    EXPECT_EQ(storedSales(), 3);
    // The stock moved by the three sales only: three bottles and two cans, each line with
    // its movement.
    Database &db = m_service->database();
    EXPECT_EQ(db.scalar("SELECT qty FROM items WHERE id = 'water'").get<double>(), 97);
    EXPECT_EQ(db.scalar("SELECT qty FROM items WHERE id = 'juice'").get<double>(), 98);
    EXPECT_EQ(db.scalar("SELECT COUNT(*) FROM sales_items").get<qint64>(), 5);
    EXPECT_EQ(db.scalar("SELECT COUNT(*) FROM stock_movements").get<qint64>(), 5);
    EXPECT_EQ(db.scalar("PRAGMA integrity_check").get<std::string>(), "ok");
}
