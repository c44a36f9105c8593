#include "widgets/overlay_dialog.h"

#include "widgets/card_effect.h"
#include "widgets/message_strip.h"

#include <QApplication>
#include <QFrame>
#include <QWidgetItem>
#include <QKeyEvent>
#include <QLayout>
#include <QMouseEvent>
#include <QPainter>
#include <QParallelAnimationGroup>
#include <QPropertyAnimation>
#include <QPushButton>
#include <QScreen>
#include <QSequentialAnimationGroup>

namespace {
const QColor kBarrier(0, 0, 0, 138);
// The barrier left around a card.
constexpr int kMargin = 20;
// Above and below it in a window that keeps a message strip: the strip's rule frames the
// card's foot, and a screen 768 pixels high gives a tall card the room it had before the
// strip took its share.
constexpr int kMarginBesideStrip = 8;
}

OverlayDialog::OverlayDialog(QWidget *parent)
    : QDialog(parent, Qt::Dialog | Qt::FramelessWindowHint)
    , m_opener(parent)
    , m_card(new QFrame(this))
    , m_effect(new CardEffect(this))
    , m_opening(new QParallelAnimationGroup(this))
{
    setAttribute(Qt::WA_DeleteOnClose);
    // Clicks on the barrier end here; they never reach the window beneath.
    setAttribute(Qt::WA_NoMousePropagation);
    m_card->setObjectName(QStringLiteral("dialogCard"));
    m_card->setAttribute(Qt::WA_NoMousePropagation);
    m_card->setStyleSheet(QStringLiteral("QFrame#dialogCard { background: white; border-radius: 12px; }"));
    m_card->setGraphicsEffect(m_effect);
    attachToWindow();
    if (!m_host)
        setWindowModality(Qt::WindowModal);
    // The dialog was part of its opener once: it still goes with it, though it now lives
    // in the window; hidden at once, deleted once the opener's destruction is over.
    if (parent && parent != m_host) {
        connect(parent, &QObject::destroyed, this, [this] {
            m_focusBefore = nullptr; // it may be going too
            hide();
            deleteLater();
        });
    }
    m_focusWatch = connect(qApp, &QApplication::focusChanged, this,
                           [this](QWidget *, QWidget *now) { keepFocusInside(now); });
    // While the card fades in it is painted from a picture of it; after the last frame the
    // widgets inside it (a scroll area's page, say) stayed unpainted until something
    // repainted them: repaint them all.
    connect(m_opening, &QAbstractAnimation::finished, this, [this] {
        for (QWidget *widget : m_card->findChildren<QWidget *>())
            widget->update();
    });
}

OverlayDialog::~OverlayDialog()
{
    // ~QWidget takes the focus from the widgets inside, after this object's members and
    // those of the classes above it are gone: the focus is no longer this dialog's to keep.
    disconnect(m_focusWatch);
}

void OverlayDialog::attachToWindow()
{
    QWidget *host = m_opener ? m_opener->window() : nullptr;
    if (!host || host == this || host == m_host)
        return;
    if (m_host)
        m_host->removeEventFilter(this);
    m_host = host;
    // A child of the window, not a window: a translucent window needs a compositor.
    setParent(host, Qt::Widget);
    host->installEventFilter(this);
    coverHost();
}

void OverlayDialog::coverHost()
{
    // The window above its message strip: the strip stays in sight, and what it says
    // never stands over the dialog.
    if (m_host)
        setGeometry(m_host->rect().adjusted(0, 0, 0, -MessageStrip::keptBy(m_host)));
    else if (QScreen *s = screen())
        setGeometry(s->availableGeometry());
}

void OverlayDialog::placeCard()
{
    if (m_cardFillsWindow) {
        m_card->setGeometry(rect());
        return;
    }
    const int vertical = verticalMargin();
    const QRect area = rect().adjusted(kMargin, vertical, -kMargin, -vertical);
    if (area.isEmpty())
        return;
    const QWidgetItem item(m_card);
    const int width = qMin(item.sizeHint().width(), area.width());
    const auto preferredHeight = [&] {
        return qBound(m_card->minimumHeight(), item.hasHeightForWidth() ? item.heightForWidth(width) : item.sizeHint().height(),
                      m_card->maximumHeight());
    };
    int preferred = preferredHeight();
    if (!m_cardAnchor) {
        const auto centred = [&](int height) {
            return QRect(QPoint(area.x() + (area.width() - width) / 2, area.y() + (area.height() - height) / 2),
                         QSize(width, height));
        };
        m_card->setGeometry(centred(qMin(preferred, area.height())));
        if (!m_shownOnce)
            return;
        // Opening: the content laid out at the card's width once, so that the parts whose
        // height follows their width (wrapped texts in a scrolling part) ask for the right one.
        if (QLayout *layout = m_card->layout()) {
            layout->activate();
            preferred = preferredHeight();
        }
        const QRect opened = centred(qMin(preferred, area.height()));
        m_cardAnchor = opened.topLeft();
        m_cardHeight = opened.height();
        m_card->setGeometry(opened);
        return;
    }
    // Opened: the card keeps its corner and the height it opened with while its content
    // fits in it, the parts that can give way giving way. Content that cannot fit makes it
    // taller, down to the window's bottom margin, and then up as far as it must; back to
    // what fits, it is as it opened again.
    QPoint topLeft = *m_cardAnchor;
    const int least = qMin(cardLeastHeight(), m_card->maximumHeight());
    int height = m_cardHeight;
    if (least > height)
        height = qMax(least, qMin(preferred, area.bottom() + 1 - topLeft.y()));
    const int room = area.bottom() + 1 - topLeft.y();
    if (height > room) {
        if (least <= room) {
            height = room;
        } else {
            height = qMin(least, area.height());
            topLeft.setY(area.bottom() + 1 - height);
        }
    }
    m_card->setGeometry(QRect(topLeft, QSize(width, height)));
}

