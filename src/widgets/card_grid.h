#pragma once

#include <QWidget>

// Lays out cards in a fixed number of columns, each card a given ratio wider than
// high (or as high as a card's minimum size asks), with equal gaps; its height follows
// its width so a scroll area can scroll it.
// Right to left the columns run from the right.
class CardGrid : public QWidget
{
    Q_OBJECT

public:
    CardGrid(int columns, int spacing, qreal aspect, QWidget *parent = nullptr);

    // Each card's widget reaches this far beyond its cell, into the gaps and into the
    // grid's own margins of the same size: room for a card that paints its shadow or
    // grows inside its widget. Each side stays within half the gap.
    void setOverhang(const QMargins &overhang);

    void addCard(QWidget *card);
    // Removes every card (deleted once control returns to the event loop).
    void clear();
    int count() const { return int(m_cards.size()); }

    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void resizeEvent(QResizeEvent *event) override;
    void changeEvent(QEvent *event) override;

private:
    QSizeF cardSize(int width) const;
    void place();

    int m_columns;
    int m_spacing;
    qreal m_aspect;
    QMargins m_overhang;
    QList<QWidget *> m_cards;
};
