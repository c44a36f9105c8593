#pragma once

#include "documents/pdf_document.h"

#include <QByteArray>
#include <QColor>
#include <QString>
#include <vector>

// Blocks and table rows packed onto as many pages of one format as they need. Each
// block is measured for the page's width and kept whole: one that does not fit on the
// rest of a page opens the next (a block taller than a page gets a page of its own).
// Tables are cut between rows only, and a table's header row is repeated at the top of
// every page the table continues on.
class DocFlow
{
public:
    explicit DocFlow(DocPageFormat format);

    void add(DocNodePtr block);
    // Opens a table: its header row, shown now and repeated on each page its rows
    // continue on. The rows follow through addRow() until endTable().
    void beginTable(DocNodePtr header);
    void addRow(DocNodePtr row);
    void endTable();
    // The next block starts a page (nothing happens on an empty page).
    void newPage();

    int pageCount() const { return int(m_pages.size()); }

    // Appends the pages to the document; the flow is empty afterwards.
    void addTo(PdfDocument &doc);
    // The pages' bodies, one column each, for a caller that frames every page itself
    // (a header and a footer in the room the format's margins leave); the flow is
    // empty afterwards.
    std::vector<DocNodePtr> takePages();
    // A document of just these pages, as PDF bytes. Throws DocumentError.
    QByteArray render(const QString &title);

private:
    void place(const DocNodePtr &node, bool isRow);
    double width() const;
    double room() const;

    DocPageFormat m_format;
    std::vector<std::vector<DocNodePtr>> m_pages;
    double m_used = 0;
    bool m_pageHasBlocks = false;
    DocNodePtr m_header; // of the open table
};

namespace Doc {

// One table row as a table of its own: rows made with the same column weights line up
// across rows and pages. A grid of 0.5-point lines; an optional background.
DocNodePtr tableRow(const std::vector<double> &weights, std::vector<DocNodePtr> cells, const QColor &background = {});

} // namespace Doc
