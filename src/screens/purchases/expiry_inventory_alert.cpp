/*
 * Warns before a purchase line takes an expiry date that ExpiryAlertUtils finds worth an alert,
 * and passes a yes or no to the caller's callback. The check runs first: with no alert due the
 * callback gets true at once, otherwise the figures go into a Details and a dialog opens whose
 * closing value becomes the answer. The constructor builds the widgets without text, and
 * retranslate() fills them from the stored Details and day count, so it can run again after a
 * language change without rebuilding anything.
 */
#include "screens/purchases/expiry_inventory_alert.h"

#include "l10n/s.h"
#include "models/display_name.h"
#include "services/expiry_alert_service.h"
#include "services/expiry_alert_utils.h"
#include "utils/date_time.h"
#include "widgets/glyphs.h"
#include "widgets/line_icons.h"
#include "widgets/theme.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

using Theme::Swatch;

namespace {

// Fixed to one decimal, so 5 reads "5.0" and 12.34 reads "12.3". QString::number ignores the
// locale, so digits and decimal point stay the same in both languages.
QString amount(double value)
{
    return QString::number(value, 'f', 1);
}

} // namespace

// The answer may arrive before this call returns (no alert due) or later from the dialog, so
// callers must be ready for both.
void ExpiryInventoryAlert::validateBuyItemExpiry(QWidget *parent, const BuyItem &line, const QDateTime &expiryDate,
                                                 const Item &item, const ItemUnit &unit, std::function<void(bool)> answer)
{
    if (!ExpiryAlertUtils::shouldShowExpiryInventoryAlert(item, unit, expiryDate, line.qty, DateTimes::now())) {
        // Calling an empty std::function throws, so a caller that wants no answer may pass none.
        if (answer)
            answer(true);
        return;
    }
    Details details;
    details.expiryDate = expiryDate;
    // Two unit names are kept: the picked display name goes with the stock figures, while the
    // plain unit.name goes with the unit line and the purchased quantity.
    details.unitDisplayName = DisplayName::pick(unit.name, unit.nameEn);
    details.lineName = line.name;
    details.unitName = unit.name;
    details.currentStock = item.qty;
    // This figure is added to item.qty for the new total, so both must be in the same measure;
    // line.qty itself is never added to the stock.
    details.added = ExpiryAlertUtils::addedStock(unit, line.qty);
    details.quantity = line.qty;
    showExpiryInventoryAlert(parent, details, std::move(answer));
}

ExpiryInventoryAlert *ExpiryInventoryAlert::showExpiryInventoryAlert(QWidget *parent, const Details &details,
                                                                     std::function<void(bool)> answer)
{
    auto *dialog = new ExpiryInventoryAlert(details, parent);
    // The callback is captured by value because the dialog outlives this function's parameters. A
    // close that carries no value counts as a refusal. Connecting before open() means no close can
    // be missed.
    QObject::connect(dialog, &OverlayDialog::closedWith, dialog, [answer](std::optional<bool> value) {
        if (answer)
            answer(value.value_or(false));
    });
    dialog->open();
    return dialog;
}

