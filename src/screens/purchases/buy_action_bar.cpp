/*
 * Lays out the purchase screen's action buttons and keeps their look in step with the state it is
 * handed. setState stores the state and refresh derives everything from it: colours, spinners, the
 * reason line and the reset button. A tap on a payment button goes through pressPayment, which
 * asks the same isPaymentUsable as the painting does, then emits the signal or shows the reason.
 * Grey buttons are not disabled in Qt's sense, because a disabled button would send no click and
 * could not explain itself. Symbols and texts sit in labels inside the buttons, created on first
 * use.
 */
#include "screens/purchases/buy_action_bar.h"

#include "l10n/s.h"
#include "widgets/button_spinner.h"
#include "widgets/floating_message.h"
#include "widgets/glyphs.h"
#include "widgets/icon_painter.h"
#include "widgets/line_icons.h"
#include "widgets/theme.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

using Theme::Swatch;

namespace {

enum BuyBarIcon { BuyIconMoney, BuyIconCard, BuyIconArrows, BuyIconClock, BuyIconRefresh };

// The symbols the shared sets lack: a card, two opposed arrows, a turning arrow.
QPainterPath buyBarStrokes(int icon)
{
    QPainterPath p;
    switch (icon) {
    case BuyIconCard:
        p.addRoundedRect(QRectF(3, 5.5, 18, 13), 2, 2);
        IconPainter::appendPolyline(p, {{3, 9.5}, {21, 9.5}});
        IconPainter::appendPolyline(p, {{6.5, 15}, {10, 15}});
        break;
    case BuyIconArrows:
        IconPainter::appendPolyline(p, {{4, 8}, {19, 8}});
        IconPainter::appendPolyline(p, {{15, 4}, {19, 8}, {15, 12}});
        IconPainter::appendPolyline(p, {{20, 16}, {5, 16}});
        IconPainter::appendPolyline(p, {{9, 12}, {5, 16}, {9, 20}});
        break;
    case BuyIconRefresh:
        // The path starts exactly where the arc does: centre (12, 12) and radius 7 put angle 0 at
        // (19, 12). From another point arcTo would first draw a connecting line. The 300 degrees
        // run counter-clockwise and leave a gap at the lower right; the arrowhead below has its
        // corner at (19, 11), next to the start.
        p.moveTo(19, 12);
        p.arcTo(QRectF(5, 5, 14, 14), 0, 300);
        IconPainter::appendPolyline(p, {{19, 6}, {19, 11}, {14, 11}});
        break;
    // Money and clock have no strokes here and would give an empty path; buyBarIcon takes them
    // from Glyphs before it gets this far.
    default:
        break;
    }
    return p;
}

QIcon buyBarIcon(int icon)
{
    switch (icon) {
    case BuyIconMoney:
        return Glyphs::icon(Glyph::Money, Qt::white, 20);
    case BuyIconClock:
        return Glyphs::icon(Glyph::Clock, Qt::white, 20);
    default: {
        QIcon out;
        const QPainterPath shape = buyBarStrokes(icon);
        IconPainter::addBothRatios(out, [&shape](qreal ratio) { return IconPainter::outlined(shape, Qt::white, 20, ratio); });
        return out;
    }
    }
}

// Passing the same colour twice gives a button that does not react to the pointer, which is how
// the grey state is made.
QString buyBarButtonCss(const QString &fill, const QString &hover)
{
    return QStringLiteral("QPushButton { background: %1; color: white; border: none; border-radius: 10px;"
                          " font-size: 15px; font-weight: 700; padding: 6px 14px; }"
                          "QPushButton:hover { background: %2; }")
        .arg(fill, hover);
}

const QString kBuyBarGrey = QStringLiteral("#BDBDBD");

} // namespace

void BuyActionBar::setButtonContent(QPushButton *button, const QIcon &icon, const QString &text)
{
    auto *iconLabel = button->findChild<QLabel *>(QStringLiteral("buttonIcon"));
    auto *textLabel = button->findChild<QLabel *>(QStringLiteral("buttonText"));
    // Both labels are created together, so testing one is enough. The first call installs a layout
    // on the button, which therefore must not have one yet; later calls just replace the content.
    if (!iconLabel) {
        iconLabel = new QLabel;
        iconLabel->setObjectName(QStringLiteral("buttonIcon"));
        textLabel = new QLabel;
        textLabel->setObjectName(QStringLiteral("buttonText"));
        textLabel->setStyleSheet(QStringLiteral("color: white; font-size: 15px; font-weight: 700; background: transparent;"));
        iconLabel->setStyleSheet(QStringLiteral("background: transparent;"));
        for (QLabel *label : {iconLabel, textLabel})
            label->setAttribute(Qt::WA_TransparentForMouseEvents);
        auto *layout = new QHBoxLayout(button);
        layout->setContentsMargins(8, 0, 8, 0);
        layout->setSpacing(8);
        layout->addStretch(1);
        layout->addWidget(iconLabel);
        layout->addWidget(textLabel);
        layout->addStretch(1);
    }
    iconLabel->setPixmap(icon.pixmap(20, 20));
    textLabel->setText(text);
    // The button's own text stays empty, so a screen reader needs the name from here.
    button->setAccessibleName(text);
    // A push button sizes itself by its own (empty) text: the row must leave room for
    // the label inside it (the Arabic "Find Item" was cut at 1024 pixels).
    button->setMinimumWidth(button->layout()->minimumSize().width());
}

