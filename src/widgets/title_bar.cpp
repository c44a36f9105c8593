/*
 * Builds the two rows of the bar, keeps their texts, icons and clock current, and turns mouse
 * input into window actions or signals. The rows are built once, in the constructor; the setters
 * store a value and then call updateVisibility() for what shows and how tall the bar is,
 * retranslate() for texts and icons, or both. eventFilter() serves two watched objects: the drag
 * area, to move the window, and the top-level window, to follow its state. The window is looked up
 * at the moment of use or on show, because the bar can be placed in another window after
 * construction.
 */
#include "widgets/title_bar.h"

#include "widgets/theme.h"
#include "l10n/s.h"
#include "widgets/glyphs.h"
#include "widgets/list_row_parts.h"
#include "widgets/logout_alert.h"
#include "widgets/title_logo.h"
#include "widgets/title_text.h"
#include "widgets/window_button.h"

#include <QDateTime>
#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QPushButton>
#include <QSvgRenderer>
#include <QTimer>
#include <QVBoxLayout>
#include <QWindow>

using Theme::Swatch;

namespace {

// Renders an SVG resource into a pixmap of the given logical size. The pixmap holds size * dpr
// device pixels, so 24 x 16 at 2.0 gives 48 x 32; the ratio is set before the painter opens so
// that the drawing can use logical coordinates.
QPixmap flag(const QString &resource, QSize size, qreal dpr)
{
    QPixmap pm(size * dpr);
    pm.setDevicePixelRatio(dpr);
    // A new QPixmap has undefined contents, so it is cleared before the drawing goes over it.
    pm.fill(Qt::transparent);
    QSvgRenderer renderer(resource);
    QPainter painter(&pm);
    painter.setRenderHint(QPainter::Antialiasing);
    renderer.render(&painter, QRectF(QPointF(0, 0), QSizeF(size)));
    return pm;
}

// The title row's gradient from the primary to the dark primary colour.
class GradientRow : public QWidget
{
public:
    using QWidget::QWidget;

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        QLinearGradient gradient(0, 0, width(), 0);
        // The gradient uses physical coordinates, so the stops are swapped by hand to keep the
        // primary colour on the leading side: left in a left-to-right layout, right in a
        // right-to-left one.
        const bool rtl = layoutDirection() == Qt::RightToLeft;
        gradient.setColorAt(rtl ? 1 : 0, Theme::primary);
        gradient.setColorAt(rtl ? 0 : 1, Theme::primaryDark);
        painter.fillRect(rect(), gradient);
    }
};

// The information row: white, with a thin light-primary line at its bottom.
class InfoRow : public QWidget
{
public:
    using QWidget::QWidget;

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        painter.fillRect(rect(), Qt::white);
        painter.fillRect(QRect(0, height() - 1, width(), 1), Theme::primaryLight);
    }
};

} // namespace

// Both rows must exist before the three calls at the end, because updateVisibility(),
// updateClock() and retranslate() use the child widgets without a null check. retranslate() also
// sets the icons for the first time.
TitleBar::TitleBar(const QString &name, bool showInfoBar, bool showLogout, bool isSubScreen, QWidget *parent)
    : QWidget(parent)
    , m_name(name)
    , m_showInfoBar(showInfoBar)
    , m_showLogout(showLogout)
    , m_isSubScreen(isSubScreen)
{
    setObjectName(QStringLiteral("titleBar"));
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(buildTitleRow());
    layout->addWidget(buildInfoRow());
    // The bar is taller than its rows and this stretch takes the rest at the bottom: 85 - 38 - 40
    // leaves 7 pixels with the information row, 50 - 38 leaves 12 without it.
    layout->addStretch(1);

    m_clockTimer = new QTimer(this);
    m_clockTimer->setObjectName(QStringLiteral("clockTimer"));
    m_clockTimer->setInterval(1000);
    connect(m_clockTimer, &QTimer::timeout, this, &TitleBar::updateClock);
    m_clockTimer->start();

    updateVisibility();
    updateClock();
    retranslate();
}

