#include "main_window_fixture.h"
#include "keyboard.h"

#include "app/main_window.h"

#include "providers/sell_tabs_provider.h"
#include "screens/selling/main_content_layout.h"
#include "screens/selling/sell_action_dialog.h"
#include "screens/selling/sell_print_action_dialog.h"
#include "screens/selling/sell_screen.h"
#include "services/helpers/sales_helper.h"
#include "widgets/searchable_dropdown.h"

#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QWindow>

#include <map>

namespace {

struct ScanRun
{
    const char *language;
    int width;
};

const QString kBottleScan = QStringLiteral("serial-u-bottle");
const QString kBoxScan = QStringLiteral("serial-u-box");
const QString kCanScan = QStringLiteral("serial-u-can");

// A cashier's day through the real window: each kind of sale is saved and the scanner
// goes on at once with the next customer's goods, its codes typed 0 to 3 seconds after the
// click that saves, while the window is still saving, printing and clearing the tab.
// The interface thread stalls 300 ms in the middle of every code, as it does on a busy
// machine. Every code typed becomes a line of the next sale: none lost, none split.
class ScansAfterSaveTest : public MainWindowTest, public ::testing::WithParamInterface<ScanRun>
{
protected:
    QString language() const { return QString::fromLatin1(GetParam().language); }
    SellScreen *sell() const { return topAs<SellScreen>(); }
    // The active tab's quantities by unit.
    std::map<QString, double> quantities() const
    {
        std::map<QString, double> out;
        for (const SellItem &line : sellTabs().activeTab()->sellItems())
            out[line.unit] += line.qty;
        return out;
    }
    template<typename T>
    T *dialog()
    {
        T *found = nullptr;
        EXPECT_TRUE(eventually([&] { return (found = openOverlayDialog<T>()) != nullptr; }));
        return found;
    }
};

} // namespace

TEST_P(ScansAfterSaveTest, CodesTypedWhileASaleIsSavedBecomeTheNextSale)
{
    db().execute("UPDATE item_units SET price = 11.5");
    db().execute("UPDATE items SET qty = 1000");
    addAccount(QStringLiteral("125001"), QStringLiteral("Sami"), QStringLiteral("125"), QStringLiteral("debtor"), 1e6);
    startProgram(language(), QSize(GetParam().width, 768));
    signIn(kAdmin, kAdminPassword);
    ASSERT_NO_FATAL_FAILURE(openSellScreen());

    TypingScanner scanner(window().windowHandle(), &window());
    // The first customer's goods.
    scanner.type({{0, kBottleScan, 3}, {300, kCanScan}});
    ASSERT_TRUE(scanner.wait());
    ASSERT_TRUE(eventually([&] { return quantities() == std::map<QString, double>{{kBottle, 1}, {kCan, 1}}; }))
        << alertTexts().join(QLatin1Char('|')).toStdString();

    // After each save, five codes: at once, a quarter second, one, two and three seconds
    // later; each held up by a stall at another of its keys (the last one before Enter).
    const std::vector<TypingScanner::Code> next = {{0, kBottleScan, 0},   {250, kBoxScan, 5},    {1000, kBottleScan, 9},
                                                   {2000, kCanScan, 2},   {3000, kBottleScan, 14}};
    const std::map<QString, double> expected = {{kBottle, 3}, {kBox, 1}, {kCan, 1}};
    const char *kinds[] = {"Cash", "E-Payment", "Dual", "Delayed"};
    const Qt::Key keys[] = {Qt::Key_F7, Qt::Key_F8, Qt::Key_F9, Qt::Key_F10};
    int stored = count("sales");
    for (int i = 0; i < 4; ++i) {
        const QString kind = QString::fromLatin1(kinds[i]);
        SCOPED_TRACE(kinds[i]);
        if (kind == QLatin1String("Delayed")) {
            auto *picker = sell()->invoicePanel()->findChild<SearchableDropdown *>(QStringLiteral("customerPicker"));
            picker->field()->setFocus();
            typeKeys(picker->field(), QStringLiteral("Sam"));
            ASSERT_TRUE(eventually([&] { return picker->isOpen() && picker->shownRowCount() == 1; }));
            QTest::keyClick(picker->field(), Qt::Key_Return);
            ASSERT_TRUE(eventually([&] { return sellTabs().activeTab()->customer().has_value(); }));
        }
        QTest::keyClick(static_cast<QWidget *>(nullptr), keys[i]);
        QPushButton *save = nullptr;
        if (kind == QLatin1String("Cash") || kind == QLatin1String("Dual")) {
            auto *payment = dialog<SellActionDialog>();
            ASSERT_TRUE(payment);
            if (kind == QLatin1String("Dual")) {
                auto *cash = payment->findChild<QLineEdit *>(QStringLiteral("amountField"));
                ASSERT_TRUE(eventually([&] { return cash->hasFocus(); }));
                cash->selectAll();
                QTest::keyClicks(cash, QStringLiteral("500"));
            }
            save = payment->findChild<QPushButton *>(QStringLiteral("saveButton"));
        } else {
            auto *choice = dialog<SellPrintActionDialog>();
            ASSERT_TRUE(choice);
            QTest::mouseClick(choice->findChild<QWidget *>(kind == QLatin1String("E-Payment") ? QStringLiteral("option_saveAndPrint")
                                                                                                : QStringLiteral("option_saveOnly")),
                              Qt::LeftButton);
            save = choice->findChild<QPushButton *>(QStringLiteral("confirmButton"));
        }
        ASSERT_TRUE(save && save->isEnabled());
        scanner.type(next);
        QTest::mouseClick(save, Qt::LeftButton);
        ASSERT_TRUE(eventually([&] { return count("sales") == stored + 1; })) << alertTexts().join(QLatin1Char('|')).toStdString();
        ++stored;
        ASSERT_TRUE(scanner.wait());
        EXPECT_TRUE(eventually([&] { return quantities() == expected; }))
            << alertTexts().join(QLatin1Char('|')).toStdString();
        shoot(QStringLiteral("scans-%1-%2-after-%3").arg(language()).arg(GetParam().width).arg(kind));
    }
    for (const QString &text : alertTexts())
        EXPECT_FALSE(text.contains(QStringLiteral("barcode"))) << text.toStdString();
    // Each sale holds what was scanned for it.
    const auto sales = svc().rows().sales().find({}, ListOptions{.limit = 4, .offset = std::nullopt, .orderBy = "rowid DESC"});
    ASSERT_EQ(sales.size(), 4u);
    for (size_t s = 0; s + 1 < sales.size(); ++s) {
        double units = 0;
        for (const SellItem &line : sales[s].items)
            units += line.qty;
        EXPECT_EQ(units, 5) << sales[s].type.toStdString();
    }
}

INSTANTIATE_TEST_SUITE_P(Languages, ScansAfterSaveTest, ::testing::Values(ScanRun{"en", 1366}, ScanRun{"ar", 1024}),
                         [](const ::testing::TestParamInfo<ScanRun> &info) {
                             return std::string(info.param.language) + "_" + std::to_string(info.param.width);
                         });
