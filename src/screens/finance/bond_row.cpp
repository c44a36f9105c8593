/*
 * Shows one voucher as a row of five columns and turns its type code into a label and a colour.
 * The constructor builds the widgets once and ends with setBond, which keeps a copy of the
 * voucher, fills the texts that are set as they come and then calls retranslate. That call fills
 * the rest from the kept copy, so it can also run alone after a change of language. A row can
 * therefore take another voucher or another language without new widgets, as long as the copy is
 * stored before the texts are drawn from it.
 */
#include "screens/finance/bond_row.h"

#include "l10n/s.h"
#include "l10n/text_pair.h"
#include "utils/double_actions.h"
#include "widgets/currency_symbol.h"
#include "widgets/line_icons.h"
#include "widgets/list_row_parts.h"
#include "widgets/theme.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLocale>
#include <QPushButton>
#include <QVBoxLayout>

using Theme::Swatch;

namespace {

struct BondTypeText
{
    const char *code;
    TextPair text;
};

// Searched from the top by typeLabel, so the order has no effect while the codes differ. The three
// codes that BondScreen produces are worded again in its bondTypeTranslation; change both
// together.
const BondTypeText kBondTypes[] = {
    {"incoming", {"Receipt voucher", "سند قبض"}},
    {"outgoing", {"Bill of exchange", "سند صرف"}},
    {"transfer", {"Transfer", "تحويل"}},
    {"sale_cash", {"Sale Cash", "بيع نقدي"}},
    {"sale_epayment", {"Sale Depoist", "بيع عن طريق الإيداع"}},
    {"sale_delayed", {"Sale Delayed", "بيع آجل"}},
    {"sale_dual_cash", {"Sale Dual Cash", "بيع مزدوج نقدي"}},
    {"sale_dual_epayment", {"Sale Dual Deposit", "بيع مزدوج عن طريق الإيداع"}},
    {"credit_note", {"Credit Note", "إشعار دائن"}},
    {"debit_note", {"Debit Note", "إشعار مدين"}},
    {"return", {"Return", "إرجاع"}},
    {"purchase_return", {"Purchase Return", "إرجاع مشتريات"}},
    {"purchase_cash", {"Purchase Cash", "شراء نقدي"}},
    {"purchase_epayment", {"Purchase Depoist", "شراء عن طريق الإيداع"}},
    {"purchase_delayed", {"Purchase Delayed", "شراء آجل"}},
    {"purchase_dual_cash", {"Purchase Dual Cash", "شراء مزدوج نقدي"}},
    {"purchase_dual_epayment", {"Purchase Dual Depoist", "شراء مزدوج عن طريق الإيداع"}},
    {"purchase", {"Purchase", "شراء"}},
    {"opening_balance", {"Opening balance", "رصيد افتتاحي"}},
};

// A one-line label that ends its text with an ellipsis when its cell is too narrow.
class BondRowElidedLabel : public QLabel
{
public:
    // Keeps the whole text apart from the label's own, which may be cut. The tooltip still gives
    // the full text.
    void setFullText(const QString &text)
    {
        m_full = text;
        setToolTip(text);
        elide();
    }

protected:
    // Cuts again from m_full and not from the shown text, so letters lost in a narrow cell come
    // back when it widens.
    void resizeEvent(QResizeEvent *event) override
    {
        QLabel::resizeEvent(event);
        elide();
    }

private:
    // At least 40 pixels are assumed: a cell 25 wide is cut as for 40, one 200 wide as for 200.
    // This leaves some text even before the layout has given the label a width.
    void elide() { setText(fontMetrics().elidedText(m_full, Qt::ElideRight, qMax(40, width()))); }

