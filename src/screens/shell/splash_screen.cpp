/*
 * Plays a timed start-up sequence and then hands over to another route. After a first wait,
 * showStep() calls itself through single-shot timers for steps 1 to 4, and leave() picks the next
 * route from the device record and the state of the download. The steps follow the clock alone and
 * measure no work. m_step drives both the status text and the ring, whose arc is further scaled by
 * m_ringAnimation. The content has no layout above it, so placeContent() centres it by hand.
 */
#include "screens/shell/splash_screen.h"

#include "l10n/s.h"
#include "l10n/text_pair.h"
#include "providers/app_provider.h"
#include "screens/router.h"
#include "screens/shell/brand_entrance.h"
#include "screens/shell/round_logo.h"
#include "screens/shell/screen_background.h"
#include "services/database_service.h"
#include "services/sync/sync_service.h"
#include "widgets/progress_ring.h"
#include "widgets/shadow_card.h"
#include "widgets/shell_icons.h"
#include "widgets/spinner.h"
#include "widgets/theme.h"
#include "widgets/title_bar.h"
#include "widgets/title_bar_links.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QTimer>
#include <QVBoxLayout>
#include <QVariantAnimation>

namespace {

// Looked up with the step minus one: step 1 shows "Initializing..." and step 4 "Ready". Step 0 has
// no entry.
const TextPair kStatus[SplashScreen::kStepCount] = {
    {"Initializing...", "تهيئة..."},
    {"Loading data...", "جارٍ تحميل البيانات..."},
    {"Connecting to sync service", "الاتصال بخدمة المزامنة"},
    {"Ready", "جاهز"},
};

struct Feature
{
    ShellIcon icon;
    TextPair text;
};

// The constructor makes one icon and one label for each entry in this order, and retranslate()
// pairs them again by index.
const Feature kFeatures[] = {
    {ShellIcon::PointOfSale, {"Sales", "مبيعات"}},
    {ShellIcon::Inventory, {"Inventory", "المخذون"}},
    {ShellIcon::Analytics, {"Reports", "التقارير"}},
    {ShellIcon::Security, {"Secure & Reliable", "آمن وموثوق"}},
};

} // namespace

SplashScreen::SplashScreen(AppProvider &app, Router &router, QWidget *parent)
    : QWidget(parent)
    , m_app(app)
    , m_router(router)
    , m_titleBar(new TitleBar(QString(), false, true, true, this))
    , m_body(new ScreenBackground(QColor(Theme::primary.red(), Theme::primary.green(), Theme::primary.blue(), 26), this))
    , m_progressAnimation(new QVariantAnimation(this))
{
    setObjectName(QStringLiteral("splashScreen"));
    TitleBarLinks::attach(*m_titleBar, app, router);

    m_content = new QWidget(m_body);
    m_content->setObjectName(QStringLiteral("splashContent"));
    m_logo = new RoundLogo(160, 0, m_content);
    m_logo->setObjectName(QStringLiteral("splashLogo"));
    m_title = new QLabel(m_content);
    m_title->setObjectName(QStringLiteral("splashTitle"));
    m_title->setAlignment(Qt::AlignCenter);
    m_title->setWordWrap(true);
    m_title->setStyleSheet(QStringLiteral("color: %1; font-size: 42px; font-weight: 700;").arg(Theme::cssColor(Theme::primaryDark)));

    // The margins leave room for the shadow: 8 + 8 across and 6 + 10 down, so both sides of the
    // fixed size are 16 larger than the visible card.
    auto *card = new ShadowCard(QMarginsF(8, 6, 8, 10), 20, 4, m_content);
    card->setObjectName(QStringLiteral("splashCard"));
    card->setFixedSize(316, 276); // 300 by 260 plus its shadow
    m_ring = new ProgressRing(card);
    m_ring->setObjectName(QStringLiteral("splashProgress"));
    m_spinner = new Spinner(Theme::primary, 16, card);
    m_status = new QLabel(card);
    m_status->setObjectName(QStringLiteral("splashStatus"));
    m_status->setStyleSheet(QStringLiteral("color: %1; font-size: 15px;").arg(Theme::cssColor(Theme::shade(Theme::Swatch::Grey, 700))));
    auto *statusRow = new QHBoxLayout;
    statusRow->setSpacing(10);
    statusRow->addStretch(1);
    statusRow->addWidget(m_spinner);
    statusRow->addWidget(m_status);
    statusRow->addStretch(1);
    auto *cardLayout = new QVBoxLayout(card);
    cardLayout->setContentsMargins(28, 36, 28, 40);
    cardLayout->setSpacing(28);
    cardLayout->addWidget(m_ring, 0, Qt::AlignHCenter);
    cardLayout->addLayout(statusRow);
    cardLayout->addStretch(1);

    auto *features = new QHBoxLayout;
    features->setSpacing(28);
    features->addStretch(1);
    // The labels start out empty; retranslate() gives them their texts and pixmaps.
    for (const Feature &feature : kFeatures) {
        auto *icon = new QLabel(m_content);
        icon->setProperty("shellIcon", int(feature.icon));
        auto *text = new QLabel(m_content);
        text->setStyleSheet(QStringLiteral("color: %1; font-size: 14px; font-weight: 600;").arg(Theme::cssColor(Theme::primaryDark)));
        auto *item = new QHBoxLayout;
        item->setSpacing(6);
        item->addWidget(icon);
        item->addWidget(text);
        features->addLayout(item);
        m_featureIcons.append(icon);
        m_features.append(text);
    }
    features->addStretch(1);

    auto *column = new QVBoxLayout(m_content);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    column->addWidget(m_logo, 0, Qt::AlignHCenter);
    column->addSpacing(16);
    column->addWidget(m_title);
    column->addSpacing(28);
    column->addWidget(card, 0, Qt::AlignHCenter);
    column->addSpacing(28);
    column->addLayout(features);

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(m_titleBar);
    layout->addWidget(m_body, 1);
    // The body gets its size from the layout, possibly after this widget's own resize event, so
    // its signal places the content again.
    connect(m_body, &ScreenBackground::resized, this, &SplashScreen::placeContent);

    m_progressAnimation->setStartValue(0.0);
    m_progressAnimation->setEndValue(1.0);
    // Longer than the 650 ms between steps, so showStep() restarts it early on steps 1 to 3, at
    // about 97 % of the eased range. Only the last step, which stays for 1150 ms, lets it finish.
    m_progressAnimation->setDuration(800);
    m_progressAnimation->setEasingCurve(QEasingCurve::InOutCubic);
    connect(m_progressAnimation, &QVariantAnimation::valueChanged, this, [this](const QVariant &value) {
        m_ringAnimation = value.toReal();
        updateRing();
    });

    // Must come after all labels and layouts exist, since it fills them and measures the content.
    retranslate();
    updateRing();
    startAnimations();
    // The whole run takes 3900 ms: 800 before step 1, then four steps of 650, then 500 before
    // leave().
    QTimer::singleShot(kFirstWaitMs, this, &SplashScreen::afterFirstWait);
}