QWidget *TitleBar::buildTitleRow()
{
    m_titleRow = new GradientRow(this);
    m_titleRow->setObjectName(QStringLiteral("titleRow"));
    m_titleRow->setFixedHeight(kTitleRowHeight);

    m_back = new QPushButton(m_titleRow);
    m_back->setObjectName(QStringLiteral("backButton"));
    m_back->setFixedSize(38, 38);
    m_back->setIconSize(QSize(20, 20));
    // With NoFocus a click here leaves the keyboard focus where it was, for example in a field
    // being edited.
    m_back->setFocusPolicy(Qt::NoFocus);
    m_back->setCursor(Qt::PointingHandCursor);
    m_back->setStyleSheet(QStringLiteral("QPushButton { border: none; padding: 0; background: transparent; }"
                                         "QPushButton:hover { background: rgba(255, 255, 255, 30); }"));
    connect(m_back, &QPushButton::clicked, this, &TitleBar::backRequested);

    m_dragArea = new QWidget(m_titleRow);
    m_dragArea->setObjectName(QStringLiteral("dragArea"));
    // The logo and the title do not handle mouse presses, so Qt passes these on to the drag area,
    // and the filter sees a drag that starts on either of them too.
    m_dragArea->installEventFilter(this);
    m_logo = new TitleLogo(m_dragArea);
    m_title = new TitleText(m_dragArea);
    auto *dragLayout = new QHBoxLayout(m_dragArea);
    dragLayout->setContentsMargins(8, 0, 8, 0);
    dragLayout->setSpacing(10);
    dragLayout->addWidget(m_logo);
    dragLayout->addWidget(m_title, 1);

    m_minimise = new WindowButton(Glyph::Minimise, Theme::main(Swatch::Amber), m_titleRow);
    m_minimise->setObjectName(QStringLiteral("minimiseButton"));
    m_maximise = new WindowButton(Glyph::FullScreen, Theme::main(Swatch::Green), m_titleRow);
    m_maximise->setObjectName(QStringLiteral("maximiseButton"));
    m_close = new WindowButton(Glyph::Close, Theme::main(Swatch::Red), m_titleRow);
    m_close->setObjectName(QStringLiteral("closeButton"));
    // The signal goes out first, so a directly connected slot still finds the window in its old
    // state.
    connect(m_minimise, &QAbstractButton::clicked, this, [this] {
        Q_EMIT minimiseRequested();
        window()->showMinimized();
    });
    connect(m_maximise, &QAbstractButton::clicked, this, &TitleBar::toggleMaximise);
    connect(m_close, &QAbstractButton::clicked, this, &TitleBar::onClose);

    auto *row = new QHBoxLayout(m_titleRow);
    row->setContentsMargins(0, 0, 4, 0);
    row->setSpacing(0);
    row->addWidget(m_back);
    // The only stretching item of the row: it takes the width the buttons leave, including the
    // back button's while that is hidden.
    row->addWidget(m_dragArea, 1);
    row->addWidget(m_minimise);
    row->addWidget(m_maximise);
    row->addWidget(m_close);
    return m_titleRow;
}

QWidget *TitleBar::buildInfoRow()
{
    m_infoRow = new InfoRow(this);
    m_infoRow->setObjectName(QStringLiteral("infoRow"));
    m_infoRow->setFixedHeight(kInfoRowHeight);

    m_userIcon = new QLabel(m_infoRow);
    m_user = new QLabel(m_infoRow);
    m_user->setObjectName(QStringLiteral("userName"));
    // Plain text keeps a name with angle brackets from being read as rich text.
    m_user->setTextFormat(Qt::PlainText);
    m_user->setStyleSheet(QStringLiteral("color: %1; font-size: 14px; font-weight: 600;").arg(Theme::cssColor(Theme::primaryDark)));

    m_logout = new QPushButton(m_infoRow);
    m_logout->setObjectName(QStringLiteral("logoutButton"));
    m_logout->setFocusPolicy(Qt::NoFocus);
    m_logout->setCursor(Qt::PointingHandCursor);
    m_logout->setIconSize(QSize(16, 16));
    m_logout->setStyleSheet(QStringLiteral("QPushButton { background: %1; color: %2; border: 1px solid %3; border-radius: 8px;"
                                           " font-size: 13px; font-weight: 600; padding: 4px 14px; }"
                                           "QPushButton:hover { background: %4; }")
                                .arg(Theme::cssColor(Theme::shade(Swatch::Red, 50)),
                                     Theme::cssColor(Theme::shade(Swatch::Red, 700)),
                                     Theme::cssColor(Theme::shade(Swatch::Red, 200)),
                                     Theme::cssColor(Theme::shade(Swatch::Red, 100))));
    connect(m_logout, &QPushButton::clicked, this, &TitleBar::onLogout);

    m_clockIcon = new QLabel(m_infoRow);
    m_clock = new QLabel(m_infoRow);
    m_clock->setObjectName(QStringLiteral("clockLabel"));
    m_clock->setStyleSheet(QStringLiteral("color: %1; font-size: 13px;").arg(Theme::cssColor(Theme::shade(Swatch::Grey, 800))));

    m_language = new QPushButton(m_infoRow);
    m_language->setObjectName(QStringLiteral("languageButton"));
    m_language->setFocusPolicy(Qt::NoFocus);
    m_language->setCursor(Qt::PointingHandCursor);
    m_language->setIconSize(QSize(24, 16));
    m_language->setStyleSheet(QStringLiteral("QPushButton { background: %1; color: %2; border: 1px solid %3; border-radius: 8px;"
                                             " font-size: 13px; font-weight: 600; padding: 4px 14px; }"
                                             "QPushButton:hover { background: %3; }")
                                  .arg(Theme::cssColor(Theme::shade(Swatch::Blue, 50)), Theme::cssColor(Theme::primaryDark),
                                       Theme::cssColor(Theme::primaryLight)));
    // The bar only reports the wanted code; its own texts change when retranslate() runs.
    connect(m_language, &QPushButton::clicked, this, [this] {
        Q_EMIT languageToggleRequested(S::of().isEnglish() ? QStringLiteral("ar") : QStringLiteral("en"));
    });

    auto *row = new QHBoxLayout(m_infoRow);
    // The bottom margin is one pixel larger than the top one because InfoRow paints its line in
    // the last pixel row.
    row->setContentsMargins(16, 4, 16, 5);
    row->setSpacing(8);
    row->addWidget(m_userIcon);
    row->addWidget(m_user);
    row->addSpacing(8);
    row->addWidget(m_logout);
    row->addStretch(1);
    row->addWidget(m_clockIcon);
    row->addWidget(m_clock);
    row->addSpacing(12);
    row->addWidget(m_language);
    return m_infoRow;
}

