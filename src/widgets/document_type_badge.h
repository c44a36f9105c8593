#pragma once

#include <QColor>
#include <QFrame>
#include <QString>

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
// tint of that colour with a border of it. It paints itself.
class DocumentTypeBadge : public QFrame
{
    Q_OBJECT

public:
    explicit DocumentTypeBadge(const QString &type, QWidget *parent = nullptr);

    const QString &type() const { return m_type; }
    // Shows another type (a row reused for another document).
    void setType(const QString &type);
    QString text() const;
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

public Q_SLOTS:
    void retranslate();

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    // Inside the border: room before the symbol, its size, the room between it and the
    // label, after the label, and above and below.
    static constexpr int kSide = 8;
    static constexpr int kSymbol = 16;
    static constexpr int kSpacing = 6;
    static constexpr int kEnd = 10;
    static constexpr int kTopBottom = 4;

    QString m_type;
    QString m_text;
    QColor m_colour;
    DocumentTypes::Symbol m_symbol = DocumentTypes::Symbol::Receipt;
};
