/*
 * Holds the interface settings and quick amounts, passes on the device, session and user kept by
 * the database service, and sends documents to the printers. init must run first, as the service
 * and settings pointers are set there. Setters store a value and then emit changed. A printed
 * document passes the printer and shop checks, is written to a file, queued with PrintRunner and
 * remembered in m_watchedPrints, so a failure reported later still reaches the user. A true answer
 * from a print method therefore means queued, not printed.
 */
#include "providers/app_provider.h"

#include "l10n/language.h"
#include "l10n/s.h"
#include "models/message_data.h"
#include "models/bond.h"
#include "models/buy.h"
#include "models/sell.h"
#include "services/database_service.h"
#include "services/print_runner.h"
#include "services/store_reader.h"
#include "utils/app_paths.h"
#include "utils/bson_id.h"
#include "documents/document_error.h"
#include "documents/invoice_80.h"
#include "documents/printer_paper.h"
#include "utils/console.h"
#include "utils/local_shared.h"

#include <QFile>
#include <QLocale>
#include <QTimer>
#include <algorithm>
#include <stdexcept>

namespace {
// Throws when the asset cannot be opened; init then ends before it has read any setting.
QByteArray readAsset(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        throw std::runtime_error("missing asset " + path.toStdString());
    return file.readAll();
}

// Each job renders into its own file, removed once it has been printed.
QString freshDocumentFile()
{
    // The generated name also keeps jobs apart in m_watchedPrints, which is keyed by file path.
    return AppPaths::supportFile(BsonId::generate() + QStringLiteral(".pdf"));
}
} // namespace

AppProvider::AppProvider(QObject *parent) : QObject(parent), m_printRunner(new PrintRunner(this))
{
    connect(m_printRunner, &PrintRunner::jobFinished, this,
            [this](const QString &file, const QString &, int exitCode, const QString &output) {
                // Only files queued by sendToPrimary are found here; the results of kitchen
                // tickets, barcode files and printFile are passed over.
                const auto watched = m_watchedPrints.constFind(file);
                if (watched == m_watchedPrints.constEnd())
                    return;
                // Read before the erase, which makes the iterator invalid.
                const bool saved = watched.value();
                m_watchedPrints.erase(watched);
                if (exitCode != 0)
                    reportNotPrinted(NotPrinted::ProgramFailed, saved, output.trimmed());
            });
}

AppProvider::~AppProvider() = default;

StoreReader &AppProvider::storeReader()
{
    // Made on first use, and again once the reader no longer reads from the current service. The
    // old reader is destroyed then, so do not keep the returned reference across an init with
    // another service.
    if (!m_storeReader || !m_storeReader->readsFrom(*m_databaseService))
        m_storeReader = std::make_unique<StoreReader>(*m_databaseService, StoreReader::Reads::LongScans);
    return *m_storeReader;
}

StoreReader &AppProvider::listReader()
{
    // A reader apart from storeReader's, opened for short reads, with the same rule for its
    // lifetime.
    if (!m_listReader || !m_listReader->readsFrom(*m_databaseService))
        m_listReader = std::make_unique<StoreReader>(*m_databaseService, StoreReader::Reads::ShortReads);
    return *m_listReader;
}

StoreReader &AppProvider::countReader()
{
    // The third separate reader, for counts; it is renewed as in storeReader.
    if (!m_countReader || !m_countReader->readsFrom(*m_databaseService))
        m_countReader = std::make_unique<StoreReader>(*m_databaseService, StoreReader::Reads::Counts);
    return *m_countReader;
}

AppProvider &AppProvider::init(DatabaseService &databaseService, LocalShared &settings)
{
    // Both objects are kept as bare pointers, so they must outlive this provider's use of them.
    m_databaseService = &databaseService;
    m_shared = &settings;
    m_font = readAsset(QStringLiteral(":/assets/fonts/NotoNaskhArabic-Regular.ttf"));
    m_currency = readAsset(QStringLiteral(":/assets/currency.svg"));
    const QByteArray declaration("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n");
    // An XML declaration may stand only at the start of a document, so the picture can be placed
    // inside other markup without it. Only this exact text with its line feed is removed; another
    // spelling stays.
    if (const auto at = m_currency.indexOf(declaration); at >= 0)
        m_currency.remove(at, declaration.size());
    m_isCategorized = settings.getBool(QStringLiteral("isCategorized")).value_or(false);
    if (const auto options = settings.getString(QStringLiteral("invoiceOptions")))
        m_invoiceOptions = InvoiceOptionsDetails::fromMap(Json::parse(options->toStdString()));
    m_locale = settings.getString(QStringLiteral("locale"));
    // Splitting an empty text would give one empty amount, so it is skipped and the list stays
    // empty.
    if (const auto quicks = settings.getString(QStringLiteral("quicks")); quicks && !quicks->isEmpty())
        m_quicks = quicks->split(QLatin1Char(','));
    // Comes after m_locale is read, as effectiveLanguage depends on it. No signal is emitted by
    // init.
    Language::setCurrent(effectiveLanguage());
    return *this;
}