    QString m_full;
};

// Plain text shows a name holding "<b>" as written. The Ignored policy keeps a long name from
// widening its column, which is what makes the ellipsis necessary.
BondRowElidedLabel *bondRowNameLabel(const QString &objectName)
{
    auto *label = new BondRowElidedLabel;
    label->setObjectName(objectName);
    label->setTextFormat(Qt::PlainText);
    label->setStyleSheet(QStringLiteral("font-size: 13px; background: transparent;"));
    label->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    return label;
}

// The css passed in must end with a semicolon, because another declaration is appended to it.
QLabel *bondRowLabel(const QString &css, const QString &objectName)
{
    auto *label = new QLabel;
    label->setObjectName(objectName);
    label->setTextFormat(Qt::PlainText);
    label->setStyleSheet(css + QStringLiteral(" background: transparent;"));
    label->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    return label;
}

} // namespace

// The match is exact and counts letter case, so "Incoming" is returned unchanged while "incoming"
// is translated.
QString BondRow::typeLabel(const QString &type)
{
    for (const BondTypeText &entry : kBondTypes)
        if (type == QLatin1String(entry.code))
            return entry.text.shown();
    return type;
}

QColor BondRow::typeColour(const QString &type)
{
    if (type == QLatin1String("incoming"))
        return Theme::shade(Swatch::Green, 700);
    if (type == QLatin1String("outgoing"))
        return Theme::shade(Swatch::Red, 700);
    if (type == QLatin1String("transfer"))
        return Theme::shade(Swatch::Blue, 700);
    return QColor(0x54, 0x6E, 0x7A); // blue-grey
}

// The C locale keeps the date's digits and order the same in both languages; the clock part comes
// from the shared row helper.
QString BondRow::timeText(const QDateTime &createdAt)
{
    return QLocale::c().toString(createdAt, QStringLiteral("yyyy-MM-dd   ")) + ListRowParts::clockText(createdAt.time());
}

BondRow::BondRow(const Bond &bond, int index, std::function<void(const Bond &)> onView, QWidget *parent)
    : DocumentRow(index, parent)
    , m_chip(new QLabel)
    , m_from(bondRowNameLabel(QStringLiteral("fromText")))
    , m_to(bondRowNameLabel(QStringLiteral("toText")))
    , m_view(new QPushButton)
{
    // The index goes into the object name, so the row of index 3 is found as "bondRow_3".
    setObjectName(QStringLiteral("bondRow_%1").arg(index));
    setFixedHeight(70);
    const QString grey = Theme::cssColor(Theme::shade(Swatch::Grey, 600));

    auto *numberBox = new QVBoxLayout;
    numberBox->setSpacing(4);
    m_serial = bondRowLabel(QStringLiteral("font-size: 14px; font-weight: 700;"), QStringLiteral("serialText"));
    numberBox->addWidget(m_serial);
    m_chip->setObjectName(QStringLiteral("typeChip"));
    // The stretch takes the spare width, so the coloured chip is as wide as its text and not as
    // the column.
    auto *chipRow = new QHBoxLayout;
    chipRow->addWidget(m_chip);
    chipRow->addStretch(1);
    numberBox->addLayout(chipRow);

    auto *accounts = new QVBoxLayout;
    accounts->setSpacing(4);
    accounts->addWidget(m_from);
    accounts->addWidget(m_to);

    auto *userBox = new QVBoxLayout;
    userBox->setSpacing(4);
    m_user = bondRowLabel(QStringLiteral("font-size: 13px; font-weight: 600;"), QStringLiteral("userText"));
    m_time = bondRowLabel(QStringLiteral("font-size: 12px; color: %1;").arg(grey), QStringLiteral("timeText"));
    userBox->addWidget(m_user);
    userBox->addWidget(m_time);
    // These labels are aligned by hand in retranslate. A new text label in the leading columns has
    // to join this list to follow the reading direction.
    m_leadingLabels = {m_serial, m_from, m_to, m_user, m_time};

    const QColor green = Theme::shade(Swatch::Green, 700);
    auto *money = new QHBoxLayout;
    money->setSpacing(4);
    m_amount = bondRowLabel(QStringLiteral("font-size: 14px; font-weight: 700; color: %1;").arg(Theme::cssColor(green)),
                            QStringLiteral("amountText"));
    // Undoes the Ignored policy of bondRowLabel, so the amount takes the width of its text and the
    // currency symbol stands right beside it.
    m_amount->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Preferred);
    auto *symbol = new QLabel;
    symbol->setPixmap(CurrencySymbol::pixmap(14, green));
    symbol->setStyleSheet(QStringLiteral("background: transparent;"));
    money->addWidget(m_amount);
    money->addWidget(symbol);
    money->addStretch(1);

    m_view->setObjectName(QStringLiteral("viewBondButton"));
    m_view->setIcon(LineIcons::icon(LineIcon::Eye, Theme::primary, 20));
    m_view->setIconSize(QSize(20, 20));
    m_view->setFixedSize(36, 36);
    m_view->setCursor(Qt::PointingHandCursor);
    QColor tint = Theme::primary;
    tint.setAlpha(30);
    m_view->setStyleSheet(QStringLiteral("QPushButton { background: %1; border: none; border-radius: 8px; }"
                                         "QPushButton:hover { background: %2; }")
                              .arg(Theme::cssColor(tint), Theme::cssColor(Theme::primaryLight)));
    // Given a copy of the voucher: what it opens may outlive the row.
    connect(m_view, &QPushButton::clicked, this, [this, onView = std::move(onView)] {
        // m_bond is read at the click, not when connecting, so a row refilled by setBond hands
        // over its present voucher. With an empty onView the click does nothing.
        if (onView)
            onView(Bond(m_bond));
    });
    auto *actions = new QHBoxLayout;
    actions->addStretch(1);
    actions->addWidget(m_view);
    actions->addStretch(1);

    // The columns stand in the order of kWeights: the accounts get 3, the button 1. A new column
    // needs a weight at the same place.
    layOutColumns({numberBox, accounts, userBox, money, actions}, kWeights, QMargins(16, 6, 16, 6));
    setBond(bond);
}

