#pragma once

#include "documents/pdf_document.h"

#include <QByteArray>
#include <QColor>
#include <QString>
#include <functional>
#include <vector>

class JobToken;

// How blocks and table rows are packed onto pages of one height (DocFlow's rule, shared
// with DocFlowPlan): a block is kept whole, and one that does not fit on the rest of a
// page opens the next (a block taller than a page gets a page of its own); a table's
// header row is repeated at the top of every page its rows continue on. `Item` is what
// a page is made of (nodes, or the numbers of the entries of a plan).
template <typename Item> class DocPacking
{
public:
    using Close = std::function<void(std::vector<Item> page)>;

    DocPacking(double room, Close close)
        : m_room(room)
        , m_close(std::move(close))
    {
    }

    void place(Item item, double height, bool isRow)
    {
        if (!m_current.empty() && m_used + height > m_room) {
            closePage();
            ++m_pageCount;
            if (isRow && m_hasHeader) {
                m_current.push_back(m_header);
                m_used += m_headerHeight;
            }
        }
        m_current.push_back(std::move(item));
        m_used += height;
    }
    void setHeader(Item header, double height)
    {
        m_header = std::move(header);
        m_headerHeight = height;
        m_hasHeader = true;
    }
    void clearHeader()
    {
        m_header = Item();
        m_hasHeader = false;
    }
    // The next item starts a page (nothing happens on an empty page).
    void newPage()
    {
        if (m_current.empty())
            return;
        closePage();
        ++m_pageCount;
    }
    // Hands over the page being filled (when it holds anything).
    void closePage()
    {
        if (!m_current.empty())
            m_close(std::move(m_current));
        m_current.clear();
        m_used = 0;
    }
    int pageCount() const { return m_pageCount; }
    void restart()
    {
        closePage();
        m_pageCount = 1;
        clearHeader();
    }

private:
    double m_room;
    Close m_close;
    std::vector<Item> m_current;
    double m_used = 0;
    int m_pageCount = 1;
    Item m_header{};
    double m_headerHeight = 0;
    bool m_hasHeader = false;
};

// Blocks and table rows packed onto as many pages of one format as they need (see
// DocPacking). Each block is measured for the page's width.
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
    // continue on. The rows follow through addRow() until endTable().
    void beginTable(DocNodePtr header);
    void addRow(DocNodePtr row);
    void endTable();
    // The next block starts a page (nothing happens on an empty page).
    void newPage();

    // The pages begun so far, those handed to the sink included.
    int pageCount() const { return m_packing.pageCount(); }

    // Hands the page being filled to the sink (when it holds anything).
    void finish();
    // The pages' bodies, one column each, for a caller that frames every page itself
    // (a header and a footer in the room the format's margins leave); the flow is
    // empty afterwards.
    std::vector<DocNodePtr> takePages();
    // A document of just these pages, as PDF bytes. Throws DocumentError. With a job, the
    // pages are its stage, each checking it first (JobCancelled stops the document).
    QByteArray render(const QString &title, JobToken *job = nullptr);

private:
    void place(const DocNodePtr &node, bool isRow);

    DocPageFormat m_format;
    PageSink m_sink;
    std::vector<DocNodePtr> m_kept; // pages done, without a sink
    DocPacking<DocNodePtr> m_packing;
};

namespace Doc {

// A page's body: its blocks in one column as wide as the page.
DocNodePtr pageBody(std::vector<DocNodePtr> blocks);

// One table row as a table of its own: rows made with the same column weights line up
// across rows and pages. A grid of 0.5-point lines; an optional background.
DocNodePtr tableRow(const std::vector<double> &weights, std::vector<DocNodePtr> cells, const QColor &background = {});

} // namespace Doc
