// A stored document comes out of its first print (the printing program is handed the
// file) and of its list's preview and reprint on the same paper with the same
// tax-invoice QR.

#include "pdf_reader_fixture.h"
#include "sample_documents_fixture.h"
#include "test_support.h"

#include "documents/tlv_util.h"
#include "providers/app_provider.h"
#include "screens/finance/bonds_screen.h"
#include "screens/purchases/purchases_screen.h"
#include "screens/sales/sales_screen.h"
#include "services/database_service.h"
#include "services/helpers/pos_printer_helper.h"
#include "services/print_runner.h"
#include "utils/local_shared.h"

#include <QDir>
#include <QTest>
#include <gtest/gtest.h>

#include <functional>

namespace {

const QString kShop = QStringLiteral("متجر النور");
const QString kTaxNo = QStringLiteral("300000000000003");

// A store with the shop's details and one primary printer of the given type, the
// application state over it, and a printing program that keeps a copy of each file
// it is handed.
struct PrintingShop
{
    TempSupportDir dir;
    std::unique_ptr<LocalShared> settings = LocalShared::getInstance(dir.path());
    std::unique_ptr<DatabaseService> service;
    AppProvider app;
    QString handed = dir.file(QStringLiteral("handed"));

    explicit PrintingShop(const QString &printerType)
    {
        {
            auto db = openMigratedStore(dir.file(QStringLiteral("sarvo.db")));
            db->insert("device", Json{{"id", "dev1"}, {"uuid", "uuid-1"}, {"companyName", "شركة"},
                                      {"shopName", kShop.toStdString()}, {"currentSell", "000000001"},
                                      {"currentBuy", "000000001"}, {"currentBond", "000000001"},
                                      {"taxNo", kTaxNo.toStdString()}, {"taxPerc", 15.0}, {"contacts", ""}});
        }
        service = DatabaseService::open(settings.get(), dir.file(QStringLiteral("sarvo.db")));
        app.init(*service, *settings);
        PosPrinter printer;
        printer.id = QStringLiteral("p1");
        printer.name = QStringLiteral("Front desk");
        printer.address = QStringLiteral("front-desk");
        printer.type = printerType;
        printer.isPrimary = true;
        // No category of the sample sales' lines: no kitchen ticket follows a sale.
        printer.categories = {QStringLiteral("desserts")};
        EXPECT_TRUE(service->posPrinterHelper().createPosPrinter(printer));
        EXPECT_TRUE(QDir().mkpath(handed));
        const QString program = dir.file(QStringLiteral("keep_copy.sh"));
        EXPECT_TRUE(writeProgram(program, QStringLiteral("#!/bin/sh\ncp \"$1\" '%1/'\n").arg(handed).toUtf8()));
        app.printRunner().setProgram(program);
    }

    // The copy of the one file the printing program was handed since the last call.
    QString takeHanded()
    {
        EXPECT_TRUE(QTest::qWaitFor([&] { return app.printRunner().idle(); }, 20000));
        QDir folder(handed);
        const QStringList files = folder.entryList(QDir::Files);
        EXPECT_EQ(files.size(), 1) << files.join(QLatin1Char(' ')).toStdString();
        if (files.size() != 1)
            return QString();
        const QString kept = dir.file(QStringLiteral("first-") + files.first());
        EXPECT_TRUE(QFile::rename(folder.filePath(files.first()), kept));
        return kept;
    }
};

// The QR codes of every page, in order.
QList<QByteArray> qrCodes(const QString &file, int pages)
{
    QList<QByteArray> codes;
    for (int page = 0; page < pages; ++page)
        codes += decodeQr(renderPage(file, page, 120));
    return codes;
}

struct Case
{
    const char *what;
    // The first print, after the document was stored; false when it did not go out.
    std::function<bool(AppProvider &)> print;
    // The list's preview and reprint into the path.
    std::function<QString(AppProvider &, const QString &)> reprint;
    QString qr;
    bool voucher = false;
    bool orderNumbers = false;
};

Case saleCase(const char *what, const Sell &sale, bool orderNumbers = false)
{
    return {what, [sale](AppProvider &app) { return app.printSell(sale); },
            [sale](AppProvider &app, const QString &path) { return SalesScreen::writeInvoice(app, sale, path); },
            TlvUtil::generate(kShop, sale.createdAt, kTaxNo, sale.tax, sale.total), false, orderNumbers};
}

Case purchaseCase(const char *what, const Buy &purchase)
{
    return {what, [purchase](AppProvider &app) { return app.printPurchases(purchase); },
            [purchase](AppProvider &app, const QString &path) {
                return PurchasesScreen::writeInvoice(app, purchase, path);
            },
            TlvUtil::generate(kShop, purchase.createdAt, kTaxNo, purchase.tax, purchase.total)};
}

Case voucherCase(const char *what, const Bond &voucher)
{
    return {what, [voucher](AppProvider &app) { return app.printBond(voucher); },
            [voucher](AppProvider &app, const QString &path) { return BondsScreen::writeBond(app, voucher, path); },
            TlvUtil::generate(kShop, voucher.createdAt, kTaxNo, 0, voucher.price), true};
}

} // namespace

