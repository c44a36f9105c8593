/*
 * Runs the dialog that writes a credit or a debit note against one sale; m_kind picks the wording,
 * the colours and the direction a price has to move. The constructor works out what earlier
 * documents left of the sale, makes one entry per product and then builds the widgets around those
 * entries. A typed price goes through enterPrice() into its entry, and refresh() derives errors,
 * badges, totals and button states from the entries again, so no sum can go stale. store() repeats
 * the checks, creates the note and keeps it in m_stored, from which reportStored() emits it.
 */
#include "screens/sales/price_adjustment_dialog.h"

#include "l10n/s.h"
#include "l10n/text_pair.h"
#include "models/amount_summary.h"
#include "models/price_note.h"
#include "services/database_service.h"
#include "services/enhanced_sales_extension.h"
#include "services/helpers/document_support.h"
#include "services/helpers/sales_helper.h"
#include "services/save_failure.h"
#include "utils/double_actions.h"
#include "utils/fine_amount.h"
#include "widgets/currency_symbol.h"
#include "widgets/entry_refusal.h"
#include "widgets/number_entry.h"
#include "widgets/spinner.h"
#include "widgets/theme.h"

#include <QFontMetrics>
#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QVBoxLayout>
#include <algorithm>

using Theme::Swatch;

namespace {

// What tells the two notes apart.
struct PriceNoteLook
{
    TextPair noun;
    TextPair instruction;
    // Shown under a price that was entered but does not move the note's way.
    TextPair fieldError;
    // Ends in a space because the amount follows in a label of its own.
    TextPair badge;
    TextPair summaryTitle;
    TextPair totalLabel;
    TextPair reasonLabel;
    // Put into the reason field once, when the dialog is built.
    TextPair defaultReason;
    TextPair noAdjustment;
    TextPair failed;
    // The stored note's total is appended to this text.
    TextPair success;
    QColor accent;
    // The background of the badges and the summary, and part of the look of a chosen card.
    QColor tint;

    TileLook tiles() const { return {tint, accent, 10}; }
};

// Both looks are built once and hold both languages, so a reference to one can be kept while the
// language changes. A text has to be asked for again through shown().
const PriceNoteLook &priceNoteLook(PriceAdjustmentDialog::Kind kind)
{
    static const PriceNoteLook credit{
        {"Credit Note", "إشعار دائن"},
        {"Adjust item prices (credit for price reductions):", "عدّل أسعار العناصر (إشعار دائن لتخفيض الأسعار):"},
        {"Must be less than original", "يجب أن يكون أقل من السعر الأصلي"},
        {"Credit: ", "دائن: "},
        {"Credit Summary:", "ملخص الإشعار الدائن:"},
        {"Total Credit:", "إجمالي الدائن:"},
        {"Reason for Credit Note", "سبب الإشعار الدائن"},
        {"Customer requested refund", "طلب العميل استرداد المبلغ"},
        {"Please adjust item prices to create a credit", "يرجى تعديل أسعار العناصر لإنشاء إشعار دائن"},
        {"Failed to create credit note", "فشل إنشاء الإشعار الدائن"},
        {"Credit note created successfully. Total: ", "تم إنشاء الإشعار الدائن بنجاح. الإجمالي: "},
        QColor(0x5E, 0x35, 0xB1),
        QColor(0xED, 0xE7, 0xF6)};
    static const PriceNoteLook debit{
        {"Debit Note", "إشعار مدين"},
        {"Adjust item prices (debit for price increases):", "عدّل أسعار العناصر (إشعار مدين لزيادة الأسعار):"},
        {"Must be more than original", "يجب أن يكون أعلى من السعر الأصلي"},
        {"Debit: ", "مدين: "},
        {"Debit Summary:", "ملخص الإشعار المدين:"},
        {"Total Additional:", "إجمالي الإضافة:"},
        {"Reason for Price Adjustment", "سبب تعديل السعر"},
        {"Price adjustment", "تعديل السعر"},
        {"Please adjust item prices to create a debit", "يرجى تعديل أسعار العناصر لإنشاء إشعار مدين"},
        {"Failed to create debit note", "فشل إنشاء الإشعار المدين"},
        {"Debit note created successfully. Additional amount: ", "تم إنشاء الإشعار المدين بنجاح. المبلغ الإضافي: "},
        QColor(0x00, 0x89, 0x7B),
        QColor(0xE0, 0xF2, 0xF1)};
    // Whatever is not a credit is treated as a debit.
    return kind == PriceAdjustmentDialog::Kind::Credit ? credit : debit;
}

} // namespace

