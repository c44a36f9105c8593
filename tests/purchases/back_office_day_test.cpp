// A back-office day through the whole program's window at 1366 x 768 and at 1024 x 768,
// in English and again in Arabic: the buyer's purchases (a supplier added on the way, boxes with an
// expiry date, cash and on credit) and a partial return, the accountant's vouchers, the
// five statements, the period's close, the owner's reports (one of them cancelled midway,
// leaving no file) and a catalog export read back under each rule for duplicates. Each step checks what was stored and that the screen it
// visits keeps its buttons inside the window; at the end the store passes its check.

#include "back_office_fixture.h"
#include "keyboard.h"
#include "money_checks.h"

#include "app/main_window.h"
#include "models/buy_item.h"
#include "models/import_result.h"
#include "models/sell_item.h"
#include "pdf_reader_fixture.h"
#include "screen_steps.h"
#include "screens/catalog/data_export_dialog.h"
#include "screens/catalog/data_management_page.h"
#include "screens/catalog/import_auth_screen.h"
#include "screens/catalog/import_preview_screen.h"
#include "screens/finance/accounts_balances_page.h"
#include "screens/finance/bond_screen.h"
#include "screens/finance/cash_flow_statement_page.h"
#include "screens/finance/close_financial_period_page.h"
#include "screens/finance/close_period_confirm_dialog.h"
#include "screens/finance/cost_center_balances_page.h"
#include "screens/finance/finance_screen.h"
#include "screens/finance/financial_period_details_sheet.h"
#include "screens/finance/general_ledger_page.h"
#include "screens/finance/income_statement_page.h"
#include "screens/finance/previous_financial_periods_page.h"
#include "screens/purchases/buy_action_bar.h"
#include "screens/purchases/buy_lines_table.h"
#include "screens/purchases/buy_screen.h"
#include "screens/purchases/purchase_return_dialog.h"
#include "screens/purchases/purchase_row.h"
#include "screens/purchases/purchases_screen.h"
#include "screens/reports/account_statement_report_screen.h"
#include "screens/reports/document_report_page.h"
#include "screens/reports/inventory_report_screen.h"
#include "screens/reports/report_period_card.h"
#include "screens/reports/reports_screen.h"
#include "screens/reports/sessions_screen.h"
#include "screens/router.h"
#include "screens/settings/settings_screen.h"
#include "services/accounts_balances.h"
#include "services/balance_engine.h"
#include "services/cash_flow.h"
#include "services/cost_centers.h"
#include "services/enhanced_sales_extension.h"
#include "services/general_ledger.h"
#include "services/helpers/bond_helper.h"
#include "services/helpers/financial_period_helper.h"
#include "services/helpers/purchase_helper.h"
#include "services/helpers/sales_helper.h"
#include "services/income_statement.h"
#include "utils/double_actions.h"
#include "widgets/account_form.h"
#include "widgets/change_quantity.h"
#include "widgets/date_picker_dialog.h"
#include "widgets/document_list.h"
#include "services/import_service.h"
#include "widgets/invoice_preview.h"
#include "widgets/job_progress.h"
#include "widgets/search_item_dialog.h"
#include "widgets/searchable_dropdown.h"
#include "widgets/unit_selection_dialog.h"
#include "widgets/document_viewer_dialog.h"
#include "widgets/workspace_screen.h"

#include <QComboBox>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>

namespace {

using ScreenSteps::answerNumber;
using ScreenSteps::pickAccount;

// The day's language and the width of its 768 px high screen.
struct DayRun
{
    // The value "ar" selects the Arabic texts; it is also passed to startProgram and becomes part
    // of the screenshot and test names.
    const char *language;
    int width;
};

// Adds to the shared back-office fixture the moves of this one day: pressing, searching, paying,
// opening tabs, reading previews and importing. Helpers that return nothing use ASSERT, which
// leaves only the helper, so the test checks the outcome again afterwards. Helpers that return a
// value cannot use ASSERT, because GoogleTest allows it only in void functions; they record a
// failure with EXPECT and hand back null or an empty result.
class BackOfficeDayTest : public BackOfficeTest, public ::testing::WithParamInterface<DayRun>
{
protected:
    bool arabic() const { return QLatin1String(GetParam().language) == QLatin1String("ar"); }
    // What a screen shows of an English and Arabic pair.
    QString shown(const char *english, const char *arabicText) const
    {
        // Both literals are read as UTF-8, which the Arabic ones need to survive the conversion to
        // QString.
        return arabic() ? QString::fromUtf8(arabicText) : QString::fromUtf8(english);
    }

    // Water is bought by the box (12 bottles, 1,380.00 with 15 % tax) and asks for an
    // expiry date; juice by the can (5.00).
    void priceTheCatalog()
    {
        // Written straight into the store, so it has to run before the program starts and its
        // screens read the catalog. The figures agree with each other: 1,200.00 plus 15 % is
        // 1,380.00 for a box, and 1,380.00 over 12 bottles is 115.00 each. The selling prices
        // differ from the purchase prices on purpose of the checks, 1,700.00 against 1,380.00 for
        // the box, so a screen showing the wrong one is noticed.
        db().exec("UPDATE items SET nameEn = 'Water', expiryReminderEnabled = 1, taxPerc = 15 WHERE id = 'water'");
        db().exec("UPDATE items SET nameEn = 'Juice', taxPerc = 15 WHERE id = 'juice'");
        db().exec("UPDATE item_units SET purchasePrice = 115, price = 150 WHERE id = 'u-bottle'");
        db().exec("UPDATE item_units SET purchasePrice = 1380, price = 1700 WHERE id = 'u-box'");
        db().exec("UPDATE item_units SET purchasePrice = 5, price = 7 WHERE id = 'u-can'");
    }

    template<typename Dialog>
    Dialog *waitForDialog()
    {
        Dialog *dialog = nullptr;
        // The result of the wait is not looked at: if no such dialog opens in time, the last poll
        // leaves the pointer null, which is why callers assert on what they get.
        eventually([&dialog] { return (dialog = openOverlayDialog<Dialog>()) != nullptr; });
        return dialog;
    }
    // Past what the last step opened, closed or read.
    void settle(const QString &where = QString())
    {
        // Waiting comes first, because the work that is still running may itself put widgets up
        // for deletion; the flush then removes them before anything is searched or measured.
        waitUntilAtRest(where);
        flushDeletes();
    }
    void check(const QString &where)
    {
        // The screen has to be at rest before its buttons are measured, or a layout still in
        // motion would give false positions. The picture's name joins step, language and width,
        // for example day_home_en_1366, so the four runs do not overwrite each other's pictures.
        settle(where);
        expectButtonsOnScreen(where);
        shoot(QStringLiteral("day_%1_%2_%3").arg(where, QLatin1String(GetParam().language)).arg(GetParam().width));
    }

