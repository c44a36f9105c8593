// The A4 sales and purchases reports: 11 documents a page, in the interface
// language.

#include "documents/invoice_a4.h"

#include "l10n/language.h"
#include "models/device.h"
#include "utils/app_paths.h"
#include "documents/a4_sheet_parts.h"
#include "documents/doc_format.h"
#include "documents/pdf_document.h"
#include "documents/sale_paper.h"
#include "utils/double_actions.h"
#include "documents/summaries/purchases_utils.h"
#include "documents/summaries/sales_utils.h"

#include <algorithm>
#include <optional>
#include <type_traits>

using namespace A4Sheet;

namespace {

using namespace Doc;

constexpr int kDocumentsPerPage = InvoiceA4::kReportDocumentsPerPage;

// What a row shows of a sale or a purchase.
struct ReportLine
{
    QString invoiceNo;
    int lines = 0;
    double tax = 0;
    double discount = 0;
    double total = 0;

    bool operator==(const ReportLine &other) const = default;
};

template <typename Document>
QList<ReportLine> linesOf(const QList<Document> &documents, const QHash<QString, int> &lineCounts)
{
    QList<ReportLine> out;
    out.reserve(documents.size());
    for (const Document &d : documents) {
        // The document's item lines (its rounding line is none), or their count where the
        // document was listed without them.
        const int lines = d.items.isEmpty() ? lineCounts.value(d.id.value_or(QString()), 0) : int(d.items.size());
        if constexpr (std::is_same_v<Document, Sell>) {
            // A return and a credit note give money back and read below zero, as on their
            // papers and in the sales list (a credit note is stored above zero).
            out.append({d.invoiceNo, lines, SalePaper::signedAmount(d.type, d.tax),
                        SalePaper::signedAmount(d.type, d.discount), SalePaper::signedAmount(d.type, d.total)});
        } else {
            out.append({d.invoiceNo, lines, d.tax, d.discount, d.total});
        }
    }
    return out;
}

DocNodePtr reportTable(const Texts &t, const QList<ReportLine> &lines, int first, int count)
{
    auto table = std::make_shared<DocTable>(
        std::vector<double>(6, 1), DocTableStyle{.outer = solid(2), .horizontal = solid(2), .vertical = solid(2)});
    table->addRow({cellText(t, t.pick("Invoice No", "رقم الفاتورة"), 12), cellText(t, t.pick("QTY", "كمية"), 12),
                   cellText(t, t.pick("Total Net", "مجموع صافي"), 12), cellText(t, t.pick("Discount", "تخفيض"), 12),
                   cellText(t, t.pick("Tax", "الضريبة"), 12), cellText(t, t.pick("Total Price", "إجمالي الفاتورة"), 12)},
                  35);
    const auto amount = [](double value) { return DocFormat::ltr(DoubleActions::formatCurrency(value)); };
    for (int i = first; i < first + count; ++i) {
        const ReportLine &d = lines.at(i);
        table->addRow({cellText(t, DocFormat::isolate(d.invoiceNo), 12), cellText(t, QString::number(d.lines), 12),
                       cellText(t, amount(d.total - d.tax + d.discount), 10, true),
                       cellText(t, amount(d.discount), 10, true), cellText(t, amount(d.tax), 12),
                       cellText(t, DocFormat::ltr(DoubleActions::toFixed(d.total, 2)), 12)},
                      45);
    }
    return table;
}

// What the report's pages name besides the documents.
struct ReportHead
{
    QDateTime start;
    QDateTime end;
    std::optional<User> user;
    std::optional<Account> account;
    bool sales = true;
};

// Page p of `pageCount`, of the lines from `first` on (the page's own first).
DocNodePtr reportPage(const Device &device, const ReportHead &head, const QList<ReportLine> &lines, int first,
                      int count, int p, int pageCount)
{
    // The language is read again for every page.
    const Texts t{Language::isArabic()};
    std::vector<std::pair<DocNodePtr, DocNodePtr>> rows;
    rows.emplace_back(labelValue(t, t.pick("Page", "الصفحه"), DocFormat::ltr(pageText(p + 1, pageCount))),
                      head.user ? labelValue(t, t.pick("User", "المستخدم"), head.user->name) : nullptr);
    rows.emplace_back(title(t, head.sales ? t.pick("Sales", "مبيعات") : t.pick("Purchases", "مشتريات")),
                      period(t, head.start, head.end));
    if (head.account)
        rows.emplace_back(labelValue(t, t.pick("Account No", "رقم الحساب"), head.account->accountNo),
                          labelValue(t, t.pick("Account", "الحساب"), head.account->name));
    return A4Sheet::page(t, device.shopName, headerBox(t, std::move(rows)), reportTable(t, lines, first, count));
}

// The report of `count` documents. Published to `parts`, its first page is written from
// `firstLines` (the first documents, as many as a page holds) before `allLines` reads
// them all; otherwise every page is written from `allLines`. The first page is painted
// once: only when the documents read whole would not give it as written (a row the reader
// leaves out changes its documents or the count of pages it names) is the whole written
// again from them, its first page published anew.
QString writeReport(const Device &device, const ReportHead &head, int count, const QList<ReportLine> &firstLines,
                    const std::function<QList<ReportLine>()> &allLines, const QString &outputPath, JobToken *job,
                    PdfParts *parts)
{
    const QString path = outputPath.isEmpty() ? AppPaths::supportFile(QStringLiteral("sheet_1.pdf")) : outputPath;
    const QString name = head.sales ? QStringLiteral("Sales report") : QStringLiteral("Purchases report");
    const DocPageFormat format = DocPageFormat::a4(all(margin));
    std::optional<PdfDocument> document;
    document.emplace(name, job);
    // What the first page published shows: its documents (a row the reader left out may
    // leave it short of its count) and the count of pages it names.
    int firstShown = 0;
    int firstPageCount = 0;
    if (parts) {
        const auto pages = groups(count, kDocumentsPerPage);
        firstShown = std::min(pages.front().second, int(firstLines.size()));
        firstPageCount = int(pages.size());
        document->publishTo(parts);
        document->expectPages(firstPageCount);
        document->addPages(format, 1, [&](int) {
            return reportPage(device, head, firstLines, 0, firstShown, 0, firstPageCount);
        });
    }
    const QList<ReportLine> lines = allLines();
    const auto pages = groups(int(lines.size()), kDocumentsPerPage);
    bool same = int(pages.size()) == firstPageCount && pages.front().second == firstShown;
    for (int i = 0; same && i < firstShown; ++i)
        same = lines.at(i) == firstLines.at(i);
    if (parts && !same) {
        document.emplace(name, job);
        document->publishTo(parts);
    }
    const int from = document->pageCount();
    document->expectPages(int(pages.size()));
    // Each page is made of its own nodes, from values that stay as they are meanwhile.
    document->addPages(format, int(pages.size()) - from, [&](int p) {
        const auto [first, size] = pages[size_t(p + from)];
        return reportPage(device, head, lines, first, size, p + from, int(pages.size()));
    });
    document->write(path);
    return path;
}

template <typename Utils> ReportHead headOf(const QDateTime &start, const QDateTime &end, const Utils &report, bool sales)
{
    return {start, end, report.data.user, report.data.account, sales};
}

template <typename Utils> QList<ReportLine> reportLines(const Utils &report)
{
    return linesOf(report.data.documents, report.data.lineCounts);
}

} // namespace

