/*
 * Draws the row of sale tabs and passes clicks on it to SellTabsProvider, which holds the tabs
 * themselves. A click goes up as a signal with the tab's index, the bar calls the provider, and
 * the provider's changed signal leads back to rebuild, which either refreshes the texts in place
 * or replaces the tab widgets. The widgets hold copies for painting, and their index is a position
 * in the provider's list, not a lasting identity. Scrolling runs apart from this, through the
 * hidden horizontal scroll bar, whose value is the record of the position.
 */
#include "screens/selling/sell_tab_bar.h"

#include "l10n/s.h"
#include "providers/sell_tabs_provider.h"
#include "widgets/floating_message.h"
#include "widgets/glyphs.h"
#include "widgets/line_icons.h"
#include "widgets/theme.h"

#include <QHBoxLayout>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QPropertyAnimation>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>

namespace {
constexpr int kStripHeight = 40;
// A nominal distance per tab, not the drawn width, which is held between 120 and 160: onTabTapped
// aims tab 2 at 2 * 180 = 360 before scrollTo limits it.
constexpr int kTabStep = 180;

// Made without a parent; the bar's row layout takes the button in. As it accepts no focus, a click
// leaves the keyboard focus where it was.
QPushButton *arrowButton(const QString &name, Glyph glyph)
{
    auto *b = new QPushButton;
    b->setObjectName(name);
    b->setFixedSize(32, kStripHeight);
    b->setFlat(true);
    b->setCursor(Qt::PointingHandCursor);
    b->setFocusPolicy(Qt::NoFocus);
    b->setIcon(Glyphs::icon(glyph, Theme::primary, 20));
    b->setStyleSheet(QStringLiteral("QPushButton { border: none; background: transparent; }"));
    return b;
}
} // namespace

// ---------------------------------------------------------------------------------------

SellTabWidget::SellTabWidget(int index, bool isActive, bool closable, QWidget *parent)
    : QWidget(parent), m_index(index), m_isActive(isActive), m_closable(closable), m_close(new QPushButton(this))
{
    setObjectName(QStringLiteral("sellTab%1").arg(index));
    setMinimumWidth(120);
    setMaximumWidth(160);
    setFixedHeight(kStripHeight - 4);
    setCursor(Qt::PointingHandCursor);
    setAttribute(Qt::WA_Hover);
    m_close->setObjectName(QStringLiteral("closeTabButton"));
    m_close->setFixedSize(20, 20);
    m_close->setFocusPolicy(Qt::NoFocus);
    m_close->setToolTip(S::t("Close Tab", "إغلاق علامة التبويب"));
    m_close->setIcon(Glyphs::icon(Glyph::Close, isActive ? Theme::background : Theme::primary, 14));
    m_close->setStyleSheet(QStringLiteral("QPushButton { border: none; border-radius: 10px; background: transparent; }"
                                          "QPushButton:hover { background: rgba(0,0,0,40); }"));
    // Hidden until enterEvent shows it; paintEvent asks whether it is visible to know how much
    // room the name has.
    m_close->hide();
    connect(m_close, &QPushButton::clicked, this, [this] { Q_EMIT closeRequested(m_index); });
}

void SellTabWidget::setContent(const QString &countText, const QString &name, bool hasChanges)
{
    m_count = countText;
    m_name = name;
    m_dot = hasChanges;
    update();
}

