/*
 * Lists expiring items in an overlay dialog, one framed line for each alert. The constructor takes
 * over the alerts, has buildLine() make the lines without their texts and lets retranslate() fill
 * them in, so a language change needs no rebuilding. The label lists run parallel to m_alerts and
 * are matched by index, so the alerts must keep their number and order. Both buttons end the
 * dialog through done(), each with its own result, and the caller acts on it.
 */
#include "screens/users/expiry_alerts_dialog.h"

#include "l10n/s.h"
#include "models/display_name.h"
#include "services/expiry_alert_service.h"
#include "widgets/glyphs.h"
#include "widgets/line_icons.h"
#include "widgets/theme.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QScrollArea>
#include <QVBoxLayout>

using Theme::Swatch;

namespace {

// One colour marks the whole line: its frame, its faint background, its icon and its type label.
QColor typeColor(ExpiryAlertType type)
{
    switch (type) {
    case ExpiryAlertType::Expired:
        return Theme::main(Swatch::Red);
    case ExpiryAlertType::Critical:
        return QColor(0xFF, 0x57, 0x22); // deep orange
    case ExpiryAlertType::Warning:
        return Theme::main(Swatch::Orange);
    case ExpiryAlertType::Notice:
        return Theme::main(Swatch::Amber);
    }
    // Reached only by a value outside the four named types, which is then coloured like a notice.
    return Theme::main(Swatch::Amber);
}

QPixmap typeIcon(ExpiryAlertType type, const QColor &color)
{
    switch (type) {
    case ExpiryAlertType::Expired:
        return Glyphs::pixmap(Glyph::Error, color, 22);
    case ExpiryAlertType::Critical:
        return Glyphs::pixmap(Glyph::Warning, color, 22);
    case ExpiryAlertType::Warning:
        return Glyphs::pixmap(Glyph::Clock, color, 22);
    case ExpiryAlertType::Notice:
        return LineIcons::pixmap(LineIcon::Info, color, 22);
    }
    // An empty pixmap for a value outside the named types: the line is still built, with no icon.
    return {};
}

} // namespace

// With days at 3 the English text ends in "(3 days remaining)", at 0 in "(0 days remaining)" and
// at -2 in "(2 days ago)", the sign being dropped. Without an expiry date, nothing stands between
// the colon and the bracket.
QString ExpiryAlertsDialog::expiryText(const ExpiryAlert &alert)
{
    QString text = S::t("Expires on", "ينتهي في") + QStringLiteral(": ")
        + (alert.line.expiryDate ? ExpiryAlertService::dateText(*alert.line.expiryDate) : QString()) + QStringLiteral(" (");
    if (alert.days >= 0)
        text += QString::number(alert.days) + QLatin1Char(' ') + S::t("days remaining", "أيام متبقية");
    else
        text += QString::number(-alert.days) + QLatin1Char(' ') + S::t("days ago", "أيام مضت");
    return text + QLatin1Char(')');
}

QString ExpiryAlertsDialog::stockText(const ExpiryAlert &alert)
{
    // The stock is counted in the item's primary unit variation: show that unit's name.
    QString unit = alert.item.unit;
    // item.unit is compared with the ids of the variations, and those without an id are passed
    // over. If none matches, the text of item.unit itself is shown.
    for (const ItemUnit &variation : alert.item.units) {
        if (variation.id && *variation.id == alert.item.unit) {
            unit = DisplayName::pick(variation.name, variation.nameEn);
            break;
        }
    }
    // One decimal is shown even for whole amounts: 12 becomes "12.0".
    return S::t("Stock", "الكمية") + QStringLiteral(": ") + QString::number(alert.item.qty, 'f', 1) + QLatin1Char(' ') + unit;
}

ExpiryAlertsDialog::ExpiryAlertsDialog(std::vector<ExpiryAlert> alerts, QWidget *parent)
    : OverlayDialog(parent)
    , m_alerts(std::move(alerts))
    , m_title(new QLabel)
    , m_count(new QLabel)
    , m_dismiss(new QPushButton)
    , m_view(new QPushButton)
{
    setObjectName(QStringLiteral("expiryAlertsDialog"));
    setCardWidthRange(420, 520);
    setOpeningAnimation(200, QEasingCurve::OutCubic, 0.9, 200, QEasingCurve::OutCubic);

    auto *icon = new QLabel;
    icon->setPixmap(Glyphs::pixmap(Glyph::Inventory, Theme::main(Swatch::Orange), 28));
    m_title->setObjectName(QStringLiteral("expiryTitle"));
    m_title->setStyleSheet(Theme::css(Theme::TextStyle::DialogTitle));
    auto *heading = new QHBoxLayout;
    heading->setSpacing(10);
    heading->addWidget(icon);
    heading->addWidget(m_title, 1);
    m_count->setObjectName(QStringLiteral("expiryCount"));
    m_count->setStyleSheet(QStringLiteral("color: %1;").arg(Theme::cssColor(Theme::shade(Swatch::Grey, 700))));

    auto *lines = new QWidget;
    auto *linesLayout = new QVBoxLayout(lines);
    linesLayout->setContentsMargins(0, 0, 0, 0);
    linesLayout->setSpacing(8);
    // The index names the line's frame and equals the position of its labels in the lists.
    for (size_t i = 0; i < m_alerts.size(); ++i)
        linesLayout->addWidget(buildLine(m_alerts[i], int(i)));
    // Keeps the lines at the top when they do not fill the scroll area.
    linesLayout->addStretch(1);
    auto *scroll = new QScrollArea;
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setWidgetResizable(true);
    scroll->setWidget(lines);
    scroll->setMaximumHeight(300);
    // Allows 96 px a line up to the maximum of 300: two alerts give 192, three give 288, and from
    // four on the list scrolls within 300.
    scroll->setMinimumHeight(std::min(300, int(m_alerts.size()) * 96));

    m_dismiss->setObjectName(QStringLiteral("dismissButton"));
    m_view->setObjectName(QStringLiteral("viewInventoryButton"));
    m_dismiss->setStyleSheet(QStringLiteral("QPushButton { border: none; background: transparent; color: %1; padding: 8px 14px;"
                                            " font-weight: 600; }")
                                 .arg(Theme::cssColor(Theme::shade(Swatch::Grey, 700))));
    m_view->setStyleSheet(QStringLiteral("QPushButton { border: none; border-radius: 8px; background: %1; color: white;"
                                         " padding: 8px 14px; font-weight: 700; }")
                              .arg(Theme::cssColor(Theme::main(Swatch::Orange))));
    connect(m_dismiss, &QPushButton::clicked, this, [this] { done(False); });
    connect(m_view, &QPushButton::clicked, this, [this] { done(True); });
    auto *buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(m_dismiss);
    buttons->addWidget(m_view);

    // Widgets made above without a parent become children of the card once their layouts are added
    // to this one, and are deleted with it.
    auto *layout = new QVBoxLayout(card());
    layout->setContentsMargins(24, 20, 24, 18);
    layout->setSpacing(12);
    layout->addLayout(heading);
    layout->addWidget(m_count);
    layout->addWidget(scroll, 1);
    layout->addLayout(buttons);
    // Comes last because it walks the label lists that buildLine() has filled.
    retranslate();
}

