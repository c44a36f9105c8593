/*
 * Lets the cashier set the per-unit discount of one sale line, with m_currentDiscount as the
 * single figure behind both entry modes. Typing in the visible field or pressing a quick button
 * changes that figure, validate() turns it into a message or clears the message, and refresh()
 * redraws the dialog from the result. Percentages are converted to an amount as they are read, so
 * the limit check, the preview and the reported value work on one unit. The figure leaves the
 * dialog through apply() alone; Cancel and the header's close button end it without a signal.
 */
#include "screens/selling/item_discount_dialog.h"

#include "l10n/s.h"
#include "models/sell_item_discount.h"
#include "utils/double_actions.h"
#include "utils/money.h"
#include "widgets/entry_refusal.h"
#include "widgets/line_icons.h"
#include "widgets/number_entry.h"
#include "widgets/sell_dialog_parts.h"
#include "widgets/theme.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <cmath>
#include <QVBoxLayout>

using Theme::Swatch;

namespace {
double discountFieldNumber(const QString &text)
{
    bool ok = false;
    const double v = text.toDouble(&ok);
    return ok && std::isfinite(v) ? v : 0.0;
}
} // namespace

// The child widgets are created without a parent; they are adopted when the layouts holding them
// are installed on the card and the editor. Most texts stay empty here and are filled by the
// retranslate() call at the end.
ItemDiscountDialog::ItemDiscountDialog(const SellItem &sellItem, const std::optional<ItemUnit> &itemUnit, QWidget *parent)
    : OverlayDialog(parent)
    , m_line(sellItem)
    , m_title(new QLabel)
    , m_editor(new QWidget)
    , m_amountMode(new QPushButton)
    , m_percentMode(new QPushButton)
    , m_fieldLabel(new QLabel)
    , m_amountField(new QLineEdit)
    , m_percentField(new QLineEdit)
    , m_suffix(new QLabel)
    , m_error(new QLabel)
    , m_totalDiscountLabel(new QLabel)
    , m_totalDiscount(new QLabel)
    , m_finalTotalLabel(new QLabel)
    , m_finalTotal(new QLabel)
    , m_notice(new QLabel)
    , m_cancel(new QPushButton)
    , m_apply(new QPushButton)
{
    setObjectName(QStringLiteral("itemDiscountDialog"));
    setCardWidthRange(450, 450);
    setOpeningAnimation(250, QEasingCurve::InOutCubic, 0.9, 250, QEasingCurve::OutBack);
    // The selector names the card, so the background and rounding do not spread to the frames and
    // labels inside it.
    card()->setStyleSheet(QStringLiteral("QFrame#dialogCard { background: white; border-radius: 16px; }"));

    // Opening values.
    m_originalPrice = sellItem.priceWithTax();
    m_minPrice = itemUnit ? itemUnit->minSellPrice : 0.0;
    // Needs m_minPrice from the line above. The maximum is worked out once here and stays fixed
    // while the dialog is open.
    m_maxDiscount = SellItemDiscount::maxPerUnit(sellItem, m_minPrice);
    // Editing starts from the discount the line already carries, so "Apply" without typing reports
    // that same figure.
    m_currentDiscount = sellItem.discountWithTax();

    auto *icon = new QLabel;
    icon->setPixmap(LineIcons::pixmap(LineIcon::Sort, Qt::white, 24));
    auto *close = new QPushButton;
    QFrame *header = SellDialogParts::header(QStringLiteral("discountHeader"), Theme::primary, icon, m_title, nullptr, close);
    connect(close, &QPushButton::clicked, this, [this] { done(NoValue); });

    m_amountMode->setObjectName(QStringLiteral("amountMode"));
    m_percentMode->setObjectName(QStringLiteral("percentMode"));
    connect(m_amountMode, &QPushButton::clicked, this, [this] { setPercentageMode(false); });
    connect(m_percentMode, &QPushButton::clicked, this, [this] { setPercentageMode(true); });
    auto *modes = new QHBoxLayout;
    modes->addWidget(m_amountMode, 1);
    modes->addWidget(m_percentMode, 1);

    for (QLineEdit *field : {m_amountField, m_percentField}) {
        // Two decimals, typed or pasted as every figure field takes them; what a field does
        // not take is told on the caption line, as the discount's refusals are.
        NumberEntry *entry = NumberEntry::install(field, 2);
        entry->setTellsRefusals(false);
        // The note is made a child of its field because refresh() looks it up with findChild();
        // under another parent its reason would not reach the caption line.
        auto *note = new RefusalNote(field);
        connect(entry, &NumberEntry::refused, note, &RefusalNote::hold);
        connect(note, &RefusalNote::changed, this, &ItemDiscountDialog::refresh);
        // Keys typed after a refused one make no discount: "Apply" waits until it is cleared back.
        connect(entry, &NumberEntry::heldChanged, this, &ItemDiscountDialog::refresh);
        field->setInputMethodHints(Qt::ImhFormattedNumbersOnly);
        field->setMinimumHeight(44);
        field->setStyleSheet(QStringLiteral("QLineEdit { border: 1px solid %1; border-radius: 10px; padding: 0 10px;"
                                            " font-size: 16px; }")
                                 .arg(Theme::cssColor(Theme::shade(Swatch::Grey, 400))));
    }
    m_amountField->setObjectName(QStringLiteral("amountField"));
    m_percentField->setObjectName(QStringLiteral("percentField"));
    auto *fieldRow = new QHBoxLayout;
    // Both fields share the row, and refresh() shows one at a time, so the visible one takes the
    // whole width.
    fieldRow->addWidget(m_amountField, 1);
    fieldRow->addWidget(m_percentField, 1);
    fieldRow->addWidget(m_suffix);

    auto *quickRow = new QHBoxLayout;
    // The entry without a value stands for "Max". It has to stay last, since retranslate() finds
    // that button with m_quick.back().
    const std::optional<double> quicks[] = {5.0, 10.0, 15.0, 20.0, std::nullopt};
    for (const auto &q : quicks) {
        auto *b = new QPushButton(q ? QStringLiteral("%1%").arg(*q) : QString());
        b->setObjectName(q ? QStringLiteral("quick%1").arg(*q) : QStringLiteral("quickMax"));
        b->setCursor(Qt::PointingHandCursor);
        b->setMinimumHeight(34);
        b->setStyleSheet(QStringLiteral("QPushButton { border: 1px solid %1; border-radius: 8px; background: %2; color: %3;"
                                        " font-weight: 600; } QPushButton:hover { background: %4; }")
                             .arg(Theme::cssColor(Theme::primaryLight), Theme::cssColor(Theme::shade(Swatch::Blue, 50)),
                                  Theme::cssColor(Theme::primaryDark), Theme::cssColor(Theme::primaryLight)));
        // q is captured by value: the array it refers to is gone once the constructor returns,
        // long before a click.
        connect(b, &QPushButton::clicked, this, [this, q] { applyQuick(q); });
        quickRow->addWidget(b, 1);
        m_quick.append(b);
    }

    // The refusal stands on the field's caption line, across from it: the preview and the
    // buttons below stay where they are when it appears.
    m_error->setObjectName(QStringLiteral("discountError"));
    m_error->setAlignment(Qt::AlignTrailing | Qt::AlignVCenter);
    m_error->setStyleSheet(QStringLiteral("color: %1; font-weight: 600;").arg(Theme::cssColor(Theme::shade(Swatch::Red, 700))));
    auto *captionLine = new QHBoxLayout;
    captionLine->setContentsMargins(0, 0, 0, 0);
    captionLine->addWidget(m_fieldLabel);
    captionLine->addStretch(1);
    captionLine->addWidget(m_error);
    auto *preview = new QFrame;
    preview->setObjectName(QStringLiteral("discountPreview"));
    preview->setStyleSheet(QStringLiteral("QFrame#discountPreview { background: %1; border-radius: 10px; }")
                               .arg(Theme::cssColor(Theme::shade(Swatch::Grey, 100))));
    m_totalDiscount->setObjectName(QStringLiteral("totalDiscount"));
    m_finalTotal->setObjectName(QStringLiteral("finalTotal"));
    m_totalDiscount->setStyleSheet(QStringLiteral("color: %1; font-weight: 600;").arg(Theme::cssColor(Theme::shade(Swatch::Green, 700))));
    m_finalTotal->setStyleSheet(QStringLiteral("font-weight: 700;"));
    auto *previewGrid = new QGridLayout(preview);
    previewGrid->addWidget(m_totalDiscountLabel, 0, 0);
    previewGrid->addWidget(m_totalDiscount, 0, 1, Qt::AlignTrailing);
    previewGrid->addWidget(m_finalTotalLabel, 1, 0);
    previewGrid->addWidget(m_finalTotal, 1, 1, Qt::AlignTrailing);

    auto *editorLayout = new QVBoxLayout(m_editor);
    editorLayout->setContentsMargins(0, 0, 0, 0);
    editorLayout->setSpacing(10);
    editorLayout->addLayout(modes);
    editorLayout->addLayout(captionLine);
    editorLayout->addLayout(fieldRow);
    editorLayout->addLayout(quickRow);
    editorLayout->addWidget(preview);

    m_notice->setObjectName(QStringLiteral("noDiscountNotice"));
    m_notice->setWordWrap(true);
    m_notice->setStyleSheet(QStringLiteral("color: %1; background: %2; border-radius: 8px; padding: 10px; font-weight: 600;")
                                .arg(Theme::cssColor(Theme::shade(Swatch::Orange, 800)), Theme::cssColor(Theme::shade(Swatch::Orange, 50))));

    m_cancel->setObjectName(QStringLiteral("cancelButton"));
    m_apply->setObjectName(QStringLiteral("applyButton"));
    SellDialogParts::styleOutlined(m_cancel, Theme::primary);
    SellDialogParts::styleFilled(m_apply, Theme::primary);
    connect(m_cancel, &QPushButton::clicked, this, [this] { done(NoValue); });
    connect(m_apply, &QPushButton::clicked, this, &ItemDiscountDialog::apply);
    auto *buttons = new QHBoxLayout;
    buttons->addWidget(m_cancel, 1);
    buttons->addWidget(m_apply, 1);

    auto *body = new QVBoxLayout;
    body->setContentsMargins(20, 16, 20, 20);
    body->setSpacing(12);
    // The editor and the notice take turns in this place: refresh() shows one and hides the other,
    // with the buttons below in either case.
    body->addWidget(m_editor);
    body->addWidget(m_notice);
    body->addLayout(buttons);
    auto *layout = new QVBoxLayout(card());
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(header);
    layout->addLayout(body);

    // Has to come after m_currentDiscount is set, as both fields are written from it.
    writeFields();
    // Attached after the opening values, so opening sets no message.
    connect(m_amountField, &QLineEdit::textChanged, this, &ItemDiscountDialog::onAmountEdited);
    connect(m_percentField, &QLineEdit::textChanged, this, &ItemDiscountDialog::onPercentEdited);
    // Comes last because it needs the quick buttons in place, and because it ends in refresh(),
    // which gives the dialog its first visibility, styles and preview.
    retranslate();
}

