/*
 * Builds a grid of push buttons and turns each click into a signal for the owner and, for the keys
 * that type, into a synthetic key event sent to the line edit that was set. The constructor
 * connects the signal first and the typing second, and Qt runs the slots in that order, so the
 * owner hears of a key before the field's text changes. The field is held weakly and can be
 * swapped or dropped between clicks. Icons are set apart from making the buttons, because one of
 * them depends on the layout direction.
 */
#include "screens/selling/modern_keypad.h"

#include "widgets/glyphs.h"
#include "widgets/theme.h"

#include <QCoreApplication>
#include <QEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

using Theme::Swatch;

namespace {
// Shared by the digit keys and the action keys, so that rows mixing both kinds line up.
constexpr int kKeyHeight = 48;
}

ModernKeypad::ModernKeypad(QWidget *parent)
    : QWidget(parent)
    , m_clear(makeActionKey(QStringLiteral("keyClear"), Theme::main(Swatch::Red)))
    , m_backspace(makeActionKey(QStringLiteral("keyBackspace"), Theme::main(Swatch::Orange)))
    , m_enter(makeActionKey(QStringLiteral("keyEnter"), Theme::main(Swatch::Green)))
{
    setObjectName(QStringLiteral("modernKeypad"));
    auto *grid = new QGridLayout;
    grid->setContentsMargins(0, 0, 0, 0);
    grid->setSpacing(8);
    // Places count from the top left: 7 gives row (7 - 1) / 3 = 2 and column (7 - 1) % 3 = 0, so 1
    // 2 3 is the top row and 7 8 9 the third. Row 3 is left for clear, zero and point.
    for (int digit = 1; digit <= 9; ++digit) {
        const QString caption = QString::number(digit);
        QPushButton *key = makeKey(QStringLiteral("key%1").arg(digit), caption);
        grid->addWidget(key, (digit - 1) / 3, (digit - 1) % 3);
        connect(key, &QPushButton::clicked, this, [this, caption] { Q_EMIT numberPressed(caption); });
    }
    QPushButton *zero = makeKey(QStringLiteral("key0"), QStringLiteral("0"));
    QPushButton *point = makeKey(QStringLiteral("keyDecimal"), QStringLiteral("."));
    grid->addWidget(m_clear, 3, 0);
    grid->addWidget(zero, 3, 1);
    grid->addWidget(point, 3, 2);
    connect(zero, &QPushButton::clicked, this, [this] { Q_EMIT numberPressed(QStringLiteral("0")); });
    connect(point, &QPushButton::clicked, this, &ModernKeypad::decimalPressed);
    connect(m_clear, &QPushButton::clicked, this, &ModernKeypad::clearPressed);
    connect(m_backspace, &QPushButton::clicked, this, &ModernKeypad::backspacePressed);
    connect(m_enter, &QPushButton::clicked, this, &ModernKeypad::enterPressed);
    // Typed into the field, if there is one, once the key is reported.
    for (int digit = 0; digit <= 9; ++digit) {
        // The lookup relies on the object names given through makeKey() above; under another name
        // a key would come back null here and would report its digit without typing it.
        connect(findChild<QPushButton *>(QStringLiteral("key%1").arg(digit)), &QPushButton::clicked, this,
                [this, digit] { typeKey(Qt::Key(Qt::Key_0 + digit), QString::number(digit)); });
    }
    connect(point, &QPushButton::clicked, this, [this] { typeKey(Qt::Key_Period, QStringLiteral(".")); });
    connect(m_backspace, &QPushButton::clicked, this, [this] { typeKey(Qt::Key_Backspace, QString()); });
    connect(m_clear, &QPushButton::clicked, this, [this] {
        if (!m_field)
            return;
        // One Backspace over the full selection reaches the field as a typed edit; clear() would
        // change the text without emitting textEdited. An empty field stays as it is.
        m_field->selectAll();
        typeKey(Qt::Key_Backspace, QString());
    });

    auto *lastRow = new QHBoxLayout;
    lastRow->setSpacing(8);
    lastRow->addWidget(m_backspace, 1);
    lastRow->addWidget(m_enter, 1);

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(8);
    layout->addLayout(grid);
    layout->addLayout(lastRow);
    // The keys keep their places in both languages: a row of digits reads 7 8 9, never 9 8 7.
    setLayoutDirection(Qt::LeftToRight);
    // setLayoutDirection() leads to changeEvent() only when the direction really changes, so a
    // keypad that was left-to-right already gets its icons from this call.
    retranslate();
}

