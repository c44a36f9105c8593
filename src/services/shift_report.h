#pragma once

#include "documents/summaries/session_utils.h"
#include "models/session.h"

#include <QByteArray>
#include <QString>

class StoreRows;
class JobToken;
struct Device;

// The 80 mm summary of a shift: every sale document made from the shift's start to its
// finish (an open shift runs to now, the moment of the summary), summed per user.
// Reads through `rows` only, so it runs on a reader's thread.
namespace ShiftReport {

// Writes the summary of the shift into `path` and, when given, its figures into
// `summary`; answers the file written and throws on any failure. With a job: its stages
// (reading, pages), checked all along.
QString write(const StoreRows &rows, const QByteArray &currencySymbol, const Device &device,
              const Session &shift, const QString &path, JobToken *job = nullptr, SessionUtils *summary = nullptr);

} // namespace ShiftReport
