// A shop's documents, each made as its screen makes it and checked as its screen checks
// it first: a sale from a sale tab (its lines as the selling screen adds and edits them,
// the invoice discount spread by the tab, the payment dialog's result, Checkout), a
// return as the return dialog names its lines (SaleRemains), a credit or debit note of
// the price adjustment dialog's lines (PriceNote::line), a purchase from the purchase
// entry (BuyEntry, its header BuyItemList::header), a purchase return as its dialog
// names the bought lines, a voucher as the voucher screen fills it. A refusal is logged
// with its reason, in the words the screen would show.
#include "shop_record_shop.h"

#include "models/price_note.h"
#include "models/sell_item_add_ons.h"
#include "models/sell_item_discount.h"
#include "models/sell_item_list.h"
#include "models/sell_tab.h"
#include "models/transaction_result.h"
#include "screens/finance/bond_screen.h"
#include "screens/purchases/buy_entry.h"
#include "screens/purchases/purchase_return_dialog.h"
#include "services/checkout.h"
#include "services/database_service.h"
#include "services/enhanced_sales_extension.h"
#include "services/helpers/bond_helper.h"
#include "services/helpers/purchase_helper.h"
#include "services/helpers/purchase_remains.h"
#include "services/helpers/sale_remains.h"
#include "services/helpers/sales_helper.h"
#include "utils/date_time.h"
#include "utils/fine_amount.h"
#include "utils/money.h"

#include <algorithm>
#include <cmath>

