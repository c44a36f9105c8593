#pragma once

#include <QLabel>
#include <QStaticText>

// A label of one line of plain text that lays its text out once (for its text, font and
// direction) and paints it from that layout: a list repaints the labels of all its rows
// at every page, and a plain label shapes its text again at each paint. A label given a
// picture, rich text or word wrap paints as any label.
class StaticLabel : public QLabel
{
    Q_OBJECT

public:
    explicit StaticLabel(const QString &text = QString(), QWidget *parent = nullptr);

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QStaticText m_laidOut;
    QString m_laidOutText;
    QString m_laidOutFont;
    Qt::LayoutDirection m_laidOutDirection = Qt::LeftToRight;
};
