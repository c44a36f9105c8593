/*
 * Lets the user choose what of a stored sale comes back, by quantity per sold line or the whole
 * rest at once, and stores it as a return. The constructor first works out what the earlier
 * documents left of the sale, then fills one entry per sold line, and builds the widgets from
 * these. An accepted quantity or a flip of the switch changes the entries or m_full and ends in
 * refresh(), which shows the figures of one plan. store() sends the same choice to
 * EnhancedSalesExtension and keeps the result in m_stored, which reportStored() hands out through
 * returned().
 */
#include "screens/sales/sale_return_dialog.h"

#include "documents/sale_paper.h"
#include "l10n/s.h"
#include "models/amount_summary.h"
#include "services/database_service.h"
#include "services/enhanced_sales_extension.h"
#include "services/helpers/sales_helper.h"
#include "services/save_failure.h"
#include "utils/double_actions.h"
#include "utils/fine_amount.h"
#include "widgets/amount_label.h"
#include "widgets/currency_symbol.h"
#include "widgets/divider.h"
#include "widgets/document_type_badge.h"
#include "widgets/glyphs.h"
#include "widgets/line_icons.h"
#include "widgets/spinner.h"
#include "widgets/theme.h"

#include <QAbstractButton>
#include <QDebug>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QTimer>
#include <QVBoxLayout>
#include <algorithm>

using Theme::Swatch;

namespace {

// One accent for the switch, the tiles, the fields and the process button, so that a change here
// recolours them together.
const QColor kSaleReturnAccent = Theme::shade(Swatch::Red, 600);
const TileLook kSaleReturnTiles{Theme::shade(Swatch::Red, 50), kSaleReturnAccent, 12};

// The full-return switch: a rounded track with a round thumb, red when on.
class SaleReturnSwitch : public QAbstractButton
{
public:
    explicit SaleReturnSwitch(QWidget *parent = nullptr) : QAbstractButton(parent)
    {
        // A button that is not checkable keeps its state on a click and emits no toggled(), the
        // signal that buildFullReturn() connects to setFullReturn().
        setCheckable(true);
        setCursor(Qt::PointingHandCursor);
    }
    // The painting follows the real size. At this hint of 46 by 26 the track is 44 by 20 and the
    // thumb 22 across, so the thumb stands out one pixel above and below the track.
    QSize sizeHint() const override { return {46, 26}; }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        const QRectF track = QRectF(rect()).adjusted(1, 3, -1, -3);
        QColor trackColour = isChecked() ? kSaleReturnAccent : Theme::shade(Swatch::Grey, 400);
        // Comes after the choice by state, so a disabled switch is pale grey even when it is on.
        if (!isEnabled())
            trackColour = Theme::shade(Swatch::Grey, 300);
        painter.setPen(Qt::NoPen);
        painter.setBrush(trackColour);
        painter.drawRoundedRect(track, track.height() / 2, track.height() / 2);
        // On means the end of the reading direction. Checked in a left-to-right layout gives true,
        // the right side; checked in a right-to-left layout gives false, the left side; unchecked
        // is the other side in both.
        const bool atEnd = isChecked() != (layoutDirection() == Qt::RightToLeft);
        const qreal d = height() - 4;
        // With a width of 46 and a height of 26, d is 22 and the thumb starts at x = 2 or at x =
        // 46 - 22 - 2 = 22, two pixels from either edge.
        const QRectF thumb(atEnd ? width() - d - 2 : 2, 2, d, d);
        painter.setBrush(Qt::white);
        painter.drawEllipse(thumb);
    }
};

// The mark on the full-return card: a glyph when ticked, else a ring drawn here. The ring's pixmap
// is 52 device pixels at a ratio of 2, thus 26 logical ones, the size the glyph is asked for, so
// the card's text does not shift when the state changes.
QPixmap saleReturnCircle(bool ticked, const QColor &colour)
{
    if (ticked)
        return Glyphs::pixmap(Glyph::CheckCircle, colour, 26);
    QPixmap pixmap(QSize(52, 52));
    // A new QPixmap has undefined content, so it is cleared before only a ring is drawn on it.
    pixmap.fill(Qt::transparent);
    // Set before the painter opens, so that the drawing below is in logical units: the ring spans
    // 3 to 23, and its pen of 2 reaches from 2 to 24, inside the 26 there are.
    pixmap.setDevicePixelRatio(2.0);
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(QPen(colour, 2));
    painter.drawEllipse(QRectF(3, 3, 20, 20));
    return pixmap;
}

} // namespace

