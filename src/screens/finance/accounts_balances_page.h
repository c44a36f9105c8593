#pragma once

#include "documents/accounts_balances_doc.h"
#include "screens/finance/statement_page.h"

// The account balances page of the finance workspace: for a period, the chart of
// accounts with its figures, the trial balance or the summary, each an A4 document shown
// in the page. Figures are balances as at the end of the period, from the balance
// engine. The default period runs from 1 January of the year of the moment 91 days
// before the page opened (that time of day) to the moment of opening, inclusive; a
// picked range runs from its first day at 00:00 to the day after its last day at 00:00.
class AccountsBalancesPage : public StatementPage
{
    Q_OBJECT

public:
    using Kind = AccountsBalancesDoc::Kind;

    explicit AccountsBalancesPage(AppProvider &app, QWidget *parent = nullptr);

    Kind kind() const;
    const AccountsBalancesSheet &sheet() const { return m_sheet; }

public Q_SLOTS:
    // Rebuilds the document from the current figures.
    void setKind(AccountsBalancesDoc::Kind kind);

protected:
    void load() override;
    void render() override;

private:
    AccountsBalancesSheet m_sheet;
};
