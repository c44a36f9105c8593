/*
 * Builds the store the sales tests start from and the documents they record in it. Lines and sales
 * are plain values made by static helpers; nothing is stored until they are handed to the sales
 * helper of the fixture's service. Signing in and adding customers write to the same store, so a
 * customer must be added before a sale is made out to it.
 */
#include "sales_fixture.h"

#include "models/account.h"
#include "models/sell_item_list.h"
#include "models/user.h"
#include "services/alert_stack.h"
#include "services/helpers/sales_helper.h"

SalesStore::SalesStore()
    : SeededStore(100)
{
    addCustomer(QStringLiteral("125001"), QStringLiteral("Sami"), 0);
    signIn(false);
    // Comes last, so that the queue counts in the tests start at zero, without entries from the
    // setup above.
    db().execute("DELETE FROM sync_queue");
}

SalesHelper &SalesStore::sales()
{
    return m_svc->salesHelper();
}

void SalesStore::signIn(bool sellIntoMinus)
{
    User cashier;
    cashier.id = QStringLiteral("cashier");
    cashier.name = QStringLiteral("Cashier");
    cashier.username = QStringLiteral("cashier");
    cashier.roles = {QStringLiteral("sell")};
    if (sellIntoMinus)
        cashier.roles.append(QStringLiteral("sellIntoMinus"));
    cashier.password = QStringLiteral("secret");
    // The id is the same on each call, so a test can sign in again to change the cashier's right
    // to sell into minus.
    db().upsert("users", cashier.toMap());
    m_svc->setUser(cashier);
}

void SalesStore::hideInterface()
{
    m_svc->alertStack().setOverlay(nullptr);
}

void SalesStore::addCustomer(const QString &accountNo, const QString &name, double creditLimit, double balance)
{
    // The parent account is the first three characters of the number: "125001" goes under "125".
    addAccount(accountNo, name, accountNo.left(3), QStringLiteral("debtor"), creditLimit, balance);
}

SellItem SalesStore::line(const QString &item, const QString &unit, const QString &unitName, double qty, double price,
                          double tax, double discount)
{
    SellItem l = seededLine<SellItem>(item, unit, unitName, qty, price, tax);
    l.category = QStringLiteral("cat");
    l.discount = discount;
    return l;
}

Sell SalesStore::sale(const QString &type, const QList<SellItem> &lines)
{
    return paidSale(type, lines, QStringLiteral("cashier"), QStringLiteral("Cashier"));
}

Sell SalesStore::customerSale(const QList<SellItem> &lines, const QString &customerNo)
{
    Sell s = sale(QStringLiteral("Delayed"), lines);
    // The account must exist by now, as its id and name are copied into the sale.
    const Account *customer = m_svc->accountByNo(customerNo);
    s.customer = customer->id;
    s.customerName = customer->name;
    return s;
}

// The order fixes the document numbers, 1 to 7, that tests expect. Results go out through a
// parameter because ASSERT_TRUE needs a function returning void; callers wrap the call in
// ASSERT_NO_FATAL_FAILURE to stop as well.
void SalesStore::recordBooks(Books &out, const QString &wholeReason)
{
    SalesHelper &helper = sales();
    const QString clerk = QStringLiteral("clerk");
    const QString clerkName = QStringLiteral("Clerk");
    out.cash = helper.createSale(sale(QStringLiteral("Cash"), {line(kWater, kBottle, QStringLiteral("Bottle"), 5, 10, 1.5)}));
    out.credit = helper.createSale(customerSale({line(kJuice, kCan, QStringLiteral("Can"), 2, 3)}, QStringLiteral("125001")));
    Sell dual = sale(QStringLiteral("Dual"), {line(kWater, kBox, QStringLiteral("Box"), 1, 30, 4.5)});
    // The two portions add up to the box with its tax: 20 + 14.5 = 30 + 4.5.
    dual.cash = 20;
    dual.ePayment = 14.5;
    out.split = helper.createSale(dual);
    // The returns and notes below read the ids of these sales, so stop here if one was not stored.
    ASSERT_TRUE(out.cash && out.credit && out.split);

    out.partial = helper.processReturn(false, *out.cash->id, QStringLiteral("broken"),
                                       {line(kWater, kBottle, QStringLiteral("Bottle"), 2, 10, 1.5)}, clerk, clerkName);
    // With true the whole sale is returned and the list of lines stays empty; the partial return
    // above passes false and names its lines.
    out.whole = helper.processReturn(true, *out.split->id, wholeReason, {}, clerk, clerkName);
    out.creditNote = helper.createCreditNote({line(kJuice, kCan, QStringLiteral("Can"), 2, 1)}, *out.credit->id,
                                             QString(), clerk, clerkName);
    // 0.5 with its tax at the bottles' 15 %, as the note dialog splits a price typed with tax.
    SellItem more = line(kWater, kBottle, QStringLiteral("Bottle"), 3, 0);
    // Splits 0.5 into about 0.43 and 0.07 tax; three bottles, the 5 sold less the 2 returned, make
    // 1.5.
    more.setPriceWithTax(0.5, 15);
    out.debitNote = helper.createDebitNote({more}, *out.cash->id, QString(), clerk, clerkName);
    ASSERT_TRUE(out.partial && out.whole && out.creditNote && out.debitNote);
}

std::optional<Sell> SalesStore::storeNoteAsOlderVersion(const Sell &sale, const QList<SellItem> &lines, bool credit)
{
    // The leading :: picks the free function; without it the name would find this member.
    return ::storeNoteAsOlderVersion(*m_svc, sale, lines, credit);
}
