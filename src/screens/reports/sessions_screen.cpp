/*
 * Lists work sessions page by page, with a search, and opens a summary document for one of them.
 * Data takes a single path: loadData() reads the current page and the total into m_sessions and
 * m_total, and showRows() rebuilds counters, pager and rows from them. Search and pager set m_page
 * and go through loadData(). A click on a row runs viewSession(), which has m_job write the
 * document on the store reader's thread; its callbacks open the preview and call showRows() again,
 * so the buttons follow the job's state.
 */
#include "screens/reports/sessions_screen.h"

#include "l10n/s.h"
#include "models/device.h"
#include "providers/app_provider.h"
#include "services/database_service.h"
#include "services/helpers/filter.h"
#include "services/helpers/financial_period_database.h"
#include "services/helpers/list_filters.h"
#include "services/helpers/session_helper.h"
#include "services/shift_report.h"
#include "utils/date_time.h"
#include "utils/log_categories.h"
#include "utils/plain_text.h"
#include "widgets/document_viewer_dialog.h"
#include "widgets/entrance_effect.h"
#include "widgets/floating_message.h"
#include "widgets/glyphs.h"
#include "widgets/invoice_preview.h"
#include "widgets/job_progress.h"
#include "widgets/line_icons.h"
#include "widgets/list_row_parts.h"
#include "widgets/spinner.h"
#include "widgets/theme.h"

#include <QAction>
#include <QDebug>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QPushButton>
#include <QScrollArea>
#include <QStackedWidget>
#include <QTimer>
#include <QVBoxLayout>

#include <algorithm>

using Theme::Swatch;

namespace {

const QColor kShiftPurple(0x7B, 0x1F, 0xA2);

// Indexes into the m_body stack, so they must follow the order in which the constructor adds its
// pages.
enum ShiftBody { ShiftBodyLoading, ShiftBodyEmpty, ShiftBodyTable };

// Dates and times of the table in the interface's language, with Latin digits as
// everywhere else: "Mar 05, 2025" / "05 مارس 2025", "02:30 PM" / "02:30 م".
QString shiftDay(const QDateTime &t)
{
    if (S::of().isEnglish())
        return QLocale::c().toString(t, QStringLiteral("MMM dd, yyyy"));
    // Only the month's name is in Arabic here; the day and year still go through the C locale. The
    // format is split in two because the name has to stand between them.
    return QLocale::c().toString(t, QStringLiteral("dd ")) + FinancialPeriodDatabase::monthName(t.date().month()) +
           QLocale::c().toString(t, QStringLiteral(" yyyy"));
}

QString shiftTime(const QDateTime &t)
{
    return ListRowParts::clockText(t.time());
}

// A cell's text starts at the row's leading side, Latin names and dates too.
QLabel *shiftLabel(const QString &text, const QString &css)
{
    auto *label = new QLabel(text);
    label->setStyleSheet(css);
    ListRowParts::alignLeading(label);
    return label;
}

QWidget *shiftTwoLines(const QString &first, const QString &second, const QColor &firstColour,
                       const QColor &secondColour, bool firstBold)
{
    auto *box = new QWidget;
    auto *layout = new QVBoxLayout(box);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(2);
    layout->addWidget(shiftLabel(first, QStringLiteral("font-size: 14px; color: %1; %2")
                                            .arg(Theme::cssColor(firstColour),
                                                 firstBold ? QStringLiteral("font-weight: 700;") : QString())));
    layout->addWidget(shiftLabel(second, QStringLiteral("font-size: 12px; color: %1;").arg(Theme::cssColor(secondColour))));
    return box;
}

} // namespace

