/*
 * Drives the price preview helper against a fresh store in each test and checks numbering,
 * storing, refusing, listing and deleting. The builders below make lines and previews with fixed
 * fields. They go in through createPreview, or straight into the tables when a test needs a
 * number, a row order or a cell of its own choosing. Results are read back through findPreview,
 * through the row reader's find, or as SQL counts, which also show rows that neither reader would
 * return.
 */
#include "records_fixture.h"
#include "services/helpers/price_preview_helper.h"

#include <limits>

namespace {
// The previewId is set to a wrong value on purpose, so a test can tell that storing a line
// replaces it with the id of its preview. Tax follows the price alone: a price of 4.25 gives
// 0.6375 whatever the quantity.
PricePreviewItem line(const QString &id, const QString &name, double qty, double price)
{
    PricePreviewItem l;
    l.id = id;
    l.previewId = QStringLiteral("ignored");
    l.item = QStringLiteral("item-") + name;
    l.name = name;
    l.unit = QStringLiteral("unit-1");
    l.unitName = QStringLiteral("قطعة");
    l.qty = qty;
    l.price = price;
    l.tax = price * 0.15;
    l.taxPerc = 15;
    return l;
}

// The number is a fixed one from 1999, so a preview that comes back with today's prefix must have
// been numbered by createPreview. Tax and total are constants and are not summed from the items,
// which lets a test pass any lines without adjusting them.
PricePreview preview(const QString &id, const QDateTime &createdAt, QList<PricePreviewItem> items = {})
{
    PricePreview p;
    p.id = id;
    p.previewNo = QStringLiteral("PV-19990101-0042");
    p.customerName = QStringLiteral("عميل");
    p.user = QStringLiteral("u1");
    p.userName = QStringLiteral("Ann");
    p.tax = 1.5;
    p.total = 11.5;
    p.items = std::move(items);
    p.createdAt = createdAt;
    return p;
}

// Inserts the row directly because createPreview would assign its own number. Every row gets the
// same creation date, 1 January 2024, so the expected results for 7 March can only come from the
// day written inside the number.
void storeNumber(Database &db, const QString &id, const QString &number)
{
    Json row = preview(id, QDateTime(QDate(2024, 1, 1), QTime(9, 0))).toMap();
    row["previewNo"] = ss(number);
    db.insert("price_previews", row);
}
} // namespace

TEST(PricePreviewHelper, NumbersRunPerDay)
{
    RecordsStore s;
    PricePreviewHelper &previews = s.svc->pricePreviewHelper();
    const QDate day(2024, 3, 7);
    EXPECT_EQ(previews.nextPreviewNumber(day), QStringLiteral("PV-20240307-0001"));
    struct Case { const char *stored; const char *next; };
    // The rows pile up from case to case, so the order matters: after the second case the answer
    // is still 0002 because the row ending in 0001 from the first case is there. The last two
    // cases leave four digits behind, where comparing as text would rank "9999" above "10000" and
    // hand out 10000 again.
    const std::vector<Case> cases = {
        {"PV-20240307-0001", "PV-20240307-0002"},
        {"PV-20240306-0050", "PV-20240307-0002"}, // the day before does not count
        {"PV-20240307-0006", "PV-20240307-0007"},
        {"PV-20240307-9999", "PV-20240307-10000"},
        {"PV-20240307-10000", "PV-20240307-10001"}, // 10000 ranks above 9999
    };
    int n = 0;
    for (const auto &c : cases) {
        storeNumber(s.db(), QStringLiteral("p%1").arg(++n), QString::fromLatin1(c.stored));
        EXPECT_EQ(previews.nextPreviewNumber(day), QString::fromLatin1(c.next)) << c.stored;
    }
    // Five numbers are stored by now, yet the next day starts again at 0001.
    EXPECT_EQ(previews.nextPreviewNumber(day.addDays(1)), QStringLiteral("PV-20240308-0001"));
}

