// Time to build the printed documents, and (given a folder) one PDF of each kind
// from a sample shop for a look.
//
//   bench_documents [folder]

#include "bench_support.h"

#include "l10n/language.h"
#include "models/bond.h"
#include "models/buy.h"
#include "models/device.h"
#include "models/sell.h"
#include "documents/invoice_80.h"
#include "documents/doc_fonts.h"
#include "documents/invoice_a4.h"
#include "documents/tlv_util.h"

#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QImage>
#include <QBuffer>
#include <QPainter>
#include <QTemporaryDir>

namespace {

// Builds receipts, invoices, a kitchen order and vouchers as PDF files from sample data made in
// memory, with no store behind them. main() makes the shop, logo and sales first, then times the
// font loading, the first receipt and two repeated series, in that order, since the first use of
// the fonts would otherwise weigh on a later figure. The timed documents overwrite one scratch
// file. With a folder given, a last untimed part writes one named file for each sample. Each
// document but the kitchen order gets its QR text from qrOf(), which takes the totals of that same
// document.
QByteArray currencySymbol()
{
    QFile file(QStringLiteral(":/assets/currency.svg"));
    file.open(QIODevice::ReadOnly);
    return file.readAll();
}

// Draws the logo, a disc of radius 80 centred on a 240 × 240 square, and returns it as PNG bytes,
// the form in which the document builders take it.
QByteArray sampleLogo()
{
    QImage image(240, 240, QImage::Format_ARGB32);
    image.fill(QColor(0x1f, 0x6f, 0x5c));
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setBrush(QColor(0xf2, 0xc1, 0x4e));
    painter.setPen(Qt::NoPen);
    painter.drawEllipse(QPointF(120, 120), 80, 80);
    // The painter has to let go of the image before it is saved.
    painter.end();
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return bytes;
}

Device sampleDevice()
{
    Device device;
    device.shopName = QStringLiteral("أسواق النخلة الذهبية");
    device.shopNameEn = QStringLiteral("Golden Palm Markets");
    device.address = QStringLiteral("الرياض، حي العليا، شارع التحلية");
    device.addressEn = QStringLiteral("Olaya, Tahlia St., Riyadh");
    device.taxNo = QStringLiteral("310122393500003");
    device.regNo = QStringLiteral("1010654321");
    device.note = QStringLiteral("البضاعة المباعة لا ترد ولا تستبدل بعد ٧ أيام");
    device.contacts = {QStringLiteral("+966 11 456 7890"), QStringLiteral("info@goldenpalm.sa"),
                       QStringLiteral("@goldenpalm")};
    // The sample sales and purchases work out their tax with a fixed 0.15, so this rate must stay
    // at 15 to agree with them.
    device.taxPerc = 15;
    return device;
}

// A fixed moment keeps the documents and their QR texts the same from run to run.
const QDateTime kWhen(QDate(2025, 3, 7), QTime(14, 5, 9, 120), Qt::LocalTime);

// One article of the sample shop. The strings are UTF-8 and the price is without tax; the samples
// add the tax themselves.
struct Product
{
    const char *name;
    const char *unit;
    double price;
};

const Product kProducts[] = {
    {"حليب المراعي كامل الدسم", "لتر", 6.09},   {"خبز بر", "حبة", 3.48},
    {"أرز بسمتي أبو كاس", "كيس 5 كجم", 45.22}, {"شاي ليبتون", "علبة", 12.17},
    {"Nescafé Gold", "جرة", 38.26},            {"تمر سكري", "كرتون", 60.87},
    {"ماء نوفا 330 مل", "كرتون", 13.04},       {"Pepsi 2.25L", "", 7.83},
    {"جبنة كرافت شرائح", "عبوة", 15.65},       {"زيت زيتون إسباني", "1 لتر", 33.91},
};

// Makes a sale of any length from the ten products and adds up its totals line by line. Two lines
// give net 6.09 + 2 × 3.48 = 13.05, tax 1.9575 and, after the discount of 5, a total of 10.0075;
// nothing is rounded here.
Sell sampleSell(int lines, const QString &type = QStringLiteral("Cash"))
{
    Sell sell;
    sell.invoiceNo = QStringLiteral("000001234");
    sell.createdAt = kWhen;
    sell.type = type;
    sell.userName = QStringLiteral("سارة القحطاني");
    sell.customerName = QStringLiteral("مؤسسة الريان التجارية");
    sell.customerTaxNo = QStringLiteral("300987654300003");
    sell.address = QStringLiteral("جدة، حي الروضة");
    double net = 0, tax = 0;
    for (int i = 0; i < lines; ++i) {
        const Product &p = kProducts[i % std::size(kProducts)];
        SellItem item;
        item.name = QString::fromUtf8(p.name);
        item.unitName = QString::fromUtf8(p.unit);
        // Quantities cycle through 1, 2, 3, and each fourth line has half a unit more: i = 3 gives
        // 1.5 and i = 7 gives 2.5, so fractions are printed too.
        item.qty = 1 + i % 3 + (i % 4 == 3 ? 0.5 : 0);
        item.price = p.price;
        // The tax of an item is for one unit, so it is multiplied by the quantity in the sum
        // below.
        item.tax = p.price * 0.15;
        net += item.price * item.qty;
        tax += item.tax * item.qty;
        sell.items.append(item);
    }
    sell.discount = 5;
    sell.tax = tax;
    sell.total = net + tax - sell.discount;
    // A split payment puts 100 on the electronic part and the rest in cash, so the sale must come
    // to more than 100. The six lines of the smallest "Dual" sample are well above that.
    if (type == QLatin1String("Dual")) {
        sell.ePayment = 100;
        sell.cash = sell.total - 100;
    }
    return sell;
}

// Makes a purchase at 70 % of the sale prices, with quantities rising from 10 and no discount. The
// first line is 10 × 4.263 = 42.63 before tax.
Buy sampleBuy(int lines)
{
    Buy buy;
    buy.invoiceNo = QStringLiteral("P-000000077");
    buy.createdAt = kWhen;
    buy.type = QStringLiteral("Dual");
    buy.userName = QStringLiteral("Omar Haddad");
    buy.supplierName = QStringLiteral("شركة التوريدات المتحدة");
    buy.supplierTaxNo = QStringLiteral("301234567800003");
    double net = 0, tax = 0;
    for (int i = 0; i < lines; ++i) {
        const Product &p = kProducts[i % std::size(kProducts)];
        BuyItem item;
        item.name = QString::fromUtf8(p.name);
        item.qty = 10 + i;
        item.price = p.price * 0.7;
        item.tax = item.price * 0.15;
        net += item.price * item.qty;
        tax += item.tax * item.qty;
        buy.items.append(item);
    }
    buy.tax = tax;
    buy.total = net + tax;
    // The total must exceed 500 for the cash part to stay positive: five lines come to about
    // 1,075.21, which leaves 575.21 in cash.
    buy.ePayment = 500;
    buy.cash = buy.total - 500;
    return buy;
}

Bond sampleBond()
{
    Bond bond;
    bond.serialNo = QStringLiteral("000000042");
    bond.type = QStringLiteral("incoming");
    bond.price = 1250;
    bond.userName = QStringLiteral("سارة القحطاني");
    bond.note = QStringLiteral("دفعة من حساب فاتورة رقم 000001234 بتاريخ 2025-03-07");
    bond.createdAt = kWhen;
    return bond;
}

// Gives the QR text for a document from its own time, tax and total, with the name and tax number
// taken from the shop.
QString qrOf(const Device &device, const QDateTime &when, double tax, double total)
{
    return TlvUtil::generate(device.shopName, when, device.taxNo, tax, total);
}

} // namespace

