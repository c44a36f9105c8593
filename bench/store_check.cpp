// Consistency check of a store: store_check <sarvo.db>
// Prints "ok", or one line per problem found, and exits with 0 only for "ok"; documents
// rounded by the earlier rules are named first, each on a line of its own ("earlier
// rounding: ..."), and are no problem:
// - every sale and purchase document has lines;
// - every line of an item of type "item" in a sale, sale return, purchase or
//   purchase return has its stock movement (credit and debit notes move no
//   stock), and every movement belongs to a stored document or is a typed
//   stock's ("Opening stock", "Stock adjustment"); a document's rounding line is a
//   service's line, which names no unit variation and moves no stock: the rounding
//   service has no movement; a sale return's line of notes' moves (PriceNote::isMoveLine)
//   brings no unit back and has none either;
// - every item's stock equals what its movements give, added exactly (Quantity::Sum);
// - every stored quantity is a whole number of thousandths, stored as the double nearest
//   it (a document line's, and an item's stock and stock movements in its primary unit;
//   where a unit variation of the item has a size with decimals, a whole number of
//   thousandths of that variation: 0.001 of a box of 0.25 is 0.00025): no part of a
//   thousandth, and no noise of a binary difference (100.00000000000001);
// - every account's balance equals what the vouchers posted to it and to the
//   accounts below it give;
// - no sale, purchase or voucher number is used twice;
// - every document's stored lines (its rounding line among them) add up to its header to
//   the cent, each figure rounded once from the exact sum of their exact figures: a sales
//   document's lines' totals, their taxes after discount and their discounts with tax, a
//   purchase's header as its lines and its discount make it (BuyItemList::header, through
//   DocumentSupport::linesAddUp); a difference is named in the cents compared. A document
//   stored before the store's rounding mark (RoundingMark) whose total and tax are each
//   within half a cent of its lines', and the billionth roundings of their unit figures
//   (DocumentSupport::linesWithinHalfCent: 403.004999999 against 403.01), was rounded by
//   the earlier rules: it is named on a line of its own ("earlier rounding: ...") and is
//   no problem;
// - every sales document's cash and e-payment are what its vouchers moved into (a
//   refund: out of, below zero) the cash box 12101 and the e-payment account 12102,
//   to the cent;
// - every line of an item names a unit variation of that item, and each document's
//   stock movements of an item move the lines' quantities times their variations'
//   sizes (a size a document names never changes, so they still agree);
// - no two unit variations in use answer the same barcode.
#include "models/buy.h"
#include "models/price_note.h"
#include "models/quantity.h"
#include "models/rounding_line.h"
#include "models/sell.h"
#include "services/database.h"
#include "services/helpers/document_support.h"
#include "services/rounding_mark.h"
#include "utils/date_time.h"
#include "utils/money.h"

#include <QCoreApplication>
#include <QFile>
#include <QHash>
#include <QSet>
#include <QStringList>
#include <cmath>
#include <cstdio>
#include <optional>
#include <type_traits>
#include <utility>
#include <vector>

namespace {

class Check
{
public:
    explicit Check(Database &db) : m_db(db), m_roundingSince(RoundingMark::since(db)) {}

    // What is named without being a problem: documents rounded by the earlier rules.
    const QStringList &notes() const { return m_notes; }

    QStringList run()
    {
        documentsHaveLines();
        linesHaveMovements();
        stockMatchesMovements();
        quantitiesAreWholeThousandths();
        balancesMatchVouchers();
        numbersAreUnique();
        linesAddUpToHeaders();
        splitsMatchVouchers();
        linesMoveTheirSizes();
        barcodesAnswerOnce();
        return m_problems;
    }

private:
    void problem(const QString &text) { m_problems.append(text); }

    QString text(const Json &value) const
    {
        if (value.is_string())
            return qs(value.get<std::string>());
        return value.is_null() ? QStringLiteral("(none)") : qs(value.dump());
    }

    double real(const Json &value) const
    {
        if (value.is_number())
            return value.get<double>();
        if (value.is_string())
            return QString::fromStdString(value.get<std::string>()).toDouble();
        return 0;
    }

