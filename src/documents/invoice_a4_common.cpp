/*
 * Builds the row that the purchase and sale invoices share for their totals and split-payment
 * tables, with the amount in the left column and its label in the right one.
 */
#include "documents/invoice_a4.h"

#include "documents/doc_builders.h"
#include "documents/doc_format.h"
#include "utils/double_actions.h"

DocTableRow InvoiceA4::valPriceWidget(const QString &label, double amount)
{
    using namespace Doc;
    const DocTextStyle style{.size = 12, .bold = true, .align = Qt::AlignHCenter, .dir = Dir::Rtl};
    auto amountCell = box(text(DocFormat::ltr(DoubleActions::formatCurrency(amount)) + QStringLiteral(" ر.س"), style),
                          {.padding = all(5), .fillWidth = true, .align = Qt::AlignCenter});
    // The label copies the amount's style, so the two differ in alignment alone.
    DocTextStyle labelStyle = style;
    labelStyle.align = Qt::AlignRight;
    auto labelCell = box(text(label, labelStyle), {.padding = all(5), .fillWidth = true,
                                                   .align = Qt::AlignRight | Qt::AlignVCenter});
    return {{amountCell, labelCell}, 0, solid(0.5)};
}
