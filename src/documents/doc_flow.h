#pragma once

#include "documents/pdf_document.h"

#include <QByteArray>
#include <QColor>
#include <QString>
#include <functional>
#include <vector>

class JobToken;

// Blocks and table rows packed onto as many pages of one format as they need. Each
// block is measured for the page's width and kept whole: one that does not fit on the
// rest of a page opens the next (a block taller than a page gets a page of its own).
// Tables are cut between rows only, and a table's header row is repeated at the top of
// every page the table continues on.
class DocFlow
{
public:
    using PageSink = std::function<void(DocNodePtr body)>;

    explicit DocFlow(DocPageFormat format);

    // From now on each page goes to `sink` as soon as it is full (the last one with
    // finish()), and none is kept.
    void setPageSink(PageSink sink);

    void add(DocNodePtr block);
    // Opens a table: its header row, shown now and repeated on each page its rows
    // continue on. The rows follow through addRow() or addRows() until endTable().
    void beginTable(DocNodePtr header);
    void addRow(DocNodePtr row);
    // `count` rows, row i being make(i). With a job, the rows are its "lines" stage and
    // each checks it first.
    void addRows(int count, const std::function<DocNodePtr(int index)> &make, JobToken *job = nullptr);
    void endTable();
    // The next block starts a page (nothing happens on an empty page).
    void newPage();

    // The pages begun so far, those handed to the sink included.
    int pageCount() const { return m_pageCount; }

    // Hands the page being filled to the sink (when it holds anything).
    void finish();
    // Appends the pages to the document; the flow is empty afterwards.
    void addTo(PdfDocument &doc);
    // The pages' bodies, one column each, for a caller that frames every page itself
    // (a header and a footer in the room the format's margins leave); the flow is
    // empty afterwards.
    std::vector<DocNodePtr> takePages();
    // A document of just these pages, as PDF bytes. Throws DocumentError.
    QByteArray render(const QString &title, JobToken *job = nullptr);

private:
    void place(const DocNodePtr &node, bool isRow);
    // The page being filled is done: to the sink, or kept.
    void closePage();
    double room() const;

    DocPageFormat m_format;
    PageSink m_sink;
    std::vector<std::vector<DocNodePtr>> m_pages; // done and kept
    std::vector<DocNodePtr> m_current;            // the page being filled
    int m_pageCount = 1;
    double m_used = 0;
    DocNodePtr m_header; // of the open table
};

namespace Doc {

// One table row as a table of its own: rows made with the same column weights line up
// across rows and pages. A grid of 0.5-point lines; an optional background.
DocNodePtr tableRow(const std::vector<double> &weights, std::vector<DocNodePtr> cells, const QColor &background = {});

} // namespace Doc