    void documentsHaveLines()
    {
        struct Table
        {
            const char *documents;
            const char *lines;
            const char *word;
        };
        const Table tables[] = {{"sales", "sales_items", "sale"}, {"purchases", "purchases_items", "purchase"}};
        for (const Table &t : tables) {
            const std::string sql = std::string("SELECT d.invoiceNo, d.type FROM ") + t.documents
                                    + " d WHERE NOT EXISTS "
                                      "(SELECT 1 FROM "
                                    + t.lines + " l WHERE l.invoiceId = d.id)";
            for (const Json &row : m_db.query(sql))
                problem(QStringLiteral("%1 %2 (%3) has no lines")
                            .arg(QString::fromLatin1(t.word), text(row["invoiceNo"]), text(row["type"])));
        }
    }

    // The movement reference of a document, as the document writers build it.
    static QString saleReference(const QString &type, const QString &number)
    {
        if (type == QLatin1String("Return"))
            return QStringLiteral("Return ") + number;
        if (type == QLatin1String("CreditNote") || type == QLatin1String("DebitNote"))
            return QString(); // prices only: no movement
        return QStringLiteral("Sale ") + number;
    }

    static QString purchaseReference(const QString &type, const QString &number)
    {
        return (type == QLatin1String("Return") ? QStringLiteral("Purchase Return ") : QStringLiteral("Purchase "))
               + number;
    }

    // The lines of items of type "item": never a rounding line, whatever its item's row says,
    // nor a sale return's line of notes' moves (PriceNote::isMoveLine), which brings no unit
    // back.
    static std::string goodsLines(bool sale = false)
    {
        const std::string goods = "i.type = 'item' AND l.item != '" + RoundingLine::kItemId.toStdString() + "'";
        return sale ? goods + " AND (l.extras IS NULL OR l.extras NOT LIKE '" + PriceNote::kMoveMark.toStdString() + "%')"
                    : goods;
    }

    void linesHaveMovements()
    {
        // Movements per reference and item.
        QHash<QString, qint64> movements;
        {
            // Streamed: a large store holds millions of movements.
            auto st =
                m_db.prepare("SELECT reference, itemUnit, COUNT(*) FROM stock_movements GROUP BY reference, itemUnit");
            while (st.step())
                movements.insert(st.text(0) + QLatin1Char('\n') + st.text(1), st.integer(2));
        }

        // Every reference a stored document may carry, and those of typed stock.
        QSet<QString> references{QStringLiteral("Opening stock"), QStringLiteral("Stock adjustment")};
        auto compare = [&](const std::string &sql, bool purchase) {
            auto st = m_db.prepare(sql);
            while (st.step()) {
                const QString number = st.text(0);
                const QString type = st.text(1);
                const QString reference = purchase ? purchaseReference(type, number) : saleReference(type, number);
                if (reference.isEmpty())
                    continue;
                const QString item = st.text(2);
                const qint64 lines = st.integer(3);
                const qint64 found = movements.value(reference + QLatin1Char('\n') + item);
                if (found < lines)
                    problem(QStringLiteral("%1 %2 (%3): %4 line(s) of item %5 but %6 stock movement(s)")
                                .arg(purchase ? QStringLiteral("purchase") : QStringLiteral("sale"), number, type)
                                .arg(lines)
                                .arg(item)
                                .arg(found));
            }
        };
        compare(
            "SELECT d.invoiceNo, d.type, l.item, COUNT(*) AS n FROM sales d JOIN sales_items l ON l.invoiceId = d.id "
            "JOIN items i ON i.id = l.item WHERE " + goodsLines(true) + " GROUP BY d.id, l.item",
            false);
        compare("SELECT d.invoiceNo, d.type, l.item, COUNT(*) AS n FROM purchases d "
                "JOIN purchases_items l ON l.invoiceId = d.id JOIN items i ON i.id = l.item WHERE " + goodsLines()
                    + " GROUP BY d.id, l.item",
                true);
        {
            auto st = m_db.prepare("SELECT COUNT(*) FROM stock_movements WHERE itemUnit = ?");
            st.bind(1, RoundingLine::kItemId);
            if (st.step() && st.integer(0) > 0)
                problem(QStringLiteral("the rounding service has %1 stock movement(s): it moves no stock")
                            .arg(st.integer(0)));
        }

        {
            auto st = m_db.prepare("SELECT invoiceNo, type FROM sales");
            while (st.step())
                references.insert(saleReference(st.text(1), st.text(0)));
        }
        {
            auto st = m_db.prepare("SELECT invoiceNo, type FROM purchases");
            while (st.step())
                references.insert(purchaseReference(st.text(1), st.text(0)));
        }
        // The notes kinds keep their words in case such movements exist.
        for (const Json &row :
             m_db.query("SELECT invoiceNo, type FROM sales WHERE type IN ('CreditNote', 'DebitNote')")) {
            const QString word = text(row["type"]) == QLatin1String("CreditNote") ? QStringLiteral("Credit Note ")
                                                                                  : QStringLiteral("Debit Note ");
            references.insert(word + text(row["invoiceNo"]));
        }
        for (const Json &row : m_db.query("SELECT reference, COUNT(*) AS n FROM stock_movements GROUP BY reference")) {
            const QString reference = text(row["reference"]);
            if (!references.contains(reference))
                problem(QStringLiteral("%1 stock movement(s) refer to \"%2\", which is no stored document")
                            .arg(row["n"].get<qint64>())
                            .arg(reference));
        }
    }

