/*
 * Paints one toast as a rounded card with a shadow and runs its entry and exit from a single
 * animation value between 0 and 1. The first show starts the animation; applyProgress turns each
 * value into a position and an opacity, and dismiss plays the same range backwards until
 * dismissed() goes out. With a parent, the close button is the toast's sibling, so Qt neither
 * moves, hides nor deletes it along with the toast: the event handlers and placeClose do the first
 * two, the destructor the last.
 */
#include "app/custom_snackbar_content.h"

#include "widgets/card_effect.h"
#include "widgets/glyphs.h"
#include "widgets/theme.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QPushButton>
#include <QVBoxLayout>
#include <QVariantAnimation>

namespace {
Theme::Swatch swatchFor(bool isError) { return isError ? Theme::Swatch::Red : Theme::Swatch::Orange; }
} // namespace

// The labels and the room are created without a parent; the row layout installed on the toast
// adopts them. The texts get what the fixed parts leave of the width: 300 - 16 - 12 for the
// margins, - 40 - 26 for symbol and room, - 2 x 12 for the gaps, so 182 pixels.
CustomSnackbarContent::CustomSnackbarContent(const QString &title, const QString &message, bool isError,
                                             QWidget *parent)
    : QWidget(parent)
    , m_isError(isError)
    , m_symbol(new QLabel)
    , m_title(new QLabel(title))
    , m_message(new QLabel(message))
    , m_closeRoom(new QWidget)
    // Beside the toast, over its room: the toast lets clicks through, its children too.
    , m_close(new QPushButton(parent ? parent : this))
    , m_closeFade(new CardEffect(m_close))
    , m_animation(new QVariantAnimation(this))
{
    setObjectName(QStringLiteral("toast"));
    // Alerts are not among what alerts keep clear of.
    setProperty("alertLayer", true);
    // What lies under the toast takes the clicks; the close mark stands above it.
    if (parent)
        setAttribute(Qt::WA_TransparentForMouseEvents);
    setAttribute(Qt::WA_StyledBackground, false);
    setFixedWidth(kWidth);
    const Theme::Swatch swatch = swatchFor(isError);

    m_symbol->setObjectName(QStringLiteral("toastSymbol"));
    m_symbol->setFixedSize(40, 40);
    m_symbol->setAlignment(Qt::AlignCenter);
    m_symbol->setStyleSheet(QStringLiteral("background: %1; border-radius: 8px;")
                                .arg(Theme::cssColor(Theme::shade(swatch, 100))));
    m_title->setObjectName(QStringLiteral("toastTitle"));
    // Plain text shows a title such as "<b>" as typed; QLabel would otherwise guess whether it is
    // markup.
    m_title->setTextFormat(Qt::PlainText);
    m_title->setWordWrap(true);
    m_title->setStyleSheet(QStringLiteral("color: %1; font-size: 16px; font-weight: 600; background: transparent;")
                               .arg(Theme::cssColor(Theme::shade(swatch, 800))));
    m_message->setObjectName(QStringLiteral("toastMessage"));
    m_message->setTextFormat(Qt::PlainText);
    m_message->setWordWrap(true);
    m_message->setStyleSheet(QStringLiteral("color: %1; font-size: 14px; background: transparent;")
                                 .arg(Theme::cssColor(Theme::shade(swatch, 700))));
    m_close->setObjectName(QStringLiteral("toastClose"));
    // As a child of the parent the button needs this mark itself; the toast's own does not cover
    // it.
    m_close->setProperty("alertLayer", true);
    // The button takes ownership of the effect, so m_closeFade is valid only while m_close is.
    m_close->setGraphicsEffect(m_closeFade);
    m_close->setFixedSize(26, 26);
    m_closeRoom->setFixedSize(m_close->size());
    // The layout can move the room without moving or resizing the toast, so the room is watched
    // itself.
    m_closeRoom->installEventFilter(this);
    // A click on the mark leaves the keyboard focus where the user is typing.
    m_close->setFocusPolicy(Qt::NoFocus);
    m_close->setCursor(Qt::PointingHandCursor);
    m_close->setIconSize(QSize(18, 18));
    m_close->setStyleSheet(QStringLiteral("QPushButton { border: none; padding: 0; border-radius: 13px; background: transparent; }"
                                          "QPushButton:hover { background: %1; }")
                               .arg(Theme::cssColor(Theme::shade(swatch, 100))));

    auto *texts = new QVBoxLayout;
    texts->setSpacing(4);
    texts->addWidget(m_title);
    texts->addWidget(m_message);
    texts->addStretch(1);
    auto *row = new QHBoxLayout(this);
    row->setContentsMargins(16, 16, 12, 16 + kSpaceBelow);
    row->setSpacing(12);
    row->addWidget(m_symbol, 0, Qt::AlignTop);
    row->addLayout(texts, 1);
    row->addWidget(m_closeRoom, 0, Qt::AlignTop);

    auto *effect = new CardEffect(this);
    setGraphicsEffect(effect);
    m_animation->setDuration(300);
    m_animation->setStartValue(0.0);
    m_animation->setEndValue(1.0);
    connect(m_animation, &QVariantAnimation::valueChanged, this, [this](const QVariant &v) { applyProgress(v.toReal()); });
    // The entry ends with finished() too; only the end of an exit is reported.
    connect(m_animation, &QAbstractAnimation::finished, this, [this] {
        if (m_dismissing)
            Q_EMIT dismissed();
    });
    connect(m_close, &QPushButton::clicked, this, &CustomSnackbarContent::dismiss);
    applyProgress(0.0);
    retranslate();
    // An explicit hide keeps the button down when the parent is shown; placeClose brings it up
    // with the toast.
    if (parent)
        m_close->hide();
}