TEST(PricePreviewHelper, CreateNumbersAndStoresTheLines)
{
    RecordsStore s;
    PricePreviewHelper &previews = s.svc->pricePreviewHelper();
    // The prefix is built from today's date, not from the creation time given below: createPreview
    // numbers by the day it runs.
    const QString prefix = QStringLiteral("PV-") + QDate::currentDate().toString(QStringLiteral("yyyyMMdd")) + QLatin1Char('-');
    const QDateTime at(QDate(2024, 3, 7), QTime(10, 0));

    const auto first = previews.createPreview(
        preview(QStringLiteral("a"), at, {line(QStringLiteral("l1"), QStringLiteral("tea"), 2, 3),
                                         line(QStringLiteral("l2"), QStringLiteral("milk"), 1, 4.25)}));
    ASSERT_TRUE(first);
    EXPECT_EQ(first->previewNo, prefix + QStringLiteral("0001"));
    ASSERT_EQ(first->items.size(), 2);
    EXPECT_EQ(first->items[0].name, QStringLiteral("tea"));
    EXPECT_EQ(first->items[1].name, QStringLiteral("milk"));
    // The line was built with "ignored" here, so this value was filled in while storing.
    EXPECT_EQ(first->items[0].previewId, QStringLiteral("a"));
    EXPECT_DOUBLE_EQ(first->items[1].price, 4.25);
    EXPECT_EQ(first->customerName, QStringLiteral("عميل"));

    // A preview without lines is accepted and takes the next number of the day.
    const auto second = previews.createPreview(preview(QStringLiteral("b"), at.addSecs(60)));
    ASSERT_TRUE(second);
    EXPECT_EQ(second->previewNo, prefix + QStringLiteral("0002"));
    EXPECT_TRUE(second->items.isEmpty());
    // Creating previews adds nothing to the sync queue.
    EXPECT_TRUE(s.queue().empty());
}

TEST(PricePreviewHelper, AFailedCreateStoresNothing)
{
    RecordsStore s;
    PricePreviewHelper &previews = s.svc->pricePreviewHelper();
    const QDateTime at(QDate(2024, 3, 7), QTime(10, 0));
    // Two lines with one id: the second insert fails.
    std::optional<PricePreview> result;
    // The result is declared outside the lambda so that it outlives the capture of the console
    // text.
    const std::string out = consoleOf([&] {
        result = previews.createPreview(preview(QStringLiteral("a"), at,
                                                {line(QStringLiteral("l1"), QStringLiteral("tea"), 1, 1),
                                                 line(QStringLiteral("l1"), QStringLiteral("milk"), 1, 1)}));
    });
    EXPECT_FALSE(result);
    // Searching backwards from position 0 can only match at the very start, so this is a "starts
    // with" test.
    EXPECT_EQ(out.rfind("Error creating preview: ", 0), 0u) << out;
    // Both counts must be zero: neither the preview nor its first line, which is valid by itself,
    // may survive the failure of the second line.
    EXPECT_EQ(s.db().scalar("SELECT COUNT(*) FROM price_previews").get<qint64>(), 0);
    EXPECT_EQ(s.db().scalar("SELECT COUNT(*) FROM price_preview_items").get<qint64>(), 0);
}

// A quotation with an amount or a quantity the program does not take is refused whole.
TEST(PricePreviewHelper, AmountsAboveTheLargestAreRefused)
{
    RecordsStore s;
    PricePreviewHelper &previews = s.svc->pricePreviewHelper();
    const QDateTime at(QDate(2024, 3, 7), QTime(10, 0));
    // Gives previews that differ only in the quantity and price of their one line. The preview's
    // own tax and total stay at 1.5 and 11.5, so they cannot be the cause of a refusal unless a
    // case changes them.
    const auto withLine = [&](double qty, double price) {
        return preview(QStringLiteral("a"), at, {line(QStringLiteral("l1"), QStringLiteral("tea"), qty, price)});
    };
    PricePreview total = withLine(1, 1);
    total.total = 1e300;
    PricePreview infinite = withLine(1, 1);
    infinite.tax = std::numeric_limits<double>::infinity();
    // The cases cover a price, a quantity, a product, a total and an infinite tax. The third has a
    // price of 1e6, which is accepted further down, but 2e6 times 1e6 makes 2e12, so the line
    // amount has to be checked as well as its factors.
    for (const PricePreview &refused : {withLine(1, 1e300), withLine(1e13, 1), withLine(2e6, 1e6), total, infinite}) {
        EXPECT_FALSE(PricePreviewHelper::refusal(refused).isEmpty());
        std::optional<PricePreview> result;
        const std::string out = consoleOf([&] { result = previews.createPreview(refused); });
        EXPECT_FALSE(result);
        EXPECT_EQ(out.rfind("Error creating preview: ", 0), 0u) << out;
    }
    EXPECT_EQ(s.db().scalar("SELECT COUNT(*) FROM price_previews").get<qint64>(), 0);
    // An accepted preview gives an empty refusal: here the line comes to 1e11.
    EXPECT_EQ(PricePreviewHelper::refusal(withLine(1e5, 1e6)), QString());
    // This reuses the id "a" of the refused previews.
    EXPECT_TRUE(previews.createPreview(withLine(1e5, 1e6)));
}

