// The vouchers of the sales documents (members of SalesHelper).
#include "services/helpers/sales_helper.h"

#include "l10n/s.h"
#include "models/account.h"
#include "models/bond.h"
#include "services/alert_stack.h"
#include "services/database_service.h"
#include "services/helpers/bond_helper.h"

namespace {

// The names written into the vouchers: fixed texts, not the accounts' current names.
const QString kSalesName = QStringLiteral("المبيعات");
const QString kCashName = QStringLiteral("الخزينة الرئيسية");
const QString kEPaymentName = QStringLiteral("الدفع الإلكتروني");
const QString kReturnsName = QStringLiteral("مردودات المبيعات");
const QString kCustomersName = QStringLiteral("المدينون");

const QString kSales = QStringLiteral("421");
const QString kReturns = QStringLiteral("422");
const QString kCash = QStringLiteral("12101");
const QString kEPayment = QStringLiteral("12102");
const QString kCustomers = QStringLiteral("125");

struct Side
{
    QString id;
    QString name;
};

void addMissing(QStringList &missing, const QString &accountNo)
{
    if (!missing.contains(accountNo))
        missing.append(accountNo);
}

bool paidOnTheSpot(const QString &type)
{
    return type == QLatin1String("Cash") || type == QLatin1String("E-Payment") || type == QLatin1String("Dual");
}

} // namespace

void SalesHelper::post(const QString &fromId, const QString &fromName, const QString &toId, const QString &toName,
                       double amount, const QString &type, const QString &note, const Sell &document)
{
    Bond bond;
    bond.serialNo = m_service.getCurrentBondNo();
    bond.fromAccount = fromId;
    bond.fromName = fromName;
    bond.toAccount = toId;
    bond.toName = toName;
    bond.price = amount;
    bond.type = type;
    bond.note = note;
    bond.createdAt = document.createdAt;
    bond.user = document.user;
    bond.userName = document.userName;
    m_service.bondHelper().createBond(bond);
}

void SalesHelper::createSaleAccountingEntries(const Sell &sale, QStringList &missing)
{
    const QString number = QStringLiteral("Sale ") + sale.invoiceNo;
    const QString &type = sale.type;
    const bool delayed = type == QLatin1String("Delayed");
    const bool dual = type == QLatin1String("Dual");
    const bool needsCash = type == QLatin1String("Cash") || (dual && sale.cash > 0);
    const bool needsEPayment = type == QLatin1String("E-Payment") || (dual && sale.ePayment > 0);
    if (!delayed && !needsCash && !needsEPayment)
        return; // another type, or a "Dual" sale with nothing paid: no voucher

    // Copies: every voucher re-reads the cached chart.
    const Account *found = getAccountByNo(kSales);
    if (!found) {
        addMissing(missing, kSales);
        return;
    }
    const QString salesId = found->id.value_or(QString());
    std::optional<QString> cashId;
    std::optional<QString> ePaymentId;
    if (const Account *a = getAccountByNo(kCash))
        cashId = a->id.value_or(QString());
    if (const Account *a = getAccountByNo(kEPayment))
        ePaymentId = a->id.value_or(QString());

    if (type == QLatin1String("Cash")) {
        if (cashId)
            post(salesId, kSalesName, *cashId, kCashName, sale.total, QStringLiteral("sale_cash"),
                 number + QStringLiteral(" - Cash"), sale);
        else
            addMissing(missing, kCash);
    } else if (type == QLatin1String("E-Payment")) {
        if (ePaymentId)
            post(salesId, kSalesName, *ePaymentId, kEPaymentName, sale.total, QStringLiteral("sale_epayment"),
                 number + QStringLiteral(" - E-Payment"), sale);
        else
            addMissing(missing, kEPayment);
    } else if (delayed) {
        // The selling screen requires a customer; a sale without one is owed by
        // the customers' group account rather than by no account at all.
        Side debtor;
        if (sale.customer && !sale.customer->isEmpty()) {
            debtor = {*sale.customer, sale.customerName.value_or(QString())};
        } else if (const Account *group = getAccountByNo(kCustomers)) {
            debtor = {group->id.value_or(QString()), kCustomersName};
        } else {
            addMissing(missing, kCustomers);
            return;
        }
        post(salesId, kSalesName, debtor.id, debtor.name, sale.total, QStringLiteral("sale_delayed"),
             number + QStringLiteral(" - Delayed Payment"), sale);
    } else if (dual) {
        if (sale.cash > 0) {
            if (cashId)
                post(salesId, kSalesName, *cashId, kCashName, sale.cash, QStringLiteral("sale_dual_cash"),
                     number + QStringLiteral(" - Cash Portion"), sale);
            else
                addMissing(missing, kCash);
        }
        if (sale.ePayment > 0) {
            if (ePaymentId)
                post(salesId, kSalesName, *ePaymentId, kEPaymentName, sale.ePayment,
                     QStringLiteral("sale_dual_epayment"), number + QStringLiteral(" - E-Payment Portion"), sale);
            else
                addMissing(missing, kEPayment);
        }
    }
}