// Builds the widgets but reads no sessions; the first read waits for showEvent(). m_clear and
// m_pager start as null and are set by buildHeader() and buildPager(), so both must run before
// retranslate(), whose showRows() uses the pager and the counters.
SessionsScreen::SessionsScreen(AppProvider &app, QWidget *parent)
    : QWidget(parent)
    , m_app(app)
    , m_searchDelay(new QTimer(this))
    , m_search(new QLineEdit)
    , m_clear(nullptr)
    , m_body(new QStackedWidget)
    , m_emptyFirst(new QLabel)
    , m_emptySecond(new QLabel)
    , m_rowsHost(new QWidget)
    , m_rowsLayout(new QVBoxLayout(m_rowsHost))
    , m_pager(nullptr)
    , m_pagerText(new QLabel)
    , m_previous(new QPushButton)
    , m_next(new QPushButton)
    , m_content(new QWidget)
{
    setObjectName(QStringLiteral("sessionsScreen"));
    m_searchDelay->setSingleShot(true);
    m_searchDelay->setInterval(kSearchDelayMs);
    connect(m_searchDelay, &QTimer::timeout, this, [this] {
        // A new search starts from page 1, since page 4 of the old list may not exist in the new
        // one.
        m_page = 1;
        loadData();
    });

    // The table card: a progress indicator, the empty notice or the rows.
    auto *tableCard = new QFrame;
    tableCard->setObjectName(QStringLiteral("shiftTableCard"));
    tableCard->setStyleSheet(QStringLiteral("QFrame#shiftTableCard { background: white; border-radius: 14px; border: 1px solid %1; }")
                                 .arg(Theme::cssColor(Theme::shade(Swatch::Grey, 300))));
    auto *loading = new QWidget;
    auto *loadingLayout = new QVBoxLayout(loading);
    loadingLayout->addStretch(1);
    loadingLayout->addWidget(new Spinner(Theme::primary, 40), 0, Qt::AlignCenter);
    loadingLayout->addStretch(1);

    auto *empty = new QWidget;
    empty->setObjectName(QStringLiteral("shiftEmptyNotice"));
    auto *emptyIcon = new QLabel;
    emptyIcon->setAlignment(Qt::AlignCenter);
    emptyIcon->setPixmap(Glyphs::pixmap(Glyph::Clock, Theme::shade(Swatch::Grey, 400), 64));
    m_emptyFirst->setAlignment(Qt::AlignCenter);
    m_emptySecond->setAlignment(Qt::AlignCenter);
    m_emptyFirst->setStyleSheet(QStringLiteral("font-size: 18px; font-weight: 600; color: %1; border: none;")
                                    .arg(Theme::cssColor(Theme::shade(Swatch::Grey, 700))));
    m_emptySecond->setStyleSheet(QStringLiteral("font-size: 14px; color: %1; border: none;")
                                     .arg(Theme::cssColor(Theme::shade(Swatch::Grey, 500))));
    auto *emptyLayout = new QVBoxLayout(empty);
    emptyLayout->addStretch(1);
    emptyLayout->addWidget(emptyIcon);
    emptyLayout->addSpacing(8);
    emptyLayout->addWidget(m_emptyFirst);
    emptyLayout->addWidget(m_emptySecond);
    // Two parts of stretch below against one above put the notice a third of the way down the free
    // space, a little over the middle.
    emptyLayout->addStretch(2);

    m_rowsLayout->setContentsMargins(0, 0, 0, 0);
    m_rowsLayout->setSpacing(0);
    auto *scroll = new QScrollArea;
    // Lets the rows' host follow the width of the view and grow in height, so the list scrolls
    // downwards.
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setWidget(m_rowsHost);
    m_rowsHost->setObjectName(QStringLiteral("shiftRows"));
    m_rowsHost->setStyleSheet(QStringLiteral("QWidget#shiftRows { background: white; }"));

    // Added in the order of ShiftBody: loading is 0, empty is 1 and the table is 2.
    m_body->addWidget(loading);
    m_body->addWidget(empty);
    m_body->addWidget(scroll);
    auto *tableLayout = new QVBoxLayout(tableCard);
    tableLayout->setContentsMargins(8, 8, 8, 8);
    tableLayout->addWidget(m_body);

    auto *contentLayout = new QVBoxLayout(m_content);
    contentLayout->setContentsMargins(8, 8, 8, 8);
    contentLayout->setSpacing(12);
    contentLayout->addWidget(buildHeader());
    // While a shift's summary is written, its progress stands above the rows.
    m_progress = new JobProgress(Theme::primary);
    connect(m_progress, &JobProgress::cancelRequested, this, &SessionsScreen::cancelView);
    contentLayout->addWidget(m_progress);
    contentLayout->addWidget(tableCard, 1);
    contentLayout->addWidget(buildPager());

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_content);
    // Last, because it fills labels that the header and pager builders have just created.
    retranslate();
}