// The earlier documents are read once, here; limits and figures rest on that reading for as long
// as the dialog lives. The order of the body matters: the entries are filled before the build
// functions, since buildTiles() walks them, and retranslate() comes last, since it and the
// refresh() it ends in use widgets from all the build functions.
SaleReturnDialog::SaleReturnDialog(const Sell &sale, DatabaseService &service, QWidget *parent)
    : AdjustmentDialog(parent, QStringLiteral("saleReturnDialog"), kMinWidth, kMaxWidth), m_sale(sale), m_service(service),
      m_remains(sale, SaleAdjustment::earlierDocuments(service, sale))
{
    setOpeningAnimation(400, QEasingCurve::InOutCubic, 0.8, 400, QEasingCurve::OutElastic);

    // Needed before buildFullReturn(), which enables the switch by it. It is not worked out again
    // later.
    m_fullAvailable = m_remains.anythingLeft();
    // One tile per sold line: a return names the lines it takes back.
    const std::vector<SaleRemains::Line> &lines = m_remains.lines();
    for (size_t i = 0; i < lines.size(); ++i) {
        Entry entry;
        // This index is used both for m_remains and for m_sale.items, so the two must list the
        // sold lines in the same order.
        entry.line = int(i);
        entry.sold = FineAmount::quantity(lines[i].qty);
        entry.left = FineAmount::quantity(lines[i].left());
        // Never more than the refund that remains.
        entry.most = m_remains.returnable(qsizetype(i));
        m_entries.push_back(entry);
    }

    // As tall as its content within the window; it scrolls once the dialog is open.
    m_scroll = AdjustmentParts::scrollingPage(QStringLiteral("returnBody"), QStringLiteral("returnScroll"), QMargins(20, 16, 20, 16), 14,
                                              {buildDetails(), buildFullReturn(), buildTiles(), buildSummary(), buildReason()});

    auto *layout = new QVBoxLayout(card());
    // No margins, so that the coloured header reaches the edges of the card; each part brings its
    // own.
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    m_header = buildHeader();
    m_buttons = buildButtons();
    layout->addWidget(m_header);
    // Only the page stretches, so the header and the buttons stay in view while the content
    // scrolls between them.
    layout->addWidget(m_scroll, 1);
    layout->addWidget(m_buttons);
    retranslate();
}

// The original amount is written once, here, because the sale does not change while the dialog is
// open. The captions get their text in retranslate().
QWidget *SaleReturnDialog::buildHeader()
{
    auto *header = new QFrame;
    // The style sheet selects by this name, so the gradient and the round corners apply to the
    // frame alone and not to the labels inside it.
    header->setObjectName(QStringLiteral("returnHeader"));
    header->setStyleSheet(QStringLiteral("QFrame#returnHeader { background: qlineargradient(x1:0, y1:0, x2:1, y2:0,"
                                         " stop:0 %1, stop:1 %2); border-top-left-radius: 16px;"
                                         " border-top-right-radius: 16px; }")
                              .arg(Theme::cssColor(Theme::shade(Swatch::Red, 700)), Theme::cssColor(Theme::shade(Swatch::Orange, 600))));
    m_headerIcon = new QLabel;
    m_headerIcon->setStyleSheet(QStringLiteral("background: transparent;"));
    m_headerIcon->setPixmap(DocumentTypes::pixmap(DocumentTypes::Symbol::Undo, Qt::white, 30));
    m_title = AdjustmentParts::text(QStringLiteral("color: white; font-size: 19px; font-weight: 700;"), QStringLiteral("headerTitle"));
    m_invoiceNo = AdjustmentParts::text(QStringLiteral("color: rgba(255, 255, 255, 225); font-size: 13px;"), QStringLiteral("invoiceNoText"));
    m_originalCaption = AdjustmentParts::text(QStringLiteral("color: rgba(255, 255, 255, 225); font-size: 13px;"));
    // amountRow() makes the amount's label and hands it back through its first argument, so the
    // text can be set only after this call. The other rows of the dialog work the same way.
    QWidget *original = AdjustmentParts::amountRow(m_originalValue, QStringLiteral("originalAmountValue"), Qt::white, 13, true);
    m_originalValue->setText(DoubleActions::formatCurrency(m_sale.total));
    auto *texts = new QVBoxLayout;
    texts->setSpacing(2);
    texts->addWidget(m_title);
    texts->addWidget(m_invoiceNo);
    texts->addLayout(AdjustmentParts::leadingRow({m_originalCaption, original}, 4));
    m_headerSpinner = new Spinner(Qt::white, 22);
    m_headerSpinner->setObjectName(QStringLiteral("busyIndicator"));
    // Hidden until refresh() finds the dialog busy.
    m_headerSpinner->hide();
    auto *layout = new QHBoxLayout(header);
    layout->setContentsMargins(20, 14, 20, 14);
    layout->setSpacing(12);
    layout->addWidget(m_headerIcon);
    layout->addLayout(texts, 1);
    layout->addWidget(m_headerSpinner);
    return header;
}

