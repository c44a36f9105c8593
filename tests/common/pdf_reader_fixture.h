#pragma once

#include <QByteArray>
#include <QImage>
#include <QSizeF>
#include <QString>
#include <QStringList>
#include <optional>

// Reads a written PDF back for the document tests.
struct PdfContent
{
    int pages = 0;
    QList<QSizeF> sizes;  // in points
    QStringList texts;    // per page, bidi controls removed, whitespace collapsed

    // The page's text holds the text (spaces collapsed). The reader gives the words
    // of a right-to-left line in their visual order: tests look for short runs.
    bool pageHas(int page, const QString &words) const;
    bool has(const QString &words) const;
    int pagesWith(const QString &words) const;
    // The page shows the figure (an amount, a quantity, a date). The reader gives a
    // figure on a right-to-left line with its digit groups in reverse order
    // (262.00 as 00.262), so that form counts too.
    bool pageHasFigure(int page, const QString &figure) const;
    // How often the word stands on the page.
    int count(int page, const QString &word) const;
};

PdfContent readPdf(const QString &path);

// The page rendered at the given resolution, painted on white.
QImage renderPage(const QString &path, int page, double dpi = 200);

// The where of a text on a page, in points from the top left; an empty rectangle
// when it is not there.
QRectF textBounds(const QString &path, int page, const QString &text);

// Whether zbarimg is available to decode codes.
bool haveZbar();
// The QR codes zbarimg reads from the image, as raw bytes, in the order found.
QList<QByteArray> decodeQr(const QImage &image);
