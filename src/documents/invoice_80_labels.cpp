// The label tables and label elements of the 80 mm documents.

#include "documents/invoice_80.h"

#include "documents/doc_builders.h"
#include "documents/doc_format.h"
#include "documents/doc_spread_row.h"
#include "documents/doc_svg.h"
#include "documents/invoice_80_parts.h"
#include "utils/double_actions.h"

#include <QHash>

namespace {

using Table = QHash<QString, QString>;

// The English half of the labels. The keys are the contract with the builders, which pass them as
// plain strings, so a renamed key must change here, in arabicTable and at each use; a miss gives
// no compile error.
const Table &englishTable()
{
    // A function-local static is built once, on the first call, and lives until the program ends,
    // so returning a reference to it is sound.
    static const Table table = {
        {"taxInvoice", "Tax Invoice"},
        {"simpleTaxInvoice", "Simplified Tax Invoice"},
        {"taxNo", "Tax No"},
        {"seller", "Seller"},
        {"customer", "Customer"},
        {"supplier", "Supplier"},
        {"invType", "Type"},
        {"invTime", "Time"},
        {"invNo", "Invoice No"},
        {"orderNo", "Order No"},
        {"kitchenOrder", "KITCHEN ORDER"},
        {"qty", "QTY"},
        {"item", "ITEM"},
        {"thankYou", "Thank You!"},
        {"name", "Item"},
        {"invQty", "Qty"},
        {"price", "Price"},
        {"total", "Total"},
        {"itemsTax", "Items Tax"},
        {"discount", "Discount"},
        {"discountWithTax", "Discount incl. Tax"},
        {"rounding", "Rounding"},
        {"tax", "Tax"},
        {"totalPrice", "Total"},
        {"ePayment", "E-Payment"},
        {"cash", "Cash"},
        {"dual", "Mixed"},
        {"delayed", "Credit"},
        {"invReturn", "Return"},
        {"invSaleReturn", "Return"},
        {"invCreditNote", "Credit Note"},
        {"invDebitNote", "Debit Note"},
        {"contacts", "Contacts:"},
        {"closeSession", "Session Close"},
        {"startTime", "Start Time"},
        {"finishTime", "Finish Time"},
        {"pricePreview", "PRICE PREVIEW"},
        {"notTaxInvoice", "NOT A TAX INVOICE"},
        {"validFor30Days", "Valid for 30 days from date"},
        {"previewNumber", "Preview No"},
    };
    return table;
}

// The Arabic half, with the same keys and one more: cashCustomer, which createSell prints as the
// value of the customer row when a sale names no customer. invReturn and invSaleReturn read alike
// in English but differ here, which is why they are separate keys.
const Table &arabicTable()
{
    static const Table table = {
        {"taxInvoice", "فاتورة ضريبية"},
        {"simpleTaxInvoice", "فاتورة ضريبية مبسطه"},
        {"taxNo", "الرقم الضريبي"},
        {"seller", "البائع"},
        {"customer", "العميل"},
        {"cashCustomer", "عميل نقدي"},
        {"supplier", "المورد"},
        {"invType", "النوع"},
        {"invTime", "التاريخ"},
        {"invNo", "رقم الفاتورة"},
        {"orderNo", "رقم الطلب"},
        {"kitchenOrder", "طلب المطبخ"},
        {"qty", "الكمية"},
        {"item", "الصنف"},
        {"thankYou", "شكراً لك!"},
        {"name", "الصنف"},
        {"invQty", "الكمية"},
        {"price", "السعر"},
        {"total", "المجموع"},
        {"itemsTax", "ضريبة البضائع"},
        {"discount", "الخصم"},
        {"discountWithTax", "الخصم شامل الضريبة"},
        {"rounding", "تقريب"},
        {"tax", "الضريبة"},
        {"totalPrice", "الإجمالي"},
        {"ePayment", "الدفع الإلكتروني"},
        {"cash", "نقدي"},
        {"dual", "مزدوج"},
        {"delayed", "آجل"},
        {"invReturn", "إرجاع"},
        {"invSaleReturn", "مرتجع"},
        {"invCreditNote", "إشعار دائن"},
        {"invDebitNote", "إشعار مدين"},
        {"contacts", "جهات الاتصال:"},
        {"closeSession", "إغلاق الجلسة"},
        {"startTime", "وقت البدء"},
        {"finishTime", "وقت الانتهاء"},
        {"pricePreview", "عرض سعر"},
        {"notTaxInvoice", "ليست فاتورة ضريبية"},
        {"validFor30Days", "صالح لمدة ٣٠ يوماً من التاريخ"},
        {"previewNumber", "رقم العرض"},
    };
    return table;
}

} // namespace

