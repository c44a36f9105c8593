/*
 * Chooses a barcode type for a serial from its digits alone, and translates that choice into
 * zint's constant or a readable name. choose() goes by length first and, where a length includes a
 * check digit, confirms it with checkDigit(). Short UPC-E numbers are expanded to their long form
 * before their check digit is compared. Whatever fits no retail format becomes Code 128, so each
 * serial gets a type.
 */
#include "documents/barcode_label.h"

#include <zint.h>

namespace BarcodeLabel {

namespace {

// Only ASCII 0 to 9 count, so Arabic-Indic digits are refused. An empty text is refused too, which
// spares the callers a check before they index into it.
bool allDigits(const QString &text)
{
    if (text.isEmpty())
        return false;
    for (const QChar c : text)
        if (c < QLatin1Char('0') || c > QLatin1Char('9'))
            return false;
    return true;
}

// The data digits followed by their right check digit.
bool checked(const QString &digits)
{
    return checkDigit(digits.left(digits.size() - 1)) == digits.back().digitValue();
}

bool upcE(const QString &s)
{
    if (s.size() == 6)
        return true;
    if (s.size() != 7 && s.size() != 8)
        return false;
    if (s[0] != QLatin1Char('0') && s[0] != QLatin1Char('1'))
        return false;
    if (s.size() == 7)
        return true;
    // The eighth digit belongs to the expanded 11-digit number, not to the seven digits as
    // written.
    return checkDigit(expandUpcE(s.left(7))) == s[7].digitValue();
}

// An 11-digit UPC-A number that zero suppression represents as UPC-E.
bool suppressible(const QString &a)
{
    if (a[0] != QLatin1Char('0') && a[0] != QLatin1Char('1'))
        return false;
    const QString m = a.mid(1, 5);
    const QString p = a.mid(6, 5);
    if (m.mid(2) == QLatin1String("000") || m.mid(2) == QLatin1String("100") || m.mid(2) == QLatin1String("200"))
        return p.startsWith(QLatin1String("00"));
    if (m.mid(3) == QLatin1String("00"))
        return p.startsWith(QLatin1String("000"));
    if (m.back() == QLatin1Char('0'))
        return p.startsWith(QLatin1String("0000"));
    return p.startsWith(QLatin1String("0000")) && p.back() >= QLatin1Char('5');
}

bool upcEFromUpcA(const QString &s)
{
    if (s.size() == 11)
        return suppressible(s);
    return s.size() == 12 && checked(s) && suppressible(s.left(11));
}

} // namespace

// Weights 3 and 1 alternate from the right, so one function serves every length. For "0123456" the
// sum is 18 + 5 + 12 + 3 + 6 + 1 + 0 = 45, giving 5. The outer remainder turns a 10 into 0 when
// the sum is a multiple of ten.
int checkDigit(const QString &digits)
{
    int sum = 0;
    int weight = 3;
    for (qsizetype i = digits.size() - 1; i >= 0; --i) {
        sum += digits[i].digitValue() * weight;
        weight = weight == 3 ? 1 : 3;
    }
    return (10 - sum % 10) % 10;
}

// Needs at least seven digits and returns eleven, without a check digit. The last digit tells
// where the dropped zeros go back: "0123451" ends in 1, so the manufacturer is 12100, the product
// 00345 and the result "01210000345".
QString expandUpcE(const QString &e)
{
    const QChar ns = e[0];
    const QString d = e.mid(1, 6);
    const QChar last = d[5];
    QString manufacturer, product;
    if (last <= QLatin1Char('2')) {
        manufacturer = d.left(2) + last + QStringLiteral("00");
        product = QStringLiteral("00") + d.mid(2, 3);
    } else if (last == QLatin1Char('3')) {
        manufacturer = d.left(3) + QStringLiteral("00");
        product = QStringLiteral("000") + d.mid(3, 2);
    } else if (last == QLatin1Char('4')) {
        manufacturer = d.left(4) + QStringLiteral("0");
        product = QStringLiteral("0000") + d.mid(4, 1);
    } else {
        manufacturer = d.left(5);
        product = QStringLiteral("0000") + last;
    }
    return ns + manufacturer + product;
}

// The order of the tests matters where lengths overlap: eight digits are tried as EAN-8 before
// UPC-E. A 7-digit serial is taken as lacking its check digit, so nothing is verified.
Symbology choose(const QString &serial)
{
    if (!allDigits(serial))
        return Symbology::Code128;
    const auto n = serial.size();
    if (n == 12 || (n == 13 && checked(serial)))
        return Symbology::Ean13;
    if (n == 7 || (n == 8 && checked(serial)))
        return Symbology::Ean8;
    if (n == 5)
        return Symbology::Ean5;
    if (n == 11 || (n == 12 && checked(serial)))
        return Symbology::UpcA;
    if (upcE(serial) || upcEFromUpcA(serial))
        return Symbology::UpcE;
    return Symbology::Code128;
}

// The three EAN types share one constant, as zint tells them apart by the length of the data.
int zintSymbology(Symbology symbology)
{
    switch (symbology) {
    case Symbology::Ean13:
    case Symbology::Ean8:
    case Symbology::Ean5:
        return BARCODE_EANX;
    case Symbology::UpcA:
        return BARCODE_UPCA;
    case Symbology::UpcE:
        return BARCODE_UPCE;
    case Symbology::Code128:
        break;
    }
    return BARCODE_CODE128;
}

QString name(Symbology symbology)
{
    switch (symbology) {
    case Symbology::Ean13:
        return QStringLiteral("EAN-13");
    case Symbology::Ean8:
        return QStringLiteral("EAN-8");
    case Symbology::Ean5:
        return QStringLiteral("EAN-5");
    case Symbology::UpcA:
        return QStringLiteral("UPC-A");
    case Symbology::UpcE:
        return QStringLiteral("UPC-E");
    case Symbology::Code128:
        break;
    }
    return QStringLiteral("Code 128");
}

} // namespace BarcodeLabel
