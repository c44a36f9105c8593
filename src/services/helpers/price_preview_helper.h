#pragma once

#include "models/price_preview.h"
#include "services/helpers/filter.h"

#include <QDate>
#include <optional>
#include <vector>

class Database;

// The repository of the saved price quotations (tables `price_previews` and
// `price_preview_items`; local only), numbered "PV-yyyyMMdd-0001" per day.
class PricePreviewHelper
{
public:
    explicit PricePreviewHelper(Database &db) : m_db(db) {}

    // The next number of today.
    QString getNextPreviewNumber() const;
    // The next number of the given day: one above the highest sequence stored
    // under that day's prefix, at least four digits.
    QString nextPreviewNumber(const QDate &day) const;

    // Stores the quotation under the next number of today (whatever number it
    // held) with its lines; none on failure ("Error creating preview: ..."), and
    // then nothing of it is stored. A quotation that refusal() refuses is a failure.
    std::optional<PricePreview> createPreview(const PricePreview &preview);
    // Why the quotation cannot be stored: an amount or a quantity of it, or of a line,
    // that is not finite or lies above AmountLimit (the sales helper's words); empty
    // when it can.
    static QString refusal(const PricePreview &preview);
    std::optional<PricePreview> findPreview(const QString &id) const;
    // False on failure ("Error deleting preview: ...").
    bool deletePreview(const QString &id);

private:
    Database &m_db;
};