PriceAdjustmentDialog::PriceAdjustmentDialog(Kind kind, const Sell &sale, DatabaseService &service, QWidget *parent)
    : AdjustmentDialog(parent, kind == Kind::Credit ? QStringLiteral("creditNoteDialog") : QStringLiteral("debitNoteDialog"),
                       kMinWidth, kMaxWidth),
      m_kind(kind), m_sale(sale), m_service(service)
{

    // A note adjusts what the customer kept (sold less what came back), from the
    // price the earlier notes left.
    const SaleRemains &remains = m_remains.emplace(m_sale, SaleAdjustment::earlierDocuments(m_service, m_sale));
    // One card per product: its sold lines of one item, unit variation and names.
    for (size_t p = 0; p < remains.products().size(); ++p) {
        // For example, a product sold in lines of 3 and 2 with 1 returned gets one card with 4
        // kept.
        const SaleRemains::Product &product = remains.products()[p];
        Entry entry;
        // The product's first sold line stands for the whole card: its names, its unit and the
        // note's line are taken from it.
        entry.line = int(product.lines.front());
        entry.kept = FineAmount::quantity(remains.kept(p));
        entry.unitPrice = remains.unitLine(product).price;
        // The entries have no widgets yet; buildCards() fills them in. The list must be complete
        // before that, because the fields' handlers refer to entries by index.
        m_entries.push_back(entry);
    }

    const PriceNoteLook &look = priceNoteLook(m_kind);
    m_title = AdjustmentParts::text(QStringLiteral("font-size: 20px; font-weight: 700; color: %1;").arg(Theme::cssColor(look.accent)),
                            QStringLiteral("titleText"));
    m_instruction = AdjustmentParts::text(QStringLiteral("font-size: 14px; font-weight: 600; color: %1;").arg(Theme::cssColor(Theme::shade(Swatch::Grey, 800))));
    m_instruction->setWordWrap(true);

    // As tall as its content within the window; once open it keeps its height and scrolls.
    m_scroll = AdjustmentParts::scrollingPage(QStringLiteral("noteBody"), QStringLiteral("noteScroll"), QMargins(0, 0, 8, 0), 12,
                                              {buildInfo(), m_instruction, buildCards(), buildSummary()});

    auto *layout = new QVBoxLayout(card());
    layout->setContentsMargins(22, 18, 22, 18);
    layout->setSpacing(14);
    m_buttons = buildButtons();
    // The cards and the summary scroll; the reason and the buttons stay in view.
    m_reasonBox = buildReason();
    layout->addWidget(m_title);
    // The scrolling part takes the spare height, so the reason and the buttons keep their own.
    layout->addWidget(m_scroll, 1);
    layout->addWidget(m_reasonBox);
    layout->addWidget(m_buttons);

    // Set here and not in retranslate(), so a change of language does not put the default over a
    // reason already typed.
    m_reason->setPlainText(look.defaultReason.shown());
    // Comes last: it fills the texts and ends in refresh(), which touches the widgets of all the
    // build functions.
    retranslate();
}

QWidget *PriceAdjustmentDialog::buildInfo()
{
    auto *box = new QFrame;
    box->setObjectName(QStringLiteral("saleInfo"));
    box->setStyleSheet(QStringLiteral("QFrame#saleInfo { background: %1; border-radius: 10px; }")
                           .arg(Theme::cssColor(Theme::shade(Swatch::Grey, 100))));
    auto *layout = new QVBoxLayout(box);
    layout->setContentsMargins(14, 10, 14, 10);
    layout->setSpacing(4);
    const QString css = QStringLiteral("font-size: 14px; color: %1;").arg(Theme::cssColor(Theme::shade(Swatch::Grey, 800)));
    // The values are filled in once; their captions wait for retranslate().
    const QString values[3] = {m_sale.invoiceNo, DoubleActions::formatCurrency(m_sale.total),
                               DoubleActions::formatCurrency(m_sale.tax)};
    const char *names[3] = {"invoiceNoValue", "saleTotalValue", "saleTaxValue"};
    const char *captions[3] = {"invoiceNoLabel", "saleTotalLabel", "saleTaxLabel"};
    for (int i = 0; i < 3; ++i) {
        auto *label = AdjustmentParts::text(css, QString::fromLatin1(captions[i]));
        // The invoice number, the first row, is the bold one.
        auto *value = AdjustmentParts::text(css + (i == 0 ? QStringLiteral(" font-weight: 700;") : QString()), QString::fromLatin1(names[i]));
        value->setText(values[i]);
        layout->addLayout(AdjustmentParts::leadingRow({label, value}, 2));
        // Appended in the order of the captions in retranslate(), which pairs them by index.
        m_infoLabels.append(label);
    }
    return box;
}