// The name affects both halves of the update: an empty one hides the back button, and the title is
// composed from it.
void TitleBar::setName(const QString &name)
{
    m_name = name;
    updateVisibility();
    retranslate();
}

void TitleBar::setShowInfoBar(bool show)
{
    m_showInfoBar = show;
    updateVisibility();
}

void TitleBar::setShowLogout(bool show)
{
    m_showLogout = show;
    updateVisibility();
}

// Besides the back button's visibility, this flag decides in onClose() whether the close button
// leaves the screen or closes the window.
void TitleBar::setSubScreen(bool isSubScreen)
{
    m_isSubScreen = isSubScreen;
    updateVisibility();
}

// Only an absent name gives the guest text; an empty string is shown as it is.
void TitleBar::setUserName(const std::optional<QString> &name)
{
    m_userName = name;
    retranslate();
}

// The heights here, in minimumSizeHint() and in updateVisibility() must stay equal, or layouts
// would plan for a height other than the fixed one.
QSize TitleBar::sizeHint() const
{
    return {QWidget::sizeHint().width(), m_showInfoBar ? 85 : 50};
}

QSize TitleBar::minimumSizeHint() const
{
    return {QWidget::minimumSizeHint().width(), m_showInfoBar ? 85 : 50};
}

// Applies the flags to the child widgets and the bar's height. The back button needs both a
// sub-screen and a name, so a nameless sub-screen is left through the close button alone. The
// logout button sits in the information row and therefore stays unseen while that row is hidden,
// whatever its own flag says.
void TitleBar::updateVisibility()
{
    m_back->setVisible(m_isSubScreen && !m_name.isEmpty());
    m_infoRow->setVisible(m_showInfoBar);
    m_logout->setVisible(m_showLogout);
    setFixedHeight(m_showInfoBar ? 85 : 50);
    updateGeometry();
}

// Sets every text again from the current language and the stored names, so it can be called at any
// time and repeatedly. The icons follow because the flag depends on the language.
void TitleBar::retranslate()
{
    m_title->setTexts(S::t("Sarvo Accounting Software", "برنامج سرفو المحاسبي"), m_name);
    m_back->setToolTip(S::t("Go Back", "رجوع"));
    m_user->setText(m_userName ? *m_userName : S::t("Guest User", "مستخدم زائر"));
    m_logout->setText(S::t("Logout", "تسجيل خروج"));
    // The switch names the other language, in that language.
    m_language->setText(S::of().isEnglish() ? QStringLiteral("العربية") : QStringLiteral("English"));
    updateClock();
    refreshIcons();
}