    void stockMatchesMovements()
    {
        QHash<QString, Quantity::Sum> moved;
        {
            // Streamed: a large store holds millions of movements.
            auto st = m_db.prepare("SELECT itemUnit, type, quantity FROM stock_movements");
            while (st.step()) {
                const QString type = st.text(1);
                const double quantity = st.real(2);
                if (type == QLatin1String("IN"))
                    moved[st.text(0)].add(quantity);
                else if (type == QLatin1String("OUT"))
                    moved[st.text(0)].add(-quantity);
            }
        }
        auto st = m_db.prepare("SELECT id, name, qty FROM items");
        while (st.step()) {
            const QString id = st.text(0);
            const double stock = real(st.value(2));
            const double net = moved.value(id).value();
            if (stock != net)
                problem(QStringLiteral("item %1 (%2) holds %3 in stock but its movements give %4")
                            .arg(id, st.text(1), precise(stock), precise(net)));
        }
    }

    static FineAmount::Fine commonStep(FineAmount::Fine a, FineAmount::Fine b)
    {
        while (b != 0)
            a = std::exchange(b, a % b);
        return a;
    }

    // A figure as its double holds it (17 significant digits), so that noise shows.
    static QString precise(double figure) { return QString::number(figure, 'g', 17); }

    void quantitiesAreWholeThousandths()
    {
        const auto named = [&](const std::string &sql, const QString &what) {
            auto st = m_db.prepare(sql);
            while (st.step()) {
                const double qty = real(st.value(3));
                if (!Quantity::thousandths(qty))
                    problem(QStringLiteral("%1 %2 (%3): line %4 holds quantity %5, not a whole number of thousandths")
                                .arg(what, st.text(1), st.text(2), st.text(0), precise(qty)));
            }
        };
        named("SELECT l.id, d.invoiceNo, d.type, l.qty FROM sales d JOIN sales_items l ON l.invoiceId = d.id",
              QStringLiteral("sale"));
        named("SELECT l.id, d.invoiceNo, d.type, l.qty FROM purchases d JOIN purchases_items l ON l.invoiceId = d.id",
              QStringLiteral("purchase"));

        // An item's stock and movements are whole thousandths of its smallest unit: in
        // billionths of the primary unit, a multiple of a thousandth times the smallest
        // size the item's variations hold (a size of 0.25 makes it 250,000).
        QHash<QString, FineAmount::Fine> grain;
        {
            auto st = m_db.prepare("SELECT item, qty FROM item_units");
            while (st.step()) {
                const double size = real(st.value(1));
                if (!(size > 0) || !(size <= FineAmount::kLargestQuantity))
                    continue;
                const FineAmount::Fine step = FineAmount::line(1, FineAmount::of(size));
                FineAmount::Fine &g = grain[st.text(0)];
                g = commonStep(g == 0 ? FineAmount::kPerUnit / 1000 : g, step == 0 ? FineAmount::Fine(1) : step);
            }
        }
        const auto whole = [&](const QString &item, double figure) {
            if (!std::isfinite(figure) || !(std::abs(figure) <= FineAmount::kLargestQuantity))
                return false;
            const FineAmount::Fine fine = FineAmount::of(figure);
            const FineAmount::Fine g = grain.value(item, FineAmount::kPerUnit / 1000);
            return FineAmount::toDouble(fine) == figure && fine % g == 0;
        };
        {
            auto st = m_db.prepare("SELECT id, name, qty FROM items");
            while (st.step()) {
                const double stock = real(st.value(2));
                if (!whole(st.text(0), stock))
                    problem(QStringLiteral("item %1 (%2) holds stock %3, not a whole number of thousandths of its units")
                                .arg(st.text(0), st.text(1), precise(stock)));
            }
        }
        auto st = m_db.prepare("SELECT itemUnit, reference, quantity FROM stock_movements");
        while (st.step()) {
            const double quantity = real(st.value(2));
            if (!whole(st.text(0), quantity))
                problem(QStringLiteral("stock movement \"%1\" of item %2 moves %3, not a whole number of thousandths "
                                       "of its units")
                            .arg(st.text(1), st.text(0), precise(quantity)));
        }
    }

