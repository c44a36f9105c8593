/*
 * Presents one printer as a card: a tinted band with symbol, name, address and type above a row of
 * category chips and action buttons. Everything is built once in the constructor from the given
 * printer and category list. Being the primary printer changes the border, the colours and the
 * badge, and removes the button for making it primary. Clicks are passed on to the card's request
 * members, and nothing here changes a printer.
 */
#include "screens/settings/printer_card.h"

#include "l10n/s.h"
#include "widgets/printing_icons.h"
#include "widgets/theme.h"

#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>

using Theme::Swatch;

namespace {
// Upper limit for the chips on one card, so that the row keeps room for the buttons.
constexpr int kShownChips = 3;

// Makes the small square buttons of the card alike: a 20 pixel symbol centred in 36 pixels. The
// button has no parent until a layout takes it in, and the caller connects its click.
QToolButton *iconButton(const QString &name, PrintingIcon icon, const QColor &color, const QColor &fill, const QString &tip)
{
    auto *button = new QToolButton;
    button->setObjectName(name);
    button->setToolTip(tip);
    button->setCursor(Qt::PointingHandCursor);
    button->setIcon(PrintingIcons::icon(icon, color, 20));
    button->setIconSize(QSize(20, 20));
    button->setFixedSize(36, 36);
    button->setStyleSheet(QStringLiteral("QToolButton { background: %1; border: none; border-radius: 8px; }").arg(Theme::cssColor(fill)));
    return button;
}
} // namespace

