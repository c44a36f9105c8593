/*
 * Appends pairs straight to the storage of one JSON object; the typed helpers all end in the same
 * add. A key given twice would leave two entries, and take() moves the object out, so a builder
 * serves for one row.
 */
#include "models/row_builder.h"

#include "utils/date_time.h"

RowBuilder::RowBuilder(std::size_t keys)
    : m_row(Json::object())
{
    m_row.get_ref<Json::object_t &>().reserve(keys);
}

RowBuilder &RowBuilder::add(const char *key, Json value)
{
    // The object's storage is a vector of pairs; the keys given here never repeat.
    auto &pairs = static_cast<Json::object_t::Container &>(m_row.get_ref<Json::object_t &>());
    pairs.emplace_back(key, std::move(value));
    return *this;
}

RowBuilder &RowBuilder::optText(const char *key, const std::optional<QString> &value)
{
    // An absent value still gets its key, with null, so the row keeps its full set of keys.
    return value ? add(key, utf8(*value)) : add(key, nullptr);
}

RowBuilder &RowBuilder::optReal(const char *key, const std::optional<double> &value)
{
    return value ? add(key, *value) : add(key, nullptr);
}

RowBuilder &RowBuilder::date(const char *key, const QDateTime &value)
{
    return add(key, DateTimes::toIsoUtf8(value));
}

std::string RowBuilder::utf8(const QString &text)
{
    const qsizetype n = text.size();
    const ushort *units = text.utf16();
    for (qsizetype i = 0; i < n; ++i) {
        // Below 0x80 each UTF-16 unit is one identical UTF-8 byte; a single unit above hands the
        // entire text to Qt's conversion.
        if (units[i] >= 0x80)
            return text.toStdString();
    }
    std::string out(static_cast<std::size_t>(n), '\0');
    for (qsizetype i = 0; i < n; ++i)
        out[static_cast<std::size_t>(i)] = static_cast<char>(units[i]);
    return out;
}
