// shop_record: fixed shops made through the program's own services, and everything a
// shop sees of them written as text, so that two builds (before and after a change that
// should change nothing a shop sees) can be compared file by file
// (scripts/compare-shops.sh).
//
//   shop_record --out DIR [--shops N] [--seed S] [--small] [--data DIR]
//
// Each of the N shops (6 by default) is made from the seed in a new data folder (under
// --data when given, kept; else a temporary one): the seeded starting data of a new
// installation, then a catalog, customers and suppliers, and about five weeks of sales,
// returns, credit and debit notes, purchases, purchase returns and vouchers from 5 January
// 2026, a stock typed over an item's, a shift closed and January closed as a financial
// period (shop_record_history.cpp, shop_record_documents.cpp). Every document is stamped
// with the moment of the history it was made at (the program's clock is fixed to it), and
// every draw is the standard's own generator read by hand, so a seed gives the same shops
// on every run and build. --small makes shorter histories (the test that keeps the tool
// deterministic).
//
// Written for each shop into DIR/shop-<n>:
//   history.txt  every step, what was stored or "refused: <what>: <reason>";
//   rows.txt     every table of the store but the search indexes, row by row in rowid
//                order, each column as name=value (reals with %.17g), record ids as
//                labels in the order first met (#1, #2, ...), moments as their day, or
//                "T" where the store stamped its own now; a JSON text (the sync queue's
//                payloads, a period's balances) normalised the same way within;
//   papers/      each document's 80 mm and A4 papers in English and Arabic (a sale's
//                first print with an order number too) as pdftotext -layout reads them,
//                times of day as "T", and the QR payload's records (<name>-qr.txt);
//   statements/  the five statements' sheets for the whole span and for January, the
//                sales and purchases reports, the inventory report (A4 and 80 mm), a
//                customer's and a supplier's account statement and each shift's summary;
//   summary.txt  the documents by kind, the refusals, and a SHA-256 line per file.
// A run with the same build and seed writes the same bytes.
#include "shop_record.h"

#include "providers/app_provider.h"
#include "services/database.h"
#include "services/database_model.h"
#include "services/database_service.h"
#include "services/enhanced_sales_extension.h"
#include "services/models/table_definitions.h"
#include "utils/app_paths.h"
#include "utils/bson_id.h"
#include "utils/date_time.h"
#include "utils/local_shared.h"

#include <QApplication>
#include <QCryptographicHash>
#include <QDir>
#include <QDirIterator>
#include <QElapsedTimer>
#include <QFile>
#include <QHashSeed>
#include <QTemporaryDir>
#include <cstdio>
#include <ctime>
#include <optional>
#include <stdexcept>