CustomSnackbarContent::~CustomSnackbarContent()
{
    // A button that is the toast's own child is left to QWidget's destructor. The QPointer is null
    // if the parent has already deleted it.
    if (m_close && m_close->parent() != this)
        delete m_close;
}

void CustomSnackbarContent::retranslate()
{
    // Title and message come from the caller, already in the active language.
    const Theme::Swatch swatch = swatchFor(m_isError);
    m_symbol->setPixmap(Glyphs::pixmap(m_isError ? Glyph::Error : Glyph::Warning, Theme::shade(swatch, 700), 24,
                                       devicePixelRatio()));
    if (m_close)
        m_close->setIcon(Glyphs::icon(Glyph::Close, Theme::shade(swatch, 600), 18));
}

void CustomSnackbarContent::dismiss()
{
    if (m_dismissing)
        return;
    // Set before the animation starts, as the finished handler and showEvent both read it. Nothing
    // in this class hides or deletes the toast afterwards: that is left to the receiver of
    // dismissed().
    m_dismissing = true;
    m_animation->stop();
    m_animation->setDirection(QAbstractAnimation::Backward);
    m_animation->setCurrentTime(m_started ? m_animation->currentTime() : m_animation->duration());
    m_animation->start();
}

void CustomSnackbarContent::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    placeClose();
    // The entry plays once: a toast hidden with its window and shown again does not slide in anew.
    if (m_started || m_dismissing)
        return;
    m_started = true;
    m_animation->start();
}

void CustomSnackbarContent::hideEvent(QHideEvent *event)
{
    QWidget::hideEvent(event);
    if (m_close && m_close->parent() != this)
        m_close->hide();
}

bool CustomSnackbarContent::event(QEvent *event)
{
    const bool done = QWidget::event(event);
    switch (event->type()) {
    case QEvent::Move:
    case QEvent::Resize:
    case QEvent::LayoutRequest:
        placeClose();
        break;
    // Raising the button sends this event to the button, not to the toast, so it does not come
    // back here.
    case QEvent::ZOrderChange:
        if (m_close && m_close->parent() != this)
            m_close->raise();
        break;
    default:
        break;
    }
    return done;
}

bool CustomSnackbarContent::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_closeRoom && (event->type() == QEvent::Move || event->type() == QEvent::Resize))
        placeClose();
    return QWidget::eventFilter(watched, event);
}

void CustomSnackbarContent::placeClose()
{
    if (!m_close)
        return;
    if (m_close->parent() == this) {
        m_close->move(m_closeRoom->pos());
        return;
    }
    // A sibling is placed in the parent's coordinates: a toast at (700, 20) with its room at (262,
    // 16) puts the button at (962, 36).
    m_close->move(pos() + m_closeRoom->pos());
    if (isVisible() && m_close->isHidden()) {
        m_close->show();
        m_close->raise();
    }
}

void CustomSnackbarContent::setPlace(const QPoint &place)
{
    m_place = place;
    // Where it comes to rest, for the messages placed while it slides in.
    setProperty("restingPlace", QRect(place, size()));
    // Reapplying the current progress keeps a slide under way and only changes where it is
    // heading.
    applyProgress(m_progress);
}

void CustomSnackbarContent::applyProgress(qreal t)
{
    // Slides in from one full width beyond its place at the window's trailing edge.
    static const QEasingCurve slide(QEasingCurve::OutCubic);
    static const QEasingCurve fade(QEasingCurve::OutQuad);
    m_progress = t;
    const int away = isRightToLeft() ? -width() : width();
    // At t = 0.5 the slide curve gives 0.875, so a 300 pixel wide toast is still 37.5, rounded to
    // 38, pixels away, while the fade curve already gives an opacity of 0.75.
    move(m_place + QPoint(qRound((1.0 - slide.valueForProgress(t)) * away), 0));
    // The cast relies on the CardEffect set in the constructor before the first call; no other
    // kind of effect may replace it.
    static_cast<CardEffect *>(graphicsEffect())->setOpacity(fade.valueForProgress(t));
    if (m_close)
        m_closeFade->setOpacity(fade.valueForProgress(t));
}

void CustomSnackbarContent::paintEvent(QPaintEvent *)
{
    const Theme::Swatch swatch = swatchFor(m_isError);
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    // The shadow fades out inside the widget on every side (the space below holds its
    // longest part), or the widget's border cuts it off.
    constexpr int kElevation = 2;
    const QMarginsF room = Theme::shadowMargins(kElevation);
    // The half pixel centres the 1 pixel border on a pixel row: at a height of 100 the card ends
    // at 87.5 and its border fills row 87.
    const QRectF card = QRectF(rect()).adjusted(room.left(), room.top(), -room.right(), -kSpaceBelow - 0.5);
    Theme::paintShadow(painter, card, 12, kElevation);
    painter.setPen(QPen(Theme::shade(swatch, 300), 1));
    painter.setBrush(Theme::shade(swatch, 50));
    painter.drawRoundedRect(card, 12, 12);
}