void SellTabWidget::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const QRectF r = rect();
    QPainterPath path;
    // The path runs 8 px past the bottom and is clipped to the tab: at a height of 36 the lower
    // round corners lie between 36 and 44 and are cut off, leaving a square foot.
    path.addRoundedRect(r.adjusted(0, 0, 0, 8), 8, 8);
    QColor fill = m_isActive ? Theme::primary : (m_hovered ? Theme::accent : Theme::primary);
    if (!m_isActive)
        fill.setAlphaF(0.35);
    p.setClipRect(r);
    p.fillPath(path, fill);
    if (m_isActive)
        p.fillRect(QRectF(0, r.bottom() - 3, r.width(), 3), Theme::primaryDark);
    const QColor text = m_isActive ? Theme::background : Theme::primary;
    QFont f = font();
    f.setPixelSize(14);
    f.setBold(m_isActive);
    p.setFont(f);
    p.setPen(text);
    const bool rtl = layoutDirection() == Qt::RightToLeft;
    int start = 10;
    // A 120 px tab with both close mark and dot ends its name at 120 - 10 - 24 - 12 = 74. The dot
    // then takes 74 to 86, clear of the close mark, which starts at 94.
    int end = width() - 10 - (m_close->isVisible() ? 24 : 0) - (m_dot ? 12 : 0);
    QFontMetrics fm(f);
    // On a 120 px tab a first run of 36 px starts at x = 10, or at 120 - 10 - 36 = 74 when the
    // layout runs right to left.
    auto place = [&](int w) {
        // A run of width w at the start side, in logical order.
        QRect box = rtl ? QRect(width() - start - w, 0, w, height()) : QRect(start, 0, w, height());
        // Moves the shared start on, so the order of the calls is the order on the tab: count,
        // name, dot.
        start += w;
        return box;
    };
    if (!m_count.isEmpty()) {
        const int w = fm.horizontalAdvance(m_count) + 6;
        p.drawText(place(w), Qt::AlignVCenter | Qt::AlignHCenter, m_count);
    }
    // The floor of 10 keeps the width positive when a long count leaves no room. With end at 74
    // and a 36 px count, the name gets 74 - 46 = 28.
    const int nameWidth = std::max(10, end - start);
    p.drawText(place(nameWidth), Qt::AlignVCenter | Qt::AlignLeft,
               fm.elidedText(m_name, Qt::ElideRight, nameWidth));
    // The name's run fills the room up to end even when its text is short, so the dot does not
    // move with the length of the name.
    if (m_dot) {
        const QRect box = place(12);
        p.setPen(Qt::NoPen);
        p.setBrush(m_isActive ? Theme::background : Theme::main(Theme::Swatch::Orange));
        p.drawEllipse(QPointF(box.center()), 4, 4);
    }
}

void SellTabWidget::enterEvent(QEnterEvent *event)
{
    QWidget::enterEvent(event);
    m_hovered = true;
    m_close->setVisible(m_closable);
    placeClose();
    // If the close mark came up, the name lost 24 px and has to be elided anew.
    update();
}

void SellTabWidget::leaveEvent(QEvent *event)
{
    QWidget::leaveEvent(event);
    m_hovered = false;
    m_close->hide();
    update();
}

void SellTabWidget::mouseReleaseEvent(QMouseEvent *event)
{
    // A press dragged off the tab and released outside it does not switch.
    if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint()))
        Q_EMIT tapped(m_index);
}

void SellTabWidget::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    placeClose();
}

// Keeps the 20 px mark 6 px from the tab's end: at x = 94 of 120, or at 6 when right to left. The
// place depends on the width, so resizeEvent calls this as well as enterEvent.
void SellTabWidget::placeClose()
{
    const bool rtl = layoutDirection() == Qt::RightToLeft;
    m_close->move(rtl ? 6 : width() - 26, (height() - 20) / 2);
}

// ---------------------------------------------------------------------------------------