QWidget *PriceAdjustmentDialog::buildCards()
{
    const PriceNoteLook &look = priceNoteLook(m_kind);
    auto *box = new QWidget;
    auto *layout = new QVBoxLayout(box);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(8);
    for (size_t i = 0; i < m_entries.size(); ++i) {
        Entry &entry = m_entries[i];
        // The handlers capture this index and look the entry up when they run, instead of holding
        // a reference into the vector.
        const int index = int(i);
        entry.name = AdjustmentTile::nameLabel();
        entry.quantity = AdjustmentTile::smallText(QStringLiteral("quantityText_%1").arg(i));
        entry.priceCaption = AdjustmentTile::smallText();
        // amountRow() sets entry.priceValue through its reference argument, so the label exists
        // only after this call.
        QWidget *price = AdjustmentParts::amountRow(entry.priceValue, QStringLiteral("originalPrice_%1").arg(i),
                                                   Theme::shade(Swatch::Grey, 700), 12, false, true);
        entry.priceValue->setText(DoubleActions::formatCurrency(entry.unitPrice));
        auto *left = new QVBoxLayout;
        left->setSpacing(3);
        left->addWidget(entry.name);
        left->addWidget(entry.quantity);
        left->addLayout(AdjustmentParts::leadingRow({entry.priceCaption, price}, 2));

        entry.caption = AdjustmentTile::smallText();
        // The field gets two functions: one passes typed text to enterPrice(), the other reads
        // back the price the entry holds.
        tileField(entry, QStringLiteral("priceField_%1").arg(i), [this, index](const QString &text) { enterPrice(index, text); },
                  [this, index] { return m_entries[size_t(index)].price; });
        entry.field->setFixedWidth(kFieldWidth);
        // An empty field means an unchanged price, so the placeholder shows the price that then
        // applies.
        entry.field->setPlaceholderText(DoubleActions::formatCurrency(entry.unitPrice));
        entry.field->addAction(QIcon(CurrencySymbol::pixmap(16, Theme::shade(Swatch::Grey, 700))), QLineEdit::LeadingPosition);
        // Nothing kept means nothing to adjust. refresh() applies the same rule again and adds the
        // busy state.
        entry.field->setEnabled(entry.kept > 0);
        entry.field->setStyleSheet(AdjustmentParts::fieldCss(look.accent, false));
        // The error and the badge take turns in one place of a fixed width: a card keeps
        // its size and its field its place whichever shows, whatever its length.
        entry.error = AdjustmentParts::text(QStringLiteral("font-size: 11px; color: %1;").arg(Theme::cssColor(Theme::shade(Swatch::Red, 700))),
                                    QStringLiteral("priceError_%1").arg(i));
        entry.error->setWordWrap(true);
        entry.badge = new QFrame;
        entry.badge->setObjectName(QStringLiteral("badge_%1").arg(i));
        entry.badge->setStyleSheet(QStringLiteral("QFrame#%1 { background: %2; border-radius: 6px; }")
                                       .arg(entry.badge->objectName(), Theme::cssColor(look.tint)));
        entry.badgeCaption = AdjustmentParts::text(QStringLiteral("font-size: 12px; font-weight: 600; color: %1;").arg(Theme::cssColor(look.accent)));
        QWidget *badgeAmount = AdjustmentParts::amountRow(entry.badgeValue, QStringLiteral("badgeValue_%1").arg(i), look.accent, 12, true, true);
        auto *badgeLayout = new QHBoxLayout(entry.badge);
        badgeLayout->setContentsMargins(8, 3, 8, 3);
        badgeLayout->setSpacing(2);
        badgeLayout->addWidget(entry.badgeCaption);
        badgeLayout->addWidget(badgeAmount);
        auto *slot = new QWidget;
        slot->setObjectName(QStringLiteral("priceNoteSlot_%1").arg(i));
        auto *slotLayout = new QGridLayout(slot);
        slotLayout->setContentsMargins(0, 0, 0, 0);
        // Error and badge share one grid cell, so showing one in place of the other moves nothing.
        slotLayout->addWidget(entry.error, 0, 0, Qt::AlignTop);
        slotLayout->addWidget(entry.badge, 0, 0, Qt::AlignTop | Qt::AlignLeading);
        AdjustmentParts::keepPlaceWhenHidden(entry.error);
        AdjustmentParts::keepPlaceWhenHidden(entry.badge);
        // The label's style sheet may not have reached its font() yet, so the 11 pixels are set by
        // hand before measuring.
        QFont errorFont = entry.error->font();
        errorFont.setPixelSize(11);
        // Room for two error lines plus 2, or for the badge if that is taller. With a line spacing
        // of 14 and a badge of 24 the slot is 30 high.
        slot->setFixedHeight(std::max(2 * QFontMetrics(errorFont).lineSpacing() + 2, entry.badge->sizeHint().height()));
        entry.layOut(QStringLiteral("priceCard_%1").arg(i), left, kControlsWidth, {slot});
        // Starts as not chosen; refresh() marks the card once its price moves the note's way.
        entry.showChosen(false, look.tiles());
        layout->addWidget(entry.frame);
    }
    return box;
}

