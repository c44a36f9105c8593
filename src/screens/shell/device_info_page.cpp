/*
 * Shows the device record as four read-only cards and rebuilds them whole when the data changes.
 * Signals from the provider, the database and the sync service lead to refresh, as do retranslate
 * and showEvent; it swaps in the result of buildCards or shows the empty notice. A change of the
 * sync queue alone rewrites one label through showPendingChanges. While the page is hidden inside
 * a visible window, both only mark it stale and showEvent catches up. The copy buttons call copy,
 * which fills the clipboard and shows a short message over the page.
 */
#include "screens/shell/device_info_page.h"

#include "l10n/s.h"
#include "providers/app_provider.h"
#include "services/database_service.h"
#include "services/sync/sync_service.h"
#include "widgets/empty_notice.h"
#include "widgets/entrance_effect.h"
#include "widgets/shell_icons.h"
#include "widgets/theme.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QScrollArea>
#include <QStyle>
#include <QTextOption>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

using Theme::Swatch;

namespace {

constexpr int kSnackMs = 2000;
// Limits the text in the message only; the clipboard gets the whole value.
constexpr int kCopiedChars = 20;

// A one-line value cut with an ellipsis at the label's width.
class ElidedLabel : public QLabel
{
public:
    using QLabel::QLabel;

    // A minimum width of 0 lets the layout squeeze the label below its text's width; otherwise a
    // long value would widen the row instead of being cut.
    QSize minimumSizeHint() const override { return {0, QLabel::minimumSizeHint().height()}; }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        const QRect area = contentsRect();
        // The cut is made anew at each paint and text() stays whole, so a wider page shows more
        // and valueOf still reads the full value.
        const QString shown = fontMetrics().elidedText(text(), Qt::ElideRight, area.width());
        // The value keeps its own direction: a phone number or an English name stays
        // left to right inside the Arabic page.
        QTextOption option(QStyle::visualAlignment(layoutDirection(), alignment() & Qt::AlignHorizontal_Mask) | Qt::AlignVCenter);
        option.setTextDirection(text().isRightToLeft() ? Qt::RightToLeft : Qt::LeftToRight);
        option.setWrapMode(QTextOption::NoWrap);
        painter.setPen(palette().color(QPalette::WindowText));
        painter.drawText(QRectF(area), shown, option);
    }
};

struct CardStyle
{
    QColor colour;
    ShellIcon icon;
};

// One card: a tinted header band with its icon and title, then its rows.
class InfoCard : public QFrame
{
public:
    // The frame is created without a parent; buildCards adds it to the holder's layout, which
    // makes the holder its owner.
    InfoCard(const CardStyle &style, const QString &title, const QString &name, DeviceInfoSettings *page)
        : m_style(style)
        , m_page(page)
    {
        setObjectName(name);
        // The #name selector keeps the background and border on this frame. Without a selector, a
        // style sheet also applies to the child widgets.
        setStyleSheet(QStringLiteral("#%1 { background: white; border: 1px solid %2; border-radius: 14px; }")
                          .arg(name, Theme::cssColor(Theme::shade(Swatch::Grey, 200))));
        auto *header = new QFrame(this);
        header->setObjectName(name + QStringLiteral("Header"));
        QColor band = style.colour;
        band.setAlpha(26);
        header->setStyleSheet(QStringLiteral("#%1Header { background: %2; border: none; border-top-left-radius: 14px;"
                                             " border-top-right-radius: 14px; }")
                                  .arg(name, Theme::cssColor(band)));
        auto *icon = new QLabel(header);
        icon->setPixmap(ShellIcons::pixmap(style.icon, style.colour, 22, false, Qt::LeftToRight, page->devicePixelRatioF()));
        auto *text = new QLabel(title, header);
        text->setObjectName(name + QStringLiteral("Title"));
        text->setStyleSheet(QStringLiteral("color: %1; font-size: 17px; font-weight: 700; background: transparent;")
                                .arg(Theme::cssColor(style.colour)));
        auto *headerRow = new QHBoxLayout(header);
        headerRow->setContentsMargins(18, 12, 18, 12);
        headerRow->setSpacing(10);
        headerRow->addWidget(icon);
        headerRow->addWidget(text, 1);

        m_rows = new QVBoxLayout;
        m_rows->setContentsMargins(18, 10, 18, 14);
        m_rows->setSpacing(10);
        auto *column = new QVBoxLayout(this);
        // One pixel on each side keeps the header band from covering the card's border.
        column->setContentsMargins(1, 1, 1, 1);
        column->setSpacing(0);
        column->addWidget(header);
        column->addLayout(m_rows);
    }

