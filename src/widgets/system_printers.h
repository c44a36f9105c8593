#pragma once

#include <QList>
#include <QString>

#include <functional>

// One printer of the system's printer list: the address the printing program
// receives and the name shown (the address when the system gives none).
struct SystemPrinter
{
    QString address;
    QString displayName;
};

namespace SystemPrinters {

using Lister = std::function<QList<SystemPrinter>()>;

// The printers CUPS knows, in its order; empty without CUPS.
QList<SystemPrinter> list();

} // namespace SystemPrinters
