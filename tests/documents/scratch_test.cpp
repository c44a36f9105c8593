/*
 * Renders the same twenty-line sale twice through Invoice80::createSell and prints how long each
 * run took; it has no assertions.
 */
#include "utils/documents/doc_fonts.h"
#include "utils/documents/invoice_80.h"
#include "models/device.h"
#include "models/sell.h"

#include <gtest/gtest.h>
#include <QElapsedTimer>

TEST(Scratch, First)
{
    // Fonts are loaded before the timer starts, so neither printed figure includes this call.
    DocFonts::ensureLoaded();
    Device device;
    device.shopName = QString::fromUtf8("أسواق النخلة");
    device.taxNo = "310122393500003";
    Sell sell;
    sell.invoiceNo = "000000001";
    sell.createdAt = QDateTime::currentDateTime();
    for (int i = 0; i < 20; ++i) {
        SellItem item;
        item.name = QString::fromUtf8("حليب المراعي");
        item.qty = 2;
        item.price = 10;
        item.tax = 1.5;
        sell.items.append(item);
    }
    sell.total = 230;
    sell.tax = 30;
    QElapsedTimer t;
    t.start();
    Invoice80::createSell(QByteArray(), device, QByteArray(), "QRTEXT", sell, 1, "/tmp/d1_first.pdf");
    // Nanoseconds divided by 1e6 print as milliseconds, so 2500000 shows as 2.50.
    printf("first %.2f\n", t.nsecsElapsed() / 1e6);
    t.restart();
    Invoice80::createSell(QByteArray(), device, QByteArray(), "QRTEXT", sell, 1, "/tmp/d1_first.pdf");
    printf("second %.2f\n", t.nsecsElapsed() / 1e6);
}
