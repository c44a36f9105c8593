#pragma once

#include <QString>

// The rules of the barcode label document: which symbology prints a serial number
// and the label's limits.
namespace BarcodeLabel {

// One print holds at most this many copies (one page each).
constexpr int maxCopies = 500;
// Points per centimetre (72 / 2.54).
constexpr double pointsPerCm = 72 / 2.54;

enum class Symbology { Ean13, Ean8, Ean5, UpcA, UpcE, Code128 };

// The first symbology, in the order EAN-13, EAN-8, EAN-5, UPC-A, UPC-E, Code 128,
// whose standard accepts the serial as it is (a check digit, when present, must be
// right). The choice is made here because the encoder would pad a short number.
Symbology choose(const QString &serial);

// The encoder's number of the symbology.
int zintSymbology(Symbology symbology);

// "EAN-13", "EAN-8", "EAN-5", "UPC-A", "UPC-E" or "Code 128".
QString name(Symbology symbology);

// The GS1 check digit of the digits (weights 3 and 1 from the right).
int checkDigit(const QString &digits);

// The UPC-A number (11 digits, without check digit) of the UPC-E digits given as
// number system and six digits.
QString expandUpcE(const QString &numberSystemAndSix);

} // namespace BarcodeLabel
