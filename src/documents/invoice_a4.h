#pragma once

#include "documents/doc_table.h"

#include <QByteArray>
#include <QString>
#include <functional>
#include <optional>

class JobToken;
class PdfParts;
class PurchasesUtils;
class QDateTime;
class SalesUtils;
class StatementUtils;
struct Bond;
struct Buy;
struct Device;
struct Sell;

// The A4 documents. Each builder writes the PDF to the given path (by default its
// usual file in the application-support folder, replacing it) and returns the
// path; failures throw DocumentError. `logo` is the picture's bytes (empty: none).
class InvoiceA4
{
public:
    // The bilingual sale invoice (also of returns and notes), 12 lines a page; a
    // sale without lines gives a document of no pages. The type name follows the
    // interface language.
    static QString createSell(const Device &device, const QByteArray &logo, const QString &qrText, const Sell &sell,
                              std::optional<qint64> orderNo = std::nullopt, const QString &outputPath = QString());
    // The purchase invoice (also of purchase returns), 21 lines a page, the totals on
    // the last page.
    static QString createBuy(const Buy &buy, const Device &device, const QByteArray &logo, const QString &qrText,
                             const QString &outputPath = QString());
    // The voucher, twice on one page, in the interface language.
    static QString createBond(const Bond &bond, const Device &device, const QString &fromName,
                              const QByteArray &logo, const QString &qrText, const QString &toName,
                              const QString &outputPath = QString());

    // The account statement, 14 entries a page, in the interface language. With a job,
    // the pages are its stage and each checks it first.
    static QString createAccountStatement(const Device &device, const QDateTime &end, const QDateTime &start,
                                          const StatementUtils &statement, const QString &userName,
                                          const QString &outputPath = QString(), JobToken *job = nullptr);
    // The sales and purchases reports, 11 documents a page, in the interface language.
    // With a job, the pages are its stage and each checks it first.
    static QString createSalesReport(const Device &device, const QDateTime &start, const QDateTime &end,
                                     const SalesUtils &report, const QString &outputPath = QString(),
                                     JobToken *job = nullptr);
    static QString createPurchasesReport(const Device &device, const QDateTime &start, const QDateTime &end,
                                         const PurchasesUtils &report, const QString &outputPath = QString(),
                                         JobToken *job = nullptr);
    static constexpr int kReportDocumentsPerPage = 11;
    // The same written while its documents are read, published to `parts`: the first
    // page from `first` (the report's first documents, as many as a page holds) and the
    // number of all of them, `count`, at once; every other page once `all` has read them
    // all (the first ones again, in the same order, or the report fails).
    static QString createSalesReport(const Device &device, const QDateTime &start, const QDateTime &end, int count,
                                     const SalesUtils &first, const std::function<SalesUtils()> &all,
                                     const QString &outputPath, JobToken *job, PdfParts *parts);
    static QString createPurchasesReport(const Device &device, const QDateTime &start, const QDateTime &end, int count,
                                         const PurchasesUtils &first, const std::function<PurchasesUtils()> &all,
                                         const QString &outputPath, JobToken *job, PdfParts *parts);

    // A totals row: the amount with " ر.س" in the left cell, the label in the right
    // one, size 12 bold, 5 points of inner space, framed by a 0.5-point line.
    static DocTableRow valPriceWidget(const QString &label, double amount);
};