// The sale as it was sold, without the effect of later returns or notes. The order of the rows is
// a contract with retranslate(), which gives its four captions to m_detailLabels by position: a
// row added here needs a caption at the same place there.
QWidget *SaleReturnDialog::buildDetails()
{
    auto *box = new QFrame;
    box->setObjectName(QStringLiteral("saleDetails"));
    box->setStyleSheet(AdjustmentParts::cardCss(box->objectName(), Theme::shade(Swatch::Grey, 50), Theme::shade(Swatch::Grey, 300)));
    auto *layout = new QVBoxLayout(box);
    layout->setContentsMargins(16, 12, 16, 12);
    layout->setSpacing(6);
    m_detailsTitle = AdjustmentParts::text(QStringLiteral("font-size: 15px; font-weight: 700; color: %1;").arg(Theme::cssColor(Theme::shade(Swatch::Grey, 900))));
    layout->addWidget(m_detailsTitle);
    const QColor ink = Theme::shade(Swatch::Grey, 800);
    // Adds a row and remembers only its caption for retranslate(). The value label is not kept, as
    // its figure is final once written.
    const auto addRow = [&](const QString &name, double amount, bool bold, const QString &prefix) -> QWidget * {
        auto *row = new QWidget;
        auto *label = AdjustmentParts::text(QStringLiteral("font-size: 14px; color: %1;%2").arg(Theme::cssColor(ink), bold ? QStringLiteral(" font-weight: 700;") : QString()));
        QLabel *value = nullptr;
        QWidget *amountWidget = AdjustmentParts::amountRow(value, name, ink, 14, bold);
        value->setText(prefix + DoubleActions::formatCurrency(amount));
        auto *rowLayout = new QHBoxLayout(row);
        rowLayout->setContentsMargins(0, 0, 0, 0);
        rowLayout->addWidget(label);
        rowLayout->addStretch(1);
        rowLayout->addWidget(amountWidget);
        layout->addWidget(row);
        m_detailLabels.append(label);
        return row;
    };
    // As the sale's paper prints it: the lines' net sum, and the discount without its tax.
    const double netDiscount = SalePaper::netDiscount(m_sale);
    addRow(QStringLiteral("saleSubtotalValue"), SalePaper::netSubtotal(m_sale), false, QString());
    addRow(QStringLiteral("saleTaxValue"), m_sale.tax, false, QString());
    m_discountRow = addRow(QStringLiteral("saleDiscountValue"), netDiscount, false, QStringLiteral("-"));
    // The row is made even for a sale without a discount and then only hidden. Left out, it would
    // leave three captions in m_detailLabels, and retranslate() reads four.
    m_discountRow->setVisible(m_sale.discount > 0);
    layout->addWidget(Divider::line());
    addRow(QStringLiteral("saleTotalValue"), m_sale.total, true, QString());
    return box;
}

// The frame gets no look here. refresh() reaches it as the parent of the switch and styles it by
// state, so the switch has to stay directly inside this frame.
QWidget *SaleReturnDialog::buildFullReturn()
{
    auto *box = new QFrame;
    box->setObjectName(QStringLiteral("fullReturnCard"));
    m_fullIcon = new QLabel;
    m_fullIcon->setStyleSheet(QStringLiteral("background: transparent;"));
    m_fullTitle = AdjustmentParts::text(QStringLiteral("font-size: 15px; font-weight: 700; color: %1;").arg(Theme::cssColor(Theme::shade(Swatch::Grey, 900))));
    m_fullText = AdjustmentParts::text(QString(), QStringLiteral("fullReturnText"));
    auto *texts = new QVBoxLayout;
    texts->setSpacing(2);
    texts->addWidget(m_fullTitle);
    texts->addWidget(m_fullText);
    m_switch = new SaleReturnSwitch;
    m_switch->setObjectName(QStringLiteral("fullReturnSwitch"));
    // When nothing is left to return the switch is off for good, and refresh() shows the reason in
    // the text beside it.
    m_switch->setEnabled(m_fullAvailable);
    // setFullReturn() may set the switch itself, but blocks its signals while it does, so this
    // connection does not lead back into it.
    connect(m_switch, &QAbstractButton::toggled, this, [this](bool on) { setFullReturn(on); });
    auto *layout = new QHBoxLayout(box);
    layout->setContentsMargins(14, 10, 14, 10);
    layout->setSpacing(12);
    layout->addWidget(m_fullIcon);
    layout->addLayout(texts, 1);
    layout->addWidget(m_switch);
    return box;
}

