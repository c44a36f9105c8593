/*
 * Supplies StatementPage with what is particular to the cost centre statement: its titles and
 * icons, how its sheet is computed and how a sheet becomes a document. One sheet serves all three
 * kinds, which differ in how it is rendered.
 */
#include "screens/finance/cost_center_balances_page.h"

#include "providers/app_provider.h"
#include "services/cost_centers.h"
#include "services/database_service.h"
#include "widgets/line_icons.h"
#include "widgets/shell_icons.h"
#include "widgets/theme.h"

#include <algorithm>

namespace {

// The order matters: the kind index is a position in this table, so the keys and labels passed in
// the constructor must stand in the same order. Index 1 is Detailed in all three.
const CostCentersDoc::Kind kCentresKinds[3] = {CostCentersDoc::Kind::Summary, CostCentersDoc::Kind::Detailed,
                                               CostCentersDoc::Kind::Performance};

QByteArray centresDocument(const CostCentersSheet &sheet, int kind)
{
    return CostCentersDoc::render(sheet, kCentresKinds[kind]);
}

} // namespace

CostCenterBalancesPage::CostCenterBalancesPage(AppProvider &app, QWidget *parent)
    : StatementPage(app,
                    {QStringLiteral("costCenterBalancesPage"),
                     QStringLiteral("centres"),
                     ShellIcons::pixmap(ShellIcon::Analytics, Theme::shade(Theme::Swatch::Blue, 700), 24, true),
                     LineIcons::icon(LineIcon::Calendar, Theme::shade(Theme::Swatch::Blue, 700)),
                     LineIcons::pixmap(LineIcon::Calendar, Theme::shade(Theme::Swatch::Grey, 700), 18),
                     {"Cost Center Balances", "أرصدة مراكز التكلفة"},
                     {QStringLiteral("Summary"), QStringLiteral("Detailed"), QStringLiteral("Performance")},
                     {{"Summary", "الملخص"}, {"Detailed", "تفصيلي"}, {"Performance", "الأداء"}},
                     "Error loading cost center data: "},
                    parent)
{
    loadData();
}

CostCenterBalancesPage::Kind CostCenterBalancesPage::kind() const
{
    return kCentresKinds[kindIndex()];
}

void CostCenterBalancesPage::setKind(CostCentersDoc::Kind kind)
{
    setKindIndex(int(std::find(std::begin(kCentresKinds), std::end(kCentresKinds), kind) - std::begin(kCentresKinds)));
}

void CostCenterBalancesPage::load()
{
    std::vector<Account> chart = app().databaseService().accounts();
    const QDateTime start = period().start, end = period().end;
    const QString startText = period().startText(), endText = period().endText;
    // The job carries its own accounts, dates and texts and does not capture the page, so a period
    // changed after this point does not alter a load already started.
    runLoad<CostCentersSheet>(
        m_sheet,
        [chart = std::move(chart), start, end, startText, endText](const StoreRows &rows) {
            return CostCenters::sheet(rows.costCenters(chart, start, end), startText, endText);
        },
        &centresDocument);
}

void CostCenterBalancesPage::render()
{
    // Draws from the sheet already held in m_sheet, without computing it again.
    runRender(m_sheet, &centresDocument);
}
