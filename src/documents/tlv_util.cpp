/*
 * Builds the QR payload in two steps: records() chains tag-length-value records into raw bytes,
 * and generate() turns them into Base64 text. Each length counts encoded bytes, not characters.
 */
#include "documents/tlv_util.h"

#include "utils/date_time.h"
#include "documents/doc_format.h"

#include <algorithm>

namespace {

void append(QByteArray &out, char tag, const QByteArray &value)
{
    // The long form holds at most 65,535 bytes; a longer value is cut there.
    const QByteArray bytes = value.left(0xFFFF);
    out += tag;
    const auto length = bytes.size();
    if (length <= 127) {
        out += char(length);
    } else {
        // 0x82 announces two length bytes, high byte first: 300 bytes give 0x82, 0x01, 0x2C.
        out += char(0x82);
        out += char((length >> 8) & 0xFF);
        out += char(length & 0xFF);
    }
    out += bytes;
}

} // namespace

namespace TlvUtil {

QByteArray records(const QString &sellerName, const QDateTime &time, const std::optional<QString> &vatNumber,
                   double tax, double total)
{
    QByteArray out;
    append(out, 1, sellerName.toUtf8());
    // Without a VAT number the record is still written, with length 0, so the sequence of tags
    // stays the same.
    append(out, 2, vatNumber.value_or(QString()).toUtf8());
    append(out, 3, DateTimes::toIso(time).toLatin1());
    // Total goes before tax here, the reverse of the parameters.
    append(out, 4, DocFormat::shortest(total).toLatin1());
    append(out, 5, DocFormat::shortest(tax).toLatin1());
    append(out, 6, QByteArrayLiteral("null"));
    return out;
}

QString generate(const QString &sellerName, const QDateTime &time, const std::optional<QString> &vatNumber,
                 double tax, double total)
{
    return QString::fromLatin1(records(sellerName, time, vatNumber, tax, total).toBase64());
}

} // namespace TlvUtil