// Shows the current discount in both fields, rounded to two decimals, while m_currentDiscount
// keeps its full precision.
void ItemDiscountDialog::writeFields()
{
    // Without the blockers the edit handlers would read the rounded text back. With a unit price
    // of 30 and a discount of 10, the percent field gets 33.33, which read back would turn the
    // discount into 9.999.
    const QSignalBlocker a(m_amountField);
    const QSignalBlocker b(m_percentField);
    m_amountField->setText(DoubleActions::toFixed(m_currentDiscount, 2));
    m_percentField->setText(DoubleActions::toFixed(SellItemDiscount::percentOf(m_line, m_currentDiscount), 2));
}

void ItemDiscountDialog::onAmountEdited(const QString &text)
{
    // Only the field of the active mode may set the discount. While the field holds keys typed
    // after a refused one, the previous discount stays in force.
    if (m_isPercentage || NumberEntry::holds(m_amountField))
        return;
    m_currentDiscount = discountFieldNumber(text);
    validate();
}

void ItemDiscountDialog::onPercentEdited(const QString &text)
{
    if (!m_isPercentage || NumberEntry::holds(m_percentField))
        return;
    // The typed percentage is stored as an amount per unit: 12.5 on a unit price of 200 becomes
    // 25. The maximum is an amount too, so both modes pass through the same check.
    m_currentDiscount = SellItemDiscount::amountOf(m_line, discountFieldNumber(text));
    validate();
}

