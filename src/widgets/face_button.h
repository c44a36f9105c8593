#pragma once

#include <QColor>
#include <QPushButton>

// A push button that paints its face itself from a picture kept per look: a rounded fill
// (another under the pointer), then its icon and its text centred. The lists repaint their
// rows' buttons and their page bar at every page: a button drawn through its style sheet
// took a good part of such a frame, and its rounded fill went to Qt's painting threads,
// which a loaded machine is slow to give a turn. Its size comes from its style, as any
// button's; a disabled button is drawn faded.
class FaceButton : public QPushButton
{
    Q_OBJECT

public:
    struct Look
    {
        QColor fill;
        QColor hoverFill; // none: as `fill`
        int radius = 8;
        QColor text = Qt::white;
    };

    explicit FaceButton(QWidget *parent = nullptr);

    void setLook(const Look &look);
    const Look &look() const { return m_look; }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QPixmap face(bool hovered) const;

    Look m_look;
};
