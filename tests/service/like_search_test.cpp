// Searches by LIKE find the typed text literally: "%", "_" and "\" in it match only
// themselves, on every path a search field takes.
#include "seeded_store_fixture.h"

#include "screens/catalog/products_screen.h"
#include "screens/contacts/contacts_screen.h"
#include "screens/reports/account_statement_report_screen.h"
#include "services/helpers/account_helper.h"
#include "services/helpers/filter.h"
#include "services/helpers/item_helper.h"
#include "services/helpers/list_filters.h"
#include "services/helpers/session_helper.h"
#include "services/helpers/user_helper.h"
#include "widgets/document_list.h"
#include "widgets/document_viewer_dialog.h"

#include <QStringList>
#include <algorithm>

namespace {

class LikeStore : public SeededStore
{
public:
    LikeStore() : SeededStore(0) {}
};

// Names that differ only where a wildcard would match anything.
const QStringList kNames = {
    QStringLiteral("50% off"),  QStringLiteral("50 off"),   QStringLiteral("5_0 pack"), QStringLiteral("5x0 pack"),
    QStringLiteral("a\\b tea"), QStringLiteral("ab tea"),   QStringLiteral("100%_\\"),  QStringLiteral("plain"),
};

// A typed text and the names it must find when each of its characters stands for itself.
struct Case
{
    QString text;
    QStringList found; // among kNames, in their order
};

// Each text is chosen so that an unescaped wildcard would give another answer. "0%" finds the two
// names holding a zero followed by a percent sign; as a wildcard it would also find "50 off" and
// both packs. "5%f" finds nothing, though as a pattern it would match "50% off" and "50 off".
const std::vector<Case> &cases()
{
    // A static local, so the table is built on the first call and the returned reference stays
    // valid.
    static const std::vector<Case> all = {
        {QStringLiteral("%"), {QStringLiteral("50% off"), QStringLiteral("100%_\\")}},
        {QStringLiteral("_"), {QStringLiteral("5_0 pack"), QStringLiteral("100%_\\")}},
        {QStringLiteral("\\"), {QStringLiteral("a\\b tea"), QStringLiteral("100%_\\")}},
        {QStringLiteral("0%"), {QStringLiteral("50% off"), QStringLiteral("100%_\\")}},
        {QStringLiteral("50% off"), {QStringLiteral("50% off")}},  // three characters and more: the trigram index
        {QStringLiteral("5_0 pack"), {QStringLiteral("5_0 pack")}},
        {QStringLiteral("a\\b"), {QStringLiteral("a\\b tea")}},
        {QStringLiteral("%_\\"), {QStringLiteral("100%_\\")}},
        {QStringLiteral("\\%"), {}},
        {QStringLiteral("%%"), {}},
        {QStringLiteral("5%f"), {}},
        {QStringLiteral("PACK"), {QStringLiteral("5_0 pack"), QStringLiteral("5x0 pack")}}, // Latin letters in either case
        {QStringLiteral("pl"), {QStringLiteral("plain")}},
    };
    return all;
}

// Puts found names in kNames order, the order the cases are written in, so the searches may return
// rows in any order. Duplicates are kept, so a row returned twice fails the comparison.
QStringList sortedLike(QStringList names)
{
    std::sort(names.begin(), names.end(), [](const QString &a, const QString &b) {
        // A name not in kNames has index -1 and sorts to the front, so it still shows up as a
        // difference.
        return kNames.indexOf(a) < kNames.indexOf(b);
    });
    return names;
}

TEST(LikeSearch, PatternsEscapeTheWildcardsAndTheEscape)
{
    // Each wildcard gets a backslash before it and a typed backslash is doubled, then the whole is
    // put between two bare % signs that do act as wildcards.
    EXPECT_EQ(Query::likeContaining(QStringLiteral("a%b_c\\d")), QStringLiteral("%a\\%b\\_c\\\\d%"));
    // An empty text leaves just the two outer wildcards, a pattern that matches any text that is
    // not null.
    EXPECT_EQ(Query::likeContaining(QString()), QStringLiteral("%%"));
    EXPECT_EQ(Query::like("name"), "name LIKE ? ESCAPE '\\'");
    // There is one placeholder for each column, so the pattern has to be bound once per column.
    // The OR carries no brackets of its own; a caller joining it with AND must add them.
    EXPECT_EQ(Query::likeAny({"name", "nameEn"}), "name LIKE ? ESCAPE '\\' OR nameEn LIKE ? ESCAPE '\\'");
}

// Stores each name as an item, an account, a user and a shift, then runs every case through each
// list's own filter. All of them must agree with the one table of expected names.
TEST(LikeSearch, EverySearchPathFindsTheTextLiterally)
{
    LikeStore store;
    for (qsizetype i = 0; i < kNames.size(); ++i) {
        // Items go in following kNames, so the oldest match is also the first name in a case's
        // list. The search limited to one row relies on this.
        store.addItem(QStringLiteral("like-%1").arg(i), kNames[i], QStringLiteral("u-like-%1").arg(i), 0);
        // The numbers run from 12505 to 125012. All begin with 125 and have it as their parent, so
        // the filters that look under 125 can reach them.
        store.addAccount(QStringLiteral("1250%1").arg(i + 5), kNames[i], QStringLiteral("125"), QStringLiteral("debtor"));
        const std::string id = QStringLiteral("like-%1").arg(i).toStdString();
        store.db().execute("INSERT INTO users (id, name, username, roles, password) VALUES (?, ?, ?, '', 'x')",
                           Json::array({id, ss(kNames[i]), "user-" + id}));
        // The shift holds its own copy of the user's name, and that copy is what the shifts search
        // is checked against.
        store.db().execute("INSERT INTO sessions (id, user, userName, started) VALUES (?, ?, ?, '2026-01-01T08:00:00.000')",
                           Json::array({id, id, ss(kNames[i])}));
    }
    const AccountRows accounts = store.svc().rows().accounts();
    // Items are not narrowed to kNames, so an unexpected item in the result fails the test. The
    // helpers below drop other names, so unrelated accounts, users and shifts do not disturb the
    // comparison.
    const auto itemNames = [](const std::vector<Item> &found) {
        QStringList names;
        for (const Item &i : found)
            names << i.name;
        return sortedLike(names);
    };
    // Generic over the row type: it needs only a name field. Shifts have userName instead and so
    // get a helper of their own.
    const auto named = [](const auto &found) {
        QStringList names;
        for (const auto &row : found)
            if (kNames.contains(row.name))
                names << row.name;
        return sortedLike(names);
    };
    const auto sessionUsers = [](const std::vector<Session> &found) {
        QStringList names;
        for (const Session &row : found)
            if (kNames.contains(row.userName))
                names << row.userName;
        return sortedLike(names);
    };
    const auto accountNames = [](const std::vector<Account> &found) {
        QStringList names;
        for (const Account &a : found)
            if (kNames.contains(a.name))
                names << a.name;
        return sortedLike(names);
    };
    for (const Case &c : cases()) {
        // Names the typed text in a failure, since the same checks run for each case.
        SCOPED_TRACE(c.text.toStdString());
        // The selling screen's item search (the trigram index for three characters and
        // more, the table otherwise), with the walk of frequent texts and without it.
        for (const int limit : {100, 1})
            EXPECT_EQ(itemNames(store.svc().rows().items().search(QStringLiteral("item"), c.text, ListOrder::OldestFirst, limit)),
                      c.found.mid(0, limit));
        // The catalog list.
        EXPECT_EQ(itemNames(store.svc().rows().items().find(ProductsScreen::filterFor(c.text))), c.found);
        // The contacts list and the statement's account picker.
        EXPECT_EQ(accountNames(accounts.find(ContactsScreen::buildFilter(QStringLiteral("125"), c.text))),
                  c.found);
        EXPECT_EQ(accountNames(accounts.find(Filters::subAccountsMatching(c.text))), c.found);
        // The sales and purchases reports' account and user pickers, the users list and the shifts list.
        EXPECT_EQ(accountNames(accounts.find(Filters::accountsUnderMatching(QStringLiteral("125"), c.text))),
                  c.found);
        EXPECT_EQ(named(store.svc().rows().users().find(Filters::usersNamed(c.text))), c.found);
        // The two user filters are separate functions, so each is checked for its own escaping.
        EXPECT_EQ(named(store.svc().rows().users().find(Filters::usersMatching(c.text))), c.found);
        EXPECT_EQ(sessionUsers(store.svc().rows().sessions().find(Filters::sessionsOfUserMatching(c.text))),
                  c.found);
        // The document lists' search, on the accounts' names.
        EXPECT_EQ(accountNames(accounts.find(Filters::documentsMatching(c.text, {QStringLiteral("name")},
                                                                              std::nullopt, std::nullopt))),
                  c.found);
    }
}

} // namespace