QWidget *PriceAdjustmentDialog::buildSummary()
{
    const PriceNoteLook &look = priceNoteLook(m_kind);
    AdjustmentParts::Summary &summary =
        m_summary.emplace(QStringLiteral("noteSummary"),
                          AdjustmentParts::SummaryLook{QStringLiteral("QFrame#noteSummary { background: %1; border-radius: 10px; }").arg(Theme::cssColor(look.tint)),
                                                       QMargins(14, 10, 14, 10),
                                                       QStringLiteral("font-size: 14px; font-weight: 700; color: %1;").arg(Theme::cssColor(look.accent))});
    const QColor ink = Theme::shade(Swatch::Grey, 800);
    const QColor green = Theme::shade(Swatch::Green, 700);
    const bool debit = m_kind == Kind::Debit;
    // Adds one caption and amount to the summary and sets `value` to the amount's label. The
    // captions are handed over by position in retranslate(), so the order of these calls has to
    // match the list there.
    const auto addRow = [&](QLabel *&value, const QString &name, const QColor &textColour, const QColor &symbolColour,
                            bool bold) -> QWidget * {
        auto *label = AdjustmentParts::text(QStringLiteral("font-size: 14px; color: %1;%2").arg(Theme::cssColor(textColour), bold ? QStringLiteral(" font-weight: 700;") : QString()));
        QWidget *amount = AdjustmentParts::amountRow(value, name, symbolColour, 14, bold, true);
        // The amount in the text's colour, its symbol in its own.
        value->setStyleSheet(QStringLiteral("color: %1; font-size: 14px;%2 background: transparent;")
                                 .arg(Theme::cssColor(textColour), bold ? QStringLiteral(" font-weight: 700;") : QString()));
        return summary.addRow(label, amount);
    };
    addRow(m_subtotal, QStringLiteral("subtotalValue"), ink, ink, false);
    addRow(m_tax, QStringLiteral("taxValue"), ink, ink, false);
    summary.addDivider(Theme::shade(Swatch::Grey, 300));
    if (debit) {
        // On a debit note the amount is in the ordinary text colour and just its currency symbol
        // is orange; the green is left to the new total.
        addRow(m_total, QStringLiteral("totalValue"), ink, Theme::shade(Swatch::Orange, 800), true);
        m_newTotalRow = addRow(m_newTotal, QStringLiteral("newTotalValue"), green, green, true);
    } else {
        addRow(m_total, QStringLiteral("totalValue"), green, green, true);
    }
    // Shown once a price moves the note's way, in a place kept for it from the start.
    AdjustmentParts::keepPlaceWhenHidden(summary.box());
    return summary.box();
}

QWidget *PriceAdjustmentDialog::buildReason()
{
    m_reasonLabel = AdjustmentParts::text(QStringLiteral("font-size: 13px; font-weight: 600; color: %1;").arg(Theme::cssColor(Theme::shade(Swatch::Grey, 800))));
    m_reason = AdjustmentParts::reasonField(2, 8, std::nullopt);
    return AdjustmentParts::column({m_reasonLabel, m_reason}, 4);
}

