// What a shop prints and reads: each stored document's papers as the printer writes them
// (PrinterPaper, the 80 mm roll and A4, in either language, a sale's first print with an
// order number too) with its tax-invoice QR payload, and the statements and reports as
// their pages make them, each read back as text.
#include "shop_record.h"

#include "documents/accounts_balances_doc.h"
#include "documents/cash_flow_doc.h"
#include "documents/cost_centers_doc.h"
#include "documents/general_ledger_doc.h"
#include "documents/income_statement_doc.h"
#include "documents/printer_paper.h"
#include "documents/tlv_util.h"
#include "models/bond.h"
#include "models/buy.h"
#include "models/sell.h"
#include "providers/app_provider.h"
#include "services/account_statement_report.h"
#include "services/accounts_balances.h"
#include "services/balance_engine.h"
#include "services/cash_flow.h"
#include "services/cost_centers.h"
#include "services/database_service.h"
#include "services/document_reports.h"
#include "services/general_ledger.h"
#include "services/income_statement.h"
#include "services/inventory_report.h"
#include "services/shift_report.h"

#include <functional>
#include <stdexcept>

namespace ShopRecord {

namespace {

// Both the locale set for a pass and the language ending of its file names come from this list.
// Its last entry is the locale left in force when a loop over it ends.
const char *const kLanguages[] = {"en", "ar"};

// The tax-invoice QR payload as the printer builds it (the shop's name and tax number,
// the document's time, its tax and total), its records read back one a line.
QString qrRecords(const Device &device, const QDateTime &time, double tax, double total, Normaliser &normaliser)
{
    // The payload is base64 text around tag, length and value records, so it is decoded before it
    // is walked.
    const QString payload = TlvUtil::generate(device.shopName, time, device.taxNo, tax, total);
    const QByteArray records = QByteArray::fromBase64(payload.toLatin1());
    QString out;
    qsizetype at = 0;
    // A record needs at least its tag and length bytes. An empty payload gives an empty text, and
    // a lone byte at the end is passed over.
    while (at + 2 <= records.size()) {
        // The cast keeps a byte above 127 from turning negative where char is signed.
        const int tag = quint8(records[at]);
        qsizetype length = quint8(records[at + 1]);
        at += 2;
        // The byte 0x82 announces a long length, held in the next two bytes with the high one
        // first: 0x82 0x01 0x2C is 1 * 256 + 44 = 300. Any other byte is the length itself.
        if (length == 0x82 && at + 2 <= records.size()) {
            length = quint8(records[at]) * 256 + quint8(records[at + 1]);
            at += 2;
        }
        // The length counts UTF-8 bytes, not characters, so the cut is made before decoding. A
        // length past the end takes what is left, and the step below then ends the loop.
        const QString value = QString::fromUtf8(records.mid(at, length));
        // Record 3 alone goes through the normaliser, which writes a time of day as T and keeps a
        // date only within the history's window. The value is put in last, so a percent sign in a
        // shop's name is not taken for a place marker.
        out += QStringLiteral("%1: %2\n").arg(tag).arg(tag == 3 ? normaliser.printed(value) : value);
        at += length;
    }
    return out;
}

QString paperName(PrinterPaper::Kind kind)
{
    return kind == PrinterPaper::Kind::A4 ? QStringLiteral("a4") : QStringLiteral("80mm");
}

} // namespace

// Queues the papers of every sale, purchase and voucher with texts and writes the QR records at
// once. The paper texts exist only after PdfTexts::finish has run, so the caller must run it
// afterwards. The count returned is of the QR files, one a document.
int writePapers(AppProvider &app, DatabaseService &svc, PdfTexts &texts, Normaliser &normaliser,
                const QString &folder)
{
    // The store must already hold its device: the result is dereferenced unchecked.
    const Device device = *svc.device();
    int written = 0;
    // A paper is built anew for each print, so the logo and currency are asked for under the
    // locale just set.
    const auto paper = [&](PrinterPaper::Kind kind) { return PrinterPaper(kind, device, app.logo(), app.currency()); };
    const auto qr = [&](const QString &name, const QDateTime &time, double tax, double total) {
        writeFile(QStringLiteral("%1/%2-qr.txt").arg(folder, name), qrRecords(device, time, tax, total, normaliser).toUtf8());
        ++written;
    };
    // Each document on both papers in both languages.
    const auto papers = [&](const QString &name, const std::function<void(const PrinterPaper &, const QString &)> &write,
                            bool a4Only) {
        for (const char *language : kLanguages) {
            // The locale has to change before the paper is built and written, as neither is handed
            // a language.
            app.setLocale(QString::fromLatin1(language));
            for (const PrinterPaper::Kind kind : {PrinterPaper::Kind::Roll, PrinterPaper::Kind::A4}) {
                if (a4Only && kind == PrinterPaper::Kind::Roll)
                    continue;
                // pdfFor queues the text file and returns the scratch PDF that write must fill;
                // finish stops with an error on a queued PDF that was never made. A sale gets four
                // of these, such as sale-12-Return-a4-en.txt for number 12.
                write(paper(kind), texts.pdfFor(QStringLiteral("%1/%2-%3-%4.txt")
                                                    .arg(folder, name, paperName(kind), QString::fromLatin1(language))));
            }
        }
    };

    ListOptions byNumber;
    // The order decides more than the listing: it fixes the order numbers given below and the
    // order in which texts are read back, and with it the #1, #2 labels that record ids receive.
    byNumber.orderBy = "invoiceNo";
    qint64 orderNo = 0;
    for (const Sell &sale : svc.rows().sales().find({}, byNumber)) {
        // Number and type together name the files, so two sales alike in both would write over
        // each other.
        const QString name = QStringLiteral("sale-%1-%2").arg(sale.invoiceNo, sale.type);
        papers(name, [&](const PrinterPaper &p, const QString &pdf) { p.write(sale, pdf); }, false);
        // A sale's first print while order numbers are on carries its order number.
        if (sale.type != QLatin1String("Return") && sale.type != QLatin1String("CreditNote")
            && sale.type != QLatin1String("DebitNote")) {
            // Counted up before use and only for sales proper: a sale, a return and a sale get 1,
            // none and 2.
            ++orderNo;
            // Set outright, so that these prints don't depend on which language the list above
            // ends with.
            app.setLocale(QStringLiteral("ar"));
            for (const PrinterPaper::Kind kind : {PrinterPaper::Kind::Roll, PrinterPaper::Kind::A4})
                paper(kind).write(sale, texts.pdfFor(QStringLiteral("%1/%2-%3-order.txt").arg(folder, name, paperName(kind))),
                                  orderNo);
        }
        qr(name, sale.createdAt, sale.tax, sale.total);
    }
    for (const Buy &purchase : svc.rows().purchases().find({}, byNumber)) {
        const QString name = QStringLiteral("purchase-%1-%2").arg(purchase.invoiceNo, purchase.type);
        papers(name, [&](const PrinterPaper &p, const QString &pdf) { p.write(purchase, pdf); }, false);
        qr(name, purchase.createdAt, purchase.tax, purchase.total);
    }
    ListOptions bySerial;
    bySerial.orderBy = "serialNo";
    for (const Bond &voucher : svc.rows().bonds().find({}, bySerial)) {
        const QString name = QStringLiteral("voucher-%1-%2").arg(voucher.serialNo, voucher.type);
        // Vouchers are printed on A4 only, which makes two papers each instead of four.
        papers(name, [&](const PrinterPaper &p, const QString &pdf) { p.write(voucher, pdf); }, true);
        // A voucher is given no tax here, and its price stands as the total.
        qr(name, voucher.createdAt, 0.0, voucher.price);
    }
    return written;
}

// Returns the number of PDFs queued, each counted as its path is handed out. Each of the two
// ranges gives 13 statements and each language 6 reports and one for each shift, so five shifts
// make 26 + 2 * 11 = 48. As with the papers, the texts appear only once PdfTexts::finish has run.
int writeStatements(AppProvider &app, DatabaseService &svc, PdfTexts &texts, const History &history,
                    const QString &folder)
{
    const Device device = *svc.device();
    const StoreRows rows = svc.rows();
    const std::vector<Account> chart = svc.accounts();
    int written = 0;
    // For the documents whose render gives back the PDF's bytes, which are written here.
    const auto put = [&](const QString &name, const QByteArray &pdf) {
        writeFile(texts.pdfFor(QStringLiteral("%1/%2.txt").arg(folder, name)), pdf);
        ++written;
    };
    // For the reports that write their own PDF to a path. Each call queues one more document, so
    // it must be called once for each report and its path must be filled.
    const auto file = [&](const QString &name) {
        ++written;
        return texts.pdfFor(QStringLiteral("%1/%2.txt").arg(folder, name));
    };

    // The five statements, for the history's span and for one month of it, as their pages
    // make them for a picked range (its first day at 00:00 to the day after its last).
    struct Span
    {
        const char *name;
        QDate first;
        QDate last;
    };
    app.setLocale(QStringLiteral("ar"));
    for (const Span &span : {Span{"span", history.first, history.last}, Span{"month", history.monthFirst, history.monthLast}}) {
        const QString prefix = QString::fromLatin1(span.name) + QLatin1Char('-');
        // For 1 to 31 March the range runs from 1 March 00:00 to 1 April 00:00, which takes in the
        // whole last day.
        const QDateTime start(span.first, QTime(0, 0)), end(span.last.addDays(1), QTime(0, 0));
        // The printed dates come from the picked days, so that range still reads as ending on 31
        // March, not 1 April.
        const QString startText = span.first.toString(QStringLiteral("yyyy-MM-dd"));
        const QString endText = span.last.toString(QStringLiteral("yyyy-MM-dd"));
        // The engine is given no dates: the range comes in with each call that uses it.
        const BalanceEngine engine = rows.balances(chart);

        // Balances are taken as of the end alone; the first day goes in only as text.
        const AccountsBalancesSheet balances = AccountsBalances::sheet(engine, end, startText, endText);
        put(prefix + QStringLiteral("balances-chart"), AccountsBalancesDoc::render(balances, AccountsBalancesDoc::Kind::Chart));
        put(prefix + QStringLiteral("balances-trial"), AccountsBalancesDoc::render(balances, AccountsBalancesDoc::Kind::Trial));
        put(prefix + QStringLiteral("balances-summary"),
            AccountsBalancesDoc::render(balances, AccountsBalancesDoc::Kind::Summary));

        put(prefix + QStringLiteral("income"),
            IncomeStatementDoc::render(IncomeStatement::sheet(IncomeStatement::figures(engine, start, end), startText, endText)));

        // One sheet serves all three layouts, so their figures come from the same reading of the
        // store.
        const CostCentersSheet centres = CostCenters::sheet(rows.costCenters(chart, start, end), startText, endText);
        put(prefix + QStringLiteral("centres-summary"), CostCentersDoc::render(centres, CostCentersDoc::Kind::Summary));
        put(prefix + QStringLiteral("centres-detailed"), CostCentersDoc::render(centres, CostCentersDoc::Kind::Detailed));
        put(prefix + QStringLiteral("centres-performance"), CostCentersDoc::render(centres, CostCentersDoc::Kind::Performance));

        const CashFlowSheet cash = CashFlow::sheet(rows.cashFlow(chart, start, end), startText, endText);
        put(prefix + QStringLiteral("cashflow-statement"), CashFlowDoc::render(cash, CashFlowDoc::Kind::Statement));
        put(prefix + QStringLiteral("cashflow-detailed"), CashFlowDoc::render(cash, CashFlowDoc::Kind::Detailed));
        put(prefix + QStringLiteral("cashflow-analysis"), CashFlowDoc::render(cash, CashFlowDoc::Kind::Analysis));

        // The general ledger as its page opens: every account, moved or not.
        const std::vector<GeneralLedger::AccountFigures> figures = GeneralLedger::figures(engine, start, end);
        const std::vector<int> listed = GeneralLedger::listed(engine, figures, QString(), QStringLiteral("all"), false);
        for (const auto &[kind, name] : {std::pair{GeneralLedgerDoc::Kind::Detailed, "ledger-detailed"},
                                         std::pair{GeneralLedgerDoc::Kind::Summary, "ledger-summary"},
                                         std::pair{GeneralLedgerDoc::Kind::Trial, "ledger-trial"}}) {
            // Unlike the sheets above, this one is made again for each kind, because only the
            // detailed ledger asks for its details. The figures and the accounts listed are shared
            // by all three.
            const GeneralLedgerSheet sheet = rows.ledgerSheet(engine, figures, listed, start, end,
                                                              kind == GeneralLedgerDoc::Kind::Detailed, startText, endText);
            put(prefix + QString::fromLatin1(name), GeneralLedgerDoc::render(sheet, kind));
        }
    }

    // The reports of the whole span, in either language, as the report pages write them.
    const Account customer = *svc.accountById(history.customer->id.value_or(QString()));
    // Read from the store by id, not taken from the history's own copy. The account must exist, as
    // the result is dereferenced unchecked.
    const Account supplier = *svc.accountById(history.supplier->id.value_or(QString()));
    const Filter span = DocumentReports::spanFilter(history.first, history.last);
    for (const char *language : kLanguages) {
        app.setLocale(QString::fromLatin1(language));
        const QString suffix = QLatin1Char('-') + QString::fromLatin1(language);
        DocumentReports::writeSales(rows, device, span, history.first, history.last, std::nullopt, std::nullopt,
                                    file(QStringLiteral("report-sales") + suffix));
        DocumentReports::writePurchases(rows, device, span, history.first, history.last, std::nullopt, std::nullopt,
                                        file(QStringLiteral("report-purchases") + suffix));
        // The same word picks the report's layout and goes into its file name, which keeps the two
        // formats apart.
        for (const char *format : {"A4", "80mm"}) {
            InventoryReport::Request request;
            request.first = history.first;
            request.last = history.last;
            request.format = QString::fromLatin1(format);
            InventoryReport::write(rows, device, request, history.userName,
                                   file(QStringLiteral("report-inventory-%1").arg(request.format) + suffix));
        }
        AccountStatementReport::write(rows, device, customer, history.first, history.last, history.userName,
                                      file(QStringLiteral("statement-customer") + suffix));
        AccountStatementReport::write(rows, device, supplier, history.first, history.last, history.userName,
                                      file(QStringLiteral("statement-supplier") + suffix));
        // Starts again for each language, so with the shifts ordered by their start, shift-1-en
        // and shift-1-ar are the same shift.
        int n = 0;
        for (const Session &shift : rows.sessions().find({}, ListOptions{.orderBy = "started"}))
            ShiftReport::write(rows, app.currency(), device, shift, file(QStringLiteral("shift-%1").arg(++n) + suffix));
    }
    // The loop above ends in Arabic, so the locale is set to English before control returns to the
    // caller.
    app.setLocale(QStringLiteral("en"));
    return written;
}

} // namespace ShopRecord
