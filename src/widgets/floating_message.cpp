#include "widgets/floating_message.h"

#include "widgets/alert_places.h"
#include "widgets/overlay_dialog.h"
#include "widgets/printing_icons.h"
#include "widgets/theme.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QTimer>

using Theme::Swatch;

namespace {
const char *const kName = "floatingMessage";

QColor fill(FloatingMessage::Kind kind)
{
    switch (kind) {
    case FloatingMessage::Kind::Success:
        return Theme::shade(Swatch::Green, 600);
    case FloatingMessage::Kind::Error:
        return Theme::shade(Swatch::Red, 600);
    case FloatingMessage::Kind::Warning:
        return Theme::shade(Swatch::Orange, 700);
    }
    return Qt::black;
}

// What a message floats over: the overlay dialog `near` lies in, which covers its window
// and takes the message with it when it closes, else the window.
QWidget *hostOf(QWidget *near)
{
    for (QWidget *w = near; w; w = w->parentWidget()) {
        if (w->isWindow() || qobject_cast<OverlayDialog *>(w))
            return w;
    }
    return near;
}
} // namespace

FloatingMessage::FloatingMessage(QWidget *host, const QString &text, Kind kind, int lifetimeMs)
    : QFrame(host)
    , m_kind(kind)
    , m_icon(new QLabel(this))
    , m_text(new QLabel(text, this))
{
    setObjectName(QLatin1String(kName));
    setProperty("alertLayer", true);
    setAttribute(Qt::WA_StyledBackground);
    // It may lie over a dialog's buttons for seconds: clicks go through to them.
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setStyleSheet(QStringLiteral("#floatingMessage { background: %1; border-radius: 8px; }").arg(Theme::cssColor(fill(kind))));
    const PrintingIcon symbol = kind == Kind::Success ? PrintingIcon::Check
                                : kind == Kind::Error ? PrintingIcon::Error
                                                      : PrintingIcon::Warning;
    m_icon->setPixmap(PrintingIcons::pixmap(symbol, Qt::white, 22, devicePixelRatioF()));
    m_icon->setStyleSheet(QStringLiteral("background: transparent;"));
    m_text->setObjectName(QStringLiteral("floatingMessageText"));
    m_text->setTextFormat(Qt::PlainText);
    m_text->setWordWrap(true); // a long error text wraps
    m_text->setStyleSheet(QStringLiteral("color: white; font-size: 14px; font-weight: 500; background: transparent;"));
    auto *layout = new QHBoxLayout(this);
    layout->setContentsMargins(16, 12, 16, 12);
    layout->setSpacing(10);
    layout->addWidget(m_icon, 0, Qt::AlignTop);
    layout->addWidget(m_text, 1);
    host->installEventFilter(this);
    QTimer::singleShot(lifetimeMs, this, &QObject::deleteLater);
}

FloatingMessage *FloatingMessage::show(QWidget *near, const QString &text, Kind kind, int lifetimeMs)
{
    QWidget *host = hostOf(near);
    if (FloatingMessage *old = current(near)) {
        old->hide();
        old->setObjectName(QString());
        old->deleteLater();
    }
    auto *message = new FloatingMessage(host, text, kind, lifetimeMs);
    message->place();
    message->QWidget::show();
    message->raise();
    return message;
}

FloatingMessage *FloatingMessage::current(QWidget *near)
{
    return hostOf(near)->findChild<FloatingMessage *>(QLatin1String(kName), Qt::FindDirectChildrenOnly);
}

QString FloatingMessage::text() const
{
    return m_text->text();
}

void FloatingMessage::place()
{
    QWidget *host = parentWidget();
    const int width = qMin(560, qMax(240, host->width() - 48));
    m_text->setMaximumWidth(width - 64);
    setFixedWidth(width);
    adjustSize();
    // Above the bottom edge, and above the page's controls and bars it would cover.
    const QRect place((host->width() - width) / 2, host->height() - height() - 24, width, height());
    const int top = AlertPlaces::ceiling(host) + 8;
    const int lift = AlertPlaces::liftFor(AlertPlaces::keptClear(host), place.left(), place.left() + place.width(),
                                          place.top(), place.top() + place.height(), top);
    move(place.x(), qMax(top, place.y() - lift));
}

bool FloatingMessage::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == parentWidget() && event->type() == QEvent::Resize)
        place();
    return QFrame::eventFilter(watched, event);
}
