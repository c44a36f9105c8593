/*
 * Checks that listing sales gives each document its own lines, as a look-up by id does, and that
 * filters, paging and counts agree with the list. One test stores three sales through createSale;
 * the other writes rows straight into the tables, which lets it hold hundreds of documents and one
 * that cannot be read. Both derive a sale's number of lines from its position, so lines attached
 * to the wrong document upset a count.
 */
#include "sales_fixture.h"

#include "services/helpers/sales_helper.h"

namespace {

QList<SellItem> bottles(int lines)
{
    QList<SellItem> out;
    // The line's number is its quantity and sets its price: bottles(2) gives 1 at 10 and 2 at 20,
    // so a swapped order shows in qty.
    for (int i = 1; i <= lines; ++i)
        out.append(SalesStore::line(kWater, kBottle, QStringLiteral("Bottle"), i, 10 * i));
    return out;
}
} // namespace

TEST(FindSales, ListsPagesCountsAndAttachesEachDocumentsLines)
{
    SalesStore s;
    const QString types[] = {QStringLiteral("Cash"), QStringLiteral("E-Payment"), QStringLiteral("Cash")};
    for (int i = 0; i < 3; ++i)
        ASSERT_TRUE(s.sales().createSale(SalesStore::sale(types[i], bottles(i + 1))));

    // No order is asked for, yet the checks below need the sales in the order they were stored.
    const auto all = s.svc().rows().sales().find();
    ASSERT_EQ(all.size(), 3u);
    for (size_t i = 0; i < all.size(); ++i) {
        SCOPED_TRACE(i);
        // The same document, lines and their order, as one look-up by id gives.
        const auto one = s.sales().findSale(*all[i].id);
        ASSERT_TRUE(one);
        EXPECT_EQ(*one, all[i]);
        ASSERT_EQ(all[i].items.size(), qsizetype(i + 1));
        for (qsizetype k = 0; k < all[i].items.size(); ++k)
            EXPECT_EQ(all[i].items[k].qty, k + 1);
    }

    ListOptions page;
    page.orderBy = "invoiceNo DESC";
    page.limit = 2;
    page.offset = 1;
    const auto paged = s.svc().rows().sales().find({}, page);
    ASSERT_EQ(paged.size(), 2u);
    // Newest first is 3, 2, 1; the offset skips 3 and the limit keeps 2 and 1.
    EXPECT_EQ(paged[0].invoiceNo, QStringLiteral("000000002"));
    EXPECT_EQ(paged[1].invoiceNo, QStringLiteral("000000001"));
    EXPECT_EQ(paged[0].items.size(), 2);

    const Filter cash("type = ?", Json::array({"Cash"}));
    EXPECT_EQ(s.svc().rows().sales().find(cash).size(), 2u);
    EXPECT_EQ(s.svc().rows().sales().count(cash), 2);
    EXPECT_EQ(s.svc().rows().sales().count(), 3);
    const Filter search("invoiceNo LIKE ? OR customerName LIKE ? OR userName LIKE ?",
                        Json::array({"%003%", "%003%", "%003%"}));
    EXPECT_EQ(s.svc().rows().sales().count(search), 1);
    EXPECT_FALSE(s.sales().findSale(QStringLiteral("nope")));
    EXPECT_TRUE(s.svc().rows().sales().find(Filter("type = ?", Json::array({"Return"}))).empty());
}

TEST(FindSales, LongListsGetAllTheirLinesAndSkipUnreadableRows)
{
    SalesStore s;
    s.db().transaction([&] {
        for (int i = 0; i < 700; ++i) {
            Sell sale = SalesStore::sale(QStringLiteral("Cash"), bottles(1));
            sale.id = QStringLiteral("sale-%1").arg(i);
            sale.invoiceNo = QStringLiteral("%1").arg(i + 1, 9, 10, QLatin1Char('0'));
            // A direct insert, so the id and the nine-digit number are set by hand above.
            s.db().insert("sales", sale.toMap());
            for (int k = 0; k <= i % 3; ++k)
                s.db().insert("sales_items", sale.items[0].toMap(*sale.id));
        }
        // A header that cannot be read (no number) is left out of the list.
        Json broken = SalesStore::sale(QStringLiteral("Cash"), {}).toMap();
        broken["invoiceNo"] = nullptr;
        s.db().insert("sales", broken);
    });
    std::vector<Sell> all;
    const std::string printed = diagnosticsOf([&] { all = s.svc().rows().sales().find(); });
    EXPECT_EQ(printed.rfind("Error reading sale ", 0), 0u) << printed;
    ASSERT_EQ(all.size(), 700u);
    for (size_t i = 0; i < all.size(); ++i)
        ASSERT_EQ(all[i].items.size(), qsizetype(i % 3 + 1)) << i;
    // The count includes the unreadable header that find leaves out: 700 + 1.
    EXPECT_EQ(s.svc().rows().sales().count(), 701);
}