QWidget *PriceAdjustmentDialog::buildButtons()
{
    ButtonsLook look;
    look.actionName = QStringLiteral("createButton");
    look.accent = priceNoteLook(m_kind).accent;
    look.disabled = Theme::shade(Swatch::Grey, 300);
    look.height = 42;
    look.fontSize = 14;
    look.padding = 18;
    look.packedAtEnd = true;
    // The base class builds the row, and this method adds what the note's action button needs
    // beyond that look.
    QWidget *row = AdjustmentDialog::buildButtons(look);
    // The button's text is emptied while the note is being saved; the minimum width keeps it from
    // shrinking to the spinner.
    actionButton()->setMinimumWidth(200);
    // The size at which showBusy() requests the spinner's frame.
    actionButton()->setIconSize(QSize(20, 20));
    return row;
}

// Serves as both the dialog's title and the action button's text, for example "Create Credit
// Note".
QString PriceAdjustmentDialog::titleText() const
{
    const PriceNoteLook &look = priceNoteLook(m_kind);
    return S::t("Create ", "إنشاء ") + look.noun.shown();
}

void PriceAdjustmentDialog::retranslate()
{
    const PriceNoteLook &look = priceNoteLook(m_kind);
    m_title->setText(titleText());
    // The first value is the sale's number.
    const QString info[3] = {S::t("Invoice No", "رقم الفاتورة"), S::t("Total", "الإجمالي"), S::t("Tax", "الضريبة")};
    for (int i = 0; i < 3; ++i)
        m_infoLabels[i]->setText(info[i] + QStringLiteral(": "));
    m_instruction->setText(look.instruction.shown());
    for (Entry &entry : m_entries) {
        // The line that stands for the product, not necessarily the only one sold of it.
        const SellItem &line = m_sale.items[entry.line];
        entry.retranslate(line.displayName(), S::t("New Price", "السعر الجديد"));
        entry.quantity->setText(S::t("Quantity", "كمية") + QStringLiteral(": ") + SaleAdjustment::quantityText(entry.kept)
                                + QLatin1Char(' ') + line.unitDisplayName());
        // The credit caption brings its own colon and space; the debit caption gets them appended.
        entry.priceCaption->setText(m_kind == Kind::Credit ? S::t("Original Price: ", "السعر الأصلي: ")
                                                           : S::t("Original Amount", "المبلغ الأصلي") + QStringLiteral(": "));
        entry.badgeCaption->setText(look.badge.shown());
    }
    // Only a debit note has the fourth row, the sale's new total.
    m_summary->retranslate(look.summaryTitle.shown(), {S::t("Subtotal:", "المجموع الفرعي:"), S::t("Tax:", "الضريبة:"),
                                                       look.totalLabel.shown(), S::t("New Total:", "الإجمالي الجديد:")});
    m_reasonLabel->setText(look.reasonLabel.shown());
    AdjustmentParts::directReason(m_reason);
    retranslateButtons();
    // Error texts and the button's text are made in refresh(), so they change language only
    // through this call.
    refresh();
}

// A card without an entered price gives the sale's current price, so it reads as unchanged.
double PriceAdjustmentDialog::newPrice(int index) const
{
    const Entry &entry = m_entries[size_t(index)];
    return entry.price.value_or(entry.unitPrice);
}

// Looks at the kept quantity and the entered price but not at the original price: the question is
// the amount limit, not the direction.
bool PriceAdjustmentDialog::refused(const Entry &entry)
{
    return PriceNote::refused(entry.kept, entry.price);
}

// A result above 0 means the price moved the note's way: from 10.00 to 8.00 counts for a credit
// and from 10.00 to 12.00 for a debit. Callers use it as that test; the amounts on show are
// calculated separately.
double PriceAdjustmentDialog::difference(const Entry &entry) const
{
    return PriceNote::move(m_kind, entry.kept, entry.unitPrice, entry.price);
}

