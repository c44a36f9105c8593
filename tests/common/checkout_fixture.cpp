/*
 * Runs a checkout flow without the selling screen: the hooks hand it the fixture's own tab, form
 * answer and reset counter. A test steers the flow through m_formValid and reads the outcome from
 * m_tab, m_resets and the sales count. SetUp signs the cashier in before the application state is
 * built over the service, and shows the window before the flow is made on it; TearDown lets go of
 * the window first and the store last.
 */
#include "checkout_fixture.h"
#include "screens_fixture.h"

#include "app/retranslate.h"
#include "models/invoice_options_details.h"
#include "models/sell_item_list.h"
#include "models/user.h"
#include "screens/selling/checkout_flow.h"
#include "services/alert_stack.h"
#include "services/print_runner.h"
#include "utils/double_actions.h"
#include "widgets/theme.h"

#include <QApplication>
#include <QTest>

CheckoutTest::CheckoutTest()
    : SeededStore(100)
{
}

void CheckoutTest::SetUp()
{
    startInterfaceInEnglish();
    addAccount(QStringLiteral("125001"), QStringLiteral("Sami"), QStringLiteral("125"), QStringLiteral("debtor"));
    User cashier;
    cashier.id = QStringLiteral("cashier");
    cashier.name = QStringLiteral("Cashier");
    cashier.username = QStringLiteral("cashier");
    cashier.roles = {QStringLiteral("sell"), QStringLiteral("sellIntoMinus")};
    cashier.password = QStringLiteral("secret");
    db().upsert("users", cashier.toMap());
    m_svc->setUser(cashier);

    m_settings = LocalShared::getInstance(m_dir.path());
    m_app = std::make_unique<AppProvider>();
    m_app->init(*m_svc, *m_settings);
    m_app->setLocale(QStringLiteral("en"));
    // /bin/true ignores its arguments and exits with 0, so a print job succeeds without a printer.
    m_app->printRunner().setProgram(QStringLiteral("/bin/true"));
    recordAlerts();

    m_window = std::make_unique<QWidget>();
    m_window->setObjectName(QStringLiteral("testWindow"));
    m_window->resize(1280, 800);
    m_window->show();
    // A failure here leaves SetUp with m_flow still null; the test body is then skipped but
    // TearDown runs, so TearDown must not use m_flow.
    ASSERT_TRUE(QTest::qWaitForWindowExposed(m_window.get()));

    CheckoutFlow::Hooks hooks;
    // The hooks hold `this` and hand out the address of m_tab, so the flow must not call them once
    // the fixture is gone.
    hooks.activeTab = [this] { return &m_tab; };
    hooks.validateForm = [this] { return m_formValid; };
    hooks.resetActiveTab = [this] {
        ++m_resets;
        m_tab.clearItems();
        m_tab.setCustomer(std::nullopt);
        m_tab.setDiscountText(QStringLiteral("0.00"));
    };
    hooks.loadIntoActiveTab = [this](const QList<SellItem> &lines, const std::optional<Account> &customer) {
        m_tab.replaceAllItems(lines);
        m_tab.setCustomer(customer);
        // The discount field holds text, so the total of the loaded lines is written with two
        // decimals, in the same form as the "0.00" of a reset.
        m_tab.setDiscountText(DoubleActions::toFixed(SellItemList::totalDiscTaxInclusive(lines), 2));
    };
    m_flow = new CheckoutFlow(*m_app, m_window.get(), hooks, m_window.get());
}

void CheckoutTest::TearDown()
{
    // Dialogs are closed while their window still exists, and the window goes before the
    // application state, which the flow on it was given by reference.
    closeOverlayDialogs();
    m_window.reset();
    flushDeletes();
    releaseStore(m_app, m_svc, m_settings);
}

void CheckoutTest::setLanguage(const QString &code)
{
    m_app->setLocale(code);
    Retranslate::all();
}

void CheckoutTest::setFastSell(bool on)
{
    // The current options are copied and written back with one member changed, so the others keep
    // what a test set before.
    InvoiceOptionsDetails options = m_app->invoiceOptions();
    options.fastSellMode = on;
    m_app->setInvoiceOptions(options);
}

SellItem CheckoutTest::waterLine(double qty, double priceWithTax, double taxPerc, double minimum, double unitPrice)
{
    SellItem line;
    line.item = QStringLiteral("water");
    line.name = QStringLiteral("مياه");
    line.nameEn = QStringLiteral("Water");
    line.unit = QStringLiteral("u-bottle");
    line.unitName = QStringLiteral("Bottle");
    line.category = QStringLiteral("drinks");
    line.qty = qty;
    // The price with tax is split so that both parts add up to it again: 115 at 15 percent gives a
    // price of 100 and a tax of 15. With a rate of 0 the whole amount is the price.
    line.price = taxPerc > 0 ? (100 / (taxPerc + 100)) * priceWithTax : priceWithTax;
    line.tax = taxPerc > 0 ? priceWithTax - priceWithTax / (taxPerc / 100 + 1) : 0;
    // A minimum of 0 still attaches a variation; its price is priceWithTax unless a unitPrice of 0
    // or more is given.
    if (minimum >= 0) {
        ItemUnit unit;
        unit.id = QStringLiteral("u-bottle");
        unit.item = QStringLiteral("water");
        unit.name = QStringLiteral("Bottle");
        unit.qty = 1;
        unit.price = unitPrice >= 0 ? unitPrice : priceWithTax;
        unit.minSellPrice = minimum;
        line.itemUnit = unit;
    }
    return line;
}

int CheckoutTest::salesCount()
{
    return count("sales");
}
