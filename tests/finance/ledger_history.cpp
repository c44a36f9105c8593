/*
 * Makes a random but repeatable trading history by running sales, returns, notes, purchases and
 * manual vouchers through the program's own helpers. The constructor prepares accounts and a user,
 * draws the moments in advance, and then runs one operation per moment and moves its vouchers to
 * that moment. One random engine feeds every draw, so adding or reordering a draw changes all that
 * follows for the same seed. Later operations build on earlier ones through the kept sale and
 * purchase ids, and the tally of successes tells a test what really took place.
 */
#include "ledger_history.h"

#include "models/account.h"
#include "models/user.h"
#include "services/helpers/bond_helper.h"
#include "services/helpers/purchase_helper.h"
#include "services/helpers/sales_helper.h"
#include "services/service_parts.h"
#include "utils/date_time.h"
#include "utils/fine_amount.h"

#include <algorithm>

namespace {

// The constructor creates these accounts, and delayed sales pick their customer from them.
const QStringList kHistoryCustomers = {QStringLiteral("12501"), QStringLiteral("12502"), QStringLiteral("12503")};

} // namespace

// The history covers the first day's midnight up to, but not including, the same day some months
// later. The number of months must be positive, or randomMoment() has no range to draw from.
LedgerHistory::LedgerHistory(unsigned seed, const QDate &first, int months, int operations)
    : SeededStore(1000)
    , m_random(seed)
    , m_first(first, QTime(0, 0))
    , m_end(first.addMonths(months), QTime(0, 0))
{
    addAccount(kHistoryCustomers[0], QStringLiteral("Sami"), QStringLiteral("125"), QStringLiteral("debtor"));
    addAccount(kHistoryCustomers[1], QStringLiteral("Huda"), QStringLiteral("125"), QStringLiteral("debtor"));
    addAccount(kHistoryCustomers[2], QStringLiteral("Omar"), QStringLiteral("125"), QStringLiteral("debtor"));
    addAccount(QStringLiteral("211001"), QStringLiteral("Nour Trading"), QStringLiteral("211"),
               QStringLiteral("creditor"));
    // The clerk holds every permission key and becomes the current user before the first
    // operation. The id is the one operate() puts on its documents.
    User clerk;
    clerk.id = QStringLiteral("clerk");
    clerk.name = QStringLiteral("Clerk");
    clerk.username = QStringLiteral("clerk");
    clerk.roles = User::permissionKeys();
    clerk.password = QStringLiteral("secret");
    db().upsert("users", clerk.toMap());
    m_svc->setUser(clerk);

    // The operations' moments, in order.
    std::vector<QDateTime> moments;
    for (int i = 0; i < operations; ++i)
        moments.push_back(randomMoment());
    // Sorting keeps cause before effect: a return runs after its sale, so its vouchers never get
    // an earlier date.
    std::sort(moments.begin(), moments.end());
    // Thirteen equally likely kinds. Both 11 and 12 reach the default branch, so manual vouchers
    // come up twice as often as any other single kind.
    std::uniform_int_distribution<int> kinds(0, 12);
    for (const QDateTime &when : moments) {
        // Marks where the operation's vouchers will begin, as one operation may store several or
        // none. If the highest rowid is 40 and rows 41 and 42 are added, just those two are moved.
        // An empty table counts as 0.
        const qint64 before = db().scalar("SELECT COALESCE(MAX(rowid), 0) FROM bonds").get<qint64>();
        operate(kinds(m_random));
        db().execute("UPDATE bonds SET createdAt = ? WHERE rowid > ?",
                     Json::array({DateTimes::toIsoUtf8(when), before}));
    }
}

// The last possible result is one millisecond before the end. The offset needs 64 bits: four
// months are about 10.4 billion milliseconds.
QDateTime LedgerHistory::randomMoment()
{
    std::uniform_int_distribution<qint64> offset(0, m_first.msecsTo(m_end) - 1);
    return m_first.addMSecs(offset(m_random));
}

