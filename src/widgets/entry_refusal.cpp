#include "widgets/entry_refusal.h"

#include "l10n/s.h"
#include "services/helpers/document_support.h"
#include "widgets/floating_message.h"

#include <QLineEdit>

namespace EntryRefusal {

QString characters()
{
    return S::t("Only digits and one decimal point can be entered", "يمكن إدخال الأرقام وفاصلة عشرية واحدة فقط");
}

QString negative()
{
    return S::t("A negative number cannot be entered", "لا يمكن إدخال رقم سالب");
}

QString decimals(int most)
{
    if (most <= 0)
        return S::t("Only whole numbers can be entered", "يمكن إدخال الأرقام الصحيحة فقط");
    if (most == 1)
        return S::t("At most 1 decimal can be entered", "يمكن إدخال منزلة عشرية واحدة على الأكثر");
    if (most == 2)
        return S::t("At most 2 decimals can be entered", "يمكن إدخال منزلتين عشريتين على الأكثر");
    // Arabic counts three to ten with a plural, more with a singular.
    return S::t(QStringLiteral("At most %1 decimals can be entered").arg(most),
                QString::fromUtf8(most <= 10 ? "يمكن إدخال %1 منازل عشرية على الأكثر" : "يمكن إدخال %1 منزلة عشرية على الأكثر")
                    .arg(most));
}

QString limit()
{
    return DocumentSupport::amountLimitText();
}

QString clearToRetype()
{
    return S::t("Clear the field to type the number again", "امسح الحقل لكتابة الرقم من جديد");
}

void tell(QLineEdit *field, const QString &reason)
{
    if (field && !reason.isEmpty())
        FloatingMessage::show(field, reason, FloatingMessage::Kind::Warning);
}

} // namespace EntryRefusal

RefusalNote::RefusalNote(QLineEdit *field)
    : QObject(field)
    , m_field(field)
{
    setObjectName(QStringLiteral("refusalNote"));
    // A field's textChanged may come late with the text of an edit already put back (see
    // CurrencyInputFormatter): what counts is the text the field shows now.
    connect(field, &QLineEdit::textChanged, this, [this] {
        if (!m_reason.isEmpty() && m_field->text() != m_heldAt) {
            m_reason.clear();
            Q_EMIT changed();
        }
    });
}

void RefusalNote::hold(const QString &reason)
{
    m_reason = reason;
    m_heldAt = m_field->text();
    Q_EMIT changed();
}
