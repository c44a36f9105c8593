#include "models/document_refusals.h"

#include "l10n/s.h"

namespace DocumentRefusals {

namespace {

struct Words
{
    const char *english;
    const char *arabic;
};

const Words &words(Document document)
{
    static const Words all[] = {{"sale", "عملية البيع"},         {"return", "المرتجع"},
                                {"credit note", "الإشعار الدائن"}, {"debit note", "الإشعار المدين"},
                                {"purchase", "فاتورة الشراء"},    {"purchase return", "مرتجع الشراء"}};
    return all[int(document)];
}

QString isolated(const QString &figure)
{
    return QChar(0x2066) + figure + QChar(0x2069);
}

} // namespace

bool comesToNothing(FineAmount::Fine amount)
{
    return amount != 0 && FineAmount::cents(amount) == 0;
}

QString comesToNothingText(Document document)
{
    const Words &w = words(document);
    return S::t(QStringLiteral("The %1 comes to 0.00 although its quantity is not 0: raise the quantity or the price")
                    .arg(QString::fromUtf8(w.english)),
                QStringLiteral("قيمة %1 تُقرَّب إلى %2 مع أن الكمية ليست صفرًا: زِد الكمية أو السعر")
                    .arg(QString::fromUtf8(w.arabic), isolated(QStringLiteral("0.00"))));
}

QString roundingBeyondText(Figure figure, FineAmount::Fine rounding, FineAmount::Fine bound, Document document)
{
    const Words &w = words(document);
    static const Words figures[] = {{"amount", "المبلغ"}, {"tax", "الضريبة"}, {"discount", "الخصم"}};
    const Words &f = figures[int(figure)];
    // To the thousandth of the currency: half cents show, billionths do not.
    const QString off = Money::fixed(FineAmount::toDouble(rounding), 3, false);
    const QString most = Money::fixed(FineAmount::toDouble(bound), 3, false);
    return S::t(QStringLiteral("The %1's lines come %2 away from its %3, more than the roundings of its documents "
                               "can leave (%4): nothing was stored. The stored documents of this sale or purchase "
                               "need checking.")
                    .arg(QString::fromUtf8(w.english), off, QString::fromUtf8(f.english), most),
                QStringLiteral("تبتعد بنود %1 عن %2 بمقدار %3، وهو أكثر مما تتركه تقريبات مستنداته (%4): لم يُحفظ شيء. "
                               "يجب مراجعة المستندات المحفوظة لهذا البيع أو الشراء.")
                    .arg(QString::fromUtf8(w.arabic), QString::fromUtf8(f.arabic), isolated(off), isolated(most)));
}

} // namespace DocumentRefusals