SessionsScreen::~SessionsScreen()
{
    // The open preview goes with the page, and its file with it.
    delete m_preview.data();
}

// Builds the four counter cards and the search field. A counter's position has a fixed meaning
// shared with refreshCounters(), which gives the values, and retranslate(), which gives the names:
// total, active, completed, current page. A change of order has to be made in all three.
QWidget *SessionsScreen::buildHeader()
{
    auto *header = new QFrame;
    header->setObjectName(QStringLiteral("shiftHeader"));
    header->setStyleSheet(QStringLiteral("QFrame#shiftHeader { border-radius: 14px; background: qlineargradient(x1:0, y1:0, "
                                         "x2:1, y2:1, stop:0 %1, stop:1 %2); }")
                              .arg(Theme::cssColor(Theme::primary), Theme::cssColor(Theme::primaryDark)));
    auto *row = new QHBoxLayout(header);
    row->setContentsMargins(16, 14, 16, 14);
    row->setSpacing(12);
    const QColor colours[4] = {Theme::primary, Theme::shade(Swatch::Green, 600), Theme::shade(Swatch::Orange, 700),
                               kShiftPurple};
    const Glyph icons[4] = {Glyph::History, Glyph::Clock, Glyph::CheckCircle, Glyph::Receipt};
    for (int i = 0; i < 4; ++i) {
        auto *card = new QFrame;
        card->setObjectName(QStringLiteral("shiftCounter"));
        card->setStyleSheet(QStringLiteral("QFrame#shiftCounter { background: white; border-radius: 12px; }"));
        auto *icon = new QLabel;
        icon->setPixmap(Glyphs::pixmap(icons[i], colours[i], 26));
        m_counterLabels[i] = shiftLabel(QString(), QStringLiteral("font-size: 12px; color: %1;")
                                                       .arg(Theme::cssColor(Theme::shade(Swatch::Grey, 700))));
        m_counterValues[i] = shiftLabel(QStringLiteral("0"), QStringLiteral("font-size: 24px; font-weight: 700; color: %1;")
                                                                 .arg(Theme::cssColor(colours[i])));
        // The number makes the object name unique, so a single counter can be found by its
        // position.
        m_counterValues[i]->setObjectName(QStringLiteral("shiftCounter%1").arg(i));
        // A narrow window wraps a counter's name rather than cutting it.
        m_counterLabels[i]->setObjectName(QStringLiteral("shiftCounterLabel%1").arg(i));
        m_counterLabels[i]->setWordWrap(true);
        auto *texts = new QVBoxLayout;
        texts->setSpacing(0);
        texts->addWidget(m_counterLabels[i]);
        texts->addWidget(m_counterValues[i]);
        auto *cardLayout = new QHBoxLayout(card);
        cardLayout->setContentsMargins(12, 8, 12, 8);
        cardLayout->setSpacing(10);
        cardLayout->addWidget(icon);
        cardLayout->addLayout(texts, 1);
        row->addWidget(card, 1);
    }

    m_search->setObjectName(QStringLiteral("shiftSearch"));
    // 300 pixels wide where there is room, narrower in a narrow window.
    m_search->setMinimumWidth(140);
    m_search->setMaximumWidth(300);
    m_search->setMinimumHeight(42);
    m_search->addAction(LineIcons::icon(LineIcon::Search, Theme::shade(Swatch::Grey, 600), 20), QLineEdit::LeadingPosition);
    m_clear = m_search->addAction(Glyphs::icon(Glyph::Close, Theme::shade(Swatch::Grey, 600), 20), QLineEdit::TrailingPosition);
    m_clear->setVisible(false);
    connect(m_clear, &QAction::triggered, this, [this] { clearSearch(); });
    m_search->setStyleSheet(QStringLiteral("QLineEdit { background: white; border: none; border-radius: 10px; padding: 6px 8px;"
                                           " font-size: 14px; }"));
    connect(m_search, &QLineEdit::textChanged, this, [this](const QString &text) {
        m_clear->setVisible(!text.isEmpty());
        // Only the last text typed loads, once typing has paused.
        m_searchDelay->start();
    });
    row->addSpacing(8);
    row->addWidget(m_search, 2, Qt::AlignVCenter);
    return header;
}

