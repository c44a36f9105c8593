/*
 * Builds the login page and keeps its floating parts in place. The constructor creates the
 * widgets, retranslate() fills in texts and icons, and loadUsers() asks the store until it returns
 * a user, after which the form is shown. placeOverlays() positions the scroll area, language
 * selector, support panel and copy notice when the body is resized or the panel changes height. It
 * hands over to keepClearOfLanguageBox(), which moves down a half of the page lying under the
 * selector. That method also runs on the page's own layout events through eventFilter(), so it
 * must not ask for a new layout when nothing changed.
 */
#include "screens/shell/login_screen.h"

#include "l10n/s.h"
#include "l10n/text_pair.h"
#include "providers/app_provider.h"
#include "screens/router.h"
#include "screens/shell/login_card.h"
#include "screens/shell/round_logo.h"
#include "screens/shell/screen_background.h"
#include "screens/shell/support_panel.h"
#include "services/database_service.h"
#include "services/helpers/user_helper.h"
#include "widgets/entrance_effect.h"
#include "widgets/shell_icons.h"
#include "widgets/theme.h"
#include "widgets/title_bar.h"
#include "widgets/title_bar_links.h"

#include <QClipboard>
#include <QComboBox>
#include <QEvent>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QScrollArea>
#include <QSvgRenderer>
#include <QTimer>
#include <QVBoxLayout>

using Theme::Swatch;

namespace {

// One line of the feature list in the branding. The text holds both languages and is resolved when
// shown, so the table stays constant while the language changes.
struct Feature
{
    ShellIcon icon;
    TextPair text;
};

// buildBranding() fills m_featureIcons and m_features in this order, and retranslate() reads the
// table by their index.
const Feature kFeatures[] = {
    {ShellIcon::PointOfSale, {"Complete POS Solution", "حل متكامل لنقاط البيع"}},
    {ShellIcon::Inventory, {"Inventory Management", "إدارة المخزون"}},
    {ShellIcon::Analytics, {"Sales Analytics", "تحليلات المبيعات"}},
    {ShellIcon::Security, {"Secure & Reliable", "آمن وموثوق"}},
};

constexpr int kSnackMs = 2000;
constexpr int kPageMargin = 24;
constexpr int kLanguageBoxGap = 12; // between the language selector and the content below it

// The pixmap has 48 by 32 pixels at a ratio of 2, so it counts as 24 by 16 and stays sharp on
// dense displays. The painter works in the logical size, hence the 24 by 16 target.
QIcon flag(const QString &resource)
{
    QPixmap pm(QSize(24, 16) * 2);
    pm.setDevicePixelRatio(2.0);
    pm.fill(Qt::transparent);
    QSvgRenderer renderer(resource);
    QPainter painter(&pm);
    painter.setRenderHint(QPainter::Antialiasing);
    renderer.render(&painter, QRectF(0, 0, 24, 16));
    return QIcon(pm);
}

} // namespace

