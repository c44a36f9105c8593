#pragma once

#include "documents/pdf_document.h"

#include <functional>
#include <vector>

class JobToken;

// A long flowing document (thousands of table rows) laid out and painted on several
// threads: the entries are given as ways to make them rather than as nodes, so that
// each thread makes its own with its own fonts. Their heights are measured first, the
// pages planned from the heights by DocFlow's rule (see DocPacking), and then each page
// made of its entries, framed, and painted (see PdfDocument::addPages). Makers are
// called from several threads at once and may only read what stays unchanged
// meanwhile.
class DocFlowPlan
{
public:
    using Maker = std::function<DocNodePtr()>;
    using RowMaker = std::function<DocNodePtr(int index)>;
    // The whole page around a page's body: a header and footer, say (page from 1).
    using Frame = std::function<DocNodePtr(DocNodePtr body, int page)>;

    // `body` is the format the entries flow in (its margins leave the frame's room).
    explicit DocFlowPlan(DocPageFormat body);

    void add(Maker block);
    // A table: its header row, repeated on each page its rows continue on, then its
    // rows, row i being row(i).
    void addTable(Maker header, int rows, RowMaker row);

    // Measures the entries (the job's "lines" stage), plans the pages and paints them
    // framed into `doc` (its "pages" stage), in pages of format `page`.
    void paint(PdfDocument &doc, const DocPageFormat &page, const Frame &frame, JobToken *job = nullptr);

private:
    struct Entry
    {
        enum class Kind { Block, Header, Row } kind;
        int maker = 0; // of m_makers, or the table's row maker
        int row = 0;
        int header = -1; // a row's table header entry
    };
    DocNodePtr make(const Entry &entry) const;

    DocPageFormat m_body;
    std::vector<Maker> m_makers;
    std::vector<RowMaker> m_rowMakers;
    std::vector<Entry> m_entries;
};
