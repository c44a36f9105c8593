/*
 * Seeds a new installation's data and passes returns, credit notes and debit notes on to the sales
 * helper. The class keeps no state: each operation works through the DatabaseService it is given.
 * Seeding runs in one transaction, with the accounts first, then the application start, the user,
 * the unit, the financial period and the rounding service. Of the three document calls, the credit
 * note alone is checked here before it is handed on.
 */
#include "services/enhanced_sales_extension.h"

#include "l10n/s.h"
#include "models/unit.h"
#include "services/database_service.h"
#include "services/helpers/financial_period_helper.h"
#include "services/helpers/item_helper.h"
#include "services/helpers/row_stamp.h"
#include "services/helpers/sale_remains.h"
#include "services/helpers/sales_helper.h"
#include "services/helpers/seeded_chart.h"
#include "services/helpers/unit_helper.h"
#include "services/helpers/user_helper.h"
#include "services/service_parts.h"
#include "utils/date_time.h"

// Only builds the record; nothing is stored until initDeviceData hands it to createUser, which it
// does only when there are no users.
User EnhancedSalesExtension::administrator()
{
    User admin;
    admin.name = QStringLiteral("Admin");
    admin.username = QStringLiteral("admin");
    admin.roles = User::permissionKeys();
    const QString configured = qEnvironmentVariable("SEED_ADMIN_PASSWORD");
    admin.password = configured.isEmpty() ? QStringLiteral("790358") : configured;
    return admin;
}

// Meant for a store without accounts: the chart is inserted without looking for existing rows,
// unlike the user and the unit, which are added only when their tables are empty. The result is
// true whenever it returns; a failure arrives as an exception.
bool EnhancedSalesExtension::initDeviceData(DatabaseService &service)
{
    Database &db = service.database();
    ServiceParts::atomicWrites(service)([&] {
        // Each account is stored and announced as AccountHelper::createAccount
        // does, but the in-memory chart is reloaded once, after the last one.
        for (const Account &account : SeededChart::accounts()) {
            const Json row = stampedRow(account.toMap());
            db.insert("accounts", row);
            // The direct insert bypasses AccountHelper, so the listener has to be called here. It
            // gets the account rebuilt from the stamped row, not the bare seed, and runs while the
            // transaction is still open.
            DatabaseListener::fire(service.listener().onAccountCreated, Account::fromMap(row));
        }
        service.applicationStarted();

        if (service.rows().users().find().empty())
            service.userHelper().createUser(administrator());

        ListOptions one;
        // One row is enough to know that units exist; a shop with any unit does not get the
        // default one.
        one.limit = 1;
        if (service.rows().units().find({}, one).empty()) {
            Unit unit;
            unit.name = QStringLiteral("قطعة");
            unit.nameEn = QStringLiteral("Peice");
            service.unitHelper().createUnit(unit);
        }

        service.financialPeriodHelper().initializeFinancialPeriodSystem();

        // The service that carries a document's rounding; a shop's other device may
        // have pushed it already (the server then takes this one as a duplicate).
        service.itemHelper().ensureRoundingService();
    });
    return true;
}

// --- Returns and notes ------------------------------------------------------------------------

SavedDocument<Sell> EnhancedSalesExtension::processReturn(DatabaseService &service, bool wholeSale,
                                                          const QString &saleId, const QString &reason,
                                                          const QList<SellItem> &lines, const QString &userId,
                                                          const QString &userName)
{
    return service.salesHelper().processReturn(wholeSale, saleId, reason, lines, userId, userName);
}

SavedDocument<Sell> EnhancedSalesExtension::createCreditNote(DatabaseService &service, const QList<SellItem> &lines,
                                                             const QString &saleId, const QString &reason,
                                                             const QString &userId, const QString &userName)
{
    SalesHelper &helper = service.salesHelper();
    // A sale that is not found skips the limit and goes on to the helper, whose answer is then
    // returned.
    if (const std::optional<Sell> original = helper.findSale(saleId)) {
        const SaleRemains remains(*original, service.rows().sales().against(saleId));
        // The lines are compared with tax and after discount, like the sale's total. For a sale of
        // 115 with one debit note of 23 and nothing else against it, 130 fits and 140 is refused.
        // A refusal here comes before the helper has stored anything.
        if (!remains.creditFits(calculateTotalWithTax(lines)))
            return DocumentRefusal{{S::t("Credit amount cannot exceed original sale total",
                                         "لا يمكن أن يتجاوز مبلغ الإشعار الدائن إجمالي البيع الأصلي")}};
    }
    return helper.createCreditNote(lines, saleId, reason, userId, userName);
}

SavedDocument<Sell> EnhancedSalesExtension::createDebitNote(DatabaseService &service, const QList<SellItem> &lines,
                                                            const QString &saleId, const QString &reason,
                                                            const QString &userId, const QString &userName)
{
    return service.salesHelper().createDebitNote(lines, saleId, reason, userId, userName);
}

double EnhancedSalesExtension::calculateTotalWithTax(const QList<SellItem> &lines)
{
    return SalesHelper::calculateTotalWithTax(lines);
}
