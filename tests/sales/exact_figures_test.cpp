// The figures of sales documents are decided exactly: what is kept of a line is a whole
// number of thousandths (a binary difference of quantities left noise that the stock
// movement carried, so the stock did not come back), a return gives back no more tax
// than the sale has left, and a document that rounds to 0.00 is refused.
#include "sales_fixture.h"

#include "l10n/language.h"
#include "models/document_refusals.h"
#include "models/quantity.h"
#include "models/sell_tab.h"
#include "services/helpers/document_support.h"
#include "services/helpers/sale_remains.h"
#include "services/helpers/sales_helper.h"

namespace {

const QString kExactClerk = QStringLiteral("clerk");
const QString kExactClerkName = QStringLiteral("Clerk");

struct SpokenLanguage
{
    QString saved = Language::current();
    explicit SpokenLanguage(const char *code) { Language::setCurrent(QString::fromLatin1(code)); }
    ~SpokenLanguage() { Language::setCurrent(saved); }
};

std::optional<Sell> returnSome(SalesStore &s, const Sell &sale, qsizetype line, double qty, std::string *console = nullptr)
{
    SellItem back = sale.items[line];
    back.qty = qty;
    std::optional<Sell> out;
    const std::string printed = consoleOf([&] {
        out = s.sales().processReturn(false, *sale.id, QStringLiteral("part"), {back}, kExactClerk, kExactClerkName);
    });
    if (console)
        *console = printed;
    return out;
}

std::optional<Sell> returnTheRest(SalesStore &s, const Sell &sale)
{
    std::optional<Sell> out;
    consoleOf([&] { out = s.sales().processReturn(true, *sale.id, QStringLiteral("rest"), {}, kExactClerk, kExactClerkName); });
    return out;
}

// Every document of the sale adds up to its header, every stored quantity is a whole
// number of thousandths, nothing is kept and the refunds end at what was charged.
void expectSettledWhole(SalesStore &s, const Sell &sale)
{
    const std::vector<Sell> after = s.svc().rows().sales().against(*sale.id);
    for (const Sell &d : after) {
        EXPECT_TRUE(DocumentSupport::linesAddUp(d))
            << d.type.toStdString() << " " << d.invoiceNo.toStdString() << ": lines "
            << FineAmount::text(DocumentSupport::linesTotal(d)) << " under " << d.total;
        for (const SellItem &line : d.items)
            EXPECT_TRUE(Quantity::thousandths(line.qty)) << QString::number(line.qty, 'g', 17).toStdString();
    }
    const SaleRemains remains(sale, after);
    EXPECT_FALSE(remains.anythingLeft());
    EXPECT_EQ(Money::cents(remains.refunded()), Money::cents(remains.charged()));
    for (const StockMovement &m : s.movements())
        EXPECT_TRUE(Quantity::thousandths(m.quantity)) << QString::number(m.quantity, 'g', 17).toStdString();
}

} // namespace

// A sale, partial returns, then the rest: the rest takes back exactly what is left of
// the line (2.309 − 1.385 − 0.554 is 0.37, where binary left 0.37000000000000011), and
// the stock comes back to what it was (binary left 100.00000000000001).
TEST(ExactFigures, WhatIsKeptOfALineIsWholeThousandthsAndTheStockComesBack)
{
    struct Case
    {
        double sold;
        std::vector<double> parts;
        double rest;
    };
    const Case cases[] = {{2.309, {1.385, 0.554}, 0.37}, {3.249, {0.974, 2.274}, 0.001}, {6, {4.2}, 1.8}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.sold);
        SalesStore s;
        const double before = s.stock(kWater);
        const auto sale = s.sales().createSale(SalesStore::sale(
            QStringLiteral("Cash"), {SalesStore::line(kWater, kBottle, QStringLiteral("Bottle"), c.sold, 10.21, 1.5315)}));
        ASSERT_TRUE(sale);
        for (const double part : c.parts)
            ASSERT_TRUE(returnSome(s, *sale, 0, part));
        const auto rest = returnTheRest(s, *sale);
        ASSERT_TRUE(rest);
        // The line kept, and where its roundings and the sale's miss what is left, the
        // rounding line.
        ASSERT_GE(rest->items.size(), 1);
        EXPECT_EQ(rest->items[0].qty, -c.rest);
        EXPECT_EQ(rest->items.size(), 1);
        EXPECT_EQ(s.stock(kWater), before);
        expectSettledWhole(s, *sale);
    }
}

// A Delayed sale at a large unit figure with credit notes, partial returns of 0.974 and
// 2.274, then the rest: the rest's line is 0.001 (binary kept -0.00099999999999988987)
// and its lines add up to its header (they came a cent under it).
TEST(ExactFigures, TheRestOfALargeSaleAfterCreditNotesAddsUpToItsHeader)
{
    SalesStore s;
    const double before = s.stock(kWater);
    Sell delayed = s.customerSale({SalesStore::line(kWater, kBottle, QStringLiteral("Bottle"), 3.249, 427570000.36,
                                                    64135500.054)},
                                  QStringLiteral("125001"));
    const auto sale = s.sales().createSale(delayed);
    ASSERT_TRUE(sale);
    for (const auto &[price, tax] : {std::pair{25654200.02, 3848130.003}, std::pair{54557616.20, 8183642.43}}) {
        SellItem note = SalesStore::line(kWater, kBottle, QStringLiteral("Bottle"), 3.249, price, tax);
        std::optional<Sell> stored;
        const std::string console = consoleOf([&] {
            stored = s.sales().createCreditNote({note}, *sale->id, QString(), kExactClerk, kExactClerkName);
        });
        ASSERT_TRUE(stored) << console;
    }
    ASSERT_TRUE(returnSome(s, *sale, 0, 0.974));
    ASSERT_TRUE(returnSome(s, *sale, 0, 2.274));
    const auto rest = returnTheRest(s, *sale);
    ASSERT_TRUE(rest);
    ASSERT_GE(rest->items.size(), 1);
    EXPECT_EQ(rest->items[0].qty, -0.001);
    EXPECT_EQ(rest->items.size(), 1);
    EXPECT_EQ(s.stock(kWater), before);
    expectSettledWhole(s, *sale);
}

