#include "screens/sales/sale_row.h"

#include "documents/doc_format.h"
#include "documents/sale_paper.h"
#include "l10n/s.h"
#include "utils/double_actions.h"
#include "widgets/amount_label.h"
#include "widgets/catalog_cells.h"
#include "widgets/currency_symbol.h"
#include "widgets/document_type_badge.h"
#include "widgets/line_icons.h"
#include "widgets/list_row_parts.h"
#include "widgets/theme.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QPushButton>
#include <QVBoxLayout>

#include <cmath>

using Theme::Swatch;

namespace {
// A return or a credit note: a document that gives money back.
bool isSaleRefund(const QString &type)
{
    return type == QLatin1String("Return") || type == QLatin1String("CreditNote");
}
} // namespace

bool SaleRow::offersOptions(const QString &type)
{
    return type != QLatin1String("Return") && type != QLatin1String("CreditNote") && type != QLatin1String("DebitNote");
}

double SaleRow::shownAmount(const QString &type, double amount)
{
    return isSaleRefund(type) ? -std::fabs(amount) : amount;
}

double SaleRow::invoiceDiscount() const
{
    // The discount its papers print (without its tax, with the paper's sign), not the one
    // stored with its tax: 1.00 off each of 1.256 units at 15 % is 1.26 stored, 1.10 on
    // the papers, the selling screen's summary and the return dialog.
    return AmountSummary::amount(SalePaper::summary(m_sale).discount);
}

QColor SaleRow::totalColour(const QString &type)
{
    if (isSaleRefund(type))
        return Theme::shade(Swatch::Red, 700);
    if (type == QLatin1String("DebitNote"))
        return DocumentTypes::colour(type);
    return Theme::shade(Swatch::Green, 700);
}

QString SaleRow::timeText(const QDateTime &createdAt)
{
    return ListRowParts::dateTimeText(createdAt, ListRowParts::EnglishClock::TwelveHour);
}

