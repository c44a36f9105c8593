#pragma once

#include <QAbstractButton>
#include <QColor>
#include <QSize>

#include <functional>

class QVariantAnimation;

// One entry of a navigation panel (the settings' side panel, a workspace's panel): its
// symbol and title. The selected entry is tinted light blue, shows its selected symbol and
// a bold title, and carries a short bar; the change of highlight animates over 200 ms.
class NavEntry : public QAbstractButton
{
    Q_OBJECT

public:
    // Paints the entry's symbol into the square given.
    using IconPainter = std::function<void(QPainter &painter, const QRectF &place, bool selected, Qt::LayoutDirection)>;

    struct Look
    {
        QSize size;
        int inset = 8;          // between the widget's sides and the entry's rounded box
        bool outlined = false;  // a thin blue border while highlighted
        int fontPx = 15;
        QColor text;
        QColor selectedText;
        int iconGap = 14;       // between the symbol and the title
        int endRoom = 20;       // kept free at the title's end
        bool barAfterTitle = false; // the bar just after the title, else at the entry's end
        QColor bar;
    };
    // The settings' side panel: the bar at the entry's end.
    static Look sidePanelLook();
    // A workspace's panel: an outline and the bar just after the title.
    static Look workspaceLook();

    NavEntry(const Look &look, IconPainter icon, QWidget *parent = nullptr);

    void setSelected(bool selected);
    bool isSelected() const { return m_selected; }
    QSize sizeHint() const override { return m_look.size; }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    Look m_look;
    IconPainter m_icon;
    bool m_selected = false;
    qreal m_highlight = 0.0;
    QVariantAnimation *m_animation;
};
