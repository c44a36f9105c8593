/*
 * Paints a hoverable option card by hand and puts three of them, with a cancel button, into an
 * overlay dialog. The hover state of a card drives one number, m_progress, from 0 at rest to 1
 * under the pointer; growth, shadow depth and arrow position are computed from it at paint time. A
 * left click on a card reaches choose() with the card's key, which closes the dialog and then
 * emits chosen(). Texts are set through retranslate(), which the constructor calls last and which
 * can be called again for another language.
 */
#include "screens/sales/credit_debit_return_option.h"

#include "l10n/s.h"
#include "widgets/document_type_badge.h"
#include "widgets/glyphs.h"
#include "widgets/line_icons.h"
#include "widgets/theme.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QPushButton>
#include <QVBoxLayout>
#include <QVariantAnimation>

using Theme::Swatch;

namespace {

constexpr int kOptionCardMargin = 8; // room for the hover growth and the shadow
constexpr qreal kOptionCardRadius = 16;

} // namespace

AdjustmentOptionCard::AdjustmentOptionCard(const QColor &from, const QColor &to, QWidget *parent)
    : QWidget(parent), m_from(from), m_to(to), m_hover(new QVariantAnimation(this))
{
    // 130 + 2 * 8 = 146 high. At full hover the card grows by 5 %, which is 3.25 above and below
    // and fits the margin.
    setFixedHeight(kHeight + 2 * kOptionCardMargin);
    setMinimumWidth(120);
    setCursor(Qt::PointingHandCursor);
    setAttribute(Qt::WA_Hover);
    m_hover->setDuration(kHoverMs);
    // Start, end and duration are only first values here; onHover() sets them anew for each run.
    m_hover->setStartValue(0.0);
    m_hover->setEndValue(1.0);
    m_hover->setEasingCurve(QEasingCurve::InOutCubic);
    connect(m_hover, &QVariantAnimation::valueChanged, this, [this](const QVariant &value) {
        m_progress = value.toReal();
        update();
    });
}

void AdjustmentOptionCard::setTexts(const QString &title, const QString &subtitle)
{
    m_title = title;
    m_subtitle = subtitle;
    // The card paints its text itself, so assistive tools learn its title from the accessible
    // name.
    setAccessibleName(title);
    update();
}

void AdjustmentOptionCard::setSymbol(const QPixmap &symbol)
{
    m_symbol = symbol;
    update();
}

// Halfway through the hover, at progress 0.5, the scale is 1.025 and the elevation 8.
qreal AdjustmentOptionCard::scale() const
{
    return 1.0 + 0.05 * m_progress;
}

qreal AdjustmentOptionCard::elevation() const
{
    return 4.0 + 8.0 * m_progress;
}

void AdjustmentOptionCard::onHover(bool hovered)
{
    // A repeated report of the same state must not restart a running animation.
    if (m_hovered == hovered)
        return;
    m_hovered = hovered;
    // From wherever the animation stands, toward its end or back to rest.
    const qreal from = m_progress;
    // The progress was copied to `from` beforehand, because m_progress follows whatever value the
    // animation reports.
    m_hover->stop();
    m_hover->setStartValue(from);
    m_hover->setEndValue(hovered ? 1.0 : 0.0);
    // The time shrinks with the way left, so the speed stays about the same. Leaving at progress
    // 0.25 takes 50 ms back to 0; entering at 0.25 takes 150 ms up to 1.
    m_hover->setDuration(int(kHoverMs * (hovered ? 1.0 - from : from)));
    // Nothing left to animate, as when the pointer leaves before the first step: the end value is
    // set directly.
    if (m_hover->duration() <= 0) {
        m_progress = hovered ? 1.0 : 0.0;
        update();
        return;
    }
    m_hover->start();
}

void AdjustmentOptionCard::enterEvent(QEnterEvent *event)
{
    QWidget::enterEvent(event);
    onHover(true);
}

void AdjustmentOptionCard::leaveEvent(QEvent *event)
{
    QWidget::leaveEvent(event);
    onHover(false);
}

void AdjustmentOptionCard::mouseReleaseEvent(QMouseEvent *event)
{
    QWidget::mouseReleaseEvent(event);
    // A press that is dragged off and released outside chooses nothing. The margin around the
    // painted card still counts as the card.
    if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint()))
        Q_EMIT clicked();
}