void SplashScreen::startAnimations()
{
    BrandEntrance::play(m_body, m_content, m_logo);
}

void SplashScreen::afterFirstWait()
{
    // No further timer is started on this path, so the step stays 0, the status line stays empty
    // and leave() is never reached.
    if (m_app.pendingImportFile()) {
        m_idle = true;
        return;
    }
    showStep(1);
}

// Each call arms the one timer that follows it, so steps cannot overlap. The timers have this
// screen as their context and lapse if it is destroyed first.
void SplashScreen::showStep(int step)
{
    m_step = step;
    retranslate();
    m_progressAnimation->stop();
    m_progressAnimation->start();
    updateRing();
    Q_EMIT stepChanged(step);
    if (step < kStepCount)
        QTimer::singleShot(kStepMs, this, [this, step] { showStep(step + 1); });
    else
        QTimer::singleShot(kStepMs + kLeaveWaitMs, this, &SplashScreen::leave);
}

void SplashScreen::leave()
{
    // Checked first: without a device record the sync service is not asked about a pending
    // recovery.
    if (!m_app.device()) {
        m_router.replace(QStringLiteral("/reconnect"));
        return;
    }
    // A device whose data never finished downloading resumes the download.
    const bool pending = m_app.databaseService().syncService().recoveryPending();
    m_router.replace(pending ? QStringLiteral("/recovery") : QStringLiteral("/login"));
}

void SplashScreen::updateRing()
{
    // The arc grows while the number jumps: at step 2 progress() is 0.5, so the arc runs from 0 to
    // 0.5 while the percentage is 50 from the start.
    m_ring->setValue(progress() * m_ringAnimation, int(progress() * 100));
}

// Serves language changes and step changes alike, as showStep() calls it to update the status
// line.
void SplashScreen::retranslate()
{
    m_title->setText(S::t("Sarvo Accounting Software", "برنامج سرفو المحاسبي"));
    m_status->setText(m_step > 0 ? kStatus[m_step - 1].shown() : QString());
    // Lay the status line out at once: it is drawn right after the step changes.
    if (QLayout *cardLayout = m_status->parentWidget()->layout())
        cardLayout->activate();
    for (int i = 0; i < m_features.size(); ++i) {
        m_features[i]->setText(kFeatures[i].text.shown());
        // Drawn anew each time, because the pixmap depends on the layout direction and the pixel
        // ratio.
        m_featureIcons[i]->setPixmap(ShellIcons::pixmap(kFeatures[i].icon, Theme::primary, 22, false, layoutDirection(),
                                                        devicePixelRatioF()));
    }
    placeContent();
}

void SplashScreen::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    placeContent();
}

void SplashScreen::placeContent()
{
    // As wide as the window, but at most 600 once the window is wider than 800.
    const int width = m_body->width() > 800 ? 600 : m_body->width();
    m_content->setFixedWidth(width);
    // The wrapping title makes the height depend on the width; the size hint serves when no such
    // height is given. The body's height is the upper limit. In a body of 1000 by 700, content 640
    // high is 600 wide and sits at x 200, y 30.
    const int height = qMin(m_content->heightForWidth(width) > 0 ? m_content->heightForWidth(width)
                                                                 : m_content->sizeHint().height(),
                            qMax(m_body->height(), 1));
    m_content->setGeometry((m_body->width() - width) / 2, (m_body->height() - height) / 2, width, height);
}