QString InvoiceA4::createSalesReport(const Device &device, const QDateTime &start, const QDateTime &end,
                                     const SalesUtils &report, const QString &outputPath, JobToken *job)
{
    const QList<ReportLine> lines = reportLines(report);
    return writeReport(device, headOf(start, end, report, true), int(lines.size()), {}, [&lines] { return lines; },
                       outputPath, job, nullptr);
}

QString InvoiceA4::createPurchasesReport(const Device &device, const QDateTime &start, const QDateTime &end,
                                         const PurchasesUtils &report, const QString &outputPath, JobToken *job)
{
    const QList<ReportLine> lines = reportLines(report);
    return writeReport(device, headOf(start, end, report, false), int(lines.size()), {}, [&lines] { return lines; },
                       outputPath, job, nullptr);
}

QString InvoiceA4::createSalesReport(const Device &device, const QDateTime &start, const QDateTime &end, int count,
                                     const SalesUtils &first, const std::function<SalesUtils()> &all,
                                     const QString &outputPath, JobToken *job, PdfParts *parts)
{
    return writeReport(device, headOf(start, end, first, true), count, reportLines(first),
                       [&all] { return reportLines(all()); }, outputPath, job, parts);
}

QString InvoiceA4::createPurchasesReport(const Device &device, const QDateTime &start, const QDateTime &end, int count,
                                         const PurchasesUtils &first, const std::function<PurchasesUtils()> &all,
                                         const QString &outputPath, JobToken *job, PdfParts *parts)
{
    return writeReport(device, headOf(start, end, first, false), count, reportLines(first),
                       [&all] { return reportLines(all()); }, outputPath, job, parts);
}
