/*
 * Prints a test page through the app's print runner and turns the outcome into an Answer. A run
 * renders a PDF under a fresh name, listens for finished jobs and then queues the file; the file's
 * path ties a finished job back to this run. A refused job answers at once, from inside the call,
 * a queued one when it ends.
 */
#include "screens/settings/printer_check.h"

#include "documents/printer_test_page.h"
#include "l10n/s.h"
#include "providers/app_provider.h"
#include "services/print_runner.h"
#include "utils/app_paths.h"
#include "utils/bson_id.h"
#include "utils/date_time.h"

#include <QPointer>

namespace PrinterCheck {

void run(AppProvider &app, const QString &name, const QString &address, const QString &type, QObject *context,
         std::function<void(const Answer &)> done)
{
    const QString file = AppPaths::supportFile(QStringLiteral("printer_test_") + BsonId::generate() + QStringLiteral(".pdf"));
    PrinterTestPage::create(name, address.trimmed(), type, DateTimes::now(), file);
    PrintRunner &runner = app.printRunner();
    // The handler must remove its own connection, so the handle is shared with the lambda.
    // Connecting before the job is queued means that a quick end is not missed.
    auto connection = std::make_shared<QMetaObject::Connection>();
    *connection = QObject::connect(&runner, &PrintRunner::jobFinished, context,
                                   [connection, file, done](const QString &printed, const QString &, int exitCode,
                                                            const QString &output) {
                                       if (printed != file)
                                           return;
                                       QObject::disconnect(*connection);
                                       done({exitCode == 0, output.trimmed()});
                                   });
    if (!runner.enqueue(file, address.trimmed(), true)) {
        QObject::disconnect(*connection);
        done({false, QStringLiteral("invalid printer address")});
    }
}

QString message(const Answer &answer)
{
    QString text = answer.ok ? S::t("Printer test successful", "نجح اختبار الطابعة")
                             : S::t("Printer test failed", "فشل اختبار الطابعة");
    if (!answer.output.isEmpty())
        text += QStringLiteral(": ") + answer.output;
    return text;
}

} // namespace PrinterCheck
