#pragma once

#include "documents/doc_node.h"

#include <QByteArray>
#include <QColor>
#include <QList>
#include <QString>
#include <optional>

class SessionUtils;
class QDate;
class QDateTime;
struct Buy;
struct Device;
struct Sell;
struct SellItem;

// The 80 mm roll documents: one page 226.77 points wide and as long as its content,
// every label in English and Arabic at once. Each builder writes the PDF to the
// given path (by default its usual file in the application-support folder,
// replacing it) and returns the path; failures throw DocumentError.
class Invoice80
{
public:
    static constexpr double paperWidth = 226.77;

    // The sale receipt (also of returns and notes). `currencySymbol` is the SVG text
    // of the currency sign; `logo` the picture's bytes (empty: none).
    static QString createSell(const QByteArray &currencySymbol, const Device &device, const QByteArray &logo,
                              const QString &qrText, const Sell &sell, std::optional<qint64> orderNo = std::nullopt,
                              const QString &outputPath = QString());
    // The purchase receipt (also of purchase returns).
    static QString createBuy(const Buy &buy, const QByteArray &currencySymbol, const Device &device,
                             const QByteArray &logo, const QString &qrText, const QString &outputPath = QString());
    // The kitchen ticket of some lines of a sale; by default a new file named by a
    // fresh record identifier.
    static QString createKitchenOrder(const std::optional<QString> &customerName, const Device &device,
                                      const QList<SellItem> &lines, std::optional<qint64> orderNo,
                                      const QString &outputPath = QString());

    // Barcode labels of one unit: `copies` identical pages (1 to 500) of the label's
    // size in centimetres, the symbology chosen from the serial (see BarcodeLabel).
    static QString createBarcode(const QString &serial, const QString &shopName, int copies,
                                 const QByteArray &currencySymbol, const std::optional<QDate> &expiryDate,
                                 double heightCm, std::optional<double> price, double widthCm, const QString &name,
                                 const std::optional<QDate> &productionDate, const QString &outputPath = QString());
    // The shift summary: times, one row per user and the totals by payment kind.
    static QString createSession(const QByteArray &currencySymbol, const Device &device, const QDateTime &finish,
                                 const SessionUtils &summary, const QDateTime &start,
                                 const QString &outputPath = QString());

    // The fixed label tables; a key missing from a table is its own label.
    static QString getEnglishText(const QString &key);
    static QString getArabicText(const QString &key);

    // The English label over the Arabic one (one point smaller), centred; in a
    // narrow place each line may shrink to minScale of its size to stay whole.
    static DocNodePtr buildDualTextRow(const QString &key, const QColor &color, double size, double minScale = 1);
    // English label at the left, the value (after the currency sign when one is
    // given) between, the Arabic label at the right.
    static DocNodePtr buildDualTextSideBySide(const QString &key, const QString &value, double size,
                                              const QByteArray &currencySymbol = QByteArray());
    // One dotted-framed row of a totals table: the key's labels and the amount.
    static DocNodePtr valPriceDualWidget(const QString &key, const QByteArray &currencySymbol, double amount);

    // A quantity without ".0" for whole numbers (2 gives 2, 1.05 gives 1.05).
    static QString removeZero(double quantity);
};