// The day count is taken once here, so the colour, the note and the remaining days agree for as
// long as the dialog exists, even past midnight.
ExpiryInventoryAlert::ExpiryInventoryAlert(const Details &details, QWidget *parent)
    : OverlayDialog(parent)
    , m_details(details)
    , m_days(ExpiryAlertService::daysUntil(details.expiryDate, DateTimes::now()))
    , m_title(new QLabel)
    , m_item(new QLabel)
    , m_unit(new QLabel)
    , m_expires(new QLabel)
    , m_remaining(new QLabel)
    , m_note(new QLabel)
    , m_cancel(new QPushButton)
    , m_continue(new QPushButton)
{
    setObjectName(QStringLiteral("expiryInventoryAlert"));
    setCardWidthRange(400, 480);
    setOpeningAnimation(200, QEasingCurve::OutCubic, 0.9, 200, QEasingCurve::OutCubic);

    auto *icon = new QLabel;
    icon->setPixmap(Glyphs::pixmap(Glyph::Warning, Theme::main(Swatch::Orange), 28));
    m_title->setStyleSheet(Theme::css(Theme::TextStyle::DialogTitle));
    auto *heading = new QHBoxLayout;
    heading->addWidget(icon);
    heading->addWidget(m_title, 1);
    m_item->setStyleSheet(QStringLiteral("font-weight: 700;"));

    auto *box = new QFrame;
    box->setObjectName(QStringLiteral("amountsBox"));
    // The selector names the box because QLabel is itself a QFrame: a bare QFrame rule would also
    // style the rows inside.
    box->setStyleSheet(QStringLiteral("QFrame#amountsBox { background: %1; border-radius: 8px; }")
                           .arg(Theme::cssColor(Theme::shade(Swatch::Grey, 100))));
    auto *boxLayout = new QVBoxLayout(box);
    // retranslate() writes to indexes 0 to 3 unchecked, so the row count and those writes must
    // change together.
    for (int i = 0; i < 4; ++i) {
        auto *row = new QLabel;
        row->setObjectName(QStringLiteral("amountRow_%1").arg(i));
        boxLayout->addWidget(row);
        m_rows.append(row);
    }

    // Eight days gives orange, seven or fewer gives red. retranslate() picks the note's wording by
    // the same limit, so change both together.
    const QColor urgency = m_days > 7 ? Theme::main(Swatch::Orange) : Theme::main(Swatch::Red);
    auto *calendar = new QLabel;
    calendar->setPixmap(LineIcons::pixmap(LineIcon::Calendar, urgency, 18));
    for (QLabel *label : {m_expires, m_remaining})
        label->setStyleSheet(QStringLiteral("color: %1; font-weight: 600;").arg(Theme::cssColor(urgency)));
    auto *expiryRow = new QHBoxLayout;
    expiryRow->addWidget(calendar);
    expiryRow->addWidget(m_expires);
    expiryRow->addWidget(m_remaining);
    expiryRow->addStretch(1);

    m_note->setObjectName(QStringLiteral("noteText"));
    m_note->setWordWrap(true);
    m_note->setStyleSheet(QStringLiteral("QLabel { background: %1; border: 1px solid %2; border-radius: 8px; padding: 10px;"
                                         " color: %3; }")
                              .arg(Theme::cssColor(Theme::shade(Swatch::Amber, 50)),
                                   Theme::cssColor(Theme::shade(Swatch::Amber, 300)),
                                   Theme::cssColor(Theme::shade(Swatch::Amber, 900))));

    m_cancel->setObjectName(QStringLiteral("cancelButton"));
    m_continue->setObjectName(QStringLiteral("continueButton"));
    m_continue->setStyleSheet(QStringLiteral("QPushButton { background: %1; color: white; border: none; border-radius: 8px;"
                                             " padding: 8px 16px; font-weight: 700; }")
                                  .arg(Theme::cssColor(Theme::main(Swatch::Orange))));
    m_cancel->setStyleSheet(QStringLiteral("QPushButton { background: transparent; border: none; padding: 8px 16px; }"));
    connect(m_cancel, &QPushButton::clicked, this, [this] { done(False); });
    connect(m_continue, &QPushButton::clicked, this, [this] { done(True); });
    auto *buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(m_cancel);
    buttons->addWidget(m_continue);

    auto *layout = new QVBoxLayout(card());
    layout->setContentsMargins(24, 20, 24, 18);
    layout->setSpacing(10);
    layout->addLayout(heading);
    layout->addWidget(m_item);
    layout->addWidget(m_unit);
    layout->addWidget(box);
    layout->addLayout(expiryRow);
    layout->addWidget(m_note);
    layout->addLayout(buttons);
    // Must come last, since it needs the four rows to exist.
    retranslate();
}

// Reads the labels as they stand, so the text is in the language of the last retranslate().
QStringList ExpiryInventoryAlert::amountRows() const
{
    QStringList rows;
    for (QLabel *row : m_rows)
        rows << row->text();
    return rows;
}

void ExpiryInventoryAlert::retranslate()
{
    const Details &d = m_details;
    m_title->setText(S::t("Inventory Expiry Warning", "تحذير انتهاء صلاحية المخزون"));
    m_item->setText(S::t("Item", "المنتج") + QStringLiteral(": ") + d.lineName);
    m_unit->setText(S::t("Unit", "وحدة") + QStringLiteral(": ") + d.unitName);
    m_rows[0]->setText(S::t("Purchase Quantity", "كمية الشراء") + QStringLiteral(": ") + amount(d.quantity)
                       + QLatin1Char(' ') + d.unitName);
    m_rows[1]->setText(S::t("Inventory Impact", "تأثير المخزون") + QStringLiteral(": +") + amount(d.added)
                       + QLatin1Char(' ') + d.unitDisplayName);
    m_rows[2]->setText(S::t("Current Stock", "المخزون الحالي") + QStringLiteral(": ") + amount(d.currentStock)
                       + QLatin1Char(' ') + d.unitDisplayName);
    // The sum is taken before rounding, so it can differ from the rows above: stock 1.04 plus 1.04
    // shows 1.0 and +1.0, but a total of 2.1.
    m_rows[3]->setText(S::t("New Total", "المجموع الجديد") + QStringLiteral(": ") + amount(d.currentStock + d.added)
                       + QLatin1Char(' ') + d.unitDisplayName);
    m_expires->setText(S::t("Expires", "ينتهي") + QStringLiteral(": ") + ExpiryAlertService::dateText(d.expiryDate));
    m_remaining->setText(QStringLiteral("(") + QString::number(m_days) + QLatin1Char(' ')
                         + S::t("days remaining", "أيام متبقية") + QLatin1Char(')'));
    m_note->setText(m_days > 7 ? S::t("This purchase will significantly increase inventory for an item with limited shelf life.",
                                      "ستزيد هذه العملية المخزون بشكل كبير لمنتج ذو مدة صلاحية محدودة.")
                               : S::t("This purchase will add significant inventory to an item expiring very soon!",
                                      "ستضيف هذه العملية كمية كبيرة إلى المخزون لمنتج سينتهي قريباً جداً!"));
    m_cancel->setText(S::t("Cancel", "إلغاء"));
    m_continue->setText(S::t("Continue", "متابعة"));
}