int OverlayDialog::cardLeastHeight() const
{
    const QWidgetItem item(m_card);
    const int width = m_card->width();
    const int least = item.hasHeightForWidth() ? item.minimumHeightForWidth(width) : item.minimumSize().height();
    return qMax(least, m_card->minimumHeight());
}

int OverlayDialog::cardRoom() const
{
    const int top = m_cardAnchor ? m_cardAnchor->y() : verticalMargin();
    return height() - verticalMargin() - top;
}

int OverlayDialog::verticalMargin() const
{
    return MessageStrip::keptBy(m_host) > 0 ? kMarginBesideStrip : kMargin;
}

void OverlayDialog::setCardFillsWindow(bool fills)
{
    m_cardFillsWindow = fills;
    placeCard();
}

bool OverlayDialog::isUnder(const QWidget *widget) const
{
    return widget == this || isAncestorOf(widget);
}

void OverlayDialog::setCardWidthRange(int minimum, int maximum)
{
    m_minCardWidth = minimum;
    m_maxCardWidth = maximum;
    if (isVisible()) {
        m_card->setFixedWidth(cardWidthFor(width() - 2 * kMargin));
        placeCard();
    }
}

void OverlayDialog::setOpeningAnimation(int fadeMs, const QEasingCurve &fadeCurve, qreal scaleFrom, int scaleMs,
                                        const QEasingCurve &scaleCurve)
{
    m_fadeMs = fadeMs;
    m_fadeCurve = fadeCurve;
    m_scaleFrom = scaleFrom;
    m_scaleMs = scaleMs;
    m_scaleCurve = scaleCurve;
}

int OverlayDialog::cardWidthFor(int availableWidth) const
{
    return qMax(m_minCardWidth, qMin(m_maxCardWidth, availableWidth));
}

void OverlayDialog::done(int outcome)
{
    if (m_closed)
        return;
    m_closed = true;
    m_opening->stop();
    if (m_closing)
        m_closing->stop();
    QDialog::done(outcome);
    std::optional<bool> value;
    if (outcome == True)
        value = true;
    else if (outcome == False)
        value = false;
    Q_EMIT closedWith(value);
}

void OverlayDialog::finishAnimated(int outcome)
{
    if (m_closed || m_closing)
        return;
    m_opening->stop();
    m_closing = new QSequentialAnimationGroup(this);
    auto *scale = new QPropertyAnimation(m_effect, "scale", m_closing);
    scale->setDuration(m_scaleMs);
    scale->setStartValue(m_effect->scale());
    scale->setEndValue(m_scaleFrom);
    scale->setEasingCurve(QEasingCurve::InCubic);
    auto *fade = new QPropertyAnimation(m_effect, "opacity", m_closing);
    fade->setDuration(m_fadeMs);
    fade->setStartValue(m_effect->opacity());
    fade->setEndValue(0.0);
    m_closing->addAnimation(scale);
    m_closing->addAnimation(fade);
    connect(fade, &QVariantAnimation::valueChanged, this, [this] { update(); });
    connect(m_closing, &QAbstractAnimation::finished, this, [this, outcome] {
        if (!m_closed && isVisible())
            done(outcome);
    });
    m_closing->start();
}

void OverlayDialog::setVisible(bool visible)
{
    if (visible && !isVisible()) {
        // The opener may have moved to another window since the dialog was made.
        attachToWindow();
        QWidget *focused = QApplication::focusWidget();
        m_focusBefore = focused && !isUnder(focused) ? focused : nullptr;
    }
    QDialog::setVisible(visible);
}