namespace ShopRecord {

namespace {

// The turn counters index this list modulo 4, so any four sales or purchases in a row take each
// type once. Reordering it changes the shops a seed gives.
const char *const kTypes[] = {"Cash", "E-Payment", "Dual", "Delayed"};

// A quantity as the quantity dialog takes it: whole units, or up to three decimals.
double typedQuantity(Draw &draw)
{
    // Thousandths are drawn as an integer and then divided: 1 to 4999 gives 0.001 to 4.999. Only
    // the chosen branch draws.
    return draw.chance(50) ? draw.between(1, 6) : draw.between(1, 4999) / 1000.0;
}

QString money(double amount)
{
    // Two decimals with a point whatever the locale, so 1234.5 reads "1234.50". It serves the log
    // lines and also the discounts handed over as typed text.
    return QString::number(amount, 'f', 2);
}

// So many thousandths of `most`, drawn: all of it now and then, else a part.
double partOf(Draw &draw, double most)
{
    // A quantity of 2.5, counted as 2500 thousandths, gives a part from 0.001 to 2.5. With one
    // thousandth or less there is nothing to divide, so `most` comes back before the chance is
    // drawn.
    const qint64 thousandths = FineAmount::thousandths(most);
    if (thousandths <= 1 || draw.chance(35))
        return most;
    // The cap of 1000000 thousandths keeps the cast to int in range, so a drawn part is at most
    // 1000 units however large `most` is.
    return draw.between(1, int(std::min<qint64>(thousandths, 1000000))) / 1000.0;
}

} // namespace

// Fills a tab line by line, puts it through the checks in order, then stores it with the sales
// helper. A refusal ends the step with one log entry and no sale kept. Each choice draws from the
// shared m_draw, so adding, dropping or moving a draw changes everything made after it.
void Shop::sell()
{
    tick();
    // The turn moves on before any check, so a refused sale uses up its type and the next sale
    // takes the following one.
    const QString type = QString::fromLatin1(kTypes[m_saleTurn++ % 4]);
    SellTab tab(QStringLiteral("tab-1"), QStringLiteral("Tab 1"));
    // n counts additions, not lines: a unit drawn twice joins its earlier line, so the tab may end
    // with fewer lines than were drawn.
    for (int n = m_small ? m_draw.between(1, 5) : m_draw.between(1, 20); n > 0; --n) {
        if (!m_services.empty() && m_draw.chance(12)) {
            // A service as the add-service dialog makes it: a typed price and quantity.
            const Item &service = m_services[size_t(m_draw.below(int(m_services.size())))];
            // The price is drawn in cents, 5.00 to 60.00, and already includes the tax. The
            // service goes in as a finished line, without the edits that goods get below.
            SellItem line;
            line.item = service.id.value_or(QString());
            line.category = service.category.value_or(QString());
            line.name = service.name;
            line.nameEn = service.nameEn;
            line.qty = m_draw.between(1, 3);
            line.setPriceWithTax(m_draw.amount(500, 6000), service.taxPerc);
            line.discount = 0;
            tab.addItem(line);
            continue;
        }
        // Goods and each item's units must not be empty: below(0) answers 0, and the index would
        // then read past the end.
        const Item &item = m_goods[size_t(m_draw.below(int(m_goods.size())))];
        const ItemUnit &unit = item.units[size_t(m_draw.below(int(item.units.size())))];
        // As the selling screen adds a unit: one more on its line, or a new line of one,
        // which the line dialogs then edit: a quantity, a price typed over, a discount
        // within the unit's minimum, an add-on.
        const qsizetype count = tab.itemCount();
        // addUnit answers the index of the unit's line whether it is new or not, so the count
        // taken before the call is what tells the two apart.
        const qsizetype at = tab.addUnit(item, unit);
        // An unchanged count means the unit joined a line already there; that line keeps the edits
        // it was given when it was new.
        if (tab.itemCount() == count)
            continue;
        // A copy: nothing below reaches the tab until updateItem puts the line back.
        SellItem line = tab.sellItems()[at];
        if (m_draw.chance(45))
            line.qty = typedQuantity(m_draw);
        // The unit price times 80 and 120 is 80 and 120 percent of it in cents: 10.00 gives bounds
        // of 800 and 1201. The added 1 keeps the upper bound above the lower for a price of zero.
        if (m_draw.chance(12))
            line = line.repricedWithTax(m_draw.amount(int(unit.price * 80), int(unit.price * 120) + 1),
                                        [&item] { return item.taxPerc; });
        if (m_draw.chance(25)) {
            // Taken after the repricing, because the room for a discount follows from the line's
            // present price. With 250 cents of room the discount is 0.01 to 2.50 a unit; with less
            // than a cent the line stays undiscounted. The draw is capped at 1000.00.
            const qint64 most = Money::cents(SellItemDiscount::maxPerUnit(line, unit.minSellPrice));
            if (most >= 1)
                line = line.discountedWithTax(m_draw.between(1, int(std::min<qint64>(most, 100000))) / 100.0);
        }
        if (!m_addOns.empty() && m_draw.chance(15)) {
            const Item &addOn = m_addOns[size_t(m_draw.below(int(m_addOns.size())))];
            SellItemAddOns::add(line, addOn.id.value_or(QString()), addOn.price.value_or(0.0));
        }
        // Must come before the next addition and before the invoice discount, which both work from
        // the tab's own lines.
        tab.updateItem(at, line);
    }
    // The invoice discount typed into the tab, within what the minimum prices allow.
    if (m_draw.chance(30)) {
        // Asked for once all lines are final, since the allowed discount depends on them. It is
        // drawn in cents, up to 10000.00, and passed on as text with two decimals.
        const qint64 most = Money::cents(SellItemList::totalAllowedDisc(tab.sellItems()));
        if (most >= 1)
            tab.applyInvoiceDiscount(money(m_draw.between(1, int(std::min<qint64>(most, 1000000))) / 100.0));
    }
    std::optional<Account> customer;
    // A delayed sale takes a customer without drawing the chance; other types have one about a
    // third of the time. The credit limit check below dereferences the customer and relies on
    // this.
    if (type == QLatin1String("Delayed") || m_draw.chance(35))
        customer = m_customers[size_t(m_draw.below(int(m_customers.size())))];
    tab.setCustomer(customer);

    // Worded before the checks, so that each refusal below names the sale the same way, with the
    // lines really on the tab.
    const QString what = QStringLiteral("sale %1 of %2 lines").arg(type).arg(tab.itemCount());
    // The checkout flow's checks, then the payment dialog's result.
    if (!tab.isValidForCheckout()) {
        refused(what, tab.validationErrors().join(QLatin1Char('\n')));
        return;
    }
    if (type == QLatin1String("Delayed")) {
        // The limit is asked about the tab's total, before anything is built or stored.
        if (const auto refusal = m_svc.salesHelper().creditLimitRefusal(*customer->id, tab.totalPrice())) {
            refused(what, refusal->title + QStringLiteral(": ") + refusal->message);
            return;
        }
    }
    const double total = Checkout::saleTotal(tab);
    // E-Payment and Delayed keep these zeros; the branches below replace the result for Cash and
    // Dual alone.
    TransactionResult result{.paidAmount = 0, .cashAmount = 0.0, .shouldPrint = true};
    if (type == QLatin1String("Cash")) {
        // The cash handed over: the total, or the next five above it.
        const double tendered = m_draw.chance(50) ? total : std::ceil(total / 5) * 5;
        // For a total of 23.40 the cash is 23.40 or 25.00; a total of 25.00 stays 25.00 either
        // way. The paid amount remains the total, not the cash handed over.
        result = {.paidAmount = total, .cashAmount = tendered, .shouldPrint = true};
    } else if (type == QLatin1String("Dual")) {
        // The cash share is 10 to 90 percent, rounded: a total of 200.00 and a draw of 35 give
        // 70.00 in cash, with the whole 200.00 as paid.
        result = {.paidAmount = total, .cashAmount = Money::rounded(total * m_draw.between(10, 90) / 100), .shouldPrint = true};
    }
    const Sell sale = Checkout::buildSale(type, tab, result, m_svc.user());
    QString said;
    const std::optional<Sell> sold = attempt(said, [&] { return m_svc.salesHelper().createSale(sale); });
    if (!sold) {
        refused(what, said);
        return;
    }
    // Stored sales alone enter this list, oldest first; the returns and the notes choose from it.
    m_sales.push_back(sold->id.value_or(QString()));
    // Each arg call fills the lowest placeholders still open, so the calls must follow the order
    // of the numbers in the text.
    stored(QStringLiteral("sale"), QStringLiteral("sale %1 %2: %3 lines, total %4, tax %5, discount %6")
                                       .arg(sold->invoiceNo, type)
                                       .arg(sold->items.size())
                                       .arg(money(sold->total), money(sold->tax), money(sold->discount)));
}

// Picks at random among the stored sales with something left to return or credit. Each is read
// from the store again with the documents made against it, so earlier returns and notes count.
// Answers nothing, and draws nothing, when no sale qualifies.
std::optional<Sell> Shop::keptSale()
{
    std::vector<Sell> kept;
    for (const QString &id : m_sales) {
        const std::optional<Sell> sale = m_svc.salesHelper().findSale(id);
        if (sale && SaleRemains(*sale, m_svc.rows().sales().against(id)).anythingLeft())
            kept.push_back(*sale);
    }
    if (kept.empty())
        return std::nullopt;
    return kept[size_t(m_draw.below(int(kept.size())))];
}

// Chooses a sale, builds the returned lines from what remains of it, and passes them through the
// plan, the dialog's checks and the helper's validation before storing.
void Shop::returnSale()
{
    tick();
    const int turn = m_returnTurn++;
    // The pick and its draw are made on each turn, even where the loop below replaces it. That
    // loop has no break, so the latest of the fully returned sales wins; with none, this pick
    // stands.
    std::optional<Sell> sale = keptSale();
    // Now and then the whole of a sale returned already, which the sales helper refuses.
    if (turn % 7 == 6)
        for (const QString &id : m_sales)
            if (const auto done = m_svc.salesHelper().findSale(id);
                done && !SaleRemains(*done, m_svc.rows().sales().against(id)).anythingLeft())
                sale = done;
    if (!sale)
        return;
    const QString saleId = sale->id.value_or(QString());
    // Read once and given to both the remains and validateReturn, so that the two judge the same
    // state of the sale.
    const std::vector<Sell> earlier = m_svc.rows().sales().against(saleId);
    const SaleRemains remains(*sale, earlier);
    // The whole switch, or the quantities typed on some of the sold lines' tiles.
    const bool full = turn % 3 == 2;
    QList<SellItem> lines;
    // On a whole return the loop does not run and the list stays empty.
    for (qsizetype i = 0; !full && i < sale->items.size(); ++i) {
        const double most = remains.returnable(i);
        // Lines with nothing left are passed over without a draw. The last sold line is taken if
        // none was chosen before it: of three lines with two passed over, the third goes in even
        // when its chance fails, provided some of it remains.
        if (!(most > 0) || (!m_draw.chance(40) && !(lines.isEmpty() && i + 1 == sale->items.size())))
            continue;
        SellItem line = remains.adjustedLine(i, partOf(m_draw, most));
        // The line takes the sold line's own id, which ties the returned quantity to the line it
        // came from.
        line.id = sale->items[i].id;
        line.extras.clear();
        lines.append(line);
    }
    const QString what = QStringLiteral("return of sale %1 (%2)").arg(sale->invoiceNo, full ? QStringLiteral("whole")
                                                                                            : QStringLiteral("lines"));
    // Given the same lines and switch as processReturn below, so the amount checked here belongs
    // to the return that is asked for.
    const SalesHelper::ReturnPlan plan = SalesHelper::planReturn(remains, full ? QList<SellItem>() : lines, full);
    // The order of the checks decides which reason is logged: an amount too high first, then an
    // empty choice, then the helper's own refusals.
    if (!remains.refundFits(plan.amount)) {
        refused(what, QStringLiteral("Return amount cannot exceed original sale total"));
        return;
    }
    // Asked of chosen lines alone; a whole return with a zero amount goes on to validateReturn.
    if (!full && !(plan.amount > 0)) {
        refused(what, QStringLiteral("Please select items to return"));
        return;
    }
    const QStringList refusals = m_svc.salesHelper().validateReturn(*sale, lines, full, earlier);
    if (!refusals.isEmpty()) {
        refused(what, refusals.join(QLatin1Char('\n')));
        return;
    }
    QString said;
    const std::optional<Sell> back = attempt(said, [&] {
        return EnhancedSalesExtension::processReturn(m_svc, full, saleId, QStringLiteral("Customer returned goods"),
                                                     full ? QList<SellItem>() : lines, m_user.id.value_or(QString()),
                                                     m_user.name);
    });
    if (!back) {
        // The attempt can come back empty without words; the fallback gives the log a reason all
        // the same.
        refused(what, said.isEmpty() ? QStringLiteral("Failed to process return") : said);
        return;
    }
    stored(QStringLiteral("return"), QStringLiteral("return %1 of sale %2: %3 lines, total %4, tax %5")
                                         .arg(back->invoiceNo, sale->invoiceNo)
                                         .arg(back->lines().size())
                                         .arg(money(back->total), money(back->tax)));
}

// Works on products, not sold lines: for each one chosen a new price is set against the price the
// earlier notes left, and the difference on the quantity still kept becomes a note line.
void Shop::notePrices()
{
    tick();
    // Credit on even turns, debit on odd ones. The turn is counted before a sale is sought, so one
    // without a sale still uses up its kind.
    const bool credit = m_noteTurn++ % 2 == 0;
    const PriceNote::Kind kind = credit ? PriceNote::Kind::Credit : PriceNote::Kind::Debit;
    const std::optional<Sell> sale = keptSale();
    if (!sale)
        return;
    const QString saleId = sale->id.value_or(QString());
    const std::vector<Sell> earlier = m_svc.rows().sales().against(saleId);
    const SaleRemains remains(*sale, earlier);
    // A new price typed on some of the products' cards, a part below or above the price
    // the earlier notes left.
    QList<SellItem> lines;
    for (size_t p = 0; p < remains.products().size(); ++p) {
        const SaleRemains::Product &product = remains.products()[p];
        const double kept = FineAmount::quantity(remains.kept(p));
        // Until a line is in the list, each product still kept is tried without a draw; after that
        // each has a 40 percent chance.
        if (!(kept > 0) || (!lines.isEmpty() && !m_draw.chance(40)))
            continue;
        const double unitPrice = remains.unitLine(product).price;
        const int percent = m_draw.between(3, 45);
        // At 10 percent a price of 20.00 becomes 18.00 on a credit note and 22.00 on a debit note.
        // With at most 45 percent off, a credit leaves more than half the price.
        double newPrice = Money::rounded(unitPrice * (credit ? 100 - percent : 100 + percent) / 100);
        // Half a cent further in the note's own direction: 18.00 becomes 17.995, and 22.00 becomes
        // 22.005.
        if (m_draw.chance(30))
            newPrice += credit ? -0.005 : 0.005;
        // On a very small price the rounding can undo the change, and a product whose price did
        // not move gets no line. The product's first sold line stands for all of its lines.
        if (PriceNote::move(kind, kept, unitPrice, newPrice) > 0)
            lines.append(PriceNote::line(kind, sale->items[product.lines.front()], kept, unitPrice, newPrice));
    }
    // Nothing to change is not a refusal: the step ends without a log entry.
    if (lines.isEmpty())
        return;
    const QString what = QStringLiteral("%1 note of sale %2").arg(credit ? QStringLiteral("credit") : QStringLiteral("debit"),
                                                                 sale->invoiceNo);
    // A credit is measured against what remains of the sale and must fit in it; a debit adds to
    // the sale, so its total has no such limit here.
    const double total = credit ? remains.refundOf(lines) : SaleRemains::chargeOf(lines);
    if (credit && !remains.creditFits(total)) {
        refused(what, QStringLiteral("Credit amount cannot exceed original sale total"));
        return;
    }
    if (!(total > 0)) {
        refused(what, QStringLiteral("Please adjust item prices"));
        return;
    }
    const QStringList refusals = credit ? m_svc.salesHelper().validateCreditNote(*sale, lines, earlier)
                                        : m_svc.salesHelper().validateDebitNote(*sale, lines, earlier);
    if (!refusals.isEmpty()) {
        refused(what, refusals.join(QLatin1Char('\n')));
        return;
    }
    const QString reason = credit ? QStringLiteral("Reason for Credit Note") : QStringLiteral("Price adjustment");
    QString said;
    const std::optional<Sell> note = attempt(said, [&] {
        return credit ? EnhancedSalesExtension::createCreditNote(m_svc, lines, saleId, reason,
                                                                 m_user.id.value_or(QString()), m_user.name)
                      : EnhancedSalesExtension::createDebitNote(m_svc, lines, saleId, reason,
                                                                m_user.id.value_or(QString()), m_user.name);
    });
    if (!note) {
        refused(what, said.isEmpty() ? QStringLiteral("Failed to create the note") : said);
        return;
    }
    stored(credit ? QStringLiteral("credit note") : QStringLiteral("debit note"),
           QStringLiteral("%1 %2 of sale %3: %4 lines, total %5, tax %6")
               .arg(note->type, note->invoiceNo, sale->invoiceNo)
               .arg(note->lines().size())
               .arg(money(note->total), money(note->tax)));
}

// Builds the purchase through BuyEntry, lets the entry validate it, then stores it with the
// purchase helper. Stored purchases are what returnPurchase later draws from.
void Shop::buy()
{
    tick();
    const QString type = QString::fromLatin1(kTypes[m_buyTurn++ % 4]);
    BuyEntry entry;
    entry.setSupplier(m_suppliers[size_t(m_draw.below(int(m_suppliers.size())))]);
    for (int n = m_small ? m_draw.between(1, 4) : m_draw.between(1, 10); n > 0; --n) {
        const Item &item = m_goods[size_t(m_draw.below(int(m_goods.size())))];
        const ItemUnit &unit = item.units[size_t(m_draw.below(int(item.units.size())))];
        // The edits below go to the line at this index, whichever addition made it.
        const int at = entry.addItem(item, unit);
        // Four times a typed quantity: 4 to 24 in steps of 4, or 0.004 to 19.996.
        if (m_draw.chance(50))
            entry.changeQuantity(at, typedQuantity(m_draw) * 4);
        // Between 70 and about 110 percent of the purchase price, in cents: 5.00 gives bounds of
        // 350 and 551.
        if (m_draw.chance(30))
            entry.changePrice(at, m_draw.amount(int(unit.purchasePrice * 70), int(unit.purchasePrice * 110) + 1));
        // Counted from the history's day, not the system's: a purchase of 5 January with a draw of
        // 30 expires on 4 February at midnight.
        if (m_draw.chance(25))
            entry.setExpiryDate(at, QDateTime(m_now.date().addDays(m_draw.between(30, 110)), QTime(0, 0)));
    }
    // The invoice discount typed, now and then more than the purchase's net amount.
    if (m_draw.chance(35)) {
        const qint64 net = Money::cents(entry.netPrice());
        // One time in ten the discount is 0.01 to 5.00 above the net amount; otherwise it is up to
        // a tenth of it, so 80.00 gives 0.01 to 8.00. The floor of 1 keeps the range valid when a
        // tenth is less than a cent.
        const qint64 cents = m_draw.chance(10) ? net + m_draw.between(1, 500)
                                               : m_draw.between(1, int(std::max<qint64>(1, net / 10)));
        entry.setDiscountText(money(cents / 100.0));
    }
    const QString what = QStringLiteral("purchase %1 of %2 lines").arg(type).arg(entry.lineCount());
    if (const QStringList errors = entry.validationErrors(); !errors.isEmpty()) {
        refused(what, errors.join(QLatin1Char('\n')));
        return;
    }
    const Buy purchase = entry.buildPurchase(type, m_user, DateTimes::now());
    QString said;
    const std::optional<Buy> bought = attempt(said, [&] { return m_svc.purchaseHelper().createPurchase(purchase); });
    if (!bought) {
        // The purchase helper prints its refusal: it is asked for it again.
        refused(what, said.isEmpty() ? m_svc.purchaseHelper().validatePurchase(purchase).join(QLatin1Char('\n')) : said);
        return;
    }
    m_purchases.push_back(bought->id.value_or(QString()));
    stored(QStringLiteral("purchase"), QStringLiteral("purchase %1 %2: %3 lines, total %4, tax %5, discount %6")
                                           .arg(bought->invoiceNo, type)
                                           .arg(bought->items.size())
                                           .arg(money(bought->total), money(bought->tax), money(bought->discount)));
}

// Picks a purchase with something left as keptSale does for sales, then returns the whole of it,
// its remaining lines, or parts of some lines.
void Shop::returnPurchase()
{
    tick();
    const int turn = m_purchaseReturnTurn++;
    std::vector<Buy> left;
    for (const QString &id : m_purchases) {
        const std::optional<Buy> purchase = m_svc.purchaseHelper().findPurchase(id);
        if (purchase && PurchaseRemains(*purchase, m_svc.rows().purchases().against(id)).anythingLeft())
            left.push_back(*purchase);
    }
    if (left.empty())
        return;
    const Buy purchase = left[size_t(m_draw.below(int(left.size())))];
    const QString purchaseId = purchase.id.value_or(QString());
    const PurchaseRemains remains(purchase, m_svc.rows().purchases().against(purchaseId));
    // The dialog's whole switch (the rest, line by line, after earlier returns), or the
    // quantities typed on some of the bought lines.
    const bool full = turn % 3 == 1;
    // The helper's whole return is used for an untouched purchase alone. If 4 of 10 units went
    // back before, a full turn sends a line of the remaining 6 with this switch off.
    const bool whole = full && !remains.returnedBefore();
    QList<BuyItem> lines;
    for (qsizetype i = 0; !whole && i < purchase.items.size(); ++i) {
        const double most = FineAmount::quantity(remains.lines()[size_t(i)].left());
        // A full turn takes each line with something left, without a draw. Otherwise a line has a
        // 45 percent chance, and the last one is taken if none was chosen before it.
        if (!(most > 0) || (!full && !m_draw.chance(45) && !(lines.isEmpty() && i + 1 == purchase.items.size())))
            continue;
        BuyItem line = remains.boughtLine(i, full ? most : partOf(m_draw, most));
        line.id = purchase.items[i].id;
        lines.append(line);
    }
    const QString what = QStringLiteral("return of purchase %1 (%2)").arg(purchase.invoiceNo, full ? QStringLiteral("whole")
                                                                                                  : QStringLiteral("lines"));
    // Planned from the same lines and switch that processReturn gets, so an empty return stops
    // here and is logged instead of being sent.
    if (!(PurchaseHelper::planReturn(remains, lines, whole).amounts.amount > 0)) {
        refused(what, QStringLiteral("nothing to give back"));
        return;
    }
    QString said;
    const SavedDocument<Buy> back = attempt(said, [&] {
        return m_svc.purchaseHelper().processReturn(whole, purchaseId, PurchaseReturnDialog::kReason, lines,
                                                    m_user.id.value_or(QString()), m_user.name);
    });
    if (!back) {
        // The saved document can carry its own refusal, which comes first; without one the words
        // of the attempt are logged.
        refused(what, back.refusal() ? back.refusal()->text() : said);
        return;
    }
    stored(QStringLiteral("purchase return"), QStringLiteral("purchase return %1 of purchase %2: %3 lines, total %4")
                                                  .arg(back->invoiceNo, purchase.invoiceNo)
                                                  .arg(back->lines().size())
                                                  .arg(money(back->total)));
}

// Chooses the two accounts by turn, fills the voucher from them and stores it. A receipt, a
// payment and a transfer follow one another, so three vouchers in a row cover each kind.
void Shop::voucher()
{
    tick();
    const int kind = m_voucherTurn++ % 3;
    // A receipt from a customer, a payment to a supplier or an expense, a transfer from
    // the cash box to the bank, as the voucher screen fills them.
    std::optional<Account> from, to;
    if (kind == 0) {
        // Read from the store by id instead of using the copy in m_customers, so the voucher is
        // filled from the account as stored now. The account must exist, for the answer is
        // dereferenced unchecked.
        from = *m_svc.accountById(*m_customers[size_t(m_draw.below(int(m_customers.size())))].id);
        to = chartAccount(QStringLiteral("12101"));
    } else if (kind == 1) {
        from = chartAccount(QStringLiteral("12101"));
        to = m_draw.chance(50) ? *m_svc.accountById(*m_suppliers[size_t(m_draw.below(int(m_suppliers.size())))].id)
                               : *m_svc.accountById(*m_expense.id);
    } else {
        from = chartAccount(QStringLiteral("12101"));
        to = chartAccount(QStringLiteral("12102"));
    }
    Bond bond;
    bond.serialNo = m_svc.bondHelper().nextSerialNo();
    bond.fromAccount = from->id.value_or(QString());
    bond.fromName = from->name;
    bond.toAccount = to->id.value_or(QString());
    bond.toName = to->name;
    bond.price = m_draw.amount(500, 90000);
    // The type follows from the pair of accounts, so both must be chosen before this.
    bond.type = BondScreen::bondTypeFor(from, to);
    bond.user = m_user.id.value_or(QString());
    bond.userName = m_user.name;
    // 0 gives a note ending in a code from CC001 to CC006, 1 a fixed text, and 2 or 3 no note, so
    // about half the vouchers have none.
    const int note = m_draw.below(4);
    bond.note = note == 0 ? std::optional<QString>(QStringLiteral("مركز التكلفة: CC00%1").arg(1 + m_draw.below(6)))
                : note == 1 ? std::optional<QString>(QStringLiteral("دفعة من الحساب"))
                            : std::nullopt;
    bond.createdAt = DateTimes::now();
    bond.syncStatus = 0;
    // Copied from the creation moment, so a new voucher bears one and the same time in both
    // fields.
    bond.lastModified = bond.createdAt;
    // Three decimals here, because the drawn amount may end in half a cent: 5.005 would lose it
    // with two.
    const QString what = QStringLiteral("voucher %1 of %2").arg(bond.type, QString::number(bond.price, 'f', 3));
    QString said;
    const std::optional<Bond> saved = attempt(said, [&] { return m_svc.bondHelper().createBond(bond); });
    if (!saved) {
        refused(what, said);
        return;
    }
    stored(QStringLiteral("voucher"), QStringLiteral("voucher %1 %2: %3 from %4 to %5")
                                          .arg(saved->serialNo, saved->type, money(saved->price), from->accountNo,
                                               to->accountNo));
}

} // namespace ShopRecord
