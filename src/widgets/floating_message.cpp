/*
 * Keeps one message at a time in a window's strip. show() finds the strip, takes out the message
 * current() finds there and adds the new one, which later leaves by its timer or its close button.
 */
#include "widgets/floating_message.h"

#include <QTimer>

namespace {
const char *const kName = "floatingMessage";
}

FloatingMessage::FloatingMessage(const QString &text, Kind kind, int lifetimeMs)
    : StripMessage(QString(), text, kind)
{
    setObjectName(QLatin1String(kName));
    auto *lifetime = new QTimer(this);
    lifetime->setObjectName(QStringLiteral("floatingMessageTimer"));
    lifetime->setSingleShot(true);
    // Its time up, it goes once it is no longer read; by hand, at once.
    connect(lifetime, &QTimer::timeout, this, [this] {
        // The parent is looked up only when the signal comes, since the constructor is given none.
        if (auto *strip = qobject_cast<MessageStrip *>(parentWidget()))
            strip->expire(this);
        else
            deleteLater();
    });
    connect(this, &StripMessage::closeClicked, this, [this] {
        if (auto *strip = qobject_cast<MessageStrip *>(parentWidget()))
            strip->remove(this);
        else
            deleteLater();
    });
    // Zero means no timer at all here; a timer started with 0 would fire as soon as the event loop
    // runs.
    if (lifetimeMs != kUntilClosed)
        lifetime->start(lifetimeMs);
}

FloatingMessage *FloatingMessage::show(const QWidget *near, const QString &text, Kind kind, int lifetimeMs)
{
    // Without a strip nothing is made, so a caller must expect null.
    MessageStrip *strip = MessageStrip::of(near);
    if (!strip)
        return nullptr;
    if (FloatingMessage *old = current(near)) {
        // Found no more while it waits to be deleted.
        old->setObjectName(QString());
        strip->remove(old);
    }
    auto *message = new FloatingMessage(text, kind, lifetimeMs);
    strip->add(message);
    return message;
}

FloatingMessage *FloatingMessage::current(const QWidget *near)
{
    MessageStrip *strip = MessageStrip::of(near, false);
    return strip ? strip->findChild<FloatingMessage *>(QLatin1String(kName), Qt::FindDirectChildrenOnly) : nullptr;
}
