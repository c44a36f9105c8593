/*
 * Builds one row of a contact list from an account: five columns with texts, two amounts and the
 * action buttons. The constructor makes the widgets and fills in what does not depend on the
 * language, leaving the other captions empty. retranslate then writes those captions, the tooltips
 * and the alignment from the stored account and kind, and can run again for another language
 * without rebuilding the row. Optional parts keep a null pointer when their data or action is
 * missing.
 */
#include "screens/contacts/contact_row.h"

#include "l10n/s.h"
#include "utils/double_actions.h"
#include "widgets/amount_label.h"
#include "widgets/catalog_cells.h"
#include "widgets/currency_symbol.h"
#include "widgets/glyphs.h"
#include "widgets/line_icons.h"
#include "widgets/list_row_parts.h"
#include "widgets/printing_icons.h"
#include "widgets/theme.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>
#include <cmath>

using Theme::Swatch;

namespace {


// The transparent background lets the row's alternate shading and its tint under the pointer show
// through behind the symbol.
QLabel *contactRowIcon(const QPixmap &pixmap)
{
    auto *icon = new QLabel;
    icon->setPixmap(pixmap);
    icon->setStyleSheet(QStringLiteral("background: transparent;"));
    return icon;
}

// An amount and the currency symbol, the amount reading left to right (a minus in front).
QHBoxLayout *contactRowAmount(QLabel *caption, double amount, const QColor &colour, const QString &objectName)
{
    // The caption comes from the caller, who keeps its pointer so that retranslate can change its
    // text later; the amount itself is set once here. The layout has no parent until the caller
    // adds it to another one.
    auto *line = new QHBoxLayout;
    line->setSpacing(4);
    line->addWidget(caption);
    auto *value = new AmountLabel(DoubleActions::formatCurrency(amount));
    value->setObjectName(objectName);
    value->setStyleSheet(QStringLiteral("font-size: 13px; font-weight: 700; color: %1; background: transparent;").arg(Theme::cssColor(colour)));
    line->addWidget(value);
    line->addWidget(contactRowIcon(CurrencySymbol::pixmap(13, colour)));
    line->addStretch(1);
    return line;
}


} // namespace

QColor ContactRow::getBalanceColor(double balance)
{
    // A value that is not a number fails both comparisons and so ends at the grey return, like 0.
    if (balance > 0)
        return Theme::shade(Swatch::Green, 700);
    if (balance < 0)
        return Theme::shade(Swatch::Red, 700);
    return Theme::shade(Swatch::Grey, 600);
}