QString Invoice80::getEnglishText(const QString &key)
{
    // The key doubles as the default value, so an unknown key prints as itself instead of leaving
    // a blank label.
    return englishTable().value(key, key);
}

QString Invoice80::getArabicText(const QString &key)
{
    return arabicTable().value(key, key);
}

// Stacks the English label over the Arabic one, both centred and the Arabic one point smaller.
// Both lines get the same minScale: the table headings pass size 10 and 0.45, so their English may
// go down to 4.5 points and their Arabic, from 9, to about 4.
DocNodePtr Invoice80::buildDualTextRow(const QString &key, const QColor &color, double size, double minScale)
{
    using namespace Doc;
    return column({text(getEnglishText(key), {.size = size, .bold = true, .color = color, .align = Qt::AlignHCenter,
                                              .minScale = minScale}),
                   space(1),
                   text(getArabicText(key), {.size = size - 1, .bold = true, .color = color,
                                             .align = Qt::AlignHCenter, .dir = Dir::Rtl, .minScale = minScale})},
                  {.cross = Cross::Center});
}

// Puts the value in the middle, between the English label on the left and the Arabic one on the
// right. An empty value is allowed: timeRow passes one to get the two labels alone.
DocNodePtr Invoice80::buildDualTextSideBySide(const QString &key, const QString &value, double size,
                                              const QByteArray &currencySymbol)
{
    using namespace Doc;
    // A value too long for its place first shrinks to this share of its size.
    constexpr double valueMinScale = 0.6;
    std::vector<DocNodePtr> group;
    // The symbol goes into the row before the value, so it stands apart from the text and does not
    // shrink with it. Its square side follows the text size: at size 10 it is about 5.6 points,
    // with a gap of 2 points after it. Without symbol bytes the group is the value alone.
    if (!currencySymbol.isEmpty()) {
        group.push_back(std::make_shared<DocSvg>(currencySymbol, size / 1.8, size / 1.8));
        group.push_back(space(0, 2));
    }
    // The paragraph runs right to left while the value may be digits or Latin text; isolating it
    // keeps its characters from being reordered with their surroundings.
    group.push_back(text(DocFormat::isolate(value), {.size = size, .bold = true, .align = Qt::AlignHCenter,
                                                     .dir = Dir::Rtl, .minScale = valueMinScale}));
    // Filling the width and centring keeps the symbol and value together in the middle of the room
    // between the labels.
    auto middle = box(row(std::move(group), {.cross = Cross::Center}), {.fillWidth = true, .align = Qt::AlignCenter});
    // Labels short of room shrink a little before they wrap. A label's colon is set
    // right after its last word ("Contacts:"), so it never stands apart and ends the
    // Arabic label at its left.
    constexpr double labelMinScale = 0.85;
    return std::make_shared<DocSpreadRow>(
        text(getEnglishText(key), {.size = size, .bold = true, .minScale = labelMinScale}), middle,
        text(getArabicText(key), {.size = size, .bold = true, .align = Qt::AlignRight, .dir = Dir::Rtl,
                                  .minScale = labelMinScale}),
        4);
}

// One framed line of a totals table. The amount becomes text here, so callers pass the plain
// number; fillWidth makes stacked lines equally wide, whatever the length of their amounts.
DocNodePtr Invoice80::valPriceDualWidget(const QString &key, const QByteArray &currencySymbol, double amount)
{
    using namespace Doc;
    return box(buildDualTextSideBySide(key, DoubleActions::formatCurrency(amount), 10, currencySymbol),
               {.padding = sym(5, 1), .border = frame(dotted(1)), .fillWidth = true});
}

QString Invoice80::removeZero(double quantity)
{
    return DocFormat::removeZero(quantity);
}
