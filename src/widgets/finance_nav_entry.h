#pragma once

#include <QAbstractButton>
#include <QPixmap>

class QVariantAnimation;

// An entry of the finance workspace's navigation panel: its icon and label, and while
// it is the current one a light blue fill with a border, its selected icon, a bold blue
// label and a short blue marker after the label; the highlight changes over 200 ms.
class FinanceNavEntry : public QAbstractButton
{
    Q_OBJECT

public:
    FinanceNavEntry(const QPixmap &icon, const QPixmap &selectedIcon, QWidget *parent = nullptr);

    void setSelected(bool selected);
    bool isSelected() const { return m_selected; }
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QPixmap m_icon;
    QPixmap m_selectedIcon;
    bool m_selected = false;
    qreal m_highlight = 0.0;
    QVariantAnimation *m_animation;
};