QWidget *SessionsScreen::buildPager()
{
    m_pager = new QWidget;
    m_pager->setObjectName(QStringLiteral("shiftPager"));
    auto *row = new QHBoxLayout(m_pager);
    row->setContentsMargins(8, 0, 8, 0);
    row->setSpacing(6);
    m_pagerText->setObjectName(QStringLiteral("shiftPagerText"));
    m_pagerText->setStyleSheet(QStringLiteral("font-size: 14px; color: %1;").arg(Theme::cssColor(Theme::shade(Swatch::Grey, 700))));
    row->addWidget(m_pagerText);
    row->addStretch(1);
    m_previous->setObjectName(QStringLiteral("shiftPrevious"));
    m_next->setObjectName(QStringLiteral("shiftNext"));
    connect(m_previous, &QPushButton::clicked, this, [this] { setPage(m_page - 1); });
    connect(m_next, &QPushButton::clicked, this, [this] { setPage(m_page + 1); });
    row->addWidget(m_previous);
    // The buttons are made once with fixed numbers, and refreshPager() hides those past the last
    // page. Pages beyond kNumberedPages have no button of their own and are reached with Next.
    for (int n = 1; n <= kNumberedPages; ++n) {
        auto *button = new QPushButton(QString::number(n));
        button->setObjectName(QStringLiteral("shiftPage%1").arg(n));
        button->setFixedSize(38, 36);
        button->setCursor(Qt::PointingHandCursor);
        connect(button, &QPushButton::clicked, this, [this, n] { setPage(n); });
        m_pageButtons.append(button);
        row->addWidget(button);
    }
    row->addWidget(m_next);
    for (QPushButton *button : {m_previous, m_next}) {
        button->setFixedHeight(36);
        button->setCursor(Qt::PointingHandCursor);
        button->setStyleSheet(QStringLiteral("QPushButton { padding: 0 12px; border: 1px solid %1; border-radius: 8px;"
                                             " background: white; color: %2; }"
                                             " QPushButton:disabled { color: %3; border-color: %4; }")
                                  .arg(Theme::cssColor(Theme::primary), Theme::cssColor(Theme::primary),
                                       Theme::cssColor(Theme::shade(Swatch::Grey, 400)),
                                       Theme::cssColor(Theme::shade(Swatch::Grey, 300))));
    }
    return m_pager;
}

// Division rounded up, so a part-filled last page counts. With a page size of 10, 21 sessions give
// (21 + 9) / 10 = 3 pages, 20 give 2 and none give 0, which keeps the pager hidden.
int SessionsScreen::pageCount(int total)
{
    return (total + kPageSize - 1) / kPageSize;
}

// Positions count from 1 and the last one is cut to the total. With a page size of 10, page 3 of
// 25 sessions starts at 2 * 10 + 1 = 21 and ends at min(30, 25) = 25, giving "Showing 21-25 of 25
// sessions".
QString SessionsScreen::pagerText(int page, int total)
{
    const int first = (page - 1) * kPageSize + 1;
    const int last = std::min(page * kPageSize, total);
    return S::t(QStringLiteral("Showing %1-%2 of %3 sessions"), QStringLiteral("عرض %1-%2 من %3 جلسة"))
        .arg(first)
        .arg(last)
        .arg(total);
}

