#pragma once

#include "documents/cost_centers_doc.h"
#include "models/account.h"

#include <QDateTime>
#include <QString>
#include <optional>
#include <vector>

class Database;

// The cost centres' figures: the vouchers of a period [from, to) spread over six fixed
// centres, by a centre code in the voucher's note ("مركز التكلفة: CC004") or else by the
// parents and names of its two accounts, and added up inside each centre by account
// name. Amounts are whole cents (each voucher rounded to the cent); a voucher's amount
// counts whichever way it runs. No stored balance is read.
namespace CostCenters {

using Cents = qint64;

struct Center
{
    const char *code;
    const char *name;
    const char *department;
    Cents budget;
};
// "CC001" to "CC006", budgets adding up to 290000.00.
extern const Center kCenters[6];

// The code a note names: none when the note lacks the marker "مركز التكلفة:"; an empty
// code when the marker is not followed (after optional white space) by a word of the
// letters A-Z and a-z, digits and underscores.
std::optional<QString> noteCode(const QString &note);
// The centre chosen by the two accounts (an absent account: no number, parent or name).
QString autoCode(const Account &from, const Account &to);
// The key inside a centre: the name of the first of from, to that is an expense account
// (type "debtor", sub-type "profits_and_losses"), else of the first that is a revenue
// account (type "creditor", same sub-type), else "غير محدد".
QString accountKey(const Account &from, const Account &to, const std::vector<Account> &chart);
// The centre a voucher goes to: the note's code when the note has the marker, else the
// automatic choice; empty or a code of no centre: the voucher counts nowhere.
QString codeOf(const std::optional<QString> &note, const Account &from, const Account &to);

struct CenterFigures
{
    const Center *center;
    std::vector<std::pair<QString, Cents>> lines; // key, amount; in the order first reached
    Cents total = 0;
};

// The six centres' figures of the period, the vouchers taken oldest first.
std::vector<CenterFigures> allocate(Database &db, const std::vector<Account> &chart, const QDateTime &from,
                                    const QDateTime &to);

// A percentage with one decimal and "%" ("90.8%"), never "-0.0%".
QString percent(double value);

// The documents' sheet.
CostCentersSheet sheet(const std::vector<CenterFigures> &figures, const QString &startText, const QString &endText);

} // namespace CostCenters
