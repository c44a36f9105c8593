#include "widgets/floating_message.h"

#include "widgets/alert_band.h"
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
    // A light rim sets it off a band of its own colour (a dialog's heading).
    setStyleSheet(QStringLiteral("#floatingMessage { background: %1; border-radius: 8px;"
                                 " border: 1px solid rgba(255, 255, 255, 170); }")
                      .arg(Theme::cssColor(fill(kind))));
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
    // What lies under the message changed (the screen was cleared, a list loaded): it
    // takes its place again.
    m_watch = new AlertPlaces::Watch(host, this);
    connect(m_watch, &AlertPlaces::Watch::changed, this, &FloatingMessage::place);
    auto *lifetime = new QTimer(this);
    lifetime->setObjectName(QStringLiteral("floatingMessageTimer"));
    lifetime->setSingleShot(true);
    connect(lifetime, &QTimer::timeout, this, &QObject::deleteLater);
    lifetime->start(lifetimeMs);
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
    if (!host)
        return;
    // As wide as its text asks, within bounds: a long text wraps.
    m_text->ensurePolished();
    const int room = qMax(kMinWidth, host->width() - 2 * kMargin);
    const int natural = m_text->fontMetrics().horizontalAdvance(m_text->text()) + 72;
    const int width = qBound(kMinWidth, natural, qMin(kMaxWidth, room));
    m_text->setMaximumWidth(width - 64);
    setFixedWidth(width);
    // The wrapped text's height at that width (a size hint guesses a narrower text).
    resize(width, heightForWidth(width));
    // At the bottom trailing corner, or the nearest place that covers nothing, or in the
    // band the window gives its alerts.
    const auto walk = [this, host] {
        return AlertPlaces::areasOf(
            host, kMargin, [this](QWidget *widget) { m_watch->follow(widget); },
            [this](const QWidget *widget) { return widget == this; });
    };
    const auto corner = [this](const AlertPlaces::Areas &areas) {
        return AlertPlaces::trailingCorner(areas.room, size(), areas.rightToLeft);
    };
    const AlertBand::Arranged arranged = AlertBand::arrange(
        host, this, {size()}, kMargin, walk, [&](const AlertPlaces::Areas &areas) -> std::optional<QList<QPoint>> {
            if (auto place = AlertPlaces::clearPlace(areas, size(), corner(areas)))
                return QList<QPoint>{*place};
            return std::nullopt;
        });
    move(arranged.places ? arranged.places->first()
                         : AlertPlaces::leastCovering(arranged.areas, size(), corner(arranged.areas)));
    // Above a dialog opened over the window since.
    raise();
}
