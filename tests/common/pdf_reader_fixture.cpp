/*
 * Reads a PDF back as cleaned text and page sizes, renders its pages, finds where a text stands
 * and decodes QR codes. readPdf() fills a PdfContent once and its queries work on that copy, while
 * renderPage() and textBounds() each load the file anew. An image from renderPage() can be handed
 * to decodeQr(), which runs zbarimg on a temporary file.
 */
#include "pdf_reader_fixture.h"

#include <QEventLoop>
#include <QPainter>
#include <QPdfDocument>
#include <QPdfSelection>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTemporaryDir>

namespace {

QString clean(QString text)
{
    static const QRegularExpression controls(QStringLiteral("[\\x{2066}-\\x{2069}\\x{200e}\\x{200f}]"));
    static const QRegularExpression space(QStringLiteral("\\s+"));
    // Controls go first: one standing between two spaces would otherwise keep them from collapsing
    // into one.
    text.remove(controls);
    text.replace(space, QStringLiteral(" "));
    return text.trimmed();
}

} // namespace

bool PdfContent::pageHas(int page, const QString &words) const
{
    if (page < 0 || page >= texts.size())
        return false;
    return texts.at(page).contains(words);
}

bool PdfContent::has(const QString &words) const
{
    return pagesWith(words) > 0;
}

int PdfContent::pagesWith(const QString &words) const
{
    int count = 0;
    for (int p = 0; p < pages; ++p)
        count += pageHas(p, words) ? 1 : 0;
    return count;
}

bool PdfContent::pageHasFigure(int page, const QString &figure) const
{
    if (page < 0 || page >= texts.size())
        return false;
    // Splits into runs of digits and of other characters, then joins them backwards: 12/05/2024 is
    // also looked for as 2024/05/12. Digits within a run keep their order.
    static const QRegularExpression groups(QStringLiteral("\\d+|\\D+"));
    QStringList parts;
    for (auto it = groups.globalMatch(figure); it.hasNext();)
        parts.prepend(it.next().captured());
    return texts.at(page).contains(figure) || texts.at(page).contains(parts.join(QString()));
}

int PdfContent::count(int page, const QString &word) const
{
    return page < texts.size() ? int(texts.at(page).count(word)) : 0;
}

PdfContent readPdf(const QString &path)
{
    QPdfDocument pdf;
    pdf.load(path);
    PdfContent content;
    content.pages = pdf.pageCount();
    for (int p = 0; p < content.pages; ++p) {
        content.sizes.append(pdf.pagePointSize(p));
        content.texts.append(clean(pdf.getAllText(p).text()));
    }
    return content;
}

QImage renderPage(const QString &path, int page, double dpi)
{
    QPdfDocument pdf;
    pdf.load(path);
    const QSizeF points = pdf.pagePointSize(page);
    // A PDF point is 1/72 inch, so a page 595 points wide at 200 dpi becomes 1653 pixels.
    const QSize pixels = (points * dpi / 72).toSize();
    const QImage rendered = pdf.render(page, pixels);
    QImage image(pixels, QImage::Format_RGB32);
    image.fill(Qt::white);
    QPainter painter(&image);
    painter.drawImage(0, 0, rendered);
    return image;
}

QRectF textBounds(const QString &path, int page, const QString &text)
{
    QPdfDocument pdf;
    pdf.load(path);
    // The raw text is searched, not the cleaned one, because the index found must match the page's
    // own characters for the selection below.
    const QString all = pdf.getAllText(page).text();
    const qsizetype at = all.indexOf(text);
    if (at < 0)
        return {};
    return pdf.getSelectionAtIndex(page, int(at), int(text.size())).boundingRectangle();
}

bool haveZbar()
{
    return !QStandardPaths::findExecutable(QStringLiteral("zbarimg")).isEmpty();
}

QList<QByteArray> decodeQr(const QImage &image)
{
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("page.png"));
    image.save(file);
    QProcess zbar;
    // The order of the -S options matters: all symbologies are switched off, then QR alone is
    // switched on.
    zbar.start(QStringLiteral("zbarimg"), {QStringLiteral("--raw"), QStringLiteral("-q"), QStringLiteral("-Sdisable"),
                                           QStringLiteral("-Sqrcode.enable"), file});
    zbar.waitForFinished(30000);
    QList<QByteArray> codes;
    for (const QByteArray &line : zbar.readAllStandardOutput().split('\n'))
        if (!line.isEmpty())
            codes.append(line);
    return codes;
}
