/*
 * Works out what the sales documents moved through the cash and e-payment accounts in two
 * independent ways, so that tests can compare them: vouchers() sums the posted bonds,
 * shiftSummary() runs the documents through SessionUtils. Both take their start from since() and
 * return whole cents, so equality is exact. expectLinesAddUp checks the documents themselves.
 */
#include "money_checks.h"

#include "documents/summaries/session_utils.h"
#include "models/account.h"
#include "services/database_service.h"
#include "services/helpers/document_support.h"
#include "services/helpers/purchase_helper.h"
#include "services/helpers/sales_helper.h"
#include "utils/date_time.h"
#include "utils/money.h"

#include <gtest/gtest.h>

namespace MoneyChecks {

namespace {

// Without a start the filter is empty and lets every row through; with one, a row created at
// exactly that moment is included.
Filter since(const std::optional<QDateTime> &from)
{
    if (!from)
        return Filter();
    return Filter("createdAt >= ?", Json::array({ss(DateTimes::toIso(*from))}));
}

// The voucher types the sales documents post.
const char *const kSalesVoucherTypes = "('sale_cash', 'sale_epayment', 'sale_delayed', 'sale_dual_cash', "
                                       "'sale_dual_epayment', 'return', 'credit_note', 'debit_note')";

} // namespace

Drawer vouchers(DatabaseService &service, const std::optional<QDateTime> &from)
{
    const Account *cash = service.accountByNo(QStringLiteral("12101"));
    const Account *ePayment = service.accountByNo(QStringLiteral("12102"));
    // A missing account leaves an empty id, which the loop below skips; otherwise it would match
    // vouchers whose account is empty.
    const QString cashId = cash ? cash->id.value_or(QString()) : QString();
    const QString ePaymentId = ePayment ? ePayment->id.value_or(QString()) : QString();
    const Filter filter = since(from);
    Drawer out;
    auto st = service.database().prepare(std::string("SELECT fromAccount, toAccount, price FROM bonds WHERE type IN ")
                                         + kSalesVoucherTypes
                                         + (filter.empty() ? std::string() : " AND " + filter.clause));
    st.bindAll(filter.args);
    while (st.step()) {
        const qint64 cents = Money::cents(st.real(2));
        // Each voucher is looked at from both sides: its price leaves fromAccount and enters
        // toAccount. A sale of 10.00 into cash adds 1000, a return of 4.00 out of it takes 400,
        // leaving cash at 600.
        for (const auto &[account, sign] : {std::pair{st.text(0), -1}, std::pair{st.text(1), 1}}) {
            if (!cashId.isEmpty() && account == cashId)
                out.cash += sign * cents;
            if (!ePaymentId.isEmpty() && account == ePaymentId)
                out.ePayment += sign * cents;
        }
    }
    return out;
}

Drawer shiftSummary(DatabaseService &service, const std::optional<QDateTime> &from)
{
    const std::vector<Sell> documents = service.rows().sales().documents(since(from));
    SessionUtils summary;
    summary.generateData(QList<Sell>(documents.begin(), documents.end()));
    return {Money::cents(summary.cash), Money::cents(summary.ePayment)};
}

// EXPECT lets the loops go on, so one run reports every document that does not add up.
void expectLinesAddUp(DatabaseService &service)
{
    for (const Sell &d : service.rows().sales().find())
        EXPECT_TRUE(DocumentSupport::linesAddUp(d))
            << "sale " << d.invoiceNo.toStdString() << " (" << d.type.toStdString() << "): lines "
            << FineAmount::text(DocumentSupport::linesTotal(d)) << ", total " << d.total;
    for (const Buy &d : service.rows().purchases().find())
        EXPECT_TRUE(DocumentSupport::linesAddUp(d))
            << "purchase " << d.invoiceNo.toStdString() << " (" << d.type.toStdString() << "): lines "
            << FineAmount::text(DocumentSupport::linesTotal(d)) << ", total " << d.total;
}

} // namespace MoneyChecks
