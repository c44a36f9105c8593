// Checkout and price quotations on the full-size store.
//
//   bench_checkout [store]   times the figures below; builds the store first when the
//                            file does not exist (kept when a path is given)
//
// Figures: a fast-sell "Cash" checkout of a 20-line tab through the checkout flow, from
// the request to the stored sale and the cleared tab, including the 80 mm receipt's
// build (the printing program is not run); opening the quotation list with 2,000
// quotations of 10 lines, until its first page is shown.
#include "bench_support.h"

#include "models/invoice_options_details.h"
#include "models/pos_printer.h"
#include "models/price_preview.h"
#include "models/sell_item_list.h"
#include "models/sell_tab.h"
#include "models/user.h"
#include "providers/app_provider.h"
#include "screens/selling/checkout_flow.h"
#include "screens/selling/price_preview_list_dialog.h"
#include "services/database.h"
#include "services/database_service.h"
#include "services/helpers/item_helper.h"
#include "services/helpers/pos_printer_helper.h"
#include "services/print_runner.h"
#include "utils/app_paths.h"
#include "utils/date_time.h"
#include "utils/local_shared.h"
#include "widgets/theme.h"

#include <QApplication>
#include <QFileInfo>
#include <QTemporaryDir>
#include <cstdio>

namespace {

// Measures two waits of a cashier: storing a cash sale and opening a long quotation list. main()
// settles the store's path and the support folder, then runBenchmark() opens the store, prepares
// one user, one printer and the fast-sell option, and runs both series on the same window. The
// checkout calls back into the hooks, which refer to the one local tab, so tab and hooks must be
// set up before the flow and outlive its calls. Each series checks its outcome, and a wrong one
// throws, so that main() ends with code 1 and prints no figure for it.
constexpr int kTabLines = 20;
constexpr int kCheckouts = 40;
constexpr int kQuotations = 2000;
constexpr int kQuotationLines = 10;
constexpr int kListOpenings = 7;

// A tab of 20 distinct items at 11.50 with tax (15 %), each with its unit variation.
QList<SellItem> tabLines(int round)
{
    QList<SellItem> lines;
    for (int l = 0; l < kTabLines; ++l) {
        const int i = (round * kTabLines + l) % BenchStore::items();
        SellItem line;
        line.item = QStringLiteral("item%1").arg(i);
        line.name = QStringLiteral("صنف %1").arg(i);
        line.nameEn = QStringLiteral("Item %1").arg(i);
        line.unit = line.item + QStringLiteral("u0");
        line.unitName = QStringLiteral("حبة");
        line.unitNameEn = QStringLiteral("Piece");
        line.category = QStringLiteral("c1");
        // Quantities run 1, 2, 3, 1 and so on, which makes 39 pieces over the 20 lines.
        line.qty = 1 + l % 3;
        line.price = 10;
        line.tax = 1.5;
        // Lines go in at the front, so the last one made stands first in the tab.
        lines.prepend(line);
    }
    return lines;
}

// Stores the quotations in one transaction with two prepared statements, each head before its
// lines. The amounts in the SQL are fixed for 10 lines: 10 × 10.0 plus 10 × 1.5 of tax gives
// 115.0. They must change together with kQuotationLines.
void addQuotations(Database &db, const QString &user)
{
    db.transaction([&] {
        auto head = db.prepare("INSERT INTO price_previews (id, previewNo, customer, customerName, customerTaxNo, user, "
                               "userName, tax, discount, total, notes, createdAt) VALUES (?, ?, NULL, ?, NULL, ?, "
                               "'Cashier', 15.0, 0.0, 115.0, NULL, ?)");
        auto line = db.prepare("INSERT INTO price_preview_items (id, previewId, item, name, unit, unitName, qty, price, "
                               "tax, taxPerc, discount) VALUES (?, ?, ?, ?, ?, 'Piece', 1.0, 10.0, 1.5, 15.0, 0.0)");
        // Quotations are one minute apart, so the last (q = 1999) falls on 2 January at 17:19,
        // although the numbers of all carry 20260101.
        const QDateTime first = QDateTime(QDate(2026, 1, 1), QTime(8, 0));
        for (int q = 0; q < kQuotations; ++q) {
            const std::string id = "pv" + std::to_string(q);
            head.bind(1, std::string_view(id))
                .bind(2, QStringLiteral("PV-20260101-%1").arg(q + 1, 4, 10, QLatin1Char('0')))
                .bind(3, QStringLiteral("Customer %1").arg(q))
                .bind(4, user)
                .bind(5, DateTimes::toIso(first.addSecs(qint64(q) * 60)));
            head.run();
            for (int l = 0; l < kQuotationLines; ++l) {
                const std::string item = "item" + std::to_string((q * kQuotationLines + l) % BenchStore::items());
                line.bind(1, std::string_view(id + "l" + std::to_string(l)))
                    .bind(2, std::string_view(id))
                    .bind(3, std::string_view(item))
                    .bind(4, std::string_view(item))
                    .bind(5, std::string_view(item + "u0"));
                line.run();
            }
        }
    });
}

int runBenchmark(const QString &path)
{
    if (!QFileInfo::exists(path))
        BenchStore::build(path);
    auto svc = DatabaseService::open(nullptr, path);
    // The user must be set before the quotations are added, because their user id is read from the
    // service.
    svc->setUser(BenchStore::cashier(svc->database(), false));
    auto settings = LocalShared::getInstance(QFileInfo(path).absolutePath());
    AppProvider app;
    app.init(*svc, *settings);
    app.setLocale(QStringLiteral("en"));
    // The receipt is built; the printing program is not there to run.
    app.printRunner().setProgram(QStringLiteral("/nonexistent/pos_printer"));
    // A store kept from an earlier run still holds that run's printer, so the table is emptied
    // before the fixed id is inserted again.
    svc->database().execute("DELETE FROM pos_printers");
    PosPrinter printer;
    printer.id = QStringLiteral("bench-printer");
    printer.name = QStringLiteral("Receipts");
    printer.address = QStringLiteral("receipts");
    printer.type = QStringLiteral("80mm");
    printer.isPrimary = true;
    svc->database().insert("pos_printers", printer.toMap());
    // The row went straight into the table, past the helper, so the helper has to read the
    // printers again.
    svc->posPrinterHelper().reloadPrinters();
    InvoiceOptionsDetails options = app.invoiceOptions();
    options.fastSellMode = true;
    app.setInvoiceOptions(options);

    QWidget window;
    window.resize(1280, 800);
    window.show();

    SellTab tab(QStringLiteral("bench"), QStringLiteral("Bench"));
    CheckoutFlow::Hooks hooks;
    hooks.activeTab = [&] { return &tab; };
    hooks.validateForm = [] { return true; };
    // This hook is what empties the tab after a sale; the check on itemCount() below relies on it.
    hooks.resetActiveTab = [&] {
        tab.clearItems();
        tab.setCustomer(std::nullopt);
        tab.setDiscountText(QStringLiteral("0.00"));
    };
    CheckoutFlow flow(app, &window, hooks);

    std::vector<double> checkouts;
    // A kept store has the sales of earlier runs too, so only the difference from this count is
    // checked.
    const int salesBefore = int(svc->database().scalar("SELECT COUNT(*) FROM sales").get<qint64>());
    for (int round = 0; round < kCheckouts; ++round) {
        // The tab is filled before the clock starts; only the checkout is timed.
        tab.replaceAllItems(tabLines(round));
        const auto start = Bench::Clock::now();
        flow.processTransaction(QStringLiteral("Cash"));
        const double ms = Bench::msSince(start);
        // The flow must be finished when the call returns. Lines left in the tab or a flow still
        // busy would mean that the time covers only part of a checkout.
        if (tab.itemCount() != 0 || flow.isProcessing())
            throw std::runtime_error("the checkout did not complete");
        checkouts.push_back(ms);
        // Events left over by the checkout are handled outside the timing, so they don't pile up
        // into the next round.
        QCoreApplication::processEvents();
    }
    const int stored = int(svc->database().scalar("SELECT COUNT(*) FROM sales").get<qint64>()) - salesBefore;
    if (stored != kCheckouts)
        throw std::runtime_error("not every checkout stored its sale");
    Bench::figure(QStringLiteral("fast-sell cash checkout of 20 lines, median"), Bench::median(checkouts),
                  QStringLiteral("ms"));

    // Lines are deleted before their heads, so none is left without its quotation. Both tables
    // must be empty, because the list is checked for exactly 2,000 entries.
    svc->database().execute("DELETE FROM price_preview_items");
    svc->database().execute("DELETE FROM price_previews");
    addQuotations(svc->database(), svc->user()->id.value_or(QString()));
    std::vector<double> openings;
    for (int round = 0; round < kListOpenings; ++round) {
        const auto start = Bench::Clock::now();
        auto *dialog = new PricePreviewListDialog(app, &window);
        dialog->open();
        // The loop ends only when something has been loaded, so the quotations must be in the
        // store before the dialog opens.
        while (dialog->isLoading() || dialog->allPreviews().empty())
            QCoreApplication::processEvents();
        // One more pass lets the events that follow the loading be handled before the clock is
        // read.
        QCoreApplication::processEvents();
        openings.push_back(Bench::msSince(start));
        if (dialog->allPreviews().size() != size_t(kQuotations) || dialog->allPreviews().front().items.size() != kQuotationLines)
            throw std::runtime_error("the quotation list is incomplete");
        dialog->done(OverlayDialog::NoValue);
        // No event loop is running here, so deferred deletions are delivered by hand; a dialog
        // that asked for its deletion on closing is gone before the next round.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
    Bench::figure(QStringLiteral("quotation list of 2,000 quotations opened, median"), Bench::median(openings),
                  QStringLiteral("ms"));
    return 0;
}

} // namespace

int main(int argc, char **argv)
{
    DateTimes::cacheLocalTimeZone();
    // The platform is chosen before QApplication is made, since Qt reads it there. A value set by
    // the caller is kept.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication application(argc, argv);
    Theme::apply(application);
    try {
        if (argc > 2 || (argc == 2 && argv[1][0] == '-')) {
            std::fprintf(stderr, "usage: bench_checkout [store]\n");
            return 2;
        }
        // The temporary folder lives until the benchmark has returned, and is then removed
        // together with a store built in it.
        QTemporaryDir tmp;
        const QString path = argc == 2 ? QFileInfo(QString::fromLocal8Bit(argv[1])).absoluteFilePath()
                                       : tmp.filePath(QStringLiteral("sarvo.db"));
        AppPaths::setSupportDir(QFileInfo(path).absolutePath());
        return runBenchmark(path);
    } catch (const std::exception &e) {
        std::fprintf(stderr, "bench_checkout: %s\n", e.what());
        return 1;
    }
}
