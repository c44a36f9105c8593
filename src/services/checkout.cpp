#include "services/checkout.h"

#include "models/sell_item_list.h"
#include "models/sell_tab.h"
#include "models/tendered.h"
#include "utils/date_time.h"
#include "utils/money.h"

namespace {
const QString kTypeCash = QStringLiteral("Cash");
const QString kTypeEPayment = QStringLiteral("E-Payment");
const QString kTypeDual = QStringLiteral("Dual");
const QString kTypeDelayed = QStringLiteral("Delayed");
} // namespace

namespace Checkout {

std::optional<double> paidAmount(const QString &type, const TransactionResult &result)
{
    if (type == kTypeCash || type == kTypeDual)
        return result.paidAmount;
    return std::nullopt;
}

double cashAmount(const QString &type, double total, const TransactionResult &result)
{
    if (type == kTypeCash)
        return total;
    if (type == kTypeDual)
        return result.cashAmount.value_or(0);
    return 0;
}

double ePaymentAmount(const QString &type, double total, const TransactionResult &result)
{
    if (type == kTypeEPayment)
        return total;
    // What the cash part leaves of the total as it is stored, to the cent: a total
    // below the cent less the cash could round to a cent short of it.
    if (type == kTypeDual)
        return Tendered::cardPart(Money::rounded(total), result.cashAmount.value_or(0));
    return 0;
}

double saleTotal(const SellTab &tab)
{
    return AmountSummary::amount(SellItemList::header(tab.sellItems()).total);
}

Sell buildSale(const QString &type, const SellTab &tab, const TransactionResult &result,
               const std::optional<User> &user)
{
    const QList<SellItem> lines = tab.sellItems();
    // The header as the lines make it, each figure rounded to the cent once from their
    // exact sums (the tab's summary shows the same).
    const SellItemList::Header header = SellItemList::header(lines);
    const double total = AmountSummary::amount(header.total);
    Sell sale;
    sale.invoiceNo = QString();
    sale.type = type;
    if (const auto &customer = tab.customer()) {
        sale.customer = customer->id;
        sale.customerName = customer->name;
        sale.customerTaxNo = customer->taxNo;
        sale.address = customer->address;
    }
    if (user) {
        sale.user = user->id.value_or(QString());
        sale.userName = user->name;
    }
    sale.cash = cashAmount(type, total, result);
    sale.ePayment = ePaymentAmount(type, total, result);
    sale.tax = AmountSummary::amount(header.tax);
    sale.discount = AmountSummary::amount(header.discount);
    sale.total = total;
    sale.paid = paidAmount(type, result);
    sale.createdAt = DateTimes::now();
    sale.items = lines;
    return sale;
}

TransactionResult fastSellResult(double total)
{
    return TransactionResult{.paidAmount = total, .cashAmount = std::nullopt, .shouldPrint = true};
}

bool skipsDialogInFastSell(const QString &type)
{
    return type == kTypeCash || type == kTypeEPayment || type == kTypeDelayed;
}

} // namespace Checkout