void ModernKeypad::setField(QLineEdit *field)
{
    // Not owned: the QPointer turns null when the field is destroyed, and the keys then only
    // report.
    m_field = field;
}

void ModernKeypad::typeKey(Qt::Key key, const QString &text)
{
    // The signal of the key has already gone out by now, so only the typing is dropped.
    if (!m_field || !m_field->isEnabled())
        return;
    QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier, text);
    // sendEvent() delivers at once and does not take the event over, so it can live on the stack.
    // The field needs no focus to receive it.
    QCoreApplication::sendEvent(m_field, &press);
    QKeyEvent release(QEvent::KeyRelease, key, Qt::NoModifier, text);
    QCoreApplication::sendEvent(m_field, &release);
}

QPushButton *ModernKeypad::makeKey(const QString &objectName, const QString &caption)
{
    auto *key = new QPushButton(caption, this);
    key->setObjectName(objectName);
    key->setFixedHeight(kKeyHeight);
    key->setMinimumWidth(56);
    key->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    // A click must not take the focus from the field being filled, or its focus-out handling would
    // run in the middle of an entry.
    key->setFocusPolicy(Qt::NoFocus);
    key->setCursor(Qt::PointingHandCursor);
    key->setStyleSheet(QStringLiteral("QPushButton { background: %1; color: %2; border: 1px solid %3; border-radius: 12px;"
                                      " font-size: 22px; font-weight: 700; padding: 0; }"
                                      "QPushButton:hover { background: %4; }"
                                      "QPushButton:pressed { background: %5; }")
                           .arg(Theme::cssColor(Theme::card), Theme::cssColor(Theme::shade(Swatch::Indigo, 700)),
                                Theme::cssColor(Theme::shade(Swatch::Grey, 300)),
                                Theme::cssColor(Theme::shade(Swatch::Indigo, 50)),
                                Theme::cssColor(Theme::shade(Swatch::Indigo, 100))));
    return key;
}

// Makes a key without caption or icon. retranslate() sets the icon and names the colour again, so
// a new tint has to be changed in both places.
QPushButton *ModernKeypad::makeActionKey(const QString &objectName, const QColor &tint)
{
    auto *key = new QPushButton(this);
    key->setObjectName(objectName);
    key->setFixedHeight(kKeyHeight);
    key->setMinimumWidth(56);
    key->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    key->setFocusPolicy(Qt::NoFocus);
    key->setCursor(Qt::PointingHandCursor);
    key->setIconSize(QSize(24, 24));
    // Separate copies of the tint, as each use has its own opacity: 12% at rest, 40% for the
    // border, 25% while pressed.
    QColor fill = tint;
    fill.setAlphaF(0.12);
    QColor border = tint;
    border.setAlphaF(0.4);
    QColor pressed = tint;
    pressed.setAlphaF(0.25);
    key->setStyleSheet(QStringLiteral("QPushButton { background: %1; border: 1px solid %2; border-radius: 12px; padding: 0; }"
                                      "QPushButton:pressed { background: %3; }")
                           .arg(Theme::cssColor(fill), Theme::cssColor(border), Theme::cssColor(pressed)));
    return key;
}

void ModernKeypad::retranslate()
{
    m_clear->setIcon(Glyphs::icon(Glyph::Close, Theme::main(Swatch::Red), 24));
    m_backspace->setIcon(Glyphs::icon(Glyph::Backspace, Theme::main(Swatch::Orange), 24, layoutDirection()));
    m_enter->setIcon(Glyphs::icon(Glyph::Check, Theme::main(Swatch::Green), 24));
}

void ModernKeypad::changeEvent(QEvent *event)
{
    QWidget::changeEvent(event);
    // layoutDirection() already holds the new value here, so the backspace icon can be redrawn
    // from it.
    if (event->type() == QEvent::LayoutDirectionChange)
        retranslate();
}