    // A row: icon box, small bold label over the value, and a copy button when asked.
    void addRow(const QString &key, ShellIcon icon, const QString &label, const QString &value, bool copyable,
                const QColor &accent = QColor(), int lines = 1)
    {
        // An invalid colour, the default, means the row takes the card's colour. A valid accent
        // also colours the label below, as in the sync status row.
        const QColor colour = accent.isValid() ? accent : m_style.colour;
        auto *row = new QWidget(this);
        // The key names the parts of the row: "taxNo" gives taxNoRow, taxNoLabel, taxNoValue and,
        // when copyable, taxNoCopy. valueOf and refresh look labels up by these names, so a key
        // must be unique on the page.
        row->setObjectName(key + QStringLiteral("Row"));
        auto *iconBox = new QLabel(row);
        iconBox->setFixedSize(34, 34);
        iconBox->setAlignment(Qt::AlignCenter);
        QColor tint = colour;
        tint.setAlpha(28);
        iconBox->setStyleSheet(QStringLiteral("background: %1; border-radius: 8px;").arg(Theme::cssColor(tint)));
        iconBox->setPixmap(ShellIcons::pixmap(icon, colour, 18, false, Qt::LeftToRight, m_page->devicePixelRatioF()));
        auto *name = new QLabel(label, row);
        name->setObjectName(key + QStringLiteral("Label"));
        // A hidden label takes no room in the layout, so a row without a caption shows just its
        // value.
        name->setVisible(!label.isEmpty());
        name->setStyleSheet(QStringLiteral("color: %1; font-size: 12px; font-weight: 700;")
                                .arg(Theme::cssColor(accent.isValid() ? accent : Theme::shade(Swatch::Grey, 700))));
        // Eliding works on one line only, so a longer value gets a plain label that wraps.
        QLabel *shown = lines > 1 ? new QLabel(value, row) : new ElidedLabel(value, row);
        shown->setObjectName(key + QStringLiteral("Value"));
        shown->setStyleSheet(QStringLiteral("color: %1; font-size: 15px;").arg(Theme::cssColor(Theme::shade(Swatch::Grey, 900))));
        if (lines > 1) {
            shown->setWordWrap(true);
            // Caps the height at the given number of lines: 3 lines with a spacing of 20 px give
            // 64 px. Text beyond that gets no room and no ellipsis.
            shown->setMaximumHeight(shown->fontMetrics().lineSpacing() * lines + 4);
        }
        auto *texts = new QVBoxLayout;
        texts->setSpacing(2);
        texts->addWidget(name);
        texts->addWidget(shown);
        auto *line = new QHBoxLayout(row);
        line->setContentsMargins(0, 0, 0, 0);
        line->setSpacing(12);
        // Aligned to the top so that the icon stays beside the label when the value wraps over
        // several lines.
        line->addWidget(iconBox, 0, Qt::AlignTop);
        line->addLayout(texts, 1);
        if (copyable) {
            auto *button = new QToolButton(row);
            button->setObjectName(key + QStringLiteral("Copy"));
            button->setToolTip(S::t("Copy", "نسخ"));
            button->setAutoRaise(true);
            button->setCursor(Qt::PointingHandCursor);
            button->setIcon(ShellIcons::icon(ShellIcon::Copy, Theme::shade(Swatch::Grey, 700), 20));
            button->setIconSize(QSize(20, 20));
            DeviceInfoSettings *page = m_page;
            // The lambda holds its own copy of the value and the page, nothing of the card, which
            // a refresh may delete. With the page as context, the connection also ends with the
            // page.
            QObject::connect(button, &QToolButton::clicked, page, [page, value] { page->copy(value); });
            line->addWidget(button);
        }
        m_rows->addWidget(row);
    }

