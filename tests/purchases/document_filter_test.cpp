/*
 * Pins what the document list sends to the store and offers its user. The first test runs a table
 * of inputs through Filters::documentsMatching and compares both the clause text and the bound
 * arguments exactly, so a change of wording, bracket or argument order fails it. The second checks
 * how DocumentList turns a total into pages, and the entries of its sort menu by position.
 */
#include "services/helpers/list_filters.h"
#include "widgets/document_list.h"

#include <gtest/gtest.h>

namespace {

// Each column adds one LIKE to the clause and one copy of the pattern to the arguments, so a
// change here also changes `search` and the lists of three "%12%" below.
const QStringList kPurchaseColumns = {QStringLiteral("invoiceNo"), QStringLiteral("supplierName"),
                                      QStringLiteral("userName")};

struct FilterCase
{
    const char *name;
    QString search;
    std::optional<QString> type;
    std::optional<DateRange> range;
    std::string clause;
    Json args;
};

} // namespace

// What the list asks the helper for: the search's ORs in brackets once anything joins
// them, the type, and the days of a range from 00:00 of the first to the next day after
// the last (date texts, so that a time after "T" or a blank both fall inside).
TEST(DocumentFilter, BuildsTheConditionOfSearchTypeAndRange)
{
    const DateRange march{QDate(2026, 3, 1), QDate(2026, 3, 15)};
    const std::string search = "invoiceNo LIKE ? ESCAPE '\\' OR supplierName LIKE ? ESCAPE '\\' OR userName LIKE ? ESCAPE '\\'";
    // Two cases guard edges: a search of two spaces is not trimmed away but becomes "%  %", and
    // the single day 28 February 2026 ends before 2026-03-01, as that year has no 29 February.
    const std::vector<FilterCase> cases = {
        {"nothing", QString(), std::nullopt, std::nullopt, "", Json::array()},
        {"search", QStringLiteral("12"), std::nullopt, std::nullopt, search, Json::array({"%12%", "%12%", "%12%"})},
        {"search and type", QStringLiteral("12"), QStringLiteral("Dual"), std::nullopt, "(" + search + ") AND type = ?",
         Json::array({"%12%", "%12%", "%12%", "Dual"})},
        {"two spaces", QStringLiteral("  "), std::nullopt, std::nullopt, search, Json::array({"%  %", "%  %", "%  %"})},
        {"type", QString(), QStringLiteral("Return"), std::nullopt, "type = ?", Json::array({"Return"})},
        {"range", QString(), std::nullopt, march, "createdAt >= ? AND createdAt < ?",
         Json::array({"2026-03-01", "2026-03-16"})},
        {"one day", QString(), std::nullopt, DateRange{QDate(2026, 2, 28), QDate(2026, 2, 28)},
         "createdAt >= ? AND createdAt < ?", Json::array({"2026-02-28", "2026-03-01"})},
        {"all three", QStringLiteral("Nour"), QStringLiteral("Cash"), march,
         "(" + search + ") AND type = ? AND createdAt >= ? AND createdAt < ?",
         Json::array({"%Nour%", "%Nour%", "%Nour%", "Cash", "2026-03-01", "2026-03-16"})},
    };
    for (const FilterCase &c : cases) {
        SCOPED_TRACE(c.name);
        const Filter filter = Filters::documentsMatching(c.search, kPurchaseColumns, c.type, c.range);
        EXPECT_EQ(filter.clause, c.clause);
        EXPECT_EQ(filter.args, c.args);
    }
}

TEST(DocumentFilter, PagesAndSortEntries)
{
    // The pairs fit twelve documents to a page, rounded up: 24 fill two pages, 25 need a third,
    // and an empty list has 0 pages, not 1.
    for (const auto &[total, pages] : std::vector<std::pair<int, int>>{{0, 0}, {1, 1}, {12, 1}, {24, 2}, {25, 3}})
        EXPECT_EQ(DocumentList::pageCount(total), pages) << total;
    const auto &sorts = DocumentList::sortEntries();
    // A shorter list has to stop the test here, because the lines below index up to sorts[3].
    ASSERT_EQ(sorts.size(), 4u);
    EXPECT_STREQ(sorts[0].label.english, "Newest First");
    EXPECT_EQ(sorts[0].order, ListOrder::NewestFirst);
    EXPECT_STREQ(sorts[1].label.english, "Oldest First");
    EXPECT_EQ(sorts[1].order, ListOrder::OldestFirst);
    EXPECT_EQ(sorts[2].order, ListOrder::TotalDescending);
    EXPECT_EQ(sorts[3].order, ListOrder::TotalAscending);
}
