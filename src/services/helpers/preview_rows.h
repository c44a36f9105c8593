#pragma once

#include "models/price_preview.h"
#include "services/helpers/filter.h"

#include <QString>
#include <optional>
#include <vector>

class Database;

// The reads of the saved price quotations (tables `price_previews` and
// `price_preview_items`) through one connection, each quotation with its lines.
class PreviewRows final
{
public:
    explicit PreviewRows(Database &db) : m_db(db) {}

    // Newest `createdAt` first; the lines of every listed quotation in one query.
    std::vector<PricePreview> find(const Filter &filter = {}) const;
    std::optional<PricePreview> byId(const QString &id) const;

private:
    QList<PricePreviewItem> linesOf(const QString &previewId) const;

    Database &m_db;
};
