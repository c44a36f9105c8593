// The vouchers of the sales documents (members of SalesHelper).
#include "services/helpers/sales_helper.h"

#include "models/account.h"
#include "services/account_chart.h"
#include "services/alert_stack.h"
#include "services/database.h"
#include "services/helpers/bond_helper.h"
#include "services/helpers/document_support.h"
#include "services/helpers/posting_accounts.h"
#include "utils/money.h"

#include <QHash>
#include <QSet>
#include <algorithm>
#include <cmath>
#include <stdexcept>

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
            m_bonds.postVoucher(salesId, kSalesName, *cashId, kCashName, sale.total, QStringLiteral("sale_cash"),
                                number + QStringLiteral(" - Cash"), sale);
        else
            addMissing(missing, kCash);
    } else if (type == QLatin1String("E-Payment")) {
        if (ePaymentId)
            m_bonds.postVoucher(salesId, kSalesName, *ePaymentId, kEPaymentName, sale.total,
                                QStringLiteral("sale_epayment"), number + QStringLiteral(" - E-Payment"), sale);
        else
            addMissing(missing, kEPayment);
    } else if (delayed) {
        // The selling screen requires a customer; a sale without one is owed by
        // the customers' group account rather than by no account at all.
        const bool namesCustomer = sale.customer && !sale.customer->isEmpty();
        const Account *customer = namesCustomer ? m_chart.accountById(*sale.customer) : nullptr;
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
        m_bonds.postVoucher(salesId, kSalesName, debtor.id, debtor.name, sale.total,
                            QStringLiteral("sale_delayed"), number + QStringLiteral(" - Delayed Payment"), sale);
    } else if (dual) {
        if (sale.cash > 0) {
            if (cashId)
                m_bonds.postVoucher(salesId, kSalesName, *cashId, kCashName, sale.cash,
                                    QStringLiteral("sale_dual_cash"), number + QStringLiteral(" - Cash Portion"), sale);
            else
                addMissing(missing, kCash);
        }
        if (sale.ePayment > 0) {
            if (ePaymentId)
                m_bonds.postVoucher(salesId, kSalesName, *ePaymentId, kEPaymentName, sale.ePayment,
                                    QStringLiteral("sale_dual_epayment"),
                                    number + QStringLiteral(" - E-Payment Portion"), sale);
            else
                addMissing(missing, kEPayment);
        }
    }
}

