/*
 * Words the refusals of documents, each as an English and an Arabic sentence handed together to
 * S::t. The kinds of document and figure index small tables of terms, and amounts are turned into
 * text by the helpers before they are put into the sentences. In the Arabic ones, figures are
 * wrapped in direction marks. comesToNothing is the one test here; the other public functions only
 * word a refusal and check nothing themselves.
 */
#include "models/document_refusals.h"

#include "l10n/s.h"

namespace DocumentRefusals {

namespace {

// One term in both languages, held as UTF-8 bytes: it has to go through QString::fromUtf8, since a
// Latin-1 conversion would garble the Arabic.
struct Words
{
    const char *english;
    const char *arabic;
};

const Words &words(Document document)
{
    // The enum's value is the index, so the pairs must stand in the order of Document's values,
    // and a new value needs its pair at the same place. The Arabic terms are already definite,
    // while the English ones take their "The" from the sentence.
    static const Words all[] = {{"sale", "عملية البيع"},         {"return", "المرتجع"},
                                {"credit note", "الإشعار الدائن"}, {"debit note", "الإشعار المدين"},
                                {"purchase", "فاتورة الشراء"},    {"purchase return", "مرتجع الشراء"}};
    return all[int(document)];
}

QString isolated(const QString &figure)
{
    // U+2066 opens a left-to-right isolate and U+2069 closes it. Without them, the signs and
    // separators around digits, as in "-0.015" or "15 %", could be moved about inside a
    // right-to-left sentence.
    return QChar(0x2066) + figure + QChar(0x2069);
}

const Words &figureWords(Figure figure)
{
    // Indexed like the documents' table, so its order is bound to that of Figure.
    static const Words all[] = {{"amount", "المبلغ"}, {"tax", "الضريبة"}, {"discount", "الخصم"}};
    return all[int(figure)];
}

QString cents(Money::Cents amount)
{
    return Money::text(amount, true);
}

// A unit figure to the cent, or to as many places as it has below it (up to nine).
QString unitFigure(FineAmount::Fine amount)
{
    if (amount % FineAmount::kPerCent == 0)
        return Money::text(FineAmount::cents(amount), true);
    QString text = QString::fromStdString(FineAmount::text(amount));
    // An amount that gets here has a digit other than 0 below the cent, so the trimming stops
    // there and cannot reach the decimal point: 0.125000000 becomes 0.125.
    while (text.endsWith(QLatin1Char('0')))
        text.chop(1);
    return text;
}

QString percent(int rateSteps)
{
    QString text = Money::fixed(rateSteps / 100.0, 2, false);
    // The rate comes in hundredths of a percent: 1250 gives "12.5 %" and 1000 gives "10 %". The
    // loop asks for a point each time round, so it ends once the point is gone and the 0 of 10
    // stays.
    while (text.contains(QLatin1Char('.')) && (text.endsWith(QLatin1Char('0')) || text.endsWith(QLatin1Char('.'))))
        text.chop(1);
    return text + QStringLiteral(" %");
}

} // namespace

bool comesToNothing(FineAmount::Fine amount)
{
    // An amount of 0.004 is true, since it is not 0 but rounds to no cents. Exactly 0 is false, as
    // is 0.01.
    return amount != 0 && FineAmount::cents(amount) == 0;
}

QString comesToNothingText(Document document)
{
    const Words &w = words(document);
    // The Arabic sentence takes 0.00 as an argument so that isolated() can wrap it; the English
    // one has it written in place.
    return S::t(QStringLiteral("The %1 comes to 0.00 although its quantity is not 0: raise the quantity or the price")
                    .arg(QString::fromUtf8(w.english)),
                QStringLiteral("قيمة %1 تُقرَّب إلى %2 مع أن الكمية ليست صفرًا: زِد الكمية أو السعر")
                    .arg(QString::fromUtf8(w.arabic), isolated(QStringLiteral("0.00"))));
}

QString roundingBeyondText(Figure figure, FineAmount::Fine rounding, FineAmount::Fine bound, Document document)
{
    const Words &w = words(document);
    const Words &f = figureWords(figure);
    // To the thousandth of the currency: half cents show, billionths do not.
    const QString off = Money::fixed(FineAmount::toDouble(rounding), 3, false);
    const QString most = Money::fixed(FineAmount::toDouble(bound), 3, false);
    // The placeholders differ between the languages: %2 is the distance and %3 the figure's name
    // in English, the other way round in Arabic. Each argument list follows its own sentence.
    return S::t(QStringLiteral("The %1's lines come %2 away from its %3, more than the roundings of its documents "
                               "can leave (%4): nothing was stored. The stored documents of this sale or purchase "
                               "need checking.")
                    .arg(QString::fromUtf8(w.english), off, QString::fromUtf8(f.english), most),
                QStringLiteral("تبتعد بنود %1 عن %2 بمقدار %3، وهو أكثر مما تتركه تقريبات مستنداته (%4): لم يُحفظ شيء. "
                               "يجب مراجعة المستندات المحفوظة لهذا البيع أو الشراء.")
                    .arg(QString::fromUtf8(w.arabic), QString::fromUtf8(f.arabic), isolated(off), isolated(most)));
}

QString givesBackMoreText(Figure figure, Money::Cents given, Money::Cents left)
{
    const QString g = cents(given), l = cents(left);
    // Tax and discount have sentences of their own. Amount leaves the switch for the general one
    // at the end, which also gives any other value a text to return.
    switch (figure) {
    case Figure::Tax:
        return S::t(QStringLiteral("The tax given back (%1) would exceed the tax left of the sale (%2)").arg(g, l),
                    QStringLiteral("الضريبة المستردة (%1) ستتجاوز الضريبة المتبقية من البيع (%2)")
                        .arg(isolated(g), isolated(l)));
    case Figure::Discount:
        return S::t(QStringLiteral("The discount given back (%1) would exceed the discount left of the sale (%2)")
                        .arg(g, l),
                    QStringLiteral("الخصم المسترد (%1) سيتجاوز الخصم المتبقي من البيع (%2)").arg(isolated(g), isolated(l)));
    case Figure::Amount:
        break;
    }
    return S::t(QStringLiteral("The amount given back (%1) would exceed what is left of the sale (%2)").arg(g, l),
                QStringLiteral("المبلغ المسترد (%1) سيتجاوز المتبقي من البيع (%2)").arg(isolated(g), isolated(l)));
}

QString headerNotItsLinesText(Document document, const HeaderFigures &given, const HeaderFigures &lines)
{
    const Words &w = words(document);
    // The order total, tax, discount has to match the words of both sentences. The Arabic text
    // isolates the three as one run, so that they keep this order from left to right.
    const auto three = [](const HeaderFigures &h, const QString &sep) {
        return cents(h.total) + sep + cents(h.tax) + sep + cents(h.discount);
    };
    return S::t(QStringLiteral("The %1's total, tax and discount (%2) are not those its lines make (%3): nothing was "
                               "stored")
                    .arg(QString::fromUtf8(w.english), three(given, QStringLiteral(", ")),
                         three(lines, QStringLiteral(", "))),
                QStringLiteral("إجمالي %1 وضريبته وخصمه (%2) لا تطابق ما تعطيه بنوده (%3): لم يُحفظ شيء")
                    .arg(QString::fromUtf8(w.arabic), isolated(three(given, QStringLiteral(" / "))),
                         isolated(three(lines, QStringLiteral(" / ")))));
}

QString noteRateText(const QString &name, FineAmount::Fine tax, int rateSteps, FineAmount::Fine atRate)
{
    const QString given = unitFigure(tax), rate = percent(rateSteps), expected = unitFigure(atRate);
    // All four values go into one arg() call, which replaces them in a single pass; in chained
    // calls, an item name containing "%2" would be taken for a placeholder. The name is wrapped in
    // U+2068, which takes the direction from the name's own first letter, as it may be in either
    // script. A tax of 0.15 where 1500 steps make 0.30 reads "0.15 a unit" against "15 %: 0.30".
    return S::t(QStringLiteral("The note's tax on %1 (%2 a unit) is not its price change at the line's rate (%3: %4): "
                               "nothing was stored")
                    .arg(name, given, rate, expected),
                QStringLiteral("ضريبة الإشعار على %1 (%2 للوحدة) ليست ضريبة تعديل السعر بنسبة البند (%3: %4): لم يُحفظ شيء")
                    .arg(QChar(0x2068) + name + QChar(0x2069), isolated(given), isolated(rate), isolated(expected)));
}

namespace {

// A credit above a unit's figure after its discount: its price, or its tax.
QString creditAboveText(bool tax, const QString &name, FineAmount::Fine move, FineAmount::Fine left)
{
    // `n` is the name wrapped for the Arabic sentences; the English ones take it bare.
    const QString m = unitFigure(move), l = unitFigure(left), n = QChar(0x2068) + name + QChar(0x2069);
    if (tax)
        return S::t(QStringLiteral("The credit note gives back %1 of tax a unit of %2, more than its tax after its "
                                   "discount (%3)")
                        .arg(m, name, l),
                    QStringLiteral("يسترد الإشعار الدائن %1 من الضريبة لكل وحدة من %2، وهو أكثر من ضريبتها بعد الخصم (%3)")
                        .arg(isolated(m), n, isolated(l)));
    // Here the name comes first and the amount second, the reverse of the tax sentence above, so
    // the two argument lists are not interchangeable.
    return S::t(QStringLiteral("The credit note lowers the price of %1 by %2 a unit, more than its price after its "
                               "discount (%3)")
                    .arg(name, m, l),
                QStringLiteral("يخفض الإشعار الدائن سعر %1 بمقدار %2 للوحدة، وهو أكثر من سعرها بعد الخصم (%3)")
                    .arg(n, isolated(m), isolated(l)));
}

} // namespace

QString creditAbovePriceText(const QString &name, FineAmount::Fine move, FineAmount::Fine price)
{
    return creditAboveText(false, name, move, price);
}

QString creditAboveTaxText(const QString &name, FineAmount::Fine tax, FineAmount::Fine left)
{
    return creditAboveText(true, name, tax, left);
}

} // namespace DocumentRefusals