namespace {

// While busy the labels give way to the spinner. Once idle the button's own icon is cleared,
// because the symbol is shown by a label and a second one would stand beside it.
void buyBarSetBusy(QPushButton *button, bool busy)
{
    for (QLabel *label : button->findChildren<QLabel *>())
        label->setVisible(!busy);
    if (!busy)
        button->setIcon(QIcon());
}

} // namespace

// These strings must match the type column of the table in the constructor: they are the keys that
// isPaymentUsable compares and paymentRequested carries.
const QStringList &BuyActionBar::paymentTypes()
{
    static const QStringList types = {QStringLiteral("Cash"), QStringLiteral("E-Payment"), QStringLiteral("Dual"),
                                      QStringLiteral("Delayed")};
    return types;
}

BuyActionBar::BuyActionBar(QWidget *parent)
    : QWidget(parent), m_find(new QPushButton), m_reset(new QPushButton), m_reason(new QLabel)
{
    setObjectName(QStringLiteral("buyActionBar"));
    // The bar holds the keyboard focus, so that a scanner's keys reach the screen.
    setFocusPolicy(Qt::StrongFocus);
    m_reason->setObjectName(QStringLiteral("paymentReason"));
    m_reason->setTextFormat(Qt::PlainText);
    m_reason->setAlignment(Qt::AlignCenter);
    m_reason->setStyleSheet(QStringLiteral("color: %1; font-size: 13px; font-weight: 600; background: transparent;")
                                .arg(Theme::cssColor(Theme::shade(Swatch::Orange, 900))));
    // Its room is kept while it is hidden: the lines table above does not jump.
    QSizePolicy keep = m_reason->sizePolicy();
    keep.setRetainSizeWhenHidden(true);
    m_reason->setSizePolicy(keep);
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(8, 2, 8, 6);
    column->setSpacing(4);
    column->addWidget(m_reason);
    auto *row = new QHBoxLayout;
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(8);
    column->addLayout(row);
    m_find->setObjectName(QStringLiteral("findItemButton"));
    m_reset->setObjectName(QStringLiteral("resetButton"));
    for (QPushButton *b : {m_find, m_reset}) {
        b->setCursor(Qt::PointingHandCursor);
        // Without focus of their own, the buttons leave the keyboard focus on the bar when they
        // are clicked.
        b->setFocusPolicy(Qt::NoFocus);
        b->setMinimumHeight(48);
        b->setIconSize(QSize(20, 20));
    }
    m_find->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    m_find->setStyleSheet(buyBarButtonCss(Theme::cssColor(Theme::primary), Theme::cssColor(Theme::primaryDark)));
    row->addWidget(m_find, 2);
    row->addSpacing(40);

    // The type is the key sent with the signal and differs from the label where needed:
    // "E-Payment" is shown as "Deposit".
    const struct
    {
        const char *type, *name;
        TextPair text;
        const char *colour;
        int icon;
    } specs[] = {
        {"Cash", "cashButton", {"Cash", "نقدي"}, "#43A047", BuyIconMoney},
        {"E-Payment", "depositButton", {"Deposit", "دفع إلكتروني"}, "#1E88E5", BuyIconCard},
        {"Dual", "dualButton", {"Dual", "مزدوج"}, "#8E24AA", BuyIconArrows},
        {"Delayed", "delayedButton", {"Delayed", "مؤجل"}, "#FB8C00", BuyIconClock},
    };
    for (const auto &spec : specs) {
        auto *button = new QPushButton;
        button->setObjectName(QString::fromLatin1(spec.name));
        button->setCursor(Qt::PointingHandCursor);
        button->setFocusPolicy(Qt::NoFocus);
        button->setMinimumHeight(48);
        button->setIconSize(QSize(20, 20));
        button->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
        const QString type = QString::fromLatin1(spec.type);
        // The type is captured by value, since the connection outlives the loop. The handler runs
        // for grey buttons too and leaves the decision to pressPayment.
        connect(button, &QPushButton::clicked, this, [this, type] { pressPayment(type); });
        row->addWidget(button, 2);
        m_payments.push_back({type, button, new ButtonSpinner(button, this), spec.text,
                              QString::fromLatin1(spec.colour), spec.icon});
    }
    auto *bar = new QFrame;
    bar->setFixedWidth(2);
    bar->setMinimumHeight(48);
    bar->setStyleSheet(QStringLiteral("background: %1;").arg(Theme::cssColor(Theme::primary)));
    row->addSpacing(4);
    row->addWidget(bar);
    row->addSpacing(4);
    m_reset->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    row->addWidget(m_reset, 2);

    connect(m_find, &QPushButton::clicked, this, &BuyActionBar::findItemRequested);
    connect(m_reset, &QPushButton::clicked, this, [this] {
        // The grey reset button still sends clicks, so the check is made here; unlike the payment
        // buttons it gives no message.
        if (isResetUsable())
            Q_EMIT resetRequested();
    });
    // Creates the labels and applies the first look. The default state is not valid, so the
    // payment buttons start grey.
    retranslate();
}

