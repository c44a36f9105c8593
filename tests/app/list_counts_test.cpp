// The program's paged lists on a store holding more records of a text than its search
// index serves: each list shows its page, then the text's records counted whole, beside
// the list and in its page bar, never a "+" once the count is known. Through the whole
// program's window, in both languages, on both shop screens (with SARVO_SCREENSHOTS set, a
// picture of each list there).
#include "main_window_fixture.h"
#include "screenshots.h"

#include "app/main_window.h"
#include "screens/catalog/products_screen.h"
#include "screens/finance/bonds_screen.h"
#include "screens/router.h"
#include "services/database.h"
#include "services/helpers/list_filters.h"
#include "services/helpers/text_search.h"
#include "services/stored_balances.h"
#include "utils/date_time.h"
#include "widgets/document_list.h"
#include "widgets/page_bar.h"

#include <QLabel>
#include <QLineEdit>

#include <functional>

namespace {

// Records of each list holding "0": more than the search index serves.
constexpr int kRecords = TextSearch::kMostCandidates + 100;

// Fills the store with kRecords of each kind before the test body runs, then opens every list in
// turn, types "0" into its search field and compares what the list and its page bar show with a
// count the test makes itself on the same table. The store is filled once in SetUp() and read at
// each window size, while the program is started anew per size. The expected numbers come from the
// CountedList callbacks and not from kRecords, so other records holding a "0" are counted too.
class ListCountsTest : public MainWindowTest, public ::testing::WithParamInterface<const char *>
{
protected:
    void SetUp() override
    {
        MainWindowTest::SetUp();
        fill();
    }

    // kRecords sales, purchases and vouchers numbered 000000001 ..., and as many items
    // "Item 00001" ..., with the vouchers' balances on their accounts.
    void fill()
    {
        // Both accounts have to be in the fixture's store already: their ids become the two sides
        // of each voucher below, and the capital account also stands as the supplier of the
        // purchases.
        const std::string cash = svc().accountByNo(QStringLiteral("12101"))->id->toStdString();
        const std::string capital = svc().accountByNo(QStringLiteral("31"))->id->toStdString();
        const char *const types[] = {"Cash", "E-Payment", "Delayed"};
        // One transaction around the whole loop, as SQLite would otherwise commit each insert by
        // itself and slow the fill down.
        db().transaction([&] {
            for (int i = 1; i <= kRecords; ++i) {
                // Padded to nine digits, 42 becomes 000000042, so the number itself holds the
                // searched "0" whatever the names hold.
                const std::string no = QStringLiteral("%1").arg(i, 9, 10, QLatin1Char('0')).toStdString();
                // The times lie one minute apart from 08:01 on, so no two records of a table
                // filled here share a creation time.
                const std::string at = DateTimes::toIso(QDateTime(QDate(2025, 1, 1), QTime(8, 0)).addSecs(i * 60)).toStdString();
                const double total = 10.0 + i % 90;
                // The remainder picks the type and its amount together: i = 3 is "Cash" with cash
                // 13, i = 1 is "E-Payment" with ePayment 11, and i = 2 is "Delayed" with both
                // amounts 0.
                const Json document{{"invoiceNo", no}, {"user", "admin"}, {"userName", "Admin"}, {"type", types[i % 3]},
                                    {"cash", i % 3 == 0 ? total : 0.0}, {"ePayment", i % 3 == 1 ? total : 0.0},
                                    {"tax", 0.0}, {"discount", 0.0}, {"total", total}, {"createdAt", at},
                                    {"lastModified", at}, {"syncStatus", 1}};
                Json sale = document;
                sale["id"] = "sale" + no;
                sale["customerName"] = "Walk-in";
                db().insert("sales", sale);
                Json purchase = document;
                purchase["id"] = "purchase" + no;
                purchase["supplier"] = capital;
                purchase["supplierName"] = "Nour Trading";
                db().insert("purchases", purchase);
                db().insert("bonds", Json{{"id", "bond" + no}, {"serialNo", no}, {"fromAccount", capital},
                                          {"fromName", "Capital"}, {"toAccount", cash}, {"toName", "Cash"},
                                          {"user", "admin"}, {"userName", "Admin"}, {"type", "incoming"},
                                          {"price", total}, {"createdAt", at}, {"syncStatus", 1}, {"lastModified", at}});
                addItem(QStringLiteral("item%1").arg(i, 5, 10, QLatin1Char('0')),
                        QStringLiteral("Item %1").arg(i, 5, 10, QLatin1Char('0')), kBottle, 1);
            }
        });
        // The vouchers went in as plain rows, so the balances are brought in line with them once,
        // after the transaction has ended.
        StoredBalances::mend(db());
    }
};

// A list of the program: its route, a name for its pictures, its total as the list shows
// it and its count of "0" by the text's LIKE alone.
struct CountedList
{
    const char *route;
    const char *name;
    // Called inside the test's loops, so the count is taken from the store just before the list is
    // opened.
    std::function<int(Database &)> found;
};

int documentsHolding(Database &db, const char *table, const QStringList &columns)
{
    const Filter filter = Filters::documentsMatching(QStringLiteral("0"), columns, std::nullopt, std::nullopt);
    // The arguments must come from the same filter as the query text, since they fill its
    // placeholders.
    return int(db.scalar(Query::count(table, filter), filter.args).get<qint64>());
}

} // namespace