SaleRow::SaleRow(const Sell &sale, int index, std::function<void()> onOptions, std::function<void()> onView,
                 QWidget *parent)
    : DocumentRow(index, parent), m_sale(sale), m_onView(std::move(onView))
{
    setObjectName(QStringLiteral("saleRow_%1").arg(index));
    setMinimumHeight(64);
    setCursor(Qt::PointingHandCursor);

    const QString grey = Theme::cssColor(Theme::shade(Swatch::Grey, 600));
    auto *numberBox = new QVBoxLayout;
    numberBox->setSpacing(2);
    numberBox->addWidget(ListRowParts::label(QStringLiteral("#") + sale.invoiceNo, QStringLiteral("font-size: 14px; font-weight: 700;"),
                                      QStringLiteral("invoiceNoText")));
    numberBox->addWidget(ListRowParts::label(sale.userName, QStringLiteral("font-size: 12px; color: %1;").arg(grey)));

    auto *customerBox = new QVBoxLayout;
    customerBox->setSpacing(2);
    m_customer = new ElidedText;
    m_customer->setObjectName(QStringLiteral("customerText"));
    m_customer->setStyleSheet(QStringLiteral("font-size: 14px; font-weight: 600; background: transparent;"));
    m_customer->setMinimumWidth(40);
    customerBox->addWidget(m_customer);
    customerBox->addWidget(ListRowParts::label(timeText(sale.createdAt), QStringLiteral("font-size: 12px; color: %1;").arg(grey),
                                        QStringLiteral("timeText")));

    for (QLayout *box : {static_cast<QLayout *>(numberBox), static_cast<QLayout *>(customerBox)})
        for (int i = 0; i < box->count(); ++i)
            if (auto *label = qobject_cast<QLabel *>(box->itemAt(i)->widget()))
                m_leadingLabels.append(label);

    auto *badgeBox = new QHBoxLayout;
    badgeBox->addWidget(new DocumentTypeBadge(sale.type));
    badgeBox->addStretch(1);

    const QColor totalColour = SaleRow::totalColour(sale.type);
    const QColor blueGrey(0x60, 0x7D, 0x8B);
    const QColor orange = Theme::shade(Swatch::Orange, 800);
    m_totalLabel = ListRowParts::label(QString(), QStringLiteral("font-size: 13px; font-weight: 600;"));
    auto *totalLine = new QHBoxLayout;
    totalLine->setSpacing(4);
    totalLine->addWidget(m_totalLabel);
    // A return's minus stays in front right to left too.
    auto *total = new AmountLabel(DoubleActions::formatCurrency(shownAmount(sale.type, sale.total)));
    total->setObjectName(QStringLiteral("totalText"));
    total->setStyleSheet(QStringLiteral("font-size: 13px; font-weight: 700; color: %1; background: transparent;").arg(Theme::cssColor(totalColour)));
    totalLine->addWidget(total);
    totalLine->addWidget(ListRowParts::currencySymbol(totalColour));
    totalLine->addStretch(1);
    m_taxLabel = ListRowParts::label(QString(), QStringLiteral("font-size: 12px; color: %1;").arg(Theme::cssColor(blueGrey)),
                              QStringLiteral("taxText"));
    m_discountLabel = ListRowParts::label(QString(), QStringLiteral("font-size: 12px; color: %1;").arg(Theme::cssColor(orange)),
                                   QStringLiteral("discountText"));
    m_discountLabel->setVisible(invoiceDiscount() != 0);
    auto *taxLine = new QHBoxLayout;
    taxLine->setSpacing(4);
    taxLine->addWidget(m_taxLabel);
    taxLine->addWidget(m_discountLabel);
    taxLine->addStretch(1);
    auto *money = new QVBoxLayout;
    money->setSpacing(2);
    money->addLayout(totalLine);
    money->addLayout(taxLine);

    m_options = ListRowParts::actionButton(QStringLiteral("optionsButton"), LineIcons::icon(LineIcon::OpenInNew, Theme::shade(Swatch::Orange, 800), 20),
                              Theme::shade(Swatch::Orange, 800));
    m_view = ListRowParts::actionButton(QStringLiteral("viewInvoiceButton"), LineIcons::icon(LineIcon::Eye, Theme::primary, 20), Theme::primary);
    // Returns and notes are not adjusted again: the button's place stays empty.
    QSizePolicy keep = m_options->sizePolicy();
    keep.setRetainSizeWhenHidden(true);
    m_options->setSizePolicy(keep);
    m_options->setVisible(offersOptions(sale.type));
    connect(m_options, &QPushButton::clicked, this, [onOptions] {
        if (onOptions)
            onOptions();
    });
    connect(m_view, &QPushButton::clicked, this, [this] {
        if (m_onView)
            m_onView();
    });
    auto *actions = new QHBoxLayout;
    actions->setSpacing(6);
    actions->addStretch(1);
    actions->addWidget(m_options);
    actions->addWidget(m_view);
    actions->addStretch(1);

    layOutColumns({numberBox, customerBox, badgeBox, money, actions}, kWeights, QMargins(16, 8, 16, 8));
    retranslate();
}

void SaleRow::retranslate()
{
    const QString customer = m_sale.customerName && !m_sale.customerName->isEmpty() ? *m_sale.customerName
                                                                                   : S::t("Cash Customer", "عميل نقدي");
    m_customer->setText(customer);
    m_customer->setToolTip(customer);
    m_totalLabel->setText(S::t("Total", "الإجمالي") + QStringLiteral(" : "));
    // The amounts isolated left to right: a refund's minus stays in front of its digits
    // in a right-to-left row.
    m_taxLabel->setText(S::t("Tax", "الضريبة") + QStringLiteral(" : ")
                        + DocFormat::ltr(DoubleActions::formatCurrency(shownAmount(m_sale.type, m_sale.tax))));
    m_discountLabel->setText(QStringLiteral(" • ") + S::t("Discount", "تخفيض") + QStringLiteral(": ")
                             + DocFormat::ltr(DoubleActions::formatCurrency(invoiceDiscount())));
    for (QLabel *label : m_leadingLabels)
        ListRowParts::alignLeading(label);
    m_options->setToolTip(S::t("Invoice Options", "خيارات الفاتورة"));
    m_view->setToolTip(S::t("View Invoice", "عرض الفاتورة"));
    if (auto *badge = findChild<DocumentTypeBadge *>())
        badge->retranslate();
}

void SaleRow::mouseReleaseEvent(QMouseEvent *event)
{
    QWidget::mouseReleaseEvent(event);
    if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint()) && m_onView)
        m_onView();
}
