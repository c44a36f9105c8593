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

PurchaseRow::PurchaseRow(const Buy &purchase, int index, std::function<void()> onReturn, std::function<void()> onView,
                         QWidget *parent)
    : DocumentRow(index, parent), m_purchase(purchase)
{
    setObjectName(QStringLiteral("purchaseRow_%1").arg(index));
    setMinimumHeight(64);

    const QString grey = Theme::cssColor(Theme::shade(Swatch::Grey, 600));
    auto *numberBox = new QVBoxLayout;
    numberBox->setSpacing(2);
    numberBox->addWidget(ListRowParts::label(QStringLiteral("#") + purchase.invoiceNo,
                                          QStringLiteral("font-size: 14px; font-weight: 700;"), QStringLiteral("invoiceNoText")));
    numberBox->addWidget(ListRowParts::label(purchase.userName, QStringLiteral("font-size: 12px; color: %1;").arg(grey)));

    auto *supplierBox = new QVBoxLayout;
    supplierBox->setSpacing(2);
    auto *supplier = ListRowParts::label(QString(), QStringLiteral("font-size: 14px; font-weight: 600;"), QStringLiteral("supplierText"));
    supplier->setMinimumWidth(40);
    supplier->setText(supplier->fontMetrics().elidedText(purchase.supplierName, Qt::ElideRight, 220));
    supplier->setToolTip(purchase.supplierName);
    supplierBox->addWidget(supplier);
    supplierBox->addWidget(ListRowParts::label(timeText(purchase.createdAt), QStringLiteral("font-size: 12px; color: %1;").arg(grey),
                                            QStringLiteral("timeText")));

    for (QLayout *box : {static_cast<QLayout *>(numberBox), static_cast<QLayout *>(supplierBox)})
        for (int i = 0; i < box->count(); ++i)
            if (auto *label = qobject_cast<QLabel *>(box->itemAt(i)->widget()))
                m_leadingLabels.append(label);

    auto *badgeBox = new QHBoxLayout;
    badgeBox->addWidget(new DocumentTypeBadge(purchase.type));
    badgeBox->addStretch(1);

    const QColor green = Theme::shade(Swatch::Green, 700);
    const QColor blueGrey(0x60, 0x7D, 0x8B);
    const QColor orange = Theme::shade(Swatch::Orange, 800);
    m_totalLabel = ListRowParts::label(QString(), QStringLiteral("font-size: 13px; font-weight: 600;"));
    auto *totalLine = new QHBoxLayout;
    totalLine->setSpacing(4);
    totalLine->addWidget(m_totalLabel);
    totalLine->addWidget(ListRowParts::label(DoubleActions::formatCurrency(purchase.total),
                                          QStringLiteral("font-size: 13px; font-weight: 700; color: %1;").arg(Theme::cssColor(green)),
                                          QStringLiteral("totalText")));
    totalLine->addWidget(ListRowParts::currencySymbol(green));
    totalLine->addStretch(1);
    m_taxLabel = ListRowParts::label(QString(), QStringLiteral("font-size: 12px; color: %1;").arg(Theme::cssColor(blueGrey)),
                                  QStringLiteral("taxText"));
    m_discountLabel = ListRowParts::label(QString(), QStringLiteral("font-size: 12px; color: %1;").arg(Theme::cssColor(orange)),
                                       QStringLiteral("discountText"));
    // A return's share of the discount is stored below zero, as its total and tax are.
    m_discountLabel->setVisible(purchase.discount != 0);
    auto *taxLine = new QHBoxLayout;
    taxLine->setSpacing(4);
    taxLine->addWidget(m_taxLabel);
    taxLine->addWidget(ListRowParts::currencySymbol(blueGrey));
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
    connect(m_return, &QPushButton::clicked, this, [onReturn] {
        if (onReturn)
            onReturn();
    });
    connect(m_view, &QPushButton::clicked, this, [onView] {
        if (onView)
            onView();
    });
    auto *actions = new QHBoxLayout;
    actions->setSpacing(6);
    actions->addStretch(1);
    actions->addWidget(m_return);
    actions->addWidget(m_view);
    actions->addStretch(1);

    layOutColumns({numberBox, supplierBox, badgeBox, money, actions}, kWeights, QMargins(16, 8, 16, 8));
    retranslate();
}

void PurchaseRow::retranslate()
{
    m_totalLabel->setText(S::t("Total", "الإجمالي") + QStringLiteral(" : "));
    // The amounts isolated left to right: a return's minus stays in front of its digits
    // in a right-to-left row.
    m_taxLabel->setText(S::t("Tax", "الضريبة") + QStringLiteral(": ")
                        + DocFormat::ltr(DoubleActions::formatCurrency(m_purchase.tax)));
    m_discountLabel->setText(QStringLiteral(" • ") + S::t("Discount", "تخفيض") + QStringLiteral(": ")
                             + DocFormat::ltr(DoubleActions::formatCurrency(m_purchase.discount)));
    for (QLabel *label : m_leadingLabels)
        ListRowParts::alignLeading(label);
    m_return->setToolTip(S::t("Return", "إرجاع"));
    m_view->setToolTip(S::t("View Invoice", "عرض الفاتورة"));
    if (auto *badge = findChild<DocumentTypeBadge *>())
        badge->retranslate();
}
