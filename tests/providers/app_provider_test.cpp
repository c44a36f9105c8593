/*
 * Checks the provider's settings, its print jobs and the alerts raised when a print fails, on a
 * real store in a temporary directory. A shell script takes the place of the printing program and
 * adds one line to a log for each file it is given. Tests set up printers in the store, ask for
 * prints, and wait until the print runner is idle before they read the log or the alerts, because
 * a job goes on after the call that started it has returned.
 */
#include "l10n/language.h"
#include "models/bond.h"
#include "models/buy.h"
#include "models/sell.h"
#include "providers/app_provider.h"
#include "services/alert_stack.h"
#include "services/database_service.h"
#include "services/helpers/pos_printer_helper.h"
#include "services/print_runner.h"
#include "test_support.h"
#include "utils/local_shared.h"

#include <QFile>
#include <QSignalSpy>
#include <QTest>
#include <gtest/gtest.h>

namespace {

// The order of the members matters. The directory comes first, as the settings and the log path
// are made from it, and it is destroyed last. The provider is declared after the service and the
// settings it is given, so it is gone before them.
struct Fixture
{
    TempSupportDir dir;
    std::unique_ptr<LocalShared> settings = LocalShared::getInstance(dir.path());
    std::unique_ptr<DatabaseService> svc;
    AppProvider app;
    QString log = dir.file("printed.log");

    explicit Fixture(bool withDevice = true)
    {
        // The device row is written before the service opens the same file, through a handle that
        // ends with this block.
        if (withDevice) {
            auto db = openMigratedStore(dir.file("sarvo.db"));
            db->insert("device", Json{{"id", "dev1"}, {"uuid", "uuid-1"}, {"companyName", "شركة"},
                                      {"shopName", "متجر النور"}, {"currentSell", "000000001"},
                                      {"currentBuy", "000000001"}, {"currentBond", "000000001"},
                                      {"taxNo", "300000000000003"}, {"taxPerc", 15.0}, {"contacts", ""}});
        }
        // The service must be open before init(), which is handed references to it and to the
        // settings.
        svc = DatabaseService::open(settings.get(), dir.file("sarvo.db"));
        app.init(*svc, *settings);
        // A fake printing program that records its two arguments and whether the file existed.
        const QString script = dir.file("fake_printer.sh");
        // The script gets the file as its first argument and the printer's address as the second,
        // and logs lines such as "pdf|front-desk|yes". Only the file's ending is kept, so the
        // expected lines do not depend on the names the jobs give their files.
        EXPECT_TRUE(writeProgram(script, QStringLiteral("#!/bin/sh\n[ -f \"$1\" ] && e=yes || e=no\n"
                                                        "echo \"$(basename \"$1\" | sed 's/.*\\.//')|$2|$e\" >> '%1'\n")
                                             .arg(log)
                                             .toUtf8()));
        app.printRunner().setProgram(script);
    }

    // Writes the row straight into the table, so the helper has to reload its printers before a
    // print can find the new one. The name serves as the id too, so each printer of a fixture
    // needs a name of its own.
    void addPrinter(const char *name, const char *address, const char *type, bool primary, const char *categories)
    {
        svc->database().insert("pos_printers", Json{{"id", name}, {"name", name}, {"address", address}, {"type", type},
                                                   {"isPrimary", primary ? 1 : 0}, {"categories", categories}});
        svc->posPrinterHelper().reloadPrinters();
    }

