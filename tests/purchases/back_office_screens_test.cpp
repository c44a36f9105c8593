// Every back-office screen shows its primary buttons whole on a shop's screen (1366 x 768
// and 1024 x 768) in both languages; what does not fit scrolls inside its list or page.
// With SARVO_SCREENSHOTS naming a folder, each screen is shot there.

#include "back_office_fixture.h"

#include "app/main_window.h"
#include "models/buy_item.h"
#include "models/sell_item.h"
#include "screens/catalog/products_screen.h"
#include "screens/purchases/buy_screen.h"
#include "screens/purchases/purchases_screen.h"
#include "screens/finance/close_financial_period_page.h"
#include "screens/finance/finance_screen.h"
#include "screens/reports/reports_screen.h"
#include "screens/router.h"
#include "screens/settings/settings_screen.h"
#include "services/export_service.h"
#include "services/helpers/category_helper.h"
#include "services/helpers/purchase_helper.h"
#include "services/helpers/sales_helper.h"
#include "widgets/document_list.h"
#include "widgets/workspace_screen.h"

#include <QPushButton>

#include <QTest>

namespace {

// One run of the suite: the size and language handed to startProgram(). Both also feed the run's
// name.
struct Screen
{
    QSize size;
    // Points at a string literal, so copies of the parameter stay valid. It becomes part of the
    // test name, where GoogleTest accepts only letters, digits and underscores.
    const char *language;
};

// WithParamInterface adds GetParam() to a fixture that already has its own base class.
class BackOfficeScreensTest : public BackOfficeTest, public ::testing::WithParamInterface<Screen>
{
protected:
    // A month of a small shop: more items and categories than a page holds, purchases and
    // sales.
    void fillStore()
    {
        // An ASSERT that fails in this helper leaves the helper, not the test, so the screens
        // would then be checked over a partly filled store.
        for (int i = 0; i < 14; ++i) {
            Category category;
            category.name = QStringLiteral("فئة %1").arg(i);
            category.nameEn = QStringLiteral("Category %1").arg(i);
            category.type = QStringLiteral("sellAndPurchase");
            ASSERT_TRUE(svc().categoryHelper().createCategory(category).has_value());
        }
        for (int i = 0; i < 14; ++i) {
            const QString id = QStringLiteral("item%1").arg(i);
            // The item is given its unit's id before that unit is added on the next line, so both
            // must build the same text, such as item3-unit.
            addItem(id, QStringLiteral("صنف %1").arg(i), id + QStringLiteral("-unit"), 10);
            addItemUnit(id + QStringLiteral("-unit"), id, QStringLiteral("Piece"), 1);
        }
        // SQL substr counts from 1, so position 5 is the first character after "item": item13
        // becomes "Item 13".
        db().exec("UPDATE items SET nameEn = 'Item ' || substr(id, 5) WHERE id LIKE 'item%'");
        addAccount(QStringLiteral("2110001"), QStringLiteral("Nour Trading"), QStringLiteral("211"), QStringLiteral("creditor"));
        const QString supplier = accountId(QStringLiteral("2110001"));
        // Dereferences the signed-in user, so signIn() has to come before fillStore().
        const QString user = m_app->user()->id.value_or(QString());
        for (int i = 0; i < 14; ++i) {
            const QList<BuyItem> lines{seededLine<BuyItem>(kWater, kBox, QStringLiteral("Box"), 2, 120 + i, 18)};
            // Even rounds are Delayed and odd ones Cash, seven of each, so the purchases list
            // holds both kinds.
            ASSERT_TRUE(svc().purchaseHelper().createPurchase(
                paidPurchase(i % 2 ? QStringLiteral("Cash") : QStringLiteral("Delayed"), lines, supplier, user, QStringLiteral("Admin"))));
            const QList<SellItem> sold{seededLine<SellItem>(kWater, kBottle, QStringLiteral("Bottle"), 1, 10 + i, 1.5)};
            ASSERT_TRUE(svc().salesHelper().createSale(paidSale(QStringLiteral("Cash"), sold, user, QStringLiteral("Admin"))));
        }
    }