    // --- purchases ---
    BuyScreen *buy() const { return topAs<BuyScreen>(); }
    void press(BuyScreen *screen, const char *button)
    {
        // The button is looked up inside the action bar of the given screen, so a button of the
        // same name elsewhere is not pressed by mistake.
        auto *b = screen->actionBar()->findChild<QPushButton *>(QString::fromLatin1(button));
        ASSERT_TRUE(b);
        QTest::mouseClick(b, Qt::LeftButton);
    }
    // Finds an item through "Find Item" by the name the screen shows, and takes the unit
    // at `unit` when asked for one; the unit's card shows `price`, what the shop pays.
    void findItem(const QString &name, int unit, const QString &price)
    {
        // Goes through the search dialog as a buyer would and ends with the item on a purchase
        // line. A negative unit means that no unit dialog is expected; otherwise the number is the
        // position of the unit's card, counted from zero.
        QTest::mouseClick(buy()->actionBar()->findChild<QPushButton *>(QStringLiteral("findItemButton")), Qt::LeftButton);
        auto *search = waitForDialog<SearchItemDialog>();
        ASSERT_TRUE(search);
        check(QStringLiteral("find_item"));
        search->searchField()->setText(name);
        // Qt sends textEdited only for typing, not for setText, so the signal is sent by hand;
        // performSearch then runs the search now instead of after a pause in the typing.
        Q_EMIT search->searchField()->textEdited(name);
        search->performSearch();
        // Exactly one hit is required, since the first entry is taken next without looking at what
        // it is.
        ASSERT_EQ(search->shownItems().size(), 1u) << name.toStdString();
        search->selectItem(0);
        if (unit >= 0) {
            auto *units = waitForDialog<UnitSelectionDialog>();
            ASSERT_TRUE(units);
            check(QStringLiteral("unit_selection"));
            EXPECT_EQ(units->findChild<QWidget *>(QStringLiteral("unitCard%1").arg(unit))
                          ->findChild<QLabel *>(QStringLiteral("unitPrice"))
                          ->text(),
                      price);
            // The price is read before the choice is confirmed, because confirming may close the
            // dialog and its labels with it.
            units->selectUnit(unit);
            units->confirmSelection();
        }
        settle();
    }
    void chooseSupplier(const QString &name)
    {
        QLineEdit *field = buy()->supplierPicker()->field();
        // Focus and a full selection make the typed letters replace whatever the field still
        // shows, instead of being added to it.
        field->setFocus(Qt::MouseFocusReason);
        field->selectAll();
        typeKeys(field, name);
        // The search runs once the typing pauses.
        SearchableDropdown *picker = buy()->supplierPicker();
        // An open list is not enough: before the search has run it may still hold other rows. The
        // wait ends when a single row is left, which makes the click below unambiguous.
        eventually([picker] {
            return picker->isOpen() && picker->listCard()
                && picker->listCard()->findChildren<QFrame *>(QStringLiteral("dropdownRow")).size() == 1;
        });
        // Fetched again after the wait, which may have run out of time with no list open; the
        // assertions stop the helper before it clicks on nothing.
        QFrame *card = picker->listCard();
        ASSERT_TRUE(card);
        const auto rows = card->findChildren<QFrame *>(QStringLiteral("dropdownRow"));
        ASSERT_EQ(rows.size(), 1);
        QTest::mouseClick(rows.front(), Qt::LeftButton);
        ASSERT_TRUE(buy()->entry().supplier().has_value());
    }
    // No filter is set, so returns are counted along with cash and credit purchases. The day goes
    // from one to two and, after the return, to three.
    std::vector<Buy> purchases() { return svc().rows().purchases().find({}, {}); }
    std::optional<Buy> purchaseOfType(const char *type)
    {
        // Takes the first match, which is enough here because the day stores a single purchase of
        // each type asked for. With none stored the result is empty, and callers must check that
        // before they read it.
        const std::vector<Buy> found = svc().rows().purchases().find(Filter("type = ?", Json::array({type})), {});
        return found.empty() ? std::nullopt : std::optional<Buy>(found.front());
    }

    // --- vouchers ---
    void voucher(const QString &fromNo, const QString &toNo, const QString &digits)
    {
        // Saves one voucher on the bond screen that is already on top and leaves that screen open,
        // so several can follow one another. The digits fill the amount from its last decimal
        // place: "2000" is 20.00 and "10000" is 100.00. The first account is the one the money
        // leaves, the second the one it reaches.
        auto *screen = topAs<BondScreen>();
        ASSERT_TRUE(screen);
        pickAccount(screen->fromPicker(), fromNo);
        pickAccount(screen->toPicker(), toNo);
        // The old amount is removed before typing; digits added behind those of an earlier voucher
        // would give a much larger sum.
        screen->amountField()->selectAll();
        QTest::keyClick(screen->amountField(), Qt::Key_Backspace);
        QTest::keyClicks(screen->amountField(), digits);
        check(QStringLiteral("voucher"));
        // A click on a disabled button does nothing, so without this check a refused voucher would
        // only show up later as a wrong balance.
        ASSERT_TRUE(screen->saveButton()->isEnabled());
        QTest::mouseClick(screen->saveButton(), Qt::LeftButton);
        settle();
    }

    // --- finance ---
    FinanceScreen *finance() const { return topAs<FinanceScreen>(); }
    template<typename Page>
    Page *financeTab(FinanceScreen::Tab tab)
    {
        // Switches the tab and then waits up to 20 seconds for the page to finish loading, so the
        // caller can compare its figures straight away. A page of another type fails the cast and
        // comes back as null.
        finance()->setCurrentIndex(tab);
        auto *page = qobject_cast<Page *>(finance()->currentPage());
        EXPECT_TRUE(page);
        if (page)
            EXPECT_TRUE(QTest::qWaitFor([page] { return !page->isLoading(); }, 20000));
        return page;
    }

    // --- reports ---
    template<typename Page>
    Page *reportsTab(ReportsScreen::Tab tab)
    {
        auto *reports = topAs<ReportsScreen>();
        EXPECT_TRUE(reports);
        if (!reports)
            return nullptr;
        // Unlike the finance tabs there is no wait on a loading flag here, only for the screen to
        // come to rest; a page that loads a list, such as the shifts, is waited for by the caller.
        reports->setCurrentIndex(tab);
        auto *page = qobject_cast<Page *>(reports->currentPage());
        EXPECT_TRUE(page);
        settle();
        return page;
    }
    // Waits for the page's preview, reads its document and closes it.
    template<typename Page>
    PdfContent previewed(Page *page, const QString &where)
    {
        // Generating a report goes on after the call that started it, so the preview's appearance
        // is the sign that the file is written. If it does not come within 20 seconds the result
        // is empty, and the caller's checks on pages or text fail as well.
        EXPECT_TRUE(QTest::qWaitFor([page] { return page->preview() != nullptr; }, 20000)) << where.toStdString();
        if (!page->preview())
            return {};
        check(where);
        // The path comes from the preview and the document is read before the dialogs are closed,
        // since the preview is not to be used after that. The returned content is a value of its
        // own and outlives both.
        const QString file = page->preview()->file();
        EXPECT_TRUE(QFileInfo::exists(file)) << where.toStdString();
        const PdfContent pdf = readPdf(file);
        closeOverlayDialogs();
        flushDeletes();
        return pdf;
    }