// Makes the widgets of each entry and stores them in it. Limits, the chosen look and the return
// value are left to refresh(), the captions to retranslate(). In a full return the whole box is
// hidden, heading included.
QWidget *SaleReturnDialog::buildTiles()
{
    m_tilesBox = new QWidget;
    m_tilesBox->setObjectName(QStringLiteral("returnTiles"));
    auto *layout = new QVBoxLayout(m_tilesBox);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(8);
    m_tilesHeading = AdjustmentParts::text(QStringLiteral("font-size: 15px; font-weight: 700; color: %1;").arg(Theme::cssColor(Theme::shade(Swatch::Grey, 900))));
    layout->addWidget(m_tilesHeading);
    for (size_t i = 0; i < m_entries.size(); ++i) {
        Entry &entry = m_entries[i];
        // The handlers below capture this index and not the reference, so they hold no address
        // inside m_entries, and enterQuantity() can check the range.
        const int index = int(i);
        entry.name = AdjustmentTile::nameLabel();
        entry.unit = AdjustmentTile::smallText();
        entry.soldText = AdjustmentTile::smallText(QStringLiteral("soldText_%1").arg(i));
        entry.totalCaption = AdjustmentTile::smallText();
        // The sold line at its price as the notes left it.
        const double linesTotal = m_remains.returnedValue(entry.line, entry.sold);
        QWidget *total = AdjustmentParts::amountRow(entry.totalValue, QStringLiteral("totalPriceValue_%1").arg(i),
                                                   Theme::shade(Swatch::Grey, 800), 12, true);
        entry.totalValue->setText(DoubleActions::formatCurrency(linesTotal));
        auto *left = new QVBoxLayout;
        left->setSpacing(3);
        left->addWidget(entry.name);
        left->addWidget(entry.unit);
        left->addWidget(entry.soldText);
        left->addLayout(AdjustmentParts::leadingRow({entry.totalCaption, total}, 4));

        entry.caption = AdjustmentTile::smallText();
        // Has to come before the lines below, which set up entry.field.
        tileField(entry, QStringLiteral("quantityField_%1").arg(i), [this, index](const QString &text) { enterQuantity(index, text); },
                  [this, index] { return m_entries[size_t(index)].shown(); });
        entry.field->setAlignment(Qt::AlignCenter);
        entry.field->setFixedWidth(96);
        entry.field->setPlaceholderText(QStringLiteral("0"));
        // A line with nothing left to return keeps its tile, so that the user still sees it was
        // sold, but its field takes no input. refresh() repeats this rule and adds the busy state.
        entry.field->setEnabled(entry.most > 0);
        entry.field->setStyleSheet(AdjustmentParts::fieldCss(kSaleReturnAccent, true));
        entry.limit = AdjustmentParts::text(QString(), QStringLiteral("maxLabel_%1").arg(i));
        entry.returnCaption = AdjustmentParts::text(QStringLiteral("font-size: 12px; font-weight: 600; color: %1;").arg(Theme::cssColor(kSaleReturnAccent)));
        QWidget *amount = AdjustmentParts::amountRow(entry.returnValue, QStringLiteral("returnValue_%1").arg(i), kSaleReturnAccent, 12, true);
        entry.returnRow = new QWidget;
        // The tiles below stay where they are when it shows.
        AdjustmentParts::keepPlaceWhenHidden(entry.returnRow);
        auto *returnLine = new QHBoxLayout(entry.returnRow);
        returnLine->setContentsMargins(0, 0, 0, 0);
        returnLine->setSpacing(4);
        returnLine->addWidget(entry.returnCaption);
        returnLine->addWidget(amount);
        entry.layOut(QStringLiteral("returnTile_%1").arg(i), left, kControlsWidth, {entry.limit, entry.returnRow}, Qt::AlignHCenter);
        layout->addWidget(entry.frame);
    }
    return m_tilesBox;
}

// Creates m_summary, which retranslate() and refresh() dereference without a check, so this must
// run before them. retranslate() passes its captions in the order in which the rows are added
// here: subtotal, tax, discount, total.
QWidget *SaleReturnDialog::buildSummary()
{
    AdjustmentParts::Summary &summary =
        m_summary.emplace(QStringLiteral("returnSummary"),
                          AdjustmentParts::SummaryLook{AdjustmentParts::cardCss(QStringLiteral("returnSummary"), Theme::shade(Swatch::Green, 50),
                                                                                Theme::shade(Swatch::Green, 200)),
                                                       QMargins(16, 12, 16, 12),
                                                       QStringLiteral("font-size: 15px; font-weight: 700; color: %1;")
                                                           .arg(Theme::cssColor(Theme::shade(Swatch::Green, 800)))});
    const QColor ink = Theme::shade(Swatch::Grey, 800);
    const QColor green = Theme::shade(Swatch::Green, 700);
    // The value comes in as a reference to a member pointer, because refresh() writes these
    // figures again after each change, unlike those of the original sale.
    const auto addRow = [&](QLabel *&value, const QString &name, const QColor &colour, bool bold) -> QWidget * {
        auto *label = AdjustmentParts::text(QStringLiteral("font-size: 14px; color: %1;%2").arg(Theme::cssColor(colour), bold ? QStringLiteral(" font-weight: 700;") : QString()));
        return summary.addRow(label, AdjustmentParts::amountRow(value, name, colour, bold ? 15 : 14, bold));
    };
    addRow(m_subtotal, QStringLiteral("subtotalValue"), ink, false);
    addRow(m_tax, QStringLiteral("taxValue"), ink, false);
    m_summaryDiscountRow = addRow(m_discount, QStringLiteral("discountValue"), ink, false);
    summary.addDivider(Theme::shade(Swatch::Green, 200));
    addRow(m_total, QStringLiteral("totalValue"), green, true);

    auto *refundIcon = new QLabel;
    refundIcon->setPixmap(LineIcons::pixmap(LineIcon::Wallet, green, 20));
    refundIcon->setStyleSheet(QStringLiteral("background: transparent;"));
    // This line stands outside the summary's rows, so retranslate() sets its caption separately.
    // Its figure is the same as the total's.
    m_refundCaption = AdjustmentParts::text(QStringLiteral("font-size: 14px; font-weight: 600; color: %1;").arg(Theme::cssColor(green)));
    QWidget *refund = AdjustmentParts::amountRow(m_refund, QStringLiteral("refundValue"), green, 14, true);
    summary.layout()->addLayout(AdjustmentParts::leadingRow({refundIcon, m_refundCaption, refund}, 6));
    // What lies below (the reason) stays where it is when the summary or its discount shows.
    AdjustmentParts::keepPlaceWhenHidden(summary.box());
    AdjustmentParts::keepPlaceWhenHidden(m_summaryDiscountRow);
    return summary.box();
}

