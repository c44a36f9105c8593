#include "services/helpers/preview_rows.h"

#include "services/database.h"
#include "utils/date_time.h"

#include <QHash>

namespace {
// The columns of a quotation line in the order readLine reads them.
constexpr const char *kLineColumns = "id, previewId, item, name, unit, unitName, qty, price, tax, taxPerc, discount";

bool isNumber(const Statement &st, int col) { return st.isInteger(col) || st.isReal(col); }

// A line of the quotation `previewId` (the text of its column 1) from the typed
// columns of kLineColumns; a row holding something unusual (a null or a text where a
// number belongs) is read through fromMap, which decides.
PricePreviewItem readLine(const Statement &st, const QString &previewId)
{
    bool usual = true;
    for (int col = 1; col <= 5; ++col)
        usual = usual && st.isText(col);
    for (int col = 6; col <= 10; ++col)
        usual = usual && isNumber(st, col);
    if (!usual)
        return PricePreviewItem::fromMap(st.row());
    PricePreviewItem line;
    line.id = st.isNull(0) ? std::nullopt : std::optional<QString>(st.text(0));
    line.previewId = previewId;
    line.item = st.text(2);
    line.name = st.text(3);
    line.unit = st.text(4);
    // Most lines share a few unit names.
    line.unitName = st.repeatedText(5);
    line.qty = st.real(6);
    line.price = st.real(7);
    line.tax = st.real(8);
    line.taxPerc = st.real(9);
    line.discount = st.real(10);
    return line;
}

constexpr const char *kPreviewColumns =
    "id, previewNo, customer, customerName, customerTaxNo, user, userName, tax, discount, total, notes, createdAt";

// A quotation (without lines) from the typed columns of kPreviewColumns, with the same
// fallback as readLine.
PricePreview readPreview(const Statement &st)
{
    const auto isText = [&](int col) { return st.isText(col); };
    const auto isNumber = [&](int col) { return ::isNumber(st, col); };
    const auto optText = [&](int col) { return st.isNull(col) ? std::nullopt : std::optional<QString>(st.text(col)); };
    std::optional<QDateTime> createdAt;
    if (isText(11))
        createdAt = DateTimes::parseCanonical(st.stdText(11));
    const bool usual = isText(1) && isText(5) && isText(6) && isNumber(7) && isNumber(8) && isNumber(9) && createdAt;
    if (!usual)
        return PricePreview::fromMap(st.row());
    PricePreview p;
    p.id = optText(0);
    p.previewNo = st.text(1);
    p.customer = optText(2);
    p.customerName = optText(3);
    p.customerTaxNo = optText(4);
    p.user = st.text(5);
    p.userName = st.text(6);
    p.tax = st.real(7);
    p.discount = st.real(8);
    p.total = st.real(9);
    p.notes = optText(10);
    p.createdAt = *createdAt;
    return p;
}
} // namespace

QList<PricePreviewItem> PreviewRows::linesOf(const QString &previewId) const
{
    QList<PricePreviewItem> lines;
    for (const auto &row : m_db.query("SELECT * FROM price_preview_items WHERE previewId=?", Json::array({ss(previewId)})))
        lines.append(PricePreviewItem::fromMap(row));
    return lines;
}

std::optional<PricePreview> PreviewRows::byId(const QString &id) const
{
    const auto row = m_db.queryOne("SELECT * FROM price_previews WHERE id=?", Json::array({ss(id)}));
    if (!row)
        return std::nullopt;
    PricePreview preview = PricePreview::fromMap(*row);
    preview.items = linesOf(id);
    return preview;
}

std::vector<PricePreview> PreviewRows::find(const Filter &filter) const
{
    ListOptions options;
    options.orderBy = "createdAt DESC";
    std::vector<PricePreview> out;
    QHash<QString, size_t> byId;
    {
        auto st = m_db.prepare(Query::select("price_previews", filter, options, kPreviewColumns));
        st.bindAll(filter.args);
        while (st.step()) {
            PricePreview preview = readPreview(st);
            byId.insert(preview.id.value_or(QString()), out.size());
            out.push_back(std::move(preview));
        }
    }
    if (out.empty())
        return out;
    // The lines of every listed quotation in one query, each quotation's in the order
    // they were stored.
    std::string sql = "SELECT " + std::string(kLineColumns) + " FROM price_preview_items";
    if (!filter.empty())
        sql += " WHERE previewId IN (SELECT id FROM price_previews WHERE " + filter.clause + ")";
    sql += " ORDER BY rowid";
    auto st = m_db.prepare(sql);
    if (!filter.empty())
        st.bindAll(filter.args);
    // A quotation's lines are stored together: the quotation of the line before is
    // looked up again only when the line's previewId changes.
    std::string lastId;
    PricePreview *owner = nullptr;
    QString ownerId;
    bool looked = false;
    while (st.step()) {
        const std::string_view previewId = st.textView(1);
        if (!looked || previewId != lastId) {
            lastId.assign(previewId);
            looked = true;
            const auto it = byId.constFind(QString::fromUtf8(previewId.data(), qsizetype(previewId.size())));
            owner = it != byId.cend() ? &out[*it] : nullptr;
            ownerId = it != byId.cend() ? it.key() : QString();
        }
        if (owner)
            owner->items.append(readLine(st, ownerId));
    }
    return out;
}