// Whole minutes, with the seconds dropped. From 08:00:00 to 10:35:40 is 9340 seconds, so 155
// minutes, shown as "2h 35m". Hours are not turned into days: 26 hours read "26h 0m". A start
// later than now, as after a clock change, shows "0h 0m" and no negative time.
QString SessionsScreen::elapsedText(const QDateTime &start, const QDateTime &now)
{
    const qint64 minutes = std::max<qint64>(0, start.secsTo(now) / 60);
    return S::t(QStringLiteral("%1h %2m"), QStringLiteral("%1 س %2 د")).arg(minutes / 60).arg(minutes % 60);
}

void SessionsScreen::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    // The entrance effect and the first load belong to the first showing; coming back to the page
    // later keeps the list as it was.
    if (m_shownOnce)
        return;
    m_shownOnce = true;
    EntranceEffect::Motion motion;
    motion.durationMs = 600;
    motion.heightShare = 0.3;
    motion.opacity = 0;
    EntranceEffect::play(m_content, motion);
    QPointer<SessionsScreen> self(this);
    // A zero delay puts the load after the current event, so the show event is finished before the
    // read takes the interface thread. With this page as context, the call is dropped if the page
    // goes first.
    QTimer::singleShot(0, this, [self] {
        if (self)
            self->loadData();
    });
}

// Reads the current page of sessions on the calling thread and redraws. Rows and total go into
// locals first and reach the members only when both reads have succeeded, so a failure leaves the
// earlier list in place and showRows() draws it again beside the error message.
void SessionsScreen::loadData()
{
    m_loading = true;
    m_body->setCurrentIndex(ShiftBodyLoading);
    const Filter filter = Filters::sessionsOfUserMatching(m_search->text());
    try {
        ListOptions page;
        page.limit = kPageSize;
        // Rows to skip: with a page size of 10, page 1 skips none and page 3 skips 20.
        page.offset = (m_page - 1) * kPageSize;
        page.order = ListOrder::NewestFirst;
        const SessionRows sessions = m_app.databaseService().rows().sessions();
        std::vector<Session> rows = sessions.find(filter, page);
        // Counted with the same filter but without the page's limit, because the pager and the
        // first counter need the number of all matches, not of the rows read.
        const int total = sessions.count(filter);
        m_sessions = std::move(rows);
        m_total = total;
    } catch (const std::exception &error) {
        qCWarning(lcReports).noquote() << "Error loading the shifts:" << error.what();
        FloatingMessage::show(this, S::t("Error loading data", "خطأ في تحميل البيانات"), FloatingMessage::Kind::Error);
    }
    // Cleared before showRows(), which would otherwise stop at the loading page and draw no rows.
    // It stands after the catch, so a failed read clears it too.
    m_loading = false;
    showRows();
}

void SessionsScreen::setPage(int page)
{
    // Only the lower end is held here. The upper end is kept by refreshPager(), which disables
    // Next on the last page and hides the numbers past it.
    m_page = std::max(1, page);
    loadData();
}

void SessionsScreen::clearSearch()
{
    // A load still pending from typing would only repeat the one made below.
    m_searchDelay->stop();
    {
        // Without the block, clear() would emit textChanged and start the delay again, for a
        // second load. The same block keeps that handler from hiding the clear button, so it is
        // hidden by hand below.
        const QSignalBlocker block(m_search);
        m_search->clear();
    }
    m_clear->setVisible(false);
    m_page = 1;
    loadData();
}

QList<int> SessionsScreen::counters() const
{
    QList<int> values;
    // The labels hold the only copy of the counters, read back as numbers here, so their text must
    // stay plain digits.
    for (QLabel *label : m_counterValues)
        values.append(label->text().toInt());
    return values;
}

QStringList SessionsScreen::emptyNotice() const
{
    if (m_body->currentIndex() != ShiftBodyEmpty)
        return {};
    return {m_emptyFirst->text(), m_emptySecond->text()};
}