// Lines of 0.05 at 10 % (twice), 1.00 at 0.5 % and 1.00 untaxed: the sale carries 0.015
// of tax, 0.02, and each return of one of the first three 0.01. After two, no tax is
// left: a third partial return gives back its lines' 1.01 with no tax, its rounding line
// taking the cent of tax it would have passed what is left by (it was refused); the rest
// gives back what is left, 0.99 for a line of 1.00.
TEST(ExactFigures, APartialReturnGivesBackNoMoreTaxThanIsLeft)
{
    SalesStore s;
    const QList<SellItem> lines = {SalesStore::line(kWater, kBottle, QStringLiteral("Bottle"), 1, 0.05, 0.005),
                                   SalesStore::line(kWater, kBottle, QStringLiteral("Bottle"), 1, 0.05, 0.005),
                                   SalesStore::line(kWater, kBottle, QStringLiteral("Bottle"), 1, 1, 0.005),
                                   SalesStore::line(kWater, kBottle, QStringLiteral("Bottle"), 1, 1, 0)};
    const auto sale = s.sales().createSale(SalesStore::sale(QStringLiteral("Cash"), lines));
    ASSERT_TRUE(sale);
    ASSERT_EQ(sale->tax, 0.02);
    for (qsizetype i = 0; i < 2; ++i) {
        const auto back = returnSome(s, *sale, i, 1);
        ASSERT_TRUE(back);
        EXPECT_EQ(back->tax, -0.01);
    }
    const auto third = returnSome(s, *sale, 2, 1);
    ASSERT_TRUE(third);
    EXPECT_EQ(third->total, -1.01);
    EXPECT_EQ(third->tax, 0);
    ASSERT_EQ(third->items.size(), 1);
    EXPECT_EQ(third->items[0].price, 1);
    EXPECT_EQ(third->items[0].tax, 0.005);
    EXPECT_TRUE(third->rounding);
    EXPECT_TRUE(DocumentSupport::linesAddUp(*third));
    const auto rest = returnTheRest(s, *sale);
    ASSERT_TRUE(rest);
    EXPECT_EQ(rest->total, -0.99);
    EXPECT_EQ(rest->tax, 0);
    expectSettledWhole(s, *sale);
}

// A Cash sale of 0.001 of an item at 2.30 comes to 0.0023: it is refused, in the
// interface language, as a quantity of 0 is, and nothing is stored (it was stored with a
// total of 0.00 and no voucher); the selling tab refuses it before checkout. A return or a
// note that comes to 0.00 is refused the same way; a sale priced 0 is still a sale.
TEST(ExactFigures, ADocumentThatRoundsToNothingIsRefused)
{
    for (const char *language : {"en", "ar"}) {
        SCOPED_TRACE(language);
        SpokenLanguage spoken(language);
        SalesStore s;
        const SellItem tiny = SalesStore::line(kWater, kBottle, QStringLiteral("Bottle"), 0.001, 2.30);
        EXPECT_FALSE(s.sales().createSale(SalesStore::sale(QStringLiteral("Cash"), {tiny})));
        const auto shown = s.alerts();
        ASSERT_EQ(shown.size(), 1u);
        EXPECT_EQ(shown[0].text, DocumentRefusals::comesToNothingText(DocumentRefusals::Document::Sale));
        EXPECT_EQ(s.count("sales"), 0);
        EXPECT_EQ(s.count("bonds"), 0);
        EXPECT_EQ(s.stock(kWater), 100);
        EXPECT_TRUE(s.queue().empty());

        SellTab tab(QStringLiteral("t1"), QStringLiteral("Sell"), {tiny});
        EXPECT_FALSE(tab.isValidForCheckout());
        EXPECT_EQ(tab.validationErrors(),
                  QStringList{DocumentRefusals::comesToNothingText(DocumentRefusals::Document::Sale)});

        const auto sale = s.sales().createSale(SalesStore::sale(
            QStringLiteral("Cash"), {SalesStore::line(kWater, kBottle, QStringLiteral("Bottle"), 2, 2.30)}));
        ASSERT_TRUE(sale);
        const int documents = s.count("sales");
        std::string console;
        EXPECT_FALSE(returnSome(s, *sale, 0, 0.001, &console));
        EXPECT_NE(console.find(DocumentRefusals::comesToNothingText(DocumentRefusals::Document::Return).toStdString()),
                  std::string::npos)
            << console;
        SellItem note = SalesStore::line(kWater, kBottle, QStringLiteral("Bottle"), 0.001, 1);
        std::optional<Sell> noted;
        console = consoleOf(
            [&] { noted = s.sales().createDebitNote({note}, *sale->id, QString(), kExactClerk, kExactClerkName); });
        EXPECT_FALSE(noted);
        EXPECT_NE(console.find(DocumentRefusals::comesToNothingText(DocumentRefusals::Document::DebitNote).toStdString()),
                  std::string::npos)
            << console;
        EXPECT_EQ(s.count("sales"), documents);
        EXPECT_EQ(s.stock(kWater), 98);
    }
}
