// Long documents painted on several threads and joined: the same pages, in order, as
// one painter gives, and failures or a cancelled job stop the whole document.
#include "pdf_reader_fixture.h"

#include "documents/doc_builders.h"
#include "documents/doc_flow.h"
#include "documents/doc_flow_plan.h"
#include "documents/document_error.h"
#include "documents/pdf_document.h"
#include "documents/pdf_parts.h"
#include "utils/job_token.h"

#include <gtest/gtest.h>
#include <QFile>
#include <QTemporaryDir>

#include <algorithm>
#include <mutex>

using namespace Doc;

namespace {

const DocPageFormat kA4 = DocPageFormat::a4(all(20));

DocNodePtr numberedPage(int index)
{
    return column({text(QStringLiteral("Sheet %1 of the run").arg(index + 1), {.size = 14, .bold = true}),
                   text(QStringLiteral("صفحة رقم %1").arg(index + 1), {.size = 12, .dir = Dir::Rtl})},
                  {.cross = Cross::Stretch});
}

// A row of the test table: every seventh row wraps its long text onto more lines.
DocNodePtr tableLine(int index)
{
    const QString words = index % 7 == 0 ? QStringLiteral("Line %1 with a long description that wraps over several lines "
                                                          "of the narrow first column of the table")
                                                .arg(index)
                                          : QStringLiteral("Line %1").arg(index);
    return tableRow({3, 1}, {text(words, {.size = 10}), text(QString::number(index * 3), {.size = 10})});
}

class ParallelPages : public ::testing::Test
{
protected:
    QString write(PdfDocument &document, const char *name)
    {
        const QString path = m_dir.filePath(QString::fromLatin1(name));
        document.write(path);
        return path;
    }
    // PDF bytes read through a file of their own.
    PdfContent readBytes(const QByteArray &pdf)
    {
        const QString path = m_dir.filePath(QStringLiteral("part_%1.pdf").arg(++m_files));
        QFile file(path);
        if (!file.open(QIODevice::WriteOnly) || file.write(pdf) != pdf.size())
            return {};
        file.close();
        return readPdf(path);
    }
    QTemporaryDir m_dir;
    int m_files = 0;
};

} // namespace

TEST_F(ParallelPages, ARunOfPagesIsCutAmongPaintersAndJoinedInOrder)
{
    constexpr int pages = 150;
    if (PdfDocument::painters(pages) == 1)
        GTEST_SKIP() << "this machine has too few cores to share a run among painters";

    // A page before and after the run, painted by the document itself.
    PdfDocument document(QStringLiteral("Run"));
    document.addPage(kA4, text(QStringLiteral("Opening sheet")));
    document.addPages(kA4, pages, numberedPage);
    document.addPage(kA4, text(QStringLiteral("Closing sheet")));
    EXPECT_EQ(document.pageCount(), pages + 2);
    const PdfContent joined = readPdf(write(document, "joined.pdf"));
    ASSERT_EQ(joined.pages, pages + 2);
    EXPECT_TRUE(joined.pageHas(0, QStringLiteral("Opening sheet")));
    for (int i = 0; i < pages; ++i)
        ASSERT_TRUE(joined.pageHas(i + 1, QStringLiteral("Sheet %1 of the run").arg(i + 1))) << "page " << i + 1;
    EXPECT_TRUE(joined.pageHas(pages + 1, QStringLiteral("Closing sheet")));

    // Each page looks as a page painted alone.
    PdfDocument alone(QStringLiteral("Alone"));
    for (int i : {0, pages / 2, pages - 1})
        alone.addPage(kA4, numberedPage(i));
    const QString alonePath = write(alone, "alone.pdf");
    const QString joinedPath = m_dir.filePath(QStringLiteral("joined.pdf"));
    const int sample[] = {0, pages / 2, pages - 1};
    for (int k = 0; k < 3; ++k)
        EXPECT_EQ(renderPage(joinedPath, sample[k] + 1, 40), renderPage(alonePath, k, 40)) << "page " << sample[k] + 1;
}