    // Adds a bare line without icon or caption. It is named like a row's value, so valueOf finds
    // it by its key too.
    void addNote(const QString &key, const QString &text)
    {
        auto *label = new ElidedLabel(text, this);
        label->setObjectName(key + QStringLiteral("Value"));
        label->setStyleSheet(QStringLiteral("color: %1; font-size: 14px;").arg(Theme::cssColor(Theme::shade(Swatch::Grey, 600))));
        m_rows->addWidget(label);
    }

private:
    CardStyle m_style;
    DeviceInfoSettings *m_page;
    QVBoxLayout *m_rows;
};

// Treats a missing text and an empty one alike; buildCards leaves out the optional rows for both.
bool isSet(const std::optional<QString> &text)
{
    return text && !text->isEmpty();
}

} // namespace

DeviceInfoSettings::DeviceInfoSettings(AppProvider &app, QWidget *parent)
    : QWidget(parent)
    , m_app(app)
    , m_snackTimer(new QTimer(this))
{
    setObjectName(QStringLiteral("deviceInfoPage"));

    const EmptyNotice empty = EmptyNotice::build(QStringLiteral("noDeviceInfo"), this);
    m_empty = empty.box;
    m_emptyIcon = empty.icon;
    m_emptyText = empty.text;

    m_scroll = new QScrollArea(this);
    m_scroll->setObjectName(QStringLiteral("deviceInfoScroll"));
    // The cards' holder follows the width of the view. With the horizontal bar off, rows have to
    // shrink to fit, which the elided labels allow.
    m_scroll->setWidgetResizable(true);
    m_scroll->setFrameShape(QFrame::NoFrame);
    m_scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // The transparent background is for the area and the cards' holder only: a scroll bar
    // given a style sheet background loses Fusion's drawing and needs all of its parts styled.
    m_scroll->setStyleSheet(
        QStringLiteral("#deviceInfoScroll, #deviceInfoCards { background: transparent; }"
                       "QScrollBar:vertical { background: transparent; width: 12px; margin: 4px 2px; }"
                       "QScrollBar::handle:vertical { background: %1; border-radius: 4px; min-height: 40px; }"
                       "QScrollBar::handle:vertical:hover, QScrollBar::handle:vertical:pressed { background: %2; }"
                       "QScrollBar::add-line:vertical, QScrollBar::sub-line:vertical { height: 0; border: none; background: none; }"
                       "QScrollBar::add-page:vertical, QScrollBar::sub-page:vertical { background: none; }")
            .arg(Theme::cssColor(Theme::shade(Swatch::Grey, 400)), Theme::cssColor(Theme::shade(Swatch::Grey, 600))));

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_empty);
    layout->addWidget(m_scroll);

    // Kept out of the layout so that it floats over the cards; placeSnack has to position it.
    m_snack = new QLabel(this);
    m_snack->setObjectName(QStringLiteral("copySnackbar"));
    m_snack->setStyleSheet(QStringLiteral("background: %1; color: white; border-radius: 8px; padding: 12px 20px; font-size: 14px;")
                               .arg(Theme::cssColor(Theme::shade(Swatch::Green, 600))));
    m_snack->hide();
    m_snackTimer->setSingleShot(true);
    m_snackTimer->setInterval(kSnackMs);
    connect(m_snackTimer, &QTimer::timeout, m_snack, &QWidget::hide);

    DatabaseService &service = app.databaseService();
    connect(&app, &AppProvider::changed, this, &DeviceInfoSettings::refresh);
    connect(&service, &DatabaseService::deviceChanged, this, &DeviceInfoSettings::refresh);
    connect(&service.syncService(), &SyncService::syncConnectionChanged, this, &DeviceInfoSettings::refresh);
    // The queue count has its own slot, so a change there does not rebuild the cards.
    connect(&service.syncService(), &SyncService::queueChanged, this, &DeviceInfoSettings::showPendingChanges);

    // Fills the page for the first time. It has to come after the widgets above are made, because
    // refresh uses them.
    retranslate();

    EntranceEffect::Motion fade;
    fade.durationMs = 800;
    fade.curve = QEasingCurve::OutCubic;
    fade.opacity = 0.0;
    // The fade belongs to the scroll area, which outlives the cards, and starts only here, so a
    // rebuild does not replay it.
    EntranceEffect::play(m_scroll, fade);
}

