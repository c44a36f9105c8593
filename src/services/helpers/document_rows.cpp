/*
 * Loads sales and purchases with their lines through one template, the differences between the two
 * kinds being held in a Table. documents reads the document rows alone; find, and against through
 * it, then has attachLines fetch the lines for chunks of ids at a time, instead of one query per
 * document. Rows that cannot be read are skipped rather than failing the whole list.
 */
#include "services/helpers/document_rows.h"

#include "models/rounding_item.h"
#include "services/database.h"
#include "services/helpers/document_support.h"
#include "services/row_readers.h"

#include <string>
#include <string_view>

namespace {

// Where a kind of document is stored and how its rows read.
template <typename Document, typename Line> struct Table
{
    const char *documents;  // the documents' table
    const char *lines;      // its lines' table, each line naming its document in "invoiceId"
    const char *noun;       // "sale": what a skipped document is called
    const char *lineNoun;   // "sale line"
    const char *linesOrder; // appended to the lines' query ("" or " ORDER BY ...")
    const char *againstOrder; // the order of the documents stored against an original
    Document (*readDocument)(const Statement &);
    Line (*readLine)(const Statement &);
};

// Declared without a general definition: another kind of document needs its own specialization
// here and its own instantiation at the end.
template <typename Document, typename Line> const Table<Document, Line> &tableOf();

// The table is a function static, built on the first call, so the returned reference stays valid
// for the callers.
template <> const Table<Sell, SellItem> &tableOf()
{
    // Returns and notes in the order they were stored: each takes what the earlier left.
    static const Table<Sell, SellItem> table{"sales",         "sales_items",     "sale",
                                             "sale line",     "",                "createdAt, rowid",
                                             &RowReaders::sell, &RowReaders::sellItem};
    return table;
}

template <> const Table<Buy, BuyItem> &tableOf()
{
    // Each document's lines in the order its own "invoiceId = ?" query gives.
    // A purchase's returns newest first.
    static const Table<Buy, BuyItem> table{"purchases",       "purchases_items",            "purchase",
                                           "purchase line",   " ORDER BY invoiceId, rowid", "createdAt DESC",
                                           &RowReaders::buy,  &RowReaders::buyItem};
    return table;
}

} // namespace

template <typename Document, typename Line>
std::vector<Document> DocumentRows<Document, Line>::documents(const Filter &filter, const ListOptions &options) const
{
    const auto &table = tableOf<Document, Line>();
    std::vector<Document> out;
    auto st = m_db.prepare(Query::select(table.documents, filter, options));
    st.bindAll(filter.args);
    while (st.step()) {
        // A skipped row still used up its place in the query, so the result can be shorter than a
        // limit in `options`.
        if (std::optional<Document> document = RowReaders::readOrSkip(st, table.noun, table.readDocument))
            out.push_back(std::move(*document));
    }
    return out;
}

template <typename Document, typename Line>
std::vector<Document> DocumentRows<Document, Line>::against(const QString &originalId) const
{
    ListOptions options;
    options.orderBy = tableOf<Document, Line>().againstOrder;
    // In a document's own row `invoiceId` names the original it was stored against; in a line's
    // row it names the document holding the line.
    return find(Filter("invoiceId = ?", Json::array({ss(originalId)})), options);
}

template <typename Document, typename Line>
std::vector<Document> DocumentRows<Document, Line>::find(const Filter &filter, const ListOptions &options) const
{
    std::vector<Document> out = documents(filter, options);
    // With no documents there are no ids to ask for, so the lines' query is spared.
    if (!out.empty())
        attachLines(out);
    return out;
}

// Counted by the database without reading the records, so rows that find would skip as unreadable
// are included.
template <typename Document, typename Line> int DocumentRows<Document, Line>::count(const Filter &filter) const
{
    const auto &table = tableOf<Document, Line>();
    return static_cast<int>(m_db.scalar(Query::count(table.documents, filter), filter.args).template get<qint64>());
}

// Counts item lines per document, leaving the rounding line out. A document without item lines has
// no group in the result and so no entry in the hash; callers should read a missing id as 0.
template <typename Document, typename Line>
QHash<QString, int> DocumentRows<Document, Line>::lineCounts(const QStringList &ids) const
{
    const auto &table = tableOf<Document, Line>();
    QHash<QString, int> counts;
    DocumentSupport::forEachIdChunk(ids, [&](const std::string &marks, const Json &args) {
        const Filter items = itemLines();
        auto st = m_db.prepare(std::string("SELECT invoiceId, COUNT(*) FROM ") + table.lines + " WHERE invoiceId IN ("
                               + marks + ") AND " + items.clause + " GROUP BY invoiceId");
        // Values bind by position: the ids come first, as their marks do in the text, then the
        // item filter's argument. Two ids make three values.
        Json bound = args;
        for (const Json &arg : items.args)
            bound.push_back(arg);
        st.bindAll(bound);
        while (st.step())
            counts.insert(st.text(0), int(st.integer(1)));
    });
    return counts;
}

template <typename Document, typename Line> Filter DocumentRows<Document, Line>::itemLines()
{
    // IS NOT also keeps lines whose item is NULL, which a plain != would drop.
    return Filter("item IS NOT ?", Json::array({ss(RoundingLine::kItemId)}));
}

template <typename Document, typename Line>
void DocumentRows<Document, Line>::attachLines(std::vector<Document> &documents) const
{
    const auto &table = tableOf<Document, Line>();
    QHash<QString, size_t> byId;
    QStringList ids;
    // Maps each id to its place in the vector, which must not be resized or reordered until the
    // lines are attached. If an id occurs twice, the first document gets the lines and the id is
    // asked for once.
    for (size_t i = 0; i < documents.size(); ++i) {
        const QString id = documents[i].id.value_or(QString());
        if (!byId.contains(id)) {
            byId.insert(id, i);
            ids.append(id);
        }
    }
    DocumentSupport::forEachIdChunk(ids, [&](const std::string &marks, const Json &args) {
        auto st = m_db.prepare(std::string("SELECT * FROM ") + table.lines + " WHERE invoiceId IN (" + marks + ")"
                               + table.linesOrder);
        st.bindAll(args);
        // SELECT * gives the columns in the table's own order, so the column is found by name,
        // once per statement rather than for each row.
        int invoiceColumn = -1;
        for (int c = 0; c < st.columnCount(); ++c) {
            if (std::string_view(st.columnName(c)) == "invoiceId")
                invoiceColumn = c;
        }
        while (st.step()) {
            // Rows of several documents arrive in one result, so each line finds its owner by id;
            // within a document, lines keep the order in which the query gives them.
            const auto it = byId.constFind(DocumentSupport::textOf(st.value(invoiceColumn)));
            if (it == byId.cend())
                continue;
            if (std::optional<Line> line = RowReaders::readOrSkip(st, table.lineNoun, table.readLine))
                documents[*it].addLine(std::move(*line));
        }
    });
}

// The member templates are defined in this source file, so other sources can link against just the
// pairs instantiated here.
template class DocumentRows<Sell, SellItem>;
template class DocumentRows<Buy, BuyItem>;