// Runs one operation of the given kind. When a kind needs an earlier document and there is none,
// or the helper refuses, nothing is counted and the moment simply passes unused.
void LedgerHistory::operate(int kind)
{
    SalesHelper &sales = m_svc->salesHelper();
    PurchaseHelper &purchases = m_svc->purchaseHelper();
    const QString clerk = QStringLiteral("clerk"), clerkName = QStringLiteral("Clerk");
    // Amounts with cents, so that sums are not whole numbers.
    std::uniform_int_distribution<int> cents(50, 25000);
    std::uniform_int_distribution<int> quantities(1, 6);
    // Gives 0.50 to 250.00 in whole cents.
    const auto money = [&] { return cents(m_random) / 100.0; };
    const auto saleLine = [&](double qty) {
        // The last amount is 15% of a fresh draw, not of this line's price: a draw of 80.00 gives
        // 12.00 whatever the price is. Tax rates therefore vary widely from line to line.
        SellItem l = seededLine<SellItem>(kWater, kBottle, QStringLiteral("Bottle"), qty, money(),
                                          std::round(money() * 15) / 100.0);
        l.category = QStringLiteral("cat");
        return l;
    };
    const auto buyLine = [&](double qty) {
        return seededLine<BuyItem>(kWater, kBottle, QStringLiteral("Bottle"), qty, money(),
                                   std::round(money() * 15) / 100.0);
    };
    // The list must not be empty, since size() - 1 would wrap round to a huge index. Callers check
    // first.
    const auto pick = [&](const std::vector<QString> &list) {
        std::uniform_int_distribution<size_t> at(0, list.size() - 1);
        return list[at(m_random)];
    };
    // A kind that never succeeded has no key at all, rather than a zero.
    const auto count = [&](const std::string &what, bool done) {
        if (done)
            ++m_made[what];
    };

    switch (kind) {
    case 0:
    case 1:
    case 2:
    case 3: {
        const char *types[] = {"Cash", "E-Payment", "Dual", "Delayed"};
        const QString type = QString::fromLatin1(types[kind]);
        Sell s = paidSale(type, {saleLine(quantities(m_random)), saleLine(quantities(m_random))}, clerk, clerkName);
        if (kind == 2) {
            // Cash takes 40% rounded to the cent and the electronic part takes the rest, so the
            // two add up to the total: 100.25 splits into 40.10 and 60.15.
            s.cash = std::round(s.total * 40) / 100.0;
            s.ePayment = s.total - s.cash;
        } else if (kind == 3) {
            const Account *customer = m_svc->accountByNo(pick({kHistoryCustomers.begin(), kHistoryCustomers.end()}));
            s.customer = customer->id;
            s.customerName = customer->name;
        }
        const auto stored = sales.createSale(s);
        // Ids are never removed, so one sale can be picked again for further returns and notes.
        if (stored)
            m_sales.push_back(*stored->id);
        count("sale " + type.toStdString(), stored.has_value());
        break;
    }
    case 4:
    case 5: {
        if (m_sales.empty())
            break;
        const QString id = pick(m_sales);
        const auto sale = sales.findSale(id);
        if (!sale || sale->items.isEmpty())
            break;
        // Both kinds of return pass this same single line with a quantity of 1; only the flag
        // tells them apart.
        SellItem line = sale->items.front();
        line.qty = 1;
        const bool whole = kind == 5;
        count(whole ? "return whole" : "return partial",
              sales.processReturn(whole, id, QStringLiteral("reason"), {line}, clerk, clerkName).has_value());
        break;
    }
    case 6:
    case 7: {
        if (m_sales.empty())
            break;
        const QString id = pick(m_sales);
        const auto sale = sales.findSale(id);
        if (!sale || sale->items.isEmpty())
            break;
        SellItem line = sale->items.front();
        // The note gets a line of its own, so the copy drops its ties to the sale's row and
        // invoice.
        line.id.reset();
        line.invoiceId.clear();
        // A tenth of the price, its tax at the line's rate, as the note dialogs make it.
        const int rate = line.rateSteps();
        // A price of 83.27 becomes 8.33. The floor of one cent matters below 0.05, where the tenth
        // would round to nothing. The quantity stays as sold.
        line.price = std::max(0.01, std::round(line.price * 10) / 100.0);
        line.tax = FineAmount::toDouble(SellItem::taxAt(FineAmount::of(line.price), rate));
        line.discount = 0;
        const bool credit = kind == 6;
        const auto note = credit ? sales.createCreditNote({line}, id, QString(), clerk, clerkName)
                                 : sales.createDebitNote({line}, id, QString(), clerk, clerkName);
        count(credit ? "credit note" : "debit note", note.has_value());
        break;
    }
    case 8:
    case 9: {
        const char *types[] = {"Cash", "E-Payment", "Delayed"};
        std::uniform_int_distribution<int> t(0, 2);
        const QString type = QString::fromLatin1(types[t(m_random)]);
        const Account *supplier = m_svc->accountByNo(QStringLiteral("211001"));
        // Quantities run from 3 to 8, so returning a single unit leaves part of the purchase in
        // place.
        const Buy b = paidPurchase(type, {buyLine(quantities(m_random) + 2)}, *supplier->id, clerk, clerkName);
        const auto stored = purchases.createPurchase(b);
        if (stored)
            m_purchases.push_back(*stored->id);
        count("purchase " + type.toStdString(), stored.has_value());
        break;
    }
    case 10: {
        if (m_purchases.empty())
            break;
        const QString id = pick(m_purchases);
        const auto purchase = purchases.findPurchase(id);
        if (!purchase || purchase->items.isEmpty())
            break;
        // One kind covers both sorts of purchase return, and the coin is tossed only once a
        // purchase has been found.
        std::uniform_int_distribution<int> coin(0, 1);
        const bool whole = coin(m_random) == 1;
        BuyItem line = purchase->items.front();
        line.qty = 1;
        count(whole ? "purchase return whole" : "purchase return partial",
              purchases.processReturn(whole, id, QString(), {line}, clerk, clerkName).has_value());
        break;
    }
    default: {
        // A manual voucher between two accounts without sub-accounts, outside class "6".
        std::vector<const Account *> leaves;
        for (const Account &a : m_svc->accounts())
            if (!a.isPrimary && !a.isGeneral && !a.accountNo.startsWith(QLatin1Char('6')))
                leaves.push_back(&a);
        // Two independent draws can land on the same account; such a voucher would move nothing,
        // so it is skipped.
        std::uniform_int_distribution<size_t> at(0, leaves.size() - 1);
        const Account *from = leaves[at(m_random)];
        const Account *to = leaves[at(m_random)];
        if (from == to)
            break;
        Bond b;
        b.serialNo = ServiceParts::documentCounters(*m_svc).getCurrentBondNo();
        b.fromAccount = *from->id;
        b.fromName = from->name;
        b.toAccount = *to->id;
        b.toName = to->name;
        b.user = clerk;
        b.userName = clerkName;
        b.type = QStringLiteral("transfer");
        b.price = money();
        // A passing value: the constructor replaces it with the drawn moment once the voucher is
        // stored.
        b.createdAt = DateTimes::now();
        count("voucher", m_svc->bondHelper().createBond(b).has_value());
        break;
    }
    }
}
