#pragma once

#include "models/bond.h"
#include "services/database_service.h"
#include "test_support.h"

#include <QDateTime>
#include <QString>
#include <memory>
#include <string>
#include <vector>

class BondHelper;
class FinancialPeriodHelper;

struct LedgerOptions
{
    bool withDevice = true;
    bool withChart = true;
    QString currentBond = QStringLiteral("000000000");
    int closeEvery = 3;
    QString lastClosing = QStringLiteral("2025-04-30T00:00:00.000");
};

// A store in a temporary folder with a device record and a small chart of
// accounts shaped like the seeded one (roots "1" to "6", cash "12101" under
// "121" < "12" < "1", customers under "125", sales "421" under "42" < "4", ...).
// Every account's id is "acc-" followed by its number.
class Ledger
{
public:
    explicit Ledger(const LedgerOptions &options = {});

    DatabaseService &svc() { return *m_svc; }
    Database &db() { return m_svc->database(); }
    BondHelper &bonds();
    FinancialPeriodHelper &periods();

    static QString idOf(const QString &accountNo) { return QStringLiteral("acc-") + accountNo; }
    // Adds an account straight to the table and reloads the cached chart.
    void addAccount(const QString &accountNo, const QString &parentNo, const QString &type, double balance = 0);
    // The cached and the stored balance of an account, by number.
    double balance(const QString &accountNo) const;
    double storedBalance(const QString &accountNo);

    // A voucher between two accounts given by number, numbered from the counter.
    Bond voucher(const QString &fromNo, const QString &toNo, double price,
                 const QDateTime &createdAt = QDateTime::currentDateTime());
    // Stores a voucher row as it is, moving nothing (history for the period tests).
    void storeVoucherRow(const QString &fromNo, const QString &toNo, double price, const QDateTime &createdAt);

    // The sync queue as "table operation recordId" lines, oldest first.
    std::vector<std::string> queue();
    void clearQueue();
    int count(const std::string &table);
    // Fixes the period helper's "now".
    void setNow(const QDateTime &now);
    // Closes the store (as the program's end does: another process may then open it), and
    // opens it again, as the next start of the program does.
    void close();
    void reopen();

private:
    TempSupportDir m_dir;
    std::unique_ptr<DatabaseService> m_svc;
    int m_rows = 0;
};

QDateTime at(int y, int m, int d, int hh = 0, int mm = 0, int ss = 0, int ms = 0);