// The field starts empty here; showEvent() puts the default reason in.
QWidget *SaleReturnDialog::buildReason()
{
    m_reasonHeading = AdjustmentParts::text(QStringLiteral("font-size: 15px; font-weight: 700; color: %1;").arg(Theme::cssColor(Theme::shade(Swatch::Grey, 900))));
    m_reason = AdjustmentParts::reasonField(3, 10, kSaleReturnAccent);
    return AdjustmentParts::column({m_reasonHeading, m_reason}, 6);
}

// The base class makes the row and its buttons. The action button is then given a layout of labels
// as its face, because a button's own text could not hold a symbol, an amount and the currency
// picture in separate parts. refresh() fills and hides those parts.
QWidget *SaleReturnDialog::buildButtons()
{
    ButtonsLook look;
    look.actionName = QStringLiteral("processButton");
    look.accent = kSaleReturnAccent;
    look.disabled = Theme::shade(Swatch::Red, 200);
    look.frameName = QStringLiteral("returnButtons");
    look.margins = QMargins(20, 12, 20, 16);
    QWidget *row = AdjustmentDialog::buildButtons(look);
    // Fetched only after the base has built the row, as the button is made there.
    QPushButton *process = actionButton();
    // The button's face: symbol, text and, with an amount, the currency symbol and ")".
    m_processIcon = new QLabel;
    m_processText = AdjustmentParts::text(QStringLiteral("color: white; font-size: 15px; font-weight: 700;"), QStringLiteral("processText"));
    m_processAmount = new AmountLabel;
    m_processAmount->setStyleSheet(QStringLiteral("color: white; font-size: 15px; font-weight: 700;"));
    m_processSymbol = new QLabel;
    m_processSymbol->setPixmap(CurrencySymbol::pixmap(15, Qt::white));
    // Drawn left to right as they are: refresh() picks the glyph that faces the text.
    m_processOpen = new AmountLabel;
    m_processClose = new AmountLabel;
    for (QLabel *bracket : {m_processOpen, m_processClose})
        bracket->setStyleSheet(QStringLiteral("color: white; font-size: 15px; font-weight: 700;"));
    auto *face = new QHBoxLayout(process);
    face->setContentsMargins(10, 0, 10, 0);
    // The gaps are set one by one in the loop: 6 after the symbol, 4 after the text and 2 between
    // the amount and the currency symbol. The brackets get none and sit close to what they
    // enclose.
    face->setSpacing(0);
    face->addStretch(1);
    for (QLabel *part : {m_processIcon, m_processText, m_processOpen, m_processAmount, m_processSymbol, m_processClose}) {
        // The labels cover the button, so they must let the mouse through; otherwise a click on
        // the text would not reach it.
        part->setAttribute(Qt::WA_TransparentForMouseEvents);
        // Appended to the style the label already has, since setting a new one alone would drop
        // the white colour and the font size given above.
        part->setStyleSheet(part->styleSheet() + QStringLiteral(" background: transparent;"));
        face->addWidget(part);
        if (part == m_processIcon)
            face->addSpacing(6);
        if (part == m_processText)
            face->addSpacing(4);
        if (part == m_processAmount)
            face->addSpacing(2);
    }
    face->addStretch(1);
    return row;
}

// Fills in the default reason at the first showing only.
void SaleReturnDialog::showEvent(QShowEvent *event)
{
    OverlayDialog::showEvent(event);
    // The dialog can be shown again after being hidden, and a second filling would overwrite what
    // the user has typed since.
    if (m_reasonFilled)
        return;
    m_reasonFilled = true;
    // After the first frame, in the language active then.
    QTimer::singleShot(0, this, [this] { m_reason->setPlainText(S::t("Customer return", "إرجاع من العميل")); });
}

