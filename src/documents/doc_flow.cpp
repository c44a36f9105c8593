#include "documents/doc_flow.h"

#include "documents/doc_builders.h"
#include "utils/job_token.h"

DocFlow::DocFlow(DocPageFormat format)
    : m_format(std::move(format))
{
}

void DocFlow::setPageSink(PageSink sink)
{
    m_sink = std::move(sink);
}

double DocFlow::room() const
{
    return m_format.size.height() - m_format.margins.top() - m_format.margins.bottom();
}

void DocFlow::closePage()
{
    if (!m_current.empty()) {
        if (m_sink)
            m_sink(Doc::column(std::move(m_current), {.cross = Doc::Cross::Stretch}));
        else
            m_pages.push_back(std::move(m_current));
    }
    m_current.clear();
    m_used = 0;
}

void DocFlow::place(const DocNodePtr &node, bool isRow)
{
    const double width = m_format.bodyWidth();
    const double h = node->measure(width).height();
    if (!m_current.empty() && m_used + h > room()) {
        closePage();
        ++m_pageCount;
        if (isRow && m_header) {
            m_current.push_back(m_header);
            m_used += m_header->measure(width).height();
        }
    }
    m_current.push_back(node);
    m_used += h;
}

void DocFlow::add(DocNodePtr block)
{
    place(block, false);
}

void DocFlow::beginTable(DocNodePtr header)
{
    m_header = header;
    place(header, false);
}

void DocFlow::addRow(DocNodePtr row)
{
    place(row, true);
}

void DocFlow::addRows(int count, const std::function<DocNodePtr(int)> &make, JobToken *job)
{
    Job::begin(job, JobToken::Stage::Lines, count);
    for (int i = 0; i < count; ++i) {
        place(make(i), true);
        Job::advance(job);
    }
}

void DocFlow::endTable()
{
    m_header.reset();
}

void DocFlow::newPage()
{
    if (m_current.empty())
        return;
    closePage();
    ++m_pageCount;
}

void DocFlow::finish()
{
    closePage();
}

void DocFlow::addTo(PdfDocument &doc)
{
    for (DocNodePtr &page : takePages())
        doc.addPage(m_format, std::move(page));
}

std::vector<DocNodePtr> DocFlow::takePages()
{
    closePage();
    std::vector<DocNodePtr> pages;
    for (auto &nodes : m_pages)
        pages.push_back(Doc::column(std::move(nodes), {.cross = Doc::Cross::Stretch}));
    m_pages.clear();
    m_pageCount = 1;
    m_header.reset();
    return pages;
}

QByteArray DocFlow::render(const QString &title, JobToken *job)
{
    PdfDocument doc(title, job);
    addTo(doc);
    return doc.render();
}

DocNodePtr Doc::tableRow(const std::vector<double> &weights, std::vector<DocNodePtr> cells, const QColor &background)
{
    auto table = std::make_shared<DocTable>(
        weights, DocTableStyle{.outer = solid(0.5), .horizontal = solid(0.5), .vertical = solid(0.5)});
    table->addRow(std::move(cells));
    if (!background.isValid())
        return table;
    return box(table, {.background = background, .fillWidth = true});
}
