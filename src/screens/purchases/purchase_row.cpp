/*
 * Shows one purchase as a list row: number and user, supplier and time, type badge, amounts, and
 * the two action buttons. The constructor builds the widgets, mostly without text, and finishes
 * with setPurchase, which keeps a copy of the purchase and writes the values that need no
 * translation. setPurchase ends in retranslate, which builds the remaining texts from that copy,
 * so a language change needs retranslate alone. The buttons also read the copy, at the moment of
 * the click, so they act on the purchase the row shows then.
 */
#include "screens/purchases/purchase_row.h"

#include "documents/doc_format.h"
#include "l10n/s.h"
#include "utils/double_actions.h"
#include "widgets/currency_symbol.h"
#include "widgets/document_type_badge.h"
#include "widgets/line_icons.h"
#include "widgets/list_row_parts.h"
#include "widgets/theme.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

using Theme::Swatch;

QString PurchaseRow::timeText(const QDateTime &createdAt)
{
    return ListRowParts::dateTimeText(createdAt, ListRowParts::EnglishClock::TwentyFourHour);
}

PurchaseRow::PurchaseRow(const Buy &purchase, int index, std::function<void(const Buy &)> onReturn,
                         std::function<void(const Buy &)> onView, QWidget *parent)
    : DocumentRow(index, parent)
{
    setObjectName(QStringLiteral("purchaseRow_%1").arg(index));
    setMinimumHeight(64);

    const QString grey = Theme::cssColor(Theme::shade(Swatch::Grey, 600));
    auto *numberBox = new QVBoxLayout;
    numberBox->setSpacing(2);
    m_invoiceNo = ListRowParts::label(QString(), QStringLiteral("font-size: 14px; font-weight: 700;"), QStringLiteral("invoiceNoText"));
    m_user = ListRowParts::label(QString(), QStringLiteral("font-size: 12px; color: %1;").arg(grey));
    numberBox->addWidget(m_invoiceNo);
    numberBox->addWidget(m_user);

    auto *supplierBox = new QVBoxLayout;
    supplierBox->setSpacing(2);
    m_supplier = ListRowParts::label(QString(), QStringLiteral("font-size: 14px; font-weight: 600;"), QStringLiteral("supplierText"));
    // An explicit minimum takes the place of the one Qt derives from the text, so a long supplier
    // name cannot force the column to stay wide.
    m_supplier->setMinimumWidth(40);
    m_time = ListRowParts::label(QString(), QStringLiteral("font-size: 12px; color: %1;").arg(grey), QStringLiteral("timeText"));
    supplierBox->addWidget(m_supplier);
    supplierBox->addWidget(m_time);
    // The labels whose side depends on the reading direction; retranslate aligns them again each
    // time.
    m_leadingLabels = {m_invoiceNo, m_user, m_supplier, m_time};

    auto *badgeBox = new QHBoxLayout;
    m_badge = new DocumentTypeBadge(purchase.type);
    badgeBox->addWidget(m_badge);
    // Takes the spare width, so the badge keeps its own size at the leading side instead of
    // stretching across the column.
    badgeBox->addStretch(1);

    const QColor green = Theme::shade(Swatch::Green, 700);
    const QColor blueGrey(0x60, 0x7D, 0x8B);
    const QColor orange = Theme::shade(Swatch::Orange, 800);
    m_totalLabel = ListRowParts::label(QString(), QStringLiteral("font-size: 13px; font-weight: 600;"));
    auto *totalLine = new QHBoxLayout;
    totalLine->setSpacing(4);
    totalLine->addWidget(m_totalLabel);
    m_total = ListRowParts::label(QString(), QStringLiteral("font-size: 13px; font-weight: 700; color: %1;").arg(Theme::cssColor(green)),
                                  QStringLiteral("totalText"));
    totalLine->addWidget(m_total);
    totalLine->addWidget(ListRowParts::currencySymbol(green));
    totalLine->addStretch(1);
    m_taxLabel = ListRowParts::label(QString(), QStringLiteral("font-size: 12px; color: %1;").arg(Theme::cssColor(blueGrey)),
                                  QStringLiteral("taxText"));
    m_discountLabel = ListRowParts::label(QString(), QStringLiteral("font-size: 12px; color: %1;").arg(Theme::cssColor(orange)),
                                       QStringLiteral("discountText"));
    auto *taxLine = new QHBoxLayout;
    taxLine->setSpacing(4);
    taxLine->addWidget(m_taxLabel);
    taxLine->addWidget(ListRowParts::currencySymbol(blueGrey));
    // Placed after the tax's currency symbol. Its text starts with its own bullet, so hiding the
    // label for a purchase without a discount leaves no stray separator behind.
    taxLine->addWidget(m_discountLabel);
    taxLine->addStretch(1);
    auto *money = new QVBoxLayout;
    money->setSpacing(2);
    money->addLayout(totalLine);
    money->addLayout(taxLine);

    m_return = ListRowParts::actionButton(QStringLiteral("returnButton"),
                                 QIcon(DocumentTypes::pixmap(DocumentTypes::Symbol::Undo, Theme::shade(Swatch::Red, 600), 20)),
                                 Theme::shade(Swatch::Red, 600));
    m_view = ListRowParts::actionButton(QStringLiteral("viewInvoiceButton"), LineIcons::icon(LineIcon::Eye, Theme::primary, 20),
                               Theme::primary);
    // Each is given a copy of the purchase: what it opens may outlive the row.
    connect(m_return, &QPushButton::clicked, this, [this, onReturn = std::move(onReturn)] {
        // The callback may be empty, in which case the click does nothing; calling an empty
        // std::function would throw.
        if (onReturn)
            onReturn(Buy(m_purchase));
    });
    connect(m_view, &QPushButton::clicked, this, [this, onView = std::move(onView)] {
        if (onView)
            onView(Buy(m_purchase));
    });
    auto *actions = new QHBoxLayout;
    // Together with the stretch after the buttons this centres them in their column.
    actions->setSpacing(6);
    actions->addStretch(1);
    actions->addWidget(m_return);
    actions->addWidget(m_view);
    actions->addStretch(1);

    layOutColumns({numberBox, supplierBox, badgeBox, money, actions}, kWeights, QMargins(16, 8, 16, 8));
    // Comes last because it writes to the labels and the badge without checking that they exist.
    setPurchase(purchase);
}

