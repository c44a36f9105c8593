#include "documents/pdf_document.h"

#include "documents/doc_fonts.h"
#include "documents/document_error.h"
#include "utils/job_token.h"

#include <QThread>

#include <QBuffer>
#include <QFile>
#include <QPageLayout>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>
#include <algorithm>
#include <atomic>
#include <cmath>
#include <thread>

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

// The PDF writer of a document with pages, opened with its first page.
struct PdfDocument::Writer
{
    QBuffer buffer;
    QPdfWriter pdf{&buffer};
    QPainter painter;
};

PdfDocument::PdfDocument(QString title, JobToken *job)
    : m_title(std::move(title))
    , m_job(job)
{
    DocFonts::ensureLoaded();
}

PdfDocument::~PdfDocument() = default;

void PdfDocument::addPage(const DocPageFormat &format, DocNodePtr content)
{
    Job::check(m_job);
    paintPage(format, content);
}

int PdfDocument::painters(int pages)
{
    if (pages < kPagesPerPainter * 2)
        return 1;
    const int cores = std::max(1, QThread::idealThreadCount() - 1);
    return std::clamp(pages / kPagesPerPainter, 1, std::min(cores, kMostPainters));
}

void PdfDocument::addPages(const DocPageFormat &format, int count, const std::function<DocNodePtr(int)> &make)
{
    if (m_finished)
        throw DocumentError("A page was added to a finished document");
    Job::begin(m_job, JobToken::Stage::Pages, count);
    const int threads = painters(count);
    if (threads == 1) {
        for (int i = 0; i < count; ++i) {
            paintPage(format, make(i));
            Job::advance(m_job);
        }
        return;
    }

    // Each painter makes, lays out and paints a run of pages into a file of its own on a
    // thread of its own, with its own fonts; the files are joined in page order.
    closePart();
    struct Run
    {
        int first = 0;
        int count = 0;
        QByteArray pdf;
        std::vector<double> heights;
        std::exception_ptr error;
    };
    std::vector<Run> runs(static_cast<size_t>(threads));
    std::atomic_bool failed{false};
    std::vector<std::thread> workers;
    for (int t = 0; t < threads; ++t) {
        Run &run = runs[size_t(t)];
        run.first = int(qint64(count) * t / threads);
        run.count = int(qint64(count) * (t + 1) / threads) - run.first;
        workers.emplace_back([this, &run, &format, &make, &failed] {
            try {
                PdfDocument part(m_title);
                for (int i = run.first; i < run.first + run.count && !failed; ++i) {
                    Job::check(m_job);
                    part.addPage(format, make(i));
                    Job::advance(m_job);
                }
                run.pdf = part.render();
                run.heights = part.m_heights;
            } catch (...) {
                run.error = std::current_exception();
                failed = true;
            }
        });
    }
    for (std::thread &worker : workers)
        worker.join();
    for (const Run &run : runs)
        if (run.error)
            std::rethrow_exception(run.error);
    for (Run &run : runs) {
        PdfJoin::Part part{std::move(run.pdf), {}};
        for (int i = 0; i < run.count; ++i)
            part.pagePlaces.push_back(pageCount() + i);
        m_heights.insert(m_heights.end(), run.heights.begin(), run.heights.end());
        m_parts.push_back(std::move(part));
    }
}

void PdfDocument::closePart()
{
    if (!m_writer)
        return;
    m_writer->painter.end();
    PdfJoin::Part part{m_writer->buffer.data(), {}};
    for (int i = 0; i < m_writerPages; ++i)
        part.pagePlaces.push_back(pageCount() - m_writerPages + i);
    m_parts.push_back(std::move(part));
    m_writer.reset();
    m_writerPages = 0;
}

void PdfDocument::paintPage(const DocPageFormat &format, const DocNodePtr &content)
{
    if (m_finished)
        throw DocumentError("A page was added to a finished document");
    const QMarginsF &m = format.margins;
    double height = format.size.height();
    if (format.rollHeight)
        height = std::ceil((content ? content->measure(format.bodyWidth()).height() : 0) + m.top() + m.bottom());
    const QSizeF size(format.size.width(), height);
    const QPageLayout layout(QPageSize(size, QPageSize::Point, QString(), QPageSize::ExactMatch), QPageLayout::Portrait,
                             QMarginsF(0, 0, 0, 0));
    if (!m_writer) {
        m_writer = std::make_unique<Writer>();
        m_writer->buffer.open(QIODevice::WriteOnly);
        m_writer->pdf.setResolution(72);
        m_writer->pdf.setTitle(m_title);
        m_writer->pdf.setCreator(QStringLiteral("Sarvo Kassor"));
        m_writer->pdf.setPageLayout(layout);
        if (!m_writer->painter.begin(&m_writer->pdf))
            throw DocumentError("Cannot start the PDF document");
    } else {
        m_writer->pdf.setPageLayout(layout);
        m_writer->pdf.newPage();
    }
    const QRectF body(m.left(), m.top(), size.width() - m.left() - m.right(), size.height() - m.top() - m.bottom());
    if (content)
        content->paint(m_writer->painter, body);
    m_heights.push_back(height);
    ++m_writerPages;
}

QByteArray PdfDocument::render()
{
    if (!m_finished) {
        m_finished = true;
        closePart();
        if (m_parts.empty())
            m_bytes = emptyPdf();
        else if (m_parts.size() == 1)
            m_bytes = std::move(m_parts.front().pdf);
        else
            m_bytes = PdfJoin::join(m_parts);
        m_parts.clear();
    }
    return m_bytes;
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
