// The tab's summary after a save: sales saved and printed while the scanner goes on at
// once with the next customer's goods, round after round, on an interface thread held up
// a little at many of its events as on a busy machine. Between any two events, a tab shows
// the summary of its own lines (its figures, and the Discount row exactly when they allow a
// discount, carry one or the field holds one), and once the window is idle its customer
// row stands where it stands on every tab, the empty one too. The shop sells units with
// and without a minimum price; a tab whose lines allowed no discount showed no Discount
// row and its customer row 46 px lower than a tab whose lines did, where a click then
// opened the item search.
#include "main_window_fixture.h"
#include "keyboard.h"

#include "app/main_window.h"
#include "models/invoice_discount.h"
#include "models/invoice_options_details.h"
#include "models/sell_item_list.h"
#include "providers/sell_tabs_provider.h"
#include "screens/selling/action_buttons_layout.h"
#include "screens/selling/main_content_layout.h"
#include "screens/selling/sell_action_dialog.h"
#include "screens/selling/sell_print_action_dialog.h"
#include "screens/selling/sell_screen.h"
#include "services/helpers/pos_printer_helper.h"
#include "utils/double_actions.h"
#include "widgets/searchable_dropdown.h"

#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QTest>
#include <QThread>
#include <QWindow>

namespace {

struct SummaryRun
{
    const char *language;
    int width;
    bool grid;     // the categorized layout beside the invoice
    bool fastSell; // Cash, E-Payment and Delayed save and print without a dialog
    bool printer;  // a primary printer (else the save says it was not printed)
};

// Holds the interface thread up for a moment at every third of its timers, queued calls,
// key presses, deferred deletions and layout and paint requests, as other work on a
// machine's cores does.
class HeldUpEvents : public QObject
{
public:
    // `spared`: an object whose events go through as they come (the watch).
    explicit HeldUpEvents(const QObject *spared) : m_spared(spared) { qApp->installEventFilter(this); }
    ~HeldUpEvents() override { qApp->removeEventFilter(this); }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (watched == m_spared)
            return false;
        switch (event->type()) {
        case QEvent::Timer:
        case QEvent::MetaCall:
        case QEvent::KeyPress:
        case QEvent::LayoutRequest:
        case QEvent::UpdateRequest:
        case QEvent::DeferredDelete:
            if (++m_seen % 3 == 0)
                QThread::usleep(1500 + (m_seen % 7) * 300);
            break;
        default:
            break;
        }
        return false;
    }

private:
    const QObject *m_spared;
    quint64 m_seen = 0;
};

// Looks at the invoice panel every millisecond the event loop lets it, between two events
// (no handler is running then): the tab shows its own figures, and the Discount row exactly
// when its lines allow a discount, carry one, or its discount text or a refused amount is
// in the field. Where the customer row stands in the window is looked at when the window
// is idle (settled()). The first fault is kept with what the panel showed.
class SummaryWatch : public QObject
{
public:
    // `customerRowY`: where the customer row stands in the window on every tab.
    SummaryWatch(const SellTabsProvider &tabs, MainContentLayout *panel, int customerRowY)
        : m_tabs(tabs), m_panel(panel), m_customerRowY(customerRowY)
    {
        startTimer(1, Qt::PreciseTimer);
    }
    void settled() { look(true); }

    int looks() const { return m_looks; }
    int faults() const { return m_faults; }
    QString firstFault() const { return m_first; }

protected:
    void timerEvent(QTimerEvent *) override { look(false); }

private:
    void look(bool idle)
    {
        const SellTab *tab = m_tabs.activeTab();
        if (!tab || !m_panel || !m_panel->isVisible())
            return;
        ++m_looks;
        const QList<SellItem> lines = tab->sellItems();
        const auto *field = m_panel->findChild<QLineEdit *>(QStringLiteral("invoiceDiscountField"));
        const auto *row = m_panel->findChild<QWidget *>(QStringLiteral("customerRow"));
        const int rowY = row->mapTo(row->window(), QPoint()).y();
        const QString total = m_panel->findChild<QLabel *>(QStringLiteral("totalValue"))->text();
        const QString expectedTotal = DoubleActions::formatCurrency(SellItemList::totalInvoice(lines));
        const double allowed = SellItemList::totalAllowedDisc(lines);
        const bool discountRow = allowed > 0 || SellItemList::summary(lines).discount != 0
            || InvoiceDiscount::read(tab->discountText()).value_or(0) != 0 || !m_panel->discountIsValid();
        if (field->isVisible() == discountRow && (!idle || rowY == m_customerRowY) && total == expectedTotal)
            return;
        if (m_faults++ == 0)
            m_first = QStringLiteral("%1 lines (allowing %2 off, field \"%3\"), total %4 shown as %5, Discount row %6 "
                                     "(should be %7), customer row at %8 (on every tab: %9)%10")
                          .arg(lines.size())
                          .arg(DoubleActions::formatCurrency(allowed), tab->discountText(), expectedTotal, total,
                               field->isVisible() ? QStringLiteral("shown") : QStringLiteral("missing"),
                               discountRow ? QStringLiteral("shown") : QStringLiteral("missing"))
                          .arg(rowY)
                          .arg(m_customerRowY)
                          .arg(idle ? QStringLiteral(", idle") : QString());
    }

