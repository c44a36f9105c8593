#include "services/helpers/price_preview_helper.h"

#include "services/database.h"

#include <cstdio>

namespace {
void consoleError(const char *prefix, const std::exception &e)
{
    std::fprintf(stdout, "%s%s\n", prefix, e.what());
    std::fflush(stdout);
}
} // namespace

QString PricePreviewHelper::getNextPreviewNumber() const
{
    return nextPreviewNumber(QDate::currentDate());
}

QString PricePreviewHelper::nextPreviewNumber(const QDate &day) const
{
    const QString prefix = QStringLiteral("PV-") + day.toString(QStringLiteral("yyyyMMdd")) + QLatin1Char('-');
    // Compared as numbers, so that 10000 follows 9999 (as texts 9999 ranks higher).
    const Json highest = m_db.scalar(
        "SELECT MAX(CAST(substr(previewNo, ?) AS INTEGER)) FROM price_previews WHERE previewNo LIKE ?",
        Json::array({prefix.size() + 1, ss(prefix + QLatin1Char('%'))}));
    const qint64 next = highest.is_number_integer() ? highest.get<qint64>() + 1 : 1;
    return prefix + QStringLiteral("%1").arg(next, 4, 10, QLatin1Char('0'));
}

QList<PricePreviewItem> PricePreviewHelper::linesOf(const QString &previewId) const
{
    QList<PricePreviewItem> lines;
    for (const auto &row : m_db.query("SELECT * FROM price_preview_items WHERE previewId=?", Json::array({ss(previewId)})))
        lines.append(PricePreviewItem::fromMap(row));
    return lines;
}

std::optional<PricePreview> PricePreviewHelper::createPreview(const PricePreview &preview)
{
    try {
        Json row = preview.toMap();
        const Json id = row["id"];
        // A quotation is stored whole or not at all.
        m_db.transaction([&] {
            row["previewNo"] = ss(getNextPreviewNumber());
            m_db.insert("price_previews", row);
            for (const PricePreviewItem &line : preview.items) {
                Json lineRow = line.toMap();
                lineRow["previewId"] = id;
                m_db.insert("price_preview_items", lineRow);
            }
        });
        return findPreview(qs(id.get<std::string>()));
    } catch (const std::exception &e) {
        consoleError("Error creating preview: ", e);
        return std::nullopt;
    }
}

std::optional<PricePreview> PricePreviewHelper::findPreview(const QString &id) const
{
    const auto row = m_db.queryOne("SELECT * FROM price_previews WHERE id=?", Json::array({ss(id)}));
    if (!row)
        return std::nullopt;
    PricePreview preview = PricePreview::fromMap(*row);
    preview.items = linesOf(id);
    return preview;
}

std::vector<PricePreview> PricePreviewHelper::findPreviews(const Filter &filter) const
{
    ListOptions options;
    options.orderBy = "createdAt DESC";
    std::vector<PricePreview> out;
    for (const auto &row : m_db.query(Query::select("price_previews", filter, options), filter.args)) {
        PricePreview preview = PricePreview::fromMap(row);
        preview.items = linesOf(preview.id.value_or(QString()));
        out.push_back(std::move(preview));
    }
    return out;
}

bool PricePreviewHelper::deletePreview(const QString &id)
{
    try {
        m_db.transaction([&] {
            m_db.execute("DELETE FROM price_preview_items WHERE previewId=?", Json::array({ss(id)}));
            m_db.execute("DELETE FROM price_previews WHERE id=?", Json::array({ss(id)}));
        });
        return true;
    } catch (const std::exception &e) {
        consoleError("Error deleting preview: ", e);
        return false;
    }
}
