#pragma once

#include <QPixmap>
#include <QWidget>

// A page whose content sits over the shop's logo, tiled faintly on a light grey ground.
// A tile is drawn only where the whole of it is free of the page's visible children: a
// tile cut by them would leave rounded stains in the strips between them.
class LogoBackdropPage : public QWidget
{
public:
    explicit LogoBackdropPage(const QString &name, QWidget *parent = nullptr);

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QPixmap m_logo;
};