// What placeOverlays() touches has to exist before the closing calls, because retranslate() ends
// in placeOverlays(). The screen is not visible yet at that point, so when loadUsers() finds users
// here it leaves the focus to showEvent().
LoginScreen::LoginScreen(AppProvider &app, Router &router, QWidget *parent)
    : QWidget(parent)
    , m_app(app)
    , m_titleBar(new TitleBar(QString(), false, true, false, this))
    , m_body(new ScreenBackground(QColor(Theme::primary.red(), Theme::primary.green(), Theme::primary.blue(), 20), this))
    , m_snackTimer(new QTimer(this))
{
    setObjectName(QStringLiteral("loginScreen"));
    TitleBarLinks::attach(*m_titleBar, app, router);

    m_scroll = new QScrollArea(m_body);
    m_scroll->setObjectName(QStringLiteral("loginContent"));
    m_scroll->setWidgetResizable(true);
    m_scroll->setFrameShape(QFrame::NoFrame);
    // The scroll area, its viewport and the page are transparent so that the ScreenBackground
    // behind them shows through.
    m_scroll->setStyleSheet(QStringLiteral("QScrollArea, QScrollArea > QWidget > QWidget { background: transparent; }"));
    auto *page = new QWidget;
    page->setObjectName(QStringLiteral("loginPage"));
    auto *centre = new QWidget(page);
    centre->setObjectName(QStringLiteral("loginCentre"));
    centre->setMaximumWidth(1200);
    centre->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    m_branding = buildBranding();
    // buildBranding() returns a widget without a parent; from here on the centre owns it.
    m_branding->setParent(centre);
    m_card = new LoginCard(app, router, centre);
    m_card->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    auto *cardRow = new QHBoxLayout;
    cardRow->addStretch(1);
    // The stretch of 100 against 1 and 1 gives the card nearly the whole half. Width it cannot
    // take is shared by the two sides, which keeps it in the middle.
    cardRow->addWidget(m_card, 100);
    cardRow->addStretch(1);
    // Both spacers start with no height and belong to their column's layout. The pointers are kept
    // so that keepClearOfLanguageBox() can resize them.
    m_brandingClearance = new QSpacerItem(0, 0, QSizePolicy::Minimum, QSizePolicy::Fixed);
    m_cardClearance = new QSpacerItem(0, 0, QSizePolicy::Minimum, QSizePolicy::Fixed);
    auto *brandingColumn = new QVBoxLayout;
    brandingColumn->setSpacing(0);
    brandingColumn->addSpacerItem(m_brandingClearance);
    brandingColumn->addWidget(m_branding, 1, Qt::AlignVCenter);
    auto *cardColumn = new QVBoxLayout;
    cardColumn->setSpacing(0);
    cardColumn->addSpacerItem(m_cardClearance);
    cardColumn->addLayout(cardRow, 1);
    auto *halves = new QHBoxLayout(centre);
    halves->setContentsMargins(0, 0, 0, 0);
    halves->setSpacing(80);
    halves->addLayout(brandingColumn, 1);
    halves->addLayout(cardColumn, 1);
    m_halves = halves;
    // Centred, at most 1200 wide.
    auto *pageLayout = new QHBoxLayout(page);
    pageLayout->setContentsMargins(kPageMargin, kPageMargin, kPageMargin, kPageMargin);
    pageLayout->addStretch(1);
    // The centre takes nearly the full width until its maximum of 1200 stops it; the two outer
    // stretches then share the rest equally.
    pageLayout->addWidget(centre, 1000, Qt::AlignVCenter);
    pageLayout->addStretch(1);
    m_scroll->setWidget(page);
    // Stays hidden until loadUsers() finds a user. The language selector and the support panel are
    // children of the body, not of the scroll area, so they show without it.
    m_scroll->hide();
    m_page = page;
    m_centre = centre;
    m_pageLayout = pageLayout;

    m_languageBox = buildLanguageSelector();
    m_languageBox->setParent(m_body);
    // The card grows with its error panel: the page's top margin follows.
    m_page->installEventFilter(this);

    m_support = new SupportPanel(m_body);
    connect(m_support, &SupportPanel::heightChanged, this, &LoginScreen::placeOverlays);
    // The card only asks for the toggle. Its button follows the state the panel reports back, so
    // it is also right when the panel opens or closes for another reason.
    connect(m_support, &SupportPanel::openChanged, m_card, &LoginCard::setSupportOpen);
    connect(m_card, &LoginCard::supportToggleRequested, m_support, &SupportPanel::toggle);
    connect(m_support, &SupportPanel::copyRequested, this, &LoginScreen::copyToClipboard);

    m_snackbar = new QLabel(m_body);
    m_snackbar->setObjectName(QStringLiteral("copySnackbar"));
    m_snackbar->setStyleSheet(QStringLiteral("background: %1; color: white; border-radius: 8px; padding: 12px 20px; font-size: 14px;")
                                  .arg(Theme::cssColor(Theme::shade(Swatch::Green, 600))));
    m_snackbar->hide();
    m_snackTimer->setSingleShot(true);
    m_snackTimer->setInterval(kSnackMs);
    connect(m_snackTimer, &QTimer::timeout, m_snackbar, &QWidget::hide);

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(m_titleBar);
    layout->addWidget(m_body, 1);
    // The overlays are in no layout, so a resize of the body has to place them again.
    connect(m_body, &ScreenBackground::resized, this, &LoginScreen::placeOverlays);

    // Until a user exists every change of the application state asks the store again.
    connect(&app, &AppProvider::changed, this, [this] {
        if (m_users.empty())
            loadUsers();
    });

    retranslate();
    loadUsers();
    startAnimations();
}

