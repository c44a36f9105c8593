/*
 * Shows a voucher as a card that is filled from outside and takes no input. The constructor reads
 * the shop's details once and builds seven rows; after that show() replaces the values and
 * retranslate() renews the row captions and the alignment. Rows are found by a text key kept in
 * the object name of their value label, which show() and value() both search. The note must remain
 * the last row, because it is reached through m_rows.back(). Values and the voucher caption arrive
 * already worded, so after a language change show() is needed to renew them.
 */
#include "screens/finance/bond_preview_card.h"

#include "l10n/s.h"
#include "providers/app_provider.h"
#include "widgets/currency_symbol.h"
#include "widgets/glyphs.h"
#include "widgets/printing_icons.h"
#include "widgets/theme.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPixmap>
#include <QVBoxLayout>

using Theme::Swatch;

// Stands in only for an account or amount that has no value; one that is present but empty is
// shown as empty.
const QString BondPreviewCard::kPlaceholder = QStringLiteral("...........");

// The logo, shop name and address are taken from the provider here and not read again, so a card
// that already exists does not follow later changes to them.
BondPreviewCard::BondPreviewCard(AppProvider &app, QWidget *parent)
    : QFrame(parent)
    , m_app(app)
    , m_logo(new QLabel)
    , m_shopName(new QLabel)
    , m_address(new QLabel)
    , m_caption(new QLabel)
{
    setObjectName(QStringLiteral("bondPreview"));
    setStyleSheet(QStringLiteral("QFrame#bondPreview { background: white; border: 1px solid %1; border-radius: 16px; }")
                      .arg(Theme::cssColor(Theme::shade(Swatch::Grey, 300))));

    m_logo->setObjectName(QStringLiteral("shopLogo"));
    m_logo->setFixedSize(60, 60);
    m_logo->setAlignment(Qt::AlignCenter);
    // Stays null when there are no logo bytes or they cannot be decoded, and the label is then
    // hidden instead of leaving a gap of 60 by 60. A logo of 120 by 60 is scaled to 60 by 30 and
    // centred.
    QPixmap logo;
    if (!app.logo().isEmpty() && logo.loadFromData(app.logo()))
        m_logo->setPixmap(logo.scaled(60, 60, Qt::KeepAspectRatio, Qt::SmoothTransformation));
    m_logo->setVisible(!logo.isNull());
    m_shopName->setObjectName(QStringLiteral("shopName"));
    m_shopName->setAlignment(Qt::AlignCenter);
    m_shopName->setWordWrap(true);
    m_shopName->setStyleSheet(QStringLiteral("font-size: 22px; font-weight: 800; color: %1; border: none;")
                                  .arg(Theme::cssColor(Theme::shade(Swatch::Grey, 900))));
    m_address->setObjectName(QStringLiteral("shopAddress"));
    m_address->setAlignment(Qt::AlignCenter);
    m_address->setWordWrap(true);
    m_address->setStyleSheet(QStringLiteral("font-size: 13px; color: %1; border: none;").arg(Theme::cssColor(Theme::shade(Swatch::Grey, 600))));
    // Without a device both labels stay empty. The address is hidden below whenever its text is
    // empty, which also covers a device that has no address.
    if (const auto &device = app.device()) {
        m_shopName->setText(device->shopName);
        m_address->setText(device->address.value_or(QString()));
    }
    m_address->setVisible(!m_address->text().isEmpty());
    m_caption->setObjectName(QStringLiteral("bondCaption"));
    m_caption->setAlignment(Qt::AlignCenter);
    m_caption->setStyleSheet(QStringLiteral("QLabel { border: 2px solid %1; border-radius: 10px; color: %1; padding: 8px 22px;"
                                            " font-size: 17px; font-weight: 700; background: %2; }")
                                 .arg(Theme::cssColor(Theme::primaryDark), Theme::cssColor(Theme::shade(Swatch::Blue, 50))));

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(24, 22, 24, 22);
    layout->setSpacing(8);
    layout->addWidget(m_logo, 0, Qt::AlignHCenter);
    layout->addWidget(m_shopName);
    layout->addWidget(m_address);
    layout->addSpacing(6);
    layout->addWidget(m_caption, 0, Qt::AlignHCenter);
    layout->addSpacing(10);

    const QColor iconColour = Theme::primary;
    // Places each row in the layout and records it in m_rows, so the order of the calls below is
    // both the order on the card and the order in the vector. A row added after the note would be
    // the one that show() hides and showsNote() reports on.
    const auto rowsOf = [&](const QString &key, const QPixmap &icon, TextPair caption) {
        Row row = addRow(key, icon, caption);
        layout->addWidget(row.box);
        m_rows.push_back(row);
    };
    rowsOf(QStringLiteral("serialNo"), PrintingIcons::pixmap(PrintingIcon::NumberedList, iconColour, 20),
           {"Serial No", "الرقم التسلسلي"});
    rowsOf(QStringLiteral("date"), Glyphs::pixmap(Glyph::Clock, iconColour, 20), {"Date", "التاريخ"});
    rowsOf(QStringLiteral("from"), Glyphs::pixmap(Glyph::ArrowBack, iconColour, 20), {"From Account", "من الحساب"});
    rowsOf(QStringLiteral("to"), Glyphs::pixmap(Glyph::ArrowBack, iconColour, 20, 2.0, Qt::RightToLeft),
           {"To Account", "إلى الحساب"});
    rowsOf(QStringLiteral("amount"), Glyphs::pixmap(Glyph::Money, iconColour, 20), {"Amount", "المبلغ"});
    rowsOf(QStringLiteral("user"), Glyphs::pixmap(Glyph::Person, iconColour, 20), {"User", "المستخدم"});
    rowsOf(QStringLiteral("note"), PrintingIcons::pixmap(PrintingIcon::Note, iconColour, 20), {"Note", "ملحوظة"});
    layout->addStretch(1);
    // addRow() only stores the captions, so the labels are blank until this call; it has to follow
    // the last row.
    retranslate();
}

