/*
 * Lays out twelve buttons in four rows of three and turns their clicks into signals, without
 * keeping what was typed. The constructor makes the keys through makeKey(), which gives them one
 * look and behaviour. The point and clear keys carry drawn icons in place of captions;
 * retranslate() sets these, at construction and again when the layout direction changes.
 */
#include "widgets/key_pad.h"

#include "widgets/theme.h"
#include "widgets/glyphs.h"

#include <QEvent>
#include <QGridLayout>
#include <QPainter>
#include <QPainterPath>
#include <QPushButton>

using Theme::Swatch;

namespace {

QString keyCss(const QColor &fill)
{
    // A held key shows its own colour at 80% opacity and loses the darker lower edge, so it seems
    // to sink.
    QColor pressed = fill;
    pressed.setAlphaF(0.8);
    return QStringLiteral("QPushButton { background: %1; color: white; border: none; border-bottom: 2px solid %3;"
                          " border-radius: 10px; font-size: 18px; font-weight: 700; padding: 0; }"
                          "QPushButton:pressed { background: %2; border-bottom: 0px; }")
        .arg(Theme::cssColor(fill), Theme::cssColor(pressed), Theme::cssColor(fill.darker(130)));
}

} // namespace

KeyPad::KeyPad(QWidget *parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("keyPad"));
    auto *grid = new QGridLayout(this);
    grid->setContentsMargins(8, 8, 8, 8);
    grid->setSpacing(8);
    for (int digit = 1; digit <= 9; ++digit) {
        QPushButton *key = makeKey(QStringLiteral("key%1").arg(digit), QString::number(digit), false);
        // Three keys to a row from the top: 1 lands at row 0, column 0, and 6 at (6 - 1) / 3 = 1,
        // (6 - 1) % 3 = 2.
        grid->addWidget(key, (digit - 1) / 3, (digit - 1) % 3);
        connect(key, &QPushButton::clicked, this, [this, digit] { Q_EMIT numberPressed(digit); });
    }
    // This key and the clear key must exist before the layout direction is set below: a change of
    // direction sends changeEvent(), which puts icons on both.
    m_decimal = makeKey(QStringLiteral("keyDecimal"), QString(), false);
    QPushButton *zero = makeKey(QStringLiteral("key0"), QStringLiteral("0"), false);
    m_clear = makeKey(QStringLiteral("keyClear"), QString(), true);
    // With an empty caption a screen reader would have nothing to say, so both icon keys get a
    // name.
    m_clear->setAccessibleName(QStringLiteral("C"));
    m_decimal->setAccessibleName(QStringLiteral("."));
    grid->addWidget(m_decimal, 3, 0);
    grid->addWidget(zero, 3, 1);
    grid->addWidget(m_clear, 3, 2);
    connect(zero, &QPushButton::clicked, this, [this] { Q_EMIT numberPressed(0); });
    connect(m_decimal, &QPushButton::clicked, this, &KeyPad::decimalPressed);
    connect(m_clear, &QPushButton::clicked, this, &KeyPad::clearPressed);
    // The keys keep their places in both languages: a row of digits reads 7 8 9, never 9 8 7.
    setLayoutDirection(Qt::LeftToRight);
    retranslate();
}

QPushButton *KeyPad::makeKey(const QString &objectName, const QString &caption, bool danger)
{
    auto *key = new QPushButton(caption, this);
    key->setObjectName(objectName);
    key->setFixedHeight(40);
    key->setMinimumWidth(48);
    key->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    // A tap must not take the keyboard focus away from the field being edited.
    key->setFocusPolicy(Qt::NoFocus);
    key->setCursor(Qt::PointingHandCursor);
    // A key held down reports one press, not a run of them.
    key->setAutoRepeat(false);
    key->setStyleSheet(keyCss(danger ? Theme::main(Swatch::Red) : Theme::primary));
    return key;
}

void KeyPad::retranslate()
{
    // Captions are the same in both languages; only the backspace symbol mirrors.
    m_decimal->setIcon(Glyphs::icon(Glyph::Dot, Qt::white, 18));
    m_decimal->setIconSize(QSize(18, 18));
    m_clear->setIcon(Glyphs::icon(Glyph::Backspace, Qt::white, 22, layoutDirection()));
    m_clear->setIconSize(QSize(22, 22));
}

void KeyPad::changeEvent(QEvent *event)
{
    // The base class handles the change first, then the icons are drawn for the new direction.
    QWidget::changeEvent(event);
    if (event->type() == QEvent::LayoutDirectionChange)
        retranslate();
}

// The widget paints its own rounded ground; outside the 12 pixel corners nothing is drawn, so the
// parent shows there.
void KeyPad::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(Theme::background);
    painter.drawRoundedRect(QRectF(rect()), 12, 12);
}
