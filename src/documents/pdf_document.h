#pragma once

#include "documents/doc_node.h"
#include "documents/doc_session.h"
#include "documents/pdf_join.h"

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

    void addPage(const DocPageFormat &format, DocNodePtr content);
    // `count` pages of one format, page i being make(i). The job's stage counts them.
    // A long run is cut into as many runs as there are painters (see painters()), each
    // made, laid out and painted on a thread of its own, with the fonts of that thread,
    // and the files joined in page order: `make` is then called from those threads at
    // once, and may only read what stays unchanged meanwhile.
    void addPages(const DocPageFormat &format, int count, const std::function<DocNodePtr(int index)> &make);
    int pageCount() const { return int(m_heights.size()); }

    // The height a page got (a roll page's height follows its content).
    double pageHeight(int index) const { return m_heights.at(size_t(index)); }

    // The PDF bytes; no page can be added afterwards. A document without pages is a
    // valid PDF of no pages.
    QByteArray render();
    // Renders and replaces the file at path in one step. Throws DocumentError.
    void write(const QString &path);

    // The threads that paint a run of `pages` pages: one for short runs, at most
    // kMostPainters, and not more than the machine's cores but one.
    static int painters(int pages);
    static constexpr int kPagesPerPainter = 48;
    static constexpr int kMostPainters = 3;

private:
    struct Writer;
    // Ends the file being painted and keeps it with the parts.
    void closePart();
    // Paints a page whose content is measured for its body's width already.
    void paintPage(const DocPageFormat &format, const DocNodePtr &content);

    DocSession m_session; // texts alike are shaped once while the document is made
    QString m_title;
    JobToken *m_job;
    std::vector<double> m_heights;
    std::vector<PdfJoin::Part> m_parts; // files done, each with its pages' places
    std::unique_ptr<Writer> m_writer;   // the file being painted
    int m_writerPages = 0;
    QByteArray m_bytes;
    bool m_finished = false;
};