// Can be called again whenever the language changes. The content of the reason field is left
// alone: it may be the user's own words, so a default filled in earlier stays in its former
// language. Entered quantities are kept as well.
void SaleReturnDialog::retranslate()
{
    m_title->setText(S::t("Process Return", "معالجة الإرجاع"));
    m_invoiceNo->setText(S::t("Invoice No", "رقم الفاتورة") + QStringLiteral(" #") + m_sale.invoiceNo);
    m_originalCaption->setText(S::t("Original Amount", "المبلغ الأصلي") + QStringLiteral(": "));
    m_detailsTitle->setText(S::t("Original Sale Details", "تفاصيل البيع الأصلي"));
    // In the order of the rows in buildDetails(); the loop below pairs them by position.
    const QString details[4] = {S::t("Subtotal", "المجموع الفرعي"), S::t("Tax", "الضريبة"), S::t("Discount", "تخفيض"),
                                S::t("Total", "الإجمالي")};
    for (int i = 0; i < 4; ++i)
        m_detailLabels[i]->setText(details[i] + QStringLiteral(":"));
    m_fullTitle->setText(S::t("Full Return", "إرجاع كامل"));
    m_tilesHeading->setText(S::t("Select Items to Return", "اختر العناصر المراد إرجاعها"));
    for (Entry &entry : m_entries) {
        const SellItem &line = m_sale.items[entry.line];
        entry.retranslate(line.displayName(), S::t("Return Qty", "كمية الإرجاع"));
        entry.retranslateLimit(S::t("Max", "الحد الأقصى"));
        entry.unit->setText(S::t("Unit", "وحدة") + QStringLiteral(": ") + line.unitDisplayName());
        // The price comes from keptUnit(), not from the sale's own line, so it agrees with the
        // line total that buildTiles() took from m_remains.
        entry.soldText->setText(S::t("Sold", "تم البيع") + QStringLiteral(": ") + SaleAdjustment::quantityText(entry.sold)
                                + QStringLiteral(" @ ")
                                + DoubleActions::formatCurrency(m_remains.keptUnit(entry.line).price));
        entry.totalCaption->setText(S::t("Total Price", "إجمالي الفاتورة") + QStringLiteral(": "));
        entry.returnCaption->setText(S::t("Return", "إرجاع") + QStringLiteral(": "));
    }
    m_summary->retranslate(S::t("Return Summary", "ملخص الإرجاع"),
                           {S::t("Return Subtotal", "المجموع الفرعي للإرجاع"), S::t("Return Tax", "ضريبة الإرجاع"),
                            S::t("Return Discount", "خصم الإرجاع"), S::t("Total Return Amount", "إجمالي مبلغ الإرجاع")},
                           QStringLiteral(":"));
    m_refundCaption->setText(S::t("Customer Refund", "استرداد العميل") + QStringLiteral(": "));
    m_reasonHeading->setText(S::t("Return Reason", "سبب الإرجاع"));
    m_reason->setPlaceholderText(S::t("Enter reason for return...", "أدخل سبب الإرجاع..."));
    AdjustmentParts::directReason(m_reason);
    retranslateButtons();
    // Last, because the texts that depend on the state, such as those of the full-return card and
    // the process button, are written in refresh().
    refresh();
}

// Both the figures on screen, through plan(), and the lines sent by store() are made here, so what
// is shown and what is stored start from the same lines.
SellItem SaleReturnDialog::returnLine(const Entry &entry, double qty) const
{
    SellItem line = m_remains.adjustedLine(entry.line, qty);
    // Names the sold line it comes from.
    line.id = m_sale.items[entry.line].id;
    line.extras.clear();
    return line;
}

// In the order of the sale, without the entries left at zero: quantities of 2, 0 and 1 give two
// lines, from the first and the third entry. With nothing entered the list is empty.
QList<SellItem> SaleReturnDialog::returnLines() const
{
    QList<SellItem> lines;
    for (const Entry &entry : m_entries)
        if (entry.qty > 0)
            lines.append(returnLine(entry, entry.qty));
    return lines;
}

// Works out the return as the entries and m_full stand now; nothing is cached, so each call
// reckons anew. A full return passes no lines, only the flag, and planReturn() has to take what is
// left from m_remains. store() passes its choice in the same form.
SalesHelper::ReturnPlan SaleReturnDialog::plan() const
{
    return SalesHelper::planReturn(m_remains, m_full ? QList<SellItem>() : returnLines(), m_full);
}

// The discount is summed from the plan's own lines and not from returnLines(), which is empty in a
// full return because no quantity is entered then.
AmountSummary SaleReturnDialog::summaryOf(const SalesHelper::ReturnPlan &p)
{
    // As the return's paper will print it: the discount without its tax.
    return AmountSummary::of(p.amount, p.tax, SalesHelper::calculateTotalDiscount(p.lines));
}

// Like the three getters after it, this makes its own plan. They agree with each other and with
// the screen as long as no entry changes in between; a caller that needs several figures does
// better with one plan, as refresh() does.
double SaleReturnDialog::calculateReturnSubtotal() const
{
    return AmountSummary::amount(summaryOf(plan()).subtotal);
}

double SaleReturnDialog::calculateReturnTax() const
{
    return plan().tax;
}

double SaleReturnDialog::calculateReturnDiscount() const
{
    return AmountSummary::amount(summaryOf(plan()).discount);
}

// store() holds this figure against the refund that remains and names it in the message of
// success.
double SaleReturnDialog::calculateReturnTotal() const
{
    return plan().amount;
}

// A request that cannot be granted becomes false and still runs to the end instead of returning
// early, so that a switch the user has already flipped is set back to off.
void SaleReturnDialog::setFullReturn(bool full)
{
    if (isBusy() || (full && !m_fullAvailable))
        full = false;
    m_full = full;
    // Covers calls that do not come from the switch. The blocker is needed because setChecked()
    // would otherwise emit toggled() and enter this function a second time.
    if (m_switch->isChecked() != full) {
        const QSignalBlocker block(m_switch);
        m_switch->setChecked(full);
    }
    // Either way round the quantities start again from nothing.
    for (Entry &entry : m_entries)
        entry.clear();
    refresh();
}