// Switching keeps the discount and its message; what changes is which field is shown and read,
// with its caption and suffix.
void ItemDiscountDialog::setPercentageMode(bool percentage)
{
    m_isPercentage = percentage;
    refresh();
}

void ItemDiscountDialog::applyQuick(std::optional<double> percent)
{
    // Works in either mode, since the result is an amount and both fields are rewritten from it. A
    // maximum of 3.336 is shown as 3.34; reading that text back could get it refused as too high,
    // whereas the check below sees the unrounded figure.
    m_currentDiscount = SellItemDiscount::quick(m_line, percent, m_maxDiscount);
    // The fields are rewritten without being read back, so "Max" never shows a message.
    writeFields();
    validate();
}

// Has to run after each change of m_currentDiscount. An empty m_errorMessage is what apply() and
// refresh() take to mean that the discount is acceptable.
void ItemDiscountDialog::validate()
{
    switch (SellItemDiscount::refusal(m_currentDiscount, m_maxDiscount)) {
    case SellItemDiscount::Refusal::AboveMaximum:
        m_errorMessage = S::t("Discount Exceeds Maximum", "الخصم يتجاوز الحد الأقصى");
        break;
    case SellItemDiscount::Refusal::Negative:
        m_errorMessage = S::t("Invalid Discount Amount", "قيمة الخصم غير صالحة");
        break;
    case SellItemDiscount::Refusal::None:
        m_errorMessage.clear();
        break;
    }
    refresh();
}

