/*
 * Paints trees of nodes into PDF files held in memory and turns these into the bytes of one
 * document at the end. Pages added singly go through paintPage() into the open writer; longer
 * batches are cut into runs that paintRuns() hands to threads, each run filling a document of its
 * own. Finished pieces collect in m_parts with the page places they cover, while m_heights, one
 * entry a page, doubles as the page count. The first render() joins the pieces and closes the
 * document to further pages.
 */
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
#include <mutex>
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
    // A cross-reference entry must be exactly 20 bytes: the offset padded to ten digits, then the
    // ten characters of the suffix.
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
    // The zero height is only a placeholder: paintPage() measures the content to replace it.
    return {QSizeF(PdfDocument::rollWidth, 0), margins, true};
}

// The PDF writer of a document with pages, opened with its first page.
struct PdfDocument::Writer
{
    // Declared in order of dependence: the painter is destroyed first, while the writer and buffer
    // beneath it still exist.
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

// Defined here, where Writer is complete, as the unique_ptr needs to delete it.
PdfDocument::~PdfDocument() = default;

void PdfDocument::addPage(const DocPageFormat &format, DocNodePtr content)
{
    Job::check(m_job);
    paintPage(format, content);
}

// With 8 cores, 95 pages get one painter, 96 get two, and 500 get 8, as 500 / 48 = 10 is capped by
// the cores.
int PdfDocument::painters(int pages)
{
    if (pages < kPagesPerPainter * 2)
        return 1;
    const int cores = std::max(1, QThread::idealThreadCount());
    return std::clamp(pages / kPagesPerPainter, 1, cores);
}

void PdfDocument::publishTo(PdfParts *parts)
{
    m_published = parts;
}

// The count reaches the parts only if publishTo() came before.
void PdfDocument::expectPages(int pages)
{
    m_expected = pages;
    if (m_published)
        m_published->setPageCount(pages);
}

void PdfDocument::addPages(const DocPageFormat &format, int count, const std::function<DocNodePtr(int)> &make)
{
    if (m_finished)
        throw DocumentError("A page was added to a finished document");
    if (m_expected >= pageCount() + count) {
        Job::begin(m_job, JobToken::Stage::Pages, m_expected);
        Job::advance(m_job, pageCount());
    } else {
        Job::begin(m_job, JobToken::Stage::Pages, count);
    }
    const int threads = painters(count);
    if (!m_published && threads == 1) {
        for (int i = 0; i < count; ++i) {
            paintPage(format, make(i));
            Job::advance(m_job);
        }
        return;
    }

    // Pages added singly must be closed off first: closePart() works out their places from the end
    // of m_heights, which paintRuns() is about to lengthen.
    closePart();
    const int base = pageCount();
    int from = 0;
    std::vector<std::pair<int, int>> runs;
    if (!m_published) {
        for (int t = 0; t < threads; ++t) {
            // Rounding down at both ends leaves no gap or overlap: 145 pages on 3 threads give
            // runs of 48, 48 and 49. The 64-bit product cannot overflow.
            const int first = int(qint64(count) * t / threads);
            runs.emplace_back(first, int(qint64(count) * (t + 1) / threads) - first);
        }
    } else {
        // The document's first page on its own, at once; then runs that grow.
        if (count > 0 && pageCount() == 0) {
            Job::check(m_job);
            paintPage(format, make(0));
            Job::advance(m_job);
            closePart();
            from = 1;
        }
        // Each run at most a painter's share of what is left, so that they end together.
        for (int first = from, size = 4; first < count; size = std::min(size * 2, kLongestRun)) {
            // The floor of 4 keeps the loop moving once fewer pages than threads are left, when
            // the division gives 0. With 200 pages and 4 threads, the runs after the first page
            // are 4, 8, 16, 32, then 34 (139 / 4, below the size of 64), and shrink from there.
            const int share = std::max(4, (count - first) / threads);
            const int run = std::min({size, share, count - first});
            runs.emplace_back(first, run);
            first += run;
        }
    }
    paintRuns(format, base, runs, threads, make);
}

void PdfDocument::paintRuns(const DocPageFormat &format, int base, const std::vector<std::pair<int, int>> &runs,
                            int threads, const std::function<DocNodePtr(int)> &make)
{
    // Each painter makes, lays out and paints the next run of pages into a file of its
    // own on a thread of its own, with its own fonts; the files are joined in page order.
    int count = 0;
    for (const auto &[first, size] : runs)
        count = std::max(count, first + size);
    // Sized before the threads start, so that runs finishing in any order can fill their own
    // slots.
    m_heights.resize(std::max(m_heights.size(), size_t(base + count)), 0);
    std::mutex mutex;
    size_t next = 0;
    std::exception_ptr error;
    std::atomic_bool failed{false};
    const auto paint = [&] {
        for (;;) {
            size_t run = 0;
            {
                std::lock_guard lock(mutex);
                if (failed || next == runs.size())
                    return;
                run = next++;
            }
            const auto [first, size] = runs[run];
            try {
                // Built on the painter's thread, without the job or the published parts:
                // cancelling, progress and publishing are handled here, with page numbers of the
                // whole document.
                PdfDocument part(m_title);
                for (int i = first; i < first + size && !failed; ++i) {
                    Job::check(m_job);
                    part.addPage(format, make(i));
                    Job::advance(m_job);
                }
                // A failure elsewhere may have cut the loop short, leaving fewer pages and heights
                // than the size used below.
                if (failed)
                    return;
                PdfJoin::Part done{part.render(), {}};
                // Rendering is done before the lock is taken, so painters wait on each other only
                // for the shared lists. Parts arrive in order of completion; pagePlaces keeps
                // where their pages belong.
                std::lock_guard lock(mutex);
                for (int i = 0; i < size; ++i) {
                    done.pagePlaces.push_back(base + first + i);
                    m_heights[size_t(base + first + i)] = part.m_heights[size_t(i)];
                }
                if (m_published)
                    m_published->add({done.pdf, base + first, size});
                m_parts.push_back(std::move(done));
            } catch (...) {
                // An exception leaving a thread's function would end the program, so the first one
                // is kept for the caller and the flag stops the other painters at their next page.
                std::lock_guard lock(mutex);
                if (!error)
                    error = std::current_exception();
                failed = true;
                return;
            }
        }
    };
    std::vector<std::thread> workers;
    for (int t = 0; t < std::min<int>(threads, int(runs.size())); ++t)
        workers.emplace_back(paint);
    // All are joined before the rethrow, as the workers use this function's locals by reference.
    for (std::thread &worker : workers)
        worker.join();
    if (error)
        std::rethrow_exception(error);
}

void PdfDocument::closePart()
{
    if (!m_writer)
        return;
    // Ending the painter makes the writer finish the file, so the buffer is complete only after
    // this.
    m_writer->painter.end();
    PdfJoin::Part part{m_writer->buffer.data(), {}};
    // With 5 pages so far, 2 of them in this writer, the places are 3 and 4.
    for (int i = 0; i < m_writerPages; ++i)
        part.pagePlaces.push_back(pageCount() - m_writerPages + i);
    if (m_published)
        m_published->add({part.pdf, pageCount() - m_writerPages, m_writerPages});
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
        // At 72 dots an inch one painter unit is one point, the unit of the page sizes and
        // margins.
        m_writer->pdf.setResolution(72);
        m_writer->pdf.setTitle(m_title);
        m_writer->pdf.setCreator(QStringLiteral("Sarvo Kassor"));
        m_writer->pdf.setPageLayout(layout);
        if (!m_writer->painter.begin(&m_writer->pdf))
            throw DocumentError("Cannot start the PDF document");
    } else {
        // The layout takes effect at the next new page, so it is set before newPage(); roll pages
        // of different heights can then share a file.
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
    // Later calls return the same bytes, so write() may follow render().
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