    // --- catalog ---
    // The catalog's items, as a catalog file carries them (the rounding service never).
    int itemCount() { return svc().rows().items().count(); }
    // Picks the file on the data management page, signs in as the administrator on the
    // import's screen, imports under the rule and answers the result.
    ImportResult importBack(const QString &file, ConflictResolution rule, const char *ruleCard)
    {
        // Starts from the settings and ends on the home route, so calls can follow one another.
        // The route is the guide through the steps: /import asks for the administrator,
        // /import-preview for the rule, and /home shows that the result was answered. If a screen
        // does not appear, an empty ImportResult is returned.
        open(QStringLiteral("/settings"));
        auto *settings = topAs<SettingsScreen>();
        EXPECT_TRUE(settings);
        if (!settings)
            return {};
        settings->setCurrentIndex(SettingsScreen::DataManagement);
        // Stands in for the system's file dialog, which a test could not answer. The path is
        // captured by value, so the function stays usable after this call has returned.
        DataManagementPage::setFilePicker([file](QWidget *, const QString &) { return file; });
        settings->findChild<QPushButton *>(QStringLiteral("importDataButton"))->click();
        EXPECT_TRUE(eventually([this] { return router().currentRoute() == QLatin1String("/import"); }));
        auto *auth = topAs<ImportAuthScreen>();
        EXPECT_TRUE(auth);
        if (!auth)
            return {};
        // The user list is filled while the screen loads; going through it earlier could miss the
        // administrator.
        EXPECT_TRUE(eventually([auth] { return !auth->isLoading(); }));
        auto *users = auth->findChild<QComboBox *>(QStringLiteral("importUserSelector"));
        // Steps through the entries until the selected user is the administrator. The condition is
        // tested before each move, so a selection that is already right stays as it is, and a list
        // without that user ends the loop at its last entry.
        for (int i = 0; i < users->count() && !(auth->selectedUser() && auth->selectedUser()->username == kAdmin); ++i)
            users->setCurrentIndex(i);
        check(QStringLiteral("import_auth"));
        auto *password = auth->findChild<QLineEdit *>(QStringLiteral("importPasswordField"));
        password->setFocus();
        QTest::keyClicks(password, kAdminPassword);
        QTest::keyClick(password, Qt::Key_Return);
        // Reaching the preview route shows that the password was accepted and the file could be
        // taken further; a refusal would leave the route unchanged and fail here.
        EXPECT_TRUE(eventually([this] { return router().currentRoute() == QLatin1String("/import-preview"); }, 10000));
        auto *preview = topAs<ImportPreviewScreen>();
        EXPECT_TRUE(preview);
        if (!preview)
            return {};
        EXPECT_TRUE(eventually([preview] { return preview->findChild<QPushButton *>(QStringLiteral("startImportButton"))->isVisible(); }));
        QTest::mouseClick(preview->findChild<QWidget *>(QString::fromLatin1(ruleCard)), Qt::LeftButton);
        // Ties the card's name to the rule: if the click chose another card, the import below
        // would run under the wrong rule and its counts would mislead.
        EXPECT_EQ(preview->resolution(), rule);
        check(QStringLiteral("import_preview"));
        expectInView(QStringLiteral("import_preview"), {QStringLiteral("startImportButton"), QStringLiteral("importPreviewCancel")});
        preview->findChild<QPushButton *>(QStringLiteral("startImportButton"))->click();
        EXPECT_TRUE(eventually([preview] { return preview->result().has_value(); }, 10000));
        // Copied before the "done" button is pressed, because that leaves the screen which holds
        // the result. If the import did not finish in time, a default result takes its place.
        const ImportResult result = preview->result().value_or(ImportResult{});
        check(QStringLiteral("import_result"));
        preview->findChild<QPushButton *>(QStringLiteral("importDoneButton"))->click();
        EXPECT_TRUE(eventually([this] { return router().currentRoute() == QLatin1String("/home"); }));
        return result;
    }
};

} // namespace