// Replaces the whole state: a field the caller leaves out falls back to its default instead of
// keeping its last value.
void BuyActionBar::setState(const State &state)
{
    m_state = state;
    refresh();
}

bool BuyActionBar::isPaymentUsable(const QString &type) const
{
    // With a valid purchase and no supplier, "Cash" is usable while "Delayed" is not.
    if (type == QLatin1String("Delayed") && !m_state.hasSupplier)
        return false;
    return m_state.valid && !m_state.processing;
}

QString BuyActionBar::disabledReason(const QString &type) const
{
    // "Delayed" gives its own reason, whatever makes it inactive.
    if (type == QLatin1String("Delayed"))
        return S::t("Delayed payment requires customer", "الدفع المؤجل يتطلب عميلًا");
    // For an unusable button this means a save is running, as a valid purchase blocks the other
    // types for no other reason.
    if (m_state.valid)
        return S::t("Transaction not available", "العملية غير متاحة");
    return m_state.firstError.isEmpty() ? S::t("Invalid transaction", "عملية غير صالحة") : m_state.firstError;
}

void BuyActionBar::pressPayment(const QString &type)
{
    if (isPaymentUsable(type))
        Q_EMIT paymentRequested(type);
    else
        FloatingMessage::show(this, disabledReason(type), FloatingMessage::Kind::Warning, 2000);
}

void BuyActionBar::refresh()
{
    // Style sheets are set only when a look changes: setting one polishes the button again.
    for (const Payment &p : m_payments) {
        const bool usable = isPaymentUsable(p.type);
        // The property remembers the look last applied. It is unset on the first pass and so
        // differs from both true and false, which makes sure the first style sheet is set. It must
        // be updated after this comparison.
        if (p.button->property("usable") != QVariant(usable))
            p.button->setStyleSheet(buyBarButtonCss(usable ? p.colour : kBuyBarGrey,
                                                    usable ? QColor(p.colour).darker(115).name() : kBuyBarGrey));
        p.button->setProperty("usable", usable);
        buyBarSetBusy(p.button, m_state.processing);
        if (m_state.processing) {
            p.spinner->start();
        } else {
            p.spinner->stop();
            // Sets the text again on each idle pass, so a language change made during a save
            // appears once the save has ended.
            setButtonContent(p.button, buyBarIcon(p.icon), p.text.shown());
        }
    }
    // Grey payment buttons always say why, whichever one the clerk looks at.
    QString reason;
    // Takes the first unusable button in order. An invalid purchase stops at "Cash" and shows
    // firstError; a valid one without a supplier passes three buttons and stops at "Delayed" with
    // its own reason. During a save all of them are unusable, yet no reason is shown.
    if (!m_state.processing) {
        for (const Payment &p : m_payments) {
            if (!isPaymentUsable(p.type)) {
                reason = disabledReason(p.type);
                break;
            }
        }
    }
    m_reason->setText(reason);
    m_reason->setVisible(!reason.isEmpty());
    const bool reset = isResetUsable();
    if (m_reset->property("usable") != QVariant(reset))
        m_reset->setStyleSheet(buyBarButtonCss(reset ? Theme::cssColor(Theme::shade(Swatch::Red, 700)) : kBuyBarGrey,
                                               reset ? Theme::cssColor(Theme::shade(Swatch::Red, 900)) : kBuyBarGrey));
    m_reset->setProperty("usable", reset);
}

// The payment buttons and the reason line get their texts through refresh. A firstError from the
// caller stays in the language it was written in until the next setState.
void BuyActionBar::retranslate()
{
    setButtonContent(m_find, LineIcons::icon(LineIcon::Search, Qt::white, 20), S::t("Find Item", "البحث عن العنصر"));
    setButtonContent(m_reset, buyBarIcon(BuyIconRefresh), S::t("Reset", "إعادة ضبط"));
    refresh();
}
