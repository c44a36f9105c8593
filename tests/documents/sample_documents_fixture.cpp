/*
 * Builds small sample documents, a shop's details and two images from fixed values, the same on
 * each call. The sale and purchase headers are worked out from the line count, not summed from the
 * lines, so a changed line figure needs its header factor changed too. The refund starts from a
 * one-line sale and overwrites its figures.
 */
#include "sample_documents_fixture.h"

#include <QBuffer>
#include <QFile>
#include <QImage>

namespace Samples {

Device device()
{
    Device d;
    d.shopName = QStringLiteral("متجر الوفاء");
    d.shopNameEn = QStringLiteral("Wafa Store");
    d.address = QStringLiteral("الرياض");
    d.addressEn = QStringLiteral("Riyadh");
    d.taxNo = QStringLiteral("310122393500003");
    d.regNo = QStringLiteral("1010654321");
    d.note = QStringLiteral("Thanks for shopping");
    d.contacts = {QStringLiteral("0551234567"), QStringLiteral("shop@example.com")};
    return d;
}

Sell sell(int lines, const QString &type)
{
    Sell s;
    s.invoiceNo = QStringLiteral("000000042");
    s.createdAt = when;
    s.type = type;
    s.userName = QStringLiteral("Sara");
    for (int i = 0; i < lines; ++i) {
        SellItem item;
        item.name = QStringLiteral("Item %1").arg(i + 1);
        item.qty = 2;
        item.price = 10;
        item.tax = 1.5;
        s.items.append(item);
    }
    // Tax is per unit: each line is 2 × 10 = 20 net and 2 × 1.5 = 3 tax, 23 in all.
    s.tax = 3.0 * lines;
    s.total = 23.0 * lines;
    return s;
}

Sell refund(const QString &type)
{
    // The qualifier is needed: the local variable already hides the function of the same name
    // here.
    Sell sell = Samples::sell(1, type);
    SellItem &line = sell.items[0];
    line.name = QStringLiteral("مياه");
    line.unitName = QStringLiteral("قطعة");
    line.qty = 2;
    line.price = 25;
    line.tax = 0;
    // A return is stored below zero, -2 × 25 = -50; any other type keeps its quantity and total
    // positive and is marked by the suffix on its name.
    if (type == QLatin1String("Return")) {
        line.qty = -2;
        sell.total = -50;
    } else {
        line.name += QStringLiteral(" (Price Adjustment)");
        sell.total = 50;
    }
    sell.tax = 0;
    return sell;
}

Buy buy(int lines, const QString &type)
{
    Buy b;
    b.invoiceNo = QStringLiteral("000000007");
    b.createdAt = when;
    b.type = type;
    b.userName = QStringLiteral("Omar");
    b.supplierName = QStringLiteral("Acme Supplies");
    for (int i = 0; i < lines; ++i) {
        BuyItem item;
        item.name = QStringLiteral("Line %1").arg(i + 1);
        item.qty = 3;
        item.price = 20;
        item.tax = 3;
        b.items.append(item);
    }
    // Each line is 3 × 20 = 60 net and 3 × 3 = 9 tax, 69 in all.
    b.tax = 9.0 * lines;
    b.total = 69.0 * lines;
    return b;
}

Bond bond(const QString &type)
{
    Bond b;
    b.serialNo = QStringLiteral("000000005");
    b.type = type;
    b.price = 1234.5;
    b.userName = QStringLiteral("Sara");
    b.fromName = QStringLiteral("Main Cash");
    b.toName = QStringLiteral("Rent Expense");
    b.createdAt = when;
    return b;
}

QByteArray logo()
{
    QImage image(60, 40, QImage::Format_RGB32);
    image.fill(QColor(0x1f, 0x6f, 0x5c));
    QByteArray bytes;
    // The buffer writes straight into the byte array, so the PNG is made without a file.
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return bytes;
}

QByteArray currencySymbol()
{
    // Read from the Qt resources, so the binary must have them linked in; otherwise the result is
    // empty.
    QFile file(QStringLiteral(":/assets/currency.svg"));
    file.open(QIODevice::ReadOnly);
    return file.readAll();
}

} // namespace Samples