void DeviceInfoSettings::retranslate()
{
    m_emptyText->setText(S::t("No device information available", "لا توجد معلومات عن الجهاز"));
    m_emptyIcon->setPixmap(ShellIcons::pixmap(ShellIcon::Help, Theme::shade(Swatch::Grey, 400), 64, false, Qt::LeftToRight,
                                              devicePixelRatioF()));
    // The card texts are chosen by language while the cards are built, so a new language needs a
    // rebuild.
    refresh();
}

// Decides whether an update can wait, and if so marks the page stale. It waits only when the page
// is hidden in a visible window, as behind another tab. With the window itself hidden the work is
// done at once; a page without a parent is its own window and falls under this case.
bool DeviceInfoSettings::putOff()
{
    if (isVisible() || !window()->isVisible())
        return false;
    m_stale = true;
    return true;
}

void DeviceInfoSettings::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    // isVisible() already holds during the show event, so putOff lets this refresh through.
    // Several changes missed while hidden cost one rebuild.
    if (m_stale) {
        m_stale = false;
        refresh();
    }
}

void DeviceInfoSettings::refresh()
{
    if (putOff())
        return;
    const auto &device = m_app.device();
    m_connected = m_app.databaseService().syncService().isSyncConnected();
    m_empty->setVisible(!device);
    m_scroll->setVisible(device.has_value());
    // Points into the old cards, which are deleted below, so it is cleared first. Without a device
    // it stays null and showPendingChanges does nothing.
    m_pending = nullptr;
    if (!device) {
        // takeWidget hands ownership back to the caller, hence the delete; with no cards it
        // returns null, which delete accepts.
        delete m_scroll->takeWidget();
        return;
    }
    // Taken out before setWidget, which would otherwise delete it itself. The old cards thus live
    // until the new ones are in place.
    QWidget *old = m_scroll->takeWidget();
    m_scroll->setWidget(buildCards());
    delete old;
    // The name comes from the "pendingChanges" key in buildCards; the two must change together, or
    // the count stays blank.
    m_pending = m_scroll->widget()->findChild<QLabel *>(QStringLiteral("pendingChangesValue"));
    showPendingChanges();
}

void DeviceInfoSettings::showPendingChanges()
{
    // Without a label there is no count to update and the page is not marked stale. With one, a
    // hidden page is marked and rebuilt whole when next shown.
    if (!m_pending || putOff())
        return;
    // This also runs as a slot, and Qt does not support exceptions passing through a signal's
    // emission, so a failed read has to end here.
    try {
        m_pending->setText(pendingText(m_app.databaseService().syncService().pendingChanges()));
    } catch (const std::exception &) {
        m_pending->clear(); // the queue cannot be read just now
    }
}

QString DeviceInfoSettings::pendingText(int count)
{
    return S::t("Changes waiting to sync: %1", "تغييرات بانتظار المزامنة: %1").arg(count);
}

