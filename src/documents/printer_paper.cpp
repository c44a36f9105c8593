/*
 * Chooses the paper for a stored document and hands the document to the matching invoice builder.
 * kindOf() turns a printer record into a Kind; the object keeps a Kind with the shop's data, and
 * each write() makes the QR text and passes it on with the path.
 */
#include "documents/printer_paper.h"

#include "documents/invoice_80.h"
#include "documents/invoice_a4.h"
#include "documents/tlv_util.h"
#include "models/bond.h"
#include "models/buy.h"
#include "models/pos_printer.h"
#include "models/sell.h"

#include <utility>

PrinterPaper::Kind PrinterPaper::kindOf(const std::optional<PosPrinter> &printer)
{
    // The match is exact: "a4" in small letters gives the roll, as no printer does.
    return printer && printer->type == QLatin1String("A4") ? Kind::A4 : Kind::Roll;
}

PrinterPaper::PrinterPaper(Kind kind, Device device, QByteArray logo, QByteArray currency)
    : m_kind(kind), m_device(std::move(device)), m_logo(std::move(logo)), m_currency(std::move(currency))
{
}

QString PrinterPaper::qrText(const QDateTime &time, double tax, double total) const
{
    return TlvUtil::generate(m_device.shopName, time, m_device.taxNo, tax, total);
}

QString PrinterPaper::write(const Sell &sale, const QString &path, std::optional<qint64> orderNo) const
{
    // The stored tax and total go in with the sign they have; none is turned for a return.
    const QString qr = qrText(sale.createdAt, sale.tax, sale.total);
    if (m_kind == Kind::A4)
        return InvoiceA4::createSell(m_device, m_logo, qr, sale, orderNo, path);
    return Invoice80::createSell(m_currency, m_device, m_logo, qr, sale, orderNo, path);
}

QString PrinterPaper::write(const Buy &purchase, const QString &path) const
{
    const QString qr = qrText(purchase.createdAt, purchase.tax, purchase.total);
    if (m_kind == Kind::A4)
        return InvoiceA4::createBuy(purchase, m_device, m_logo, qr, path);
    return Invoice80::createBuy(purchase, m_currency, m_device, m_logo, qr, path);
}

QString PrinterPaper::write(const Bond &voucher, const QString &path) const
{
    // m_kind is not asked here. A voucher of 200 gives a QR with tax 0 and total 200.
    return InvoiceA4::createBond(voucher, m_device, voucher.fromName, m_logo, qrText(voucher.createdAt, 0.0, voucher.price),
                                 voucher.toName, path);
}
