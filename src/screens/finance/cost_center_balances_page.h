#pragma once

#include "documents/cost_centers_doc.h"
#include "screens/finance/statement_page.h"

// The cost-centre page of the finance workspace: the vouchers of a period spread over
// six fixed cost centres (by a centre code in a voucher's note, else by its accounts),
// compared with the centres' budgets, as a summary, a detailed analysis or a performance
// report, each an A4 document shown in the page. Periods as on the account balances page.
class CostCenterBalancesPage : public StatementPage
{
    Q_OBJECT

public:
    using Kind = CostCentersDoc::Kind;

    explicit CostCenterBalancesPage(AppProvider &app, QWidget *parent = nullptr);

    Kind kind() const;
    const CostCentersSheet &sheet() const { return m_sheet; }

public Q_SLOTS:
    // Rebuilds the document from the current figures.
    void setKind(CostCentersDoc::Kind kind);

protected:
    void load() override;
    void render() override;

private:
    CostCentersSheet m_sheet;
};
