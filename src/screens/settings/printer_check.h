#pragma once

#include <QObject>
#include <QString>

#include <functional>

class AppProvider;

// "Test Print": renders the one-page test document for a printer, hands it to the
// printing program with the printer's address, and reports what the program
// answered once the job has ended.
namespace PrinterCheck {

struct Answer
{
    bool ok = false;
    // What the printing program wrote (trimmed), or why no job was started.
    QString output;
};

// The report arrives through `done`, unless `context` has gone by then. Rendering
// errors reach the caller (DocumentError).
void run(AppProvider &app, const QString &name, const QString &address, const QString &type, QObject *context,
         std::function<void(const Answer &)> done);

// The message for an answer, in the active language.
QString message(const Answer &answer);

} // namespace PrinterCheck