void ItemDiscountDialog::apply()
{
    // The button's conditions are tested again because apply() is public and can be called without
    // the button. Once the dialog is closed, a second call reports nothing.
    if (!(m_maxDiscount > 0) || !m_errorMessage.isEmpty() || held() || isClosed())
        return;
    const double value = m_currentDiscount;
    // The discount, per unit and with tax, is reported before the dialog closes, so receivers run
    // ahead of the closing.
    Q_EMIT applied(value);
    done(True);
}

// Redraws from the current state and changes neither the discount nor the text of the entry
// fields, so it cannot set off the edit handlers and any change may call it.
void ItemDiscountDialog::refresh()
{
    // With a maximum of 0 or less there is nothing to enter: the notice replaces the editor and
    // "Apply" is disabled.
    const bool allowed = m_maxDiscount > 0;
    m_editor->setVisible(allowed);
    m_notice->setVisible(!allowed);
    // A refused discount keeps "Apply" disabled until it is mended, and so do keys typed
    // after a refused one (the discount they were typed over stands in the preview).
    m_apply->setEnabled(allowed && m_errorMessage.isEmpty() && !held());
    m_amountField->setVisible(!m_isPercentage);
    m_percentField->setVisible(m_isPercentage);
    const QString active = QStringLiteral("QPushButton { background: %1; color: %2; border: 1px solid %2; border-radius: 8px;"
                                          " font-weight: 700; min-height: 34px; }")
                               .arg(Theme::cssColor(Theme::shade(Swatch::Blue, 50)), Theme::cssColor(Theme::primary));
    const QString idle = QStringLiteral("QPushButton { background: white; color: %1; border: 1px solid %2; border-radius: 8px;"
                                        " min-height: 34px; }")
                             .arg(Theme::cssColor(Theme::shade(Swatch::Grey, 800)), Theme::cssColor(Theme::shade(Swatch::Grey, 300)));
    m_amountMode->setStyleSheet(m_isPercentage ? idle : active);
    m_percentMode->setStyleSheet(m_isPercentage ? active : idle);
    m_fieldLabel->setText(m_isPercentage ? S::t("Discount Percent", "نسبة الخصم") : S::t("Discount Amount", "قيمة الخصم"));
    m_suffix->setText(m_isPercentage ? QStringLiteral("%") : S::t("Currency", "العملة"));
    const RefusalNote *note = (m_isPercentage ? m_percentField : m_amountField)->findChild<RefusalNote *>();
    // One message at a time, the most pressing first: held keys, then the reason the field refused
    // a key, then the verdict on the discount itself.
    const QString told = held()                                 ? EntryRefusal::clearToRetype()
                         : note && !note->reason().isEmpty() ? note->reason()
                                                              : m_errorMessage;
    m_error->setText(told);
    m_error->setVisible(!told.isEmpty());
    const QString unit = QLatin1Char(' ') + S::t("Currency", "العملة");
    // The preview is worked out from m_currentDiscount even when that discount is refused, so the
    // figures match what was entered while "Apply" is disabled.
    const SellItemDiscount::Preview preview = SellItemDiscount::preview(m_line, m_currentDiscount);
    m_totalDiscount->setText(Money::text(preview.discount) + unit);
    m_finalTotal->setText(Money::text(preview.total) + unit);
}

bool ItemDiscountDialog::held() const
{
    // Asks the field in use alone; keys held in the hidden field do not block "Apply".
    return NumberEntry::holds(m_isPercentage ? m_percentField : m_amountField);
}

void ItemDiscountDialog::retranslate()
{
    m_title->setText(S::t("Item Discount", "خصم على العنصر"));
    m_amountMode->setText(S::t("Amount", "المبلغ"));
    m_percentMode->setText(S::t("Percentage", "النسبة المئوية"));
    // The other quick buttons keep the text made from their numbers, which needs no translation.
    m_quick.back()->setText(S::t("Max", "الحد الأقصى"));
    m_totalDiscountLabel->setText(S::t("Total Discount", "إجمالي الخصم"));
    m_finalTotalLabel->setText(S::t("Final Total", "الإجمالي النهائي"));
    m_notice->setText(S::t("No Discount Allowed For Item", "لا يُسمح بالخصم على هذا العنصر"));
    m_cancel->setText(S::t("Cancel", "إلغاء"));
    m_apply->setText(S::t("Apply", "تطبيق"));
    // The message is stored already translated, so it is produced again in the new language by
    // repeating the check. Either branch ends in refresh(), which renews the caption and the
    // currency name.
    if (!m_errorMessage.isEmpty())
        validate();
    else
        refresh();
}
