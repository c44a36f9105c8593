#include "utils/log_categories.h"

// Debug messages are off unless a logging rule turns them on.
Q_LOGGING_CATEGORY(lcStore, "sarvo.store", QtInfoMsg)
// Requests are logged with their method, address and status only: never a header (the
// Device-ID identifies the shop) and never a body (users carry passwords).
Q_LOGGING_CATEGORY(lcSync, "sarvo.sync", QtInfoMsg)
// Only the host and the namespace are ever logged: the query carries the device's identity.
Q_LOGGING_CATEGORY(lcSocketIo, "sarvo.sync.socketio", QtWarningMsg)
Q_LOGGING_CATEGORY(lcSyncRecovery, "sarvo.sync.recovery", QtInfoMsg)
Q_LOGGING_CATEGORY(lcImport, "sarvo.import", QtInfoMsg)
Q_LOGGING_CATEGORY(lcPrint, "sarvo.print", QtInfoMsg)
Q_LOGGING_CATEGORY(lcSelling, "sarvo.selling", QtInfoMsg)
Q_LOGGING_CATEGORY(lcPurchases, "sarvo.purchases", QtInfoMsg)
Q_LOGGING_CATEGORY(lcCatalog, "sarvo.catalog", QtInfoMsg)
Q_LOGGING_CATEGORY(lcFinance, "sarvo.finance", QtInfoMsg)
Q_LOGGING_CATEGORY(lcReports, "sarvo.reports", QtInfoMsg)
Q_LOGGING_CATEGORY(lcSettings, "sarvo.settings", QtInfoMsg)
Q_LOGGING_CATEGORY(lcShell, "sarvo.shell", QtInfoMsg)
Q_LOGGING_CATEGORY(lcUsers, "sarvo.users", QtInfoMsg)
Q_LOGGING_CATEGORY(lcNotifications, "sarvo.notifications", QtInfoMsg)