// Builds the left-to-right page's first half without its wording: the labels stay empty until
// retranslate(), which the constructor calls after the widgets are complete.
QWidget *LoginScreen::buildBranding()
{
    auto *branding = new QWidget;
    branding->setObjectName(QStringLiteral("loginBranding"));
    branding->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    m_logo = new RoundLogo(120, 5, branding);
    m_title = new QLabel(branding);
    m_title->setObjectName(QStringLiteral("loginTitle"));
    m_title->setAlignment(Qt::AlignCenter);
    m_title->setWordWrap(true);
    QFont titleFont = m_title->font();
    titleFont.setPixelSize(36);
    titleFont.setBold(true);
    titleFont.setLetterSpacing(QFont::AbsoluteSpacing, 1.2);
    m_title->setFont(titleFont);
    m_title->setStyleSheet(QStringLiteral("color: %1;").arg(Theme::cssColor(Theme::primaryDark)));
    m_welcome = new QLabel(branding);
    m_welcome->setObjectName(QStringLiteral("loginWelcome"));
    m_welcome->setStyleSheet(QStringLiteral("background: %1; color: %2; border-radius: 16px; padding: 8px 18px; font-size: 15px;")
                                 .arg(Theme::cssColor(QColor(Theme::primary.red(), Theme::primary.green(), Theme::primary.blue(), 30)),
                                      Theme::cssColor(Theme::primaryDark)));

    auto *features = new QVBoxLayout;
    features->setSpacing(14);
    for (int i = 0; i < int(std::size(kFeatures)); ++i) {
        auto *icon = new QLabel(branding);
        icon->setFixedSize(40, 40);
        icon->setAlignment(Qt::AlignCenter);
        icon->setStyleSheet(QStringLiteral("background: %1; border-radius: 10px;").arg(Theme::cssColor(Theme::shade(Swatch::Blue, 50))));
        auto *text = new QLabel(branding);
        text->setStyleSheet(QStringLiteral("color: %1; font-size: 16px; font-weight: 500;").arg(Theme::cssColor(Theme::shade(Swatch::Grey, 800))));
        auto *row = new QHBoxLayout;
        row->setSpacing(14);
        row->addWidget(icon);
        row->addWidget(text, 1);
        features->addLayout(row);
        // Both lists grow together, so one index finds the icon, the label and the entry in
        // kFeatures.
        m_featureIcons.append(icon);
        m_features.append(text);
    }
    auto *featureBox = new QWidget(branding);
    featureBox->setLayout(features);
    featureBox->setMaximumWidth(360);

    auto *column = new QVBoxLayout(branding);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    column->addWidget(m_logo, 0, Qt::AlignHCenter);
    column->addSpacing(28);
    column->addWidget(m_title);
    column->addSpacing(16);
    column->addWidget(m_welcome, 0, Qt::AlignHCenter);
    column->addSpacing(30);
    column->addWidget(featureBox, 0, Qt::AlignHCenter);
    return branding;
}

// The position of the entries matters: retranslate() selects index 0 for English and 1 for Arabic.
// The language code is stored as item data, so the handler does not depend on the position.
QWidget *LoginScreen::buildLanguageSelector()
{
    auto *box = new QFrame;
    box->setObjectName(QStringLiteral("languageBox"));
    box->setFixedSize(200, 48);
    box->setStyleSheet(QStringLiteral("#languageBox { background: white; border: 1px solid %1; border-radius: 12px; }")
                           .arg(Theme::cssColor(Theme::primaryLight)));
    m_globe = new QLabel(box);
    m_language = new QComboBox(box);
    m_language->setObjectName(QStringLiteral("languageSelector"));
    m_language->setIconSize(QSize(24, 16));
    // The list names its colours itself: it would take the selector's transparent
    // background and draw the chosen entry white on white.
    m_language->setStyleSheet(QStringLiteral("QComboBox { border: none; background: transparent; font-size: 14px; padding: 4px 6px; }"
                                             "QComboBox::drop-down { border: none; width: 20px; }"
                                             "QComboBox QAbstractItemView { background: white; color: %1; outline: none;"
                                             " selection-background-color: %2; selection-color: %3; }")
                                  .arg(Theme::cssColor(Theme::shade(Swatch::Grey, 900)), Theme::cssColor(Theme::primaryLight),
                                       Theme::cssColor(Theme::primaryDark)));
    // The language names read the same in both languages.
    m_language->addItem(flag(QStringLiteral(":/assets/usa.svg")), QStringLiteral("English"), QStringLiteral("en"));
    m_language->addItem(flag(QStringLiteral(":/assets/sa.svg")), QStringLiteral("العربية"), QStringLiteral("ar"));
    // activated comes only from a choice by the user, not from setCurrentIndex(), so showing the
    // active language does not set the locale again.
    connect(m_language, &QComboBox::activated, this, [this](int index) {
        const QString code = m_language->itemData(index).toString();
        // activated also comes when the entry already shown is picked again; the locale is then
        // left alone.
        if (code != S::of().languageCode())
            m_app.setLocale(code);
        // The choice is made on the way to signing in: typing goes on in the password.
        if (!m_users.empty())
            m_card->focusPassword();
    });
    auto *row = new QHBoxLayout(box);
    row->setContentsMargins(12, 0, 8, 0);
    row->setSpacing(6);
    row->addWidget(m_globe);
    row->addWidget(m_language, 1);
    return box;
}

