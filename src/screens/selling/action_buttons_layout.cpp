/*
 * Turns clicks and keys on the selling screen's bar into signals, after checking whether the
 * action is allowed. setState copies what matters about the active tab into flags, and refresh
 * paints the buttons from them. Clicks and keys for a checkout meet in pressTransaction, which
 * emits the request or shows why it is refused. Buttons are never disabled, only greyed, so a
 * click on a grey checkout button can still be answered with a reason.
 */
#include "screens/selling/action_buttons_layout.h"

#include "l10n/s.h"
#include "models/sell_tab.h"
#include "widgets/button_spinner.h"
#include "widgets/floating_message.h"
#include "widgets/theme.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QPushButton>

using Theme::Swatch;

namespace {
// Passing the same colour twice gives a button that does not react to the pointer, which is how
// refresh draws an unusable one.
QString buttonCss(const QString &fill, const QString &hover)
{
    return QStringLiteral("QPushButton { background: %1; color: white; border: none; border-radius: 10px;"
                          " font-size: 15px; font-weight: 700; padding: 4px 8px; }"
                          "QPushButton:hover { background: %2; }"
                          "QPushButton:pressed { padding: 6px 10px; }")
        .arg(fill, hover);
}
const QString kGrey = QStringLiteral("#BDBDBD");
} // namespace

const QStringList &ActionButtonsLayout::transactionTypes()
{
    static const QStringList types = {QStringLiteral("Cash"), QStringLiteral("E-Payment"), QStringLiteral("Dual"),
                                      QStringLiteral("Delayed")};
    return types;
}

ActionButtonsLayout::ActionButtonsLayout(QWidget *parent)
    : QWidget(parent), m_services(new QPushButton), m_preview(new QPushButton), m_reset(new QPushButton)
{
    setObjectName(QStringLiteral("actionButtonsLayout"));
    setFocusPolicy(Qt::StrongFocus);
    auto *row = new QHBoxLayout(this);
    row->setContentsMargins(8, 6, 8, 6);
    row->setSpacing(8);
    m_services->setObjectName(QStringLiteral("servicesButton"));
    m_preview->setObjectName(QStringLiteral("pricePreviewButton"));
    m_reset->setObjectName(QStringLiteral("resetButton"));
    // The buttons refuse the keyboard focus, so clicking one does not pull it away from where it
    // was; the bar itself can take it.
    for (QPushButton *b : {m_services, m_preview, m_reset}) {
        b->setCursor(Qt::PointingHandCursor);
        b->setFocusPolicy(Qt::NoFocus);
        b->setMinimumHeight(46);
        b->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    }
    m_services->setStyleSheet(buttonCss(Theme::cssColor(Theme::main(Swatch::Indigo)), Theme::cssColor(Theme::shade(Swatch::Indigo, 700))));
    m_preview->setStyleSheet(buttonCss(QStringLiteral("#009688"), QStringLiteral("#00796B")));
    row->addWidget(m_services, 1);
    row->addWidget(m_preview, 1);
    row->addSpacing(50);

    // The type is what the signal carries, the text is what the user reads, and the key is only a
    // caption suffix: "Deposit" becomes "Deposit F8". The key itself is bound in handleKey, so the
    // two must be changed together. The order here should match transactionTypes.
    const struct
    {
        const char *type, *name;
        TextPair text;
        const char *key, *colour;
    } specs[] = {
        {"Cash", "cashButton", {"Cash", "نقدي"}, " F7", "#43A047"},
        {"E-Payment", "depositButton", {"Deposit", "دفع إلكتروني"}, " F8", "#1E88E5"},
        {"Dual", "dualButton", {"Dual", "مزدوج"}, " F9", "#8E24AA"},
        {"Delayed", "delayedButton", {"Delayed", "مؤجل"}, " F10", "#FB8C00"},
    };
    for (const auto &spec : specs) {
        auto *button = new QPushButton;
        button->setObjectName(QString::fromLatin1(spec.name));
        button->setCursor(Qt::PointingHandCursor);
        button->setFocusPolicy(Qt::NoFocus);
        button->setMinimumHeight(46);
        button->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
        const QString type = QString::fromLatin1(spec.type);
        connect(button, &QPushButton::clicked, this, [this, type] { pressTransaction(type); });
        row->addWidget(button, 1);
        // The key stays a bare pointer, which is sound because it points to a string literal and
        // not into the local array.
        m_checkouts.push_back({type, button, new ButtonSpinner(button, this), spec.text, spec.key,
                               QString::fromLatin1(spec.colour)});
    }
    auto *bar = new QFrame;
    bar->setFixedWidth(2);
    bar->setMinimumHeight(46);
    bar->setStyleSheet(QStringLiteral("background: %1;").arg(Theme::cssColor(Theme::primary)));
    row->addWidget(bar);
    row->addWidget(m_reset, 1);

    connect(m_services, &QPushButton::clicked, this, &ActionButtonsLayout::addServiceRequested);
    connect(m_preview, &QPushButton::clicked, this, &ActionButtonsLayout::pricePreviewRequested);
    // Checked here because a grey Reset still receives clicks.
    connect(m_reset, &QPushButton::clicked, this, [this] {
        if (isResetUsable())
            Q_EMIT resetRequested();
    });
    retranslate();
    refresh();
}

