/*
 * Measures blocks and feeds them to a packing that closes a page when the next block does not fit.
 * Each closed page becomes one column, which goes to the sink if there is one and otherwise to a
 * list that takePages() empties and render() turns into PDF. With a sink, finish() must come last,
 * or the page still being filled is not delivered.
 */
#include "documents/doc_flow.h"

#include "documents/doc_builders.h"
#include "utils/job_token.h"

DocFlow::DocFlow(DocPageFormat format)
    : m_format(std::move(format))
    , m_packing(m_format.size.height() - m_format.margins.top() - m_format.margins.bottom(),
                [this](std::vector<DocNodePtr> page) {
                    // The sink is looked up as each page closes, so setting one affects only the
                    // pages closed after that.
                    DocNodePtr body = Doc::pageBody(std::move(page));
                    if (m_sink)
                        m_sink(std::move(body));
                    else
                        m_kept.push_back(std::move(body));
                })
{
}

void DocFlow::setPageSink(PageSink sink)
{
    m_sink = std::move(sink);
}

void DocFlow::place(const DocNodePtr &node, bool isRow)
{
    m_packing.place(node, node->measure(m_format.bodyWidth()).height(), isRow);
}

void DocFlow::add(DocNodePtr block)
{
    place(block, false);
}

void DocFlow::beginTable(DocNodePtr header)
{
    m_packing.setHeader(header, header->measure(m_format.bodyWidth()).height());
    // Placed as a block, not as a row: if the header itself opens a new page, a row would get a
    // second copy of the header above it.
    place(header, false);
}

void DocFlow::addRow(DocNodePtr row)
{
    place(row, true);
}

void DocFlow::endTable()
{
    m_packing.clearHeader();
}

void DocFlow::newPage()
{
    m_packing.newPage();
}

void DocFlow::finish()
{
    m_packing.closePage();
}

std::vector<DocNodePtr> DocFlow::takePages()
{
    // This closes the page being filled, so without a sink it lands in m_kept before the list is
    // moved out.
    m_packing.restart();
    std::vector<DocNodePtr> pages = std::move(m_kept);
    m_kept.clear();
    return pages;
}

QByteArray DocFlow::render(const QString &title, JobToken *job)
{
    PdfDocument doc(title, job);
    std::vector<DocNodePtr> pages = takePages();
    Job::begin(job, JobToken::Stage::Pages, qint64(pages.size()));
    for (DocNodePtr &page : pages) {
        doc.addPage(m_format, std::move(page));
        Job::advance(job);
    }
    return doc.render();
}

DocNodePtr Doc::pageBody(std::vector<DocNodePtr> blocks)
{
    return column(std::move(blocks), {.cross = Cross::Stretch});
}

DocNodePtr Doc::tableRow(const std::vector<double> &weights, std::vector<DocNodePtr> cells, const QColor &background)
{
    auto table = std::make_shared<DocTable>(
        weights, DocTableStyle{.outer = solid(0.5), .horizontal = solid(0.5), .vertical = solid(0.5)});
    table->addRow(std::move(cells));
    // The default colour is invalid and gives the bare table, with no box around it.
    if (!background.isValid())
        return table;
    return box(table, {.background = background, .fillWidth = true});
}