// A published document hands each run of pages over as it is painted: its first page
// first, on its own, then runs that cover every later page once, each a PDF of its own
// whose pages are the document's; the joined file reads as the runs do. A flow plan
// published the same way paints its first page before measuring the rest.
TEST_F(ParallelPages, APublishedDocumentHandsOverItsFirstPageFirstAndEveryRunOnce)
{
    for (const bool afterAPage : {false, true}) {
        constexpr int pages = 150;
        PdfParts parts;
        std::vector<int> order;
        std::mutex mutex;
        parts.listen([&] {
            std::lock_guard lock(mutex);
            order.push_back(int(parts.partCount()));
        });
        PdfDocument document(QStringLiteral("Published"));
        document.publishTo(&parts);
        const int before = afterAPage ? 1 : 0;
        if (afterAPage)
            document.addPage(kA4, text(QStringLiteral("Opening sheet")));
        document.expectPages(before + pages);
        document.addPages(kA4, pages, numberedPage);
        const QString path = write(document, afterAPage ? "published_after.pdf" : "published.pdf");
        EXPECT_EQ(parts.pageCount(), before + pages);
        EXPECT_EQ(parts.pagesWritten(), before + pages);
        const std::vector<PdfParts::Part> written = parts.partsAfter(0);
        ASSERT_GE(written.size(), 3u);
        EXPECT_EQ(written.front().first, 0);
        EXPECT_EQ(written.front().count, 1);
        std::vector<int> seen(size_t(before + pages), 0);
        for (const PdfParts::Part &part : written) {
            const PdfContent content = readBytes(part.pdf);
            ASSERT_EQ(content.pages, part.count);
            for (int i = 0; i < part.count; ++i) {
                ++seen[size_t(part.first + i)];
                const int run = part.first + i - before;
                if (run >= 0)
                    EXPECT_TRUE(content.pageHas(i, QStringLiteral("Sheet %1 of the run").arg(run + 1)))
                        << "page " << part.first + i;
            }
        }
        EXPECT_EQ(std::count(seen.begin(), seen.end(), 1), before + pages);
        const PdfContent joined = readPdf(path);
        ASSERT_EQ(joined.pages, before + pages);
        for (int i = 0; i < pages; ++i)
            ASSERT_TRUE(joined.pageHas(before + i, QStringLiteral("Sheet %1 of the run").arg(i + 1))) << "page " << i;
    }

    PdfParts parts;
    DocFlowPlan plan(kA4);
    plan.addTable([] { return tableLine(-1); }, 400, tableLine);
    PdfDocument planned(QStringLiteral("Planned"));
    planned.publishTo(&parts);
    int firstPages = -1;
    parts.listen([&] {
        if (parts.partCount() == 1 && firstPages < 0)
            firstPages = parts.pageCount(); // not known yet while the first page goes
    });
    plan.paint(planned, kA4, [](DocNodePtr body, int) { return body; });
    EXPECT_EQ(firstPages, 0);
    EXPECT_EQ(parts.partsAfter(0).front().count, 1);
    EXPECT_EQ(parts.pageCount(), planned.pageCount());
    EXPECT_EQ(readBytes(planned.render()).pages, planned.pageCount());
}

TEST_F(ParallelPages, APainterThatFailsOrACancelledJobStopsTheDocument)
{
    PdfDocument failing(QStringLiteral("Failing"));
    EXPECT_THROW(failing.addPages(kA4, 150,
                                  [](int i) {
                                      if (i == 120)
                                          throw DocumentError("page 121 cannot be made");
                                      return numberedPage(i);
                                  }),
                 DocumentError);

    JobToken job;
    PdfDocument cancelled(QStringLiteral("Cancelled"), &job);
    EXPECT_THROW(cancelled.addPages(kA4, 150,
                                    [&job](int i) {
                                        if (i == 30)
                                            job.cancel();
                                        return numberedPage(i);
                                    }),
                 JobCancelled);
    EXPECT_LT(job.progress().done, 150);
}

TEST_F(ParallelPages, APlannedFlowPacksItsPagesAsTheFlowDoes)
{
    constexpr int rows = 4800;
    const DocPageFormat body = DocPageFormat::a4(QMarginsF(20, 60, 20, 40));
    const auto header = [] { return tableRow({3, 1}, {text(QStringLiteral("Description")), text(QStringLiteral("Amount"))}); };
    const auto frame = [](DocNodePtr page, int number) {
        return column({text(QStringLiteral("Head of page %1").arg(number)), space(24), expanded(std::move(page)),
                       text(QStringLiteral("Foot"))},
                      {.cross = Cross::Stretch});
    };

    // The flow, page by page through its sink.
    PdfDocument flowed(QStringLiteral("Flow"));
    DocFlow flow(body);
    int page = 0;
    flow.setPageSink([&](DocNodePtr content) { flowed.addPage(kA4, frame(std::move(content), ++page)); });
    flow.add(text(QStringLiteral("Opening block"), {.size = 16}));
    flow.beginTable(header());
    for (int i = 0; i < rows; ++i)
        flow.addRow(tableLine(i));
    flow.endTable();
    flow.add(text(QStringLiteral("Closing block")));
    flow.finish();

    // The same entries planned and painted on several threads.
    JobToken job;
    PdfDocument planned(QStringLiteral("Plan"), &job);
    DocFlowPlan plan(body);
    plan.add([] { return text(QStringLiteral("Opening block"), {.size = 16}); });
    plan.addTable(header, rows, tableLine);
    plan.add([] { return text(QStringLiteral("Closing block")); });
    plan.paint(planned, kA4, frame, &job);
    EXPECT_EQ(job.progress().stage, JobToken::Stage::Pages);
    EXPECT_EQ(job.progress().done, job.progress().total);

    const PdfContent a = readPdf(write(flowed, "flow.pdf"));
    const PdfContent b = readPdf(write(planned, "plan.pdf"));
    // On a machine of two cores or fewer one painter paints the plan: it must still
    // pack its pages as the flow does.
    ASSERT_EQ(a.pages, b.pages);
    EXPECT_EQ(a.texts, b.texts);
    for (int p : {0, a.pages / 2, a.pages - 1})
        EXPECT_EQ(renderPage(m_dir.filePath(QStringLiteral("flow.pdf")), p, 40),
                  renderPage(m_dir.filePath(QStringLiteral("plan.pdf")), p, 40))
            << "page " << p + 1;
    // The header row stands on every page the table runs over.
    EXPECT_GE(a.pagesWith(QStringLiteral("Description Amount")), a.pages - 1);
}