TEST(PrinterPaper, FirstPrintAndReprintShareThePaperAndTheQr)
{
    const Case cases[] = {
        saleCase("cash sale", Samples::sell(2, QStringLiteral("Cash"))),
        saleCase("e-payment sale", Samples::sell(1, QStringLiteral("E-Payment"))),
        saleCase("delayed sale", Samples::sell(1, QStringLiteral("Delayed"))),
        saleCase("dual sale", Samples::sell(1, QStringLiteral("Dual"))),
        saleCase("cash sale with order numbers on", Samples::sell(1, QStringLiteral("Cash")), true),
        saleCase("return", Samples::refund(QStringLiteral("Return"))),
        saleCase("credit note", Samples::refund(QStringLiteral("CreditNote"))),
        saleCase("debit note", Samples::refund(QStringLiteral("DebitNote"))),
        purchaseCase("purchase", Samples::buy(2)),
        purchaseCase("purchase return", Samples::buy(1, QStringLiteral("Return"))),
        voucherCase("voucher", Samples::bond()),
    };
    struct Paper
    {
        const char *printerType;
        double width; // points
    };
    // A voucher is A4 on either.
    const Paper papers[] = {{"80mm", 227}, {"A4", 595}};
    constexpr double kA4Width = 595;
    constexpr qint64 kOrderNo = 4242;

    for (const Paper &paper : papers) {
        PrintingShop shop{QString::fromLatin1(paper.printerType)};
        for (const Case &c : cases) {
            SCOPED_TRACE(std::string(paper.printerType) + ", " + c.what);
            InvoiceOptionsDetails options;
            options.orderNoEnabled = c.orderNumbers;
            options.orderNoCounter = kOrderNo;
            shop.app.setInvoiceOptions(options);

            ASSERT_TRUE(c.print(shop.app));
            const QString first = shop.takeHanded();
            ASSERT_FALSE(first.isEmpty());
            const QString again = c.reprint(shop.app, shop.dir.file(QStringLiteral("again.pdf")));
            const PdfContent printed = readPdf(first);
            const PdfContent reprinted = readPdf(again);

            ASSERT_GE(printed.pages, 1);
            EXPECT_EQ(printed.pages, reprinted.pages);
            EXPECT_NEAR(printed.sizes.value(0).width(), c.voucher ? kA4Width : paper.width, 1);
            if (c.orderNumbers) {
                // The order number is the first print's alone; a roll grows by its row.
                EXPECT_TRUE(printed.pageHasFigure(0, QString::number(kOrderNo)));
                EXPECT_FALSE(reprinted.pageHasFigure(0, QString::number(kOrderNo)));
                EXPECT_NEAR(reprinted.sizes.value(0).width(), printed.sizes.value(0).width(), 0.01);
            } else {
                EXPECT_EQ(reprinted.sizes, printed.sizes);
            }
            if (haveZbar()) {
                const QList<QByteArray> codes = qrCodes(first, printed.pages);
                ASSERT_FALSE(codes.isEmpty());
                for (const QByteArray &code : codes)
                    EXPECT_EQ(code, c.qr.toLatin1());
                EXPECT_EQ(qrCodes(again, reprinted.pages), codes);
            }
            QFile::remove(first);
            QFile::remove(again);
        }
    }
}