// Builds one row and returns its parts; the caller adds it to the layout and to m_rows. For the
// key "amount" it also creates m_amountSymbol, which show() uses without a null test, so that row
// must exist.
BondPreviewCard::Row BondPreviewCard::addRow(const QString &key, const QPixmap &icon, TextPair caption)
{
    auto *box = new QFrame;
    box->setObjectName(QStringLiteral("previewRow"));
    box->setStyleSheet(QStringLiteral("QFrame#previewRow { background: %1; border: none; border-radius: 10px; }")
                           .arg(Theme::cssColor(Theme::shade(Swatch::Grey, 50))));
    auto *iconLabel = new QLabel;
    iconLabel->setPixmap(icon);
    iconLabel->setStyleSheet(QStringLiteral("border: none; background: transparent;"));
    auto *label = new QLabel;
    label->setStyleSheet(QStringLiteral("font-size: 14px; color: %1; border: none; background: transparent;")
                             .arg(Theme::cssColor(Theme::shade(Swatch::Grey, 700))));
    auto *value = new QLabel;
    // This name is how the row is found later: the key "amount" becomes "amountValue". Changing
    // the suffix means changing it in show() and value() too.
    value->setObjectName(key + QStringLiteral("Value"));
    // Account names and notes are free text, so they are displayed literally and not interpreted
    // as markup.
    value->setTextFormat(Qt::PlainText);
    value->setWordWrap(key == QLatin1String("note"));
    const bool amount = key == QLatin1String("amount");
    // The amount stands out at 18 px and weight 800 in green; other values use 14 px and weight
    // 600 in grey.
    value->setStyleSheet(QStringLiteral("font-size: %1px; font-weight: %2; color: %3; border: none; background: transparent;")
                             .arg(amount ? 18 : 14)
                             .arg(amount ? 800 : 600)
                             .arg(Theme::cssColor(amount ? Theme::shade(Swatch::Green, 800) : Theme::shade(Swatch::Grey, 900))));
    auto *rowLayout = new QHBoxLayout(box);
    rowLayout->setContentsMargins(12, 8, 12, 8);
    rowLayout->setSpacing(10);
    rowLayout->addWidget(iconLabel);
    rowLayout->addWidget(label);
    rowLayout->addWidget(value, 1);
    if (amount) {
        m_amountSymbol = new QLabel;
        m_amountSymbol->setObjectName(QStringLiteral("amountSymbol"));
        m_amountSymbol->setPixmap(CurrencySymbol::pixmap(18, Theme::shade(Swatch::Green, 800)));
        m_amountSymbol->setStyleSheet(QStringLiteral("border: none; background: transparent;"));
        rowLayout->addWidget(m_amountSymbol);
    }
    return {box, label, value, caption};
}

// Fills the card and does not make it visible. The name hides QWidget::show() for callers holding
// a BondPreviewCard, so the card itself is shown with setVisible(true) or through its base class.
void BondPreviewCard::show(const Content &content)
{
    m_caption->setText(content.caption);
    // Looks through the rows for the matching label; a key that fits none changes nothing and
    // gives no error.
    const auto set = [this](const QString &key, const QString &text) {
        for (Row &row : m_rows)
            if (row.value->objectName() == key + QStringLiteral("Value"))
                row.value->setText(text);
    };
    set(QStringLiteral("serialNo"), content.serialNo);
    set(QStringLiteral("date"), content.date);
    set(QStringLiteral("from"), content.from.value_or(kPlaceholder));
    set(QStringLiteral("to"), content.to.value_or(kPlaceholder));
    set(QStringLiteral("amount"), content.amount.value_or(kPlaceholder));
    // The currency symbol would make no sense beside the dots, so it appears only with a real
    // amount.
    m_amountSymbol->setVisible(content.amount.has_value());
    set(QStringLiteral("user"), content.user);
    set(QStringLiteral("note"), content.note);
    // Hides the whole box, so an empty note leaves no blank row behind.
    m_rows.back().box->setVisible(!content.note.isEmpty());
}

// Returns the text as displayed, so a missing account or amount comes back as the dots, and an
// unknown key gives an empty string.
QString BondPreviewCard::value(const QString &row) const
{
    for (const Row &r : m_rows)
        if (r.value->objectName() == row + QStringLiteral("Value"))
            return r.value->text();
    return QString();
}

QString BondPreviewCard::caption() const
{
    return m_caption->text();
}

// Asks isHidden() because isVisible() would also be false while the card or one of its parents is
// not on screen, even when there is a note.
bool BondPreviewCard::showsNote() const
{
    return !m_rows.back().box->isHidden();
}

void BondPreviewCard::retranslate()
{
    // Values sit at the far end of the row: left in Arabic, right otherwise. AlignAbsolute stops
    // Qt from mirroring that choice a second time.
    const Qt::Alignment trailing = Qt::AlignAbsolute | Qt::AlignVCenter
                                   | (S::layoutDirection() == Qt::RightToLeft ? Qt::AlignLeft : Qt::AlignRight);
    for (Row &row : m_rows) {
        row.label->setText(row.caption.shown() + QStringLiteral(" :"));
        row.value->setAlignment(trailing);
    }
}