    QString tag() const
    {
        // Gives for example en_1366x768, which keeps the shots of the four runs apart in one
        // folder.
        return QStringLiteral("%1_%2x%3").arg(QLatin1String(GetParam().language)).arg(m_screen.width()).arg(m_screen.height());
    }

    // Lets the screen load and settle, then checks and shoots it.
    void look(const QString &name)
    {
        // The wait comes first because positions measured while the screen is still loading could
        // differ from the final ones.
        waitUntilAtRest(name);
        expectButtonsOnScreen(name);
        shoot(name + QStringLiteral("_") + tag());
    }

    // Each tab of a workspace, with the buttons each must keep in view.
    void lookAtTabs(const QString &route, const std::vector<QStringList> &primary)
    {
        open(route);
        auto *workspace = dynamic_cast<WorkspaceScreen *>(top());
        ASSERT_TRUE(workspace) << route.toStdString();
        // The length of the list decides how many tabs are visited, and position i holds the
        // buttons of tab i. An empty entry still has its tab opened and passed through look().
        for (size_t i = 0; i < primary.size(); ++i) {
            workspace->setCurrentIndex(int(i));
            // Drops the leading slash, so tab 1 of /reports is named reports_tab1.
            const QString name = route.mid(1) + QStringLiteral("_tab%1").arg(i);
            look(name);
            expectInView(name, primary[i]);
        }
        backToHome();
    }
};

TEST_P(BackOfficeScreensTest, PrimaryButtonsLieInsideTheWindow)
{
    startProgram(QString::fromLatin1(GetParam().language), GetParam().size);
    signIn(kAdmin, kAdminPassword);
    fillStore();

    const QStringList pages{QStringLiteral("previousPage"), QStringLiteral("nextPage")};
    // An empty list names no button to keep in view, so expectInView() passes at once and only the
    // checks in look() apply.
    const std::vector<std::pair<const char *, QStringList>> screens = {
        {"/buy",
         {QStringLiteral("findItemButton"), QStringLiteral("cashButton"), QStringLiteral("depositButton"),
          QStringLiteral("dualButton"), QStringLiteral("delayedButton"), QStringLiteral("resetButton")}},
        {"/purchases", pages}, {"/sales", pages}, {"/products", pages}, {"/services", {}}, {"/adds", {}},
        {"/categories", pages}, {"/units", pages}, {"/customers", {}}, {"/suppliers", pages}, {"/bonds", pages},
        {"/bond", {}}};
    for (const auto &[route, primary] : screens) {
        open(QString::fromLatin1(route));
        // Pointer arithmetic on the C string skips the slash: "/buy" gives "buy".
        look(QString::fromLatin1(route + 1));
        expectInView(QString::fromLatin1(route + 1), primary);
        // The dialogs these screens open.
        if (QLatin1String(route) == QLatin1String("/products")) {
            auto *products = topAs<ProductsScreen>();
            ASSERT_TRUE(products);
            products->openForm(std::nullopt);
            look(QStringLiteral("item_form"));
            expectInView(QStringLiteral("item_form"), {QStringLiteral("cancelButton"), QStringLiteral("saveButton")});
            // Dialogs must go before the next check, since expectInView() also searches open
            // dialogs: a leftover saveButton here could satisfy the check for another form.
            closeOverlayDialogs();
        } else if (QLatin1String(route) == QLatin1String("/buy")) {
            topAs<BuyScreen>()->addSupplier();
            look(QStringLiteral("add_supplier"));
            expectInView(QStringLiteral("add_supplier"), {QStringLiteral("saveButton")});
            closeOverlayDialogs();
        } else if (QLatin1String(route) == QLatin1String("/purchases")) {
            DocumentList *list = topAs<PurchasesScreen>()->list();
            // Rows may arrive after the screen shows, and first() needs a non-empty list.
            ASSERT_TRUE(eventually([list] { return !list->rows().isEmpty(); }));
            list->rows().first()->findChild<QPushButton *>(QStringLiteral("returnButton"))->click();
            look(QStringLiteral("purchase_return"));
            expectInView(QStringLiteral("purchase_return"), {QStringLiteral("processButton")});
            closeOverlayDialogs();
        }
        flushDeletes();
        backToHome();
    }
    // Parentheses, not braces, make this a count: that many empty lists, one for each tab from 0
    // up to and including ClosePeriodTab.
    lookAtTabs(QStringLiteral("/finance"), std::vector<QStringList>(FinanceScreen::ClosePeriodTab + 1));
    // The closing tab with a period chosen: its figures scroll, its buttons stay.
    open(QStringLiteral("/finance"));
    auto *finance = topAs<FinanceScreen>();
    ASSERT_TRUE(finance);
    // The tab is switched first because currentPage() is then cast to the closing page.
    finance->setCurrentIndex(FinanceScreen::ClosePeriodTab);
    auto *closing = qobject_cast<CloseFinancialPeriodPage *>(finance->currentPage());
    ASSERT_TRUE(closing);
    // front() below needs at least one open period, so the test waits for the list to fill.
    ASSERT_TRUE(eventually([closing] { return !closing->openPeriods().empty(); }));
    closing->choosePeriod(closing->openPeriods().front());
    // Choosing a period does not make the page ready at once; measuring waits for the Ready state.
    ASSERT_TRUE(eventually([closing] { return closing->state() == CloseFinancialPeriodPage::State::Ready; }));
    look(QStringLiteral("close_period_ready"));
    expectInView(QStringLiteral("close_period_ready"), {QStringLiteral("closeCancel"), QStringLiteral("closePeriodButton")});
    backToHome();
    const QStringList generate{QStringLiteral("reportGenerate")};
    // Five tabs: the first has no required button, tabs 1 to 3 need reportGenerate and tab 4 needs
    // statementGenerate.
    lookAtTabs(QStringLiteral("/reports"), {{}, generate, generate, generate, {QStringLiteral("statementGenerate")}});

    open(QStringLiteral("/settings"));
    auto *settings = topAs<SettingsScreen>();
    ASSERT_TRUE(settings);
    settings->setCurrentIndex(SettingsScreen::DataManagement);
    look(QStringLiteral("data_management"));
    settings->findChild<QPushButton *>(QStringLiteral("exportDataButton"))->click();
    look(QStringLiteral("data_export"));
    // The click above opens the export dialog, and exportButton is looked for there as well as on
    // the settings screen.
    expectInView(QStringLiteral("data_export"), {QStringLiteral("exportButton")});
    closeOverlayDialogs();
    backToHome();

    // The preview needs a file to read, so the store's own catalog is exported to the test's
    // folder and set as pending before the route opens.
    const QString file = ExportService(svc()).exportCatalog(m_dir.path(), QStringLiteral("catalog"));
    m_app->setPendingImportFile(file);
    open(QStringLiteral("/import-preview"));
    look(QStringLiteral("import_preview"));
    expectInView(QStringLiteral("import_preview"), {QStringLiteral("startImportButton"), QStringLiteral("importPreviewCancel")});
}

INSTANTIATE_TEST_SUITE_P(Screens, BackOfficeScreensTest,
                         ::testing::Values(Screen{QSize(1366, 768), "en"}, Screen{QSize(1366, 768), "ar"},
                                           Screen{QSize(1024, 768), "en"}, Screen{QSize(1024, 768), "ar"}),
                         [](const ::testing::TestParamInfo<Screen> &info) {
                             // Names a run like en_1366. Height is left out, which works while no
                             // two sizes share a width; GoogleTest rejects duplicate names, so a
                             // second 1366-wide size would need the height added.
                             return std::string(info.param.language) + "_" + std::to_string(info.param.size.width());
                         });

} // namespace
