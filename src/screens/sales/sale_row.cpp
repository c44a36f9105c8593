/*
 * Builds one clickable list row for a stored sale document: number and user, customer and time,
 * type badge, money, and two action buttons. The constructor makes the widgets and lays them out
 * almost empty, then hands over to setSale, which keeps a copy of the sale and writes what depends
 * on it. setSale ends in retranslate, which rebuilds the worded texts from that copy and so can
 * also run alone after a change of language. The static helpers decide sign, colour and options
 * from the document type alone. A view is asked for through the same callback by the eye button
 * and by a click on the row itself.
 */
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
    // Debit notes are refused here although isSaleRefund does not count them, so that helper
    // cannot replace this test. Any other type, even an empty or unknown one, gets the options
    // button.
    return type != QLatin1String("Return") && type != QLatin1String("CreditNote") && type != QLatin1String("DebitNote");
}

double SaleRow::shownAmount(const QString &type, double amount)
{
    // The absolute value comes first, so a refund shows a minus whichever sign it was stored with:
    // a Return of 115 and one of -115 both give -115. Other types keep their stored sign.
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
    // The same test as in shownAmount, so the types shown with a minus are the ones coloured red.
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

// onView is kept as a member because both the view button and mouseReleaseEvent call it, while
// onOptions lives only in the lambda of its button.
SaleRow::SaleRow(const Sell &sale, int index, std::function<void(const Sell &)> onOptions,
                 std::function<void(const Sell &)> onView, QWidget *parent)
    : DocumentRow(index, parent), m_onView(std::move(onView))
{
    setObjectName(QStringLiteral("saleRow_%1").arg(index));
    setMinimumHeight(64);
    setCursor(Qt::PointingHandCursor);

    const QString grey = Theme::cssColor(Theme::shade(Swatch::Grey, 600));
    auto *numberBox = new QVBoxLayout;
    numberBox->setSpacing(2);
    m_invoiceNo = ListRowParts::label(QString(), QStringLiteral("font-size: 14px; font-weight: 700;"), QStringLiteral("invoiceNoText"));
    m_user = ListRowParts::label(QString(), QStringLiteral("font-size: 12px; color: %1;").arg(grey));
    numberBox->addWidget(m_invoiceNo);
    numberBox->addWidget(m_user);

    auto *customerBox = new QVBoxLayout;
    customerBox->setSpacing(2);
    m_customer = new ElidedText;
    m_customer->setObjectName(QStringLiteral("customerText"));
    m_customer->setStyleSheet(QStringLiteral("font-size: 14px; font-weight: 600; background: transparent;"));
    m_customer->setMinimumWidth(40);
    m_time = ListRowParts::label(QString(), QStringLiteral("font-size: 12px; color: %1;").arg(grey), QStringLiteral("timeText"));
    customerBox->addWidget(m_customer);
    customerBox->addWidget(m_time);
    // Kept together so that retranslate can align them again in one loop.
    m_leadingLabels = {m_invoiceNo, m_user, m_customer, m_time};

    auto *badgeBox = new QHBoxLayout;
    m_badge = new DocumentTypeBadge(sale.type);
    badgeBox->addWidget(m_badge);
    badgeBox->addStretch(1);

    const QColor blueGrey(0x60, 0x7D, 0x8B);
    const QColor orange = Theme::shade(Swatch::Orange, 800);
    m_totalLabel = ListRowParts::label(QString(), QStringLiteral("font-size: 13px; font-weight: 600;"));
    auto *totalLine = new QHBoxLayout;
    totalLine->setSpacing(4);
    totalLine->addWidget(m_totalLabel);
    // A return's minus stays in front right to left too.
    m_total = new AmountLabel;
    m_total->setObjectName(QStringLiteral("totalText"));
    totalLine->addWidget(m_total);
    m_currency = ListRowParts::currencySymbol(totalColour(sale.type));
    totalLine->addWidget(m_currency);
    totalLine->addStretch(1);
    m_taxLabel = ListRowParts::label(QString(), QStringLiteral("font-size: 12px; color: %1;").arg(Theme::cssColor(blueGrey)),
                              QStringLiteral("taxText"));
    m_discountLabel = ListRowParts::label(QString(), QStringLiteral("font-size: 12px; color: %1;").arg(Theme::cssColor(orange)),
                                   QStringLiteral("discountText"));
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
    // Without this, hiding the button would let the two stretches centre the view button alone,
    // and it would stand out of line with the rows that show both.
    keep.setRetainSizeWhenHidden(true);
    m_options->setSizePolicy(keep);
    // Each is given a copy of the sale: what it opens may outlive the row.
    connect(m_options, &QPushButton::clicked, this, [this, onOptions = std::move(onOptions)] {
        // Calling an empty std::function throws, so a row made without this callback just ignores
        // the click.
        if (onOptions)
            onOptions(Sell(m_sale));
    });
    connect(m_view, &QPushButton::clicked, this, [this] {
        if (m_onView)
            m_onView(Sell(m_sale));
    });
    auto *actions = new QHBoxLayout;
    actions->setSpacing(6);
    actions->addStretch(1);
    actions->addWidget(m_options);
    actions->addWidget(m_view);
    actions->addStretch(1);

    layOutColumns({numberBox, customerBox, badgeBox, money, actions}, kWeights, QMargins(16, 8, 16, 8));
    // Must stay last: setSale writes to the labels, badge and buttons made above. It also calls
    // setVisible, and a widget shown while it has no parent would open as a window of its own.
    setSale(sale);
}

// Can be called again to show another sale in the same row; colour, badge and button visibility
// all follow the new type.
void SaleRow::setSale(const Sell &sale)
{
    const QColor colour = totalColour(sale.type);
    // A style sheet set polishes the label anew: set again only for another colour.
    if (colour != m_totalColour) {
        m_total->setStyleSheet(QStringLiteral("font-size: 13px; font-weight: 700; color: %1; background: transparent;")
                                   .arg(Theme::cssColor(colour)));
        m_currency->setPixmap(CurrencySymbol::pixmap(14, colour));
        m_totalColour = colour;
    }
    // Assigned before the lines below, since invoiceDiscount and retranslate read m_sale and would
    // otherwise show the previous sale.
    m_sale = sale;
    m_invoiceNo->setText(QStringLiteral("#") + sale.invoiceNo);
    m_user->setText(sale.userName);
    m_badge->setType(sale.type);
    m_total->setText(DoubleActions::formatCurrency(shownAmount(sale.type, sale.total)));
    // Decided by the printed discount, the same figure retranslate writes, so the label never
    // appears with an exact zero.
    m_discountLabel->setVisible(invoiceDiscount() != 0);
    m_options->setVisible(offersOptions(sale.type));
    retranslate();
}

void SaleRow::retranslate()
{
    // A missing name and an empty one are treated alike: both show the cash customer text.
    const QString customer = m_sale.customerName && !m_sale.customerName->isEmpty() ? *m_sale.customerName
                                                                                   : S::t("Cash Customer", "عميل نقدي");
    m_customer->setText(customer);
    m_customer->setToolTip(customer);
    m_time->setText(timeText(m_sale.createdAt));
    m_totalLabel->setText(S::t("Total", "الإجمالي") + QStringLiteral(" : "));
    // The amounts isolated left to right: a refund's minus stays in front of its digits
    // in a right-to-left row.
    m_taxLabel->setText(S::t("Tax", "الضريبة") + QStringLiteral(" : ")
                        + DocFormat::ltr(DoubleActions::formatCurrency(shownAmount(m_sale.type, m_sale.tax))));
    // Not passed through shownAmount like the tax: invoiceDiscount already carries the sign the
    // paper gives it.
    m_discountLabel->setText(QStringLiteral(" • ") + S::t("Discount", "تخفيض") + QStringLiteral(": ")
                             + DocFormat::ltr(DoubleActions::formatCurrency(invoiceDiscount())));
    for (QLabel *label : m_leadingLabels)
        ListRowParts::alignLeading(label);
    m_options->setToolTip(S::t("Invoice Options", "خيارات الفاتورة"));
    m_view->setToolTip(S::t("View Invoice", "عرض الفاتورة"));
    m_badge->retranslate();
}

void SaleRow::mouseReleaseEvent(QMouseEvent *event)
{
    QWidget::mouseReleaseEvent(event);
    // A press dragged off the row and released outside does nothing. A left click on a visible,
    // enabled button is taken by that button and does not arrive here, so the view is not opened
    // twice; the empty place of a hidden options button counts as part of the row.
    if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint()) && m_onView)
        m_onView(Sell(m_sale));
}