// The icons of the back and logout buttons are made for one layout direction and the pixmaps for
// one pixel ratio, so they have to be made again rather than adjusted.
void TitleBar::refreshIcons()
{
    const qreal dpr = devicePixelRatioF();
    const Qt::LayoutDirection direction = layoutDirection();
    m_back->setIcon(Glyphs::icon(Glyph::ArrowBack, Qt::white, 20, direction));
    m_userIcon->setPixmap(Glyphs::pixmap(Glyph::Person, Theme::primary, 20, dpr));
    m_logout->setIcon(Glyphs::icon(Glyph::Logout, Theme::shade(Swatch::Red, 700), 16, direction));
    m_clockIcon->setPixmap(Glyphs::pixmap(Glyph::Clock, Theme::primary, 18, dpr));
    // The flag goes with the button's text: it stands for the language a click switches to, not
    // the active one.
    m_language->setIcon(QIcon(flag(S::of().isEnglish() ? QStringLiteral(":/assets/sa.svg") : QStringLiteral(":/assets/usa.svg"),
                                   QSize(24, 16), 2.0)));
}

void TitleBar::updateClock()
{
    const QDateTime now = QDateTime::currentDateTime();
    // The C locale keeps Western digits in the date under any interface language. The two spaces
    // ending the format separate the date from the time.
    m_clock->setText(QLocale::c().toString(now.date(), QStringLiteral("yyyy-MM-dd  ")) + ListRowParts::clockText(now.time()));
}

// The window's state is read after the signal, so a slot that changes it also changes which way
// the toggle goes.
void TitleBar::toggleMaximise()
{
    QWidget *w = window();
    Q_EMIT maximiseToggled();
    if (w->isMaximized())
        w->showNormal();
    else
        w->showMaximized();
    updateWindowState();
}

// In a sub-screen the window stays open and the owner is asked to go back; otherwise the signal is
// sent while the window is still open, and then the window closes.
void TitleBar::onClose()
{
    if (m_isSubScreen) {
        Q_EMIT backRequested();
        return;
    }
    Q_EMIT closeRequested();
    window()->close();
}

void TitleBar::onLogout()
{
    auto *alert = new LogoutAlert(this);
    connect(alert, &OverlayDialog::closedWith, this, [this](std::optional<bool> value) {
        // A dialog closed without a value counts as a refusal, and an answer that arrives while
        // the bar is hidden is ignored.
        if (value.value_or(false) && isVisible())
            Q_EMIT logoutConfirmed();
    });
    alert->open();
}

void TitleBar::updateWindowState()
{
    m_maximise->setGlyph(window()->isMaximized() ? Glyph::ExitFullScreen : Glyph::FullScreen);
}

// Moves the event filter to the window the bar is now shown in, then catches up with that window's
// state, which may have changed while nothing was watched.
void TitleBar::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    if (window() != m_watchedWindow) {
        // m_watchedWindow is a QPointer and turns null when its window is destroyed, so the filter
        // is removed only from a window that still exists.
        if (m_watchedWindow)
            m_watchedWindow->removeEventFilter(this);
        m_watchedWindow = window();
        m_watchedWindow->installEventFilter(this);
    }
    updateWindowState();
    updateClock();
}

// A change of direction alone does not pass through retranslate(), so the icons are made again
// here.
void TitleBar::changeEvent(QEvent *event)
{
    QWidget::changeEvent(event);
    if (event->type() == QEvent::LayoutDirectionChange)
        refreshIcons();
}

// Window state changes are only observed and go on to the window, which keeps the button's glyph
// right when the state changes by other means than the button. In the drag area, true is returned
// for events used up here; the others continue as usual.
bool TitleBar::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_watchedWindow && event->type() == QEvent::WindowStateChange) {
        updateWindowState();
    } else if (watched == m_dragArea) {
        QWidget *w = window();
        switch (event->type()) {
        case QEvent::MouseButtonPress: {
            auto *mouse = static_cast<QMouseEvent *>(event);
            if (mouse->button() != Qt::LeftButton)
                break;
            // The window system moves the window where it can; otherwise follow the mouse.
            if (QWindow *handle = w->windowHandle(); handle && handle->startSystemMove())
                return true;
            // Manual dragging is off for a maximised window. The offset is the pointer's distance
            // from the frame's corner: a press at (500, 20) on a frame at (400, 10) stores (100,
            // 10), and a move to (520, 50) then puts the frame at (420, 40).
            m_dragging = !w->isMaximized();
            m_dragOffset = mouse->globalPosition().toPoint() - w->frameGeometry().topLeft();
            return true;
        }
        case QEvent::MouseMove:
            if (m_dragging) {
                auto *mouse = static_cast<QMouseEvent *>(event);
                w->move(mouse->globalPosition().toPoint() - m_dragOffset);
                return true;
            }
            break;
        case QEvent::MouseButtonRelease:
            m_dragging = false;
            break;
        case QEvent::MouseButtonDblClick:
            // Ends a drag begun by the first press, so that moves after the toggle do not shift
            // the window.
            m_dragging = false;
            toggleMaximise();
            return true;
        default:
            break;
        }
    }
    return QWidget::eventFilter(watched, event);
}
