#pragma once

#include "documents/doc_node.h"
#include "documents/doc_session.h"
#include "documents/pdf_join.h"
#include "documents/pdf_parts.h"

#include <QByteArray>
#include <QMarginsF>
#include <QSizeF>
#include <QString>
#include <functional>
#include <memory>
#include <vector>

class JobToken;

// The paper of one page, in points.
struct DocPageFormat
{
    QSizeF size;
    QMarginsF margins;
    // A roll page: the height follows the content (plus the margins, rounded up).
    bool rollHeight = false;

    static DocPageFormat a4(const QMarginsF &margins);
    // An 80 mm roll, 226.77 points wide.
    static DocPageFormat roll80(const QMarginsF &margins);

    double bodyWidth() const { return size.width() - margins.left() - margins.right(); }
};

// A printed document: pages, each a tree of nodes laid out inside the page margins,
// rendered to PDF with the fonts embedded. Each page is painted when it is added and
// its nodes are let go, so that a document of thousands of pages holds one page at a
// time. With a job, each page checks it first (JobCancelled stops the document).
// Published to PdfParts, each run of pages goes there as soon as it is painted, the
// document's first page in a run of its own, so that a preview shows the first pages of
// a long document while the rest is painted.
class PdfDocument
{
public:
    static constexpr double a4Width = 595.28;
    static constexpr double a4Height = 841.89;
    static constexpr double rollWidth = 226.77;

    explicit PdfDocument(QString title = {}, JobToken *job = nullptr);
    ~PdfDocument();
    PdfDocument(const PdfDocument &) = delete;
    PdfDocument &operator=(const PdfDocument &) = delete;

    // Each run of pages painted from now on goes to `parts` (which must outlive the
    // document's painting); the pages painted before go at the next addPages().
    void publishTo(PdfParts *parts);
    bool isPublished() const { return m_published != nullptr; }
    // The pages the whole document will have, told to the parts it is published to; the
    // job's "pages" stage then counts them all, those painted already done.
    void expectPages(int pages);

    void addPage(const DocPageFormat &format, DocNodePtr content);
    // `count` pages of one format, page i being make(i). The job's stage counts them.
    // A long run is cut into runs shared among the painters (see painters()), each run
    // made, laid out and painted on a painter's thread, with the fonts of that thread,
    // and the files joined in page order: `make` is then called from those threads at
    // once, and may only read what stays unchanged meanwhile. Unpublished, each painter
    // paints one run; published, the first page of the document is painted first on the
    // calling thread, and the runs after it grow from a few pages (the first pages soon)
    // to kLongestRun (few files to join; each embeds its fonts), none longer than a
    // painter's share of the pages left, each painter taking the next one in page order.
    void addPages(const DocPageFormat &format, int count, const std::function<DocNodePtr(int index)> &make);
    int pageCount() const { return int(m_heights.size()); }

    // The height a page got (a roll page's height follows its content).
    double pageHeight(int index) const { return m_heights.at(size_t(index)); }

    // The PDF bytes; no page can be added afterwards. A document without pages is a
    // valid PDF of no pages.
    QByteArray render();
    // Renders and replaces the file at path in one step. Throws DocumentError.
    void write(const QString &path);

    // The threads that paint a run of `pages` pages: one for short runs, else one a
    // kPagesPerPainter pages, at most as many as the cores the program may use.
    static int painters(int pages);
    static constexpr int kPagesPerPainter = 48;
    static constexpr int kLongestRun = 512;

private:
    struct Writer;
    // Ends the file being painted and keeps it with the parts (and publishes it).
    void closePart();
    // Paints the runs of pages (first, count) of make() on `threads` threads, a run at a
    // time, into files of their own; make(i) is the document's page base + i.
    void paintRuns(const DocPageFormat &format, int base, const std::vector<std::pair<int, int>> &runs, int threads,
                   const std::function<DocNodePtr(int)> &make);
    // Paints a page whose content is measured for its body's width already.
    void paintPage(const DocPageFormat &format, const DocNodePtr &content);

    DocSession m_session; // texts alike are shaped once while the document is made
    QString m_title;
    JobToken *m_job;
    std::vector<double> m_heights;
    std::vector<PdfJoin::Part> m_parts; // files done, each with its pages' places
    std::unique_ptr<Writer> m_writer;   // the file being painted
    PdfParts *m_published = nullptr;
    int m_expected = 0;
    int m_writerPages = 0;
    QByteArray m_bytes;
    bool m_finished = false;
};