// An index outside the entries is ignored. A text that takesText() turns down changes nothing and
// triggers no refresh. While m_full is on, a quantity entered here has no effect on the figures,
// as plan() then passes no lines.
void SaleReturnDialog::enterQuantity(int index, const QString &text)
{
    if (index < 0 || index >= int(m_entries.size()))
        return;
    Entry &entry = m_entries[size_t(index)];
    if (!takesText(entry, text))
        return;
    takeQuantity(entry, text, m_sale.items[entry.line].displayName());
    refresh();
}

// Brings the widgets in line with the entries, m_full and the busy state. It makes no choice of
// its own, so it can be called at any time once the widgets are built, and code that changes one
// of those has to call it afterwards.
void SaleReturnDialog::refresh()
{
    m_fullIcon->setPixmap(saleReturnCircle(m_full, m_full ? kSaleReturnAccent : Theme::shade(Swatch::Grey, 500)));
    m_fullTitle->setEnabled(m_fullAvailable);
    if (m_fullAvailable) {
        m_fullText->setText(S::t("Return all items from this sale", "إرجاع جميع العناصر من هذه العملية"));
        m_fullText->setStyleSheet(QStringLiteral("font-size: 12px; color: %1; background: transparent;").arg(Theme::cssColor(Theme::shade(Swatch::Grey, 700))));
    } else {
        m_fullText->setText(S::t("Items already returned", "تم إرجاع العناصر مسبقًا"));
        m_fullText->setStyleSheet(QStringLiteral("font-size: 12px; color: %1; background: transparent;").arg(Theme::cssColor(Theme::shade(Swatch::Red, 700))));
    }
    // The card is found through the switch, as no member points to it. Should the switch ever sit
    // in another kind of widget, the cast gives null and the card is just not restyled.
    QFrame *fullCard = m_switch->parentWidget() ? qobject_cast<QFrame *>(m_switch->parentWidget()) : nullptr;
    if (fullCard)
        fullCard->setStyleSheet(AdjustmentParts::cardCss(fullCard->objectName(), m_full ? Theme::shade(Swatch::Red, 50) : QColor(Qt::white),
                                                  m_full ? kSaleReturnAccent : Theme::shade(Swatch::Grey, 300)));
    // The tiles have no part in a full return, and setFullReturn() has already cleared their
    // quantities.
    m_tilesBox->setVisible(!m_full);
    for (Entry &entry : m_entries) {
        const bool chosen = entry.qty > 0;
        entry.showChosen(chosen, kSaleReturnTiles);
        // More was typed than is left: "Max" is in red until the next edit.
        entry.showLimit(Theme::shade(Swatch::Grey, 600));
        entry.returnRow->setVisible(chosen);
        // Written only when the row shows. A row that is hidden keeps its old amount, which is
        // replaced before it can be seen again.
        if (chosen)
            entry.returnValue->setText(DoubleActions::formatCurrency(m_remains.returnedValue(entry.line, entry.qty)));
        entry.field->setEnabled(entry.most > 0 && !isBusy());
    }
    // One plan for all four figures.
    const SalesHelper::ReturnPlan figures = plan();
    const AmountSummary shown = summaryOf(figures);
    const double subtotal = AmountSummary::amount(shown.subtotal);
    const double tax = figures.tax;
    const double discount = AmountSummary::amount(shown.discount);
    const double total = figures.amount;
    // Hidden while there is nothing to refund. The labels are still written below, so they are
    // right at once when it appears.
    m_summary->box()->setVisible(total > 0);
    m_subtotal->setText(DoubleActions::formatCurrency(subtotal));
    m_tax->setText(DoubleActions::formatCurrency(tax));
    m_discount->setText(QStringLiteral("-") + DoubleActions::formatCurrency(discount));
    // Without this a return with no discount would show a minus sign before a zero.
    m_summaryDiscountRow->setVisible(discount > 0);
    m_total->setText(DoubleActions::formatCurrency(total));
    m_refund->setText(DoubleActions::formatCurrency(total));

    // From here on the controls are locked while a return is being stored, so that the choice
    // cannot change under store().
    m_switch->setEnabled(m_fullAvailable && !isBusy());
    m_reason->setReadOnly(isBusy());
    cancelButton()->setEnabled(!isBusy());
    // A full return brings the goods back even when the notes left nothing to refund.
    actionButton()->setEnabled(!isBusy() && (total > 0 || (m_full && m_fullAvailable)) && heldReason().isEmpty());
    m_headerSpinner->setVisible(isBusy());
    // While busy the amount and its brackets go, and the button shows just the symbol and the
    // progress text.
    const bool withAmount = !isBusy() && total > 0;
    // The busy branch leaves the symbol alone because showBusy() has put a spinner frame there.
    // The other branch draws the return symbol again, which is what removes the spinner once
    // storing ends.
    if (isBusy()) {
        m_processText->setText(S::t("Processing...", "جارٍ المعالجة..."));
    } else {
        m_processIcon->setPixmap(DocumentTypes::pixmap(DocumentTypes::Symbol::Undo, Qt::white, 20));
        m_processText->setText(S::t("Process Return", "معالجة الإرجاع"));
        // The brackets stand apart from the text, each drawn as it faces in the reading direction.
        const bool rtl = S::layoutDirection() == Qt::RightToLeft;
        // In a right-to-left layout the face runs from the right, so m_processOpen stands to the
        // right of the amount and needs ")" to enclose it, while m_processClose on the left needs
        // "(".
        m_processOpen->setText(rtl ? QStringLiteral(")") : QStringLiteral("("));
        m_processClose->setText(rtl ? QStringLiteral("(") : QStringLiteral(")"));
        m_processAmount->setText(DoubleActions::formatCurrency(total));
    }
    m_processOpen->setVisible(withAmount);
    m_processAmount->setVisible(withAmount);
    m_processSymbol->setVisible(withAmount);
    m_processClose->setVisible(withAmount);
}

