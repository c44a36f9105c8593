#pragma once

#include "models/buy.h"
#include "models/sell.h"
#include "services/helpers/filter.h"

#include <QHash>
#include <QString>
#include <QStringList>
#include <vector>

class Database;

// The one reader of a document table and its lines table (sales and sales_items,
// purchases and purchases_items) through one connection, of any thread: the documents a
// filter picks, each with its lines, their number, and the number of lines of each. A
// row a reader refuses is left out (RowReaders::readOrSkip).
template <typename Document, typename Line> class DocumentRows final
{
public:
    explicit DocumentRows(Database &db) : m_db(db) {}

    // The documents without their lines.
    std::vector<Document> documents(const Filter &filter = {}, const ListOptions &options = {}) const;
    // The documents with their lines (the lines of the whole list read together, each
    // document's in the order its own query of them would give).
    std::vector<Document> find(const Filter &filter = {}, const ListOptions &options = {}) const;
    // The returns and notes stored against the original document (by its id), each with
    // its lines: a sale's in the order they were stored, a purchase's newest first.
    std::vector<Document> against(const QString &originalId) const;
    // The number of documents the filter selects.
    int count(const Filter &filter = {}) const;
    // The number of item lines of each document named (itemLines: its rounding line is
    // money only, no item; none for a document without lines).
    QHash<QString, int> lineCounts(const QStringList &ids) const;

    // The lines of a lines table that are items (LineKind::Item), never a document's
    // rounding line: what a reader of the lines tables that counts or sums items selects.
    static Filter itemLines();

private:
    // Every listed document takes its lines, read at once for all of them.
    void attachLines(std::vector<Document> &documents) const;

    Database &m_db;
};

using SaleRows = DocumentRows<Sell, SellItem>;
using PurchaseRows = DocumentRows<Buy, BuyItem>;
extern template class DocumentRows<Sell, SellItem>;
extern template class DocumentRows<Buy, BuyItem>;