QString SessionsScreen::pagerLabel() const
{
    // Asks whether the pager itself was hidden, so the answer doesn't depend on the page being on
    // screen.
    return m_pager->isHidden() ? QString() : m_pagerText->text();
}

bool SessionsScreen::pagerShown() const
{
    return !m_pager->isHidden();
}

// Finds the buttons by their object name. They belong to the rows, which showRows() deletes and
// builds anew, so the pointers must not be kept past the next redraw.
QList<QPushButton *> SessionsScreen::viewButtons() const
{
    return m_rowsHost->findChildren<QPushButton *>(QStringLiteral("shiftView"));
}

void SessionsScreen::refreshCounters()
{
    int active = 0;
    for (const Session &s : m_sessions)
        active += s.isOpen() ? 1 : 0;
    // The total covers all matches, while active and completed cover the rows of the current page.
    // With 45 matches and a page of 20 rows, 3 of them open, the counters read 45, 3 and 17,
    // followed by the page number.
    const int values[4] = {m_total, active, int(m_sessions.size()) - active, m_page};
    for (int i = 0; i < 4; ++i)
        m_counterValues[i]->setText(QString::number(values[i]));
}

void SessionsScreen::refreshPager()
{
    const int pages = pageCount(m_total);
    // One page or none needs no pager. Its texts and buttons are still set while it is hidden, so
    // it is right as soon as it shows.
    m_pager->setVisible(pages > 1);
    m_pagerText->setText(pagerText(m_page, m_total));
    m_previous->setEnabled(m_page > 1);
    m_next->setEnabled(m_page < pages);
    for (int i = 0; i < m_pageButtons.size(); ++i) {
        QPushButton *button = m_pageButtons[i];
        const int n = i + 1;
        button->setVisible(n <= pages);
        const bool current = n == m_page;
        button->setStyleSheet(current ? QStringLiteral("QPushButton { background: %1; color: white; border: none; border-radius: 8px;"
                                                       " font-weight: 700; }")
                                            .arg(Theme::cssColor(Theme::primary))
                                      : QStringLiteral("QPushButton { background: white; color: %1; border: 1px solid %2;"
                                                       " border-radius: 8px; }")
                                            .arg(Theme::cssColor(Theme::primary),
                                                 Theme::cssColor(Theme::shade(Swatch::Grey, 400))));
    }
}