// Safe to call repeatedly: the constructor, showEvent() and changes of the application state all
// do. An empty result leaves the form hidden and the next call tries again; after the first list
// with a user the store is not read again.
void LoginScreen::loadUsers()
{
    if (!m_users.empty())
        return;
    m_users = m_app.databaseService().rows().users().find();
    if (m_users.empty())
        return;
    m_card->setUsers(m_users);
    m_scroll->show();
    // The form now has its users and is shown, so the space it needs is worked out anew.
    placeOverlays();
    // Focus is only useful on a visible screen. When the users are found earlier, m_focusedOnce
    // stays false and showEvent() sets the focus.
    if (isVisible()) {
        m_focusedOnce = true;
        m_card->focusPassword();
    }
}

void LoginScreen::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    loadUsers();
    // Focuses the password on the first showing with users only; m_focusedOnce is already set when
    // loadUsers() has just done it. A later showing leaves the focus as it is.
    if (!m_focusedOnce && !m_users.empty()) {
        m_focusedOnce = true;
        m_card->focusPassword();
    }
}

// The order counts: keepClearOfLanguageBox() reads the height of the scroll area's viewport and
// the selector's position, so both are set before it is called.
void LoginScreen::placeOverlays()
{
    const QRect area = m_body->rect();
    // The bar of the support panel never covers the form; the open panel may.
    m_scroll->setGeometry(area.adjusted(0, 0, 0, -SupportPanel::kBarHeight));
    // 20 px from the top and right edges, in both directions.
    m_languageBox->move(area.width() - m_languageBox->width() - 20, 20);
    keepClearOfLanguageBox();
    const int height = m_support->currentHeight();
    // The panel is anchored to the bottom edge and grows upwards. With a body 700 high and a panel
    // height of 200 it starts at 500.
    m_support->setGeometry(0, area.height() - height, area.width(), height);
    m_snackbar->adjustSize();
    // The notice sits 16 px above the panel at its present height, so it moves along when the
    // panel opens.
    m_snackbar->move((area.width() - m_snackbar->width()) / 2, area.height() - height - m_snackbar->height() - 16);
    // Siblings overlap by stacking order: each raise() goes to the top, so the notice ends above
    // the panel and the panel above the selector.
    m_languageBox->raise();
    m_support->raise();
    m_snackbar->raise();
}

// Watches the page without consuming its events: the base class's result is returned, so the page
// still handles them itself.
bool LoginScreen::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_page && (event->type() == QEvent::LayoutRequest || event->type() == QEvent::Resize))
        keepClearOfLanguageBox();
    return QWidget::eventFilter(watched, event);
}

// Works out the room above each half from the heights of the halves alone, without the spacers, so
// the room set by an earlier run does not feed into the next one.
void LoginScreen::keepClearOfLanguageBox()
{
    // The language selector floats over the top of the page, above one half of it (the
    // card left to right, the branding right to left). A half centred with room to spare
    // stays where it is; a half under the selector that would reach up to it starts below
    // it, and only that half: the other keeps the page's margin, so that the page scrolls
    // only when its content does not fit.
    const QRect box = m_languageBox->geometry();
    // bottom() is the last row inside the box, hence the + 1. With the selector at y 20 and 48
    // high, bottom() is 67 and the content may start at 80.
    const int clear = box.bottom() + 1 + kLanguageBoxGap;
    // The height left for the centred row between the page's margins. It can be negative in a very
    // low window; the max() around the row's offset absorbs that.
    const int available = m_scroll->viewport()->height() - 2 * kPageMargin;
    const auto heightOf = [](QWidget *w) {
        // Wrapped labels make the height depend on the width, so the present width is asked first;
        // the size hint serves widgets without such a dependency.
        return w->hasHeightForWidth() ? w->heightForWidth(w->width()) : w->sizeHint().height();
    };
    // Whether a half lies under the selector, across the page (the body's coordinates).
    const auto under = [&](QWidget *half) {
        const QRect place(half->mapTo(m_body, QPoint(0, 0)), half->size());
        // Only the horizontal overlap is tested, as the vertical one is what the room settles.
        // left() and right() are both pixels inside the rectangle, so the comparisons include
        // equality. A half without width has not been laid out yet.
        return half->width() > 0 && place.left() <= box.right() && place.right() >= box.left();
    };
    const bool brandingUnder = under(m_branding);
    const bool cardUnder = under(m_card);
    const int brandingHeight = heightOf(m_branding);
    const int cardHeight = heightOf(m_card);
    // The room above the half under the selector: enough for it to start below the
    // selector wherever the centred row then begins (a taller row begins higher).
    int room = 0;
    // Adding room makes the row taller, which moves its top up and asks for more room, so the
    // value is found step by step. Example with clear 80, available 600, a card of 560 under the
    // selector and a branding of 400: the row starts at 44 and needs 36; with 36 it starts at 26
    // and needs 54; with 54 it no longer fits, starts at 24 and needs 56; the fourth pass confirms
    // 56.
    for (int i = 0; i < 4; ++i) {
        const int row = std::max(brandingHeight + (brandingUnder ? room : 0), cardHeight + (cardUnder ? room : 0));
        // The row is centred in the available height. One that is too tall starts at the page's
        // margin instead of above it, which limits the room needed.
        const int rowTop = kPageMargin + std::max(0, (available - row) / 2);
        const int needed = std::max(0, clear - rowTop);
        if (needed == room)
            break;
        room = needed;
    }
    const int brandingRoom = brandingUnder ? room : 0;
    const int cardRoom = cardUnder ? room : 0;
    // A spacer's new size takes effect only after its layout is invalidated. That posts another
    // layout request, which can come back here through eventFilter(); comparing first ends the
    // cycle once the room is settled.
    if (m_brandingClearance->sizeHint().height() != brandingRoom || m_cardClearance->sizeHint().height() != cardRoom) {
        m_brandingClearance->changeSize(0, brandingRoom, QSizePolicy::Minimum, QSizePolicy::Fixed);
        m_cardClearance->changeSize(0, cardRoom, QSizePolicy::Minimum, QSizePolicy::Fixed);
        m_halves->invalidate();
    }
    m_pageLayout->setContentsMargins(kPageMargin, kPageMargin, kPageMargin, kPageMargin);
}

