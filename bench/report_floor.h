#pragma once

// The floor of a report's document: the same number of pages of the same texts written
// by QPdfWriter alone, with nothing of the program around them. Each page's texts are
// drawn in the document fonts, each at a point of a grid of lines (its heading lines
// above, its rows below), without the layout engine, its nodes, its measuring, its
// wrapping or the join of the runs; the pages are shared among as many threads as the
// program paints them on, each writing its run into a file in memory.
#include "bench_support.h"
#include "documents/doc_fonts.h"

#include <QBuffer>
#include <QPageLayout>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>
#include <QStringList>

#include <thread>
#include <vector>

namespace ReportFloor {

struct Page
{
    QStringList heading;            // the lines above the table
    std::vector<QStringList> rows; // the table's rows, its heading row first
    QSizeF size{595.28, 841.89};    // in points
};

// Writes pages [first, last) on the calling thread.
inline void writeRun(const std::vector<Page> &pages, size_t first, size_t last)
{
    QBuffer buffer;
    buffer.open(QIODevice::WriteOnly);
    QPdfWriter pdf(&buffer);
    pdf.setResolution(72);
    const auto layout = [](const Page &page) {
        return QPageLayout(QPageSize(page.size, QPageSize::Point, QString(), QPageSize::ExactMatch), QPageLayout::Portrait,
                           QMarginsF(0, 0, 0, 0));
    };
    if (first < last)
        pdf.setPageLayout(layout(pages[first]));
    QPainter painter(&pdf);
    const QFont text = DocFonts::font(9, false);
    const QFont bold = DocFonts::font(12, true);
    const double left = 40, width = 515;
    for (size_t p = first; p < last; ++p) {
        const Page &page = pages[p];
        if (p > first) {
            pdf.setPageLayout(layout(page));
            pdf.newPage();
        }
        double y = page.heading.isEmpty() ? 8 : 40;
        painter.setFont(bold);
        for (const QString &line : page.heading) {
            painter.drawText(QPointF(left, y + 14), line);
            y += 20;
        }
        painter.setFont(text);
        for (const QStringList &row : page.rows) {
            // A line of text read back from a document: written where it goes, as it is.
            if (row.size() == 1) {
                painter.drawText(QPointF(8, y + 9), row.front());
                y += 11;
                continue;
            }
            const double cell = width / std::max<qsizetype>(1, row.size());
            const double height = std::max(24.0, (page.size.height() - 80 - y) / double(page.rows.size() + 1));
            painter.drawLine(QLineF(left, y, left + width, y));
            for (qsizetype c = 0; c < row.size(); ++c) {
                const double x = left + width - (c + 1) * cell;
                painter.drawLine(QLineF(x, y, x, y + height));
                painter.drawText(QPointF(x + 4, y + height / 2 + 3), row[c]);
            }
            y += height;
        }
    }
    painter.end();
}

// The milliseconds the pages take on `threads` threads.
inline double writeMs(const std::vector<Page> &pages, int threads)
{
    DocFonts::ensureLoaded();
    const auto start = Bench::Clock::now();
    std::vector<std::thread> workers;
    const size_t count = pages.size();
    for (int t = 0; t < threads; ++t)
        workers.emplace_back([&pages, count, t, threads] {
            writeRun(pages, count * size_t(t) / size_t(threads), count * size_t(t + 1) / size_t(threads));
        });
    for (std::thread &worker : workers)
        worker.join();
    return Bench::msSince(start);
}

// `rows` (the table's rows) shared evenly among `pageCount` pages, each with the
// table's heading row and the page's heading lines.
inline std::vector<Page> pagesOf(const QStringList &heading, const QStringList &tableHeading,
                                 const std::vector<QStringList> &rows, int pageCount)
{
    std::vector<Page> pages(size_t(std::max(1, pageCount)));
    for (size_t p = 0; p < pages.size(); ++p) {
        pages[p].heading = heading;
        pages[p].heading.append(QStringLiteral("Page %1").arg(p + 1));
        pages[p].rows.push_back(tableHeading);
        const size_t first = rows.size() * p / pages.size();
        const size_t last = rows.size() * (p + 1) / pages.size();
        for (size_t r = first; r < last; ++r)
            pages[p].rows.push_back(rows[r]);
    }
    return pages;
}

} // namespace ReportFloor
