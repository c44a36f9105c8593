// A document's lines know their kind: its item lines never hold its rounding line, so a
// reader that lists, counts or sums a document's items and forgets the rounding line
// still never meets it, while the stored rows and the server's form keep it as before.
#include "sales_fixture.h"

#include "models/buy.h"
#include "models/rounding_item.h"
#include "services/database.h"
#include "services/helpers/sales_helper.h"
#include "services/store_rows.h"

#include <QSet>

// A namespace of its own: the test files of a folder are compiled together.
namespace line_kinds_test {
namespace {

const QString kClerk = QStringLiteral("clerk"), kClerkName = QStringLiteral("Clerk");

// A report of the items of documents written as a new reader would: it asks each document
// for its items and takes every one, with no test of its own.
struct ItemTally
{
    int lines = 0;
    double quantity = 0;
    QSet<QString> items;

    void add(const Sell &document)
    {
        for (const SellItem &line : document.items) {
            ++lines;
            quantity += line.qty;
            items.insert(line.item);
        }
    }
};

std::optional<Sell> returnOne(SalesStore &s, const Sell &sale, qsizetype line)
{
    SellItem back = sale.items[line];
    back.qty = 1;
    std::optional<Sell> out;
    consoleOf([&] { out = s.sales().processReturn(false, *sale.id, QString(), {back}, kClerk, kClerkName); });
    return out;
}

QStringList storedItemsOf(SalesStore &s, const QString &documentId)
{
    QStringList out;
    for (const Json &row : s.db().query("SELECT item FROM sales_items WHERE invoiceId = ? ORDER BY rowid",
                                        Json::array({documentId.toStdString()})))
        out.append(QString::fromStdString(row["item"].get<std::string>()));
    return out;
}

} // namespace

// After two returns no tax is left of the sale: the third partial return gives back its
// line's 1.01 with no tax, its rounding line carrying the cent of tax.
TEST(LineKinds, AReaderOfItemsNeverMeetsTheRoundingLine)
{
    SalesStore s;
    const QList<SellItem> lines = {SalesStore::line(kWater, kBottle, QStringLiteral("Bottle"), 1, 0.05, 0.005),
                                   SalesStore::line(kWater, kBottle, QStringLiteral("Bottle"), 1, 0.05, 0.005),
                                   SalesStore::line(kWater, kBottle, QStringLiteral("Bottle"), 1, 1, 0.005)};
    const auto sale = s.sales().createSale(SalesStore::sale(QStringLiteral("Cash"), lines));
    ASSERT_TRUE(sale);
    for (qsizetype i = 0; i < 3; ++i)
        ASSERT_TRUE(returnOne(s, *sale, i)) << i;
    const std::vector<Sell> returns = s.svc().rows().sales().against(*sale->id);
    ASSERT_EQ(returns.size(), 3u);
    const Sell &rounded = returns.back();
    ASSERT_TRUE(rounded.rounding) << "the third return carries no rounding line";
    EXPECT_EQ(rounded.rounding->kind(), LineKind::Rounding);

    // The reader that forgets, over every document the shared reader lists: the sale and
    // its returns.
    ItemTally tally;
    for (const Sell &d : s.svc().rows().sales().find())
        tally.add(d);
    EXPECT_FALSE(tally.items.contains(RoundingLine::kItemId));
    EXPECT_EQ(tally.items, QSet<QString>{kWater});
    EXPECT_EQ(tally.lines, 3 + 3); // the sale's three, and one a return
    EXPECT_DOUBLE_EQ(tally.quantity, 3 - 3);

    // The stored counts select items by kind as well: one line of each return.
    QStringList ids;
    for (const Sell &d : returns)
        ids.append(*d.id);
    const QHash<QString, int> counts = s.svc().rows().sales().lineCounts(ids);
    for (const Sell &d : returns)
        EXPECT_EQ(counts.value(*d.id), d.items.size()) << d.invoiceNo.toStdString();

    // The store keeps the rounding line as a row of the lines table, after the items, and
    // the document reads every line back in that order.
    const QStringList stored = storedItemsOf(s, *rounded.id);
    EXPECT_EQ(stored, (QStringList{kWater, RoundingLine::kItemId}));
    QStringList read;
    for (const SellItem &line : rounded.lines())
        read.append(line.item);
    EXPECT_EQ(read, stored);

    // The server's form lists it among the lines as before, and a document received back
    // keeps it apart from its items again, its lines as listed (what a recovery stores)
    // in the server's order.
    Json form = rounded.toServerCreate();
    ASSERT_EQ(form["items"].size(), 2u);
    EXPECT_EQ(form["items"][1]["item"], RoundingLine::kItemId.toStdString());
    std::swap(form["items"][0], form["items"][1]);
    QList<SellItem> listed;
    const Sell received = Sell::fromServer(form, &listed);
    ASSERT_EQ(listed.size(), 2);
    EXPECT_EQ(listed[0].item, RoundingLine::kItemId);
    EXPECT_EQ(listed[1].item, kWater);
    ASSERT_EQ(received.items.size(), 1);
    EXPECT_EQ(received.items[0].item, kWater);
    ASSERT_TRUE(received.rounding);
    EXPECT_EQ(received.rounding->tax, rounded.rounding->tax);
}

// A document another version or the server stored with two rounding lines keeps their sum
// on its one rounding line, to the cent of each figure: none of its money is lost.
TEST(LineKinds, TwoRoundingLinesReadAsOneKeepTheirSum)
{
    const auto roundingLine = [](double price, double tax, double discount) {
        SellItem line;
        line.item = RoundingLine::kItemId;
        line.qty = 1;
        line.price = price;
        line.tax = tax;
        line.discount = discount;
        return line;
    };
    Sell sale;
    sale.addLine(roundingLine(0.1, 0.004, 0));
    sale.addLine(roundingLine(0.2, 0.003, 0.001));
    EXPECT_TRUE(sale.items.isEmpty());
    ASSERT_TRUE(sale.rounding);
    EXPECT_EQ(sale.rounding->price, 0.3); // not 0.30000000000000004
    EXPECT_EQ(sale.rounding->tax, 0.007);
    EXPECT_EQ(sale.rounding->discount, 0.001);

    Buy purchase;
    BuyItem line;
    line.item = RoundingLine::kItemId;
    line.qty = 1;
    line.price = 0.1;
    purchase.addLine(line);
    line.price = 0.2;
    line.tax = 0.005;
    purchase.addLine(line);
    ASSERT_TRUE(purchase.rounding);
    EXPECT_EQ(purchase.rounding->price, 0.3);
    EXPECT_EQ(purchase.rounding->tax, 0.005);
}

} // namespace line_kinds_test