void BondRow::setBond(const Bond &bond)
{
    const QColor colour = typeColour(bond.type);
    // A style sheet set polishes the chip anew: set again only for another colour.
    if (colour != m_chipColour) {
        QColor pale = colour;
        pale.setAlpha(28);
        m_chip->setStyleSheet(QStringLiteral("QLabel { background: %1; color: %2; border-radius: 8px; padding: 2px 8px;"
                                             " font-size: 11px; font-weight: 700; }")
                                  .arg(Theme::cssColor(pale), Theme::cssColor(colour)));
        m_chipColour = colour;
    }
    m_bond = bond;
    m_serial->setText(bond.serialNo);
    m_user->setText(bond.userName);
    m_amount->setText(DoubleActions::formatCurrency(bond.price));
    retranslate();
}

void BondRow::retranslate()
{
    m_chip->setText(typeLabel(m_bond.type));
    // The cast holds because the constructor makes both labels with bondRowNameLabel. The header
    // knows them as QLabel, since their class is local to this file.
    static_cast<BondRowElidedLabel *>(m_from)->setFullText(S::t("From Account", "من الحساب") + QStringLiteral(": ")
                                                           + m_bond.fromName);
    static_cast<BondRowElidedLabel *>(m_to)->setFullText(S::t("To Account", "إلى الحساب") + QStringLiteral(": ")
                                                         + m_bond.toName);
    // Qt mirrors left and right in a right-to-left widget. AlignAbsolute stops that, so the side
    // worked out here from the language is the one used.
    const Qt::Alignment leading = Qt::AlignAbsolute | Qt::AlignVCenter
                                  | (S::layoutDirection() == Qt::RightToLeft ? Qt::AlignRight : Qt::AlignLeft);
    for (QLabel *label : m_leadingLabels)
        label->setAlignment(leading);
    m_view->setToolTip(S::t("View Bond", "عرض السند"));
    m_time->setText(timeText(m_bond.createdAt));
}