namespace {

struct Options
{
    int shops = 6;
    quint32 seed = 1;
    bool small = false;
    QString out;
    QString data;
};

std::optional<Options> parse(const QStringList &args)
{
    Options o;
    for (qsizetype i = 1; i < args.size(); ++i) {
        const QString &arg = args[i];
        const bool valued = i + 1 < args.size();
        bool ok = true;
        if (arg == QLatin1String("--small"))
            o.small = true;
        else if (arg == QLatin1String("--shops") && valued)
            o.shops = args[++i].toInt(&ok);
        else if (arg == QLatin1String("--seed") && valued)
            o.seed = args[++i].toUInt(&ok);
        else if (arg == QLatin1String("--out") && valued)
            o.out = args[++i];
        else if (arg == QLatin1String("--data") && valued)
            o.data = args[++i];
        else
            return std::nullopt;
        if (!ok)
            return std::nullopt;
    }
    if (o.out.isEmpty() || o.shops < 1 || o.shops > 99)
        return std::nullopt;
    return o;
}

// A new installation's store as the device record arrives from the server: its shop,
// a tax number on every other shop, monthly financial periods.
void provision(const QString &path, int shop)
{
    DatabaseModel model(QStringLiteral("sarvo.db"), nullptr, TableDefinitions::getAllTables());
    model.init(path);
    const std::string created = "2026-01-04T18:00:00.000";
    Json device{{"id", "device-" + std::to_string(shop)},
                {"uuid", "uuid-" + std::to_string(shop)},
                {"companyName", "شركة الريادة " + std::to_string(shop)},
                {"shopName", "متجر الريادة " + std::to_string(shop)},
                {"shopNameEn", "Riyada Store " + std::to_string(shop)},
                {"currentSell", "000000000"},
                {"currentBuy", "000000000"},
                {"currentBond", "000000000"},
                {"address", "الرياض، حي العليا"},
                {"addressEn", "Riyadh, Olaya"},
                {"taxPerc", 15.0},
                {"contacts", "0501234567,info@example.com"},
                {"closeEvery", 1},
                {"lastClosing", created},
                {"createdAt", created},
                {"syncStatus", 1},
                {"lastModified", created}};
    if (shop % 2 == 1)
        device["taxNo"] = "300012345600003";
    model.database()->insert("device", device);
}

// The documents by kind, the refusals and a checksum of every file written, by path.
QByteArray summary(const QString &folder, const ShopRecord::History &history, int documents, int statements)
{
    QByteArray out;
    for (const auto &[kind, count] : history.counts)
        out += QStringLiteral("stored %1: %2\n").arg(kind).arg(count).toUtf8();
    out += QStringLiteral("refused: %1\n").arg(history.refusals).toUtf8();
    out += QStringLiteral("documents printed: %1\nstatements and reports: %2\n").arg(documents).arg(statements).toUtf8();
    QStringList files;
    for (QDirIterator it(folder, QDir::Files, QDirIterator::Subdirectories); it.hasNext();)
        files.append(QDir(folder).relativeFilePath(it.next()));
    files.sort();
    for (const QString &name : std::as_const(files)) {
        if (name == QLatin1String("summary.txt"))
            continue;
        QFile file(QDir(folder).filePath(name));
        if (!file.open(QIODevice::ReadOnly))
            throw std::runtime_error("cannot read " + name.toStdString());
        out += QCryptographicHash::hash(file.readAll(), QCryptographicHash::Sha256).toHex() + "  " + name.toUtf8() + '\n';
    }
    return out;
}

void recordShop(const Options &o, int shop)
{
    std::optional<QTemporaryDir> temporary;
    QString data = o.data.isEmpty() ? QString() : QDir(o.data).filePath(QStringLiteral("shop-%1").arg(shop));
    if (data.isEmpty()) {
        temporary.emplace();
        data = temporary->path();
    }
    QDir(data).removeRecursively();
    QDir().mkpath(data);
    AppPaths::setSupportDir(data);
    const QString path = QDir(data).filePath(QStringLiteral("sarvo.db"));

    // The installation is seeded the evening before the shop's first day; its records'
    // ids follow from the seed and the clock.
    const quint32 seed = o.seed * 1000 + quint32(shop);
    DateTimes::setFixedNow(QDateTime(QDate(2026, 1, 4), QTime(18, 0)));
    BsonId::setSeed(seed);
    provision(path, shop);
    std::unique_ptr<DatabaseService> svc = DatabaseService::open(nullptr, path);
    EnhancedSalesExtension::initDeviceData(*svc);
    std::unique_ptr<LocalShared> settings = LocalShared::getInstance(data);
    auto app = std::make_unique<AppProvider>();
    app->init(*svc, *settings);
    app->setLocale(QStringLiteral("en"));

    QElapsedTimer clock;
    clock.start();
    const ShopRecord::History history = ShopRecord::makeHistory(*svc, shop, seed, o.small);

    const QString out = QDir(o.out).filePath(QStringLiteral("shop-%1").arg(shop));
    QDir(out).removeRecursively();
    QDir().mkpath(out);
    ShopRecord::writeFile(QDir(out).filePath(QStringLiteral("history.txt")),
                          (history.log.join(QLatin1Char('\n')) + QLatin1Char('\n')).toUtf8());
    ShopRecord::Normaliser normaliser(history.first, history.last);
    ShopRecord::writeRows(*svc, normaliser, QDir(out).filePath(QStringLiteral("rows.txt")));
    const qint64 historyMs = clock.restart();
    ShopRecord::PdfTexts texts(normaliser, QDir(data).filePath(QStringLiteral("pdf")));
    const int documents = ShopRecord::writePapers(*app, *svc, texts, normaliser, QDir(out).filePath(QStringLiteral("papers")));
    const int statements =
        ShopRecord::writeStatements(*app, *svc, texts, history, QDir(out).filePath(QStringLiteral("statements")));
    const qint64 printMs = clock.restart();
    texts.finish();
    const qint64 readMs = clock.elapsed();
    ShopRecord::writeFile(QDir(out).filePath(QStringLiteral("summary.txt")), summary(out, history, documents, statements));
    std::fprintf(stderr,
                 "shop %d: %d documents, %d refusals, %d PDFs read back (history %.1f s, PDFs %.1f s, read back %.1f s)\n",
                 shop, documents, history.refusals, texts.count(), historyMs / 1000.0, printMs / 1000.0, readMs / 1000.0);

    app.reset();
    svc.reset();
    settings.reset();
    AppPaths::setSupportDir(QString());
    DateTimes::setFixedNow(std::nullopt);
    BsonId::setSeed(std::nullopt);
}

} // namespace

int main(int argc, char **argv)
{
    // Everything a run reads from its surroundings is fixed: the time zone the moments
    // are written in, the platform, no sync server, the seed of Qt's hashes.
    qputenv("TZ", "UTC");
    tzset();
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    qunsetenv("SYNC_SERVER_URL");
    QHashSeed::setDeterministicGlobalSeed();
    QApplication application(argc, argv);
    const std::optional<Options> options = parse(QCoreApplication::arguments());
    if (!options) {
        std::fprintf(stderr, "usage: shop_record --out DIR [--shops N] [--seed S] [--small] [--data DIR]\n");
        return 2;
    }
    try {
        for (int shop = 1; shop <= options->shops; ++shop)
            recordShop(*options, shop);
    } catch (const std::exception &e) {
        std::fprintf(stderr, "shop_record: %s\n", e.what());
        return 1;
    }
    return 0;
}