void AdjustmentOptionCard::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    // The card at its resting size; the positions below are measured from this box.
    const QRectF box = QRectF(rect()).adjusted(kOptionCardMargin, kOptionCardMargin, -kOptionCardMargin, -kOptionCardMargin);
    const bool rtl = layoutDirection() == Qt::RightToLeft;

    // Scaling works from the origin, so the origin is moved to the card's centre and back. Without
    // that the card would grow toward the bottom right.
    painter.translate(box.center());
    painter.scale(scale(), scale());
    painter.translate(-box.center());

    // The shadow in the first colour at 30 %, blurred by the elevation, half of it downward.
    const qreal blur = elevation();
    // Six layers of 5 % opacity, the largest first. Where they all overlap they come to 1 -
    // 0.95^6, about 26 %.
    const int steps = 6;
    for (int i = steps; i >= 1; --i) {
        QColor shade = m_from;
        shade.setAlphaF(0.3 / steps);
        const qreal grow = blur * i / steps;
        painter.setPen(Qt::NoPen);
        painter.setBrush(shade);
        // Each layer grows by half of `grow` on every side and moves down by half the blur. At
        // rest the outermost has grow 4 and blur 4: it ends level with the card at the top and 4
        // below it at the bottom.
        painter.drawRoundedRect(box.adjusted(-grow / 2, -grow / 2 + blur / 2, grow / 2, grow / 2 + blur / 2),
                                kOptionCardRadius + grow / 2, kOptionCardRadius + grow / 2);
    }

    QPainterPath shape;
    shape.addRoundedRect(box, kOptionCardRadius, kOptionCardRadius);
    QLinearGradient gradient(box.topLeft(), box.bottomRight());
    gradient.setColorAt(0, m_from);
    gradient.setColorAt(1, m_to);
    painter.fillPath(shape, gradient);

    // Two faint circles in the corners.
    painter.save();
    // The circles are centred on the corners and would spill over the card's edge without the
    // clip; restore() lifts it again for the texts.
    painter.setClipPath(shape);
    painter.setPen(Qt::NoPen);
    painter.setBrush(QColor(255, 255, 255, 28));
    painter.drawEllipse(QPointF(rtl ? box.left() : box.right(), box.top()), 42, 42);
    painter.setBrush(QColor(255, 255, 255, 20));
    painter.drawEllipse(QPointF(rtl ? box.right() : box.left(), box.bottom()), 30, 30);
    painter.restore();

    const qreal pad = 14;
    // The symbol's box sits on the side where reading starts, and the title takes the rest of the
    // row.
    const QRectF iconBox(rtl ? box.right() - pad - 36 : box.left() + pad, box.top() + pad, 36, 36);
    // The pen is still off from the shadow loop, so this box has no outline.
    painter.setBrush(QColor(255, 255, 255, 50));
    painter.drawRoundedRect(iconBox, 8, 8);
    if (!m_symbol.isNull()) {
        // Measured in layout units, so a 44 pixel pixmap with pixel ratio 2 counts as 22 and is
        // centred with 7 free on either side.
        const QSizeF size = m_symbol.deviceIndependentSize();
        painter.drawPixmap(QPointF(iconBox.center().x() - size.width() / 2, iconBox.center().y() - size.height() / 2), m_symbol);
    }

    // The side is already chosen for the direction; AlignAbsolute keeps Qt from mirroring it a
    // second time.
    const Qt::Alignment leading = Qt::AlignAbsolute | (rtl ? Qt::AlignRight : Qt::AlignLeft);
    QFont titleFont = font();
    titleFont.setPixelSize(15);
    titleFont.setBold(true);
    painter.setFont(titleFont);
    painter.setPen(Qt::white);
    // On a card 200 wide, read left to right, the symbol ends at 50 and the title runs from 58 to
    // 186, which makes it 128 wide.
    const QRectF titleRect = rtl ? QRectF(box.left() + pad, iconBox.top(), iconBox.left() - 8 - box.left() - pad, iconBox.height())
                                 : QRectF(iconBox.right() + 8, iconBox.top(), box.right() - pad - iconBox.right() - 8, iconBox.height());
    painter.drawText(titleRect, leading | Qt::AlignVCenter | Qt::TextWordWrap, m_title);

    QFont subtitleFont = font();
    subtitleFont.setPixelSize(12);
    painter.setFont(subtitleFont);
    painter.setPen(QColor(255, 255, 255, 230));
    // Drawn without word wrap: the two lines come from the line break within the text.
    const QRectF subtitleRect(box.left() + pad, iconBox.bottom() + 8, box.width() - 2 * pad, 36);
    painter.drawText(subtitleRect, leading | Qt::AlignTop, m_subtitle);

    // The forward arrow at the foot, moved 4 units forward while hovered.
    const qreal shift = 4 * m_progress * (rtl ? -1 : 1);
    // The back arrow, requested for the opposite direction, points forward.
    const QPixmap arrow = Glyphs::pixmap(Glyph::ArrowBack, Qt::white, 18, 2.0, rtl ? Qt::LeftToRight : Qt::RightToLeft);
    // In a right-to-left layout the arrow stands at the left and the shift is negative, so it
    // still moves toward the card's edge.
    const qreal arrowX = rtl ? box.left() + pad + shift : box.right() - pad - 18 + shift;
    painter.drawPixmap(QPointF(arrowX, box.bottom() - pad - 18), arrow);
}