// One long test on purpose of its subject: later steps use what earlier ones stored. The supplier
// made in step 1 is used in steps 2, 4 and 7, the reports list the purchases of steps 1 to 3, and
// the shift's paper at the end covers the sales made before step 1. A step moved, removed or given
// other amounts changes figures expected further down.
TEST_P(BackOfficeDayTest, ABackOfficeDay)
{
    // Comes before the start of the program, so that every screen opened from here on sees these
    // names and prices.
    priceTheCatalog();
    startProgram(QString::fromLatin1(GetParam().language), QSize(GetParam().width, 768));
    signIn(kAdmin, kAdminPassword);
    const QString admin = m_app->user()->id.value_or(QString());
    // Read once and used for the expiry date, the report periods and the export's file name, so
    // all of them speak of the same day.
    const QDate today = QDate::currentDate();
    check(QStringLiteral("home"));

    // A sale at the till earlier in the day, for the reports.
    const QList<SellItem> sold{seededLine<SellItem>(kJuice, kCan, QStringLiteral("Can"), 2, 7, 1.05)};
    // Two cans at 7.00 plus 1.05 tax each make 16.10, paid in cash. The closing check of the shift
    // counts on this sum.
    ASSERT_TRUE(svc().salesHelper().createSale(paidSale(QStringLiteral("Cash"), sold, admin, QStringLiteral("Admin"))));
    // An e-payment sale with a bottle brought back, and a split sale (100.00 in cash) with
    // a credit note of more than its cash part, through the entry points of the return
    // and note dialogs.
    const SellItem bottles = seededLine<SellItem>(kWater, kBottle, QStringLiteral("Bottle"), 2, 150, 22.5);
    const auto card = svc().salesHelper().createSale(paidSale(QStringLiteral("E-Payment"), {bottles}, admin,
                                                              QStringLiteral("Admin")));
    ASSERT_TRUE(card);
    // The line is copied from the stored sale, not from the one built above, so it carries
    // whatever the store added to it; only the quantity is lowered, from two bottles to one.
    SellItem oneBottle = card->items[0];
    oneBottle.qty = 1;
    const auto cardBack = EnhancedSalesExtension::processReturn(svc(), false, *card->id, QStringLiteral("Damaged"),
                                                                {oneBottle}, admin, QStringLiteral("Admin"));
    ASSERT_TRUE(cardBack);
    // The sale took no cash, so none is given back: the whole bottle, 150.00 plus 22.50 tax,
    // returns by e-payment as 172.50.
    EXPECT_EQ(cardBack->cash, 0);
    EXPECT_DOUBLE_EQ(cardBack->ePayment, -172.5);
    Sell split = paidSale(QStringLiteral("Dual"), {bottles}, admin, QStringLiteral("Admin"));
    // Two bottles cost 2 x 172.50 = 345.00, and the two parts must add up to that: 100.00 in cash
    // and 245.00 by e-payment.
    split.cash = 100;
    split.ePayment = 245;
    const auto dual = svc().salesHelper().createSale(split);
    ASSERT_TRUE(dual);
    const auto credit = EnhancedSalesExtension::createCreditNote(
        svc(), {seededLine<SellItem>(kWater, kBottle, QStringLiteral("Bottle"), 2, 60, 9)}, *dual->id,
        QStringLiteral("Price match"), admin, QStringLiteral("Admin"));
    ASSERT_TRUE(credit);
    // The note is worth 2 x (60.00 + 9.00) = 138.00. Cash is given back first, up to the 100.00
    // the sale took in, and the remaining 38.00 goes back by e-payment.
    EXPECT_DOUBLE_EQ(credit->cash, -100);
    EXPECT_DOUBLE_EQ(credit->ePayment, -38);

    // 1. A cash purchase from a new supplier: two boxes of water expiring in 200 days.
    const double waterBefore = stock(kWater);
    // Both stocks are read after the sales above, so the differences checked below come from
    // purchases and returns alone.
    const double juiceBefore = stock(kJuice);
    open(QStringLiteral("/buy"));
    // The screen reads its suppliers after it opens; the form for a new one is opened only when
    // that is done.
    ASSERT_TRUE(eventually([this] { return buy() && !buy()->isLoadingSuppliers(); }));
    check(QStringLiteral("buy"));
    QTest::mouseClick(buy()->addSupplierButton(), Qt::LeftButton);
    auto *supplierForm = waitForDialog<AccountForm>();
    ASSERT_TRUE(supplierForm);
    const QString supplierName = shown("Nour Trading", "مؤسسة النور التجارية");
    // The name may be Arabic, which QTest::keyClicks cannot type because it narrows each character
    // to Latin-1. The phone number is plain digits and goes through it.
    typeKeys(supplierForm->findChild<QLineEdit *>(QStringLiteral("nameField")), supplierName);
    QTest::keyClicks(supplierForm->findChild<QLineEdit *>(QStringLiteral("phoneField")), QStringLiteral("0555000111"));
    check(QStringLiteral("add_supplier"));
    QTest::mouseClick(supplierForm->findChild<QPushButton *>(QStringLiteral("saveButton")), Qt::LeftButton);
    // Saving the form also chooses the new supplier for the purchase, so nothing has to be picked
    // from the list this time.
    ASSERT_TRUE(eventually([this] { return buy()->entry().supplier().has_value(); }));
    // Kept as a copy, because the entry is emptied once the purchase is stored while the
    // supplier's id and account number are needed until the reports.
    const Account supplier = *buy()->entry().supplier();
    EXPECT_EQ(supplier.name, supplierName);
    // A supplier added from this screen gets its account below 211 in the chart.
    EXPECT_EQ(supplier.parentNo, QStringLiteral("211"));

    findItem(shown("Water", "مياه"), 1, QStringLiteral("1,380.00")); // the box, bought for 1,380.00 (sold for 1,700.00)
    ASSERT_EQ(buy()->entry().lines().size(), 1);
    EXPECT_EQ(buy()->entry().lines()[0].unit, kBox);
    buy()->linesTable()->activateCell(0, BuyLinesModel::Quantity);
    answerNumber(QStringLiteral("2"));
    buy()->linesTable()->activateCell(0, BuyLinesModel::Expires);
    auto *datePicker = waitForDialog<DatePickerDialog>();
    ASSERT_TRUE(datePicker);
    check(QStringLiteral("expiry_date"));
    // Midnight is used because the picker chooses a day without a time; the line and the stored
    // purchase are compared with this exact value.
    const QDateTime expiry(today.addDays(200), QTime(0, 0));
    datePicker->selectDay(expiry.date());
    datePicker->confirm();
    settle();
    // The loop does nothing when no warning is open, and it leaves alone any dialog that has no
    // such button.
    for (OverlayDialog *warning : openOverlayDialogs()) // a warning for much soon-expiring stock
        if (auto *go = warning->findChild<QPushButton *>(QStringLiteral("continueButton")))
            go->click();
    // The date reaches the line only after a possible warning has been answered, so it is waited
    // for before the purchase is paid.
    ASSERT_TRUE(eventually([this, expiry] { return buy()->entry().lines()[0].expiryDate == expiry; }));
    check(QStringLiteral("buy_lines"));
    press(buy(), "cashButton");
    ASSERT_TRUE(eventually([this] { return purchases().size() == 1; }));
    const Buy cash = *purchaseOfType("Cash");
    EXPECT_EQ(cash.type, QStringLiteral("Cash"));
    EXPECT_EQ(cash.supplier, supplier.id);
    EXPECT_EQ(cash.supplierName, supplierName);
    EXPECT_EQ(cash.userName, QStringLiteral("Admin"));
    // Two boxes at 1,380.00 make 2,760.00, all of it in the cash part because the purchase was
    // paid at once.
    EXPECT_NEAR(cash.total, 2760, 1e-6);
    EXPECT_NEAR(cash.cash, 2760, 1e-6);
    ASSERT_EQ(cash.items.size(), 1);
    EXPECT_EQ(cash.items[0].unit, kBox);
    EXPECT_EQ(cash.items[0].qty, 2);
    EXPECT_EQ(cash.items[0].expiryDate, expiry);
    // Stock is counted in bottles, not in boxes: 2 boxes of 12 add 24.
    EXPECT_EQ(stock(kWater), waterBefore + 24);
    // The screen stays open with an empty entry, and the next purchase is made on it without
    // opening it again.
    EXPECT_TRUE(buy()->entry().lines().isEmpty());

    // 2. On credit from the same supplier: ten cans of juice, scanned.
    chooseSupplier(supplierName.left(4));
    // Types the serial into the action bar as a whole and not into a field, with Return at the
    // end, the way a hand scanner sends its keys. The line has to appear without any search
    // dialog.
    typeKeys(buy()->actionBar(), QStringLiteral("serial-u-can"), Qt::Key_Return);
    ASSERT_TRUE(eventually([this] { return buy()->entry().lines().size() == 1; }));
    buy()->linesTable()->activateCell(0, BuyLinesModel::Quantity);
    answerNumber(QStringLiteral("10"));
    check(QStringLiteral("buy_delayed"));
    press(buy(), "delayedButton");
    ASSERT_TRUE(eventually([this] { return purchases().size() == 2; }));
    ASSERT_TRUE(purchaseOfType("Delayed"));
    const Buy delayed = *purchaseOfType("Delayed");
    EXPECT_EQ(delayed.supplier, supplier.id);
    // Ten cans at 5.00 each.
    EXPECT_NEAR(delayed.total, 50, 1e-6);
    EXPECT_EQ(stock(kJuice), juiceBefore + 10);
    // Only the purchase on credit is owed. The cash purchase from the same supplier was settled at
    // once and leaves nothing on this account, so the balance is 50.00 and not 2,810.00.
    EXPECT_NEAR(storedBalance(supplier.accountNo), 50, 1e-6);
    backToHome();

    // 3. One box of the cash purchase goes back.
    open(QStringLiteral("/purchases"));
    auto *list = topAs<PurchasesScreen>()->list();
    // The list is filled after the screen opens; both purchases must be there before a row is
    // looked for.
    ASSERT_TRUE(eventually([list] { return list->rowCount() == 2; }));
    check(QStringLiteral("purchases"));
    QWidget *cashRow = nullptr;
    for (QWidget *row : list->rows())
        if (qobject_cast<PurchaseRow *>(row)->purchase().id == cash.id)
            cashRow = row;
    // The row was found by the purchase's id, so the order in which the list shows its rows does
    // not matter.
    ASSERT_TRUE(cashRow);
    cashRow->findChild<QPushButton *>(QStringLiteral("returnButton"))->click();
    auto *returning = waitForDialog<PurchaseReturnDialog>();
    ASSERT_TRUE(returning);
    // One press raises the quantity to be returned on the first line from none to one box; the
    // other box stays.
    returning->findChild<QPushButton *>(QStringLiteral("plusButton_0"))->click();
    check(QStringLiteral("purchase_return"));
    returning->findChild<QPushButton *>(QStringLiteral("processButton"))->click();
    // The return is a document of its own and appears as a third row beside the purchase it
    // belongs to.
    ASSERT_TRUE(eventually([list] { return list->rowCount() == 3; }));
    const std::vector<Buy> returns = svc().rows().purchases().against(*cash.id);
    ASSERT_EQ(returns.size(), 1u);
    EXPECT_EQ(returns[0].type, QStringLiteral("Return"));
    // A return is stored with a negative total, here one box at 1,380.00.
    EXPECT_NEAR(returns[0].total, -1380, 1e-6);
    // Of the 24 bottles that came in, the returned box takes 12 out again.
    EXPECT_EQ(stock(kWater), waterBefore + 12);
    // A full return now offers the box that is left; the buyer keeps it.
    for (QWidget *row : list->rows())
        if (qobject_cast<PurchaseRow *>(row)->purchase().id == cash.id)
            row->findChild<QPushButton *>(QStringLiteral("returnButton"))->click();
    // The row was looked up afresh for this second return, because the list has been filled again
    // since and the earlier pointer may no longer be valid.
    returning = waitForDialog<PurchaseReturnDialog>();
    ASSERT_TRUE(returning);
    returning->setFullReturn(true);
    // Two boxes were bought and one has gone back, so a full return is worth one box. An amount of
    // 2,760.00 here would mean that the earlier return was ignored.
    EXPECT_EQ(returning->findChild<QLabel *>(QStringLiteral("totalValue"))->text(), QStringLiteral("1,380.00"));
    EXPECT_TRUE(returning->findChild<QPushButton *>(QStringLiteral("processButton"))->isEnabled());
    check(QStringLiteral("purchase_return_rest"));
    // Cancelling keeps the store at three purchase documents, which the purchases report further
    // down is compared with.
    returning->findChild<QPushButton *>(QStringLiteral("cancelButton"))->click();
    settle();
    backToHome();

    // 4. Vouchers: 20.00 from the supplier into the cash box, 30.00 paid to the supplier,
    // and 100.00 from the cash box to the bank.
    const double cashBox = storedBalance(QStringLiteral("12101"));
    // Both balances are taken after the purchases and the return, so that the differences below
    // are made by the three vouchers alone.
    const double bank = storedBalance(QStringLiteral("12201"));
    open(QStringLiteral("/bond"));
    voucher(supplier.accountNo, QStringLiteral("12101"), QStringLiteral("2000"));
    voucher(QStringLiteral("12101"), supplier.accountNo, QStringLiteral("3000"));
    voucher(QStringLiteral("12101"), QStringLiteral("12201"), QStringLiteral("10000"));
    const auto typed = [this](const char *type) {
        // Asks for the type and the user name together, so a voucher stored under another name is
        // not counted. Each of the three must have been given its type from the pair of accounts,
        // since the type is not entered anywhere.
        return svc().rows().bonds().find(Filter("type = ? AND userName = ?", Json::array({type, "Admin"}))).size();
    };
    EXPECT_EQ(typed("incoming"), 1u);
    EXPECT_EQ(typed("outgoing"), 1u);
    EXPECT_EQ(typed("transfer"), 1u);
    // Seen from the cash box, 20.00 comes in while 30.00 and 100.00 go out, so it ends 110.00
    // lower.
    EXPECT_NEAR(storedBalance(QStringLiteral("12101")), cashBox + 20 - 30 - 100, 1e-6);
    EXPECT_NEAR(storedBalance(QStringLiteral("12201")), bank + 100, 1e-6);
    // The supplier's side: the credit and what came from it raise it, the payment lowers it.
    EXPECT_NEAR(storedBalance(supplier.accountNo), 50 + 20 - 30, 1e-6);
    backToHome();

    // 5. The five statements of the default period show the balance engine's figures.
    open(QStringLiteral("/finance"));
    {
        // One engine, made after the last voucher, gives the expected figures for all five
        // statements. The block ends its life before the period is closed.
        const BalanceEngine engine(db());
        auto *income = financeTab<IncomeStatementPage>(FinanceScreen::IncomeStatementTab);
        // Two cases show the rule: on 15 June 2025, 91 days back is 16 March 2025 and the period
        // starts on 1 January 2025; on 10 February 2025 it is 11 November 2024, so the start is 1
        // January 2024.
        ASSERT_TRUE(income);
        // The default period: from 1 January of the year 91 days back to the page's opening.
        EXPECT_EQ(income->periodStart().date(), QDate(today.addDays(-91).year(), 1, 1));
        EXPECT_GE(income->periodEnd(), QDateTime(today, QTime(0, 0)));
        check(QStringLiteral("income_statement"));
        // Calculated for the page's own start and end, so it makes no difference at what moment
        // the page was opened.
        const IncomeStatementSheet expectedIncome =
            IncomeStatement::sheet(IncomeStatement::figures(engine, income->periodStart(), income->periodEnd()), {}, {});
        EXPECT_EQ(income->sheet().netSales, expectedIncome.netSales);
        EXPECT_EQ(income->sheet().purchases, expectedIncome.purchases);
        EXPECT_EQ(income->sheet().costOfGoods, expectedIncome.costOfGoods);
        EXPECT_EQ(income->sheet().grossProfit, expectedIncome.grossProfit);
        EXPECT_EQ(income->sheet().netIncome, expectedIncome.netIncome);

        auto *balances = financeTab<AccountsBalancesPage>(FinanceScreen::AccountsBalancesTab);
        ASSERT_TRUE(balances);
        check(QStringLiteral("accounts_balances"));
        // Balances are a state at one moment, so only the end of the period is needed and not its
        // start.
        const AccountsBalancesSheet expectedBalances = AccountsBalances::sheet(engine, balances->periodEnd(), {}, {});
        EXPECT_EQ(balances->sheet().trialDebit, expectedBalances.trialDebit);
        EXPECT_EQ(balances->sheet().trialCredit, expectedBalances.trialCredit);
        EXPECT_EQ(balances->sheet().trialDebit, balances->sheet().trialCredit); // the books balance
        // An assertion, because the loop below reads both lists by the same index.
        ASSERT_EQ(balances->sheet().categories.size(), expectedBalances.categories.size());
        const BalanceEngine::Figures atEnd = engine.asAt(balances->periodEnd());
        for (size_t i = 0; i < expectedBalances.categories.size(); ++i) {
            EXPECT_EQ(balances->sheet().categories[i].figure, expectedBalances.categories[i].figure) << i;
            // The categories follow the chart's root accounts in order: index 0 belongs to account
            // "1", index 1 to account "2" and so on. Working each figure out from the engine
            // checks the sheet's own calculation too, which the comparison before it cannot do,
            // since both of its sides come from the same function.
            const std::optional<int> root = engine.indexOfNo(QString::number(i + 1));
            ASSERT_TRUE(root);
            EXPECT_EQ(balances->sheet().categories[i].figure,
                      BalanceEngine::format(engine.normal(*root, atEnd.rolled[size_t(*root)])))
                << i;
        }

        auto *centres = financeTab<CostCenterBalancesPage>(FinanceScreen::CostCenterBalancesTab);
        ASSERT_TRUE(centres);
        check(QStringLiteral("cost_centres"));
        const CostCentersSheet expectedCentres = CostCenters::sheet(
            CostCenters::allocate(db(), engine.chart(), centres->periodStart(), centres->periodEnd()), {}, {});
        EXPECT_EQ(centres->sheet().totalActual, expectedCentres.totalActual);
        EXPECT_EQ(centres->sheet().totalBudget, expectedCentres.totalBudget);
        // The sizes must agree before the centres are compared one by one.
        ASSERT_EQ(centres->sheet().centers.size(), expectedCentres.centers.size());
        for (size_t i = 0; i < expectedCentres.centers.size(); ++i)
            EXPECT_EQ(centres->sheet().centers[i].total, expectedCentres.centers[i].total) << i;

        auto *cashFlow = financeTab<CashFlowStatementPage>(FinanceScreen::CashFlowStatementTab);
        ASSERT_TRUE(cashFlow);
        check(QStringLiteral("cash_flow"));
        const CashFlowSheet expectedFlow =
            CashFlow::sheet(CashFlow::figures(db(), engine.chart(), cashFlow->periodStart(), cashFlow->periodEnd()), {}, {});
        EXPECT_EQ(cashFlow->sheet().net, expectedFlow.net);
        EXPECT_EQ(cashFlow->sheet().beginning, expectedFlow.beginning);
        EXPECT_EQ(cashFlow->sheet().ending, expectedFlow.ending);
        // The cash at the end is what the cash and bank accounts hold.
        BalanceEngine::Cents cashHeld = 0;
        const BalanceEngine::Figures flowEnd = engine.asAt(cashFlow->periodEnd());
        // Takes each account's own figure and not the rolled one used for the categories, because
        // the loop already visits the accounts of the chart one after another.
        for (size_t i = 0; i < engine.chart().size(); ++i)
            if (CashFlow::isCashAccount(engine.chart()[i]))
                cashHeld += flowEnd.own[i];
        // The sum is kept in whole cents and formatted once at the end, so no rounding can creep
        // in between the accounts.
        EXPECT_EQ(cashFlow->sheet().ending, BalanceEngine::format(cashHeld));

        auto *ledger = financeTab<GeneralLedgerPage>(FinanceScreen::GeneralLedgerTab);
        ASSERT_TRUE(ledger);
        check(QStringLiteral("general_ledger"));
        // Worked out once and used twice, first to choose the accounts that are listed and then to
        // build the sheet from them.
        const std::vector<GeneralLedger::AccountFigures> ledgerFigures =
            GeneralLedger::figures(engine, ledger->periodStart(), ledger->periodEnd());
        const GeneralLedgerSheet expectedLedger = GeneralLedger::sheet(
            db(), engine, ledgerFigures, GeneralLedger::listed(engine, ledgerFigures, {}, QStringLiteral("all"), false),
            ledger->periodStart(), ledger->periodEnd(), false, {}, {});
        EXPECT_EQ(ledger->sheet().totalDebit, expectedLedger.totalDebit);
        EXPECT_EQ(ledger->sheet().totalCredit, expectedLedger.totalCredit);
        EXPECT_EQ(ledger->sheet().totalClosing, expectedLedger.totalClosing);
        EXPECT_EQ(ledger->sheet().trialDebit, expectedLedger.trialDebit);
        // Asked of the page alone: the day's documents must leave debit and credit equal, whatever
        // the expected sheet says.
        EXPECT_TRUE(ledger->sheet().balanced);
    }
    backToHome();

    // 6. The period closes once the program's clock has passed its end, and the previous
    // periods name who closed it.
    const std::optional<FinancialPeriod> current = svc().financialPeriodHelper().getCurrentFinancialPeriod();
    ASSERT_TRUE(current);
    // One day past the end is enough to count as over. The clock returns this same moment at each
    // call, which is why the closing time can be compared exactly further down.
    const QDateTime afterEnd = current->endDate.addDays(1);
    svc().financialPeriodHelper().setClock([afterEnd] { return afterEnd; });
    open(QStringLiteral("/finance"));
    // The tab is opened without financeTab, because this page tells how far it is through its
    // state and not through a loading flag.
    finance()->setCurrentIndex(FinanceScreen::ClosePeriodTab);
    auto *closing = qobject_cast<CloseFinancialPeriodPage *>(finance()->currentPage());
    ASSERT_TRUE(closing);
    ASSERT_TRUE(eventually([closing] { return closing->state() == CloseFinancialPeriodPage::State::Choosing; }));
    check(QStringLiteral("close_choose"));
    QWidget *periodCard = closing->findChild<QWidget *>(QStringLiteral("openPeriodCard"));
    ASSERT_TRUE(periodCard);
    QTest::mouseClick(periodCard, Qt::LeftButton);
    // Choosing a period starts its checks, and the page becomes ready when they are done; the
    // close button is pressed only after that.
    ASSERT_TRUE(eventually([closing] { return closing->state() == CloseFinancialPeriodPage::State::Ready; }, 20000));
    EXPECT_EQ(closing->validationMessages(), QStringList());
    check(QStringLiteral("close_ready"));
    expectInView(QStringLiteral("close_ready"), {QStringLiteral("closeCancel"), QStringLiteral("closePeriodButton")});
    closing->findChild<QPushButton *>(QStringLiteral("closePeriodButton"))->click();
    auto *confirm = waitForDialog<ClosePeriodConfirmDialog>();
    ASSERT_TRUE(confirm);
    check(QStringLiteral("close_confirm"));
    confirm->findChild<QPushButton *>(QStringLiteral("confirmClose"))->click();
    // A successful close leads back to the home screen by itself, so the route is the sign that it
    // has finished.
    ASSERT_TRUE(eventually([this] { return router().currentRoute() == QLatin1String("/home"); }, 20000));
    // Read again by id, because the copy taken before the close still describes an open period.
    const std::optional<FinancialPeriod> closed = svc().financialPeriodHelper().getFinancialPeriodById(*current->id);
    ASSERT_TRUE(closed);
    EXPECT_TRUE(closed->isClosed());
    EXPECT_EQ(closed->closedBy, admin);
    EXPECT_EQ(closed->closedAt, afterEnd);

    open(QStringLiteral("/finance"));
    finance()->setCurrentIndex(FinanceScreen::PreviousPeriodsTab);
    auto *previous = qobject_cast<PreviousFinancialPeriodsPage *>(finance()->currentPage());
    ASSERT_TRUE(previous);
    ASSERT_TRUE(eventually([previous] { return !previous->isLoading(); }));
    check(QStringLiteral("previous_periods"));
    const FinancialPeriodCard *closedCard = nullptr;
    for (const FinancialPeriodCard *card : previous->cards())
        if (card->period().id == current->id)
            closedCard = card;
    // Found by id, since other periods may be listed beside it.
    ASSERT_TRUE(closedCard);
    FinancialPeriodDetailsSheet *details = previous->openDetails(closedCard->period());
    check(QStringLiteral("period_details"));
    // The row is asked for by its English label in both languages. The period stores the user's
    // id, while the sheet has to show the name that belongs to it.
    EXPECT_EQ(details->rowValue(QStringLiteral("Closed By")), QStringLiteral("Admin"));
    closeOverlayDialogs();
    // Takes the fixed time away again, so the reports, the export and the end of the shift do not
    // run under it.
    svc().financialPeriodHelper().setClock({});
    backToHome();

    // 7. The reports of the day: the shift, the sales, the purchases (once cancelled
    // midway), the supplier's statement and the inventory.
    open(QStringLiteral("/reports"));
    auto *shifts = reportsTab<SessionsScreen>(ReportsScreen::ShiftsTab);
    ASSERT_TRUE(shifts);
    // The list must hold at least one shift before the first is opened by its index.
    ASSERT_TRUE(eventually([shifts] { return !shifts->isLoading() && !shifts->sessions().empty(); }));
    check(QStringLiteral("report_shifts"));
    shifts->viewSession(0);
    EXPECT_GE(previewed(shifts, QStringLiteral("report_shift_preview")).pages, 1);

    auto *salesReport = reportsTab<DocumentReportPage>(ReportsScreen::SalesTab);
    ASSERT_TRUE(salesReport);
    // Start and end are the same day, and the report still has to include the sales made in the
    // course of it.
    salesReport->setStart(today);
    salesReport->setEnd(today);
    check(QStringLiteral("report_sales"));
    expectInView(QStringLiteral("report_sales"), {QStringLiteral("reportGenerate")});
    ASSERT_TRUE(salesReport->create());
    const PdfContent salesPdf = previewed(salesReport, QStringLiteral("report_sales_preview"));
    EXPECT_TRUE(salesPdf.has(svc().rows().sales().find({}, {}).front().invoiceNo));

    auto *purchasesReport = reportsTab<DocumentReportPage>(ReportsScreen::PurchasesTab);
    ASSERT_TRUE(purchasesReport);
    purchasesReport->setStart(today);
    purchasesReport->setEnd(today);
    check(QStringLiteral("report_purchases"));
    // Started from its button and cancelled midway: the report waits behind a held store
    // reader while its progress shows; "Cancel" gives the page back at once and, once the
    // reader goes on, no file, preview or message is left.
    {
        // The files, the button's text and the window's place are noted before the start, so that
        // the state after the cancel can be compared with them.
        const QStringList filesBefore = supportPdfs();
        const QString generateText = purchasesReport->generateButton()->text();
        const QRect windowBefore = window().geometry();
        JobProgress *progress = purchasesReport->progress();
        // Without the hold the report could be finished before "Cancel" is pressed, and the
        // outcome would depend on the machine's speed.
        ReaderHold hold(m_app->storeReader());
        QTest::mouseClick(purchasesReport->generateButton(), Qt::LeftButton);
        ASSERT_TRUE(purchasesReport->isGenerating());
        EXPECT_TRUE(progress->isVisible());
        EXPECT_FALSE(purchasesReport->generateButton()->isVisible());
        check(QStringLiteral("report_purchases_progress"));
        expectInView(QStringLiteral("report_purchases_progress"), {QStringLiteral("jobCancel")});
        EXPECT_EQ(progress->cancelButton()->text(), shown("Cancel", "إلغاء"));
        QTest::mouseClick(progress->cancelButton(), Qt::LeftButton);
        // Checked directly after the click with no waiting, while the reader is still held: the
        // page has to be free again without the job having ended.
        EXPECT_FALSE(purchasesReport->isGenerating());
        EXPECT_FALSE(progress->isVisible());
        EXPECT_TRUE(purchasesReport->generateButton()->isEnabled());
        EXPECT_EQ(purchasesReport->generateButton()->text(), generateText);
        hold.release();
        // The abandoned job has to run out first. Looking for leftover files or a preview any
        // earlier would prove nothing, as they could still appear.
        ASSERT_TRUE(eventually([this] { return m_app->storeReader().pending() == 0; }));
        check(QStringLiteral("report_purchases_cancelled"));
        expectInView(QStringLiteral("report_purchases_cancelled"), {QStringLiteral("reportGenerate")});
        EXPECT_FALSE(purchasesReport->preview());
        EXPECT_TRUE(openOverlayDialogs().isEmpty());
        EXPECT_EQ(supportPdfs(), filesBefore);
        // Showing and hiding the progress must not push the window to another size or place.
        EXPECT_EQ(window().geometry(), windowBefore);
        EXPECT_TRUE(screenRect().contains(window().geometry()));
    }
    // The same page is used again with the same dates, which shows that a cancelled run does not
    // stand in the way of the next.
    ASSERT_TRUE(purchasesReport->create());
    const PdfContent purchasesPdf = previewed(purchasesReport, QStringLiteral("report_purchases_preview"));
    // The loop covers three documents: the cash purchase, the one on credit and the return.
    for (const Buy &p : purchases())
        EXPECT_TRUE(purchasesPdf.has(p.invoiceNo)) << p.invoiceNo.toStdString();

    auto *statement = reportsTab<AccountStatementReportScreen>(ReportsScreen::AccountStatementTab);
    ASSERT_TRUE(statement);
    statement->period()->setStart(today);
    statement->period()->setEnd(today);
    SearchablePickerDialog *accounts = statement->accountPicker()->openDialog();
    ASSERT_TRUE(accounts);
    accounts->searchField()->setText(supplier.accountNo);
    // The account number has to leave exactly one entry, because the first is picked by its index.
    ASSERT_EQ(accounts->entryCount(), 1);
    check(QStringLiteral("report_statement_picker"));
    accounts->pick(0);
    flushDeletes();
    check(QStringLiteral("report_statement"));
    expectInView(QStringLiteral("report_statement"), {QStringLiteral("statementGenerate")});
    ASSERT_TRUE(statement->create());
    const PdfContent statementPdf = previewed(statement, QStringLiteral("report_statement_preview"));
    // From 50.00 on credit, plus 20.00 received and less 30.00 paid. The figure is looked for on
    // the first page.
    EXPECT_TRUE(statementPdf.pageHasFigure(0, QStringLiteral("40.00"))) // the supplier's balance at the day's end
        << statementPdf.texts.value(0).toStdString();

    auto *inventory = reportsTab<InventoryReportScreen>(ReportsScreen::InventoryTab);
    ASSERT_TRUE(inventory);
    inventory->period()->setStart(today);
    inventory->period()->setEnd(today);
    check(QStringLiteral("report_inventory"));
    expectInView(QStringLiteral("report_inventory"), {QStringLiteral("reportGenerate")});
    ASSERT_TRUE(inventory->create());
    EXPECT_GE(previewed(inventory, QStringLiteral("report_inventory_preview")).pages, 1);
    backToHome();

    // 8. The catalog exported and read back under each rule for duplicates.
    QTemporaryDir folder;
    // Stands in for the system's folder dialog. QTemporaryDir removes the folder when the test
    // ends, so the file in it is there for all three imports.
    DataExportDialog::setFolderChooser([&folder](QWidget *) { return folder.path(); });
    open(QStringLiteral("/settings"));
    topAs<SettingsScreen>()->setCurrentIndex(SettingsScreen::DataManagement);
    check(QStringLiteral("data_management"));
    top()->findChild<QPushButton *>(QStringLiteral("exportDataButton"))->click();
    auto *exporting = waitForDialog<DataExportDialog>();
    ASSERT_TRUE(exporting);
    exporting->findChild<QPushButton *>(QStringLiteral("exportLocation"))->click();
    check(QStringLiteral("data_export"));
    exporting->findChild<QPushButton *>(QStringLiteral("exportButton"))->click();
    // The dialog closes when the export is done, and the file is looked for only then.
    ASSERT_TRUE(eventually([] { return openOverlayDialog<DataExportDialog>() == nullptr; }));
    const QString file = QDir(folder.path()).filePath(DataExportDialog::defaultFileName(today) + QStringLiteral(".qpos"));
    ASSERT_TRUE(QFileInfo::exists(file));
    backToHome();

    // Nothing has been added to the catalog since the export, so this is also the number of items
    // in the file.
    const int items = itemCount();
    const ImportResult skipped = importBack(file, ConflictResolution::skip, "resolution_skip");
    EXPECT_TRUE(skipped.isSuccess);
    // Every item in the file is already in the catalog, so none may be added. The number skipped
    // is checked only to be above zero.
    EXPECT_EQ(skipped.itemsImported, 0);
    EXPECT_GT(skipped.duplicatesSkipped, 0);
    EXPECT_EQ(itemCount(), items);
    // Items are the same item by name: replaced, the file's English name comes back.
    db().exec("UPDATE items SET nameEn = 'Still Water' WHERE id = 'water'");
    // The name was changed in the store just before, so that a replacement which leaves the old
    // row as it was can be told from a real one.
    const ImportResult replaced = importBack(file, ConflictResolution::replace, "resolution_replace");
    EXPECT_TRUE(replaced.isSuccess);
    EXPECT_EQ(replaced.itemsImported, items);
    EXPECT_EQ(itemCount(), items);
    // Asked by the Arabic name and not by id, since the name is what the import matches items by.
    EXPECT_EQ(db().scalar("SELECT nameEn FROM items WHERE name = 'مياه'").get<std::string>(), "Water");
    // Comes last of the three, because it doubles the catalog: each item gets a second copy, and
    // the counts expected under the other two rules would no longer hold.
    const ImportResult both = importBack(file, ConflictResolution::keepBoth, "resolution_keepBoth");
    EXPECT_TRUE(both.isSuccess);
    EXPECT_EQ(both.itemsImported, items);
    EXPECT_EQ(itemCount(), 2 * items);

    // 9. The shift closed: its paper's cash and e-payment are what the day's sales,
    // returns and notes moved into and out of the cash box and the e-payment account
    // (the purchases and the vouchers typed in are no sales).
    backToHome();
    const ShiftPaper paper = endShift();
    // Counted from the moment the shift began, and in hundredths: 1610 stands for 16.10.
    const MoneyChecks::Drawer moved = MoneyChecks::vouchers(svc(), paper.started);
    // Cash: the cans 16.10, the split's 100.00 and the credit's 100.00 back; e-payment:
    // 345.00 less the bottle's 172.50, the split's 245.00 less the credit's other 38.00.
    EXPECT_EQ(moved, (MoneyChecks::Drawer{1610, 34500 - 17250 + 24500 - 3800})) << moved.cash << " " << moved.ePayment;
    // Reaches the same two sums by way of the shift's summary, so the vouchers and the summary
    // have to agree with each other and not just with the numbers above.
    EXPECT_EQ(MoneyChecks::shiftSummary(svc(), paper.started), moved);
    ASSERT_EQ(paper.pdf.pages, 1);
    // The paper shows amounts and not hundredths, so 1610 is looked for as 16.10 and 37950 as
    // 379.50, in the program's own currency format.
    for (const qint64 figure : {moved.cash, moved.ePayment})
        EXPECT_TRUE(paper.pdf.pageHasFigure(0, DoubleActions::formatCurrency(double(figure) / 100)))
            << figure << "\n" << paper.pdf.texts[0].toStdString();
    MoneyChecks::expectLinesAddUp(svc());

    // Left to the very end, so that it covers the closed period, the doubled catalog and the ended
    // shift together.
    expectConsistentStore();
}

// Runs the whole day four times, each language at each width, since texts of different length and
// a mirrored layout can push buttons out of a narrow window.
INSTANTIATE_TEST_SUITE_P(Languages, BackOfficeDayTest,
                         ::testing::Values(DayRun{"en", 1366}, DayRun{"ar", 1366}, DayRun{"en", 1024}, DayRun{"ar", 1024}),
                         [](const ::testing::TestParamInfo<DayRun> &info) {
                             // Gives names such as en_1366. The language alone would not do, as
                             // each appears twice and GoogleTest needs unique names made of
                             // letters, digits and underscores.
                             return std::string(info.param.language) + "_" + std::to_string(info.param.width);
                         });
