#pragma once

#include <QColor>
#include <QFrame>
#include <QString>

class QLabel;

class QPainter;
class QRectF;

// How the document lists show a stored document type ("Cash", "E-Payment", "Dual",
// "Delayed", "Return", "CreditNote", "DebitNote"): its label, colour and symbol. Any
// other type reads "Cash" in grey with a receipt.
namespace DocumentTypes {

enum class Symbol { Banknote, Card, TwoArrows, Clock, Undo, Receipt };

QString label(const QString &type);
QColor colour(const QString &type);
Symbol symbol(const QString &type);
void paint(QPainter &painter, const QRectF &target, Symbol symbol, const QColor &colour);
QPixmap pixmap(Symbol symbol, const QColor &colour, int size, qreal devicePixelRatio = 2.0);

} // namespace DocumentTypes

// The rounded badge of a document type: its symbol and label in its colour, on a light
// tint of that colour with a border of it.
class DocumentTypeBadge : public QFrame
{
    Q_OBJECT

public:
    explicit DocumentTypeBadge(const QString &type, QWidget *parent = nullptr);

    const QString &type() const { return m_type; }
    // Shows another type (a row reused for another document).
    void setType(const QString &type);
    QString text() const;

public Q_SLOTS:
    void retranslate();

private:
    QString m_type;
    QColor m_colour; // as shown (none before the first type)
    DocumentTypes::Symbol m_symbolShown = DocumentTypes::Symbol::Receipt;
    QLabel *m_symbol;
    QLabel *m_label;
};