// Redraws everything that depends on the sessions, the search text, the language or the job. It is
// called after each of these changes, and rows are built anew rather than updated, so no row keeps
// an old state.
void SessionsScreen::showRows()
{
    // The token is null when no job runs, so this one call both attaches the progress to a new job
    // and lets go of an ended one.
    m_progress->follow(m_job.token());
    refreshCounters();
    refreshPager();
    const bool searching = !PlainText::clean(m_search->text()).isEmpty();
    m_emptyFirst->setText(searching ? S::t("No results", "لا توجد نتائج")
                                    : S::t("No work sessions yet", "لا توجد جلسات عمل بعد"));
    m_emptySecond->setText(searching ? S::t("Try adjusting your search criteria", "جرّب تعديل معايير البحث")
                                     : S::t("Sessions will appear here when users start working",
                                            "ستظهر الجلسات هنا عندما يبدأ المستخدمون العمل"));
    if (m_loading) {
        m_body->setCurrentIndex(ShiftBodyLoading);
        return;
    }

    // takeAt() hands over the item, and deleting an item doesn't delete its widget, so both are
    // deleted here. The closing stretch has no widget, and deleting null does nothing.
    while (QLayoutItem *item = m_rowsLayout->takeAt(0)) {
        delete item->widget();
        delete item;
    }
    if (m_sessions.empty()) {
        m_body->setCurrentIndex(ShiftBodyEmpty);
        return;
    }
    m_body->setCurrentIndex(ShiftBodyTable);

    // Read once, so that the elapsed times of all open rows are measured against the same moment.
    const QDateTime now = DateTimes::now();
    const bool generating = m_job.running();
    const QColor green = Theme::shade(Swatch::Green, 700);
    const QColor grey = Theme::shade(Swatch::Grey, 600);
    for (int r = 0; r < int(m_sessions.size()); ++r) {
        const Session &s = m_sessions[size_t(r)];
        const bool open = s.isOpen();
        auto *row = new QFrame;
        row->setObjectName(QStringLiteral("shiftRow"));
        row->setStyleSheet(QStringLiteral("QFrame#shiftRow { border-bottom: 1px solid %1; background: white; }")
                               .arg(Theme::cssColor(Theme::shade(Swatch::Grey, 200))));
        auto *line = new QHBoxLayout(row);
        line->setContentsMargins(12, 8, 12, 8);
        line->setSpacing(12);

        // The user: avatar, name and state badge.
        auto *avatar = new QLabel(s.userName.left(1).toUpper());
        avatar->setObjectName(QStringLiteral("shiftAvatar"));
        // A 40-pixel square with the 20-pixel radius below makes a circle. A session without a
        // user name gets an empty one.
        avatar->setFixedSize(40, 40);
        avatar->setAlignment(Qt::AlignCenter);
        avatar->setStyleSheet(QStringLiteral("border-radius: 20px; font-size: 17px; font-weight: 700; color: %1; background: %2;")
                                  .arg(Theme::cssColor(open ? green : Theme::primary),
                                       Theme::cssColor(open ? Theme::shade(Swatch::Green, 50) : Theme::shade(Swatch::Blue, 50))));
        auto *name = shiftLabel(s.userName, QStringLiteral("font-size: 15px; font-weight: 700; color: %1;")
                                                .arg(Theme::cssColor(Theme::shade(Swatch::Grey, 900))));
        auto *badge = shiftLabel(open ? S::t("Active", "نشطة") : S::t("Completed", "مكتملة"),
                                 QStringLiteral("font-size: 11px; font-weight: 600; padding: 1px 8px; border-radius: 8px;"
                                                " color: %1; background: %2;")
                                     .arg(Theme::cssColor(open ? green : grey),
                                          Theme::cssColor(open ? Theme::shade(Swatch::Green, 50) : Theme::shade(Swatch::Grey, 200))));
        name->setObjectName(QStringLiteral("shiftUserName"));
        auto *userTexts = new QVBoxLayout;
        userTexts->setSpacing(2);
        userTexts->addWidget(name);
        userTexts->addWidget(badge, 0, Qt::AlignLeading);
        auto *user = new QHBoxLayout;
        user->setSpacing(10);
        user->addWidget(avatar);
        user->addLayout(userTexts, 1);
        // The user, start and finish columns stretch 3 to 2 to 2 over the width left beside the
        // action column, which is fixed at 100 pixels.
        line->addLayout(user, 3);

        line->addWidget(shiftTwoLines(shiftDay(s.started), shiftTime(s.started), Theme::shade(Swatch::Grey, 900), grey, false), 2);
        // This test also guards s.finished, which is read only for a session that is not open.
        if (open)
            line->addWidget(shiftTwoLines(S::t("In Progress", "جارية"), elapsedText(s.started, now), green, green, true),
                            2);
        else
            line->addWidget(shiftTwoLines(shiftDay(*s.finished), shiftTime(*s.finished), Theme::shade(Swatch::Grey, 900), grey,
                                          false),
                            2);

        auto *view = new QPushButton;
        view->setObjectName(QStringLiteral("shiftView"));
        view->setFixedSize(44, 36);
        view->setCursor(Qt::PointingHandCursor);
        // One document is written at a time, so while a job runs the buttons of all rows are
        // disabled and show a still spinner frame in place of the eye.
        view->setEnabled(!generating);
        view->setIcon(generating ? QIcon(Spinner::frame(Theme::primary, 18, 0))
                                 : LineIcons::icon(LineIcon::Eye, Theme::primary, 20));
        view->setStyleSheet(QStringLiteral("QPushButton { background: %1; border: none; border-radius: 8px; }"
                                           " QPushButton:disabled { background: %2; }")
                                .arg(Theme::cssColor(Theme::shade(Swatch::Blue, 50)),
                                     Theme::cssColor(Theme::shade(Swatch::Grey, 100))));
        // The row's index is enough, because loadData() redraws the rows whenever it replaces
        // m_sessions, so the two stay in step.
        connect(view, &QPushButton::clicked, this, [this, r] { viewSession(r); });
        auto *action = new QWidget;
        action->setFixedWidth(100);
        auto *actionLayout = new QHBoxLayout(action);
        actionLayout->setContentsMargins(0, 0, 0, 0);
        actionLayout->addWidget(view, 0, Qt::AlignCenter);
        line->addWidget(action);
        m_rowsLayout->addWidget(row);
    }
    // Takes up the spare height, so that a short list stays at the top and its rows are not pulled
    // apart.
    m_rowsLayout->addStretch(1);
}