QString AppProvider::effectiveLanguage() const
{
    return languageFor(m_locale);
}

QString AppProvider::languageFor(const std::optional<QString> &locale)
{
    // Any stored code other than "ar" counts as English; the system language decides only when
    // nothing is stored.
    if (locale)
        return *locale == QLatin1String("ar") ? QStringLiteral("ar") : QStringLiteral("en");
    return QLocale::system().language() == QLocale::Arabic ? QStringLiteral("ar") : QStringLiteral("en");
}

QStringList AppProvider::quicks() const
{
    // Sorts a copy, so the stored list keeps the order of adding. Compared as numbers, "100", "20"
    // gives 20, 100, where text order would put 100 first. A text that is no whole number counts
    // as 0, and equal values keep their order.
    QStringList sorted = m_quicks;
    std::stable_sort(sorted.begin(), sorted.end(),
                     [](const QString &a, const QString &b) { return a.toLongLong() < b.toLongLong(); });
    return sorted;
}

const std::optional<Device> &AppProvider::device() const { return m_databaseService->device(); }
const std::optional<Session> &AppProvider::session() const { return m_databaseService->session(); }
const std::optional<User> &AppProvider::user() const { return m_databaseService->user(); }

QByteArray AppProvider::logo() const
{
    return m_databaseService->logo().value_or(QByteArray());
}

std::optional<PosPrinter> AppProvider::primaryPrinter() const
{
    // If several printers are marked primary, the first in the service's list is taken.
    for (const auto &p : m_databaseService->printers())
        if (p.isPrimary)
            return p;
    return std::nullopt;
}

std::optional<Account> AppProvider::customers() const
{
    // Returns a copy, so the caller does not depend on how long the service's pointer stays valid.
    if (const Account *a = m_databaseService->accountByNo(QStringLiteral("125")))
        return *a;
    return std::nullopt;
}

std::optional<Account> AppProvider::suppliers() const
{
    if (const Account *a = m_databaseService->accountByNo(QStringLiteral("211")))
        return *a;
    return std::nullopt;
}

void AppProvider::setLocale(const QString &code)
{
    m_shared->setString(QStringLiteral("locale"), code);
    m_locale = code;
    // Must follow the change of m_locale and precede the signals, so that listeners already read
    // texts in the new language.
    Language::setCurrent(effectiveLanguage());
    // Carries the resolved "ar" or "en", not the code passed in.
    Q_EMIT localeChanged(effectiveLanguage());
    Q_EMIT changed();
}

void AppProvider::setIsCategorized(bool flag)
{
    m_isCategorized = flag;
    m_shared->setBool(QStringLiteral("isCategorized"), flag);
    Q_EMIT changed();
}

void AppProvider::setInvoiceOptions(const InvoiceOptionsDetails &options)
{
    m_shared->setString(QStringLiteral("invoiceOptions"), options.toString());
    m_invoiceOptions = options;
    Q_EMIT changed();
}

void AppProvider::storeQuicks()
{
    m_shared->setString(QStringLiteral("quicks"), m_quicks.join(QLatin1Char(',')));
}

void AppProvider::addQuick(const QString &amount)
{
    // Amounts are compared as text, so "50" and "50.0" are two different entries.
    if (m_quicks.contains(amount))
        return;
    m_quicks.append(amount);
    storeQuicks();
    Q_EMIT changed();
}

void AppProvider::removeQuick(const QString &amount)
{
    // An unknown amount is neither an error nor a change: nothing is stored or signalled.
    if (!m_quicks.removeOne(amount))
        return;
    storeQuicks();
    Q_EMIT changed();
}

