// A shop's history: its catalog, customers and suppliers, then its days, each made
// through the services as the screens make it (the item form's save, the catalog forms,
// the account form and the add-account dialog, the voucher screen, the shift closing
// and the close-period page); the documents themselves in shop_record_documents.cpp.
#include "shop_record_shop.h"

#include "models/account_numbers.h"
#include "models/category.h"
#include "models/item_unit.h"
#include "models/unit.h"
#include "services/alert_stack.h"
#include "services/database_service.h"
#include "services/helpers/category_helper.h"
#include "services/helpers/financial_period_helper.h"
#include "services/helpers/item_helper.h"
#include "services/helpers/item_save_helper.h"
#include "services/helpers/session_helper.h"
#include "services/helpers/unit_helper.h"
#include "services/helpers/account_helper.h"
#include "services/helpers/list_filters.h"
#include "utils/bson_id.h"
#include "utils/date_time.h"
#include "widgets/account_form.h"

#include <QObject>
#include <stdexcept>

namespace ShopRecord {

// Gives a value from 0 to n - 1. For n of 1 or less it returns 0 without taking a number from the
// generator, so such a call leaves the later draws as they were.
int Draw::below(int n)
{
    if (n <= 1)
        return 0;
    // The generator's output is fixed by the standard; the rest is plain arithmetic.
    return int(m_generator() % quint32(n));
}

// Turns a whole number of cents into an amount, and when chance(30) hits adds half a cent so that
// a third decimal appears: 1234 cents gives 12.34 or 12.345. The half cent can carry the result
// just past the upper bound, as 4500 cents can become 45.005.
double Draw::amount(int lowCents, int highCents)
{
    const int cents = between(lowCents, highCents);
    return chance(30) ? (cents * 10 + 5) / 1000.0 : cents / 100.0;
}

namespace {

struct Names
{
    const char *ar;
    const char *en;
};
// addGoods() reads this table by position without a bounds check, so its count must not exceed the
// ten entries here.
const Names kGoods[] = {{"مياه", "Water"},          {"عصير برتقال", "Orange juice"}, {"أرز", "Rice"},
                        {"سكر", "Sugar"},          {"شاي", "Tea"},                  {"حليب", "Milk"},
                        {"قهوة", "Coffee"},        {"زيت زيتون", "Olive oil"},      {"تمر", "Dates"},
                        {"عسل", "Honey"}};
const int kRates[] = {0, 5, 15};

} // namespace

Shop::Shop(DatabaseService &svc, int shop, quint32 seed, bool small, History &history)
    : m_svc(svc), m_shop(shop), m_draw(seed), m_small(small), m_history(history)
{
    // The refusals a helper shows as alerts are kept for the log.
    AlertStack &alerts = m_svc.alertStack();
    // The overlay is also the context object of the connection below, so the lambda, which holds
    // this, is disconnected when the overlay is destroyed. The text is fetched by id at the moment
    // an alert is shown and kept in m_alerts until takeAlerts() collects it.
    alerts.setOverlay(&m_overlay);
    QObject::connect(&alerts, &AlertStack::alertShown, &m_overlay, [this, &alerts](const QString &id) {
        const MessageData m = alerts.message(id);
        m_alerts.append(m.title + QStringLiteral(": ") + m.message);
    });
}

void Shop::setDay(const QDate &date)
{
    m_now = QDateTime(date, QTime(8, 0));
    DateTimes::setFixedNow(m_now);
}

// Moves the clock on by 2 to 9 minutes so that successive actions get different times. The step is
// drawn from the shop's generator, so adding or removing a tick() changes every draw that follows
// it.
void Shop::tick()
{
    m_now = m_now.addSecs(60 * m_draw.between(2, 9));
    DateTimes::setFixedNow(m_now);
}

QString Shop::dayText() const
{
    return m_now.date().toString(Qt::ISODate);
}

void Shop::stored(const QString &kind, const QString &text)
{
    ++m_history.counts[kind];
    m_history.log.append(dayText() + QStringLiteral(" ") + text);
}

// Line breaks in the reason become " / " so that each refusal stays one entry on one line of the
// log. The reason is copied first because replace() changes the string it is called on.
void Shop::refused(const QString &what, const QString &reason)
{
    ++m_history.refusals;
    m_history.log.append(dayText() + QStringLiteral(" refused: ") + what + QStringLiteral(": ")
                         + QString(reason).replace(QLatin1Char('\n'), QStringLiteral(" / ")));
}

// Joins the alert texts collected since the last call, then empties both the collected list and
// the alert stack. A second call with no new alert in between returns an empty string, so one
// action's alerts are not reported again for the next.
QString Shop::takeAlerts()
{
    const QString said = m_alerts.join(QStringLiteral(" / "));
    m_alerts.clear();
    AlertStack &alerts = m_svc.alertStack();
    for (const QString &id : alerts.ids())
        alerts.removeAlert(id);
    return said;
}

// A missing account number throws instead of being logged as a refusal, since the accounts made
// under it could not be built. The reference is to the record accountByNo() found, not a copy;
// addAccount() reads it only before it creates the new account.
const Account &Shop::chartAccount(const QString &accountNo) const
{
    const Account *account = m_svc.accountByNo(accountNo);
    if (!account)
        throw std::runtime_error("the chart has no account " + accountNo.toStdString());
    return *account;
}

// The order matters: the clock is fixed before anything is stored, the user is set before the
// helpers are used, and units and categories exist before addGoods() picks them by index. A
// missing user, unit, category or account throws and ends the run, while a refused item is only
// logged.
void Shop::setUp()
{
    setDay(QDate(2026, 1, 5));
    m_history.first = m_now.date();
    // The administrator seeded with the shop signs in, which opens the first shift.
    const std::vector<User> users = m_svc.rows().users().find();
    if (users.empty())
        throw std::runtime_error("the seeded store has no user");
    m_user = users.front();
    m_svc.setUser(m_user);
    m_history.userName = m_user.name;

    addUnitsAndCategories();
    addGoods(m_small ? 5 : 10);
    addServicesAndAddOns();

    // Customers and suppliers as the account form makes them (a credit limit, no
    // balance), and one of each with an opening balance as the add-account dialog types it.
    m_customers.push_back(addAccount(QStringLiteral("125"), QStringLiteral("سامي العتيبي"), 0, 0, QString()));
    m_customers.push_back(addAccount(QStringLiteral("125"), QStringLiteral("Nour Market"), 250, 0,
                                     QStringLiteral("310122334400003")));
    m_customers.push_back(addAccount(QStringLiteral("125"), QStringLiteral("مؤسسة الريان"), 5000, 0, QString()));
    m_customers.push_back(addAccount(QStringLiteral("125"), QStringLiteral("Hala Cafe"), 1500, 120.5, QString()));
    m_suppliers.push_back(addAccount(QStringLiteral("211"), QStringLiteral("شركة المراعي"), 0, 0,
                                     QStringLiteral("300055566600003")));
    m_suppliers.push_back(addAccount(QStringLiteral("211"), QStringLiteral("Gulf Foods"), 0, 0, QString()));
    m_suppliers.push_back(addAccount(QStringLiteral("211"), QStringLiteral("مصنع التمور"), 0, 845.25, QString()));
    // An expense account of its own under rent, as the add-account dialog adds it.
    m_expense = addAccount(QStringLiteral("512"), QStringLiteral("إيجار المحل"), 0, 0, QString());
    // These positions depend on the order of the push_back calls above: customer 1 is the one with
    // a credit limit of 250 and a tax number, supplier 0 the first one added. Inserting an account
    // ahead of them changes which ones the history names.
    m_history.customer = m_customers[1];
    m_history.supplier = m_suppliers[0];
}

// Fills m_units and m_categories in a fixed order that addGoods() relies on: unit 0 is the seeded
// piece, 1 the pack, 2 the carton and 3 the quarter kilo; category 0 is drinks and 1 groceries.
void Shop::addUnitsAndCategories()
{
    // The seeded unit is the piece; the others as the unit form stores them.
    const std::vector<Unit> seeded = m_svc.rows().units().find();
    if (seeded.empty())
        throw std::runtime_error("the seeded store has no unit");
    m_units.push_back(seeded.front().id.value_or(QString()));
    const Names units[] = {{"علبة", "Pack"}, {"كرتون", "Carton"}, {"ربع كيلو", "Quarter kilo"}};
    for (const Names &n : units) {
        Unit unit;
        unit.name = QString::fromUtf8(n.ar);
        unit.nameEn = QString::fromUtf8(n.en);
        const Saved<Unit> saved = m_svc.unitHelper().createUnit(unit);
        if (!saved)
            throw std::runtime_error("a unit was refused");
        m_units.push_back(saved->id.value_or(QString()));
    }
    const Names categories[] = {{"مشروبات", "Drinks"}, {"مواد غذائية", "Groceries"}};
    for (const Names &n : categories) {
        Category category;
        category.name = QString::fromUtf8(n.ar);
        category.nameEn = QString::fromUtf8(n.en);
        category.type = QStringLiteral("sellAndPurchase");
        const Saved<Category> saved = m_svc.categoryHelper().createCategory(category);
        if (!saved)
            throw std::runtime_error("a category was refused");
        m_categories.push_back(saved->id.value_or(QString()));
    }
}

// Makes the first count entries of kGoods, with even positions in the first category and odd ones
// in the second. Each item is assembled with its units in one Changes object and saved in a single
// call; only items that were saved enter m_goods, from which typeStock() later picks.
void Shop::addGoods(int count)
{
    const std::vector<Category> categories = m_svc.rows().categories().find();
    for (int i = 0; i < count; ++i) {
        tick();
        const Names &names = kGoods[i];
        const QString categoryId = m_categories[size_t(i % 2)];
        ItemSaveHelper::Changes changes;
        Item &item = changes.item;
        item.name = QString::fromUtf8(names.ar);
        item.nameEn = QString::fromUtf8(names.en);
        item.type = QStringLiteral("item");
        item.taxPerc = m_draw.oneOf(kRates);
        // A new item's stock as typed: whole units, or with up to three decimals.
        item.qty = m_draw.between(40, 400) + (m_draw.chance(40) ? m_draw.between(1, 999) / 1000.0 : 0);
        item.price = 0.0;
        item.category = categoryId;
        for (const Category &c : categories)
            if (c.id == std::optional<QString>(categoryId))
                item.categoryName = c.name;
        item.lowStockThreshold = 10;
        item.qtyReminderEnabled = m_draw.chance(50);

        // The primary unit of one piece, then packs of 6, cartons of 12 or quarters.
        const double piece = m_draw.amount(150, 4500);
        // The unit member is an index into m_units, and factor is how many pieces that unit holds,
        // so the order here must match addUnitsAndCategories().
        const struct
        {
            size_t unit;
            double factor;
        } variations[] = {{0, 1}, {1, 6}, {2, 12}, {3, 0.25}};
        for (const auto &v : variations) {
            // The piece is always kept, and for it no chance is drawn. The other units are kept at
            // 90 for items 0, 3, 6 and 9 and at 45 for the rest, so the items differ in how many
            // units they have.
            if (v.unit > 0 && !m_draw.chance(i % 3 == 0 ? 90 : 45))
                continue;
            ItemUnit row;
            row.id = BsonId::generate();
            row.unitId = m_units[v.unit];
            const Unit unit = *m_svc.rows().units().byId(row.unitId);
            row.name = unit.name;
            row.nameEn = unit.nameEn;
            // Thirteen digits: 62, two for the shop, three for the item and six that depend on the
            // unit and the item. Shop 1, item 2, pack gives 1 * 1000 + 7 * 2 + 11 = 1025, so
            // 6201002001025. The shop and item digits keep serials apart between shops and items,
            // the last six between units of one item.
            row.serialNo = QStringLiteral("62%1%2%3").arg(m_shop, 2, 10, QLatin1Char('0')).arg(i, 3, 10, QLatin1Char('0'))
                               .arg(int(v.unit) * 1000 + 7 * i + 11, 6, 10, QLatin1Char('0'));
            row.qty = v.factor;
            // Any unit but the piece costs 90 to 98 percent of its share of the piece price. The
            // factors 90 and 98 also convert to cents: with a piece at 10.00, a pack of 6 is drawn
            // between 5400 and 5880 cents, and a quarter between 225 and 245.
            row.price = v.factor == 1 ? piece : m_draw.amount(int(piece * v.factor * 90), int(piece * v.factor * 98));
            // A minimum selling price on most units: the line discounts and the invoice
            // discount take only what it leaves.
            row.minSellPrice = m_draw.chance(70) ? int(row.price * 100 * m_draw.between(70, 92) / 100) / 100.0 : 0;
            // The cost is 45 to 75 percent of this unit's selling price, again with the conversion
            // to cents built in: a price of 10.00 gives 450 to 750 cents.
            row.purchasePrice = m_draw.amount(int(row.price * 45), int(row.price * 75));
            // The item refers to its primary unit by the id of the row generated above, not by the
            // id of the unit in m_units.
            if (v.unit == 0)
                item.unit = *row.id;
            changes.units.push_back(row);
        }
        try {
            // The save reports a refusal by throwing, which the catch turns into a log entry so
            // that the loop goes on with the next item. The saved item is read back by id, so
            // m_goods holds it as the store has it.
            const Item saved = m_svc.itemSaveHelper().save(changes);
            m_goods.push_back(*m_svc.rows().items().byId(saved.id.value_or(QString())));
            stored(QStringLiteral("item"),
                   QStringLiteral("item %1 with %2 units").arg(item.nameEn.value_or(QString())).arg(changes.units.size()));
        } catch (const std::exception &e) {
            refused(QStringLiteral("item ") + item.name, QString::fromUtf8(e.what()));
        }
    }
}

// Makes two services and two add-ons through createItem(), which returns a refusal instead of
// throwing one. Services are stored with no price at all, so the 0 in their table rows is never
// used, while add-ons carry the price given there.
void Shop::addServicesAndAddOns()
{
    const Category services = m_svc.categoryHelper().getServiceCategory();
    const Category adds = m_svc.categoryHelper().getAddsCategory();
    const struct
    {
        Names names;
        const char *type;
        double taxPerc;
        double price;
    } entries[] = {{{"توصيل", "Delivery"}, "service", 15, 0},
                   {{"تغليف هدايا", "Gift wrapping"}, "service", 0, 0},
                   {{"ثلج", "Ice"}, "add", 0, 1.5},
                   {{"كوب إضافي", "Extra cup"}, "add", 0, 0.75}};
    for (const auto &e : entries) {
        tick();
        Item item;
        item.name = QString::fromUtf8(e.names.ar);
        item.nameEn = QString::fromUtf8(e.names.en);
        item.type = QString::fromLatin1(e.type);
        item.unit = QString();
        const bool service = item.type == QLatin1String("service");
        const Category &category = service ? services : adds;
        item.taxPerc = e.taxPerc;
        item.price = service ? std::nullopt : std::optional<double>(e.price);
        item.category = category.id;
        item.categoryName = category.name;
        item.lowStockThreshold = 0;
        const Saved<Item> saved = m_svc.itemHelper().createItem(item);
        if (!saved) {
            refused(item.type + QStringLiteral(" ") + item.name, saved.refusal() ? saved.refusal()->text : QString());
            continue;
        }
        (service ? m_services : m_addOns).push_back(*saved);
        stored(item.type, item.type + QStringLiteral(" ") + item.nameEn.value_or(QString()));
    }
}

// Creates a sub-account that takes its type and subtype from the parent, and returns it as saved.
// The new number is worked out from the accounts that exist at that moment, so it has to be taken
// just before the account is created.
Account Shop::addAccount(const QString &parentNo, const QString &name, double creditLimit, double opening,
                         const QString &taxNo)
{
    tick();
    const Account &parent = chartAccount(parentNo);
    Account a;
    a.name = name;
    a.isGeneral = false;
    a.isPrimary = false;
    a.type = parent.type;
    a.subType = parent.subType;
    a.creditLimit = creditLimit;
    // The drawn part runs from 5000000 to 8999999, so it always has seven digits after the 05.
    a.phone = QStringLiteral("05%1").arg(5000000 + m_draw.below(4000000));
    a.taxNo = taxNo;
    a.parentNo = parentNo;
    a.balance = opening;
    // The account form numbers a contact by the accounts under the group, the add-account
    // dialog (which types an opening balance, and adds any other sub-account) by the
    // whole chart.
    const bool contact = parentNo == QLatin1String("125") || parentNo == QLatin1String("211");
    // The condition groups as (opening != 0 || !contact). A customer with no opening balance is
    // numbered within its group, one opening at 120.5 by the whole chart, and the expense account
    // under 512 by the whole chart even with an opening of 0.
    a.accountNo = opening != 0 || !contact ? AccountNumbers::nextSubAccountNo(parentNo, m_svc.accounts())
                               : AccountForm::nextAccountNo(m_svc.rows().accounts(), parentNo);
    const std::optional<Account> saved = m_svc.accountHelper().createAccount(a);
    if (!saved)
        throw std::runtime_error("an account was refused");
    stored(QStringLiteral("account"), QStringLiteral("account %1 %2, credit limit %3, opening %4")
                                          .arg(saved->accountNo, name)
                                          .arg(creditLimit, 0, 'f', 2)
                                          .arg(opening, 0, 'f', 2));
    return *saved;
}

// Plays one day from 08:00. On 2 February the period is closed before any document of that day is
// made. Returns and price notes start from index 1, so that earlier days have left sales and
// purchases to work on. The small shop uses fixed counts, the full one draws them.
void Shop::day(const QDate &date, int index)
{
    setDay(date);
    if (date == QDate(2026, 2, 2))
        closePeriod();
    const int sales = m_small ? 2 : m_draw.between(2, 4);
    for (int i = 0; i < sales; ++i)
        sell();
    if (index > 0) {
        // The count is drawn once, in the loop's initializer, and then counted down; drawn in the
        // condition it would change on every pass.
        for (int i = m_small ? 1 : m_draw.between(0, 2); i > 0; --i)
            returnSale();
        for (int i = m_small ? 1 : m_draw.between(0, 2); i > 0; --i)
            notePrices();
    }
    for (int i = m_small ? 1 : m_draw.between(1, 2); i > 0; --i)
        buy();
    // For the small shop the return is certain and no chance is drawn; the full shop makes it when
    // chance(60) hits.
    if (index > 0 && (m_small || m_draw.chance(60)))
        returnPurchase();
    for (int i = m_small ? 1 : m_draw.between(1, 2); i > 0; --i)
        voucher();
    // makeHistory() builds the closing time of the history from this date, so it must be that of
    // the latest day played.
    m_history.last = date;
}

// Needs at least one saved item in m_goods.
void Shop::typeStock()
{
    tick();
    // The item form of a stocked item, its stock typed over with three decimals.
    const Item &item = m_goods[size_t(m_draw.below(int(m_goods.size())))];
    // The copy in m_goods dates from when the item was created, and its stock may have moved
    // since. The item is read again so that shownStock is the quantity in the store when the form
    // is opened.
    const std::optional<Item> shown = m_svc.rows().items().byId(item.id.value_or(QString()));
    if (!shown)
        return;
    ItemSaveHelper::Changes changes;
    changes.item = *shown;
    // The units travel in changes.units, as they do for a new item, so the list inside the item
    // itself is emptied.
    changes.item.units.clear();
    changes.editing = true;
    // Gives a stock from 10 to 90.999, for example 37 + 250 / 1000.0 = 37.25.
    changes.typedStock = m_draw.between(10, 90) + m_draw.between(0, 999) / 1000.0;
    changes.shownStock = shown->qty;
    changes.units = shown->units;
    try {
        m_svc.itemSaveHelper().save(changes);
        stored(QStringLiteral("stock"), QStringLiteral("stock of %1 typed as %2 over %3")
                                            .arg(shown->nameEn.value_or(QString()))
                                            .arg(*changes.typedStock, 0, 'f', 3)
                                            .arg(shown->qty, 0, 'f', 3));
    } catch (const std::exception &e) {
        refused(QStringLiteral("stock of ") + shown->name, QString::fromUtf8(e.what()));
    }
}

// Without an open session it does nothing beyond moving the clock. The finished shift is stored
// before the new one is created, and the tick() between them leaves a gap of 2 to 9 minutes.
// setSession() then makes the new shift the current one for what follows.
void Shop::closeShift()
{
    tick();
    // As the shift closing does it: the shift ends now and the user's next one opens.
    const std::optional<Session> current = m_svc.session();
    if (!current || !current->isOpen())
        return;
    Session closed = *current;
    closed.finished = DateTimes::now();
    m_svc.sessionHelper().updateSession(closed);
    tick();
    Session opened;
    opened.id = BsonId::generate();
    opened.started = DateTimes::now();
    opened.user = m_user.id.value_or(QString());
    opened.userName = m_user.name;
    m_svc.setSession(m_svc.sessionHelper().createSession(opened));
    stored(QStringLiteral("shift"), QStringLiteral("shift closed and the next opened"));
}

void Shop::closePeriod()
{
    tick();
    // The open period whose last day is behind, as the close-period page offers it.
    FinancialPeriodHelper &periods = m_svc.financialPeriodHelper();
    // The open periods are read once, before the loop, so a next period opened by closePeriod() is
    // not visited in the same run.
    for (const FinancialPeriod &period : m_svc.rows().periods().find(Filters::openPeriods())) {
        // On 2 February a period that ended on 31 January is taken, while one that ends later in
        // February is skipped.
        if (period.endDate >= m_now)
            continue;
        // Reasons found beforehand are logged together as one refusal and the period stays open. A
        // refusal during the closing itself arrives as an exception and is logged the same way.
        const QStringList refusals = periods.validatePeriodForClosing(period);
        if (!refusals.isEmpty()) {
            refused(QStringLiteral("period ") + period.periodName, refusals.join(QLatin1Char('\n')));
            continue;
        }
        FinancialPeriodHelper::ClosingRequest request;
        request.periodId = period.id.value_or(QString());
        request.createNextPeriod = true;
        request.notes = QStringLiteral("إقفال شهري");
        try {
            const FinancialPeriodHelper::ClosingResult result = periods.closePeriod(request);
            stored(QStringLiteral("period"),
                   QStringLiteral("period %1 closed, next %2").arg(result.closed.periodName,
                                                                   result.next ? result.next->periodName : QString()));
        } catch (const std::exception &e) {
            refused(QStringLiteral("period ") + period.periodName, QString::fromUtf8(e.what()));
        }
    }
}

// Builds the whole history from one seed: the setup first, then the days in rising order. The
// days, their number and the order of the calls all decide which draws each step gets, so changing
// any of them changes the records made after that point.
History makeHistory(DatabaseService &svc, int shop, quint32 seed, bool small)
{
    History history;
    Shop s(svc, shop, seed, small, history);
    s.setUp();
    // Both lists must contain 2 February, the date on which day() closes the period, and both have
    // days before and after it.
    const QList<QDate> days =
        small ? QList<QDate>{{2026, 1, 5}, {2026, 1, 12}, {2026, 1, 20}, {2026, 2, 2}, {2026, 2, 4}}
              : QList<QDate>{{2026, 1, 5},  {2026, 1, 6},  {2026, 1, 8},  {2026, 1, 12}, {2026, 1, 14}, {2026, 1, 19},
                             {2026, 1, 21}, {2026, 1, 26}, {2026, 1, 28}, {2026, 2, 2},  {2026, 2, 4},  {2026, 2, 9}};
    for (qsizetype i = 0; i < days.size(); ++i) {
        s.day(days[i], int(i));
        // The stock is typed over at the end of the second day. The shift changes at the end of
        // the middle one: 5 / 2 = 2 is 20 January for the small shop, and 12 / 2 = 6 is 21 January
        // for the full one.
        if (i == 1)
            s.typeStock();
        if (i == days.size() / 2)
            s.closeShift();
    }
    history.monthFirst = QDate(2026, 1, 1);
    history.monthLast = QDate(2026, 1, 31);
    // The clock is left fixed at 20:00 on the last day, later than that day's 08:00 start, so
    // whatever the caller does next is dated 4 February for the small shop or 9 February for the
    // full one.
    history.end = QDateTime(history.last, QTime(20, 0));
    DateTimes::setFixedNow(history.end);
    return history;
}

} // namespace ShopRecord
