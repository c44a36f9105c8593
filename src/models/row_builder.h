#pragma once

// Builds a row map or server form whose keys are the program's own, distinct
// names: each key is appended in order without the duplicate search of
// operator[], and texts go to UTF-8 without a QByteArray in between. Used where
// many rows are written at a time.
#include "utils/json.h"

#include <QDateTime>
#include <QString>
#include <optional>

class RowBuilder
{
public:
    explicit RowBuilder(std::size_t keys);

    RowBuilder &add(const char *key, Json value);
    RowBuilder &text(const char *key, const QString &value) { return add(key, utf8(value)); }
    RowBuilder &optText(const char *key, const std::optional<QString> &value);
    RowBuilder &real(const char *key, double value) { return add(key, value); }
    RowBuilder &optReal(const char *key, const std::optional<double> &value);
    RowBuilder &integer(const char *key, qint64 value) { return add(key, value); }
    // ISO-8601 text of local time, as DateTimes::toIso.
    RowBuilder &date(const char *key, const QDateTime &value);

    Json take() { return std::move(m_row); }

    static std::string utf8(const QString &text);

private:
    Json m_row;
};