TEST_P(ListCountsTest, AFrequentTextShowsItsWholeCountBesideEachList)
{
    const QString language = QString::fromLatin1(GetParam());
    const QString badge = language == QLatin1String("ar") ? QStringLiteral("الإجمالي: ") : QStringLiteral("Total: ");
    const CountedList lists[] = {
        {"/purchases", "purchases",
         [](Database &db) {
             return documentsHolding(db, "purchases", {QStringLiteral("invoiceNo"), QStringLiteral("supplierName"),
                                                       QStringLiteral("userName")});
         }},
        {"/sales", "sales",
         [](Database &db) {
             return documentsHolding(db, "sales", {QStringLiteral("invoiceNo"), QStringLiteral("customerName"),
                                                   QStringLiteral("userName")});
         }},
        {"/bonds", "vouchers",
         [](Database &db) { return documentsHolding(db, "bonds", BondsScreen::searchColumnsFor(QStringLiteral("0"))); }},
        {"/products", "products",
         [](Database &db) {
             // Takes the screen's own filter for the text, so this count follows the conditions
             // ProductsScreen defines.
             const Filter filter = ProductsScreen::filterFor(QStringLiteral("0"));
             return int(db.scalar(Query::count("items", filter), filter.args).get<qint64>());
         }},
    };
    for (const QSize &size : kScreenSizes) {
        startProgram(language, size);
        signIn(kAdmin, kAdminPassword);
        for (const CountedList &list : lists) {
            const std::string where = std::string(list.name) + " " + GetParam() + " " + std::to_string(size.width());
            SCOPED_TRACE(where);
            const int found = list.found(db());
            // Guards the test's premise: with no more matches than the index serves, a list could
            // show the right number without counting any further.
            ASSERT_GT(found, TextSearch::kMostCandidates);
            ASSERT_TRUE(router().push(QString::fromLatin1(list.route)));
            // The screens come in two shapes: one holds a DocumentList, the other is itself a
            // ListPage. At least one pointer must be set, and each later choice takes the
            // DocumentList first.
            auto *documents = top()->findChild<DocumentList *>();
            auto *page = topAs<ListPage>();
            ASSERT_TRUE(documents || page);
            QLineEdit *field = documents ? documents->searchField() : page->searchField();
            PageBar *bar = documents ? documents->pageBar() : page->pageBar();
            const auto settled = [&] { return documents ? listSettles(documents) : listSettles(page); };
            ASSERT_TRUE(eventually(settled, 20000));
            field->setText(QStringLiteral("0"));
            // Loading is asked about first, so a poll made while the search still runs fails
            // before listSettles() is reached.
            ASSERT_TRUE(eventually([&] { return (documents ? !documents->isLoading() : !page->isLoading()) && settled(); }, 20000));

            const QString total = QString::number(found);
            EXPECT_EQ(documents ? documents->total() : page->total(), found);
            EXPECT_FALSE(documents ? documents->moreFollow() : page->moreFollow());
            // The whole label is compared, so a number followed by "+" fails here.
            EXPECT_EQ(bar->findChild<QLabel *>(QStringLiteral("totalCount"))->text(), total);
            EXPECT_EQ(bar->totalPages(), ListPage::pageCount(found));
            if (page)
                EXPECT_EQ(page->totalLabel()->text(), badge + total);
            saveScreenshot(&window(), QStringLiteral("list_count_%1_%2_%3").arg(QString::fromLatin1(list.name), language).arg(size.width()));
            router().pop();
        }
        // The program goes before the next size starts its own; the records stay, as only SetUp()
        // fills them.
        m_program.reset();
        flushDeletes();
    }
}

// GoogleTest builds a fresh fixture for each value, so each language fills its own records.
INSTANTIATE_TEST_SUITE_P(Languages, ListCountsTest, ::testing::Values("en", "ar"));