// Needs a device record, since the optional is dereferenced unchecked; refresh makes sure of it.
// The holder is returned without a parent, and the caller's setWidget takes ownership.
QWidget *DeviceInfoSettings::buildCards()
{
    const Device &d = *m_app.device();
    auto *holder = new QWidget;
    holder->setObjectName(QStringLiteral("deviceInfoCards"));
    auto *column = new QVBoxLayout(holder);
    column->setContentsMargins(24, 24, 24, 24);
    column->setSpacing(20);

    auto *device = new InfoCard({Theme::shade(Swatch::Blue, 700), ShellIcon::PointOfSale}, S::t("Device Info", "معلومات الجهاز"),
                                QStringLiteral("deviceCard"), this);
    // m_connected was read by refresh just before, so the colour and the text below agree.
    const QColor status = m_connected ? Theme::shade(Swatch::Green, 600) : Theme::shade(Swatch::Red, 600);
    device->addRow(QStringLiteral("syncStatus"), ShellIcon::Sync, S::t("Syncing Status", "حالة الربط"),
                   m_connected ? S::t("Online", "متصل") : S::t("Offline", "غير متصل"), false, status);
    // Built without a value; showPendingChanges fills it in once refresh has found the label.
    device->addRow(QStringLiteral("pendingChanges"), ShellIcon::Sync, QString(), QString(), false);
    device->addRow(QStringLiteral("companyName"), ShellIcon::Business, S::t("English Company Name", "إسم الشركة الإنجليزي"),
                   d.companyName, false);
    device->addRow(QStringLiteral("shopName"), ShellIcon::ShoppingBag, S::t("Shop Name", "اسم المتجر"), d.shopName, false);
    if (isSet(d.shopNameEn))
        device->addRow(QStringLiteral("shopNameEn"), ShellIcon::ShoppingBag, S::t("English Shop Name", "إسم المتجر الإنجليزي"),
                       *d.shopNameEn, false);
    column->addWidget(device);

    auto *business = new InfoCard({Theme::shade(Swatch::Green, 700), ShellIcon::Business},
                                  S::t("Business Details", "تفاصيل النشاط التجاري"), QStringLiteral("businessCard"), this);
    // This row stays even without an address and then says so, unlike the optional rows around it.
    business->addRow(QStringLiteral("address"), ShellIcon::Info, S::t("Address", "العنوان"),
                     d.address ? *d.address : S::t("Not specified", "غير محدد"), false);
    if (isSet(d.addressEn))
        business->addRow(QStringLiteral("addressEn"), ShellIcon::Info, S::t("English Address", "العنوان الإنجليزي"), *d.addressEn,
                         false);
    if (isSet(d.regNo))
        business->addRow(QStringLiteral("regNo"), ShellIcon::ReceiptLong,
                         S::t("Commercial registration number", "رقم السجل التجاري"), *d.regNo, true);
    if (isSet(d.taxNo))
        business->addRow(QStringLiteral("taxNo"), ShellIcon::Receipt, S::t("Tax No", "رقم الضريبة"), *d.taxNo, true);
    business->addRow(QStringLiteral("tax"), ShellIcon::Receipt, S::t("Tax", "الضريبة"), rateText(d.taxPerc) + u'%', false);
    // The empty QColor keeps the card's colour and is passed only to reach the line count: a note
    // wraps over up to 3 lines.
    if (isSet(d.note))
        business->addRow(QStringLiteral("note"), ShellIcon::List, S::t("Note", "ملحوظة"), *d.note, false, QColor(), 3);
    column->addWidget(business);

    auto *system = new InfoCard({QColor(0x7B, 0x1F, 0xA2), ShellIcon::Settings}, S::t("System Configuration", "إعدادات النظام"),
                                QStringLiteral("systemCard"), this);
    system->addRow(QStringLiteral("closeEvery"), ShellIcon::TimerOff, S::t("Close Every", "إغلاق الفترة المالية"),
                   QString::number(d.closeEvery) + u' ' + S::t("Months", "اشهر"), false);
    // An invalid date leaves the value blank but keeps the row.
    system->addRow(QStringLiteral("lastClosing"), ShellIcon::Dashboard, S::t("Last Closing", "آخر فترة ماليه"),
                   d.lastClosing.isValid() ? d.lastClosing.toString(QStringLiteral("d/M/yyyy")) : QString(), false);
    column->addWidget(system);

    auto *contacts = new InfoCard({QColor(0x00, 0x79, 0x6B), ShellIcon::Phone}, S::t("Contacts", "التواصل"),
                                  QStringLiteral("contactsCard"), this);
    // Counts the rows made, not the list entries, so the keys have no gaps: an empty line followed
    // by two numbers gives contact0 and contact1.
    int shown = 0;
    for (const QString &contact : d.contacts) {
        if (contact.trimmed().isEmpty())
            continue; // the stored list of an empty text reads as one empty line
        contacts->addRow(QStringLiteral("contact%1").arg(shown++), ShellIcon::Phone, QString(), contact, true);
    }
    if (shown == 0)
        contacts->addNote(QStringLiteral("noContacts"), S::t("No contacts available", "لا توجد جهات اتصال"));
    column->addWidget(contacts);
    // Takes up the spare height, so the cards stay at the top of a tall page.
    column->addStretch(1);
    return holder;
}

