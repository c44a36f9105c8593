#pragma once

// What the files of SyncService's implementation share (sync_service.cpp, the channels'
// and the recovery's).
#include "utils/log_categories.h"

class QNetworkReply;

namespace SyncServiceParts {

// The sync_metadata row that marks a recovery begun and not yet finished.
inline constexpr const char *kRecoveryMark = "__recovery__";

// A reply's HTTP status, 0 without one.
int statusOf(QNetworkReply *reply);

} // namespace SyncServiceParts
