// The vouchers of the sales documents (members of SalesHelper).
#include "services/helpers/sales_helper.h"

#include "models/account.h"
#include "services/database_service.h"
#include "services/helpers/document_support.h"

using namespace DocumentSupport;

namespace {

// The names written into the vouchers: fixed texts, not the accounts' current names.
const QString kSalesName = QStringLiteral("المبيعات");
const QString kReturnsName = QStringLiteral("مردودات المبيعات");
const QString kCustomersName = QStringLiteral("المدينون");

const QString kSales = QStringLiteral("421");
const QString kReturns = QStringLiteral("422");
const QString kCustomers = QStringLiteral("125");

} // namespace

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
            postVoucher(m_service, salesId, kSalesName, *cashId, kCashName, sale.total, QStringLiteral("sale_cash"),
                        number + QStringLiteral(" - Cash"), sale);
        else
            addMissing(missing, kCash);
    } else if (type == QLatin1String("E-Payment")) {
        if (ePaymentId)
            postVoucher(m_service, salesId, kSalesName, *ePaymentId, kEPaymentName, sale.total,
                        QStringLiteral("sale_epayment"), number + QStringLiteral(" - E-Payment"), sale);
        else
            addMissing(missing, kEPayment);
    } else if (delayed) {
        // The selling screen requires a customer; a sale without one is owed by
        // the customers' group account rather than by no account at all.
        const bool namesCustomer = sale.customer && !sale.customer->isEmpty();
        const Account *customer = namesCustomer ? m_service.accountById(*sale.customer) : nullptr;
        // A customer id that is no account of the chart would move one side alone:
        // the sale is owed as one without a customer and the id is named in a warning.
        if (namesCustomer && !customer)
            addMissing(missing, *sale.customer);
        Side debtor;
        if (customer) {
            debtor = {customer->id.value_or(QString()), sale.customerName.value_or(QString())};
        } else if (const Account *group = getAccountByNo(kCustomers)) {
            debtor = {group->id.value_or(QString()), kCustomersName};
        } else {
            addMissing(missing, kCustomers);
            return;
        }
        postVoucher(m_service, salesId, kSalesName, debtor.id, debtor.name, sale.total,
                    QStringLiteral("sale_delayed"), number + QStringLiteral(" - Delayed Payment"), sale);
    } else if (dual) {
        if (sale.cash > 0) {
            if (cashId)
                postVoucher(m_service, salesId, kSalesName, *cashId, kCashName, sale.cash,
                            QStringLiteral("sale_dual_cash"), number + QStringLiteral(" - Cash Portion"), sale);
            else
                addMissing(missing, kCash);
        }
        if (sale.ePayment > 0) {
            if (ePaymentId)
                postVoucher(m_service, salesId, kSalesName, *ePaymentId, kEPaymentName, sale.ePayment,
                            QStringLiteral("sale_dual_epayment"), number + QStringLiteral(" - E-Payment Portion"),
                            sale);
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
    postVoucher(m_service, payer.id, payer.name, returnsId, kReturnsName, amount, type, note, document);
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
    postVoucher(m_service, sales->id.value_or(QString()), kSalesName, debtor->id, debtor->name, amount,
                QStringLiteral("debit_note"), QStringLiteral("Debit Note ") + document.invoiceNo, document);
}

void SalesHelper::warnMissingAccounts(const QStringList &missing, const QString &documentNo) const
{
    DocumentSupport::warnMissingAccounts(m_service, "Sales", "مبيعات", missing, documentNo);
}