    void balancesMatchVouchers()
    {
        struct Node
        {
            QString no;
            QString parentNo;
            bool debtor = false;
            double balance = 0;
            double net = 0;   // debits less credits posted to this account itself
            double size = 0;  // the sum of those postings' sizes
            double moved = 0; // net, summed over the account and everything below it
            double scale = 0; // size, summed the same way (for the tolerance)
        };
        std::vector<Node> nodes;
        QHash<QString, size_t> byId;
        QHash<QString, size_t> byNo;
        for (const Json &row : m_db.query("SELECT id, accountNo, parentNo, type, balance FROM accounts")) {
            Node n;
            n.no = text(row["accountNo"]);
            n.parentNo = row["parentNo"].is_string() ? text(row["parentNo"]) : QString();
            n.debtor = text(row["type"]) == QLatin1String("debtor");
            n.balance = real(row["balance"]);
            byId.insert(text(row["id"]), nodes.size());
            if (!byNo.contains(n.no)) // the walk takes the first account with the number
                byNo.insert(n.no, nodes.size());
            nodes.push_back(n);
        }
        auto post = [&](const Json &id, double amount, double size) {
            const auto it = byId.constFind(text(id));
            if (it == byId.cend())
                return; // the walk leaves accounts outside the chart alone
            nodes[*it].net += amount;
            nodes[*it].size += size;
        };
        for (const Json &row : m_db.query("SELECT toAccount AS id, SUM(price) AS s, SUM(ABS(price)) AS a FROM bonds "
                                          "GROUP BY toAccount"))
            post(row["id"], real(row["s"]), real(row["a"]));
        for (const Json &row : m_db.query("SELECT fromAccount AS id, SUM(price) AS s, SUM(ABS(price)) AS a FROM bonds "
                                          "GROUP BY fromAccount"))
            post(row["id"], -real(row["s"]), real(row["a"]));

        // Every posting moves the account and each ancestor up the parentNo chain.
        for (const Node &n : nodes) {
            if (n.net == 0 && n.size == 0)
                continue;
            size_t at = size_t(&n - nodes.data());
            for (size_t steps = 0; steps <= nodes.size(); ++steps) {
                nodes[at].moved += n.net;
                nodes[at].scale += n.size;
                if (nodes[at].parentNo.isEmpty())
                    break;
                const auto parent = byNo.constFind(nodes[at].parentNo);
                if (parent == byNo.cend())
                    break;
                at = *parent;
            }
        }
        for (const Node &n : nodes) {
            const double expected = n.debtor ? n.moved : -n.moved;
            // Half a cent, and what adding many reals in another order may differ by.
            const double tolerance = 0.005 + 1e-9 * n.scale;
            if (!(std::abs(expected - n.balance) <= tolerance))
                problem(QStringLiteral("account %1 holds %2 but its vouchers give %3")
                            .arg(n.no)
                            .arg(n.balance, 0, 'f', 4)
                            .arg(expected, 0, 'f', 4));
        }
    }

