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
#include <type_traits>

using namespace A4Sheet;

namespace {

using namespace Doc;

constexpr int kDocumentsPerPage = 11;

// What a row shows of a sale or a purchase.
struct ReportLine
{
    QString invoiceNo;
    int lines = 0;
    double tax = 0;
    double discount = 0;
    double total = 0;
};

template <typename Document>
QList<ReportLine> linesOf(const QList<Document> &documents, const QHash<QString, int> &lineCounts)
{
    QList<ReportLine> out;
    out.reserve(documents.size());
    for (const Document &d : documents) {
        // The document's item lines: its rounding line is none.
        const int lines = d.items.isEmpty() ? lineCounts.value(d.id.value_or(QString()), 0)
                                            : int(std::count_if(d.items.cbegin(), d.items.cend(),
                                                                [](const auto &line) { return !line.isRounding(); }));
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

QString writeReport(const Device &device, const QDateTime &start, const QDateTime &end, const QList<ReportLine> &lines,
                    const std::optional<User> &user, const std::optional<Account> &account, bool sales,
                    const QString &outputPath, JobToken *job)
{
    const QString path = outputPath.isEmpty() ? AppPaths::supportFile(QStringLiteral("sheet_1.pdf")) : outputPath;
    const auto pages = groups(int(lines.size()), kDocumentsPerPage);
    PdfDocument document(sales ? QStringLiteral("Sales report") : QStringLiteral("Purchases report"), job);
    // Each page is made of its own nodes, from values that stay as they are meanwhile.
    document.addPages(DocPageFormat::a4(all(margin)), int(pages.size()), [&](int p) {
        // The language is read again for every page.
        const Texts t{Language::isArabic()};
        std::vector<std::pair<DocNodePtr, DocNodePtr>> rows;
        rows.emplace_back(labelValue(t, t.pick("Page", "الصفحه"), DocFormat::ltr(pageText(p + 1, int(pages.size())))),
                          user ? labelValue(t, t.pick("User", "المستخدم"), user->name) : nullptr);
        rows.emplace_back(title(t, sales ? t.pick("Sales", "مبيعات") : t.pick("Purchases", "مشتريات")),
                          period(t, start, end));
        if (account)
            rows.emplace_back(labelValue(t, t.pick("Account No", "رقم الحساب"), account->accountNo),
                              labelValue(t, t.pick("Account", "الحساب"), account->name));
        return A4Sheet::page(t, device.shopName, headerBox(t, std::move(rows)),
                             reportTable(t, lines, pages[size_t(p)].first, pages[size_t(p)].second));
    });
    document.write(path);
    return path;
}

} // namespace

QString InvoiceA4::createSalesReport(const Device &device, const QDateTime &start, const QDateTime &end,
                                     const SalesUtils &report, const QString &outputPath, JobToken *job)
{
    return writeReport(device, start, end, linesOf(report.data.documents, report.data.lineCounts), report.data.user, report.data.account,
                       true, outputPath, job);
}

QString InvoiceA4::createPurchasesReport(const Device &device, const QDateTime &start, const QDateTime &end,
                                         const PurchasesUtils &report, const QString &outputPath, JobToken *job)
{
    return writeReport(device, start, end, linesOf(report.data.documents, report.data.lineCounts), report.data.user, report.data.account,
                       false, outputPath, job);
}