// Acts only when the busy state begins; at its end refresh() restores the symbol.
void SaleReturnDialog::showBusy(bool busy)
{
    if (busy)
        m_processIcon->setPixmap(Spinner::frame(Qt::white, 20, 0));
}

void SaleReturnDialog::processReturn()
{
    save();
}

// The checks run from the user to the choice, and the first that fails gives the one reason shown.
// They rest on the sale as it was read at opening, so passing them does not settle the matter: the
// helper can still refuse. On failure the result is empty and the reason is in error.
std::optional<AdjustmentDialog::Stored> SaleReturnDialog::store(QString &error)
{
    // A record from an earlier attempt must not survive, since m_stored alone decides below
    // whether this attempt succeeded.
    m_stored.reset();
    // Taken once, before anything is stored, so that the limit check and the message speak of the
    // same amount.
    const double total = calculateReturnTotal();
    const auto &user = m_service.user();
    if (!user) {
        error = S::t("User not found", "المستخدم غير موجود");
    } else if (!SaleAdjustment::mayAdjust(m_service)) {
        error = SaleAdjustment::permissionText();
    } else if (!m_remains.refundFits(total)) {
        error = S::t("Return amount cannot exceed original sale total",
                     "لا يمكن أن يتجاوز مبلغ الإرجاع إجمالي البيع الأصلي");
    } else if (!m_full && !(total > 0)) {
        // A full return may pass with a total of 0, for goods whose price the notes took down to
        // nothing; chosen lines need an amount above 0. Written as !(total > 0), the test would
        // refuse a NaN too.
        error = S::t("Please select items to return", "يرجى اختيار العناصر المراد إرجاعها");
    } else {
        // The same form as in plan(): in a full return the flag speaks for itself and the list
        // stays empty.
        const QList<SellItem> lines = m_full ? QList<SellItem>() : returnLines();
        try {
            // One call: the helper decides inside its transaction, against the sale as the
            // store holds it then, and hands back why it refused.
            SavedDocument<Sell> done =
                EnhancedSalesExtension::processReturn(m_service, m_full, m_sale.id.value_or(QString()),
                                                      m_reason->toPlainText(), lines, user->id.value_or(QString()),
                                                      user->name);
            // A refusal carries its own text; an empty result without one gets the general
            // message. Both are read before the record is moved out of done below.
            if (done.refusal())
                error = done.refusal()->text();
            else if (!done)
                error = S::t("Failed to process return", "فشلت معالجة الإرجاع");
            // Stays empty after a refusal, which the check after the try block then turns into a
            // failed attempt.
            m_stored = std::move(done).record();
        } catch (const std::exception &failure) {
            // Together with the error text set next, this makes an exception end like a refusal
            // instead of leaving the function.
            m_stored.reset();
            error = SaveFailure::textOr(failure, [](const std::exception &refusal) {
                return S::t("Error: ", "خطأ: ") + QString::fromUtf8(refusal.what());
            });
        }
    }
    if (!m_stored)
        return std::nullopt;
    return Stored{True, S::t("Return processed successfully. Refund amount: ", "تمت معالجة الإرجاع بنجاح. مبلغ الاسترداد: ")
                            + DoubleActions::formatCurrency(total)};
}

// Needs a record in m_stored, so it may run only after store() has returned a value.
void SaleReturnDialog::reportStored()
{
    Q_EMIT returned(*m_stored);
}

// The button's face as one string, put together from its labels. For an amount shown as 12.50 it
// reads "Process Return (12.50)". The currency symbol is a picture and is left out, and the
// brackets are written in logical order, whichever way refresh() has drawn them.
QString SaleReturnDialog::processText() const
{
    // isVisibleTo() asks whether the label would show if the button did, so the answer is right
    // even before the dialog is on screen; isVisible() would be false then. The closing bracket
    // stands for the whole amount, since refresh() shows and hides these parts together.
    if (!m_processClose->isVisibleTo(actionButton()))
        return m_processText->text();
    return m_processText->text() + QStringLiteral(" (") + m_processAmount->text() + QStringLiteral(")");
}
