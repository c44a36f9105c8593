#pragma once

#include <QByteArray>
#include <QDateTime>
#include <QString>
#include <optional>

// The simplified tax-invoice QR payload: six tag-length-value records (seller, VAT
// number, time, total, tax, "null") in standard Base64.
namespace TlvUtil {

// Note the argument order (name, time, VAT number, tax, total) differs from the
// record order (name, VAT number, time, total, tax).
QString generate(const QString &sellerName, const QDateTime &time, const std::optional<QString> &vatNumber,
                 double tax, double total);

// The records before Base64: tag, length (one byte up to 127, else 0x82 and two
// bytes), value.
QByteArray records(const QString &sellerName, const QDateTime &time, const std::optional<QString> &vatNumber,
                   double tax, double total);

} // namespace TlvUtil
