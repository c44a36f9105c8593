/*
 * Shows a random recovery code as a QR code and waits for the device record that is filed under
 * it. refresh() updates the connection badge and, as soon as the sync service has a recovery
 * socket, asks it to wait for the code; signals from the application state and the service call it
 * again. When the service reports the recovery, onDeviceRecovered() opens "/recovery". m_waiting
 * and m_left keep the request and the move to the next screen from being repeated.
 */
#include "screens/shell/reconnect_screen.h"

#include "l10n/s.h"
#include "providers/app_provider.h"
#include "screens/router.h"
#include "screens/shell/brand_entrance.h"
#include "screens/shell/qr_code_view.h"
#include "screens/shell/round_logo.h"
#include "screens/shell/screen_background.h"
#include "services/database_service.h"
#include "services/sync/sync_service.h"
#include "widgets/entrance_effect.h"
#include "widgets/glyphs.h"
#include "widgets/shell_icons.h"
#include "widgets/theme.h"
#include "widgets/title_bar.h"
#include "widgets/title_bar_links.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QUuid>
#include <QVBoxLayout>

using Theme::Swatch;

namespace {
constexpr int kQrSide = 250;
constexpr int kSideMargin = 150;
} // namespace

// The code is created with the screen and stays the same for its lifetime, so the QR code and the
// request to the service always match. The signals are connected after the widgets are built,
// because refresh() writes to the badge's labels.
DeviceReconnectScreen::DeviceReconnectScreen(AppProvider &app, Router &router, QWidget *parent)
    : QWidget(parent)
    , m_app(app)
    , m_router(router)
    , m_sync(app.databaseService().syncService())
    , m_code(QUuid::createUuid().toString(QUuid::WithoutBraces))
    , m_titleBar(new TitleBar(QString(), false, false, false, this))
    , m_body(new ScreenBackground(QColor(Theme::primary.red(), Theme::primary.green(), Theme::primary.blue(), 26), this))
{
    setObjectName(QStringLiteral("reconnectScreen"));
    TitleBarLinks::attach(*m_titleBar, app, router);

    m_content = new QWidget(m_body);
    m_content->setObjectName(QStringLiteral("reconnectContent"));
    auto *halves = new QHBoxLayout(m_content);
    halves->setContentsMargins(kSideMargin, 24, kSideMargin, 24);
    halves->setSpacing(48);
    halves->addWidget(buildIntroduction(), 1, Qt::AlignVCenter);
    halves->addWidget(buildCodeCard(), 1, Qt::AlignVCenter);

    auto *bodyLayout = new QVBoxLayout(m_body);
    bodyLayout->setContentsMargins(0, 0, 0, 0);
    bodyLayout->addWidget(m_content);

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(m_titleBar);
    layout->addWidget(m_body, 1);

    // The badge and the listener follow the application state and the channel.
    connect(&app, &AppProvider::changed, this, &DeviceReconnectScreen::refresh);
    connect(&m_sync, &SyncService::recoveryConnectionChanged, this, &DeviceReconnectScreen::refresh);
    connect(&m_sync, &SyncService::deviceRecovered, this, &DeviceReconnectScreen::onDeviceRecovered);

    // Ends in refresh(), so the first attempt to wait for the record is made here, without a
    // signal.
    retranslate();
    startAnimations();
}

// Creates the labels empty; retranslate() writes them. The returned widget gets its parent when
// the constructor adds it to the layout.
QWidget *DeviceReconnectScreen::buildIntroduction()
{
    auto *intro = new QWidget;
    intro->setObjectName(QStringLiteral("reconnectIntroduction"));
    m_logo = new RoundLogo(120, 0, intro);
    m_title = new QLabel(intro);
    m_title->setObjectName(QStringLiteral("reconnectTitle"));
    m_title->setAlignment(Qt::AlignCenter);
    m_title->setWordWrap(true);
    QFont titleFont = Theme::font(Theme::TextStyle::HeadlineMedium);
    titleFont.setBold(true);
    m_title->setFont(titleFont);
    m_title->setStyleSheet(QStringLiteral("color: %1;").arg(Theme::cssColor(Theme::primary)));
    m_instruction = new QLabel(intro);
    m_instruction->setObjectName(QStringLiteral("reconnectInstruction"));
    m_instruction->setAlignment(Qt::AlignCenter);
    m_instruction->setWordWrap(true);
    m_instruction->setStyleSheet(
        QStringLiteral("color: %1; font-size: 16px;").arg(Theme::cssColor(Theme::shade(Swatch::Grey, 600))));

    auto *column = new QVBoxLayout(intro);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    column->addWidget(m_logo, 0, Qt::AlignHCenter);
    column->addSpacing(20);
    column->addWidget(m_title);
    column->addSpacing(14);
    column->addWidget(m_instruction);
    return intro;
}