    // Waits up to 20 seconds for the runner while events are processed, then returns the log's
    // lines. The script appends, so the list covers all prints since the fixture was made, in the
    // order they ran.
    QStringList printed()
    {
        EXPECT_TRUE(QTest::qWaitFor([&] { return app.printRunner().idle(); }, 20000));
        QFile f(log);
        // The script creates the log on its first run, so a log that cannot be opened is taken as
        // no prints.
        if (!f.open(QIODevice::ReadOnly))
            return {};
        return QString::fromUtf8(f.readAll()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    }
};

// Builds a cash sale with one line per category, in the order given. The totals are those of a
// single line, 10 + 1.5 tax = 11.5, and do not grow with the number of lines.
Sell sampleSale(std::initializer_list<const char *> categories)
{
    Sell s;
    s.id = QStringLiteral("s1");
    s.invoiceNo = QStringLiteral("000000002");
    s.user = QStringLiteral("u1");
    s.userName = QStringLiteral("Admin");
    s.type = QStringLiteral("Cash");
    s.total = 11.5;
    s.tax = 1.5;
    s.cash = 11.5;
    s.createdAt = QDateTime(QDate(2025, 3, 1), QTime(12, 0));
    int i = 0;
    for (const char *c : categories) {
        SellItem line;
        line.id = QStringLiteral("l%1").arg(i++);
        line.item = QStringLiteral("i1");
        line.category = QString::fromLatin1(c);
        line.name = QStringLiteral("قهوة");
        line.nameEn = QStringLiteral("Coffee");
        line.unit = QStringLiteral("u1");
        line.unitName = QStringLiteral("كوب");
        line.qty = 1;
        line.price = 10;
        line.tax = 1.5;
        line.invoiceId = QStringLiteral("s1");
        s.items.push_back(line);
    }
    return s;
}

TEST(AppProvider, DefaultsAndQuickAmounts)
{
    Fixture f;
    EXPECT_FALSE(f.app.locale());
    EXPECT_FALSE(f.app.isCategorized());
    EXPECT_EQ(f.app.invoiceOptions(), InvoiceOptionsDetails{});
    EXPECT_TRUE(f.app.quicks().isEmpty());
    EXPECT_FALSE(f.app.currency().startsWith("<?xml"));
    EXPECT_FALSE(f.app.font().isEmpty());

    QSignalSpy spy(&f.app, &AppProvider::changed);
    for (const char *q : {"50", "10", "200", "10"})
        f.app.addQuick(QString::fromLatin1(q));
    // Four calls but three signals: the second "10" is already there and changes nothing.
    EXPECT_EQ(spy.count(), 3);
    // The setting keeps the order of adding, while quicks() sorts by number. Sorted as text, "200"
    // would come before "50".
    EXPECT_EQ(f.settings->getString(QStringLiteral("quicks")), QStringLiteral("50,10,200"));
    EXPECT_EQ(f.app.quicks(), (QStringList{QStringLiteral("10"), QStringLiteral("50"), QStringLiteral("200")}));
    for (const char *q : {"50", "10", "200"})
        f.app.removeQuick(QString::fromLatin1(q));
    // A second provider on the same settings shows that the removals were saved and not just made
    // in memory.
    AppProvider again;
    again.init(*f.svc, *f.settings);
    EXPECT_TRUE(again.quicks().isEmpty());

    f.app.setLocale(QStringLiteral("ar"));
    EXPECT_EQ(f.settings->getString(QStringLiteral("locale")), QStringLiteral("ar"));
    EXPECT_EQ(f.app.effectiveLanguage(), QStringLiteral("ar"));
}

TEST(AppProvider, NoPrimaryPrinterMeansNoJob)
{
    Fixture f;
    // This printer takes the sale's category but is not primary, so the refusal below comes from
    // the lack of a primary printer and no kitchen ticket goes out alone.
    f.addPrinter("K", "kitchen", "80mm", false, "c1");
    InvoiceOptionsDetails options;
    options.orderNoEnabled = true;
    options.orderNoCounter = 7;
    f.app.setInvoiceOptions(options);
    EXPECT_FALSE(f.app.printSell(sampleSale({"c1"})));
    EXPECT_FALSE(f.app.printFile(f.dir.file("x.pdf")));
    EXPECT_TRUE(f.printed().isEmpty());
    // A sale that was not printed uses up no order number.
    EXPECT_EQ(f.app.invoiceOptions().orderNoCounter, 7);
}

TEST(AppProvider, SaleWithOrderNumbersPrintsInvoiceThenKitchenTickets)
{
    Fixture f;
    f.addPrinter("P", "front-desk", "80mm", true, "");
    f.addPrinter("K", "kitchen", "80mm", false, "A");
    InvoiceOptionsDetails options;
    options.orderNoEnabled = true;
    options.orderNoCounter = 7;
    f.app.setInvoiceOptions(options);
    ASSERT_TRUE(f.app.printSell(sampleSale({"A", "B", "A"})));
    // The invoice, then one ticket of category A to K; nothing for B.
    EXPECT_EQ(f.printed(), (QStringList{QStringLiteral("pdf|front-desk|yes"), QStringLiteral("pdf|kitchen|yes")}));
    // The sale takes one number, 7 to 8, though two files were printed for it.
    EXPECT_EQ(f.app.invoiceOptions().orderNoCounter, 8);
    // Read back from the settings, since a number advanced only in memory would be given out again
    // after a restart.
    const auto stored = InvoiceOptionsDetails::fromMap(Json::parse(f.settings->getString(QStringLiteral("invoiceOptions"))->toStdString()));
    EXPECT_EQ(stored.orderNoCounter, 8);
    // Every file a job made is gone once printed.
    EXPECT_TRUE(QDir(f.dir.path()).entryList({QStringLiteral("*.pdf")}).isEmpty());
}

TEST(AppProvider, VoucherAndCallerFilesAndRefusedAddresses)
{
    Fixture f;
    f.addPrinter("P", "office", "80mm", true, "");
    Bond b;
    b.id = QStringLiteral("b1");
    b.serialNo = QStringLiteral("000000002");
    b.fromAccount = QStringLiteral("a");
    b.fromName = QStringLiteral("الصندوق");
    b.toAccount = QStringLiteral("b");
    b.toName = QStringLiteral("Supplier");
    b.user = QStringLiteral("u1");
    b.userName = QStringLiteral("Admin");
    b.type = QStringLiteral("transfer");
    b.price = 50;
    b.createdAt = QDateTime::currentDateTime();
    ASSERT_TRUE(f.app.printBond(b));
    QFile report(f.dir.file("report.pdf"));
    report.open(QIODevice::WriteOnly);
    report.write("%PDF-1.4");
    report.close();
    ASSERT_TRUE(f.app.printFile(report.fileName()));
    // A label file is the print's own: removed even when its printer address is refused.
    QFile label(f.dir.file("label.pdf"));
    label.open(QIODevice::WriteOnly);
    label.write("%PDF-1.4");
    label.close();
    // The address starts with a dash, which a printing program could read as an option. The print
    // is refused before the program runs.
    EXPECT_FALSE(f.app.printBarcodeFile(label.fileName(), QStringLiteral("-oinjected")));
    EXPECT_FALSE(QFile::exists(label.fileName()));
    // Two lines, the voucher and the report; the label is not among them.
    EXPECT_EQ(f.printed(), (QStringList{QStringLiteral("pdf|office|yes"), QStringLiteral("pdf|office|yes")}));
    // Checked after printed() has waited for the jobs, when a removal would have happened. The
    // report belongs to the caller and has to stay.
    EXPECT_TRUE(QFile::exists(report.fileName()));
}

// A print asked for that does not come out says why, after the document's saved message
// (or, from a preview, that it was not printed), in the interface language.
TEST(AppProvider, APrintThatDoesNotComeOutSaysWhy)
{
    struct Case
    {
        const char *what;
        const char *language;
        const char *printerAddress; // null: no primary printer
        bool failingProgram;
        // Null when no alert may appear.
        const char *expected;
    };
    const Case cases[] = {
        {"sale, no printer", "en", nullptr, false, "Printing: Saved, but not printed: no printer is set up"},
        {"sale, no printer, Arabic", "ar", nullptr, false, "الطباعة: تم الحفظ دون طباعة: لا توجد طابعة"},
        {"sale, refused address", "en", "-P", false, "Printing: Saved, but not printed: the printer's address is not valid"},
        {"sale, failing program", "en", "front-desk", true, "Printing: Saved, but not printed: the printer did not print it"},
        {"sale, printed", "en", "front-desk", false, nullptr},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        // A new fixture for each case, so that no printer, alert or replaced program carries over
        // to the next.
        Fixture f;
        QObject overlay;
        f.svc->alertStack().setOverlay(&overlay);
        QStringList shown;
        // The overlay is also the connection's context, so the connection ends with it, before the
        // fixture is torn down. The signal carries only an id, and the text is looked up at once.
        QObject::connect(&f.svc->alertStack(), &AlertStack::alertShown, &overlay, [&](const QString &id) {
            const MessageData m = f.svc->alertStack().message(id);
            shown << m.title + QStringLiteral(": ") + m.message;
        });
        // The language is shared by the whole process: it is set before the print that words the
        // alert, and put back to English at the end of the case for the tests that follow.
        Language::setCurrent(QString::fromLatin1(c.language));
        if (c.printerAddress)
            f.addPrinter("P", c.printerAddress, "80mm", true, "");
        // /bin/false ends at once with a failure status, so here the job does start and its
        // failure is known only when the program has ended.
        if (c.failingProgram)
            f.app.printRunner().setProgram(QStringLiteral("/bin/false"));
        f.app.printSell(sampleSale({"c1"}));
        EXPECT_TRUE(QTest::qWaitFor([&] { return f.app.printRunner().idle(); }, 20000));
        // Lets events run a little longer after the runner is idle, so an alert still on its way,
        // wanted or not, is counted.
        QTest::qWait(20);
        if (c.expected)
            EXPECT_EQ(shown, QStringList{QString::fromUtf8(c.expected)});
        else
            EXPECT_TRUE(shown.isEmpty()) << shown.join(QLatin1Char('|')).toStdString();
        Language::setCurrent(QStringLiteral("en"));
    }

    // A voucher, a purchase and a preview's print each say it the same way.
    Fixture f;
    QObject overlay;
    f.svc->alertStack().setOverlay(&overlay);
    Bond voucher;
    voucher.price = 5;
    voucher.createdAt = QDateTime::currentDateTime();
    EXPECT_FALSE(f.app.printBond(voucher));
    EXPECT_FALSE(f.app.printPurchases(Buy()));
    QFile previewed(f.dir.file("preview.pdf"));
    ASSERT_TRUE(previewed.open(QIODevice::WriteOnly));
    previewed.close();
    EXPECT_FALSE(f.app.printPreviewed(previewed.fileName()));
    // The preview's file is removed even though it was not printed.
    EXPECT_FALSE(QFile::exists(previewed.fileName()));
    QTest::qWait(20);
    // The alerts are read in the stack's order: voucher, purchase, preview. The first two have the
    // same text and still stand as two alerts; the preview's does not say "Saved".
    QStringList texts;
    for (const QString &id : f.svc->alertStack().ids())
        texts << f.svc->alertStack().message(id).message;
    EXPECT_EQ(texts, (QStringList{QStringLiteral("Saved, but not printed: no printer is set up"),
                                  QStringLiteral("Saved, but not printed: no printer is set up"),
                                  QStringLiteral("Not printed: no printer is set up")}));
}

} // namespace