void ActionButtonsLayout::setState(const SellTab *tab, bool isProcessing)
{
    // The tab is read now and its pointer is not kept, so this must be called again after the tab
    // changes. Without a tab all flags are false and the checkouts and Reset turn grey.
    m_valid = tab && tab->isValidForCheckout();
    m_hasCustomer = tab && tab->customer().has_value();
    m_hasChanges = tab && tab->hasChanges();
    const QStringList errors = tab ? tab->validationErrors() : QStringList();
    m_firstError = errors.isEmpty() ? QString() : errors.first();
    m_processing = isProcessing;
    refresh();
}

bool ActionButtonsLayout::isTransactionUsable(const QString &type) const
{
    // Delayed payment needs a customer on top of the common conditions: a valid tab without one
    // can be paid by Cash but not Delayed.
    if (type == QLatin1String("Delayed") && !m_hasCustomer)
        return false;
    return m_valid && !m_processing;
}

bool ActionButtonsLayout::isResetUsable() const
{
    return m_hasChanges;
}

void ActionButtonsLayout::pressTransaction(const QString &type)
{
    // Comes first because a running checkout also makes each type unusable; without this, a second
    // press would show a warning about a tab that may be perfectly valid.
    if (m_processing)
        return;
    if (isTransactionUsable(type))
        Q_EMIT transactionRequested(type);
    else
        showDisabledReason(type);
}

void ActionButtonsLayout::showDisabledReason(const QString &type)
{
    QString message;
    if (type == QLatin1String("Delayed"))
        message = S::t("Delayed payment requires customer", "الدفع المؤجل يتطلب عميلًا");
    else if (!m_firstError.isEmpty())
        message = m_firstError;
    else
        message = S::t("Invalid transaction", "معاملة غير صالحة");
    FloatingMessage::show(this, message, FloatingMessage::Kind::Warning, 2000);
}

bool ActionButtonsLayout::handleKey(int key)
{
    // A key does what its button's click does: a tab that cannot be sold says why.
    auto checkout = [this](const QString &type) {
        pressTransaction(type);
        return true;
    };
    switch (key) {
    case Qt::Key_F7:
        return checkout(QStringLiteral("Cash"));
    case Qt::Key_F8:
        return checkout(QStringLiteral("E-Payment"));
    case Qt::Key_F9:
        return checkout(QStringLiteral("Dual"));
    case Qt::Key_F10:
        return checkout(QStringLiteral("Delayed"));
    // The price preview and services requests have no condition here: they are sent even without a
    // tab or during a checkout, so the receiver decides.
    case Qt::Key_F6:
        Q_EMIT pricePreviewRequested();
        return true;
    case Qt::Key_S:
        Q_EMIT addServiceRequested();
        return true;
    case Qt::Key_R:
    case Qt::Key_Escape:
        if (isResetUsable())
            Q_EMIT resetRequested();
        return true;
    default:
        return false;
    }
}

void ActionButtonsLayout::refresh()
{
    // Style sheets are set only when a look changes: setting one polishes the button again.
    for (const Checkout &c : m_checkouts) {
        // The "usable" property remembers the look last painted. On the first pass it is unset and
        // matches neither value, so each button gets its first style sheet. The hover colour
        // divides the brightness by 1.15: for #43A047 it falls from 160 to about 139.
        const bool usable = isTransactionUsable(c.type);
        if (c.button->property("usable") != QVariant(usable))
            c.button->setStyleSheet(buttonCss(usable ? c.colour : kGrey, usable ? QColor(c.colour).darker(115).name() : kGrey));
        c.button->setProperty("usable", usable);
        // The caption is blanked to make room for the spinner. This also holds when the language
        // changes during a checkout, since retranslate ends here.
        if (m_processing) {
            c.button->setText(QString());
            c.spinner->start();
        } else if (c.button->text().isEmpty() || c.button->property("processing").toBool()) {
            c.spinner->stop();
            c.button->setIcon(QIcon());
        }
        // Written only after the branch above has read it: there it still tells whether the
        // previous pass was processing, and so whether a spinner has to be stopped.
        c.button->setProperty("processing", m_processing);
        if (!m_processing)
            c.button->setText(c.text.shown() + QString::fromLatin1(c.key));
    }
    const bool reset = isResetUsable();
    // Same comparison as for the checkouts, but Reset follows the tab's changes alone, so a tab
    // that cannot be sold can still be cleared.
    if (m_reset->property("usable") != QVariant(reset))
        m_reset->setStyleSheet(buttonCss(reset ? Theme::cssColor(Theme::shade(Swatch::Red, 700)) : kGrey,
                                         reset ? Theme::cssColor(Theme::shade(Swatch::Red, 900)) : kGrey));
    m_reset->setProperty("usable", reset);
}

void ActionButtonsLayout::retranslate()
{
    m_services->setText(S::t("Services", "الخدمات"));
    m_preview->setText(S::t("Price Preview", "عرض سعر") + QStringLiteral(" F6"));
    m_reset->setText(S::t("Reset", "إعادة ضبط"));
    // The checkout captions are set there, from their text pairs, together with the key suffix.
    refresh();
}