// The order of the tests decides which message wins: a refused key, then the amount limit, then
// the direction. An empty result means the card has no error.
QString PriceAdjustmentDialog::fieldError(int index) const
{
    const Entry &entry = m_entries[size_t(index)];
    // With nothing kept the field is disabled, so a message could not be acted on.
    if (!(entry.kept > 0))
        return QString();
    // Has to come before the test for a missing price: enterPrice() drops the price in this state,
    // and the card would pass for untouched.
    if (NumberEntry::holds(entry.field))
        return EntryRefusal::clearToRetype();
    if (refused(entry))
        return DocumentSupport::amountLimitText();
    // A card nothing was entered into has nothing wrong with it: it is left out of the note.
    if (difference(entry) > 0 || !entry.price)
        return QString();
    // What is left is an entered price that does not move the note's way, such as 12.00 against an
    // original 10.00 on a credit note.
    return priceNoteLook(m_kind).fieldError.shown();
}

// Tax, total and the saved note are all made from this list, so the amounts on screen belong to
// the lines that get stored. Untouched cards and prices moved the wrong way are left out.
QList<SellItem> PriceAdjustmentDialog::adjustmentLines() const
{
    QList<SellItem> lines;
    for (const Entry &entry : m_entries)
        if (difference(entry) > 0)
            lines.append(PriceNote::line(m_kind, m_sale.items[entry.line], entry.kept, entry.unitPrice, entry.price));
    return lines;
}

double PriceAdjustmentDialog::calculateSubtotal() const
{
    // As the note's paper prints it: its total less its tax, each to the cent.
    return AmountSummary::amount(AmountSummary::of(calculateTotal(), calculateTax(), 0).subtotal);
}

double PriceAdjustmentDialog::calculateTax() const
{
    return SalesHelper::calculateTotalTax(adjustmentLines());
}

double PriceAdjustmentDialog::calculateTotal() const
{
    // What the note will store: what its lines change of the sale's running sum.
    const QList<SellItem> lines = adjustmentLines();
    // A credit is worked out against what remains of the sale, so it depends on the earlier
    // documents; a charge depends on its own lines alone.
    return m_kind == Kind::Credit ? m_remains->refundOf(lines) : SaleRemains::chargeOf(lines);
}

void PriceAdjustmentDialog::enterPrice(int index, const QString &text)
{
    // An index outside the cards is ignored.
    if (index < 0 || index >= int(m_entries.size()))
        return;
    Entry &entry = m_entries[size_t(index)];
    // Text that is not taken skips both the new price and the refresh.
    if (!takesText(entry, text))
        return;
    // Typed after a refused key: no price, the line's own stands.
    entry.price = NumberEntry::holds(entry.field) ? std::nullopt : NumberEntry::read(text);
    refresh();
}

// Brings the whole display in line with the entries and the busy state. It changes no price, so it
// can be called at any time once the widgets exist.
void PriceAdjustmentDialog::refresh()
{
    const PriceNoteLook &look = priceNoteLook(m_kind);
    for (size_t i = 0; i < m_entries.size(); ++i) {
        Entry &entry = m_entries[i];
        const QString error = fieldError(int(i));
        entry.error->setText(error);
        entry.error->setVisible(!error.isEmpty());
        // Marks a limit refusal apart from a price that merely moved the wrong way, which uses the
        // same label.
        entry.error->setProperty("refused", refused(entry));
        const double delta = difference(entry);
        entry.badge->setVisible(delta > 0);
        // A hidden badge keeps its old amount, which is replaced before the badge shows again.
        if (delta > 0)
            entry.badgeValue->setText(
                DoubleActions::formatCurrency(PriceNote::lineMove(m_kind, entry.kept, entry.unitPrice, entry.price)));
        entry.showChosen(delta > 0, look.tiles());
        entry.field->setEnabled(entry.kept > 0 && !isBusy());
    }
    const double total = calculateTotal();
    // The box keeps its place while hidden, so the cards above do not jump when the first valid
    // price is typed.
    m_summary->box()->setVisible(total > 0);
    m_subtotal->setText(DoubleActions::formatCurrency(calculateSubtotal()));
    m_tax->setText(DoubleActions::formatCurrency(calculateTax()));
    m_total->setText(DoubleActions::formatCurrency(total));
    // The label exists on a debit note only, as a credit note has no such row.
    if (m_newTotal)
        m_newTotal->setText(DoubleActions::formatCurrency(PriceNote::totalAfterDebit(m_sale.total, total)));
    m_reason->setReadOnly(isBusy());
    cancelButton()->setEnabled(!isBusy());
    // A refused price holds the note back until it is mended.
    const bool anyRefused = std::any_of(m_entries.begin(), m_entries.end(), [](const Entry &e) { return refused(e); });
    // A positive total is not enough: with two cards, one valid and one over the limit, the button
    // stays disabled. heldReason() has to be empty as well.
    actionButton()->setEnabled(!isBusy() && total > 0 && !anyRefused && heldReason().isEmpty());
    actionButton()->setText(isBusy() ? QString() : titleText());
    // Left alone while busy, because refresh() would otherwise wipe the spinner that showBusy()
    // put there.
    if (!isBusy())
        actionButton()->setIcon(QIcon());
}

