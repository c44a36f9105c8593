#pragma once

#include <QByteArray>
#include <QString>
#include <vector>

// What the account-balance documents show, figures already written as amounts
// ("1920.00", "-100.00").
struct AccountsBalancesSheet
{
    QString start; // "2025-02-01"
    QString end;

    struct ChartRow
    {
        QString accountNo;
        QString name;
        QString figure;
        bool debtor = true;
        bool primary = false;
    };
    struct Category
    {
        QString label;
        std::vector<ChartRow> rows; // tree order
        QString figure;             // the root account's figure
        std::vector<std::pair<QString, QString>> primaries; // name, figure
    };
    std::vector<Category> categories;

    struct TrialRow
    {
        QString accountNo;
        QString name;
        QString debit;  // empty: none
        QString credit; // empty: none
    };
    std::vector<TrialRow> trial;
    QString trialDebit;
    QString trialCredit;
};

// The three A4 documents of the account balances, in Arabic, right to left, as PDF
// bytes. Each flows onto as many pages as it needs, cut between table rows with the
// header row repeated; the trial balance has its totals on the last page. Failures throw DocumentError.
namespace AccountsBalancesDoc {

enum class Kind { Chart, Trial, Summary };

QByteArray render(const AccountsBalancesSheet &sheet, Kind kind);

} // namespace AccountsBalancesDoc