void PurchaseRow::setPurchase(const Buy &purchase)
{
    // Stored before anything else, since retranslate at the end reads the date, tax and discount
    // from m_purchase and would otherwise show those of the previous purchase.
    m_purchase = purchase;
    m_invoiceNo->setText(QStringLiteral("#") + purchase.invoiceNo);
    m_user->setText(purchase.userName);
    // Cut to 220 pixels as measured in the label's own font, with an ellipsis at the end; the
    // tooltip below carries the full name.
    m_supplier->setText(m_supplier->fontMetrics().elidedText(purchase.supplierName, Qt::ElideRight, 220));
    m_supplier->setToolTip(purchase.supplierName);
    m_badge->setType(purchase.type);
    m_total->setText(DoubleActions::formatCurrency(purchase.total));
    // A return's share of the discount is stored below zero, as its total and tax are.
    m_discountLabel->setVisible(purchase.discount != 0);
    // Completes the row: the time, the tax and the discount are written there because they are set
    // together with translated words or a language-dependent format.
    retranslate();
}

void PurchaseRow::retranslate()
{
    m_time->setText(timeText(m_purchase.createdAt));
    m_totalLabel->setText(S::t("Total", "الإجمالي") + QStringLiteral(" : "));
    // The amounts isolated left to right: a return's minus stays in front of its digits
    // in a right-to-left row.
    m_taxLabel->setText(S::t("Tax", "الضريبة") + QStringLiteral(": ")
                        + DocFormat::ltr(DoubleActions::formatCurrency(m_purchase.tax)));
    // Written even while the label is hidden, as setPurchase alone decides on its visibility by
    // the discount being other than zero.
    m_discountLabel->setText(QStringLiteral(" • ") + S::t("Discount", "تخفيض") + QStringLiteral(": ")
                             + DocFormat::ltr(DoubleActions::formatCurrency(m_purchase.discount)));
    // Needed on each call, because a change of language may have turned the reading direction
    // since the last one.
    for (QLabel *label : m_leadingLabels)
        ListRowParts::alignLeading(label);
    m_return->setToolTip(S::t("Return", "إرجاع"));
    m_view->setToolTip(S::t("View Invoice", "عرض الفاتورة"));
    m_badge->retranslate();
}
