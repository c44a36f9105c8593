#pragma once

#include "services/database.h"
#include "services/helpers/document_support.h"
#include "services/helpers/filter.h"
#include "services/row_readers.h"

#include <QHash>
#include <QString>
#include <QStringList>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

// The one reader of a document table and its lines table (sales and sales_items,
// purchases and purchases_items): the documents a filter picks, each with its lines, and
// the number of lines of each. A row a reader refuses is left out (RowReaders::readOrSkip).
template <typename Document, typename Line> class DocumentRows
{
public:
    struct Table
    {
        const char *documents;  // the documents' table
        const char *lines;      // its lines' table, each line naming its document in "invoiceId"
        const char *noun;       // "sale": what a skipped document is called
        const char *lineNoun;   // "sale line"
        const char *linesOrder; // appended to the lines' query ("" or " ORDER BY ...")
        Document (*readDocument)(const Statement &);
        Line (*readLine)(const Statement &);
    };

    DocumentRows(Database &db, const Table &table) : m_db(db), m_table(table) {}

    // The documents without their lines.
    std::vector<Document> documents(const Filter &filter, const ListOptions &options) const
    {
        std::vector<Document> out;
        auto st = m_db.prepare(Query::select(m_table.documents, filter, options));
        st.bindAll(filter.args);
        while (st.step()) {
            if (std::optional<Document> document = RowReaders::readOrSkip(st, m_table.noun, m_table.readDocument))
                out.push_back(std::move(*document));
        }
        return out;
    }

    // The number of stored lines of each document named (none for a document without).
    QHash<QString, int> lineCounts(const QStringList &ids) const
    {
        QHash<QString, int> counts;
        DocumentSupport::forEachIdChunk(ids, [&](const std::string &marks, const Json &args) {
            auto st = m_db.prepare(std::string("SELECT invoiceId, COUNT(*) FROM ") + m_table.lines
                                   + " WHERE invoiceId IN (" + marks + ") GROUP BY invoiceId");
            st.bindAll(args);
            while (st.step())
                counts.insert(st.text(0), int(st.integer(1)));
        });
        return counts;
    }

    // Every listed document takes its lines, read at once for all of them.
    void attachLines(std::vector<Document> &documents) const
    {
        QHash<QString, size_t> byId;
        QStringList ids;
        for (size_t i = 0; i < documents.size(); ++i) {
            const QString id = documents[i].id.value_or(QString());
            if (!byId.contains(id)) {
                byId.insert(id, i);
                ids.append(id);
            }
        }
        DocumentSupport::forEachIdChunk(ids, [&](const std::string &marks, const Json &args) {
            auto st = m_db.prepare(std::string("SELECT * FROM ") + m_table.lines + " WHERE invoiceId IN (" + marks
                                   + ")" + m_table.linesOrder);
            st.bindAll(args);
            int invoiceColumn = -1;
            for (int c = 0; c < st.columnCount(); ++c) {
                if (std::string_view(st.columnName(c)) == "invoiceId")
                    invoiceColumn = c;
            }
            while (st.step()) {
                const auto it = byId.constFind(DocumentSupport::textOf(st.value(invoiceColumn)));
                if (it == byId.cend())
                    continue;
                if (std::optional<Line> line = RowReaders::readOrSkip(st, m_table.lineNoun, m_table.readLine))
                    documents[*it].items.append(std::move(*line));
            }
        });
    }

    // The documents with their lines.
    std::vector<Document> find(const Filter &filter, const ListOptions &options) const
    {
        std::vector<Document> out = documents(filter, options);
        if (!out.empty())
            attachLines(out);
        return out;
    }

private:
    Database &m_db;
    const Table &m_table;
};
