/*
 * Runs catalog file reading on a pool thread and builds the small widgets and symbols that present
 * its result. Reading hands back a future at once, and the header or the exception arrives through
 * it, so the interface thread need not wait. The builder functions return plain structs of
 * pointers: the frame owns its labels through its layout, and the caller has to give the frame a
 * parent. Colours are written into the style sheets at build time, while the contents of a count
 * tile are filled in later with set().
 */
#include "screens/catalog/catalog_file_parts.h"

#include "services/import_service.h"
#include "widgets/glyphs.h"
#include "widgets/theme.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QPromise>
#include <QThreadPool>
#include <QVBoxLayout>

using Theme::Swatch;

namespace CatalogFileParts {

namespace {

// Queues the work on the global pool and returns its future straight away. What the work returns
// becomes the result, and what it throws is rethrown to whoever asks the future for that result.
template <typename T> QFuture<T> runOnPool(std::function<T()> work)
{
    // QPromise can only be moved, but the pool stores the task as a copyable std::function, so the
    // lambda holds the promise through a shared pointer.
    auto promise = std::make_shared<QPromise<T>>();
    QFuture<T> future = promise->future();
    promise->start();
    QThreadPool::globalInstance()->start([promise, work = std::move(work)] {
        try {
            promise->addResult(work());
        } catch (...) {
            // An exception that left the task would end the program, so it is carried over to the
            // future instead.
            promise->setException(std::current_exception());
        }
        // Reached after a result and after an exception alike. A promise destroyed without this
        // call would leave its future cancelled.
        promise->finish();
    });
    return future;
}

} // namespace

QFuture<ExportMetadata> readHeader(const QString &path)
{
    // The path is captured by value because the task may run after this function has returned.
    return runOnPool<ExportMetadata>([path] { return ImportService::metadataOf(ImportService::readFile(path)); });
}

QString failureText(const std::exception &error)
{
    return ImportService::failureText(error);
}

QString exportedOn(const QDateTime &when)
{
    // U+2066 opens a left-to-right isolate and U+2069 closes it; without the closing mark the
    // direction would run on into the text that follows.
    return QChar(0x2066) + when.toString(QStringLiteral("yyyy-MM-dd HH:mm")) + QChar(0x2069);
}

QPixmap transferSymbol(bool download, const QColor &color, int size, qreal devicePixelRatio)
{
    // The bitmap is made in device pixels and drawn in logical ones: size 24 at ratio 2 gives 48 x
    // 48 pixels, still addressed as 24 x 24.
    QPixmap pm(QSize(size, size) * devicePixelRatio);
    pm.setDevicePixelRatio(devicePixelRatio);
    pm.fill(Qt::transparent);
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing);
    // The shapes below use a 24 x 24 grid. At size 48 the scale is 2, so the 2.2 pen grows to 4.4
    // along with them.
    p.scale(size / 24.0, size / 24.0);
    QPen pen(color, 2.2, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin);
    p.setPen(pen);
    // The tray.
    QPainterPath tray;
    tray.moveTo(4, 15);
    tray.lineTo(4, 19);
    tray.lineTo(20, 19);
    tray.lineTo(20, 15);
    p.drawPath(tray);
    // The arrow, down into the tray or up out of it.
    p.drawLine(QPointF(12, 3.5), QPointF(12, 14.5));
    QPainterPath head;
    if (download) {
        head.moveTo(7.5, 10.5);
        head.lineTo(12, 15);
        head.lineTo(16.5, 10.5);
    } else {
        head.moveTo(7.5, 8);
        head.lineTo(12, 3.5);
        head.lineTo(16.5, 8);
    }
    p.drawPath(head);
    return pm;
}

QFrame *card(const QString &objectName)
{
    auto *frame = new QFrame;
    frame->setObjectName(objectName);
    // The selector names the object, so the border and background stay off the widgets placed
    // inside the card.
    frame->setStyleSheet(QStringLiteral("#%1 { background: white; border: 1px solid %2; border-radius: 16px; }")
                             .arg(objectName, Theme::cssColor(Theme::shade(Swatch::Grey, 300))));
    return frame;
}

