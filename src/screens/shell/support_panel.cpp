/*
 * Keeps a clickable bar above a details area and animates between the closed and the open height.
 * setOpen() is the one place that changes the state; the animation then updates m_height and emits
 * heightChanged(). The panel never resizes itself: whoever places it has to follow that signal and
 * read currentHeight(). Card clicks leave as copyRequested(), so the clipboard is not touched
 * here.
 */
#include "screens/shell/support_panel.h"

#include "l10n/s.h"
#include "screens/shell/support_card.h"
#include "widgets/divider.h"
#include "widgets/shell_icons.h"
#include "widgets/theme.h"

#include <QEvent>
#include <QGraphicsOpacityEffect>
#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QVBoxLayout>
#include <QVariantAnimation>

#ifndef SARVO_SUPPORT_EMAIL
// Used when the build defines no value of its own. A definition must be a quoted literal, because
// email() hands it to QStringLiteral.
#define SARVO_SUPPORT_EMAIL "support@sarvo-kassor.com"
#endif
#ifndef SARVO_SUPPORT_PHONE
#define SARVO_SUPPORT_PHONE "+966 11 000 0000"
#endif

using Theme::Swatch;

namespace {
// Shared by the height animation and the fade of the details, so both take equally long.
constexpr int kAnimationMs = 300;
} // namespace

SupportPanel::SupportPanel(QWidget *parent)
    : QWidget(parent)
    , m_animation(new QVariantAnimation(this))
{
    setObjectName(QStringLiteral("supportPanel"));
    setAttribute(Qt::WA_TranslucentBackground);

    m_bar = new QWidget(this);
    m_bar->setObjectName(QStringLiteral("supportBar"));
    m_bar->setFixedHeight(kBarHeight);
    m_bar->setCursor(Qt::PointingHandCursor);
    // A plain QWidget has no click signal, so eventFilter() watches the bar's mouse releases.
    m_bar->installEventFilter(this);
    m_agentIcon = new QLabel(m_bar);
    m_barText = new QLabel(m_bar);
    m_barText->setObjectName(QStringLiteral("supportBarText"));
    m_barText->setStyleSheet(QStringLiteral("color: %1; font-size: 15px; font-weight: 600;").arg(Theme::cssColor(Theme::primaryDark)));
    m_arrow = new QLabel(m_bar);
    auto *barRow = new QHBoxLayout(m_bar);
    barRow->setContentsMargins(24, 0, 24, 0);
    barRow->setSpacing(10);
    barRow->addStretch(1);
    barRow->addWidget(m_agentIcon);
    barRow->addWidget(m_barText);
    barRow->addWidget(m_arrow);
    barRow->addStretch(1);

    m_details = new QWidget(this);
    m_details->setObjectName(QStringLiteral("supportDetails"));
    auto *divider = Divider::line();
    m_emailCard = new SupportCard(ShellIcon::Email, email(), m_details);
    m_emailCard->setObjectName(QStringLiteral("emailSupportCard"));
    m_phoneCard = new SupportCard(ShellIcon::Phone, phone(), m_details);
    m_phoneCard->setObjectName(QStringLiteral("phoneSupportCard"));
    connect(m_emailCard, &QAbstractButton::clicked, this, [this] {
        Q_EMIT copyRequested(email(), S::t("Email Support", "دعم عبر البريد الإلكتروني"));
    });
    connect(m_phoneCard, &QAbstractButton::clicked, this, [this] { Q_EMIT copyRequested(phone(), S::t("Phone", "هاتف")); });
    auto *cards = new QHBoxLayout;
    cards->setSpacing(16);
    cards->addWidget(m_emailCard, 1);
    cards->addWidget(m_phoneCard, 1);
    auto *detailsLayout = new QVBoxLayout(m_details);
    detailsLayout->setContentsMargins(24, 0, 24, 20);
    detailsLayout->setSpacing(16);
    detailsLayout->addWidget(divider);
    detailsLayout->addLayout(cards);
    m_details->hide();

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(m_bar);
    layout->addWidget(m_details);
    layout->addStretch(1);

    m_animation->setDuration(kAnimationMs);
    m_animation->setEasingCurve(QEasingCurve::InOutCubic);
    connect(m_animation, &QVariantAnimation::valueChanged, this, [this](const QVariant &value) {
        m_height = value.toInt();
        Q_EMIT heightChanged();
    });
    // The details are hidden only once the closing has run out, so they stay visible while the
    // panel shrinks. Opening ends here too, hence the check of m_open.
    connect(m_animation, &QVariantAnimation::finished, this, [this] {
        if (!m_open)
            m_details->hide();
    });
    retranslate();
}