// Returns a frame without a parent, which the caller's layout takes over.
QWidget *ExpiryAlertsDialog::buildLine(const ExpiryAlert &alert, int index)
{
    const QColor color = typeColor(alert.type);
    QColor tint = color;
    // An alpha of 26 out of 255 leaves about a tenth of the colour for the background.
    tint.setAlpha(26);
    auto *box = new QFrame;
    box->setObjectName(QStringLiteral("expiryLine_%1").arg(index));
    // The selector names this one frame: a bare QFrame rule would also give every label inside it
    // the border, as QLabel is a QFrame. The first arg() fills both places of %1, the second the
    // two colours.
    box->setStyleSheet(QStringLiteral("QFrame#expiryLine_%1 { background: %2; border: 1px solid %3; border-radius: 8px; }")
                           .arg(index)
                           .arg(tint.name(QColor::HexArgb), Theme::cssColor(color)));
    auto *icon = new QLabel;
    icon->setPixmap(typeIcon(alert.type, color));
    auto *name = new QLabel;
    name->setObjectName(QStringLiteral("itemName"));
    // An item name containing markup characters is shown as typed.
    name->setTextFormat(Qt::PlainText);
    name->setStyleSheet(QStringLiteral("font-weight: 700; border: none; background: transparent;"));
    auto *label = new QLabel;
    label->setObjectName(QStringLiteral("typeLabel"));
    label->setStyleSheet(QStringLiteral("color: %1; font-weight: 700; font-size: 12px; border: none; background: transparent;")
                             .arg(Theme::cssColor(color)));
    auto *top = new QHBoxLayout;
    top->addWidget(icon);
    top->addWidget(name, 1);
    top->addWidget(label);
    auto *stock = new QLabel;
    stock->setObjectName(QStringLiteral("stockLabel"));
    auto *expiry = new QLabel;
    expiry->setObjectName(QStringLiteral("expiryLabel"));
    for (QLabel *l : {stock, expiry})
        l->setStyleSheet(QStringLiteral("border: none; background: transparent; font-size: 13px;"));
    auto *layout = new QVBoxLayout(box);
    layout->setContentsMargins(12, 8, 12, 8);
    layout->setSpacing(4);
    layout->addLayout(top);
    layout->addWidget(stock);
    layout->addWidget(expiry);
    // All four lists grow together here, one entry a line, which keeps their indexes equal to
    // those of m_alerts.
    m_nameLabels.append(name);
    m_lineLabels.append(label);
    m_stockLabels.append(stock);
    m_expiryLabels.append(expiry);
    return box;
}

void ExpiryAlertsDialog::retranslate()
{
    m_title->setText(S::t("Inventory Expiry Alert", "تنبيه انتهاء صلاحية المخزون"));
    m_count->setText(QString::number(m_alerts.size()) + QLatin1Char(' ')
                     + S::t("item(s) requiring attention", "منتج(ات) تتطلب الانتباه"));
    m_dismiss->setText(S::t("Dismiss", "تجاهل"));
    m_view->setText(S::t("View Inventory", "عرض المخزون"));
    // The side is chosen from the language's direction, and AlignAbsolute keeps Qt from mirroring
    // it: without that flag, right would turn into left in a right-to-left layout.
    const Qt::Alignment side = Qt::AlignAbsolute | Qt::AlignVCenter
        | (S::layoutDirection() == Qt::RightToLeft ? Qt::AlignRight : Qt::AlignLeft);
    for (int i = 0; i < m_lineLabels.size(); ++i) {
        const ExpiryAlert &alert = m_alerts[size_t(i)];
        m_nameLabels[i]->setAlignment(side);
        m_nameLabels[i]->setText(alert.item.displayName());
        m_stockLabels[i]->setAlignment(side);
        m_expiryLabels[i]->setAlignment(side);
        m_lineLabels[i]->setText(ExpiryAlert::label(alert.type));
        m_stockLabels[i]->setText(stockText(alert));
        m_expiryLabels[i]->setText(expiryText(alert));
    }
}