// Asks the record, not the widgets, so it can differ from what a stale hidden page last built.
bool DeviceInfoSettings::isEmptyState() const
{
    return !m_app.device();
}

// Returns the full text behind a row, even where the screen shows it cut. An unknown key, a row
// left out or a page without cards gives an empty string.
QString DeviceInfoSettings::valueOf(const QString &key) const
{
    QWidget *cards = m_scroll->widget();
    const auto *label = cards ? cards->findChild<QLabel *>(key + QStringLiteral("Value")) : nullptr;
    return label ? label->text() : QString();
}

// Gives the message without the tick put before it on screen. It is also empty while the page
// itself is hidden, since isVisible() counts the parents.
QString DeviceInfoSettings::snackText() const
{
    return m_snack->isVisible() ? m_snackMessage : QString();
}

// Writes the fewest digits that read back as the same number, then marks whole numbers: 15 gives
// "15.0" and 14.5 stays "14.5". A text with an exponent, such as "1e+20", is left as it is.
QString DeviceInfoSettings::rateText(double rate)
{
    QString text = QString::number(rate, 'g', QLocale::FloatingPointShortest);
    if (!text.contains(u'.') && !text.contains(u'e'))
        text += QStringLiteral(".0");
    return text;
}

QString DeviceInfoSettings::copiedText(const QString &value)
{
    // A value of 25 characters shows its first 20 and "..."; one of exactly 20 is shown whole.
    const QString shown = value.size() > kCopiedChars ? value.left(kCopiedChars) + QStringLiteral("...") : value;
    // A number or an address keeps its own order inside the Arabic sentence.
    return S::t(QStringLiteral("Copied to clipboard: ") + shown,
                QStringLiteral("تم النسخ إلى الحافظة: ") + QChar(0x2066) + shown + QChar(0x2069));
}

void DeviceInfoSettings::copy(const QString &value)
{
    QGuiApplication::clipboard()->setText(value);
    m_snackMessage = copiedText(value);
    m_snack->setText(QStringLiteral("✓  ") + m_snackMessage);
    m_snack->show();
    // Comes after setText, because the position depends on the size of the new text.
    placeSnack();
    // Starting a running timer begins its 2000 ms again, so a second copy keeps its message up for
    // the full time.
    m_snackTimer->start();
}

void DeviceInfoSettings::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    // No layout moves the message, so it is centred again at each new page size.
    placeSnack();
}

// Centres the message 20 px above the bottom edge: on a 600 by 400 page, one of 200 by 44 goes to
// x 200, y 336. raise keeps it above the scroll area.
void DeviceInfoSettings::placeSnack()
{
    m_snack->adjustSize();
    m_snack->move((width() - m_snack->width()) / 2, height() - m_snack->height() - 20);
    m_snack->raise();
}
