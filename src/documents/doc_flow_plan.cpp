#include "documents/doc_flow_plan.h"

#include "documents/doc_flow.h"
#include "utils/job_token.h"
#include "utils/parallel.h"


DocFlowPlan::DocFlowPlan(DocPageFormat body)
    : m_body(std::move(body))
{
}

void DocFlowPlan::add(Maker block)
{
    m_makers.push_back(std::move(block));
    m_entries.push_back({Entry::Kind::Block, int(m_makers.size()) - 1});
}

void DocFlowPlan::addTable(Maker header, int rows, RowMaker row)
{
    m_makers.push_back(std::move(header));
    const int headerEntry = int(m_entries.size());
    m_entries.push_back({Entry::Kind::Header, int(m_makers.size()) - 1});
    m_rowMakers.push_back(std::move(row));
    const int rowMaker = int(m_rowMakers.size()) - 1;
    m_entries.reserve(m_entries.size() + size_t(rows));
    for (int i = 0; i < rows; ++i)
        m_entries.push_back({Entry::Kind::Row, rowMaker, i, headerEntry});
}

DocNodePtr DocFlowPlan::make(const Entry &entry) const
{
    return entry.kind == Entry::Kind::Row ? m_rowMakers[size_t(entry.maker)](entry.row) : m_makers[size_t(entry.maker)]();
}

void DocFlowPlan::paint(PdfDocument &doc, const DocPageFormat &page, const Frame &frame, JobToken *job)
{
    const int count = int(m_entries.size());
    Job::begin(job, JobToken::Stage::Lines, count);
    std::vector<double> heights(m_entries.size(), 0);
    const double width = m_body.bodyWidth();
    const double room = m_body.size.height() - m_body.margins.top() - m_body.margins.bottom();
    const auto place = [&](DocPacking<int> &packing, int i) {
        const Entry &entry = m_entries[size_t(i)];
        if (entry.kind == Entry::Kind::Header)
            packing.setHeader(i, heights[size_t(i)]);
        else if (entry.kind == Entry::Kind::Block)
            packing.clearHeader(); // a block after a table ends it
        packing.place(i, heights[size_t(i)], entry.kind == Entry::Kind::Row);
    };
    const auto pageOf = [&](const std::vector<int> &entries, int number) {
        std::vector<DocNodePtr> blocks;
        blocks.reserve(entries.size());
        for (int i : entries)
            blocks.push_back(make(m_entries[size_t(i)]));
        return frame(Doc::pageBody(std::move(blocks)), number);
    };

    // Published, the first page's entries are measured here, in order, up to the one that
    // no longer fits, and the page is painted at once; the plan of every page below
    // packs the same heights the same way.
    int measured = 0;
    bool firstPainted = false;
    if (doc.isPublished()) {
        std::vector<std::vector<int>> first;
        {
            DocSession session;
            DocPacking<int> probe(room, [&first](std::vector<int> entries) { first.push_back(std::move(entries)); });
            for (; measured < count && first.empty(); ++measured) {
                Job::check(job);
                heights[size_t(measured)] = make(m_entries[size_t(measured)])->measure(width).height();
                place(probe, measured);
            }
        }
        if (!first.empty()) {
            doc.addPages(page, 1, [&](int) { return pageOf(first.front(), 1); });
            firstPainted = true;
        }
    }

    // The other heights, each thread measuring a run of the entries with a session of its
    // own, shared among threads as the painting is, counting a page for every 16 entries.
    const int rest = count - measured;
    const int threads = PdfDocument::painters(rest / 16);
    Parallel::each(threads, [&](int t, const std::atomic_bool &failed) {
        DocSession session;
        const int first = measured + int(qint64(rest) * t / threads);
        const int last = measured + int(qint64(rest) * (t + 1) / threads);
        for (int i = first; i < last && !failed; ++i) {
            if ((i - first) % 64 == 0)
                Job::check(job);
            heights[size_t(i)] = make(m_entries[size_t(i)])->measure(width).height();
            if ((i - first) % 64 == 63 || i == last - 1)
                Job::advance(job, (i - first) % 64 + 1);
        }
    });

    // The pages, as the entries each holds.
    std::vector<std::vector<int>> pages;
    DocPacking<int> packing(room, [&pages](std::vector<int> entries) { pages.push_back(std::move(entries)); });
    for (int i = 0; i < count; ++i)
        place(packing, i);
    packing.closePage();
    doc.expectPages(int(pages.size()));

    const int from = firstPainted ? 1 : 0;
    doc.addPages(page, int(pages.size()) - from, [&](int p) { return pageOf(pages[size_t(p + from)], p + from + 1); });
}
