#pragma once

#include "models/account.h"
#include "models/sell.h"
#include "models/sell_item.h"
#include "models/user.h"
#include "services/helpers/record_refusal.h"

#include <QList>
#include <QString>
#include <optional>
#include <vector>

class DatabaseService;

// The starting data of a new installation whose download brought no accounts:
// the chart of accounts, the administrator, the default unit, the first
// financial period and the rounding service (RoundingLine). Also the entry points
// of the sale-return, credit-note and debit-note dialogs, which hand each document
// to the sales helper.
class EnhancedSalesExtension
{
public:
    // --- Returns and notes ----------------------------------------------------------
    // The stored document read back with its lines, or the reasons the sales helper
    // refused it for inside its transaction (SalesHelper::processReturn).
    static SavedDocument<Sell> processReturn(DatabaseService &service, bool wholeSale, const QString &saleId,
                                             const QString &reason, const QList<SellItem> &lines,
                                             const QString &userId, const QString &userName);
    // Refuses ("Credit amount cannot exceed original sale total") when the sale exists
    // and the lines together are worth more than its total with its debit notes;
    // otherwise the stored credit note, or why the sales helper refused it.
    static SavedDocument<Sell> createCreditNote(DatabaseService &service, const QList<SellItem> &lines,
                                                const QString &saleId, const QString &reason,
                                                const QString &userId, const QString &userName);
    static SavedDocument<Sell> createDebitNote(DatabaseService &service, const QList<SellItem> &lines,
                                               const QString &saleId, const QString &reason,
                                               const QString &userId, const QString &userName);
    // The lines' totals with tax and after discount, each line per unit as on a sale.
    static double calculateTotalWithTax(const QList<SellItem> &lines);

    // Seeds everything as one transaction: on any error nothing is stored and the
    // error reaches the caller. Every seeded record is queued for the server.
    // Gives true when done.
    static bool initDeviceData(DatabaseService &service);

    // Holds every permission key; the password is the installation setting
    // SEED_ADMIN_PASSWORD (an environment variable, "790358" when unset or empty),
    // stored hashed like every password.
    static User administrator();
};
