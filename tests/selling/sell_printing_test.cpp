#include "sell_fixture.h"

#include "models/invoice_options_details.h"
#include "models/sell.h"
#include "pdf_reader_fixture.h"
#include "screens/selling/action_buttons_layout.h"
#include "screens/selling/sell_action_dialog.h"
#include "seeded_store_fixture.h"
#include "services/enhanced_sales_extension.h"
#include "services/helpers/item_helper.h"
#include "services/helpers/pos_printer_helper.h"
#include "services/helpers/sales_helper.h"
#include "services/print_runner.h"
#include "utils/app_paths.h"
#include "widgets/floating_message.h"

#include <QDir>
#include <QFile>
#include <QHash>
#include <QPushButton>
#include <QTest>

// Sales completed on the selling screen and printed through a fake printing program,
// which keeps a copy of every file it is handed and writes one line per job:
// "job number|printer address|whether the file existed|the file handed over".
class SellPrintingTest : public SellTest
{
protected:
    struct PrintJob
    {
        QString address;
        QString copy;
        bool existed = false;
        QString original;
    };

    // The selling screen over a shop with stock, a primary printer of the given type
    // ("front"), the kitchen printers "bar" (drinks) and "grill" (food), order numbers
    // on from 7, and the fake printing program.
    void openShop(const QString &primaryType)
    {
        openSell();
        addItem(QStringLiteral("shawarma"), QStringLiteral("شاورما"), QStringLiteral("Shawarma"), QStringLiteral("item"),
                15, QStringLiteral("food"));
        addUnit(QStringLiteral("u-wrap"), QStringLiteral("shawarma"), QStringLiteral("لفة"), QStringLiteral("Wrap"),
                QStringLiteral("444"), 23);
        EnhancedSalesExtension::initDeviceData(*m_service);
        // Typed stock: each item's stock of 100 is a stock movement.
        for (const Item &item : m_service->rows().items().find())
            ASSERT_TRUE(m_service->itemHelper().adjustStock(item.id.value_or(QString()), 100 - item.qty));
        m_service->accountChart().reload();
        addPrinter(QStringLiteral("front"), QStringLiteral("front-desk"), primaryType, true, QString());
        addPrinter(QStringLiteral("bar"), QStringLiteral("bar-station"), QStringLiteral("80mm"), false,
                   QStringLiteral("drinks"));
        addPrinter(QStringLiteral("grill"), QStringLiteral("grill-station"), QStringLiteral("80mm"), false,
                   QStringLiteral("food"));
        InvoiceOptionsDetails options = m_app->invoiceOptions();
        options.orderNoEnabled = true;
        options.orderNoCounter = 7;
        m_app->setInvoiceOptions(options);

        m_spool = m_dir->file(QStringLiteral("spool"));
        QDir().mkpath(m_spool);
        m_log = m_dir->file(QStringLiteral("spool/jobs.log"));
        const QString script = m_dir->file(QStringLiteral("fake_pos_printer.sh"));
        ASSERT_TRUE(writeProgram(
            script, QStringLiteral("#!/bin/sh\n"
                                   "n=$(( $(cat '%1' 2>/dev/null | wc -l) + 1 ))\n"
                                   "if [ -f \"$1\" ]; then cp \"$1\" '%2'/job$n.pdf; e=yes; else e=no; fi\n"
                                   "echo \"$n|$2|$e|$1\" >> '%1'\n"
                                   "if [ -f '%2'/fail-\"$2\" ]; then echo \"printer $2 is out of paper\"; exit 1; fi\n")
                        .arg(m_log, m_spool)
                        .toUtf8()));
        m_app->printRunner().setProgram(script);
    }

    void addPrinter(const QString &id, const QString &address, const QString &type, bool primary,
                    const QString &categories)
    {
        m_service->database().upsert("pos_printers", Json{{"id", ss(id)}, {"name", ss(id)}, {"address", ss(address)},
                                                          {"type", ss(type)}, {"isPrimary", primary ? 1 : 0},
                                                          {"categories", ss(categories)}});
        m_service->posPrinterHelper().reloadPrinters();
    }

    void failPrinter(const QString &address)
    {
        QFile f(QDir(m_spool).filePath(QStringLiteral("fail-") + address));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    }

    // Water, juice (drinks) and a shawarma (food) sold for cash from the keyboard: F7,
    // then the payment dialog's "Print", or in fast-sell mode nothing more. Answers the
    // stored sale.
    std::optional<Sell> sellAndPrint()
    {
        const int before = storedSales();
        for (const char *code : {"111", "333", "444"})
            scan(QString::fromLatin1(code));
        if (lines().size() != 3)
            return std::nullopt;
        QTest::keyClick(screen()->actionButtons(), Qt::Key_F7);
        if (!m_app->invoiceOptions().fastSellMode) {
            auto *payment = openOverlayDialog<SellActionDialog>();
            if (!payment)
                return std::nullopt;
            QTest::mouseClick(payment->findChild<QPushButton *>(QStringLiteral("printButton")), Qt::LeftButton);
        }
        if (!eventually([&] { return storedSales() == before + 1 && lines().isEmpty() && !screen()->isProcessing(); }))
            return std::nullopt;
        const auto sales = m_service->rows().sales().find(
            {}, ListOptions{.limit = 1, .offset = std::nullopt, .orderBy = "rowid DESC"});
        return sales.empty() ? std::nullopt : std::optional<Sell>(sales.front());
    }

