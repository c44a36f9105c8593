/*
 * Turns the chart of accounts and a period into one sheet of balances and shows it as one of three
 * documents. load() gathers the chart and the period's bounds, and the function it hands to
 * runLoad builds a balance engine from the store rows and then the sheet. render() passes the held
 * sheet to the same document function, so it asks for no rows. One table of kinds links the base
 * page's numeric index to the document kind in both directions.
 */
#include "screens/finance/accounts_balances_page.h"

#include "providers/app_provider.h"
#include "screens/finance/finance_icons.h"
#include "services/accounts_balances.h"
#include "services/balance_engine.h"
#include "services/database_service.h"
#include "widgets/theme.h"

#include <algorithm>

namespace {

// A position here is the kind index, so the order must match the Chart, Trial, Summary lists given
// to StatementPage below: index 1 is Trial in all of them.
const AccountsBalancesDoc::Kind kBalancesKinds[3] = {AccountsBalancesDoc::Kind::Chart, AccountsBalancesDoc::Kind::Trial,
                                                     AccountsBalancesDoc::Kind::Summary};

QByteArray balancesDocument(const AccountsBalancesSheet &sheet, int kind)
{
    return AccountsBalancesDoc::render(sheet, kBalancesKinds[kind]);
}

} // namespace

AccountsBalancesPage::AccountsBalancesPage(AppProvider &app, QWidget *parent)
    : StatementPage(app,
                    {QStringLiteral("accountsBalancesPage"),
                     QStringLiteral("balances"),
                     FinanceIcons::pixmap(FinanceIcon::AccountTree, Theme::shade(Theme::Swatch::Blue, 700), 24),
                     FinanceIcons::icon(FinanceIcon::Filter, Theme::shade(Theme::Swatch::Blue, 700)),
                     QPixmap(),
                     {"Accounts & Balances Guide", "دليل الحسابات والأرصدة"},
                     {QStringLiteral("Chart"), QStringLiteral("Trial"), QStringLiteral("Summary")},
                     {{"Accounts Guide", "دليل الحسابات"}, {"Trial Balance", "ميزان المراجعة"}, {"Summary", "الملخص"}},
                     "Error loading accounts data: "},
                    parent)
{
    // Started here because a virtual call made while the base constructor runs would not reach
    // this class's overrides, and m_sheet would not exist yet.
    loadData();
}

AccountsBalancesPage::Kind AccountsBalancesPage::kind() const
{
    return kBalancesKinds[kindIndex()];
}

void AccountsBalancesPage::setKind(AccountsBalancesDoc::Kind kind)
{
    // The distance from the start of the table is the index, so Summary gives 2. A kind absent
    // from the table would give 3, one past the last valid index.
    setKindIndex(int(std::find(std::begin(kBalancesKinds), std::end(kBalancesKinds), kind) - std::begin(kBalancesKinds)));
}

void AccountsBalancesPage::load()
{
    // Balances as at the end of the period, from a copy of the chart.
    std::vector<Account> chart = app().databaseService().accounts();
    const QDateTime end = period().end;
    const QString startText = period().startText();
    const QString endText = period().endText;
    // The function captures its inputs by value and does not capture the page, so it works on a
    // fixed chart and period whatever the page does meanwhile.
    runLoad<AccountsBalancesSheet>(
        m_sheet,
        [chart = std::move(chart), end, startText, endText](const StoreRows &rows) {
            const BalanceEngine engine = rows.balances(chart);
            return AccountsBalances::sheet(engine, end, startText, endText);
        },
        &balancesDocument);
}

void AccountsBalancesPage::render()
{
    runRender(m_sheet, &balancesDocument);
}
