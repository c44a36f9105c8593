/*
 * Places child cards in rows of m_columns by setting their geometry directly, without a QLayout.
 * Both heightForWidth() and place() take the cell size from cardSize(), so the height asked of the
 * parent agrees with where the cards land. The column count is a divisor throughout and must be at
 * least 1.
 */
#include "widgets/card_grid.h"

#include <QEvent>

#include <cmath>

CardGrid::CardGrid(int columns, int spacing, qreal aspect, QWidget *parent)
    : QWidget(parent)
    , m_columns(columns)
    , m_spacing(spacing)
    , m_aspect(aspect)
{
    QSizePolicy policy(QSizePolicy::Preferred, QSizePolicy::Preferred);
    policy.setHeightForWidth(true);
    setSizePolicy(policy);
}

void CardGrid::setOverhang(const QMargins &overhang)
{
    m_overhang = overhang;
    place();
    // The overhang is part of heightForWidth(), so the parent layout has to ask again.
    updateGeometry();
}

void CardGrid::addCard(QWidget *card)
{
    card->setParent(this);
    card->show();
    m_cards.append(card);
    place();
    updateGeometry();
}

void CardGrid::clear()
{
    // A card may be the sender of the change that clears the grid.
    for (QWidget *card : std::as_const(m_cards)) {
        card->hide();
        card->setParent(nullptr);
        card->deleteLater();
    }
    m_cards.clear();
    updateGeometry();
}

QSizeF CardGrid::cardSize(int width) const
{
    const int inner = width - m_overhang.left() - m_overhang.right();
    // With 3 columns, a gap of 10 and 320 inside the overhang this is (320 - 20) / 3 = 100; an
    // aspect of 2 then gives a height of 50. The floor of 1 keeps a very narrow grid from giving a
    // negative width.
    const qreal w = qMax<qreal>(1, (inner - (m_columns - 1) * m_spacing) / qreal(m_columns));
    // A card is never lower than its contents need, whatever the width.
    qreal minimumHeight = 0;
    // A card's widget is larger than its cell by the overhang, so that part of its minimum is
    // taken off.
    for (const QWidget *card : m_cards)
        minimumHeight = qMax<qreal>(minimumHeight, card->minimumSizeHint().height() - m_overhang.top() - m_overhang.bottom());
    return {w, qMax(w / m_aspect, minimumHeight)};
}

int CardGrid::heightForWidth(int width) const
{
    // A part-filled row counts whole: 7 cards in 3 columns make 3 rows.
    const int rows = int(std::ceil(m_cards.size() / qreal(m_columns)));
    if (rows == 0)
        return 0;
    return int(std::ceil(rows * cardSize(width).height() + (rows - 1) * m_spacing)) + m_overhang.top() + m_overhang.bottom();
}

QSize CardGrid::sizeHint() const
{
    return {800, heightForWidth(800)};
}

QSize CardGrid::minimumSizeHint() const
{
    return {m_columns * 80, 0};
}

void CardGrid::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    place();
}

void CardGrid::changeEvent(QEvent *event)
{
    QWidget::changeEvent(event);
    if (event->type() == QEvent::LayoutDirectionChange)
        place();
}

void CardGrid::place()
{
    const QSizeF size = cardSize(width());
    const bool rtl = layoutDirection() == Qt::RightToLeft;
    for (int i = 0; i < m_cards.size(); ++i) {
        const int row = i / m_columns;
        int column = i % m_columns;
        if (rtl)
            column = m_columns - 1 - column;
        const QRectF cell(m_overhang.left() + column * (size.width() + m_spacing), m_overhang.top() + row * (size.height() + m_spacing),
                          size.width(), size.height());
        // The widget grows past its cell on each side, while the cells keep the spacing.
        m_cards[i]->setGeometry(cell.toRect().marginsAdded(m_overhang));
    }
}
