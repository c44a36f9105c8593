// A store made read-only while the till runs (its file and folder protected from
// changes, as SQLite's file layer then answers): a sale says so in the program's words,
// and nothing is lost. Typed at the keyboard through the real main window, in both
// languages on both shop screens.
#include "main_window_fixture.h"
#include "keyboard.h"

#include "providers/sell_tabs_provider.h"
#include "refused_writes.h"
#include "screens/selling/sell_action_dialog.h"
#include "services/store_access.h"

#include <QFileInfo>
#include <QLineEdit>

namespace {

struct ReadOnlyRun
{
    const char *language;
    int width;
};

class ReadOnlyStoreSaleTest : public MainWindowTest, public ::testing::WithParamInterface<ReadOnlyRun>
{
protected:
    QString language() const { return QString::fromLatin1(GetParam().language); }
    qsizetype lines() const { return sellTabs().activeTab()->sellItems().size(); }
    // F7, then Enter in the payment dialog (the whole total in cash).
    void sellForCash()
    {
        QTest::keyClick(static_cast<QWidget *>(nullptr), Qt::Key_F7);
        SellActionDialog *payment = nullptr;
        ASSERT_TRUE(eventually([&] { return (payment = openOverlayDialog<SellActionDialog>()) != nullptr; }));
        auto *field = payment->findChild<QLineEdit *>(QStringLiteral("amountField"));
        ASSERT_TRUE(eventually([&] { return field->hasFocus(); }));
        QTest::keyClick(field, Qt::Key_Return);
        ASSERT_TRUE(eventually([] { return openOverlayDialogs().isEmpty(); }));
        flushDeletes();
    }
};

} // namespace

// Each sale on the store made read-only is refused in the program's words, in the
// interface language, on the alert stack: not "Transaction failed" (which names no
// cause), nor SQLite's "disk I/O error". The tab keeps its lines; once the store can be
// written the same tab is stored, and the sale stored before is still there.
TEST_P(ReadOnlyStoreSaleTest, ASaleSaysTheStoreBecameReadOnlyAndTheTabKeepsItsLines)
{
    db().execute("UPDATE item_units SET price = 11.5");
    startProgram(language(), QSize(GetParam().width, 768));
    signIn(kAdmin, kAdminPassword);
    ASSERT_NO_FATAL_FAILURE(openSellScreen());
    const QString store = db().path();
    typeKeys(nullptr, QStringLiteral("serial-u-bottle"), Qt::Key_Return);
    ASSERT_EQ(lines(), 1) << alertTexts().join(u'|').toStdString();
    ASSERT_NO_FATAL_FAILURE(sellForCash());
    ASSERT_EQ(count("sales"), 1) << alertTexts().join(u'|').toStdString();

    typeKeys(nullptr, QStringLiteral("serial-u-can"), Qt::Key_Return);
    typeKeys(nullptr, QStringLiteral("serial-u-bottle"), Qt::Key_Return);
    ASSERT_EQ(lines(), 2);
    const QString title = language() == QLatin1String("ar") ? QStringLiteral("مبيعات") : QStringLiteral("Sales");
    const QString refusal = title + QStringLiteral(": ") + QString::fromStdString(StoreAccess::refusedWhileRunning());
    {
        RefusedWrites readOnly(QFileInfo(store).path(), RefusedWrites::Scope::FilesAndFolder);
        for (int attempt = 0; attempt < 2; ++attempt) {
            SCOPED_TRACE(attempt);
            const qsizetype alertsBefore = alertTexts().size();
            ASSERT_NO_FATAL_FAILURE(sellForCash());
            ASSERT_TRUE(eventually([&] { return alertTexts().size() > alertsBefore; }));
            EXPECT_EQ(alertTexts().mid(alertsBefore), QStringList{refusal});
            EXPECT_EQ(count("sales"), 1);
            EXPECT_EQ(lines(), 2);
            if (attempt == 0)
                shoot(QStringLiteral("read-only-store-%1-%2").arg(language()).arg(GetParam().width));
        }
    }
    ASSERT_NO_FATAL_FAILURE(sellForCash());
    EXPECT_EQ(count("sales"), 2);
    EXPECT_EQ(count("sales_items"), 3);
    EXPECT_EQ(lines(), 0);
    EXPECT_EQ(db().scalar("PRAGMA integrity_check").get<std::string>(), "ok");
    expectConsistentStore();
}

INSTANTIATE_TEST_SUITE_P(Languages, ReadOnlyStoreSaleTest,
                         ::testing::Values(ReadOnlyRun{"en", 1366}, ReadOnlyRun{"ar", 1366}, ReadOnlyRun{"en", 1024},
                                           ReadOnlyRun{"ar", 1024}),
                         [](const ::testing::TestParamInfo<ReadOnlyRun> &info) {
                             return std::string(info.param.language) + "_" + std::to_string(info.param.width);
                         });
