/*
 * Fills a seeded store with a mix of documents and vouchers that a seed decides. build() adds the
 * accounts and the clerk, draws all the moments and sorts them, and then spends one round on each
 * moment. Stored sales and purchases are kept in memory, so later rounds can return them or write
 * notes on them. Each round's new vouchers are found by a rowid marker taken before it and dated
 * with its moment. The order of the random draws is part of the result: adding, dropping or moving
 * one changes everything drawn after it.
 */
#include "random_history.h"

#include "money_checks.h"

#include "models/bond.h"
#include "models/buy.h"
#include "models/sell.h"
#include "models/sell_item_list.h"
#include "models/user.h"
#include "services/helpers/bond_helper.h"
#include "services/helpers/purchase_helper.h"
#include "services/helpers/sales_helper.h"
#include "services/service_parts.h"
#include "utils/date_time.h"
#include "utils/fine_amount.h"

#include <algorithm>
#include <cmath>
#include <random>

namespace {

// Documents and vouchers carry this id, so it must match the user row that build() stores.
const QString kHistoryUser = QStringLiteral("history-clerk");
const QString kHistoryUserName = QStringLiteral("Clerk");

// Rounds to the nearest cent: 12.34 * 0.15 = 1.851 becomes 1.85.
double historyCents(double amount) { return std::round(amount * 100.0) / 100.0; }

} // namespace

RandomHistoryStore::RandomHistoryStore(quint32 seed, const QDateTime &first, const QDateTime &last, int documents)
    : SeededStore(0)
{
    build(seed, first, last, documents);
}