void AppProvider::setUser(const std::optional<User> &user)
{
    // No copy is kept here; user() reads it back from the service.
    m_databaseService->setUser(user);
    Q_EMIT changed();
}

void AppProvider::setSession(const std::optional<Session> &session)
{
    m_databaseService->setSession(session);
    Q_EMIT changed();
}

void AppProvider::setPendingImportFile(const QString &path)
{
    m_pendingImportFile = path;
    Q_EMIT changed();
}

void AppProvider::clearPendingImportFile()
{
    m_pendingImportFile.reset();
    Q_EMIT changed();
}

// Logs the failure, queues an alert for the user and answers false, so a print method can return
// its result directly. `saved` picks the wording: whether the document itself was stored.
bool AppProvider::reportNotPrinted(NotPrinted why, bool saved, const QString &detail)
{
    // The console keeps the technical reason; the user reads why in the interface language.
    const char *logged = "";
    QString reason;
    switch (why) {
    case NotPrinted::NoPrinter:
        logged = "no primary printer";
        reason = S::t("no printer is set up", "لا توجد طابعة");
        break;
    case NotPrinted::NoShopDetails:
        logged = "no device record";
        reason = S::t("the shop's details are missing", "بيانات المتجر غير موجودة");
        break;
    case NotPrinted::DocumentFailed:
        logged = "the document could not be made";
        reason = S::t("the document could not be made", "تعذر إنشاء المستند");
        break;
    case NotPrinted::AddressRefused:
        logged = "invalid printer address";
        reason = S::t("the printer's address is not valid", "عنوان الطابعة غير صالح");
        break;
    case NotPrinted::ProgramFailed:
        logged = "the printing program failed";
        reason = S::t("the printer did not print it", "لم تطبعه الطابعة");
        break;
    }
    Console::line(QStringLiteral("Printing failed: ") + QLatin1String(logged)
                  + (detail.isEmpty() ? QString() : QStringLiteral(": ") + detail));
    const QString text = (saved ? S::t("Saved, but not printed: ", "تم الحفظ دون طباعة: ")
                                : S::t("Not printed: ", "لم تتم الطباعة: "))
        + reason;
    const MessageData message{S::t("Printing", "الطباعة"), text};
    // Waits for the event loop, so the print call has returned before the alert shows. With this
    // object as context, the alert is dropped if the provider is destroyed first.
    QTimer::singleShot(0, this, [this, message] {
        if (m_databaseService)
            m_databaseService->showAlert(message, true);
    });
    return false;
}

// Reports the reason itself when it returns none, so callers must not report again. The printer is
// checked before the shop's details, giving one alert even when both are missing.
std::optional<PosPrinter> AppProvider::printerFor(bool saved)
{
    const auto printer = primaryPrinter();
    if (!printer)
        reportNotPrinted(NotPrinted::NoPrinter, saved);
    else if (!device())
        reportNotPrinted(NotPrinted::NoShopDetails, saved);
    else
        return printer;
    return std::nullopt;
}

PrinterPaper AppProvider::printerPaper() const
{
    const auto &dev = device();
    // printStored has already checked this through printerFor; any other caller must expect the
    // throw.
    if (!dev)
        throw DocumentError("No device record");
    return PrinterPaper(PrinterPaper::kindOf(primaryPrinter()), *dev, logo(), m_currency);
}

bool AppProvider::printStored(const std::function<QString(const PrinterPaper &)> &write)
{
    // True because the documents printed this way are already stored, so a failure reads "Saved,
    // but not printed".
    const auto printer = printerFor(true);
    if (!printer)
        return false;
    QString file;
    try {
        // Inside the try together with printerPaper, so a failure to set up the paper is reported
        // like a failure to write the document.
        file = write(printerPaper());
    } catch (const std::exception &e) {
        return reportNotPrinted(NotPrinted::DocumentFailed, true, QString::fromUtf8(e.what()));
    }
    return sendToPrimary(file, *printer, true);
}

