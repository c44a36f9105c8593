#pragma once

#include <QDateTime>
#include <QtGlobal>
#include <optional>

class DatabaseService;

// Checks of a store's money that several test folders share.
namespace MoneyChecks {

// Cents moved into (above zero) and out of the cash box 12101 and the e-payment
// account 12102.
struct Drawer
{
    qint64 cash = 0;
    qint64 ePayment = 0;
    bool operator==(const Drawer &) const = default;
};

// What the sales documents' vouchers (sales, returns, credit and debit notes) dated from
// `from` on (all without) moved; purchases and vouchers typed in are left out.
Drawer vouchers(DatabaseService &service, const std::optional<QDateTime> &from = std::nullopt);
// What the shift summary (SessionUtils) of the sales documents dated from `from` on
// (all without) gives as cash and e-payment.
Drawer shiftSummary(DatabaseService &service, const std::optional<QDateTime> &from = std::nullopt);

// Every stored sales and purchase document's lines add up to its header
// (DocumentSupport::linesAddUp); a failure names the document.
void expectLinesAddUp(DatabaseService &service);

} // namespace MoneyChecks
