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

QString taxExceedsText(Money::Cents asked, Money::Cents left, Document original)
{
    const Words &w = words(original);
    const QString given = Money::text(asked), kept = Money::text(left);
    return S::t(QStringLiteral("The tax given back (%1) would exceed the tax left of the %2 (%3)")
                    .arg(given, QString::fromUtf8(w.english), kept),
                QStringLiteral("الضريبة المستردة (%1) تتجاوز الضريبة المتبقية من %2 (%3)")
                    .arg(isolated(given), QString::fromUtf8(w.arabic), isolated(kept)));
}

} // namespace DocumentRefusals