// Starts writing the summary of one row's session. The call is ignored while another job runs or
// when the index is outside the current page, and a missing device record is reported at once
// without starting a job.
void SessionsScreen::viewSession(int row)
{
    if (m_job.running() || row < 0 || row >= int(m_sessions.size()))
        return;
    // Copies, as are the device and currency below: the job reads them on another thread, while a
    // search or a page change may replace m_sessions here.
    const Session shift = m_sessions[size_t(row)];
    if (!m_app.device()) {
        InvoicePreview::failed(this, QStringLiteral("No device record"));
        return;
    }
    const Device device = *m_app.device();
    const QByteArray currency = m_app.currency();
    // The preview before goes now, and its file with it.
    delete m_preview.data();
    // Shared by the writer, which fills it on its own thread, and the done callback, which reads
    // it on the interface thread after the writing has ended. m_summary is therefore set only by a
    // finished job and keeps its earlier value after a failure.
    auto summary = std::make_shared<SessionUtils>();
    // The writer leaves its parts unused and no shown callback is passed, so the preview opens on
    // the finished file and not on the first pages.
    m_job.start(
        m_app, this,
        [shift, device, currency, summary](const StoreRows &rows, const QString &path, JobToken &job, PdfParts &) {
            return ShiftReport::write(rows, currency, device, shift, path, &job, summary.get());
        },
        [this, summary](const QString &file) {
            m_summary = *summary;
            m_preview = InvoicePreview::present(m_app, this, file);
            showRows();
        },
        [this](const QString &reason) {
            InvoicePreview::failed(this, reason);
            showRows();
        });
    // Drawn again now that the job is running, which disables the buttons and starts the progress.
    // The callbacks do the same once it has ended, when running() is false again.
    showRows();
}

void SessionsScreen::cancelView()
{
    m_job.cancel();
    // A cancelled job calls neither of its callbacks, so the buttons and the progress have to be
    // brought back from here.
    showRows();
}

void SessionsScreen::retranslate()
{
    const char *labels[4][2] = {{"Total Sessions", "إجمالي الجلسات"},
                                {"Active Sessions", "الجلسات النشطة"},
                                {"Completed", "مكتمل"},
                                {"Current Page", "الصفحة الحالية"}};
    for (int i = 0; i < 4; ++i) {
        QLabel *label = m_counterLabels[i];
        label->setText(S::t(labels[i][0], labels[i][1]));
        // Wrapped between its words, never within one.
        label->ensurePolished();
        int widest = 0;
        for (const QString &word : label->text().split(QLatin1Char(' ')))
            widest = std::max(widest, label->fontMetrics().horizontalAdvance(word));
        // The longest word sets the least width: for words 34 and 56 pixels wide the label may
        // shrink to 58, with 2 pixels to spare, and wraps between them.
        label->setMinimumWidth(widest + 2);
    }
    m_search->setPlaceholderText(S::t("Search...", "بحث..."));
    m_previous->setText(S::t("Previous", "السابق"));
    m_next->setText(S::t("Next", "التالي"));
    m_progress->retranslate();
    // The rows' dates, badges and the pager follow the language.
    showRows();
}