SalesHelper::RefundRoute SalesHelper::refundRoute(const Sell &original, const std::vector<Sell> &earlier) const
{
    // Each document's vouchers carry its number in their note, with a type of their own.
    QHash<QString, QString> typeOfNote;
    const QString sale = QStringLiteral("Sale ") + original.invoiceNo;
    typeOfNote.insert(sale + QStringLiteral(" - Cash"), QStringLiteral("sale_cash"));
    typeOfNote.insert(sale + QStringLiteral(" - E-Payment"), QStringLiteral("sale_epayment"));
    typeOfNote.insert(sale + QStringLiteral(" - Delayed Payment"), QStringLiteral("sale_delayed"));
    typeOfNote.insert(sale + QStringLiteral(" - Cash Portion"), QStringLiteral("sale_dual_cash"));
    typeOfNote.insert(sale + QStringLiteral(" - E-Payment Portion"), QStringLiteral("sale_dual_epayment"));
    QStringList moving; // the notes of the earlier documents that moved money
    for (const Sell &document : earlier) {
        QString note;
        if (document.type == QLatin1String("Return"))
            typeOfNote.insert(note = QStringLiteral("Return ") + document.invoiceNo, QStringLiteral("return"));
        else if (document.type == QLatin1String("CreditNote"))
            typeOfNote.insert(note = QStringLiteral("Credit Note ") + document.invoiceNo, QStringLiteral("credit_note"));
        else if (document.type == QLatin1String("DebitNote"))
            typeOfNote.insert(note = QStringLiteral("Debit Note ") + document.invoiceNo, QStringLiteral("debit_note"));
        if (!note.isEmpty() && cents(std::abs(document.total)) > 0)
            moving.append(note);
    }

    // Read in the order they were written. A document's vouchers carry its moment:
    // they are looked up by it (indexed), and by their notes alone (a pass over every
    // voucher) only when a document that moved money finds none of its own that way.
    struct Row
    {
        qint64 rowid;
        QString type, from, to, fromName, toName;
        double price;
    };
    std::vector<Row> rows;
    QSet<QString> found; // the notes read
    auto read = [&](Statement &st) {
        while (st.step()) {
            const QString type = typeOfNote.value(st.text(5));
            if (type != st.text(4))
                continue;
            rows.push_back({st.integer(0), type, st.text(1), st.text(2), st.text(6), st.text(7), st.real(3)});
            found.insert(st.text(5));
        }
    };
    const std::string columns = "SELECT rowid, fromAccount, toAccount, price, type, note, fromName, toName FROM bonds";
    {
        auto st = m_db.prepare(columns + " WHERE createdAt IN (SELECT createdAt FROM sales WHERE id = ? OR invoiceId = ?)");
        const Json id = ss(original.id.value_or(QString()));
        st.bindAll(Json::array({id, id}));
        read(st);
    }
    bool complete = !(cents(original.total) > 0) || std::any_of(found.cbegin(), found.cend(), [&](const QString &note) {
        return note.startsWith(sale + QStringLiteral(" - "));
    });
    for (const QString &note : moving)
        complete = complete && found.contains(note);
    if (!complete) {
        rows.clear();
        forEachIdChunk(typeOfNote.keys(), [&](const std::string &marks, const Json &args) {
            auto st = m_db.prepare(columns + " WHERE note IN (" + marks + ")");
            st.bindAll(args);
            read(st);
        });
    }
    std::sort(rows.begin(), rows.end(), [](const Row &a, const Row &b) { return a.rowid < b.rowid; });

    // The accounts on the way, as the store holds them now.
    QStringList ids;
    for (const Row &row : rows)
        ids << row.from << row.to;
    if (original.customer)
        ids << *original.customer;
    ids.removeDuplicates();
    RefundRoute route{PostingAccounts(m_db, m_chart, {kSales, kReturns, kCash, kEPayment, kCustomers}, ids), {}};
    const Account *returns = route.accounts.byNo(kReturns);
    const QString returnsId = returns ? returns->id.value_or(QString()) : QString();

    auto move = [&](const QString &accountId, const QString &name, double amount) {
        for (Holding &h : route.held) {
            if (h.accountId == accountId) {
                h.amount += amount;
                if (!name.isEmpty())
                    h.name = name;
                return;
            }
        }
        route.held.push_back({accountId, name, amount});
    };
    // A sale's and a debit note's vouchers move money from sales to where it is held; a
    // refund's between where it was held and the returns account (named so in the
    // voucher, whatever its id was then), either way.
    for (const Row &row : rows) {
        const bool refund = row.type == QLatin1String("return") || row.type == QLatin1String("credit_note");
        const bool toReturns =
            refund && (row.to == returnsId || (row.from != returnsId && row.toName == kReturnsName));
        if (toReturns)
            move(row.from, row.fromName, -row.price);
        else
            move(row.to, row.toName, row.price);
    }

    // What the customer owes first, then the cash box, then the e-payment account.
    QString cashId, ePaymentId;
    if (const Account *a = route.accounts.byNo(kCash))
        cashId = a->id.value_or(QString());
    if (const Account *a = route.accounts.byNo(kEPayment))
        ePaymentId = a->id.value_or(QString());
    auto rank = [&](const Holding &h) { return h.accountId == cashId ? 1 : h.accountId == ePaymentId ? 2 : 0; };
    std::stable_sort(route.held.begin(), route.held.end(),
                     [&](const Holding &a, const Holding &b) { return rank(a) < rank(b); });
    return route;
}

PostingAccounts SalesHelper::noteAccounts(const Sell &original) const
{
    return PostingAccounts(m_db, m_chart, {kSales, kCustomers},
                           original.customer ? QStringList{*original.customer} : QStringList());
}

std::vector<SalesHelper::RefundMove> SalesHelper::planRefund(const RefundRoute &route, double amount, bool everything,
                                                             std::vector<MissingAccount> &missing) const
{
    const std::vector<Holding> &held = route.held;
    if (held.empty())
        return {}; // the sale moved no money (another type, or its accounts were missing)
    if (!route.accounts.byNo(kReturns)) {
        addMissing(missing, route.accounts.missingNo(kReturns));
        return {};
    }
    // In cents throughout: each voucher carries whole cents, and so do the parts the
    // document stores.
    std::vector<RefundMove> out;
    auto move = [&](const Holding &holding, Money::Cents value) {
        if (value == 0)
            return;
        if (!route.accounts.byId(holding.accountId)) {
            addMissing(missing, route.accounts.missingId(holding.accountId, holding.name));
            return;
        }
        out.push_back({holding.accountId, double(value) / 100.0});
    };
    if (everything) {
        // Every holding is put back, one below nothing (left by documents of an older
        // way of posting) the other way.
        for (const Holding &holding : held)
            move(holding, Money::cents(holding.amount));
        return out;
    }
    Money::Cents left = Money::cents(amount);
    for (const Holding &holding : held) {
        if (left <= 0)
            break;
        const Money::Cents there = Money::cents(holding.amount);
        if (there <= 0)
            continue;
        const Money::Cents taken = std::min(left, there);
        move(holding, taken);
        left -= taken;
    }
    return out;
}

