// The vouchers of the purchase documents (members of PurchaseHelper).
#include "services/helpers/purchase_helper.h"

#include "models/account.h"
#include "services/account_chart.h"
#include "services/alert_stack.h"
#include "services/database.h"
#include "services/helpers/bond_helper.h"
#include "services/helpers/document_support.h"
#include "services/helpers/posting_accounts.h"
#include "utils/money.h"

#include <algorithm>

using namespace DocumentSupport;

namespace {

// The names written into the vouchers: fixed texts, not the accounts' current names.
const QString kPurchasesName = QStringLiteral("المشتريات");
const QString kReturnsName = QStringLiteral("مردودات المشتريات");
const QString kSuppliersName = QStringLiteral("الدائنون");

const QString kPurchases = QStringLiteral("541");
const QString kReturns = QStringLiteral("542");
// Where an older chart keeps its purchase returns.
const QString kOlderReturns = QStringLiteral("521");
const QString kSuppliers = QStringLiteral("211");

} // namespace

// The supplier owed by a "Delayed" document: its own account, or the suppliers'
// group account when the document's supplier is not in the chart (so that the
// voucher never moves one side alone).
static std::optional<Side> supplierSide(const AccountChart &chart, const Buy &document, QStringList &missing)
{
    if (const Account *supplier = chart.accountById(document.supplier))
        return Side{supplier->id.value_or(QString()), document.supplierName};
    if (const Account *group = chart.accountByNo(kSuppliers))
        return Side{group->id.value_or(QString()), kSuppliersName};
    addMissing(missing, kSuppliers);
    return std::nullopt;
}

void PurchaseHelper::createPurchaseAccountingEntries(const Buy &purchase, QStringList &missing)
{
    const QString &type = purchase.type;
    const bool dual = type == QLatin1String("Dual");
    if (dual && !(purchase.cash > 0) && !(purchase.ePayment > 0))
        return; // nothing paid: no voucher
    const Account *purchases = getAccountByNo(kPurchases);
    if (!purchases) {
        addMissing(missing, kPurchases);
        return;
    }
    const QString purchasesId = purchases->id.value_or(QString());
    const QString number = QStringLiteral("Purchase ") + purchase.invoiceNo;
    // Copies: every voucher re-reads the cached chart.
    const std::optional<Side> cash = sideOf(getAccountByNo(kCash), kCashName);
    const std::optional<Side> ePayment = sideOf(getAccountByNo(kEPayment), kEPaymentName);

    auto pay = [&](const std::optional<Side> &from, const QString &accountNo, double amount, const QString &voucherType,
                   const QString &note) {
        if (from)
            m_bonds.postVoucher(from->id, from->name, purchasesId, kPurchasesName, amount, voucherType, note,
                                purchase);
        else
            addMissing(missing, accountNo);
    };

    if (type == QLatin1String("Cash")) {
        pay(cash, kCash, purchase.total, QStringLiteral("purchase_cash"), number + QStringLiteral(" - Cash"));
    } else if (type == QLatin1String("E-Payment")) {
        pay(ePayment, kEPayment, purchase.total, QStringLiteral("purchase_epayment"),
            number + QStringLiteral(" - E-Payment"));
    } else if (type == QLatin1String("Delayed")) {
        if (const std::optional<Side> supplier = supplierSide(m_chart, purchase, missing))
            m_bonds.postVoucher(supplier->id, supplier->name, purchasesId, kPurchasesName, purchase.total,
                                QStringLiteral("purchase_delayed"), number + QStringLiteral(" - Delayed Payment"),
                                purchase);
    } else if (dual) {
        if (purchase.cash > 0)
            pay(cash, kCash, purchase.cash, QStringLiteral("purchase_dual_cash"),
                number + QStringLiteral(" - Cash Portion"));
        if (purchase.ePayment > 0)
            pay(ePayment, kEPayment, purchase.ePayment, QStringLiteral("purchase_dual_epayment"),
                number + QStringLiteral(" - E-Payment Portion"));
    } else {
        pay(cash, kCash, purchase.total, QStringLiteral("purchase"), number + QStringLiteral(" - ") + type);
    }
}

PostingAccounts PurchaseHelper::returnAccounts(const Buy &original) const
{
    return PostingAccounts(m_db, m_chart, {kReturns, kOlderReturns, kCash, kEPayment, kSuppliers}, {original.supplier});
}

