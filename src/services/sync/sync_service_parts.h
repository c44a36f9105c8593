#pragma once

// What the files of SyncService's implementation share (sync_service.cpp, the channels'
// and the recovery's).
#include <QLoggingCategory>

class QNetworkReply;

// Requests are logged with their method, address and status only: never a header
// (the Device-ID identifies the shop) and never a body (users carry passwords).
Q_DECLARE_LOGGING_CATEGORY(lcSync)

namespace SyncServiceParts {

// The sync_metadata row that marks a recovery begun and not yet finished.
inline constexpr const char *kRecoveryMark = "__recovery__";

// A reply's HTTP status, 0 without one.
int statusOf(QNetworkReply *reply);

} // namespace SyncServiceParts