QString SupportPanel::email() { return QStringLiteral(SARVO_SUPPORT_EMAIL); }

QString SupportPanel::phone() { return QStringLiteral(SARVO_SUPPORT_PHONE); }

int SupportPanel::openHeight() const
{
    return kBarHeight + m_details->sizeHint().height();
}

void SupportPanel::setOpen(bool open)
{
    // Setting the present state again restarts no animation and emits no openChanged().
    if (open == m_open)
        return;
    // Stored before the rest, because retranslate() below picks the arrow from it and the finished
    // handler reads it.
    m_open = open;
    if (open) {
        m_details->show();
        // The widget owns its effect and the effect owns the fade animation. Reopening during an
        // unfinished fade therefore replaces the old effect and deletes its animation with it.
        // Once the fade is over, the effect is removed and the details are drawn directly.
        auto *fade = new QGraphicsOpacityEffect(m_details);
        fade->setOpacity(0.0);
        m_details->setGraphicsEffect(fade);
        auto *fadeIn = new QVariantAnimation(fade);
        fadeIn->setStartValue(0.0);
        fadeIn->setEndValue(1.0);
        fadeIn->setDuration(kAnimationMs);
        connect(fadeIn, &QVariantAnimation::valueChanged, fade, [fade](const QVariant &v) { fade->setOpacity(v.toReal()); });
        connect(fadeIn, &QVariantAnimation::finished, m_details, [this] { m_details->setGraphicsEffect(nullptr); });
        fadeIn->start();
    }
    m_animation->stop();
    // Starts from the height of the moment, so a click halfway reverses without a jump: closing at
    // 120 runs from 120 down to 60.
    m_animation->setStartValue(m_height);
    m_animation->setEndValue(open ? openHeight() : kBarHeight);
    m_animation->start();
    retranslate();
    Q_EMIT openChanged(open);
}

void SupportPanel::retranslate()
{
    m_barText->setText(S::t("24/7 Support Available", "الدعم متاح على مدار الساعة"));
    m_emailCard->setTitle(S::t("Email Support", "دعم عبر البريد الإلكتروني"));
    m_phoneCard->setTitle(S::t("Phone Support", "دعم عبر الهاتف"));
    refreshIcons();
}

void SupportPanel::refreshIcons()
{
    // Icons are made for the current pixel ratio; the arrow points down while the panel is open
    // and up while it is closed.
    const qreal dpr = devicePixelRatioF();
    m_agentIcon->setPixmap(ShellIcons::pixmap(ShellIcon::SupportAgent, Theme::primary, 24, false, Qt::LeftToRight, dpr));
    m_arrow->setPixmap(ShellIcons::pixmap(m_open ? ShellIcon::ChevronDown : ShellIcon::ChevronUp, Theme::primary, 22, false,
                                          Qt::LeftToRight, dpr));
    m_emailCard->refreshIcons();
    m_phoneCard->refreshIcons();
}

bool SupportPanel::eventFilter(QObject *watched, QEvent *event)
{
    // Counts as a click only if the left button is released inside the bar, so a press dragged off
    // it does nothing. The position is relative to the bar and is compared with the bar's own
    // rectangle.
    if (watched == m_bar && event->type() == QEvent::MouseButtonRelease) {
        auto *mouse = static_cast<QMouseEvent *>(event);
        if (mouse->button() == Qt::LeftButton && m_bar->rect().contains(mouse->position().toPoint())) {
            toggle();
            return true;
        }
    }
    return QWidget::eventFilter(watched, event);
}

void SupportPanel::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF area(rect());
    QPainterPath shape;
    // The shape reaches 24 px below the widget, as far as its corner radius, and the clip cuts
    // that part off. At a height of 60 it is 84 high, and its lower corners begin to curve at 60,
    // just out of sight.
    shape.addRoundedRect(area.adjusted(0, 0, 0, 24), 24, 24); // rounded top corners only
    painter.setClipRect(area);
    // Painted before the white shape, which then covers the shadow's inner part.
    Theme::paintShadow(painter, area.adjusted(0, 4, 0, 24), 24, 6);
    painter.setPen(Qt::NoPen);
    painter.setBrush(Qt::white);
    painter.drawPath(shape);
}
