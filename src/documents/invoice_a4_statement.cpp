// The A4 account statement: 14 rows a page, the balance brought forward first and then
// the entries, each amount in the column of its side with the running balance, in the
// interface language.

#include "documents/invoice_a4.h"

#include "l10n/language.h"
#include "models/device.h"
#include "utils/app_paths.h"
#include "documents/a4_sheet_parts.h"
#include "documents/doc_format.h"
#include "documents/pdf_document.h"
#include "utils/double_actions.h"
#include "documents/summaries/statement_utils.h"

using namespace A4Sheet;

namespace {

using namespace Doc;

constexpr int kRowsPerPage = 14;

QString amount(double value)
{
    return DocFormat::ltr(DoubleActions::formatCurrency(value));
}

// An amount on one line: a twelve-digit amount with its digit groups shrinks to fit its
// column rather than wraps.
DocNodePtr amountCell(const QString &value)
{
    return box(text(value, {.size = 12, .bold = true, .align = Qt::AlignHCenter, .dir = Dir::Ltr, .minScale = 0.6}),
               {.padding = sym(2, 2), .fillWidth = true, .align = Qt::AlignCenter});
}

// The voucher's reference on one line: it shrinks to stay whole, and is cut only
// beyond that.
DocNodePtr idText(const QString &id)
{
    return box(text(id, {.size = 10, .bold = true, .align = Qt::AlignHCenter, .dir = Dir::Ltr, .oneLine = true,
                         .minScale = 0.6}),
               {.padding = sym(2, 2), .fillWidth = true, .align = Qt::AlignCenter});
}

// Rows [first, first + count) of the statement: row 0 is the balance brought forward,
// row r > 0 the entry r - 1.
DocNodePtr entryTable(const Texts &t, const StatementUtils &statement, const QDateTime &start, int first, int count)
{
    const std::vector<double> weights{1, 1, 1, 1, 1};
    auto table = std::make_shared<DocTable>(
        weights, DocTableStyle{.outer = solid(2), .horizontal = solid(2), .vertical = solid(2)});
    auto bondDate = column({cellText(t, t.pick("Bond", "سند"), 12), cellText(t, t.pick("Date", "التاريخ"), 12)},
                           {.main = Main::Center, .cross = Cross::Stretch});
    table->addRow({cellText(t, t.pick("Info", "التفاصيل"), 12), bondDate, cellText(t, t.pick("Debtor", "مدين"), 12),
                   cellText(t, t.pick("Creditor", "دائن"), 12), cellText(t, t.pick("Balance", "الرصيد"), 12)},
                  50);

    const QString none = QStringLiteral("--");
    for (int row = first; row < first + count; ++row) {
        if (row == 0) {
            table->addRow({box(cellText(t, t.pick("Opening balance", "رصيد افتتاحي"), 11), {.padding = {0, 0, 8, 0}, .fillWidth = true}),
                           box(cellText(t, DocFormat::ltr(A4Sheet::dateText(start)), 10, true), {.padding = {0, 0, 8, 0}, .fillWidth = true}),
                           cellText(t, none, 12), cellText(t, none, 12), amountCell(amount(statement.opening))},
                          45);
            continue;
        }
        const Segment &s = statement.segments.at(row - 1);
        auto info = box(cellText(t, none, 12), {.padding = {0, 0, 8, 0}, .fillWidth = true});
        auto reference = box(column({idText(s.bond.id.value_or(QString())),
                                     rule(2, dashed(1, 3)),
                                     cellText(t, DocFormat::ltr(A4Sheet::dateText(s.bond.createdAt)), 10, true)},
                                    {.main = Main::Center, .cross = Cross::Stretch}),
                             {.padding = {0, 0, 8, 0}, .fillWidth = true});
        table->addRow({info, reference, s.isDebit ? amountCell(amount(s.bond.price)) : cellText(t, none, 12),
                       s.isCredit ? amountCell(amount(s.bond.price)) : cellText(t, none, 12), amountCell(amount(s.balance))},
                      45);
    }
    return table;
}

} // namespace

QString InvoiceA4::createAccountStatement(const Device &device, const QDateTime &end, const QDateTime &start,
                                          const StatementUtils &statement, const QString &userName,
                                          const QString &outputPath, JobToken *job)
{
    const QString path = outputPath.isEmpty() ? AppPaths::supportFile(QStringLiteral("sheet_1.pdf")) : outputPath;
    const Texts t{Language::isArabic()};
    // The balance brought forward is the first row.
    const auto pages = groups(int(statement.segments.size()) + 1, kRowsPerPage);
    const QString accountNo = statement.account ? statement.account->accountNo : QString();
    const QString accountName = statement.account ? statement.account->name : QString();

    PdfDocument document(QStringLiteral("Account statement"), job);
    // Each page is made of its own nodes, from values that stay as they are meanwhile.
    document.addPages(DocPageFormat::a4(all(margin)), int(pages.size()), [&](int p) {
        auto header = headerBox(
            t, {{labelValue(t, t.pick("Page", "الصفحه"), DocFormat::ltr(pageText(p + 1, int(pages.size())))),
                 labelValue(t, t.pick("User", "المستخدم"), userName)},
                {title(t, t.pick("Account Statement", "كشف الحساب")), period(t, start, end)},
                {labelValue(t, t.pick("Account No", "رقم الحساب"), accountNo),
                 labelValue(t, t.pick("Account", "الحساب"), accountName)}});
        return A4Sheet::page(t, device.shopName, header,
                             entryTable(t, statement, start, pages[size_t(p)].first, pages[size_t(p)].second));
    });
    document.write(path);
    return path;
}