PrinterCard::PrinterCard(const PosPrinter &printer, const std::vector<Category> &categories, QWidget *parent)
    : QFrame(parent)
    , m_printer(printer)
{
    // The name has to be set before the style sheet, which uses it as selector. A printer with id
    // 7 becomes printerCard_7, and the border then applies to this frame and not to the labels
    // inside, which are QFrames too.
    setObjectName(QStringLiteral("printerCard_") + printer.id.value_or(QString()));
    const bool primary = printer.isPrimary;
    const QColor accent = Theme::shade(Swatch::Amber, 700);
    setStyleSheet(QStringLiteral("QFrame#%1 { background: white; border: %2px solid %3; border-radius: 12px; }")
                      .arg(objectName())
                      .arg(primary ? 2 : 1)
                      .arg(Theme::cssColor(primary ? accent : Theme::shade(Swatch::Grey, 300))));
    const qreal dpr = devicePixelRatioF();

    auto *top = new QFrame;
    top->setObjectName(QStringLiteral("cardTop"));
    // The radius is one less than the card's 12, so the band's upper corners follow the inside of
    // the border.
    top->setStyleSheet(QStringLiteral("#cardTop { background: %1; border-top-left-radius: 11px; border-top-right-radius: 11px; }")
                           .arg(Theme::cssColor(primary ? Theme::shade(Swatch::Amber, 50) : Theme::shade(Swatch::Grey, 50))));
    auto *icon = new QLabel;
    icon->setObjectName(QStringLiteral("typeIcon"));
    // Records as a property which symbol was chosen, since that cannot be read back from the
    // pixmap. The comparison is exact: "A4" gives the page symbol, and any other type gives the
    // receipt.
    icon->setProperty("document", printer.type == QLatin1String("A4"));
    icon->setPixmap(PrintingIcons::pixmap(printer.type == QLatin1String("A4") ? PrintingIcon::Document : PrintingIcon::Receipt,
                                          primary ? accent : Theme::primary, 34, dpr));
    icon->setStyleSheet(QStringLiteral("background: transparent;"));
    auto *name = new QLabel(printer.name);
    name->setObjectName(QStringLiteral("printerName"));
    // By default a label guesses whether its text is markup. Plain text shows a name such as
    // <b>Bar</b> exactly as it is stored.
    name->setTextFormat(Qt::PlainText);
    name->setStyleSheet(QStringLiteral("font-size: 16px; font-weight: 700; color: %1; background: transparent;")
                            .arg(Theme::cssColor(Theme::shade(Swatch::Grey, 900))));
    auto *nameRow = new QHBoxLayout;
    nameRow->setSpacing(8);
    nameRow->addWidget(name);
    if (primary) {
        auto *badge = new QLabel(S::t("PRIMARY", "رئيسي"));
        badge->setObjectName(QStringLiteral("primaryBadge"));
        badge->setStyleSheet(QStringLiteral("background: %1; color: white; border-radius: 8px; padding: 2px 8px; font-size: 11px;"
                                            " font-weight: 700;")
                                 .arg(Theme::cssColor(accent)));
        nameRow->addWidget(badge);
    }
    // Keeps the name and badge together at the leading edge when the row is wider than both.
    nameRow->addStretch(1);
    auto *address = new QLabel(printer.address);
    address->setObjectName(QStringLiteral("printerAddress"));
    address->setTextFormat(Qt::PlainText);
    // An address is Latin text: it still starts at the page's leading edge.
    address->setAlignment(Qt::AlignAbsolute | Qt::AlignVCenter
                          | (QGuiApplication::layoutDirection() == Qt::RightToLeft ? Qt::AlignRight : Qt::AlignLeft));
    address->setStyleSheet(QStringLiteral("color: %1; font-size: 13px; background: transparent;").arg(Theme::cssColor(Theme::shade(Swatch::Grey, 700))));
    auto *type = new QLabel(S::t("Type", "نوع") + QStringLiteral(": ") + printer.type);
    type->setObjectName(QStringLiteral("printerType"));
    type->setTextFormat(Qt::PlainText);
    type->setStyleSheet(QStringLiteral("color: %1; font-size: 12px; background: transparent;").arg(Theme::cssColor(Theme::shade(Swatch::Grey, 600))));
    auto *texts = new QVBoxLayout;
    texts->setSpacing(3);
    texts->addLayout(nameRow);
    texts->addWidget(address);
    texts->addWidget(type);
    auto *topRow = new QHBoxLayout(top);
    topRow->setContentsMargins(16, 12, 16, 12);
    topRow->setSpacing(14);
    topRow->addWidget(icon, 0, Qt::AlignTop);
    topRow->addLayout(texts, 1);

    auto *bottom = new QHBoxLayout;
    bottom->setContentsMargins(16, 8, 12, 12);
    bottom->setSpacing(6);
    // A printer without categories is stored with one empty id: it is no category.
    QStringList ids = printer.categories;
    // Done before the limit is applied, so an empty id does not use up one of the chips: an empty
    // id, 4 and 9 give two chips.
    ids.removeAll(QString());
    // Chips follow the stored order. With five ids the loop runs to qMin(3, 5), so the first three
    // are shown; with none it does not run at all.
    for (int i = 0; i < qMin(kShownChips, int(ids.size())); ++i) {
        QString label;
        for (const Category &c : categories)
            if (c.id == ids.at(i))
                label = c.displayName();
        auto *chip = new QLabel(label);
        chip->setObjectName(QStringLiteral("categoryChip"));
        chip->setTextFormat(Qt::PlainText);
        // An id that matches no category leaves the label empty; the minimum width keeps its chip
        // visible.
        chip->setMinimumWidth(24);
        chip->setStyleSheet(QStringLiteral("#categoryChip { background: %1; color: %2; border-radius: 10px; padding: 2px 10px; font-size: 12px; }")
                                .arg(Theme::cssColor(Theme::shade(Swatch::Blue, 50)), Theme::cssColor(Theme::primaryDark)));
        bottom->addWidget(chip);
    }
    // Pushes the buttons to the trailing edge, away from the chips.
    bottom->addStretch(1);
    // The primary printer has no such button, so code that looks for setPrimaryButton on its card
    // finds nothing.
    if (!primary) {
        auto *setPrimary = new QPushButton(S::t("Set Primary", "تعيين كأساسي"));
        setPrimary->setObjectName(QStringLiteral("setPrimaryButton"));
        setPrimary->setCursor(Qt::PointingHandCursor);
        setPrimary->setIcon(PrintingIcons::icon(PrintingIcon::StarOutline, accent, 18));
        setPrimary->setStyleSheet(QStringLiteral("QPushButton { background: %1; color: %2; border: none; border-radius: 8px;"
                                                 " padding: 6px 12px; font-weight: 600; }")
                                      .arg(Theme::cssColor(Theme::shade(Swatch::Amber, 50)), Theme::cssColor(accent)));
        connect(setPrimary, &QPushButton::clicked, this, &PrinterCard::setPrimaryRequested);
        bottom->addWidget(setPrimary);
    }
    auto *edit = iconButton(QStringLiteral("editButton"), PrintingIcon::Edit, Theme::primary, Theme::shade(Swatch::Blue, 50),
                            S::t("Edit", "تعديل"));
    auto *test = iconButton(QStringLiteral("testPrintButton"), PrintingIcon::Printer, Theme::shade(Swatch::Green, 700),
                            Theme::shade(Swatch::Green, 50), S::t("Test Print", "طباعة تجريبية"));
    auto *remove = iconButton(QStringLiteral("deleteButton"), PrintingIcon::Delete, Theme::shade(Swatch::Red, 600),
                              Theme::shade(Swatch::Red, 50), S::t("Delete", "حذف"));
    // The connections carry no printer id, so the receiver has to know which card a request came
    // from.
    connect(edit, &QToolButton::clicked, this, &PrinterCard::editRequested);
    connect(test, &QToolButton::clicked, this, &PrinterCard::testRequested);
    connect(remove, &QToolButton::clicked, this, &PrinterCard::deleteRequested);
    bottom->addWidget(edit);
    bottom->addWidget(test);
    bottom->addWidget(remove);

    auto *layout = new QVBoxLayout(this);
    // The one pixel margin keeps the band from covering the card's border.
    layout->setContentsMargins(1, 1, 1, 1);
    layout->setSpacing(0);
    layout->addWidget(top);
    layout->addLayout(bottom);
}
