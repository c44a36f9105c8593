// Random purchases (a fixed seed) of two to four lines, untaxed and taxed at 15 %, in
// fractions of a unit, with a discount half the time: a part goes back to the supplier,
// then the rest. The return of the rest refunds exactly what is left of the purchase
// and its lines come to it without taxing an untaxed line, without a price or a tax
// below zero and without moving a unit price by more than the cents of rounding over
// the return's largest quantity.
#include "purchases_fixture.h"
#include "rest_checks.h"

#include "models/buy_item_list.h"
#include "services/helpers/document_support.h"
#include "services/helpers/purchase_helper.h"
#include "utils/money.h"
#include "utils/tax.h"

namespace {

RestChecks::UnitFigures boughtFigures(const BuyItem &line)
{
    return {line.name, std::abs(line.qty), line.price, line.tax, line.price, line.price + line.tax};
}

std::optional<Buy> returnToSupplier(PurchaseStore &s, const Buy &purchase, const QList<BuyItem> &lines)
{
    std::optional<Buy> out;
    const std::string printed = consoleOf([&] {
        out = s.purchases().processReturn(false, *purchase.id, QStringLiteral("rest"), lines, QStringLiteral("clerk"),
                                          QStringLiteral("Clerk"));
    });
    EXPECT_TRUE(out) << printed;
    return out;
}

} // namespace

TEST(PurchaseRest, TheReturnOfTheRestTakesTheLeftoverCentsAsTheRuleSays)
{
    PurchaseStore s;
    std::mt19937 random(58031);
    const auto pick = [&](int n) { return std::uniform_int_distribution<int>(0, n - 1)(random); };
    struct Unit
    {
        const QString &item, &unit;
        const char *name;
    };
    const Unit units[] = {{kWater, kBottle, "Bottle"}, {kWater, kBox, "Box"}, {kJuice, kCan, "Can"}, {kJuice, kCan, "Can"}};

    RestChecks::Faults faults;
    int documents = 0;
    for (int n = 0; n < 160; ++n) {
        QList<BuyItem> lines;
        for (int i = 2 + pick(3); i > 0; --i) {
            const Unit &u = units[lines.size()];
            const auto [price, tax] = splitTaxInclusive(RestChecks::randomPrice(random), pick(2) ? 15 : 0);
            BuyItem line = PurchaseStore::line(u.item, u.unit, QString::fromLatin1(u.name),
                                               RestChecks::randomQuantity(random), price, tax);
            line.name = QStringLiteral("L%1").arg(lines.size());
            line.nameEn = line.name;
            lines.append(line);
        }
        Buy purchase = s.purchase(QStringLiteral("Cash"), lines);
        purchase.discount = pick(2) ? Money::rounded(BuyItemList::totalNet(lines) * (1 + pick(20)) / 100) : 0.0;
        const BuyItemList::Header header = BuyItemList::header(lines, purchase.discount, purchase.type);
        purchase.tax = Money::rounded(header.tax);
        purchase.total = Money::rounded(header.total);
        purchase.cash = purchase.total;
        if (purchase.total < 0.05)
            continue;
        const auto bought = s.purchases().createPurchase(purchase);
        ASSERT_TRUE(bought);
        const std::string name = "purchase " + bought->invoiceNo.toStdString();

        QList<BuyItem> part, rest;
        RestChecks::splitPartAndRest(random, bought->items, part, rest);
        const auto first = returnToSupplier(s, *bought, part);
        ASSERT_TRUE(first);
        if (rest.isEmpty())
            continue;
        const auto last = returnToSupplier(s, *bought, rest);
        ASSERT_TRUE(last);
        ++documents;

        for (const Buy *back : {&*first, &*last})
            faults.check(DocumentSupport::linesAddUp(*back), "a return whose lines do not add up to it", [&] {
                return name + " return " + back->invoiceNo.toStdString() + ": lines "
                       + FineAmount::text(DocumentSupport::linesTotal(*back)) + " / "
                       + FineAmount::text(DocumentSupport::linesTax(*back)) + ", header "
                       + std::to_string(back->total) + " / " + std::to_string(back->tax);
            });
        RestChecks::checkTheRest(faults, name, "purchase", *bought, *first, *last, boughtFigures);
    }
    EXPECT_GT(documents, 100);
    faults.expectNone(documents);
}