QString SalesHelper::refundRouteRefusal(const Sell &original, const std::vector<Sell> &earlier, double amount,
                                        bool everything) const
{
    std::vector<MissingAccount> missing;
    planRefund(refundRoute(original, earlier), amount, everything, missing);
    return missingRouteText(missing);
}

SalesHelper::RefundSplit SalesHelper::splitOf(const std::vector<RefundMove> &moves,
                                              const PostingAccounts &accounts) const
{
    QString cashId, ePaymentId;
    if (const Account *a = accounts.byNo(kCash))
        cashId = a->id.value_or(QString());
    if (const Account *a = accounts.byNo(kEPayment))
        ePaymentId = a->id.value_or(QString());
    Money::Cents cash = 0, ePayment = 0;
    for (const RefundMove &m : moves) {
        if (m.accountId == cashId)
            cash -= Money::cents(m.value);
        else if (m.accountId == ePaymentId)
            ePayment -= Money::cents(m.value);
    }
    return {double(cash) / 100.0, double(ePayment) / 100.0};
}

void SalesHelper::postRefund(const Sell &original, const Sell &document, const std::vector<RefundMove> &moves,
                             const QString &type, const QString &note, const PostingAccounts &accounts)
{
    const Account *returns = accounts.byNo(kReturns);
    if (!returns)
        return;
    const QString returnsId = returns->id.value_or(QString());
    for (const RefundMove &m : moves) {
        const Account *account = accounts.byId(m.accountId);
        if (!account)
            continue;
        QString name = account->name;
        if (account->accountNo == kCash)
            name = kCashName;
        else if (account->accountNo == kEPayment)
            name = kEPaymentName;
        else if (account->accountNo == kCustomers)
            name = kCustomersName;
        else if (original.customer && *original.customer == m.accountId)
            name = original.customerName.value_or(account->name);
        if (m.value > 0)
            m_bonds.postVoucher(m.accountId, name, returnsId, kReturnsName, m.value, type, note, document);
        else
            m_bonds.postVoucher(returnsId, kReturnsName, m.accountId, name, -m.value, type, note, document);
    }
}

// A debit note is owed by the customer whatever the sale's payment type; one the sale
// names and the store no longer holds is not swapped for the customers' account.
std::optional<SalesHelper::NoteSides> SalesHelper::debitNoteSides(const Sell &original, const PostingAccounts &accounts,
                                                                  std::vector<MissingAccount> &missing) const
{
    const Account *sales = accounts.byNo(kSales);
    if (!sales)
        addMissing(missing, accounts.missingNo(kSales));
    std::optional<Side> debtor;
    const QString customerId = original.customer.value_or(QString());
    if (!customerId.isEmpty()) {
        if (const Account *customer = accounts.byId(customerId))
            debtor = Side{customerId, original.customerName.value_or(customer->name)};
        else
            addMissing(missing, accounts.missingId(customerId, original.customerName.value_or(QString())));
    } else if (const Account *group = accounts.byNo(kCustomers)) {
        debtor = Side{group->id.value_or(QString()), kCustomersName};
    } else {
        addMissing(missing, accounts.missingNo(kCustomers));
    }
    if (!sales || !debtor)
        return std::nullopt;
    return NoteSides{{sales->id.value_or(QString()), kSalesName}, *debtor};
}

void SalesHelper::createDebitNoteAccountingEntries(const Sell &original, const Sell &document, double amount,
                                                   const PostingAccounts &accounts)
{
    std::vector<MissingAccount> missing;
    const std::optional<NoteSides> sides = debitNoteSides(original, accounts, missing);
    // Validation refused a note its voucher cannot move; the store cannot have changed
    // since inside this transaction.
    if (!sides)
        throw std::runtime_error(missingRouteText(missing, Posting::DebitNote).toStdString());
    m_bonds.postVoucher(sides->sales.id, sides->sales.name, sides->debtor.id, sides->debtor.name, amount,
                        QStringLiteral("debit_note"), QStringLiteral("Debit Note ") + document.invoiceNo, document);
}

void SalesHelper::warnMissingAccounts(const QStringList &missing, const QString &documentNo) const
{
    DocumentSupport::warnMissingAccounts(m_alerts, "Sales", "مبيعات", missing, documentNo);
}
