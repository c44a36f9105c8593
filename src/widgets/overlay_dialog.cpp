#include "widgets/overlay_dialog.h"

#include "widgets/card_effect.h"

#include <QFrame>
#include <QGridLayout>
#include <QMouseEvent>
#include <QPainter>
#include <QParallelAnimationGroup>
#include <QPropertyAnimation>
#include <QPushButton>
#include <QScreen>
#include <QSequentialAnimationGroup>

namespace {
const QColor kBarrier(0, 0, 0, 138);
}

OverlayDialog::OverlayDialog(QWidget *parent)
    : QDialog(parent, Qt::Dialog | Qt::FramelessWindowHint)
    , m_card(new QFrame(this))
    , m_effect(new CardEffect(this))
    , m_opening(new QParallelAnimationGroup(this))
{
    setAttribute(Qt::WA_TranslucentBackground);
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowModality(Qt::WindowModal);
    m_card->setObjectName(QStringLiteral("dialogCard"));
    m_card->setAttribute(Qt::WA_NoMousePropagation);
    m_card->setStyleSheet(QStringLiteral("QFrame#dialogCard { background: white; border-radius: 12px; }"));
    m_card->setGraphicsEffect(m_effect);
    m_card->installEventFilter(this);
    auto *layout = new QGridLayout(this);
    layout->setContentsMargins(20, 20, 20, 20);
    layout->addWidget(m_card, 0, 0, Qt::AlignCenter);
}

void OverlayDialog::setCardWidthRange(int minimum, int maximum)
{
    m_minCardWidth = minimum;
    m_maxCardWidth = maximum;
    if (isVisible())
        m_card->setFixedWidth(cardWidthFor(width() - 40));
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

void OverlayDialog::coverParentWindow()
{
    if (QWidget *owner = parentWidget() ? parentWidget()->window() : nullptr; owner && owner != this) {
        setGeometry(owner->geometry());
        return;
    }
    if (QScreen *s = screen())
        setGeometry(s->availableGeometry());
}

void OverlayDialog::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    if (m_shownOnce)
        return;
    m_shownOnce = true;
    // Enter belongs to the focused field, never to a default button.
    for (QPushButton *button : findChildren<QPushButton *>()) {
        button->setAutoDefault(false);
        button->setDefault(false);
    }
    coverParentWindow();
    m_card->setFixedWidth(cardWidthFor(width() - 40));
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

void OverlayDialog::resizeEvent(QResizeEvent *event)
{
    QDialog::resizeEvent(event);
    if (m_shownOnce)
        m_card->setFixedWidth(cardWidthFor(width() - 40));
}

void OverlayDialog::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    QColor barrier = kBarrier;
    barrier.setAlphaF(kBarrier.alphaF() * m_effect->opacity());
    // Replace what was there: not every window system clears a translucent window.
    painter.setCompositionMode(QPainter::CompositionMode_Source);
    painter.fillRect(rect(), barrier);
}

bool OverlayDialog::eventFilter(QObject *watched, QEvent *event)
{
    // The card's old place must be repainted too: the dialog's background is translucent.
    if (watched == m_card && (event->type() == QEvent::Resize || event->type() == QEvent::Move))
        update();
    return QDialog::eventFilter(watched, event);
}

void OverlayDialog::mousePressEvent(QMouseEvent *event)
{
    if (!m_card->geometry().contains(event->position().toPoint()) && m_barrierDismissible) {
        event->accept();
        done(NoValue);
        return;
    }
    QDialog::mousePressEvent(event);
}