// The label is put into both sentences as it comes, so the caller passes it in the language to be
// shown.
void LoginScreen::copyToClipboard(const QString &text, const QString &label)
{
    QGuiApplication::clipboard()->setText(text);
    m_snackbar->setText(S::t(label + QStringLiteral(" copied to clipboard"),
                             QStringLiteral("تم نسخ ") + label + QStringLiteral(" إلى الحافظة")));
    m_snackbar->show();
    // The new text changes the width of the notice, so it is resized and centred again.
    placeOverlays();
    // Starting a running timer restarts it: a second copy within the two seconds gives its notice
    // the full time.
    m_snackTimer->start();
}

void LoginScreen::startAnimations()
{
    m_body->fadeIn();

    EntranceEffect::Motion branding;
    branding.durationMs = 1200;
    branding.curve = QEasingCurve::InOutCubic;
    branding.opacity = 0.0;
    EntranceEffect::play(m_branding, branding);

    EntranceEffect::Motion card;
    // The card waits 200 ms and moves for 1000, so it comes to rest 1200 ms after the start, which
    // is also the length of the branding's fade.
    card.durationMs = 1000;
    card.delayMs = 200;
    card.curve = QEasingCurve::OutElastic;
    card.heightShare = 0.3;
    EntranceEffect::play(m_card, card);
    m_logo->playEntrance(400, 2000, 0.0, 0.1);
}

// Sets the first texts as well as those after a language change. The icons are drawn again at the
// screen's present pixel ratio.
void LoginScreen::retranslate()
{
    m_title->setText(S::t("Sarvo Accounting Software", "برنامج سرفو المحاسبي"));
    m_welcome->setText(S::t("Welcome back! Sign in to continue", "مرحبًا بعودتك! سجّل الدخول للمتابعة"));
    m_titleBar->setName(S::t("Login", "تسجيل الدخول"));
    const qreal dpr = devicePixelRatioF();
    for (int i = 0; i < m_features.size(); ++i) {
        m_features[i]->setText(kFeatures[i].text.shown());
        m_featureIcons[i]->setPixmap(ShellIcons::pixmap(kFeatures[i].icon, Theme::primary, 24, false, Qt::LeftToRight, dpr));
    }
    m_globe->setPixmap(ShellIcons::pixmap(ShellIcon::Language, Theme::primary, 20, false, Qt::LeftToRight, dpr));
    // The selector shows the active language without choosing it again.
    const QSignalBlocker blocker(m_language);
    // The index follows the order of the addItem() calls in buildLanguageSelector().
    m_language->setCurrentIndex(S::of().isEnglish() ? 0 : 1);
    m_card->retranslate();
    m_support->retranslate();
    // Other texts can wrap differently and change the height of the halves, so the clearance is
    // computed again.
    placeOverlays();
}
