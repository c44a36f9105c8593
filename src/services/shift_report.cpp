/*
 * Reads the shift's sales through the caller's StoreRows, sums them in a SessionUtils and has
 * Invoice80 write the result to the file.
 */
#include "services/shift_report.h"

#include "documents/invoice_80.h"
#include "models/device.h"
#include "models/sell.h"
#include "services/helpers/list_filters.h"
#include "services/store_rows.h"
#include "utils/date_time.h"
#include "utils/job_token.h"

namespace ShiftReport {

QString write(const StoreRows &rows, const QByteArray &currencySymbol, const Device &device,
              const Session &shift, const QString &path, JobToken *job, SessionUtils *summary)
{
    // Fixed once, so the query and the printed summary end at the same moment even for an open
    // shift.
    const QDateTime end = shift.finished.value_or(DateTimes::now());
    Job::begin(job, JobToken::Stage::Reading);
    const auto sales = rows.sales().documents(Filters::createdBetween(shift.started, end));
    Job::check(job);
    SessionUtils figures;
    figures.generateData(QList<Sell>(sales.begin(), sales.end()));
    Job::begin(job, JobToken::Stage::Pages, 1);
    const QString file = Invoice80::createSession(currencySymbol, device, end, figures, shift.started, path);
    // Copied only after the file is written: a throw before this leaves the caller's figures
    // untouched.
    if (summary)
        *summary = figures;
    return file;
}

} // namespace ShiftReport
