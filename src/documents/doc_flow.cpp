#include "documents/doc_flow.h"

#include "documents/doc_builders.h"

DocFlow::DocFlow(DocPageFormat format)
    : m_format(std::move(format))
{
    m_pages.emplace_back();
}

double DocFlow::width() const
{
    return m_format.size.width() - m_format.margins.left() - m_format.margins.right();
}

double DocFlow::room() const
{
    return m_format.size.height() - m_format.margins.top() - m_format.margins.bottom();
}

void DocFlow::place(const DocNodePtr &node, bool isRow)
{
    const double h = node->measure(width()).height();
    if (m_pageHasBlocks && m_used + h > room()) {
        m_pages.emplace_back();
        m_used = 0;
        m_pageHasBlocks = false;
        if (isRow && m_header) {
            m_pages.back().push_back(m_header);
            m_used += m_header->measure(width()).height();
        }
    }
    m_pages.back().push_back(node);
    m_used += h;
    m_pageHasBlocks = true;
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

void DocFlow::endTable()
{
    m_header.reset();
}

void DocFlow::newPage()
{
    if (!m_pageHasBlocks)
        return;
    m_pages.emplace_back();
    m_used = 0;
    m_pageHasBlocks = false;
}

void DocFlow::addTo(PdfDocument &doc)
{
    for (DocNodePtr &page : takePages())
        doc.addPage(m_format, std::move(page));
}

std::vector<DocNodePtr> DocFlow::takePages()
{
    std::vector<DocNodePtr> pages;
    for (auto &nodes : m_pages) {
        if (nodes.empty())
            continue;
        pages.push_back(Doc::column(std::move(nodes), {.cross = Doc::Cross::Stretch}));
    }
    m_pages.assign(1, {});
    m_used = 0;
    m_pageHasBlocks = false;
    m_header.reset();
    return pages;
}

QByteArray DocFlow::render(const QString &title)
{
    PdfDocument doc(title);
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