    // The jobs printed since the last call, once the print queue is empty.
    QList<PrintJob> newJobs()
    {
        EXPECT_TRUE(eventually([&] { return m_app->printRunner().idle(); }, 20000));
        QFile f(m_log);
        QList<PrintJob> jobs;
        if (!f.open(QIODevice::ReadOnly))
            return jobs;
        const QStringList rows = QString::fromUtf8(f.readAll()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
        for (qsizetype i = m_seen; i < rows.size(); ++i) {
            const QStringList parts = rows[i].split(QLatin1Char('|'));
            if (parts.size() != 4)
                continue;
            jobs.append({parts[1], QDir(m_spool).filePath(QStringLiteral("job%1.pdf").arg(parts[0])),
                         parts[2] == QLatin1String("yes"), parts[3]});
        }
        m_seen = rows.size();
        return jobs;
    }

    // The documents left in the folder the print jobs write to.
    QStringList leftDocuments() const
    {
        return QDir(AppPaths::supportDir()).entryList({QStringLiteral("*.pdf")}, QDir::Files);
    }

    // The store passes the consistency check the benchmarks use.
    void expectConsistentStore() const { expectStoreCheckPasses(m_dir->file(QStringLiteral("sarvo.db"))); }

    int storedSales() const { return int(m_service->database().scalar("SELECT COUNT(*) FROM sales").get<qint64>()); }
    QString savedMessage() const
    {
        FloatingMessage *shown = FloatingMessage::current(screen());
        return shown ? shown->text() : QString();
    }

    QString m_spool;
    QString m_log;
    qsizetype m_seen = 0;
};

TEST_F(SellPrintingTest, InvoiceGoesToThePrimaryInItsFormatAndEachKitchenGetsItsLines)
{
    struct Case
    {
        const char *type;
        double width, height; // points; 0: as long as the content
        qint64 orderNo;
        const char *language;
        bool fastSell;
        const char *saved;
    };
    const Case cases[] = {{"80mm", 227, 0, 7, "en", false, "Saved successfully"},
                          {"A4", 595, 842, 8, "ar", true, "تم الحفظ بنجاح"}};
    openShop(QStringLiteral("80mm"));
    for (const Case &c : cases) {
        SCOPED_TRACE(c.type);
        addPrinter(QStringLiteral("front"), QStringLiteral("front-desk"), QString::fromLatin1(c.type), true, QString());
        setLanguage(QString::fromLatin1(c.language));
        InvoiceOptionsDetails options = m_app->invoiceOptions();
        options.fastSellMode = c.fastSell;
        m_app->setInvoiceOptions(options);
        const std::optional<Sell> sale = sellAndPrint();
        ASSERT_TRUE(sale.has_value());
        const QList<PrintJob> jobs = newJobs();
        // The invoice first, then one ticket per category, in the order the sale's lines
        // (newest first) bring the categories up.
        ASSERT_EQ(jobs.size(), 3);
        QHash<QString, PrintJob> byPrinter;
        QStringList order;
        for (const PrintJob &job : jobs) {
            byPrinter.insert(job.address, job);
            order << job.address;
            EXPECT_TRUE(job.existed) << job.address.toStdString();
            // Handed over as the job's own file and removed once printed.
            EXPECT_FALSE(QFile::exists(job.original)) << job.original.toStdString();
        }
        const bool foodFirst = sale->items.front().category == QLatin1String("food");
        EXPECT_EQ(order.join(QLatin1Char(' ')).toStdString(),
                  foodFirst ? "front-desk grill-station bar-station" : "front-desk bar-station grill-station");
        QFile copy(jobs[0].copy);
        ASSERT_TRUE(copy.open(QIODevice::ReadOnly));
        EXPECT_TRUE(copy.read(5) == "%PDF-");
        const PdfContent invoice = readPdf(jobs[0].copy);
        ASSERT_GE(invoice.pages, 1);
        EXPECT_NEAR(invoice.sizes[0].width(), c.width, 0.6);
        if (c.height > 0)
            EXPECT_NEAR(invoice.sizes[0].height(), c.height, 0.6);
        EXPECT_TRUE(invoice.has(sale->invoiceNo)) << sale->invoiceNo.toStdString();

        const QString orderNo = QStringLiteral("Order No %1").arg(c.orderNo);
        const PdfContent bar = readPdf(byPrinter.value(QStringLiteral("bar-station")).copy);
        ASSERT_EQ(bar.pages, 1);
        EXPECT_NEAR(bar.sizes[0].width(), 227, 0.6);
        EXPECT_TRUE(bar.has(orderNo));
        EXPECT_TRUE(bar.has(QStringLiteral("مياه")));
        EXPECT_TRUE(bar.has(QStringLiteral("عصير")));
        EXPECT_FALSE(bar.has(QStringLiteral("شاورما")));
        const PdfContent grill = readPdf(byPrinter.value(QStringLiteral("grill-station")).copy);
        ASSERT_EQ(grill.pages, 1);
        EXPECT_TRUE(grill.has(orderNo));
        EXPECT_TRUE(grill.has(QStringLiteral("شاورما")));
        EXPECT_FALSE(grill.has(QStringLiteral("مياه")));
        EXPECT_FALSE(grill.has(QStringLiteral("عصير")));
        EXPECT_TRUE(leftDocuments().isEmpty()) << leftDocuments().join(QLatin1Char(' ')).toStdString();
        EXPECT_EQ(savedMessage(), QString::fromUtf8(c.saved));
    }
    EXPECT_EQ(m_app->invoiceOptions().orderNoCounter, 9);
    expectConsistentStore();
}

TEST_F(SellPrintingTest, ASaleIsStoredAndItsFilesRemovedWhenPrintingFails)
{
    openShop(QStringLiteral("80mm"));

    // The printing program fails on the primary printer: the kitchens still print.
    failPrinter(QStringLiteral("front-desk"));
    std::optional<Sell> sale = sellAndPrint();
    ASSERT_TRUE(sale.has_value());
    QList<PrintJob> jobs = newJobs();
    ASSERT_EQ(jobs.size(), 3);
    for (const PrintJob &job : jobs)
        EXPECT_FALSE(QFile::exists(job.original));
    EXPECT_EQ(savedMessage(), QStringLiteral("Saved successfully"));
    EXPECT_TRUE(leftDocuments().isEmpty());

    // A kitchen printer whose address is refused, listed before another printer of the
    // same category: the other still gets the ticket while it exists.
    m_service->database().execute("DELETE FROM pos_printers WHERE id = 'bar'");
    addPrinter(QStringLiteral("bad"), QStringLiteral("-oBadOption"), QStringLiteral("80mm"), false,
               QStringLiteral("drinks"));
    addPrinter(QStringLiteral("bar"), QStringLiteral("bar-station"), QStringLiteral("80mm"), false,
               QStringLiteral("drinks"));
    ASSERT_EQ(m_service->printers().size(), 4u);
    ASSERT_EQ(m_service->printers()[2].name, QStringLiteral("bad"));
    const std::string console = consoleOf([&] { sale = sellAndPrint(); });
    ASSERT_TRUE(sale.has_value());
    EXPECT_NE(console.find("Failed to print to printer bad: invalid printer address"), std::string::npos) << console;
    jobs = newJobs();
    QStringList addresses;
    for (const PrintJob &job : jobs) {
        addresses << job.address;
        EXPECT_TRUE(job.existed) << job.address.toStdString();
        EXPECT_FALSE(QFile::exists(job.original));
    }
    addresses.sort();
    EXPECT_EQ(addresses.join(QLatin1Char(' ')).toStdString(), "bar-station front-desk grill-station");
    EXPECT_TRUE(leftDocuments().isEmpty());

    // A primary printer whose address is refused: the checkout reports the failed print
    // on the console, not a success, and still stores and clears; the order number is not used.
    const qint64 counter = m_app->invoiceOptions().orderNoCounter;
    addPrinter(QStringLiteral("front"), QStringLiteral("-P"), QStringLiteral("80mm"), true, QString());
    const std::string refused = consoleOf([&] { sale = sellAndPrint(); });
    ASSERT_TRUE(sale.has_value());
    EXPECT_NE(refused.find("Printing failed: invalid printer address"), std::string::npos) << refused;
    EXPECT_TRUE(newJobs().isEmpty());
    EXPECT_EQ(m_app->invoiceOptions().orderNoCounter, counter);
    EXPECT_TRUE(leftDocuments().isEmpty());
    EXPECT_EQ(savedMessage(), QStringLiteral("Saved successfully"));

    // A printing program that cannot be started.
    addPrinter(QStringLiteral("front"), QStringLiteral("front-desk"), QStringLiteral("A4"), true, QString());
    m_app->printRunner().setProgram(m_dir->file(QStringLiteral("no_such_program")));
    sale = sellAndPrint();
    ASSERT_TRUE(sale.has_value());
    EXPECT_TRUE(newJobs().isEmpty());
    EXPECT_TRUE(leftDocuments().isEmpty());
    EXPECT_EQ(storedSales(), 4);
    expectConsistentStore();
}