CountTile CountTile::build(const QString &name, const QColor &color, bool vertical)
{
    CountTile tile;
    tile.frame = new QFrame;
    tile.frame->setObjectName(name + QStringLiteral("Tile"));
    // Both tints come from the one colour by opacity: 26 of 255 is about 10 % for the fill, 80 of
    // 255 about 31 % for the edge.
    QColor fill = color;
    fill.setAlpha(26);
    QColor edge = color;
    edge.setAlpha(80);
    tile.frame->setStyleSheet(QStringLiteral("#%1Tile { background: %2; border: 1px solid %3; border-radius: 12px; }")
                                  .arg(name, Theme::cssColor(fill), Theme::cssColor(edge)));
    tile.icon = new QLabel;
    tile.icon->setStyleSheet(QStringLiteral("background: transparent; border: none;"));
    tile.number = new QLabel;
    tile.number->setObjectName(name + QStringLiteral("Count"));
    tile.number->setStyleSheet(QStringLiteral("background: transparent; border: none; color: %1; font-size: 24px; font-weight: 700;")
                                   .arg(Theme::cssColor(color.darker(120))));
    tile.label = new QLabel;
    tile.label->setStyleSheet(QStringLiteral("background: transparent; border: none; color: %1; font-size: 13px;")
                                  .arg(Theme::cssColor(Theme::shade(Swatch::Grey, 700))));
    if (vertical) {
        auto *layout = new QVBoxLayout(tile.frame);
        layout->setContentsMargins(12, 12, 12, 12);
        layout->setSpacing(4);
        for (QLabel *part : {tile.icon, tile.number, tile.label}) {
            part->setAlignment(Qt::AlignCenter);
            layout->addWidget(part);
        }
    } else {
        // Number and label at the leading side in both directions.
        auto *texts = new QVBoxLayout;
        texts->setSpacing(0);
        texts->addWidget(tile.number, 0, Qt::AlignLeading);
        texts->addWidget(tile.label, 0, Qt::AlignLeading);
        auto *layout = new QHBoxLayout(tile.frame);
        layout->setContentsMargins(12, 10, 12, 10);
        layout->setSpacing(10);
        layout->addWidget(tile.icon);
        layout->addLayout(texts, 1);
    }
    return tile;
}

// Can be const because only the labels behind the pointers change, not the tile's own members.
void CountTile::set(const QPixmap &symbol, qint64 count, const QString &text) const
{
    icon->setPixmap(symbol);
    number->setText(QString::number(count));
    label->setText(text);
}

ErrorBox ErrorBox::build(const QString &name)
{
    ErrorBox box;
    box.frame = new QFrame;
    box.frame->setObjectName(name);
    box.frame->setStyleSheet(QStringLiteral("#%1 { background: %2; border: 1px solid %3; border-radius: 10px; }")
                                 .arg(name, Theme::cssColor(Theme::shade(Swatch::Red, 50)),
                                      Theme::cssColor(Theme::shade(Swatch::Red, 200))));
    box.icon = new QLabel;
    box.icon->setStyleSheet(QStringLiteral("background: transparent; border: none;"));
    box.icon->setPixmap(Glyphs::pixmap(Glyph::Error, Theme::shade(Swatch::Red, 700), 22));
    box.text = new QLabel;
    box.text->setObjectName(name + QStringLiteral("Text"));
    box.text->setWordWrap(true);
    // Lets the user select the message with the mouse and copy it.
    box.text->setTextInteractionFlags(Qt::TextSelectableByMouse);
    box.text->setStyleSheet(QStringLiteral("background: transparent; border: none; color: %1; font-size: 13px;")
                                .arg(Theme::cssColor(Theme::shade(Swatch::Red, 900))));
    auto *row = new QHBoxLayout(box.frame);
    row->setContentsMargins(14, 12, 14, 12);
    row->setSpacing(10);
    row->addWidget(box.icon, 0, Qt::AlignTop);
    row->addWidget(box.text, 1);
    return box;
}

} // namespace CatalogFileParts
