#pragma once

#include "models/export_metadata.h"
#include "utils/json.h"

#include <QColor>
#include <QFrame>
#include <QFuture>
#include <QString>

#include <functional>
#include <memory>

class QLabel;

// Pieces the catalog file screens share: reading a file off the interface thread,
// the header's date, a white card, a count tile and the red error box.
namespace CatalogFileParts {

// A catalog file's header, the file read and verified on a pool thread (reading
// touches no store). The future holds the header, or the reader's exception.
QFuture<ExportMetadata> readHeader(const QString &path);
// The text a screen shows for a failure of reading (ImportService::failureText).
QString failureText(const std::exception &error);

// "2025-05-12 14:03", kept left to right inside Arabic text.
QString exportedOn(const QDateTime &when);

// A download arrow over a tray (import) or an arrow leaving it (export).
QPixmap transferSymbol(bool download, const QColor &color, int size, qreal devicePixelRatio);

// A white card with rounded corners and a soft outline.
QFrame *card(const QString &objectName);

// A tile: the symbol, a large number and its label, tinted with its colour. The
// number label is named `name` + "Count".
struct CountTile
{
    QFrame *frame;
    QLabel *icon;
    QLabel *number;
    QLabel *label;

    static CountTile build(const QString &name, const QColor &color, bool vertical);
    void set(const QPixmap &symbol, qint64 count, const QString &text) const;
};

// The red box with an error symbol and a text, named `name` (its text `name` + "Text").
struct ErrorBox
{
    QFrame *frame;
    QLabel *icon;
    QLabel *text;

    static ErrorBox build(const QString &name);
};

} // namespace CatalogFileParts