// The card holds two alternatives, the QR code with its caption and the notice with its icon, of
// which one pair is visible. The badge lies below the card and is shown in both cases.
QWidget *DeviceReconnectScreen::buildCodeCard()
{
    auto *holder = new QWidget;
    m_card = new QFrame(holder);
    m_card->setObjectName(QStringLiteral("recoveryCard"));
    m_card->setStyleSheet(QStringLiteral("#recoveryCard { background: white; border-radius: 20px; border: 1px solid %1; }")
                              .arg(Theme::cssColor(Theme::shade(Swatch::Grey, 200))));

    m_qr = new QrCodeView(kQrSide, m_card);
    m_qr->setObjectName(QStringLiteral("recoveryQr"));
    // The only place that fills the QR code. It has to be the same m_code that refresh() passes to
    // waitForDeviceRecord().
    m_qr->setText(m_code);
    m_codeLabel = new QLabel(m_card);
    m_codeLabel->setObjectName(QStringLiteral("recoveryCodeLabel"));
    m_codeLabel->setAlignment(Qt::AlignCenter);
    m_codeLabel->setStyleSheet(QStringLiteral("background: %1; color: %2; border-radius: 8px; padding: 8px 16px;"
                                              " font-size: 14px; font-weight: 600;")
                                   .arg(Theme::cssColor(Theme::shade(Swatch::Grey, 100)),
                                        Theme::cssColor(Theme::shade(Swatch::Grey, 800))));

    m_noServerIcon = new QLabel(m_card);
    m_noServerIcon->setAlignment(Qt::AlignCenter);
    m_noServer = new QLabel(m_card);
    m_noServer->setObjectName(QStringLiteral("noServerNotice"));
    m_noServer->setAlignment(Qt::AlignCenter);
    m_noServer->setWordWrap(true);
    // 290 px. The fixed width lets retranslate() compute the height of the wrapped text before the
    // card has been laid out.
    m_noServer->setFixedWidth(kQrSide + 40);
    m_noServer->setStyleSheet(
        QStringLiteral("color: %1; font-size: 15px; background: transparent;").arg(Theme::cssColor(Theme::shade(Swatch::Grey, 800))));

    // Chosen once, when the card is built. This is a different question from the badge's:
    // isOnline() decides whether there is a code to share, isRecoveryConnected() how the
    // connection stands at the moment. Hidden widgets take no space, so the card shrinks to the
    // visible pair.
    const bool online = m_sync.isOnline();
    m_qr->setVisible(online);
    m_codeLabel->setVisible(online);
    m_noServerIcon->setVisible(!online);
    m_noServer->setVisible(!online);

    auto *cardLayout = new QVBoxLayout(m_card);
    cardLayout->setContentsMargins(24, 24, 24, 24);
    cardLayout->setSpacing(16);
    cardLayout->addWidget(m_qr, 0, Qt::AlignHCenter);
    cardLayout->addWidget(m_codeLabel);
    cardLayout->addWidget(m_noServerIcon, 0, Qt::AlignHCenter);
    cardLayout->addWidget(m_noServer, 0, Qt::AlignHCenter);

    m_badgeIcon = new QLabel(holder);
    m_badgeText = new QLabel(holder);
    m_badgeText->setObjectName(QStringLiteral("connectionBadge"));
    auto *badge = new QHBoxLayout;
    badge->setSpacing(8);
    // Equal stretches on both sides keep icon and text together in the middle.
    badge->addStretch(1);
    badge->addWidget(m_badgeIcon);
    badge->addWidget(m_badgeText);
    badge->addStretch(1);

    auto *column = new QVBoxLayout(holder);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(18);
    column->addWidget(m_card, 0, Qt::AlignHCenter);
    column->addLayout(badge);
    return holder;
}