    void numbersAreUnique()
    {
        struct Column
        {
            const char *table;
            const char *column;
            const char *word;
        };
        const Column columns[] = {{"sales", "invoiceNo", "sale number"},
                                  {"purchases", "invoiceNo", "purchase number"},
                                  {"bonds", "serialNo", "voucher number"}};
        for (const Column &c : columns) {
            const std::string sql = std::string("SELECT ") + c.column + " AS no, COUNT(*) AS n FROM " + c.table
                                    + " GROUP BY " + c.column + " HAVING COUNT(*) > 1";
            for (const Json &row : m_db.query(sql))
                problem(QStringLiteral("%1 %2 is used %3 times")
                            .arg(QString::fromLatin1(c.word), text(row["no"]))
                            .arg(row["n"].get<qint64>()));
        }
    }

    void linesAddUpToHeaders()
    {
        auto compare = [&](const char *word, const std::string &headers, const std::string &lines, auto document,
                           auto addLine) {
            QHash<QString, decltype(document(Json()))> documents;
            for (const Json &row : m_db.query(headers))
                documents.insert(text(row["id"]), document(row));
            // Streamed: a large store holds millions of lines.
            auto st = m_db.prepare(lines);
            while (st.step()) {
                const auto it = documents.find(st.text(0));
                if (it == documents.end())
                    continue;
                try {
                    addLine(*it, rowOf(st));
                } catch (const std::exception &e) {
                    problem(QStringLiteral("%1 line %2 cannot be read: %3")
                                .arg(QString::fromLatin1(word), st.text(1), QString::fromUtf8(e.what())));
                }
            }
            // The figures are compared, and named, in cents: a half cent that rounds apart
            // shows as the cent it differs by.
            for (const auto &d : std::as_const(documents)) {
                if (d.lines().isEmpty() || DocumentSupport::linesAddUp(d))
                    continue;
                if (m_roundingSince && d.createdAt < *m_roundingSince && DocumentSupport::linesWithinHalfCent(d)) {
                    m_notes.append(QStringLiteral("earlier rounding: %1 %2 (%3) stored %4: its lines add up to %5 "
                                                  "and %6 of tax, its header %7 and %8")
                                       .arg(QString::fromLatin1(word), d.invoiceNo, d.type,
                                            DateTimes::toIso(d.createdAt),
                                            QString::fromStdString(FineAmount::text(DocumentSupport::linesTotal(d))),
                                            QString::fromStdString(FineAmount::text(DocumentSupport::linesTax(d))),
                                            Money::text(Money::cents(d.total)), Money::text(Money::cents(d.tax))));
                    continue;
                }
                const Money::Cents total = FineAmount::cents(DocumentSupport::linesTotal(d));
                const Money::Cents tax = FineAmount::cents(DocumentSupport::linesTax(d));
                if (total != Money::cents(d.total))
                    problem(QStringLiteral("%1 %2 (%3): its lines add up to %4 but its total is %5")
                                .arg(QString::fromLatin1(word), d.invoiceNo, d.type, Money::text(total),
                                     Money::text(Money::cents(d.total))));
                if (tax != Money::cents(d.tax))
                    problem(QStringLiteral("%1 %2 (%3): its lines' tax adds up to %4 but its tax is %5")
                                .arg(QString::fromLatin1(word), d.invoiceNo, d.type, Money::text(tax),
                                     Money::text(Money::cents(d.tax))));
                if constexpr (std::is_same_v<std::decay_t<decltype(d)>, Sell>) {
                    const Money::Cents discount = FineAmount::cents(DocumentSupport::linesDiscount(d));
                    if (discount != Money::cents(d.discount))
                        problem(QStringLiteral("%1 %2 (%3): its lines' discount adds up to %4 but its discount is %5")
                                    .arg(QString::fromLatin1(word), d.invoiceNo, d.type, Money::text(discount),
                                         Money::text(Money::cents(d.discount))));
                }
            }
        };
        compare(
            "sale", "SELECT id, invoiceNo, type, total, tax, discount, createdAt FROM sales",
            "SELECT invoiceId, id, * FROM sales_items",
            [&](const Json &row) {
                Sell d;
                d.invoiceNo = text(row["invoiceNo"]);
                d.type = text(row["type"]);
                d.total = real(row["total"]);
                d.tax = real(row["tax"]);
                d.discount = real(row["discount"]);
                d.createdAt = DateTimes::parse(text(row["createdAt"])).value_or(QDateTime());
                return d;
            },
            [](Sell &d, const Json &line) { d.addLine(SellItem::fromMap(line)); });
        compare(
            "purchase", "SELECT id, invoiceNo, type, total, tax, discount, createdAt FROM purchases",
            // In the order they were written, as the purchase's header was worked out.
            "SELECT invoiceId, id, * FROM purchases_items ORDER BY rowid",
            [&](const Json &row) {
                Buy d;
                d.invoiceNo = text(row["invoiceNo"]);
                d.type = text(row["type"]);
                d.total = real(row["total"]);
                d.tax = real(row["tax"]);
                d.discount = real(row["discount"]);
                d.createdAt = DateTimes::parse(text(row["createdAt"])).value_or(QDateTime());
                return d;
            },
            [](Buy &d, const Json &line) { d.addLine(BuyItem::fromMap(line)); });
    }

