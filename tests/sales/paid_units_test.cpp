// A note's tax is its price change at its sold line's rate: one at another rate is
// refused, saying so in both languages. A sale whose notes an older version (or another
// device) stored at another rate is read as it stands: each return gives back what its
// units were paid, their share of the sale's and the notes' figures, never more, and the
// rounding line of the rest stays within half a cent a document and the named roundings
// of the lines. A rest whose lines do not come to what is left (an older version's
// refund beyond what its units were paid) is refused as a fault of the stored documents,
// and logged.
#include "sales_fixture.h"

#include "l10n/language.h"
#include "models/rounding_line.h"
#include "models/sell_item_list.h"
#include "services/database.h"
#include "services/helpers/document_support.h"
#include "services/helpers/sale_remains.h"
#include "services/helpers/sales_helper.h"
#include "utils/fine_amount.h"
#include "utils/money.h"

// A namespace of its own: the test files of a folder are compiled together.
namespace paid_units_test {
namespace {

const QString kClerk = QStringLiteral("clerk"), kClerkName = QStringLiteral("Clerk");

// `qty` units at `price` with `tax` and a discount of `discount` a unit (before tax).
SellItem units(double qty, double price, double tax, double discount)
{
    SellItem line = SalesStore::line(kWater, kBottle, QStringLiteral("Bottle"), qty, price, tax, discount);
    line.name = line.nameEn.emplace(QStringLiteral("Tea"));
    return line;
}

// A note on every unit kept: `price` a unit, `tax` a unit.
SellItem noteOf(double qty, double price, double tax)
{
    return units(qty, price, tax, 0);
}

// A return of `qty` units of the sale's one line, named by its id.
SellItem returnOf(const Sell &sale, double qty)
{
    SellItem back = sale.items[0];
    back.qty = qty;
    return back;
}

// The sale of the lines with the header they make.
std::optional<Sell> sell(SalesStore &s, const QList<SellItem> &lines)
{
    return s.sales().createSale(SalesStore::sale(QStringLiteral("Cash"), lines));
}

} // namespace

// A debit or credit note at 0 % on a line sold at 15 % would move the line's rate, and
// its discount would be taxed at that: refused, naming the tax at the line's rate, in the
// interface language; the same note at the line's rate is stored.
TEST(PaidUnits, ANoteAtAnotherRateThanItsLineIsRefused)
{
    SalesStore s;
    s.signIn(true);
    const auto sale = sell(s, {units(1000, 100, 15, 20)});
    ASSERT_TRUE(sale);
    struct Case
    {
        const char *what;
        bool credit;
        const char *language;
        const char *said;
    };
    const Case cases[] = {
        {"a debit at 0 %", false, "en",
         "The note's tax on Tea (0.00 a unit) is not its price change at the line's rate (15 %: 1.50): nothing was "
         "stored"},
        {"a credit at 0 %", true, "en",
         "The note's tax on Tea (0.00 a unit) is not its price change at the line's rate (15 %: 1.50): nothing was "
         "stored"},
        {"a debit at 0 %, in Arabic", false, "ar",
         "ضريبة الإشعار على \u2068Tea\u2069 (\u20660.00\u2069 للوحدة) ليست ضريبة تعديل السعر بنسبة البند "
         "(\u206615 %\u2069: \u20661.50\u2069): لم يُحفظ شيء"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        Language::setCurrent(QString::fromLatin1(c.language));
        std::optional<Sell> note;
        const std::string said = consoleOf([&] {
            note = c.credit ? s.sales().createCreditNote({noteOf(1000, 10, 0)}, *sale->id, QString(), kClerk, kClerkName)
                            : s.sales().createDebitNote({noteOf(1000, 10, 0)}, *sale->id, QString(), kClerk, kClerkName);
        });
        Language::setCurrent(QStringLiteral("en"));
        EXPECT_FALSE(note);
        EXPECT_EQ(said, std::string("Validation Error - sales[new]: ") + c.said + "\n");
    }
    EXPECT_EQ(s.count("sales"), 1);
    EXPECT_TRUE(s.sales().createDebitNote({noteOf(1000, 10, 1.5)}, *sale->id, QString(), kClerk, kClerkName));
}

// Histories of an older store, whose note at 0 % on a discounted line at 15 % was stored
// as it was handed: each return gives back what its units were paid (the sale's line and
// the note, each at its own rate), in amount and tax, and the rest exactly what is left,
// its rounding line within half a cent a document.
TEST(PaidUnits, AnOlderStoresNoteAtAnotherRateGivesBackWhatTheUnitsWerePaid)
{
    struct Part
    {
        double qty;
        double total, tax; // what the return gives back
    };
    struct Case
    {
        const char *what;
        SellItem sold;
        SellItem note;
        bool credit;
        std::vector<Part> parts; // the last takes everything left
    };
    const Case cases[] = {
        // 92.00 + a debit of 10.00 a unit: each unit was paid 102.00, 12.00 of it tax (the
        // last version gave back 51,138.00 with 6,138.00 of tax for the first 500).
        {"a debit at 0 %", units(1000, 100, 15, 20), noteOf(1000, 10, 0), false,
         {{500, 51000, 6000}, {500, 51000, 6000}}},
        // A credit of 10.00 a unit: 82.00 each, the tax as sold.
        {"a credit at 0 %", units(1000, 100, 15, 20), noteOf(1000, 10, 0), true,
         {{500, 41000, 6000}, {500, 41000, 6000}}},
        // 1,150.00 + 4,000.00 a unit: the first 500 gave back the whole sale's tax.
        {"a debit as large as the price", units(1000, 5000, 750, 4000), noteOf(1000, 4000, 0), false,
         {{500, 2575000, 75000}, {500, 2575000, 75000}}},
        // 12.7765 + 3.00 a unit: 333 units give back 5,253.57 (tax 554.94) each, the last
        // unit what is left.
        {"tea, 333 units at a time", units(1000, 12.17, 1.8255, 1.06), noteOf(1000, 3, 0), false,
         {{333, 5253.57, 554.94}, {333, 5253.57, 554.94}, {333, 5253.57, 554.94}, {1, 15.79, 1.68}}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        SalesStore s;
        s.signIn(true);
        const auto sale = sell(s, {c.sold});
        ASSERT_TRUE(sale);
        ASSERT_TRUE(s.storeNoteAsOlderVersion(*sale, {c.note}, c.credit));
        for (size_t i = 0; i < c.parts.size(); ++i) {
            SCOPED_TRACE(i);
            const Part &part = c.parts[i];
            const bool last = i + 1 == c.parts.size();
            const SaleRemains before(*sale, s.svc().rows().sales().against(*sale->id));
            const SalesHelper::ReturnPlan plan = SalesHelper::planReturn(before, {returnOf(*sale, part.qty)}, false);
            std::optional<Sell> back;
            const std::string said = consoleOf([&] {
                back = s.sales().processReturn(false, *sale->id, QString(), {returnOf(*sale, part.qty)}, kClerk,
                                               kClerkName);
            });
            ASSERT_TRUE(back) << said;
            EXPECT_EQ(Money::cents(-back->total), Money::cents(part.total));
            EXPECT_EQ(Money::cents(-back->tax), Money::cents(part.tax));
            EXPECT_TRUE(DocumentSupport::linesAddUp(*back));
            // The units with their discount at the sold line's rate, and the note's move on
            // a line of its own at 0 %.
            EXPECT_EQ(back->items[0].price, c.sold.price);
            EXPECT_EQ(back->items[0].tax, c.sold.tax);
            ASSERT_GE(back->items.size(), 2);
            EXPECT_EQ(back->items[1].price, c.credit ? -c.note.price : c.note.price);
            EXPECT_EQ(back->items[1].tax, 0);
            EXPECT_TRUE(plan.settlement.withinBound());
            // A rounding line only where the one rounding of each document left a cent.
            const RoundingLine::Bound &bound = plan.settlement.bound;
            EXPECT_LE(std::llabs(qint64(FineAmount::cents(plan.settlement.rounding.value))),
                      last ? FineAmount::cents(bound.value()) + 1 : 0);
        }
        EXPECT_FALSE(SaleRemains(*sale, s.svc().rows().sales().against(*sale->id)).anythingLeft());
        EXPECT_EQ(s.stock(kWater), 100);
    }
}

// A sale of 100 × 1,000.00 (tax 150.00, a discount of 100.00 a unit) with an older
// version's debit of 500.00 a unit at 0 %. The rest as the last version priced it (each
// unit at 1,500.00 with 150.00 of tax, the rate the note left, its discount taxed at that)
// would carry a rounding line of -500.00 (tax -500.00), which its bound took in by
// measuring it: the bound is half a cent a document and the named roundings of the lines,
// and that rest lies beyond it. Once the last version stored a return so priced, the rest
// of the sale does not add up: it is refused as a fault of the stored documents, said so
// and logged, and nothing is stored.
TEST(PaidUnits, ARestThatIsNotWhatIsLeftIsRefusedAsAFault)
{
    SalesStore s;
    s.signIn(true);
    const auto sale = sell(s, {units(100, 1000, 150, 100)});
    ASSERT_TRUE(sale);
    ASSERT_TRUE(s.storeNoteAsOlderVersion(*sale, {noteOf(100, 500, 0)}, false));

    // The last version's rest: the sold line with the note in its price and tax.
    const SaleRemains remains(*sale, s.svc().rows().sales().against(*sale->id));
    SellItem blended = units(100, 1500, 150, 100);
    const DocumentRemains::Exact lastVersions = SaleRemains::own({blended});
    RoundingLine::Bound mine;
    mine.addLine(blended.rateSteps());
    const DocumentRemains::Settlement rest = remains.settlement(lastVersions, remains.left(), mine);
    EXPECT_EQ(rest.rounding.value, FineAmount::ofCents(-50000));
    EXPECT_EQ(rest.rounding.tax, FineAmount::ofCents(-50000));
    EXPECT_FALSE(rest.withinBound());
    EXPECT_LT(rest.bound.value(), FineAmount::ofCents(2));
    // This version's rest of the same history is what is left, to the cent.
    EXPECT_TRUE(SalesHelper::planReturn(remains, {}, true).settlement.rounding.isZero());

    // Half of it came back by the last version, at those figures: 77,000.00 where its
    // units were paid 76,750.00.
    Sell back;
    back.id = QStringLiteral("last-versions-return");
    back.invoiceId = sale->id;
    back.invoiceNo = QStringLiteral("000000099");
    back.type = QStringLiteral("Return");
    back.user = kClerk;
    back.userName = kClerkName;
    SellItem half = units(50, 1500, 150, 100);
    const SellItemList::Header header = SellItemList::header({half});
    back.total = -double(header.total) / 100;
    back.tax = -double(header.tax) / 100;
    back.discount = -double(header.discount) / 100;
    back.createdAt = DateTimes::now();
    ASSERT_EQ(back.total, -77000);
    s.db().insert("sales", back.toMap());
    half.qty = -50;
    s.db().insert("sales_items", half.toMap(*back.id));

    std::optional<Sell> refused;
    std::string diagnostics;
    const std::string said = consoleOf([&] {
        diagnostics = diagnosticsOf(
            [&] { refused = s.sales().processReturn(true, *sale->id, QString(), {}, kClerk, kClerkName); });
    });
    EXPECT_FALSE(refused);
    EXPECT_NE(said.find("The return's lines come -250.000 away from its amount, more than the roundings of its documents "
                        "can leave (0.020): nothing was stored. The stored documents of this sale or purchase need "
                        "checking."),
              std::string::npos)
        << said;
    EXPECT_NE(diagnostics.find("the stored documents of the sale do not add up"), std::string::npos) << diagnostics;
    EXPECT_EQ(s.count("sales"), 3);
}

} // namespace paid_units_test