SellTabBar::SellTabBar(SellTabsProvider &tabs, QWidget *parent)
    : QWidget(parent)
    , m_tabs(tabs)
    , m_scroll(new QScrollArea)
    , m_strip(new QWidget)
    , m_stripLayout(new QHBoxLayout(m_strip))
    , m_add(new QPushButton)
    , m_back(arrowButton(QStringLiteral("scrollBackButton"), Glyph::ArrowBack))
    , m_forward(arrowButton(QStringLiteral("scrollForwardButton"), Glyph::ArrowBack))
{
    setObjectName(QStringLiteral("sellTabBar"));
    setFixedHeight(kStripHeight);
    setAttribute(Qt::WA_StyledBackground);
    setStyleSheet(QStringLiteral("QWidget#sellTabBar { background: white; border-bottom: 1px solid %1; }")
                      .arg(Theme::cssColor(Theme::shade(Theme::Swatch::Grey, 300))));
    m_forward->setIcon(QIcon(Glyphs::pixmap(Glyph::ArrowBack, Theme::primary, 20).transformed(QTransform().scale(-1, 1))));
    m_scroll->setObjectName(QStringLiteral("sellTabScroll"));
    m_scroll->setFrameShape(QFrame::NoFrame);
    // The bar is out of sight but still holds the range and value that scrollTo animates.
    m_scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_scroll->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // The strip fills the viewport and stops shrinking at its minimum width, from where on it
    // scrolls.
    m_scroll->setWidgetResizable(true);
    m_scroll->setStyleSheet(QStringLiteral("QScrollArea { background: transparent; }"));
    m_strip->setObjectName(QStringLiteral("sellTabStrip"));
    m_strip->setStyleSheet(QStringLiteral("QWidget#sellTabStrip { background: transparent; }"));
    m_stripLayout->setContentsMargins(4, 4, 4, 0);
    m_stripLayout->setSpacing(2);
    m_scroll->setWidget(m_strip);

    m_add->setObjectName(QStringLiteral("addTabButton"));
    m_add->setFixedSize(50, kStripHeight - 4);
    m_add->setCursor(Qt::PointingHandCursor);
    m_add->setFocusPolicy(Qt::NoFocus);
    m_add->setIcon(LineIcons::icon(LineIcon::Add, Theme::primary, 22));
    m_add->setStyleSheet(QStringLiteral("QPushButton { border: none; background: transparent; border-radius: 6px; }"
                                        "QPushButton:hover { background: %1; }")
                             .arg(Theme::cssColor(Theme::primaryLight)));
    connect(m_add, &QPushButton::clicked, this, [this] {
        // Checks the limit again, apart from rebuild's hiding of the button. The new tab is drawn
        // through the provider's changed signal, not from here.
        if (m_tabs.tabCount() < SellTabsProvider::kMaxTabs)
            m_tabs.createTab();
    });

    auto *row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 1);
    row->setSpacing(0);
    row->addWidget(m_back);
    row->addWidget(m_scroll, 1);
    row->addWidget(m_forward);
    m_back->hide();
    m_forward->hide();
    connect(m_back, &QPushButton::clicked, this, [this] { scrollTo(scrollOffset() - 200, 200); });
    connect(m_forward, &QPushButton::clicked, this, [this] { scrollTo(scrollOffset() + 200, 200); });
    connect(m_scroll->horizontalScrollBar(), &QScrollBar::valueChanged, this, &SellTabBar::onScrollChanged);
    connect(&m_tabs, &SellTabsProvider::changed, this, &SellTabBar::rebuild);
    // Fills the strip with the tabs the provider already holds, for which no signal will come.
    rebuild();
}

int SellTabBar::scrollOffset() const
{
    return m_scroll->horizontalScrollBar()->value();
}