    // The row a statement stands on, from its third column on, as a record reads it.
    static Json rowOf(Statement &st)
    {
        Json row = Json::object();
        for (int c = 2; c < st.columnCount(); ++c)
            row[st.columnName(c)] = st.value(c);
        return row;
    }

    void splitsMatchVouchers()
    {
        const auto idOf = [&](const char *accountNo) {
            const Json id = m_db.scalar("SELECT id FROM accounts WHERE accountNo = ? LIMIT 1",
                                        Json::array({accountNo}));
            return id.is_string() ? qs(id.get<std::string>()) : QString();
        };
        const QString cashId = idOf("12101"), ePaymentId = idOf("12102");
        struct Moved
        {
            Money::Cents cash = 0, ePayment = 0;
        };
        // Per document: a sale's vouchers carry "Sale <no> - ...", a return's
        // "Return <no>", a credit note's "Credit Note <no>".
        QHash<QString, Moved> moved;
        auto st = m_db.prepare("SELECT note, fromAccount, toAccount, price FROM bonds WHERE note LIKE 'Sale %' "
                               "OR note LIKE 'Return %' OR note LIKE 'Credit Note %'");
        while (st.step()) {
            QString key = st.text(0);
            if (key.startsWith(QLatin1String("Sale ")))
                key = key.section(QStringLiteral(" - "), 0, 0);
            const Money::Cents price = Money::cents(st.real(3));
            Moved &m = moved[key];
            for (const auto &[account, sign] : {std::pair{st.text(1), -1}, std::pair{st.text(2), 1}}) {
                if (!cashId.isEmpty() && account == cashId)
                    m.cash += sign * price;
                else if (!ePaymentId.isEmpty() && account == ePaymentId)
                    m.ePayment += sign * price;
            }
        }
        for (const Json &row : m_db.query("SELECT invoiceNo, type, cash, ePayment FROM sales")) {
            const QString number = text(row["invoiceNo"]), type = text(row["type"]);
            const QString key = type == QLatin1String("Return")       ? QStringLiteral("Return ") + number
                                : type == QLatin1String("CreditNote") ? QStringLiteral("Credit Note ") + number
                                : type == QLatin1String("DebitNote")  ? QString()
                                                                      : QStringLiteral("Sale ") + number;
            const Moved m = key.isEmpty() ? Moved() : moved.value(key);
            const Money::Cents cash = Money::cents(real(row["cash"])), ePayment = Money::cents(real(row["ePayment"]));
            if (cash != m.cash || ePayment != m.ePayment)
                problem(QStringLiteral("sale %1 (%2) carries cash %3 and e-payment %4 but its vouchers moved %5 and %6")
                            .arg(number, type, Money::text(cash), Money::text(ePayment), Money::text(m.cash),
                                 Money::text(m.ePayment)));
        }
    }