// documents is the number of rounds, not of stored documents: a round leaves nothing behind when a
// helper returns no document or a voucher draws the same account twice.
void RandomHistoryStore::build(quint32 seed, const QDateTime &first, const QDateTime &last, int documents)
{
    // Must cover the numbers that 1 + pick(4) can give below, where the customer found is
    // dereferenced at once. The accounts are added before the leaves are collected, so vouchers
    // can use them too.
    for (int i = 1; i <= 4; ++i)
        addAccount(QStringLiteral("1250%1").arg(i), QStringLiteral("عميل %1").arg(i), QStringLiteral("125"),
                   QStringLiteral("debtor"));
    for (int i = 1; i <= 2; ++i)
        addAccount(QStringLiteral("2110%1").arg(i), QStringLiteral("مورد %1").arg(i), QStringLiteral("211"),
                   QStringLiteral("creditor"));
    // Selling into minus: the stock never refuses a sale.
    User clerk;
    clerk.id = kHistoryUser;
    clerk.name = kHistoryUserName;
    clerk.username = QStringLiteral("history");
    clerk.roles = {QStringLiteral("sell"), QStringLiteral("sellIntoMinus")};
    clerk.password = QStringLiteral("secret");
    db().upsert("users", clerk.toMap());
    m_svc->setUser(clerk);

    std::vector<QString> leaves; // accounts without sub-accounts, outside class "6"
    for (const Account &a : m_svc->accounts()) {
        if (a.accountNo.startsWith(QLatin1Char('6')))
            continue;
        const bool parent = std::any_of(m_svc->accounts().begin(), m_svc->accounts().end(),
                                        [&](const Account &c) { return c.parentNo == a.accountNo; });
        if (!parent)
            leaves.push_back(a.accountNo);
    }

    // The generator's numbers are fixed by the C++ standard, but the way the distributions map
    // them is not. The same seed may therefore give another history with a different standard
    // library.
    std::mt19937 random(seed);
    // Gives 0 to n - 1. n must be at least 1, so the lists are checked for being empty before one
    // of their entries is picked.
    auto pick = [&](int n) { return std::uniform_int_distribution<int>(0, n - 1)(random); };
    std::vector<qint64> offsets(static_cast<size_t>(documents));
    // last must be later than first, or the range below would be empty. Stopping at span - 1 keeps
    // every moment before last.
    const qint64 span = first.msecsTo(last);
    for (qint64 &o : offsets)
        o = std::uniform_int_distribution<qint64>(0, span - 1)(random);
    // Sorted, so that vouchers are written in the order of their dates. Two rounds may share a
    // moment.
    std::sort(offsets.begin(), offsets.end());

    std::vector<Sell> sales;
    std::vector<Buy> purchases;
    SalesHelper &sellHelper = m_svc->salesHelper();
    PurchaseHelper &buyHelper = m_svc->purchaseHelper();
    // Builds a line for the item and unit of the sale's first line with its own quantity, price
    // and tax. The sale must have a line, which the check before it is kept ensures.
    auto soldLine = [&](const Sell &sale, double qty, double price, double tax) {
        const SellItem &sold = sale.items.front();
        return seededLine<SellItem>(sold.item, sold.unit, sold.unitName, qty, price, tax);
    };

    for (qint64 offset : offsets) {
        const QDateTime when = first.addMSecs(offset);
        // Taken before anything is written in this round. An empty table gives 0, so every voucher
        // then counts as new.
        const qint64 marker = db().scalar("SELECT COALESCE(MAX(rowid), 0) FROM bonds").get<qint64>();
        // Out of 20: 0 to 7 is a sale, 8 and 9 a return, 10 and 11 a note, 12 to 14 a purchase, 15
        // a purchase return and 16 to 19 a voucher. While there are no sales, 8 to 11 fall through
        // to a purchase; 15 becomes a voucher while there are no purchases.
        const int kind = pick(20);
        if (kind < 8) {
            // A sale of one to three lines.
            QList<SellItem> lines;
            const int count = 1 + pick(3);
            for (int l = 0; l < count; ++l) {
                const bool water = pick(2) == 0;
                const double qty = 1 + pick(5);
                // From 1.00 to 40.99 before tax.
                const double price = 1 + pick(4000) / 100.0;
                const double tax = historyCents(price * 0.15);
                SellItem line = water ? seededLine<SellItem>(kWater, kBottle, QStringLiteral("Bottle"), qty, price, tax)
                                      : seededLine<SellItem>(kJuice, kCan, QStringLiteral("Can"), qty, price, tax);
                line.category = QStringLiteral("cat");
                lines.push_back(line);
            }
            static const char *const kTypes[] = {"Cash", "E-Payment", "Dual", "Delayed"};
            Sell sale = paidSale(QString::fromLatin1(kTypes[pick(4)]), lines, kHistoryUser, kHistoryUserName);
            if (sale.type == QLatin1String("Dual")) {
                // Cash takes one to nine tenths and e-payment the remainder, so the two add up to
                // the total: of 57.50, three tenths are 17.25 and the rest 40.25.
                sale.cash = historyCents(sale.total * (1 + pick(9)) / 10.0);
                sale.ePayment = historyCents(sale.total - sale.cash);
            } else if (sale.type == QLatin1String("Delayed")) {
                const Account *customer = m_svc->accountByNo(QStringLiteral("1250%1").arg(1 + pick(4)));
                sale.customer = customer->id;
                sale.customerName = customer->name;
            }
            // Only stored sales with lines are kept, since returns and notes read the first line.
            if (auto stored = sellHelper.createSale(sale); stored && !stored->items.isEmpty())
                sales.push_back(*stored);
        } else if (kind < 10 && !sales.empty()) {
            // A return: one unit of the first line, or the whole sale.
            const Sell &sale = sales[size_t(pick(int(sales.size())))];
            // One return in three is of the whole sale. Sales are not removed from the list, so
            // the same one can come up again.
            const bool whole = pick(3) == 0;
            const SellItem &sold = sale.items.front();
            sellHelper.processReturn(whole, *sale.id, QStringLiteral("returned"),
                                     {soldLine(sale, 1, sold.price, sold.tax)}, kHistoryUser, kHistoryUserName);
        } else if (kind < 12 && !sales.empty()) {
            const Sell &sale = sales[size_t(pick(int(sales.size())))];
            // From 0.50 to 2.49 on one unit.
            const double difference = 0.5 + pick(200) / 100.0;
            // Its tax at the sold line's rate, as the note dialogs make it.
            const int rate = sale.items.front().rateSteps();
            const QList<SellItem> lines = {
                soldLine(sale, 1, difference, FineAmount::toDouble(SellItem::taxAt(FineAmount::of(difference), rate)))};
            if (pick(2) == 0)
                sellHelper.createCreditNote(lines, *sale.id, QStringLiteral("price"), kHistoryUser, kHistoryUserName);
            else
                sellHelper.createDebitNote(lines, *sale.id, QStringLiteral("price"), kHistoryUser, kHistoryUserName);
        } else if (kind < 15) {
            // A purchase of boxes of water or cans of juice.
            const bool water = pick(2) == 0;
            const double qty = 1 + pick(6);
            const double price = 5 + pick(5000) / 100.0;
            const double tax = historyCents(price * 0.15);
            BuyItem line = water ? seededLine<BuyItem>(kWater, kBox, QStringLiteral("Box"), qty, price, tax)
                                 : seededLine<BuyItem>(kJuice, kCan, QStringLiteral("Can"), qty, price, tax);
            static const char *const kTypes[] = {"Cash", "E-Payment", "Dual", "Delayed"};
            const QString supplierId = accountId(QStringLiteral("2110%1").arg(1 + pick(2)));
            Buy buy = paidPurchase(QString::fromLatin1(kTypes[pick(4)]), {line}, supplierId, kHistoryUser,
                                   kHistoryUserName);
            // Rounded before the payment is filled in, so the paid parts add up to the stored
            // total. A "Delayed" purchase gets no payment here.
            buy.total = historyCents(buy.total);
            buy.tax = historyCents(buy.tax);
            if (buy.type == QLatin1String("Cash"))
                buy.cash = buy.total;
            else if (buy.type == QLatin1String("E-Payment"))
                buy.ePayment = buy.total;
            else if (buy.type == QLatin1String("Dual")) {
                buy.cash = historyCents(buy.total * (1 + pick(9)) / 10.0);
                buy.ePayment = historyCents(buy.total - buy.cash);
            }
            if (auto stored = buyHelper.createPurchase(buy); stored && !stored->items.isEmpty())
                purchases.push_back(*stored);
        } else if (kind < 16 && !purchases.empty()) {
            const Buy &buy = purchases[size_t(pick(int(purchases.size())))];
            // A copy, so the kept purchase stays as it was. One unit never exceeds the line, as
            // quantities start at 1.
            BuyItem line = buy.items.front();
            line.qty = 1;
            buyHelper.processReturn(pick(3) == 0, *buy.id, QStringLiteral("returned"), {line}, kHistoryUser,
                                    kHistoryUserName);
        } else {
            // A manual voucher between two accounts without sub-accounts.
            const Account *from = m_svc->accountByNo(leaves[size_t(pick(int(leaves.size())))]);
            const Account *to = m_svc->accountByNo(leaves[size_t(pick(int(leaves.size())))]);
            // The same account drawn twice would give a voucher to itself. Nothing has been
            // written yet, so skipping the dating step below loses nothing.
            if (from == to)
                continue;
            Bond b;
            b.serialNo = ServiceParts::documentCounters(*m_svc).getCurrentBondNo();
            b.fromAccount = *from->id;
            b.fromName = from->name;
            b.toAccount = *to->id;
            b.toName = to->name;
            b.user = kHistoryUser;
            b.userName = kHistoryUserName;
            b.type = QStringLiteral("transfer");
            b.price = 1 + pick(50000) / 100.0;
            b.createdAt = when;
            m_svc->bondHelper().createBond(b);
        }
        // With a marker of 40, new vouchers 41 to 43 all get this round's moment and older ones
        // keep theirs.
        db().execute("UPDATE bonds SET createdAt = ? WHERE rowid > ?",
                     Json::array({DateTimes::toIsoUtf8(when), marker}));
    }
    // Counted from the table, because the loop itself sets a type only on manual vouchers.
    for (const Json &row : db().query("SELECT type, COUNT(*) AS n FROM bonds GROUP BY type"))
        m_types[qs(row["type"].get<std::string>())] = int(row["n"].get<qint64>());
    // Whatever the history holds, every document's lines add up to its header, total
    // and tax, to the cent.
    MoneyChecks::expectLinesAddUp(*m_svc);
}
