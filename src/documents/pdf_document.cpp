#include "documents/pdf_document.h"

#include "documents/doc_fonts.h"
#include "documents/document_error.h"

#include <QBuffer>
#include <QPageLayout>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>
#include <QFile>
#include <cmath>

namespace {

// What QPdfWriter cannot make: a document of no pages.
QByteArray emptyPdf()
{
    const QByteArray objects[] = {
        "<< /Type /Catalog /Pages 2 0 R >>",
        "<< /Type /Pages /Kids [] /Count 0 >>",
    };
    QByteArray out = "%PDF-1.4\n";
    std::vector<qsizetype> offsets;
    for (int i = 0; i < 2; ++i) {
        offsets.push_back(out.size());
        out += QByteArray::number(i + 1) + " 0 obj\n" + objects[i] + "\nendobj\n";
    }
    const qsizetype xref = out.size();
    out += "xref\n0 3\n0000000000 65535 f \n";
    for (qsizetype offset : offsets)
        out += QByteArray::number(offset).rightJustified(10, '0') + " 00000 n \n";
    out += "trailer\n<< /Size 3 /Root 1 0 R >>\nstartxref\n" + QByteArray::number(xref) + "\n%%EOF\n";
    return out;
}

} // namespace

DocPageFormat DocPageFormat::a4(const QMarginsF &margins)
{
    return {QSizeF(PdfDocument::a4Width, PdfDocument::a4Height), margins, false};
}

DocPageFormat DocPageFormat::roll80(const QMarginsF &margins)
{
    return {QSizeF(PdfDocument::rollWidth, 0), margins, true};
}

PdfDocument::PdfDocument(QString title)
    : m_title(std::move(title))
{
    DocFonts::ensureLoaded();
}

void PdfDocument::addPage(const DocPageFormat &format, DocNodePtr content)
{
    m_pages.push_back({format, std::move(content)});
}

double PdfDocument::pageHeight(int index)
{
    const Page &page = m_pages.at(size_t(index));
    if (!page.format.rollHeight)
        return page.format.size.height();
    const QMarginsF &m = page.format.margins;
    const double width = page.format.size.width() - m.left() - m.right();
    const double content = page.content ? page.content->measure(width).height() : 0;
    return std::ceil(content + m.top() + m.bottom());
}

QByteArray PdfDocument::render()
{
    if (m_pages.empty())
        return emptyPdf();
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    {
        QPdfWriter writer(&buffer);
        writer.setResolution(72);
        writer.setTitle(m_title);
        writer.setCreator(QStringLiteral("Sarvo Kassor"));
        QPainter painter;
        for (size_t i = 0; i < m_pages.size(); ++i) {
            const Page &page = m_pages[i];
            const QSizeF size(page.format.size.width(), pageHeight(int(i)));
            const QPageLayout layout(QPageSize(size, QPageSize::Point, QString(), QPageSize::ExactMatch),
                                     QPageLayout::Portrait, QMarginsF(0, 0, 0, 0));
            if (i == 0) {
                writer.setPageLayout(layout);
                if (!painter.begin(&writer))
                    throw DocumentError("Cannot start the PDF document");
            } else {
                writer.setPageLayout(layout);
                writer.newPage();
            }
            const QMarginsF &m = page.format.margins;
            const QRectF body(m.left(), m.top(), size.width() - m.left() - m.right(),
                              size.height() - m.top() - m.bottom());
            if (page.content)
                page.content->paint(painter, body);
        }
        painter.end();
    }
    return bytes;
}

void PdfDocument::write(const QString &path)
{
    // Rendered first, so a failure leaves an earlier file whole. No flush to disk:
    // the file is printed and removed, not kept.
    const QByteArray bytes = render();
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) || file.write(bytes) != bytes.size())
        throw DocumentError("Cannot write " + path.toStdString() + ": " + file.errorString().toStdString());
}
