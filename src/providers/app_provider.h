#pragma once

#include "models/account.h"
#include "models/device.h"
#include "models/invoice_options_details.h"
#include "models/pos_printer.h"
#include "models/session.h"
#include "models/user.h"

#include <QByteArray>
#include <QHash>
#include <QObject>
#include <QStringList>
#include <functional>
#include <memory>
#include <optional>

class DatabaseService;
class StoreReader;
class LocalShared;
class PrintRunner;
class PrinterPaper;
struct Sell;
struct Buy;
struct Bond;

// The observable application state every screen reads: the user's choices (kept
// in the settings store), the document assets, the pending catalog import, what
// the database service keeps in memory, and the print jobs.
class AppProvider : public QObject
{
    Q_OBJECT
public:
    explicit AppProvider(QObject *parent = nullptr);
    ~AppProvider() override;

    // Keeps both, loads the assets and reads the settings. Throws when a stored
    // "invoiceOptions" text is not valid JSON or an asset is missing.
    AppProvider &init(DatabaseService &databaseService, LocalShared &settings);

    DatabaseService &databaseService() const { return *m_databaseService; }
    LocalShared &settings() const { return *m_shared; }
    const QByteArray &font() const { return m_font; }
    // The currency symbol picture as SVG text without its XML declaration.
    const QByteArray &currency() const { return m_currency; }

    // Interface language; none means the system's.
    const std::optional<QString> &locale() const { return m_locale; }
    // The language in effect: the chosen one, or the system's when it is Arabic, else English.
    QString effectiveLanguage() const;
    // The language shown for a stored "locale" setting (none: the system's).
    static QString languageFor(const std::optional<QString> &locale);
    bool isCategorized() const { return m_isCategorized; }
    const InvoiceOptionsDetails &invoiceOptions() const { return m_invoiceOptions; }
    // Sorted by their integer value, smallest first.
    QStringList quicks() const;
    const std::optional<QString> &pendingImportFile() const { return m_pendingImportFile; }

    const std::optional<Device> &device() const;
    const std::optional<Session> &session() const;
    const std::optional<User> &user() const;
    QByteArray logo() const;
    std::optional<PosPrinter> primaryPrinter() const;
    std::optional<Account> customers() const;
    std::optional<Account> suppliers() const;

    // Each setter stores its value first, then notifies.
    void setLocale(const QString &code);
    void setIsCategorized(bool flag);
    void setInvoiceOptions(const InvoiceOptionsDetails &options);
    void addQuick(const QString &amount);
    void removeQuick(const QString &amount);
    void setUser(const std::optional<User> &user);
    void setSession(const std::optional<Session> &session);
    void setPendingImportFile(const QString &path);
    void clearPendingImportFile();

    // Prints the user asked for: a sale, a purchase or a voucher just stored, or the file
    // of a previewed document (taken over: removed once printed). What keeps one from
    // coming out (no primary printer, no shop details, a document that cannot be made, a
    // refused printer address, the printing program failing later) is shown as an error
    // alert after the screen's own message: "Saved, but not printed: " and the reason for
    // a document just stored, "Not printed: " and the reason for a preview's print. They
    // answer whether the job went to the printing program.
    bool printSell(const Sell &sell);
    bool printPurchases(const Buy &buy);
    bool printBond(const Bond &bond);
    bool printPreviewed(const QString &file);
    // What the primary printer makes of a stored document (the 80 mm roll without a
    // primary printer), with the shop's details, logo and currency sign: the paper both
    // the prints above and the lists' previews and reprints write. Throws DocumentError
    // without the shop's details.
    PrinterPaper printerPaper() const;
    // A file of the caller's to the primary printer, kept; without one nothing happens.
    bool printFile(const QString &file);
    // Prints a label file of its own and removes it after the print.
    bool printBarcodeFile(const QString &file, const QString &printerAddress);

    PrintRunner &printRunner() const { return *m_printRunner; }
    // The program's one reader for long reads of the store on a thread of its own (made
    // on first use; made again when the store was reopened).
    StoreReader &storeReader();
    // The reader of the lists' pages and searches (short reads), shared by every list of
    // the store: its connection stays open between the lists' openings, its page cache
    // warm. Apart from storeReader() so that a list's page never waits behind a report.
    // Made on first use; made again when the store was reopened.
    StoreReader &listReader();
    // The reader of the lists' whole counts (WholeCount: a search text found in more
    // records than its index serves is counted whole after its page is shown): long scans
    // apart from listReader(), so that a page never waits behind a count nor finds the
    // pages it reads put out of its reader's cache by one. Made on first use; made again
    // when the store was reopened.
    StoreReader &countReader();

Q_SIGNALS:
    void changed();
    // The interface language changed: every open screen retranslates.
    void localeChanged(const QString &code);

private:
    void storeQuicks();
    // Why a print asked for did not come out.
    enum class NotPrinted { NoPrinter, NoShopDetails, DocumentFailed, AddressRefused, ProgramFailed };
    // Shows why (queued, so it follows the screen's message) and answers false.
    bool reportNotPrinted(NotPrinted why, bool saved, const QString &detail = QString());
    // The primary printer and the shop's details, or the reason reported (none then).
    std::optional<PosPrinter> printerFor(bool saved);
    // A document just stored, written on the primary printer's paper and handed to it;
    // what keeps it from coming out is reported.
    bool printStored(const std::function<QString(const PrinterPaper &)> &write);
    void printKitchenTickets(const Sell &sell, qint64 orderNo);
    // Hands a document of its own to the primary printer and watches the job; a refused
    // address is reported (false).
    bool sendToPrimary(const QString &file, const PosPrinter &printer, bool saved);

    DatabaseService *m_databaseService = nullptr;
    LocalShared *m_shared = nullptr;
    QByteArray m_font;
    QByteArray m_currency;
    std::optional<QString> m_locale;
    bool m_isCategorized = false;
    InvoiceOptionsDetails m_invoiceOptions;
    QStringList m_quicks;
    std::optional<QString> m_pendingImportFile;
    PrintRunner *m_printRunner;
    // The files of the prints asked for, until their job ends: whether each was saved first.
    QHash<QString, bool> m_watchedPrints;
    std::unique_ptr<StoreReader> m_storeReader;
    std::unique_ptr<StoreReader> m_listReader;
    std::unique_ptr<StoreReader> m_countReader;
};