// The cards and the button are created without a parent; the layouts on card() take them in below.
CreditDebitReturnOption::CreditDebitReturnOption(QWidget *parent)
    : OverlayDialog(parent)
    , m_credit(new AdjustmentOptionCard(QColor(0x66, 0x7E, 0xEA), QColor(0x76, 0x4B, 0xA2)))
    , m_debit(new AdjustmentOptionCard(QColor(0x11, 0x99, 0x8E), QColor(0x38, 0xEF, 0x7D)))
    , m_return(new AdjustmentOptionCard(QColor(0xFC, 0x46, 0x6B), QColor(0x3F, 0x5E, 0xFB)))
    , m_cancel(new QPushButton)
{
    setObjectName(QStringLiteral("creditDebitReturnOption"));
    setCardWidthRange(420, kMaxWidth);
    card()->setMaximumHeight(kMaxHeight);
    card()->setStyleSheet(QStringLiteral("QFrame#dialogCard { background: white; border-radius: 20px; }"));
    setOpeningAnimation(300, QEasingCurve::InOutCubic, 0.7, 300, QEasingCurve::OutElastic);

    m_credit->setObjectName(QStringLiteral("creditCard"));
    m_debit->setObjectName(QStringLiteral("debitCard"));
    m_return->setObjectName(QStringLiteral("returnCard"));
    m_credit->setSymbol(Glyphs::pixmap(Glyph::Receipt, Qt::white, 22));
    m_debit->setSymbol(LineIcons::pixmap(LineIcon::AddCircle, Qt::white, 22));
    m_return->setSymbol(DocumentTypes::pixmap(DocumentTypes::Symbol::Undo, Qt::white, 22));
    // These keys are the ones optionCard() looks up and chosen() reports, so they have to change
    // together.
    connect(m_credit, &AdjustmentOptionCard::clicked, this, [this] { choose(QStringLiteral("credit")); });
    connect(m_debit, &AdjustmentOptionCard::clicked, this, [this] { choose(QStringLiteral("debit")); });
    connect(m_return, &AdjustmentOptionCard::clicked, this, [this] { choose(QStringLiteral("return")); });

    m_cancel->setObjectName(QStringLiteral("cancelButton"));
    m_cancel->setCursor(Qt::PointingHandCursor);
    m_cancel->setMinimumHeight(42);
    m_cancel->setStyleSheet(QStringLiteral("QPushButton { background: %1; border: none; border-radius: 10px; color: %2;"
                                           " font-size: 15px; font-weight: 600; padding: 6px 14px; }"
                                           "QPushButton:hover { background: %3; }")
                                .arg(Theme::cssColor(Theme::shade(Swatch::Grey, 100)),
                                     Theme::cssColor(Theme::shade(Swatch::Grey, 800)),
                                     Theme::cssColor(Theme::shade(Swatch::Grey, 200))));
    connect(m_cancel, &QPushButton::clicked, this, [this] { done(NoValue); });

    auto *cards = new QHBoxLayout;
    cards->setSpacing(4);
    // Equal stretch gives equal widths. At the narrowest, 420 less 32 for margins and 8 for gaps
    // leaves about 126 for each card, just above its minimum of 120.
    cards->addWidget(m_credit, 1);
    cards->addWidget(m_debit, 1);
    cards->addWidget(m_return, 1);
    auto *layout = new QVBoxLayout(card());
    layout->setContentsMargins(16, 12, 16, 16);
    layout->setSpacing(8);
    layout->addLayout(cards);
    layout->addWidget(m_cancel);
    retranslate();
}

// An unknown key gives null.
AdjustmentOptionCard *CreditDebitReturnOption::optionCard(const QString &key) const
{
    if (key == QLatin1String("credit"))
        return m_credit;
    if (key == QLatin1String("debit"))
        return m_debit;
    if (key == QLatin1String("return"))
        return m_return;
    return nullptr;
}

// Keep the line breaks in the subtitles: the cards do not wrap them.
void CreditDebitReturnOption::retranslate()
{
    m_credit->setTexts(S::t("Credit Note", "إشعار دائن"),
                       S::t("Issue refund or\nprice reduction", "إصدار استرداد أو\nتخفيض سعر"));
    m_debit->setTexts(S::t("Debit Note", "إشعار مدين"),
                      S::t("Additional charges\nor corrections", "رسوم إضافية\nأو تصحيحات"));
    m_return->setTexts(S::t("Return", "إرجاع"), S::t("Process customer\nreturn", "معالجة إرجاع\nالعميل"));
    m_cancel->setText(S::t("Cancel", "إلغاء"));
}

void CreditDebitReturnOption::choose(const QString &key)
{
    // A further click after the dialog has closed must not report a second choice.
    if (isClosed())
        return;
    // Closed first: the dialog the answer opens comes over the list, not over the chooser.
    done(True);
    Q_EMIT chosen(key);
}
