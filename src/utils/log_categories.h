#pragma once

// The program's diagnostics, one logging category an area (qCWarning, qCInfo, qCDebug).
// Warnings and errors reach the error log (app_log.txt) once the program has started;
// information and debug messages go to the standard error, debug ones only when enabled
// (QT_LOGGING_RULES="sarvo.sync.debug=true"). The lines the program's documented behaviour
// prints on the console are not diagnostics: they go through Console::line.
#include <QLoggingCategory>

Q_DECLARE_LOGGING_CATEGORY(lcStore)         // sarvo.store: the store, its readers and its start-up checks
Q_DECLARE_LOGGING_CATEGORY(lcSync)          // sarvo.sync: requests, the queue, downloads
Q_DECLARE_LOGGING_CATEGORY(lcSocketIo)      // sarvo.sync.socketio: the sync channels' connections
Q_DECLARE_LOGGING_CATEGORY(lcSyncRecovery)  // sarvo.sync.recovery: the totals rebuilt after a recovery
Q_DECLARE_LOGGING_CATEGORY(lcImport)        // sarvo.import: the catalog import
Q_DECLARE_LOGGING_CATEGORY(lcPrint)         // sarvo.print: documents and the printing program
Q_DECLARE_LOGGING_CATEGORY(lcSelling)       // sarvo.selling: selling and the sales documents
Q_DECLARE_LOGGING_CATEGORY(lcPurchases)     // sarvo.purchases
Q_DECLARE_LOGGING_CATEGORY(lcCatalog)       // sarvo.catalog: items, categories, units
Q_DECLARE_LOGGING_CATEGORY(lcFinance)       // sarvo.finance: vouchers, accounts, periods
Q_DECLARE_LOGGING_CATEGORY(lcReports)       // sarvo.reports
Q_DECLARE_LOGGING_CATEGORY(lcSettings)      // sarvo.settings: shop, device and printers
Q_DECLARE_LOGGING_CATEGORY(lcShell)         // sarvo.shell: start-up, shifts, the home screen
Q_DECLARE_LOGGING_CATEGORY(lcUsers)         // sarvo.users
Q_DECLARE_LOGGING_CATEGORY(lcNotifications) // sarvo.notifications: the desktop's notifications