bool AppProvider::printSell(const Sell &sell)
{
    // A copy, so the invoice, the kitchen tickets and the next counter all rest on the same
    // number.
    const auto options = m_invoiceOptions;
    const std::optional<qint64> orderNo =
        options.orderNoEnabled ? std::optional<qint64>(options.orderNoCounter) : std::nullopt;
    const bool sent =
        printStored([&](const PrinterPaper &paper) { return paper.write(sell, freshDocumentFile(), orderNo); });
    // The counter moves only after the invoice was queued: with 41, invoice and tickets carry 41
    // and 42 is stored, while a refused print leaves 41 for the next sale.
    if (!sent)
        return false;
    if (options.orderNoEnabled) {
        printKitchenTickets(sell, options.orderNoCounter);
        InvoiceOptionsDetails next = options;
        next.orderNoCounter = options.orderNoCounter + 1;
        setInvoiceOptions(next);
    }
    return true;
}

void AppProvider::printKitchenTickets(const Sell &sell, qint64 orderNo)
{
    // Lines grouped by category, in the order each category first occurs.
    QStringList order;
    // A QHash has no fixed order, so `order` keeps it: lines of Grill, Drinks, Grill give a Grill
    // ticket with two lines, then a Drinks ticket.
    QHash<QString, QList<SellItem>> groups;
    for (const auto &line : sell.items) {
        if (!groups.contains(line.category))
            order.append(line.category);
        groups[line.category].append(line);
    }
    for (const QString &category : order) {
        // A printer may serve several categories and then gets one ticket for each of them.
        std::vector<PosPrinter> kitchen;
        for (const auto &p : m_databaseService->printers())
            if (p.categories.contains(category))
                kitchen.push_back(p);
        // Lines of a category that no printer serves get no kitchen ticket, and nothing is
        // reported.
        if (kitchen.empty())
            continue;
        QString ticket;
        try {
            // Relies on a device record being there: printSell comes here only after printerFor
            // has checked it.
            ticket = Invoice80::createKitchenOrder(sell.customerName, *device(), groups.value(category), orderNo,
                                                   freshDocumentFile());
        } catch (const std::exception &e) {
            // One category's failure is logged and the others still print; printSell's answer is
            // not affected.
            Console::line("Failed to print kitchen ticket: ", e);
            continue;
        }
        QStringList addresses;
        for (const auto &p : kitchen) {
            // This check only writes the log line; the address is handed to the runner all the
            // same.
            if (!PrintRunner::acceptsAddress(p.address))
                Console::line(QStringLiteral("Failed to print to printer %1: invalid printer address").arg(p.name));
            addresses.append(p.address);
        }
        // One hand-over for all of the group's printers: the ticket stays until the last has printed.
        m_printRunner->enqueueEach(ticket, addresses, true);
    }
}

bool AppProvider::printPurchases(const Buy &buy)
{
    return printStored([&](const PrinterPaper &paper) { return paper.write(buy, freshDocumentFile()); });
}

bool AppProvider::printBond(const Bond &bond)
{
    return printStored([&](const PrinterPaper &paper) { return paper.write(bond, freshDocumentFile()); });
}

bool AppProvider::printPreviewed(const QString &file)
{
    const auto printer = primaryPrinter();
    if (!printer) {
        // The file is taken over from the caller. Without a printer it never reaches the runner,
        // so it is removed here.
        QFile::remove(file);
        // False for `saved`: a preview says nothing about a stored document, so the alert reads
        // "Not printed".
        return reportNotPrinted(NotPrinted::NoPrinter, false);
    }
    return sendToPrimary(file, *printer, false);
}

bool AppProvider::sendToPrimary(const QString &file, const PosPrinter &printer, bool saved)
{
    // The last argument leaves the removal of the file to the runner.
    if (!m_printRunner->enqueue(file, printer.address, true))
        return reportNotPrinted(NotPrinted::AddressRefused, saved);
    // Added only once the runner has accepted the file, so a refused address leaves no entry
    // behind. The jobFinished handler takes it out again.
    m_watchedPrints.insert(file, saved);
    return true;
}

bool AppProvider::printFile(const QString &file)
{
    // No alert is shown from here, neither for a missing printer nor for a refused address; the
    // caller has only the false answer.
    const auto printer = primaryPrinter();
    if (!printer)
        return false;
    // The caller's file is never removed.
    return m_printRunner->enqueue(file, printer->address, false);
}

bool AppProvider::printBarcodeFile(const QString &file, const QString &printerAddress)
{
    // Goes to the given address, not the primary printer, and hands the file over for removal. It
    // is not watched, so a later failure raises no alert here.
    return m_printRunner->enqueue(file, printerAddress, true);
}
