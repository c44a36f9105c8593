/*
 * Fills a page with a light ground and tiles its logo where no visible child stands. The pixmap is
 * loaded and scaled once, in the constructor, while the children's geometry is read afresh at each
 * paint. If the logo cannot be loaded, the ground alone is drawn.
 */
#include "widgets/logo_backdrop_page.h"

#include "widgets/theme.h"

#include <QPainter>
#include <QRegion>

LogoBackdropPage::LogoBackdropPage(const QString &name, QWidget *parent)
    : QWidget(parent), m_logo(QStringLiteral(":/assets/logo.jpg"))
{
    setObjectName(name);
    if (!m_logo.isNull())
        m_logo = m_logo.scaledToWidth(160, Qt::SmoothTransformation);
}

void LogoBackdropPage::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.fillRect(rect(), Theme::shade(Theme::Swatch::Grey, 50));
    if (m_logo.isNull())
        return;
    QRegion free(rect());
    for (const QObject *child : children()) {
        if (const auto *widget = qobject_cast<const QWidget *>(child); widget && widget->isVisible())
            free -= widget->geometry();
    }
    p.setOpacity(0.02);
    const QSize tile = m_logo.deviceIndependentSize().toSize();
    for (int y = 0; y + tile.height() <= height(); y += tile.height()) {
        // A tile that would cross the edge is left out: 160 px tiles on a 500 px page make three,
        // with 20 px bare.
        for (int x = 0; x + tile.width() <= width(); x += tile.width()) {
            const QRect place(QPoint(x, y), tile);
            // Nothing left after subtracting the free region means the tile lies wholly inside it;
            // a mere intersection test would let cut tiles through.
            if ((QRegion(place) - free).isEmpty())
                p.drawPixmap(place.topLeft(), m_logo);
        }
    }
}