// May run often: on changes of the application state, on changes of the connection and after
// retranslate(). Only the badge is rewritten each time.
void DeviceReconnectScreen::refresh()
{
    // m_waiting takes the result of the request, so one that was turned down is tried again on the
    // next refresh, while an accepted one is not repeated. After the recovery m_left blocks a new
    // request, although m_waiting is false again.
    if (!m_waiting && !m_left && m_sync.recoverySocket())
        m_waiting = m_sync.waitForDeviceRecord(m_code);
    m_online = m_sync.isRecoveryConnected();
    const QColor colour = m_online ? Theme::shade(Swatch::Green, 600) : Theme::shade(Swatch::Red, 600);
    m_badgeIcon->setPixmap(Glyphs::pixmap(m_online ? Glyph::CheckCircle : Glyph::Error, colour, 20, devicePixelRatioF()));
    m_badgeText->setText(m_online ? S::t("Online", "متصل") : S::t("Offline", "غير متصل"));
    m_badgeText->setStyleSheet(QStringLiteral("color: %1; font-size: 15px; font-weight: 600;").arg(Theme::cssColor(colour)));
}

void DeviceReconnectScreen::onDeviceRecovered()
{
    // The service stores the record; this screen only moves on, once.
    if (m_left || !m_waiting)
        return;
    // Set before the push, so that a refresh or a second signal arriving during it finds the
    // screen already finished.
    m_left = true;
    m_waiting = false;
    // When another screen lies on top, "/recovery" is not opened over it.
    if (m_router.isOnTop(this))
        m_router.push(QStringLiteral("/recovery"));
}

// Writes the first texts too. The instruction depends on isOnline(), like the choice of widgets in
// buildCodeCard().
void DeviceReconnectScreen::retranslate()
{
    m_title->setText(S::t("Device Recovery", "استرداد الجهاز"));
    // Without a server there is no code to share: say what the user can do instead.
    m_instruction->setText(m_sync.isOnline()
                               ? S::t("Share this QR code with your administrator to recover device data",
                                      "شارك رمز الاستجابة السريعة هذا مع المدير لاسترداد بيانات الجهاز")
                               : S::t("The program works offline. Recovering this device's data needs the sync server: set its "
                                      "address in SYNC_SERVER_URL.",
                                      "يعمل البرنامج دون اتصال بالشبكة. أما استرداد بيانات هذا الجهاز فيتطلب خادم المزامنة: "
                                      "عيّن عنوانه في SYNC_SERVER_URL."));
    m_codeLabel->setText(S::t("Recovery Code", "رمز الاسترداد"));
    // The text has to be set before the minimum height below is computed, as that height follows
    // from the wrapped text and differs between the languages.
    m_noServer->setText(S::t("No sync server is configured. Set SYNC_SERVER_URL and restart the program to recover "
                             "this device's data.",
                             "لم يتم إعداد خادم المزامنة. عيّن SYNC_SERVER_URL ثم أعد تشغيل البرنامج لاسترداد بيانات "
                             "هذا الجهاز."));
    // A wrapped label of fixed width is as high as its text needs.
    m_noServer->setMinimumHeight(m_noServer->heightForWidth(m_noServer->width()));
    m_noServerIcon->setPixmap(Glyphs::pixmap(Glyph::Warning, Theme::shade(Swatch::Orange, 700), 48, devicePixelRatioF()));
    // The badge's wording also depends on the language.
    refresh();
}

void DeviceReconnectScreen::startAnimations()
{
    BrandEntrance::play(m_body, m_content, m_logo);

    EntranceEffect::Motion card;
    // The card follows the brand entrance: it starts after 800 ms and is at rest 1400 ms after the
    // start.
    card.durationMs = 600;
    card.delayMs = 800;
    card.curve = QEasingCurve::OutBack;
    card.heightShare = 0.1;
    card.opacity = 0.0;
    EntranceEffect::play(m_card, card);
}