TEST(PricePreviewHelper, ListsNewestFirstAndDeletesWithLines)
{
    RecordsStore s;
    PricePreviewHelper &previews = s.svc->pricePreviewHelper();
    const QDateTime at(QDate(2024, 3, 7), QTime(10, 0));
    // Created in the order old, new, mid but dated 7 March 10:00, 8 March 10:00 and 7 March 11:00,
    // so neither the insertion order nor the running number could produce the expected list.
    ASSERT_TRUE(previews.createPreview(preview(QStringLiteral("old"), at, {line(QStringLiteral("o1"), QStringLiteral("x"), 1, 1)})));
    ASSERT_TRUE(previews.createPreview(preview(QStringLiteral("new"), at.addDays(1),
                                               {line(QStringLiteral("n1"), QStringLiteral("y"), 1, 1),
                                                line(QStringLiteral("n2"), QStringLiteral("z"), 1, 1)})));
    ASSERT_TRUE(previews.createPreview(preview(QStringLiteral("mid"), at.addSecs(3600))));

    const auto all = s.svc->rows().previews().find();
    ASSERT_EQ(all.size(), 3u);
    EXPECT_EQ(all[0].id, QStringLiteral("new"));
    EXPECT_EQ(all[1].id, QStringLiteral("mid"));
    EXPECT_EQ(all[2].id, QStringLiteral("old"));
    EXPECT_EQ(all[0].items.size(), 2);
    EXPECT_EQ(all[2].items.size(), 1);
    EXPECT_EQ(s.svc->rows().previews().find(Filter("user = ?", Json::array({"nobody"}))).size(), 0u);

    EXPECT_TRUE(previews.deletePreview(QStringLiteral("new")));
    EXPECT_FALSE(previews.findPreview(QStringLiteral("new")));
    // Counted in the table itself, since lines left behind by a deleted preview would not show up
    // in any list.
    EXPECT_EQ(s.db().scalar("SELECT COUNT(*) FROM price_preview_items WHERE previewId = 'new'").get<qint64>(), 0);
    EXPECT_EQ(s.svc->rows().previews().find().size(), 2u);
    // Deleting an id that is not stored also reports success.
    EXPECT_TRUE(previews.deletePreview(QStringLiteral("never-stored")));
}

// The list reads every line in one pass: lines stored out of their quotations' order
// (one quotation's lines between another's) and a line holding a text where a number
// belongs still come out under their own quotation, as findPreview reads them.
TEST(PricePreviewHelper, ListedLinesMatchEachQuotationRead)
{
    RecordsStore s;
    PricePreviewHelper &previews = s.svc->pricePreviewHelper();
    const QDateTime at(QDate(2024, 3, 7), QTime(10, 0));
    for (const char *id : {"a", "b", "c"}) {
        // The character code sets the time: 'a' is 97, so 5820 seconds after 10:00 is 11:37, and b
        // and c follow a minute apart. Newest first therefore gives c, b, a.
        Json row = preview(QString::fromLatin1(id), at.addSecs(id[0] * 60)).toMap();
        row["previewNo"] = std::string("PV-20240307-") + id;
        s.db().insert("price_previews", row);
    }
    const auto store = [&](const char *lineId, const char *previewId, const QString &name) {
        Json row = line(QString::fromLatin1(lineId), name, 2, 10).toMap();
        row["previewId"] = previewId;
        s.db().insert("price_preview_items", row);
    };
    store("a1", "a", QStringLiteral("x"));
    store("b1", "b", QStringLiteral("y"));
    store("a2", "a", QStringLiteral("z"));
    store("a3", "a", QStringLiteral("w"));
    // This line's preview does not exist, so it must not turn up under any other.
    store("gone", "never-stored", QStringLiteral("v"));
    store("b2", "b", QStringLiteral("u"));
    s.db().execute("UPDATE price_preview_items SET qty = '3' WHERE id = 'b2'");

    const auto all = s.svc->rows().previews().find();
    ASSERT_EQ(all.size(), 3u);
    for (const PricePreview &p : all) {
        // Compares the whole preview, lines included, so the list and the single read have to
        // agree on every compared field.
        const auto one = previews.findPreview(*p.id);
        ASSERT_TRUE(one);
        EXPECT_EQ(p, *one) << p.id->toStdString();
    }
    EXPECT_EQ(all[2].id, QStringLiteral("a"));
    ASSERT_EQ(all[2].items.size(), 3);
    EXPECT_EQ(all[2].items[1].name, QStringLiteral("z"));
    EXPECT_EQ(all[2].items[1].previewId, QStringLiteral("a"));
    ASSERT_EQ(all[1].items.size(), 2);
    // The line was stored with a quantity of 2, so 3 comes from the update above.
    EXPECT_EQ(all[1].items[1].qty, 3);
    EXPECT_TRUE(all[0].items.isEmpty());

    // Leaves b out although its lines lie between those of a; the result is c, then a with its
    // three lines.
    const auto filtered = s.svc->rows().previews().find(Filter("id IN (?, ?)", Json::array({"a", "c"})));
    ASSERT_EQ(filtered.size(), 2u);
    EXPECT_EQ(filtered[1].items.size(), 3);
}