    const SellTabsProvider &m_tabs;
    QPointer<MainContentLayout> m_panel;
    int m_customerRowY;
    int m_looks = 0;
    int m_faults = 0;
    QString m_first;
};

// The shop's goods: the bottle has no minimum price (no discount on it), the box and the
// can have one.
const QString kBottleCode = QStringLiteral("6281000000011");
const QString kBoxCode = QStringLiteral("6281000000028");
const QString kCanCode = QStringLiteral("6281000000035");

class SummaryAfterSaveTest : public MainWindowTest, public ::testing::WithParamInterface<SummaryRun>
{
protected:
    QString language() const { return QString::fromLatin1(GetParam().language); }
    SellScreen *sell() const { return topAs<SellScreen>(); }
    double units() const
    {
        double out = 0;
        for (const SellItem &line : sellTabs().activeTab()->sellItems())
            out += line.qty;
        return out;
    }
    template<typename T>
    T *dialog()
    {
        T *found = nullptr;
        EXPECT_TRUE(eventually([&] { return (found = openOverlayDialog<T>()) != nullptr; }, 20000));
        return found;
    }
};

} // namespace

TEST_P(SummaryAfterSaveTest, ATabWithLinesShowsItsOwnSummaryWhateverTheTimingOfTheSave)
{
    const SummaryRun run = GetParam();
    db().execute("UPDATE items SET taxPerc = 15, qty = 10000");
    db().execute("UPDATE item_units SET price = 11.5, minSellPrice = 10");
    db().execute("UPDATE item_units SET minSellPrice = 0 WHERE id = 'u-bottle'");
    db().execute("UPDATE item_units SET serialNo = '6281000000011' WHERE id = 'u-bottle'");
    db().execute("UPDATE item_units SET serialNo = '6281000000028' WHERE id = 'u-box'");
    db().execute("UPDATE item_units SET serialNo = '6281000000035' WHERE id = 'u-can'");
    addAccount(QStringLiteral("125001"), QStringLiteral("Sami"), QStringLiteral("125"), QStringLiteral("debtor"), 1e9);
    if (run.printer) {
        db().upsert("pos_printers", Json{{"id", "front"}, {"name", "front"}, {"address", "front-desk"}, {"type", "80mm"},
                                         {"isPrimary", 1}, {"categories", ""}});
        svc().posPrinterHelper().reloadPrinters();
    }
    startProgram(language(), QSize(run.width, 768));
    m_app->setIsCategorized(run.grid);
    if (run.fastSell) {
        InvoiceOptionsDetails options = m_app->invoiceOptions();
        options.fastSellMode = true;
        options.orderNoEnabled = true;
        m_app->setInvoiceOptions(options);
    }
    signIn(kAdmin, kAdminPassword);
    ASSERT_NO_FATAL_FAILURE(openSellScreen());
    MainContentLayout *panel = sell()->invoicePanel();
    auto *customerRow = panel->findChild<QWidget *>(QStringLiteral("customerRow"));
    auto *discountField = panel->findChild<QLineEdit *>(QStringLiteral("invoiceDiscountField"));
    const auto customerRowY = [&] { return customerRow->mapTo(&window(), QPoint()).y(); };
    // Where the customer row stands on the empty tab, without the Discount row.
    ASSERT_TRUE(eventually([&] { return customerRow->isVisible() && !discountField->isVisible(); }));
    QTest::qWait(50);
    const int emptyTabY = customerRowY();
    shoot(QStringLiteral("summary-empty-tab-%1-%2-%3")
              .arg(language())
              .arg(run.width)
              .arg(run.grid ? QStringLiteral("grid") : QStringLiteral("list")));

    // The first customer's goods allow a discount: the Discount row, the customer row where
    // it stood.
    TypingScanner scanner(window().windowHandle(), &window());
    scanner.type({{0, kCanCode}, {60, kBoxCode}});
    ASSERT_TRUE(scanner.wait());
    ASSERT_TRUE(eventually([&] { return units() == 2; })) << alertTexts().join(QLatin1Char('|')).toStdString();
    ASSERT_TRUE(eventually([&] { return discountField->isVisible(); }));
    QTest::qWait(50);
    EXPECT_EQ(customerRowY(), emptyTabY) << "on a tab whose lines allow a discount";

    SummaryWatch watch(sellTabs(), panel, emptyTabY);
    HeldUpEvents heldUp(&watch);
    // The next customer's goods, typed at once and in the moments after the save: bottles
    // alone, or a bottle first and then goods that allow a discount.
    const std::vector<TypingScanner::Code> bottles = {{0, kBottleCode}, {15, kBottleCode}, {90, kBottleCode}};
    const std::vector<TypingScanner::Code> mixed = {{0, kBottleCode}, {40, kCanCode}, {200, kBoxCode}};
    int stored = count("sales");
    const char *kinds[] = {"Cash", "E-Payment", "Dual", "Delayed"};
    const Qt::Key keys[] = {Qt::Key_F7, Qt::Key_F8, Qt::Key_F9, Qt::Key_F10};
    for (int round = 0; round < 8; ++round) {
        const int kind = round % 4;
        // A discount typed before some saves (those after mixed goods), the field then
        // handing the keys back or keeping them through the checkout.
        const int discountMode = round < 4 ? 0 : 1 + (round / 2) % 2;
        SCOPED_TRACE(testing::Message() << "round " << round << " " << kinds[kind] << " discount " << discountMode);
        if (discountMode > 0 && SellItemList::totalAllowedDisc(sellTabs().activeTab()->sellItems()) >= 1) {
            discountField->setFocus();
            ASSERT_TRUE(eventually([&] { return discountField->hasFocus(); }));
            discountField->selectAll();
            QTest::keyClicks(discountField, QStringLiteral("100"));
            if (discountMode == 1) {
                QTest::keyClick(discountField, Qt::Key_Return);
                ASSERT_TRUE(eventually([&] { return sell()->actionButtons()->hasFocus(); }));
            }
        }
        if (kind == 3) {
            auto *picker = panel->findChild<SearchableDropdown *>(QStringLiteral("customerPicker"));
            picker->field()->setFocus();
            typeKeys(picker->field(), QStringLiteral("Sam"));
            ASSERT_TRUE(eventually([&] { return picker->isOpen() && picker->shownRowCount() == 1; }));
            QTest::keyClick(picker->field(), Qt::Key_Return);
            ASSERT_TRUE(eventually([&] { return sellTabs().activeTab()->customer().has_value(); }));
        }
        const std::vector<TypingScanner::Code> &next = round % 2 == 0 ? bottles : mixed;
        if (run.fastSell && kind != 2) {
            // Saved and printed by the key itself, the codes already coming.
            scanner.type(next);
            QTest::keyClick(static_cast<QWidget *>(nullptr), keys[kind]);
        } else {
            QTest::keyClick(static_cast<QWidget *>(nullptr), keys[kind]);
            QPushButton *save = nullptr;
            if (kind == 0 || kind == 2) {
                auto *payment = dialog<SellActionDialog>();
                ASSERT_TRUE(payment);
                if (kind == 2) {
                    auto *cash = payment->findChild<QLineEdit *>(QStringLiteral("amountField"));
                    ASSERT_TRUE(eventually([&] { return cash->hasFocus(); }));
                    cash->selectAll();
                    QTest::keyClicks(cash, QStringLiteral("500"));
                }
                save = payment->findChild<QPushButton *>(QStringLiteral("printButton"));
            } else {
                auto *choice = dialog<SellPrintActionDialog>();
                ASSERT_TRUE(choice);
                QTest::mouseClick(choice->findChild<QWidget *>(QStringLiteral("option_saveAndPrint")), Qt::LeftButton);
                save = choice->findChild<QPushButton *>(QStringLiteral("confirmButton"));
            }
            ASSERT_TRUE(save && save->isEnabled());
            scanner.type(next);
            QTest::mouseClick(save, Qt::LeftButton);
        }
        ASSERT_TRUE(eventually([&] { return count("sales") == stored + 1; }, 20000))
            << alertTexts().join(QLatin1Char('|')).toStdString();
        ++stored;
        ASSERT_TRUE(scanner.wait());
        ASSERT_TRUE(eventually([&] { return units() == 3 && !sell()->isProcessing(); }, 20000))
            << units() << " " << alertTexts().join(QLatin1Char('|')).toStdString();
        QTest::qWait(20);
        watch.settled();
        if (round < 2)
            shoot(QStringLiteral("summary-after-save-%1-%2-%3-%4")
                      .arg(language())
                      .arg(run.width)
                      .arg(run.grid ? QStringLiteral("grid") : QStringLiteral("list"))
                      .arg(round % 2 == 0 ? QStringLiteral("bottles") : QStringLiteral("mixed")));
    }
    EXPECT_GT(watch.looks(), 0);
    EXPECT_EQ(watch.faults(), 0) << watch.firstFault().toStdString();
}

