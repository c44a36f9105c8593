#pragma once

#include <QString>
#include <QStringList>
#include <optional>

// The outcome of a catalog import. Never stored.
struct ImportResult
{
    bool isSuccess = false;
    qint64 categoriesImported = 0;
    qint64 itemsImported = 0;
    qint64 itemUnitsImported = 0;
    qint64 unitsImported = 0;
    qint64 duplicatesSkipped = 0;
    QStringList errors;
    std::optional<QString> message;

    static ImportResult success(qint64 categoriesImported, qint64 itemsImported,
                                qint64 itemUnitsImported, qint64 unitsImported,
                                qint64 duplicatesSkipped, const QStringList &errors);
    static ImportResult failure(const std::optional<QString> &message);

    // What the import came to, as its result page tells it: it failed (the file was
    // refused, or no item was written while rows were refused: a catalog without its
    // goods is no import), nothing was new (no row written, none refused), or rows were
    // imported.
    enum class Outcome { imported, nothingImported, failed };
    Outcome outcome() const;

    bool operator==(const ImportResult &) const = default;
};