void SellTabBar::rebuild()
{
    const QList<SellTab> current = m_tabs.tabs();
    const bool closableNow = current.size() >= 2;
    bool same = current.size() == m_tabWidgets.size();
    // Compares count, active place and closability, which a widget takes at construction and can't
    // change later. A line added to the active tab passes and keeps the widgets, hover included; a
    // switch from tab 0 to tab 1 fails and replaces them.
    for (int i = 0; same && i < m_tabWidgets.size(); ++i)
        same = m_tabWidgets[i]->isActive() == (i == m_tabs.activeTabIndex()) && m_tabWidgets[i]->isClosable() == closableNow;
    if (same) {
        // The same tabs: only their texts change.
        for (int i = 0; i < current.size(); ++i) {
            const SellTab &tab = current[i];
            m_tabWidgets[i]->setContent(tab.itemCount() > 0 ? QStringLiteral("( %1 )").arg(tab.itemCount()) : QString(),
                                        tab.displayName(), tab.hasChanges());
        }
        return;
    }
    // The add button stays; the tab widgets are made afresh.
    m_stripLayout->removeWidget(m_add);
    for (SellTabWidget *w : std::as_const(m_tabWidgets)) {
        // Out of sight at once: until it is deleted it would still be drawn.
        w->hide();
        // Deleted later, not at once, because a change can arrive while this widget's own click is
        // still being handled.
        w->deleteLater();
    }
    m_tabWidgets.clear();
    // Drops the old layout items, the trailing stretch among them, which would otherwise pile up.
    // Deleting an item leaves its widget alone.
    while (QLayoutItem *item = m_stripLayout->takeAt(0))
        delete item;
    const QList<SellTab> tabs = m_tabs.tabs();
    const bool closable = tabs.size() >= 2;
    for (int i = 0; i < tabs.size(); ++i) {
        const SellTab &tab = tabs[i];
        auto *w = new SellTabWidget(i, i == m_tabs.activeTabIndex(), closable, m_strip);
        const QString count = tab.itemCount() > 0 ? QStringLiteral("( %1 )").arg(tab.itemCount()) : QString();
        w->setContent(count, tab.displayName(), tab.hasChanges());
        connect(w, &SellTabWidget::tapped, this, &SellTabBar::onTabTapped);
        connect(w, &SellTabWidget::closeRequested, this, &SellTabBar::confirmCloseTab);
        m_stripLayout->addWidget(w);
        m_tabWidgets.append(w);
    }
    // Offered while a tab can still be added, so the tenth tab can be reached.
    const bool offerAdd = !tabs.isEmpty() && tabs.size() < SellTabsProvider::kMaxTabs;
    m_add->setVisible(offerAdd);
    m_add->setToolTip(S::t("New Tab", "علامة تبويب جديدة"));
    m_stripLayout->addWidget(m_add);
    // Takes the spare width, so the tabs stay packed at the start.
    m_stripLayout->addStretch(1);
}

void SellTabBar::onTabTapped(int index)
{
    if (m_tabs.switchToTab(index))
        scrollTo(index * kTabStep, 300);
}

// Closes without asking; the message appears when the provider reports that the tab was closed.
void SellTabBar::confirmCloseTab(int index)
{
    if (m_tabs.closeTab(index))
        FloatingMessage::show(this, S::t("Tab Closed", "تم إغلاق علامة التبويب"), FloatingMessage::Kind::Success, 1000);
}

void SellTabBar::scrollTo(int offset, int durationMs)
{
    QScrollBar *bar = m_scroll->horizontalScrollBar();
    // Callers may ask for places outside the range: with a maximum of 250 and the strip at 100,
    // the back arrow asks for -100 and gets 0, the forward arrow asks for 300 and gets 250.
    const int target = std::clamp(offset, bar->minimum(), bar->maximum());
    // No start value is set, so the movement begins at the bar's present value. The animation
    // deletes itself when it ends.
    auto *animation = new QPropertyAnimation(bar, "value", this);
    animation->setDuration(durationMs);
    animation->setEasingCurve(QEasingCurve::InOutCubic);
    animation->setEndValue(target);
    animation->start(QAbstractAnimation::DeleteWhenStopped);
}

void SellTabBar::onScrollChanged()
{
    QScrollBar *bar = m_scroll->horizontalScrollBar();
    const bool show = bar->maximum() > 0 && (bar->value() > 0 || bar->value() < bar->maximum());
    // Runs on every step of a scroll animation, so the buttons are touched just when the state
    // flips.
    if (show == m_showScrollIndicators)
        return;
    m_showScrollIndicators = show;
    m_back->setVisible(show);
    m_forward->setVisible(show);
}

void SellTabBar::retranslate()
{
    // Made afresh, so every tooltip follows the language.
    for (SellTabWidget *w : std::as_const(m_tabWidgets)) {
        // Out of sight at once: until it is deleted it would still be drawn.
        w->hide();
        w->deleteLater();
    }
    // With the list empty, the count no longer matches the provider's and rebuild can't take its
    // text-only path. If no tab is open, the counts do match and it returns at once.
    m_tabWidgets.clear();
    rebuild();
}