INSTANTIATE_TEST_SUITE_P(Layouts, SummaryAfterSaveTest,
                         ::testing::Values(SummaryRun{"en", 1366, false, false, true}, SummaryRun{"ar", 1024, true, false, false},
                                           SummaryRun{"en", 1024, true, true, true}, SummaryRun{"ar", 1366, false, true, false}),
                         [](const ::testing::TestParamInfo<SummaryRun> &info) {
                             const SummaryRun &r = info.param;
                             return std::string(r.language) + "_" + std::to_string(r.width) + (r.grid ? "_grid" : "_list")
                                 + (r.fastSell ? "_fast" : "_dialogs");
                         });

// A discount typed and the field left with the keys, then Cash (F7) and "Save & Print" in
// the payment dialog, which hands the keys back to the field as it closes: the saved tab
// is cleared for the next customer, and the scanner's next code becomes its line, not an
// amount in the discount field nor a search in the next field of the screen.
TEST_F(MainWindowTest, ACheckoutFromTheDiscountFieldLeavesTheKeysToTheScanner)
{
    db().execute("UPDATE items SET taxPerc = 15, qty = 10000");
    db().execute("UPDATE item_units SET price = 11.5, minSellPrice = 10");
    db().execute("UPDATE item_units SET serialNo = '6281000000028' WHERE id = 'u-box'");
    db().execute("UPDATE item_units SET serialNo = '6281000000035' WHERE id = 'u-can'");
    startProgram(QStringLiteral("en"), QSize(1366, 768));
    signIn(kAdmin, kAdminPassword);
    ASSERT_NO_FATAL_FAILURE(openSellScreen());
    auto *sell = topAs<SellScreen>();
    const auto units = [this] {
        double out = 0;
        for (const SellItem &line : sellTabs().activeTab()->sellItems())
            out += line.qty;
        return out;
    };

    TypingScanner scanner(window().windowHandle(), &window());
    scanner.type({{0, kCanCode}});
    ASSERT_TRUE(scanner.wait());
    ASSERT_TRUE(eventually([&] { return units() == 1; })) << alertTexts().join(QLatin1Char('|')).toStdString();
    auto *discountField = sell->invoicePanel()->findChild<QLineEdit *>(QStringLiteral("invoiceDiscountField"));
    discountField->setFocus();
    ASSERT_TRUE(eventually([&] { return discountField->hasFocus(); }));
    discountField->selectAll();
    QTest::keyClicks(discountField, QStringLiteral("100"));
    ASSERT_EQ(discountField->text(), QStringLiteral("1.00"));

    const int stored = count("sales");
    QTest::keyClick(static_cast<QWidget *>(nullptr), Qt::Key_F7);
    SellActionDialog *payment = nullptr;
    ASSERT_TRUE(eventually([&] { return (payment = openOverlayDialog<SellActionDialog>()) != nullptr; }));
    QTest::mouseClick(payment->findChild<QPushButton *>(QStringLiteral("printButton")), Qt::LeftButton);
    ASSERT_TRUE(eventually([&] { return count("sales") == stored + 1 && units() == 0 && !sell->isProcessing(); }))
        << alertTexts().join(QLatin1Char('|')).toStdString();
    EXPECT_FALSE(discountField->hasFocus());
    scanner.type({{0, kBoxCode}});
    ASSERT_TRUE(scanner.wait());
    EXPECT_TRUE(eventually([&] { return units() == 1; }))
        << "the discount field shows " << discountField->text().toStdString()
        << (discountField->hasFocus() ? ", with the keys" : "");
    EXPECT_EQ(discountField->text().toStdString(), "0.00");
}