// The chart's purchase-returns account: "542", else "521".
static const Account *returnsAccount(const PostingAccounts &accounts)
{
    if (const Account *returns = accounts.byNo(kReturns))
        return returns;
    return accounts.byNo(kOlderReturns);
}

// The refund of a return is credited to the purchase-returns account and debited
// to where the purchase was paid from: the cash box, the e-payment account (a split
// purchase gets its cash back first, then the e-payment part, net of what its
// earlier returns took), or what is owed to the supplier for a "Delayed" one.
std::vector<PurchaseHelper::RefundMove> PurchaseHelper::planReturnRefund(const Buy &original, double amount,
                                                                         double returnedBefore,
                                                                         const PostingAccounts &accounts,
                                                                         std::vector<MissingAccount> &missing) const
{
    const QString &type = original.type;
    const bool delayed = type == QLatin1String("Delayed");
    if (!delayed && !paidOnTheSpot(type))
        return {};
    if (!returnsAccount(accounts)) {
        addMissing(missing, accounts.missingNo(kReturns));
        return {};
    }
    std::vector<RefundMove> out;
    auto refund = [&](const std::optional<Side> &payer, const QString &accountNo, Money::Cents value) {
        if (value <= 0)
            return;
        if (!payer) {
            addMissing(missing, accounts.missingNo(accountNo));
            return;
        }
        out.push_back({payer->id, payer->name, double(value) / 100.0});
    };
    const Money::Cents cents = Money::cents(amount);
    if (delayed) {
        // The supplier's own account; the suppliers' group account only for a purchase
        // that names no supplier. A supplier the store no longer holds is named in the
        // refusal, as a sale's customer is, not swapped for the group account.
        if (original.supplier.isEmpty()) {
            refund(sideOf(accounts.byNo(kSuppliers), kSuppliersName), kSuppliers, cents);
        } else if (const Account *supplier = accounts.byId(original.supplier)) {
            refund(Side{supplier->id.value_or(QString()), original.supplierName}, kSuppliers, cents);
        } else if (cents > 0) {
            addMissing(missing, accounts.missingId(original.supplier, original.supplierName));
        }
        return out;
    }
    const std::optional<Side> cash = sideOf(accounts.byNo(kCash), kCashName);
    if (type == QLatin1String("E-Payment")) {
        refund(sideOf(accounts.byNo(kEPayment), kEPaymentName), kEPayment, cents);
    } else if (type == QLatin1String("Dual")) {
        const Money::Cents cashLeft = std::max<Money::Cents>(0, Money::cents(original.cash) - Money::cents(returnedBefore));
        const Money::Cents fromCash = std::min(cents, cashLeft);
        refund(cash, kCash, fromCash);
        refund(sideOf(accounts.byNo(kEPayment), kEPaymentName), kEPayment, cents - fromCash);
    } else {
        refund(cash, kCash, cents);
    }
    return out;
}

PurchaseHelper::RefundSplit PurchaseHelper::splitOf(const std::vector<RefundMove> &moves,
                                                    const PostingAccounts &accounts) const
{
    const Account *cash = accounts.byNo(kCash);
    const Account *ePayment = accounts.byNo(kEPayment);
    Money::Cents toCash = 0, toEPayment = 0;
    for (const RefundMove &m : moves) {
        if (cash && m.accountId == cash->id.value_or(QString()))
            toCash += Money::cents(m.value);
        else if (ePayment && m.accountId == ePayment->id.value_or(QString()))
            toEPayment += Money::cents(m.value);
    }
    return {-double(toCash) / 100.0, -double(toEPayment) / 100.0};
}

void PurchaseHelper::postReturnRefund(const Buy &document, const std::vector<RefundMove> &moves,
                                      const PostingAccounts &accounts)
{
    const Account *returns = returnsAccount(accounts);
    if (!returns)
        return; // no move was planned without it
    const QString note = QStringLiteral("Purchase Return ") + document.invoiceNo;
    for (const RefundMove &m : moves)
        m_bonds.postVoucher(returns->id.value_or(QString()), kReturnsName, m.accountId, m.name, m.value,
                            QStringLiteral("purchase_return"), note, document);
}

void PurchaseHelper::warnMissingAccounts(const QStringList &missing, const QString &documentNo) const
{
    DocumentSupport::warnMissingAccounts(m_alerts, "Purchases", "مشتريات", missing, documentNo);
}