int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    // The clock starts inside main(), so the figure since process start includes the application
    // object and the samples, but not the loading of the program before main().
    const auto processStart = Bench::Clock::now();
    QGuiApplication app(argc, argv);
    QTemporaryDir scratch;
    const QString out = scratch.filePath(QStringLiteral("bench.pdf"));
    const QByteArray symbol = currencySymbol();
    const QByteArray logo = sampleLogo();
    const Device device = sampleDevice();
    const Sell receipt = sampleSell(20);
    const Sell invoice = sampleSell(120);

    {
        auto start = Bench::Clock::now();
        // Fonts are loaded on their own first, so that the next figure shows a first document
        // without that cost.
        DocFonts::ensureLoaded();
        Bench::figure(QStringLiteral("font loading"), Bench::msSince(start), QStringLiteral("ms"));
        start = Bench::Clock::now();
        // The QR text is made inside the timed call, here and in both series below, so it counts
        // as part of the document.
        Invoice80::createSell(symbol, device, logo, qrOf(device, receipt.createdAt, receipt.tax, receipt.total),
                              receipt, 17, out);
        Bench::figure(QStringLiteral("first document with fonts loaded"), Bench::msSince(start), QStringLiteral("ms"));
        Bench::figure(QStringLiteral("first document since process start"), Bench::msSince(processStart),
                      QStringLiteral("ms"));
    }

    std::vector<double> roll, a4;
    // The first receipt has been built above, so this series shows the cost of a repeated one.
    for (int i = 0; i < 15; ++i) {
        auto start = Bench::Clock::now();
        Invoice80::createSell(symbol, device, logo, qrOf(device, receipt.createdAt, receipt.tax, receipt.total),
                              receipt, 17, out);
        roll.push_back(Bench::msSince(start));
    }
    // Fewer rounds are enough for the long invoice; an odd number gives the median a middle value.
    for (int i = 0; i < 7; ++i) {
        auto start = Bench::Clock::now();
        InvoiceA4::createSell(device, logo, qrOf(device, invoice.createdAt, invoice.tax, invoice.total), invoice,
                              17, out);
        a4.push_back(Bench::msSince(start));
    }
    Bench::figure(QStringLiteral("80 mm receipt of 20 lines"), Bench::median(roll), QStringLiteral("ms"));
    Bench::figure(QStringLiteral("A4 sale invoice of 120 lines (10 pages)"), Bench::median(a4), QStringLiteral("ms"));

    if (argc > 1) {
        const QDir dir(QString::fromLocal8Bit(argv[1]));
        // Creates the folder with its missing parents, as the documents are written straight into
        // it.
        QDir().mkpath(dir.path());
        // Each sample carries the QR code of its own totals.
        const Sell sale = sampleSell(14, QStringLiteral("Dual"));
        InvoiceA4::createSell(device, logo, qrOf(device, sale.createdAt, sale.tax, sale.total), sale, 17,
                              dir.filePath(QStringLiteral("sale_a4.pdf")));
        const Sell rollSale = sampleSell(6, QStringLiteral("Dual"));
        Invoice80::createSell(symbol, device, logo, qrOf(device, rollSale.createdAt, rollSale.tax, rollSale.total),
                              rollSale, 17, dir.filePath(QStringLiteral("sale_80.pdf")));
        const Buy buy = sampleBuy(25);
        InvoiceA4::createBuy(buy, device, logo, qrOf(device, buy.createdAt, buy.tax, buy.total),
                             dir.filePath(QStringLiteral("purchase_a4.pdf")));
        const Buy rollBuy = sampleBuy(5);
        Invoice80::createBuy(rollBuy, symbol, device, logo, qrOf(device, rollBuy.createdAt, rollBuy.tax, rollBuy.total),
                             dir.filePath(QStringLiteral("purchase_80.pdf")));
        // The kitchen order reuses the first five lines of the A4 sale and takes no logo or QR
        // text.
        Invoice80::createKitchenOrder(sale.customerName, device, sale.items.mid(0, 5), 17,
                                      dir.filePath(QStringLiteral("kitchen_80.pdf")));
        const Bond bond = sampleBond();
        // A voucher has no tax, so its QR text carries 0 and the full amount of 1,250.
        const QString bondQr = qrOf(device, bond.createdAt, 0, bond.price);
        // The language is a setting of the whole program, not an argument of createBond(), so it
        // must be set before each of the two voucher files.
        Language::setCurrent(QStringLiteral("ar"));
        InvoiceA4::createBond(bond, device, QStringLiteral("الصندوق الرئيسي"), logo, bondQr,
                              QStringLiteral("مؤسسة الريان التجارية"), dir.filePath(QStringLiteral("voucher_a4.pdf")));
        Language::setCurrent(QStringLiteral("en"));
        InvoiceA4::createBond(bond, device, QStringLiteral("Main cash box"), logo, bondQr,
                              QStringLiteral("Al Rayan Trading"), dir.filePath(QStringLiteral("voucher_a4_en.pdf")));
        std::printf("documents written to %s\n", qPrintable(dir.absolutePath()));
    }
    return 0;
}