void OverlayDialog::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    if (m_host) {
        coverHost();
        raise();
        // As a dialog window opening would: the window comes to the front with the focus.
        if (!m_host->isActiveWindow())
            m_host->activateWindow();
        focusFirstField();
    }
    if (m_shownOnce)
        return;
    m_shownOnce = true;
    // Enter belongs to the focused field, never to a default button.
    for (QPushButton *button : findChildren<QPushButton *>()) {
        button->setAutoDefault(false);
        button->setDefault(false);
    }
    if (!m_host)
        coverHost();
    if (!m_cardFillsWindow)
        m_card->setFixedWidth(cardWidthFor(width() - 2 * kMargin));
    placeCard();
    if (m_fadeMs > 0) {
        auto *fade = new QPropertyAnimation(m_effect, "opacity", m_opening);
        fade->setDuration(m_fadeMs);
        fade->setStartValue(0.0);
        fade->setEndValue(1.0);
        fade->setEasingCurve(m_fadeCurve);
        connect(fade, &QVariantAnimation::valueChanged, this, [this] { update(); });
        m_opening->addAnimation(fade);
    }
    if (m_scaleMs > 0) {
        auto *scale = new QPropertyAnimation(m_effect, "scale", m_opening);
        scale->setDuration(m_scaleMs);
        scale->setStartValue(m_scaleFrom);
        scale->setEndValue(1.0);
        scale->setEasingCurve(m_scaleCurve);
        m_opening->addAnimation(scale);
    }
    if (m_opening->animationCount() > 0) {
        m_effect->setOpacity(m_fadeMs > 0 ? 0.0 : 1.0);
        m_effect->setScale(m_scaleMs > 0 ? m_scaleFrom : 1.0);
        m_opening->start();
    }
}

void OverlayDialog::hideEvent(QHideEvent *event)
{
    QDialog::hideEvent(event);
    // As a window closing would: the focus goes back where it was before the dialog.
    QWidget *focused = QApplication::focusWidget();
    if (m_host && (!focused || isUnder(focused)) && m_focusBefore && m_focusBefore->isVisible()
        && m_focusBefore->isEnabled())
        m_focusBefore->setFocus(Qt::ActiveWindowFocusReason);
}

void OverlayDialog::focusFirstField()
{
    QWidget *focused = QApplication::focusWidget();
    if (focused && isUnder(focused) && focused->isVisible())
        return;
    // As a window being activated would: the field focused last, else the first in the
    // tab chain, else the dialog itself so that Escape still reaches it.
    QWidget *target = focusWidget();
    if (!target || target == this || !target->isVisible() || !target->isEnabled())
        target = nextField(this, true);
    (target ? target : this)->setFocus(Qt::ActiveWindowFocusReason);
}

QWidget *OverlayDialog::nextField(QWidget *from, bool next) const
{
    // The tab chain runs through the whole window: keep to the stretch inside the dialog,
    // coming round at its ends.
    for (QWidget *w = from;;) {
        w = next ? w->nextInFocusChain() : w->previousInFocusChain();
        if (!w || w == from)
            return nullptr;
        if (w != this && isAncestorOf(w) && w->isVisible() && w->isEnabled() && !w->focusProxy()
            && (w->focusPolicy() & Qt::TabFocus) == Qt::TabFocus)
            return w;
    }
}

bool OverlayDialog::focusNextPrevChild(bool next)
{
    if (!m_host || !isVisible())
        return QDialog::focusNextPrevChild(next);
    QWidget *from = QApplication::focusWidget();
    QWidget *target = nextField(from && isUnder(from) ? from : this, next);
    if (!target)
        return false;
    target->setFocus(next ? Qt::TabFocusReason : Qt::BacktabFocusReason);
    return true;
}

void OverlayDialog::keepFocusInside(QWidget *now)
{
    if (!m_host || !isVisible() || !now || isUnder(now) || now->window() != m_host)
        return;
    // Widgets raised above the dialog (a dialog opened from it, a dropdown list) may take
    // the focus; what lies beneath may not.
    QWidget *top = now;
    while (top->parentWidget() && top->parentWidget() != m_host)
        top = top->parentWidget();
    const QObjectList &layers = m_host->children();
    if (top != m_host && layers.indexOf(top) > layers.indexOf(this))
        return;
    focusFirstField();
}

void OverlayDialog::resizeEvent(QResizeEvent *event)
{
    QDialog::resizeEvent(event);
    // A window of another size: the card is centred in it anew, as tall as its content.
    m_cardAnchor.reset();
    m_cardHeight = 0;
    if (m_shownOnce && !m_cardFillsWindow)
        m_card->setFixedWidth(cardWidthFor(width() - 2 * kMargin));
    placeCard();
}

bool OverlayDialog::event(QEvent *event)
{
    // The card's content asked for another size (a card with a layout posts this to its
    // parent, which has none).
    if (event->type() == QEvent::LayoutRequest)
        placeCard();
    return QDialog::event(event);
}

void OverlayDialog::paintEvent(QPaintEvent *)
{
    // Painted over the window's own picture of what lies beneath.
    QPainter painter(this);
    QColor barrier = kBarrier;
    barrier.setAlphaF(kBarrier.alphaF() * m_effect->opacity());
    painter.fillRect(rect(), barrier);
}

bool OverlayDialog::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_host && event->type() == QEvent::Resize)
        coverHost();
    return QDialog::eventFilter(watched, event);
}

void OverlayDialog::mousePressEvent(QMouseEvent *event)
{
    event->accept();
    if (!m_card->geometry().contains(event->position().toPoint()) && m_barrierDismissible)
        done(NoValue);
}

void OverlayDialog::keyPressEvent(QKeyEvent *event)
{
    QDialog::keyPressEvent(event);
    // Keys the dialog leaves alone end here, as they did in a window of its own.
    if (m_host)
        event->accept();
}