void PriceAdjustmentDialog::showBusy(bool busy)
{
    // There is nothing to do when the work ends: refresh() removes the spinner and brings the text
    // back.
    if (busy)
        actionButton()->setIcon(QIcon(Spinner::frame(Qt::white, 20, 0)));
}

void PriceAdjustmentDialog::process()
{
    save();
}

// Tries to create the note. On success it returns the message to show and leaves the record in
// m_stored; otherwise it returns nothing and `error` says why. The branches run from the first
// objection to the last, so their order decides which one the user reads.
std::optional<AdjustmentDialog::Stored> PriceAdjustmentDialog::store(QString &error)
{
    const PriceNoteLook &look = priceNoteLook(m_kind);
    const bool credit = m_kind == Kind::Credit;
    std::optional<Sell> &note = m_stored;
    // Cleared first, so a failed second attempt cannot leave the note of an earlier one behind.
    note.reset();
    const double total = calculateTotal();
    // Checked again here and not left to the disabled button.
    const bool anyRefused = std::any_of(m_entries.begin(), m_entries.end(), [](const Entry &e) { return refused(e); });
    const auto &user = m_service.user();
    const QString noAdjustment = look.noAdjustment.shown();
    // The debit note asks for an adjustment before it asks for the user.
    if (!credit && !(total > 0) && !anyRefused) {
        // Skipped while a price is refused: the total may be 0 for that very reason, and the limit
        // message further down explains it better.
        error = noAdjustment;
    } else if (!user) {
        error = S::t("User not found", "المستخدم غير موجود");
    } else if (!SaleAdjustment::mayAdjust(m_service)) {
        error = SaleAdjustment::permissionText();
    } else if (anyRefused) {
        error = DocumentSupport::amountLimitText();
    } else if (credit && !m_remains->creditFits(total)) {
        // Applies to credits alone. The limit comes from m_remains, so credits given earlier can
        // count against it.
        error = S::t("Credit amount cannot exceed original sale total",
                     "لا يمكن أن يتجاوز مبلغ الإشعار الدائن إجمالي البيع الأصلي");
    } else if (!(total > 0)) {
        // Reached by a credit note only: a debit without an adjustment has already stopped at the
        // first branch or at the refused price.
        error = noAdjustment;
    } else {
        const QList<SellItem> lines = adjustmentLines();
        // A sale without an id is passed on as an empty string, and so is a user without one.
        const QString saleId = m_sale.id.value_or(QString());
        const QString reason = m_reason->toPlainText();
        try {
            // One call: the helper decides inside its transaction and hands back why it refused.
            const QString userId = user->id.value_or(QString());
            SavedDocument<Sell> done =
                credit ? EnhancedSalesExtension::createCreditNote(m_service, lines, saleId, reason, userId, user->name)
                       : EnhancedSalesExtension::createDebitNote(m_service, lines, saleId, reason, userId, user->name);
            // Three outcomes are told apart: a refusal with its own text, no record and no
            // refusal, which gets the general failure text, and a stored record. The refusal is
            // read before `done` is moved from below.
            if (done.refusal())
                error = done.refusal()->text();
            else if (!done)
                error = look.failed.shown();
            note = std::move(done).record();
        } catch (const std::exception &failure) {
            note.reset();
            // The function passed here supplies the fallback wording, "Error: " with the
            // exception's own text.
            error = SaveFailure::textOr(failure, [](const std::exception &refusal) {
                return S::t("Error: ", "خطأ: ") + QString::fromUtf8(refusal.what());
            });
        }
    }
    // The record decides about success, not whether `error` is empty.
    if (!note)
        return std::nullopt;
    // The message quotes the total of the stored note, not the one calculated for the display.
    return Stored{True, look.success.shown() + DoubleActions::formatCurrency(note->total)};
}

void PriceAdjustmentDialog::reportStored()
{
    // Needs a store() that succeeded before it, since m_stored is read without a test.
    Q_EMIT stored(*m_stored);
}