    void linesMoveTheirSizes()
    {
        // What the movements of each document's reference moved of each item.
        QHash<QString, double> moved;
        {
            auto st = m_db.prepare("SELECT reference, itemUnit, TOTAL(quantity) FROM stock_movements "
                                   "GROUP BY reference, itemUnit");
            while (st.step())
                moved.insert(st.text(0) + QLatin1Char('\n') + st.text(1), st.real(2));
        }
        auto compare = [&](const char *word, const std::string &sql, bool purchase) {
            struct Lines
            {
                QString number, type, item;
                double base = 0;
            };
            QHash<QString, Lines> documents; // per document and item
            auto st = m_db.prepare(sql);
            while (st.step()) {
                const QString number = st.text(0), type = st.text(1), item = st.text(2), unit = st.text(3);
                const bool primary = unit == st.text(4);
                if (!primary && st.isNull(5)) {
                    problem(QStringLiteral("%1 %2 (%3): a line of item %4 names unit %5, which is no unit of it")
                                .arg(QString::fromLatin1(word), number, type, item, unit));
                    continue;
                }
                const double size = primary ? 1.0 : st.real(5);
                Lines &l = documents[number + QLatin1Char('\n') + type + QLatin1Char('\n') + item];
                l.number = number;
                l.type = type;
                l.item = item;
                l.base += std::abs(st.real(6)) * size;
            }
            for (const Lines &l : std::as_const(documents)) {
                const QString reference =
                    purchase ? purchaseReference(l.type, l.number) : saleReference(l.type, l.number);
                if (reference.isEmpty())
                    continue;
                const double found = moved.value(reference + QLatin1Char('\n') + l.item);
                if (!(std::abs(found - l.base) <= 1e-6 + 1e-9 * l.base))
                    problem(QStringLiteral("%1 %2 (%3): its lines of item %4 come to %5 in the item's unit but its "
                                           "movements moved %6")
                                .arg(QString::fromLatin1(word), l.number, l.type, l.item)
                                .arg(l.base, 0, 'f', 4)
                                .arg(found, 0, 'f', 4));
            }
        };
        // The variation is looked up among the line's item's own (a unit of another
        // item would count that item's size).
        compare("sale",
                "SELECT d.invoiceNo, d.type, l.item, l.unit, i.unit, u.qty, l.qty FROM sales d "
                "JOIN sales_items l ON l.invoiceId = d.id JOIN items i ON i.id = l.item "
                "LEFT JOIN item_units u ON u.id = l.unit AND u.item = l.item WHERE " + goodsLines(true),
                false);
        compare("purchase",
                "SELECT d.invoiceNo, d.type, l.item, l.unit, i.unit, u.qty, l.qty FROM purchases d "
                "JOIN purchases_items l ON l.invoiceId = d.id JOIN items i ON i.id = l.item "
                "LEFT JOIN item_units u ON u.id = l.unit AND u.item = l.item WHERE " + goodsLines(),
                true);
    }

    void barcodesAnswerOnce()
    {
        for (const Json &row : m_db.query("SELECT serialNo, COUNT(*) AS n FROM item_units WHERE syncStatus != -1 "
                                          "AND serialNo IS NOT NULL AND serialNo != '' GROUP BY serialNo "
                                          "HAVING COUNT(*) > 1"))
            problem(QStringLiteral("barcode %1 answers %2 unit variations")
                        .arg(text(row["serialNo"]))
                        .arg(row["n"].get<qint64>()));
    }

    Database &m_db;
    std::optional<QDateTime> m_roundingSince;
    QStringList m_problems;
    QStringList m_notes;
};

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    if (argc != 2) {
        std::fprintf(stderr, "usage: store_check <sarvo.db>\n");
        return 2;
    }
    const QString path = QString::fromLocal8Bit(argv[1]);
    QStringList problems;
    try {
        if (!QFile::exists(path))
            throw DatabaseError("no such file: " + path.toStdString());
        auto db = Database::open(path);
        Check check(*db);
        problems = check.run();
        for (const QString &note : check.notes())
            std::printf("%s\n", note.toUtf8().constData());
    } catch (const std::exception &e) {
        problems.append(QStringLiteral("cannot check the store: ") + QString::fromUtf8(e.what()));
    }
    if (problems.isEmpty()) {
        std::printf("ok\n");
        return 0;
    }
    for (const QString &p : problems)
        std::printf("%s\n", p.toUtf8().constData());
    return 1;
}