// The kind is kept as a reference, so it has to outlive the row; the account is copied.
ContactRow::ContactRow(const Account &account, int index, const ContactKind &kind, std::function<void()> onEdit,
                       std::function<void()> onDelete, QWidget *parent)
    : DocumentRow(index, parent, kind.hoverTint), m_account(account), m_kind(kind)
{
    setObjectName(QStringLiteral("contactRow_%1").arg(index));
    setMinimumHeight(64);

    const QString grey = Theme::cssColor(Theme::shade(Swatch::Grey, 700));
    auto *accountBox = new QVBoxLayout;
    accountBox->setSpacing(2);
    QLabel *number = ListRowParts::label(account.accountNo, QStringLiteral("font-size: 12px; font-weight: 600; color: %1;").arg(Theme::cssColor(kind.accent)),
                                     QStringLiteral("accountNoText"));
    auto *name = new ElidedText(account.name);
    name->setObjectName(QStringLiteral("nameText"));
    name->setStyleSheet(QStringLiteral("font-size: 14px; font-weight: 700; background: transparent;"));
    name->setMinimumWidth(40);
    name->setToolTip(account.name);
    accountBox->addWidget(number);
    accountBox->addWidget(name);
    // Labels gathered in this list get their side from retranslate, since it changes with the
    // reading direction.
    m_leadingLabels << number << name;

    auto *phoneBox = new QVBoxLayout;
    phoneBox->setSpacing(2);
    // A missing value and an empty one are treated alike: both become an empty string, and the
    // line is then left out.
    const QString phone = account.phone.value_or(QString());
    const QString taxNo = account.taxNo.value_or(QString());
    if (!phone.isEmpty()) {
        auto *line = new QHBoxLayout;
        line->setSpacing(6);
        line->addWidget(contactRowIcon(PrintingIcons::pixmap(PrintingIcon::Phone, Theme::shade(Swatch::Grey, 600), 16)));
        QLabel *text = ListRowParts::label(phone, QStringLiteral("font-size: 13px; color: %1;").arg(grey), QStringLiteral("phoneText"));
        // Keeps the phone number reading left to right when the rest of the row runs right to
        // left.
        text->setLayoutDirection(Qt::LeftToRight);
        line->addWidget(text);
        line->addStretch(1);
        phoneBox->addLayout(line);
    }
    if (!taxNo.isEmpty()) {
        auto *line = new QHBoxLayout;
        line->setSpacing(6);
        line->addWidget(contactRowIcon(Glyphs::pixmap(Glyph::Receipt, Theme::shade(Swatch::Grey, 600), 16)));
        m_taxCaption = ListRowParts::label(QString(), QStringLiteral("font-size: 12px; color: %1;").arg(grey), QStringLiteral("taxText"));
        line->addWidget(m_taxCaption);
        line->addStretch(1);
        phoneBox->addLayout(line);
    }
    phoneBox->addStretch(1);

    auto *addressBox = new QVBoxLayout;
    QLabel *address = ListRowParts::label(QString(), QStringLiteral("font-size: 13px; color: %1;").arg(grey), QStringLiteral("addressText"));
    address->setWordWrap(true);
    // Room for two wrapped lines: with a line spacing of 16 the limit is 2 * 16 + 2 = 34 pixels.
    // The tooltip below carries the whole address for text that does not fit.
    address->setMaximumHeight(address->fontMetrics().lineSpacing() * 2 + 2);
    const QString addressText = account.address.value_or(QString());
    address->setText(addressText);
    address->setToolTip(addressText);
    addressBox->addWidget(address);
    addressBox->addStretch(1);
    m_leadingLabels << address;

    const QColor balanceColour = getBalanceColor(account.balance);
    const QColor blueGrey(0x60, 0x7D, 0x8B);
    m_balanceCaption = ListRowParts::label(QString(), QStringLiteral("font-size: 13px; font-weight: 600; color: %1;").arg(Theme::cssColor(balanceColour)));
    m_creditCaption = ListRowParts::label(QString(), QStringLiteral("font-size: 12px; color: %1;").arg(Theme::cssColor(blueGrey)));
    auto *money = new QVBoxLayout;
    money->setSpacing(2);
    money->addLayout(contactRowAmount(m_balanceCaption, account.balance, balanceColour, QStringLiteral("balanceText")));
    money->addLayout(contactRowAmount(m_creditCaption, account.creditLimit, blueGrey, QStringLiteral("creditLimitText")));

    auto *actions = new QHBoxLayout;
    actions->setSpacing(6);
    actions->addStretch(1);
    // An empty function means no edit button at all; m_edit then stays null, which retranslate
    // checks for.
    if (onEdit) {
        m_edit = ListRowParts::actionButton(QStringLiteral("editButton"), LineIcons::icon(LineIcon::Edit, kind.accent, 20), kind.accent);
        connect(m_edit, &QPushButton::clicked, this, [onEdit] { onEdit(); });
        actions->addWidget(m_edit);
    }
    const QColor red = Theme::shade(Swatch::Red, 600);
    m_delete = ListRowParts::actionButton(QStringLiteral("deleteButton"), Glyphs::icon(Glyph::Delete, red, 20), red);
    // Unlike edit, this button exists in every row, so the missing action is tested at the click:
    // calling an empty std::function would throw.
    connect(m_delete, &QPushButton::clicked, this, [onDelete] {
        if (onDelete)
            onDelete();
    });
    actions->addWidget(m_delete);
    actions->addStretch(1);

    // The order of the boxes must match kWeights (2, 3, 2, 2, 1). The list's column titles use the
    // same weights in the same order, so a change here has to be made there too.
    layOutColumns({accountBox, phoneBox, addressBox, money, actions}, kWeights, QMargins(16, 8, 16, 8));
    // Has to come last: it writes through the caption and delete button pointers without a null
    // check.
    retranslate();
}

void ContactRow::retranslate()
{
    // Null when the account has no tax number, so there is no line to fill.
    if (m_taxCaption)
        m_taxCaption->setText(S::t("Tax", "الضريبة") + QStringLiteral(": ") + m_account.taxNo.value_or(QString()));
    m_balanceCaption->setText(m_kind.balance.shown() + QStringLiteral(" : "));
    m_creditCaption->setText(S::t("Credit Limit", "حد الائتمان") + QStringLiteral(": "));
    // AlignAbsolute stops Qt from mirroring left and right by itself in a right-to-left widget.
    // The side is already chosen here, and without the flag it would be swapped a second time.
    for (QLabel *label : m_leadingLabels)
        label->setAlignment(Qt::AlignAbsolute | Qt::AlignTop
                            | (S::layoutDirection() == Qt::RightToLeft ? Qt::AlignRight : Qt::AlignLeft));
    if (m_edit)
        m_edit->setToolTip(QString::fromUtf8(m_kind.editTip));
    m_delete->setToolTip(QString::fromUtf8(m_kind.deleteTip));
}
