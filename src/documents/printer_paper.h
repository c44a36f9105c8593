#pragma once

#include "models/device.h"

#include <QByteArray>
#include <QString>
#include <optional>

struct Bond;
struct Buy;
struct PosPrinter;
struct Sell;

// What a printer makes of a stored document (a sale, return or note, a purchase or
// purchase return, a voucher): its paper and the tax-invoice QR it carries. The first
// print of a document just stored and every later preview and print of it from its list
// write the file here, so that both come out on the same paper with the same QR.
//
// The paper: the printer record's type "A4" takes A4 pages; "80mm", any other type and
// no printer at all the 80 mm roll; a voucher is A4 whatever the printer. The QR: the
// shop's name and tax number, the document's time, its tax and its total (a voucher's
// tax 0 and its amount as the total).
class PrinterPaper
{
public:
    enum class Kind { Roll, A4 };

    static Kind kindOf(const std::optional<PosPrinter> &printer);

    // `currency` is the SVG text of the currency sign, `logo` the picture's bytes (empty:
    // none).
    PrinterPaper(Kind kind, Device device, QByteArray logo, QByteArray currency);

    Kind kind() const { return m_kind; }

    // Each writes the document's PDF to `path` and answers it; failures throw
    // DocumentError. A sale prints `orderNo` when it is given (its first print does
    // while order numbers are on; a reprint never).
    QString write(const Sell &sale, const QString &path, std::optional<qint64> orderNo = std::nullopt) const;
    QString write(const Buy &purchase, const QString &path) const;
    QString write(const Bond &voucher, const QString &path) const;

private:
    QString qrText(const QDateTime &time, double tax, double total) const;

    Kind m_kind;
    Device m_device;
    QByteArray m_logo;
    QByteArray m_currency;
};