// Returns and credit notes give money back: to the cash box for sales paid on the
// spot, else off what the customer owes (their own account when the sale names
// one, the customers' group account otherwise).
void SalesHelper::createRefundEntry(const Sell &original, const Sell &document, double amount, const QString &type,
                                    const QString &note, QStringList &missing)
{
    const bool spot = paidOnTheSpot(original.type);
    if (!spot && original.type != QLatin1String("Delayed"))
        return;
    const Account *returns = getAccountByNo(kReturns);
    if (!returns) {
        addMissing(missing, kReturns);
        return;
    }
    const QString returnsId = returns->id.value_or(QString());

    Side payer;
    if (spot) {
        const Account *cash = getAccountByNo(kCash);
        if (!cash) {
            addMissing(missing, kCash);
            return;
        }
        payer = {cash->id.value_or(QString()), kCashName};
    } else if (const Account *customer = original.customer ? m_service.accountById(*original.customer) : nullptr) {
        payer = {customer->id.value_or(QString()), original.customerName.value_or(customer->name)};
    } else if (const Account *group = getAccountByNo(kCustomers)) {
        payer = {group->id.value_or(QString()), kCustomersName};
    } else {
        addMissing(missing, kCustomers);
        return;
    }
    post(payer.id, payer.name, returnsId, kReturnsName, amount, type, note, document);
}

void SalesHelper::createReturnAccountingEntries(const Sell &original, const Sell &document, double amount,
                                                QStringList &missing)
{
    createRefundEntry(original, document, amount, QStringLiteral("return"),
                      QStringLiteral("Return ") + document.invoiceNo, missing);
}

void SalesHelper::createCreditNoteAccountingEntries(const Sell &original, const Sell &document, double amount,
                                                    QStringList &missing)
{
    createRefundEntry(original, document, amount, QStringLiteral("credit_note"),
                      QStringLiteral("Credit Note ") + document.invoiceNo, missing);
}

// A debit note is owed by the customer whatever the sale's payment type.
void SalesHelper::createDebitNoteAccountingEntries(const Sell &original, const Sell &document, double amount,
                                                   QStringList &missing)
{
    const Account *sales = getAccountByNo(kSales);
    if (!sales)
        addMissing(missing, kSales);
    std::optional<Side> debtor;
    if (const Account *customer = original.customer ? m_service.accountById(*original.customer) : nullptr)
        debtor = Side{customer->id.value_or(QString()), original.customerName.value_or(customer->name)};
    else if (const Account *group = getAccountByNo(kCustomers))
        debtor = Side{group->id.value_or(QString()), kCustomersName};
    else
        addMissing(missing, kCustomers);
    if (!sales || !debtor)
        return;
    post(sales->id.value_or(QString()), kSalesName, debtor->id, debtor->name, amount, QStringLiteral("debit_note"),
         QStringLiteral("Debit Note ") + document.invoiceNo, document);
}

void SalesHelper::warnMissingAccounts(const QStringList &missing, const QString &documentNo) const
{
    for (const QString &accountNo : missing) {
        m_service.showAlert({S::t("Sales", "مبيعات"),
                             S::t(QStringLiteral("Account ") + accountNo
                                      + QStringLiteral(" was not found: a voucher of document ") + documentNo
                                      + QStringLiteral(" was not posted."),
                                  QStringLiteral("الحساب ") + accountNo
                                      + QStringLiteral(" غير موجود: لم يُسجَّل أحد سندات المستند ") + documentNo
                                      + QStringLiteral("."))},
                            false);
    }
}
