#pragma once

#include <QObject>
#include <QString>

class QLineEdit;

// Why a quantity or an amount field did not take what was typed or pasted into it (the
// field keeps its text), in the interface's language: one set of words for every such
// field (NumberEntry, CurrencyInputFormatter).
namespace EntryRefusal {

// A character that is no part of a figure: a letter, an exponent, a second point.
QString characters();
// A sign: the field takes no number below zero.
QString negative();
// More decimals than the field takes ("At most 3 decimals can be entered"); with none,
// whole numbers only.
QString decimals(int most);
// A figure above the largest amount or quantity the program takes (AmountLimit).
QString limit();
// What to do once keys were typed after a refused one: they make no number.
QString clearToRetype();

// Tells the refusal over the window of the field (an overlay dialog counts as one), as a
// warning that goes by itself.
void tell(QLineEdit *field, const QString &reason);

} // namespace EntryRefusal

// What a field did not take, held for an owner that shows it in a place of its own (under
// the field, on its caption line) until the field's text changes: the refusal is then no
// longer about what the field shows.
class RefusalNote : public QObject
{
    Q_OBJECT

public:
    // Made as the field's child.
    explicit RefusalNote(QLineEdit *field);

    QString reason() const { return m_reason; }

public Q_SLOTS:
    void hold(const QString &reason);
    void clear() { hold(QString()); }

Q_SIGNALS:
    void changed();

private:
    QLineEdit *m_field;
    QString m_reason;
    QString m_heldAt; // the field's text when the reason was held
};
