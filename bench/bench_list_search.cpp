// Typing into the search of the big lists, through the real screens (offscreen).
//
//   bench_list_search [--runs N] [--gap MS] [--prefixes] [--cold] [--first-only] [--pause MS]
//                     [--only purchases|sales|vouchers|products] [--short TEXT] [store]
//       builds the big store first when the file does not exist (BenchStore::ensureBigStore:
//       200,000 sales, 200,000 purchases, 400,000 vouchers, 50,000 items); without a path,
//       in a temporary folder. The store is written to (its search indexes are made when it
//       lacks them): give a copy of a shared store.
//
// Each list is opened in a window of 1366 x 768 and its search field gets a text key by
// key, 70 ms between keys, as a quick typist types it, or --gap ms (a gap longer than the
// list's pause in typing searches every beginning of the text on the way, as a slower
// typist's keys do; a key that falls due while the interface thread is busy is handled as
// soon as it turns again, as a window system's queued keys are). Figure per list: the time from the last key to the moment the list
// shows the whole text's rows (its total, its page and a repaint), median of the runs;
// stderr also gives each run and the slowest, and with --prefixes the time each beginning of
// the text takes when pasted whole.
//
// Also per list: texts of one, two and three characters after a long one. The field holds
// the long text and shows its rows; its whole text is selected and the first characters
// of a short text (--short, else "051" for the documents and "499" for the products) are
// typed over it key by key, or pasted over it at once. Figure: the time from the last key
// (the paste) to the short text's rows shown and painted in a repaint of the window,
// median of the runs, and the frames (window repaints) in which the list was painted from
// the last key until it settled (its search field aside): a list that waits without
// turning a spinner and shows its result at once paints one.
//
// Also per list: the first page after opening, from the screen's making to its first page
// shown (its total, its rows and a repaint): the list's first opening in the process, the
// median of the openings after it (the list closed and opened again, --runs times), and the
// median of as many openings each just after a write to the store (a row of a table of the
// benchmark's own: a read connection's page cache does not outlive another connection's
// commit).
//
// Also per list: the first searches after opening, the process's first of their kind on
// the list (right after its first opening: its long text pasted, then a frequent text,
// "05" or "4", and "7" typed over it), and the first search of the frequent text after the
// interface language is switched to Arabic and after it is switched back. And the frequent
// text typed over the long one: the time from the last key to its page shown, and to its
// whole count shown (its total without a "+"), median and slowest of the runs; a list that
// does not show the whole count within 10 s of its page gives no count figure; and the
// longest step of the interface thread from its first key until the list settles after its
// count (the longest time between two ticks of a 1 ms timer on that thread, which waits for
// its events meanwhile as the program's loop does: what a key pressed in that moment
// waited for at most), slowest and median of the runs, with the most processor time the
// thread spent in one step. With
// --cold the store's file is put out of the system's cache before the first list opens (as
// after a restart of the machine); --first-only measures the openings and the first
// searches after them, nothing else; --pause MS waits so long after each list's first
// opening before its first search, as a user looks at the list first (none by default).
//
// With BENCH_EVENTS set in the environment, stderr also names each event of the interface
// thread that took more than 2 ms (its type, receiver, time and processor time): what a
// long step was.
#include "bench_support.h"
#include "interface_steps.h"

#include "app/retranslate.h"

#include "l10n/language.h"
#include "models/user.h"
#include "providers/app_provider.h"
#include "screens/catalog/products_screen.h"
#include "screens/finance/bonds_screen.h"
#include "screens/purchases/purchases_screen.h"
#include "screens/router.h"
#include "screens/sales/sales_screen.h"
#include "services/database.h"
#include "services/database_service.h"
#include "services/helpers/bond_helper.h"
#include "services/helpers/item_helper.h"
#include "services/helpers/list_filters.h"
#include "services/helpers/purchase_helper.h"
#include "services/helpers/sales_helper.h"
#include "services/helpers/text_search.h"
#include "utils/app_paths.h"
#include "utils/date_time.h"
#include "utils/local_shared.h"
#include "widgets/document_list.h"
#include "widgets/theme.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPaintEvent>
#include <QTemporaryDir>
#include <QThread>
#include <QTimer>
#include <QVBoxLayout>
#include <cstdio>
#include <fcntl.h>
#include <unistd.h>
#include <functional>
#include <memory>

namespace {

constexpr int kQuickKeyGapMs = 70;
constexpr qint64 kGiveUpMs = 60000;
// How long a list is watched after its rows show, for frames still to come.
constexpr int kSettleMs = 300;

struct ListUnderTest
{
    // The total of a search text, counted by its LIKE alone.
    using Count = std::function<int(const QString &text)>;

    const char *name;   // as the figure names it
    QString text;       // typed key by key
    QString shortText;  // its beginnings typed or pasted over `text`
    std::function<QWidget *(QWidget *parent)> open;
    // The list's search field, and whether it shows the rows of a search with this total
    // (all of them, or, for a text found in more rows than a list counts, as many as it
    // lists).
    std::function<QLineEdit *()> field;
    std::function<bool(int total)> shows;
    Count count;
    // The list's own widget and whether it waits for a load.
    std::function<QWidget *()> body;
    std::function<bool()> loading;
    // A text found in more rows than its search index serves, and whether the list shows
    // its rows counted whole (its total without a "+").
    QString frequent;
    std::function<bool(int total)> counted;
    int expectedTotal = 0;
};

// Whether a list's total is that of a search with `total` rows: as many, or, for a text
// found in more rows than the search index serves, which a list may count only up to its
// first page, that page.
bool totalShown(int shown, int total, int pageSize)
{
    return shown == total || (total > TextSearch::kMostCandidates && shown == pageSize);
}

// Counts the window's repaints (frames) in which a widget of the list was painted: those
// while the list waits for its load, and those after.
class FrameCounter : public QObject
{
public:
    FrameCounter(QWidget *window, const ListUnderTest &list) : m_window(window), m_list(list)
    {
        QCoreApplication::instance()->installEventFilter(this);
    }
    ~FrameCounter() override { QCoreApplication::instance()->removeEventFilter(this); }

    void reset()
    {
        m_waiting = 0;
        m_result = 0;
        m_newFrame = false;
    }
    int waiting() const { return m_waiting; }
    int result() const { return m_result; }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::UpdateRequest && watched == m_window) {
            m_newFrame = true;
        } else if (event->type() == QEvent::Paint && m_newFrame && watched->isWidgetType()) {
            QWidget *body = m_list.body();
            const auto *widget = static_cast<QWidget *>(watched);
            if (body && (widget == body || body->isAncestorOf(widget)) && !withinField(widget, event)) {
                m_newFrame = false;
                ++(m_list.loading() ? m_waiting : m_result);
            }
        }
        return false;
    }

private:
    // The search field's own repaints (its cursor blinking) are not the list's.
    bool withinField(const QWidget *widget, QEvent *event) const
    {
        const QLineEdit *field = m_list.field();
        if (widget == field || field->isAncestorOf(widget))
            return true;
        const QRect area = static_cast<QPaintEvent *>(event)->rect();
        const QRect inField(field->mapFromGlobal(widget->mapToGlobal(area.topLeft())), area.size());
        return field->rect().contains(inField);
    }

    QWidget *m_window;
    const ListUnderTest &m_list;
    bool m_newFrame = false;
    int m_waiting = 0;
    int m_result = 0;
};

void quietMessages(QtMsgType type, const QMessageLogContext &, const QString &message)
{
    // The offscreen platform's complaint about size hints says nothing here.
    if (message.contains(QLatin1String("propagateSizeHints")))
        return;
    std::fprintf(stderr, "%s%s\n", type >= QtWarningMsg ? "warning: " : "", message.toUtf8().constData());
}

void printLoad(const char *when)
{
    QFile loadavg(QStringLiteral("/proc/loadavg"));
    if (loadavg.open(QIODevice::ReadOnly))
        std::fprintf(stderr, "load average %s: %s", when, loadavg.readLine().constData());
}

// "12 15 13": the times, rounded to milliseconds.
QByteArray joined(const std::vector<double> &values)
{
    QStringList out;
    for (double v : values)
        out << QString::number(v, 'f', 0);
    return out.join(QLatin1Char(' ')).toUtf8();
}

void sendKey(QWidget *target, QChar c)
{
    QKeyEvent press(QEvent::KeyPress, 0, Qt::NoModifier, QString(c));
    QApplication::sendEvent(target, &press);
    QKeyEvent release(QEvent::KeyRelease, 0, Qt::NoModifier, QString(c));
    QApplication::sendEvent(target, &release);
}

// Turns the event loop until `done` holds; false after kGiveUpMs.
bool turnUntil(const std::function<bool()> &done)
{
    QElapsedTimer clock;
    clock.start();
    while (!done()) {
        if (clock.elapsed() > kGiveUpMs)
            return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
        QThread::usleep(200);
    }
    return true;
}

// One run: the field emptied and settled, then the text typed; the time from the last
// key to the whole text's rows shown.
double typeAndWait(QWidget *window, const ListUnderTest &list, int everyTotal, int gapMs)
{
    QLineEdit *field = list.field();
    field->clear();
    if (!turnUntil([&] { return list.shows(everyTotal); }))
        throw std::runtime_error(std::string(list.name) + ": the emptied search never showed every row");
    window->repaint();
    QElapsedTimer clock;
    clock.start();
    const int keys = int(list.text.size());
    const double lastKeyAt = double(keys - 1) * gapMs;
    int next = 0;
    for (;;) {
        while (next < keys && clock.nsecsElapsed() / 1e6 >= double(next) * gapMs)
            sendKey(field, list.text.at(next++));
        if (next == keys && list.shows(list.expectedTotal) && field->text() == list.text)
            break;
        if (clock.elapsed() > kGiveUpMs)
            throw std::runtime_error(std::string(list.name) + ": the typed search never showed its rows");
        QCoreApplication::processEvents(QEventLoop::AllEvents, 2);
        QThread::usleep(200);
    }
    window->repaint();
    return clock.nsecsElapsed() / 1e6 - lastKeyAt;
}

// The list's field holds its long text, the list shows its rows (and their whole count) in
// a repaint, and the field's text is selected, for another to be typed over it.
void showLongText(QWidget *window, const ListUnderTest &list)
{
    QLineEdit *field = list.field();
    field->setText(list.text);
    if (!turnUntil([&] { return list.shows(list.expectedTotal) && list.counted(list.expectedTotal); }))
        throw std::runtime_error(std::string(list.name) + ": the long search never showed its rows");
    window->repaint();
    field->setFocus();
    field->selectAll();
}

// One run of a short text over the long one: the field holds the long text and shows its
// rows; its whole text is selected, and the short text typed over it key by key (or
// pasted at once). The time from the last key to the short text's rows shown and
// painted; the frames counted from the last key until the list settles.
double overLongText(QWidget *window, const ListUnderTest &list, const QString &text, int total, bool typed, int gapMs,
                    FrameCounter *frames)
{
    QLineEdit *field = list.field();
    showLongText(window, list);
    QElapsedTimer clock;
    clock.start();
    const int keys = typed ? int(text.size()) : 1;
    const double lastKeyAt = double(keys - 1) * gapMs;
    int next = 0;
    for (;;) {
        while (next < keys && clock.nsecsElapsed() / 1e6 >= double(next) * gapMs) {
            if (next == keys - 1 && frames)
                frames->reset();
            if (typed)
                sendKey(field, text.at(next));
            else
                field->insert(text);
            ++next;
        }
        // Shown: the rows are the short text's, and the window has painted them.
        if (next == keys && list.shows(total) && field->text() == text && (!frames || frames->result() > 0))
            break;
        if (clock.elapsed() > kGiveUpMs)
            throw std::runtime_error(std::string(list.name) + ": a short search never showed its rows");
        QCoreApplication::processEvents(QEventLoop::AllEvents, 2);
        QThread::usleep(200);
    }
    const double shown = clock.nsecsElapsed() / 1e6 - lastKeyAt;
    if (!frames)
        return shown;
    QElapsedTimer settle;
    settle.start();
    while (settle.elapsed() < kSettleMs) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
        QThread::usleep(500);
    }
    return shown;
}

// How long a whole count is waited for after the page of its text shows.
constexpr int kCountWaitMs = 10000;

// One run of the list's frequent text typed over the long text (as overLongText types
// it): the time from the last key to its page shown and painted, and to its whole count
// shown and painted (-1 when the list did not show it within kCountWaitMs); and the
// longest step of the interface thread from the first key until kSettleMs after the count
// shows (or the wait for it ends).
struct PageAndCount
{
    double page = -1;
    double count = -1;
    double longestStep = 0;
    double busiestStep = 0;
};
PageAndCount frequentOverLongText(QWidget *window, const ListUnderTest &list, int total, int gapMs)
{
    QLineEdit *field = list.field();
    showLongText(window, list);
    PageAndCount out;
    // The thread waits for its events as the program's loop does (the watch's timer wakes
    // it every millisecond): a loop that polls takes its share of a loaded machine's
    // processors and is then made to wait for its turns.
    InterfaceSteps steps;
    const auto turn = [] { QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents); };
    steps.start();
    QElapsedTimer clock;
    clock.start();
    const int keys = int(list.frequent.size());
    const double lastKeyAt = double(keys - 1) * gapMs;
    for (int k = 0; k < keys; ++k)
        QTimer::singleShot(k * gapMs, Qt::PreciseTimer, field, [field, key = list.frequent.at(k)] { sendKey(field, key); });
    const auto sinceLastKey = [&] { return clock.nsecsElapsed() / 1e6 - lastKeyAt; };
    while (out.count < 0) {
        turn();
        if (clock.elapsed() > kGiveUpMs)
            throw std::runtime_error(std::string(list.name) + ": the frequent text never showed its rows");
        if (field->text() != list.frequent || list.loading())
            continue;
        // Painted now as the window's next frame paints it: what changed, not the whole
        // window (the steps watched are the program's own).
        if (out.page < 0 && list.shows(total)) {
            QCoreApplication::sendPostedEvents(window, QEvent::UpdateRequest);
            out.page = sinceLastKey();
        }
        if (out.page >= 0 && list.counted(total)) {
            QCoreApplication::sendPostedEvents(window, QEvent::UpdateRequest);
            out.count = sinceLastKey();
        } else if (out.page >= 0 && sinceLastKey() - out.page > kCountWaitMs) {
            break;
        }
    }
    QElapsedTimer settle;
    settle.start();
    while (settle.elapsed() < kSettleMs)
        turn();
    steps.stop();
    out.longestStep = steps.longestMs();
    out.busiestStep = steps.busiestMs();
    return out;
}

// The interface language switched as the window's language button switches it: every
// widget retranslated.
void switchLanguage(AppProvider &app, const QString &code)
{
    app.setLocale(code);
    Retranslate::all();
}

int runBenchmark(const QString &path, int runs, int gapMs, const QString &only, bool prefixes, const QString &shortText,
                 bool cold, bool firstOnly, int pauseMs)
{
    BenchStore::ensureBigStore(path);
    auto svc = DatabaseService::open(nullptr, path);
    svc->setUser(BenchStore::cashier(svc->database(), false));
    auto settings = LocalShared::getInstance(QFileInfo(path).absolutePath());
    AppProvider app;
    app.init(*svc, *settings);
    app.setLocale(QStringLiteral("en"));
    Router router;
    Router::setInstance(&router);
    router.setPermissionCheck([](const QString &) { return true; });

    const int sales = svc->rows().sales().count();
    const int purchases = svc->rows().purchases().count();
    const int vouchers = svc->rows().bonds().count();
    const int items = svc->rows().items().count(ProductsScreen::filterFor(QString()));
    std::fprintf(stderr, "store: %d sales, %d purchases, %d vouchers, %d items\n", sales, purchases, vouchers, items);

    const QString number = QStringLiteral("00019999");
    const QStringList salesColumns = {QStringLiteral("invoiceNo"), QStringLiteral("customerName"), QStringLiteral("userName")};
    const QStringList purchaseColumns = {QStringLiteral("invoiceNo"), QStringLiteral("supplierName"), QStringLiteral("userName")};

    QWidget window;
    window.resize(1366, 768);
    auto *layout = new QVBoxLayout(&window);
    layout->setContentsMargins(0, 0, 0, 0);
    window.show();

    DocumentList *documents = nullptr;
    ProductsScreen *products = nullptr;
    const auto documentField = [&] { return documents->searchField(); };
    const auto documentShows = [&](int total) {
        return !documents->isLoading() && totalShown(documents->total(), total, DocumentList::kPageSize)
               && documents->rows().size() == std::min(documents->total(), DocumentList::kPageSize);
    };
    const auto documentBody = [&]() -> QWidget * { return documents; };
    const auto documentLoading = [&] { return documents->isLoading(); };
    const QString documentShort = shortText.isEmpty() ? QStringLiteral("051") : shortText;
    std::vector<ListUnderTest> lists = {
        {"purchases",
         number,
         documentShort,
         [&](QWidget *parent) {
             auto *screen = new PurchasesScreen(app, router, parent);
             documents = screen->list();
             return screen;
         },
         documentField, documentShows,
         [&](const QString &text) {
             return svc->rows().purchases().count(
                 Filters::documentsMatching(text, purchaseColumns, std::nullopt, std::nullopt));
         },
         documentBody, documentLoading},
        {"sales",
         number,
         documentShort,
         [&](QWidget *parent) {
             auto *screen = new SalesScreen(app, router, parent);
             documents = screen->list();
             return screen;
         },
         documentField, documentShows,
         [&](const QString &text) {
             return svc->rows().sales().count(Filters::documentsMatching(text, salesColumns, std::nullopt, std::nullopt));
         },
         documentBody, documentLoading},
        {"vouchers",
         number,
         documentShort,
         [&](QWidget *parent) {
             auto *screen = new BondsScreen(app, router, parent);
             documents = screen->list();
             return screen;
         },
         documentField, documentShows,
         [&](const QString &text) {
             return svc->rows().bonds().count(
                 Filters::documentsMatching(text, BondsScreen::searchColumnsFor(text), std::nullopt, std::nullopt));
         },
         documentBody, documentLoading},
        {"products",
         QStringLiteral("Item 49999"),
         shortText.isEmpty() ? QStringLiteral("499") : shortText,
         [&](QWidget *parent) {
             products = new ProductsScreen(app, router, parent);
             return products;
         },
         [&] { return products->searchField(); },
         [&](int total) {
             return !products->isLoading() && totalShown(products->total(), total, ProductsScreen::kPageSize)
                    && products->rows().size() == std::min(products->total(), ProductsScreen::kPageSize);
         },
         [&](const QString &text) { return svc->rows().items().count(ProductsScreen::filterFor(text)); },
         [&]() -> QWidget * { return products->findChild<QWidget *>(QStringLiteral("catalogBody")); },
         [&] { return products->isLoading(); }},
    };
    // A text of one character typed over the long text, the second of the first searches.
    const QString oneCharacter = QStringLiteral("7");
    const auto documentCounted = [&](int total) {
        return !documents->isLoading() && !documents->moreFollow() && documents->total() == total;
    };
    for (size_t l = 0; l < 3; ++l) {
        lists[l].frequent = QStringLiteral("05");
        lists[l].counted = documentCounted;
    }
    lists[3].frequent = QStringLiteral("4");
    lists[3].counted = [&](int total) {
        return !products->isLoading() && !products->moreFollow() && products->total() == total;
    };
    // The totals of the first searches, counted before any list opens (see --cold).
    std::vector<std::pair<int, int>> firstTotals;
    for (ListUnderTest &list : lists) {
        list.expectedTotal = list.count(list.text);
        firstTotals.emplace_back(list.count(list.frequent), list.count(oneCharacter));
    }

    const int everyTotal[] = {purchases, sales, vouchers, items};

    // A table of the benchmark's own, made before any list opens, written to between
    // openings.
    svc->database().exec("CREATE TABLE IF NOT EXISTS bench_probe (n INTEGER)");

    if (cold) {
        // As after a restart of the machine: nothing of the store is in the system's cache.
        // (The counts above read the tables through it.)
        const int fd = ::open(QFile::encodeName(path).constData(), O_RDONLY);
        if (fd < 0 || ::posix_fadvise(fd, 0, 0, POSIX_FADV_DONTNEED) != 0)
            throw std::runtime_error("the store cannot be put out of the system's cache");
        ::close(fd);
    }
    printLoad("at the start");
    for (size_t l = 0; l < lists.size(); ++l) {
        const ListUnderTest &list = lists[l];
        if (!only.isEmpty() && only != QLatin1String(list.name))
            continue;
        // The screen made, shown and settled on its first page: the time it took.
        QWidget *screen = nullptr;
        const auto open = [&] {
            const auto opened = Bench::Clock::now();
            screen = list.open(&window);
            layout->addWidget(screen);
            screen->show();
            if (!turnUntil([&] { return list.shows(everyTotal[l]); }))
                throw std::runtime_error(std::string(list.name) + ": the list never showed its first page");
            window.repaint();
            return Bench::msSince(opened);
        };
        const auto close = [&] {
            delete screen;
            screen = nullptr;
            QCoreApplication::processEvents();
        };
        const double first = open();
        std::fprintf(stderr, "%s: opened in %.0f ms; \"%s\" matches %d\n", list.name, first,
                     list.text.toUtf8().constData(), list.expectedTotal);
        const QString name = QString::fromLatin1(list.name);
        Bench::figure(QStringLiteral("%1 list first page after opening, first opening").arg(name), first,
                      QStringLiteral("ms"));

        // As a user looks at the list opened before searching (--pause).
        QElapsedTimer looked;
        looked.start();
        while (looked.elapsed() < pauseMs) {
            QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
            QThread::msleep(5);
        }

        // The first searches of the process in this list, each the first of its kind on the
        // list's reader (and for the first list, the first of the process): the long text
        // pasted, then the frequent text and a text of one character typed over it.
        {
            const auto start = Bench::Clock::now();
            list.field()->setText(list.text);
            if (!turnUntil([&] { return list.shows(list.expectedTotal); }))
                throw std::runtime_error(std::string(list.name) + ": the first search never showed its rows");
            window.repaint();
            const double pasted = Bench::msSince(start);
            std::fprintf(stderr, "  first search \"%s\" pasted: %.0f ms\n", list.text.toUtf8().constData(), pasted);
            Bench::figure(QStringLiteral("%1 list first search after opening, \"%2\" pasted").arg(name, list.text), pasted,
                          QStringLiteral("ms"));
        }
        for (const auto &[text, total] : {std::pair(list.frequent, firstTotals[l].first),
                                           std::pair(oneCharacter, firstTotals[l].second)}) {
            const double shown = overLongText(&window, list, text, total, true, gapMs, nullptr);
            std::fprintf(stderr, "  first search \"%s\" typed over \"%s\": %.0f ms\n", text.toUtf8().constData(),
                         list.text.toUtf8().constData(), shown);
            Bench::figure(QStringLiteral("%1 list first search after opening, \"%2\" typed over \"%3\", shown after the last key")
                              .arg(name, text, list.text),
                          shown, QStringLiteral("ms"));
        }
        list.field()->clear();
        if (!turnUntil([&] { return list.shows(everyTotal[l]); }))
            throw std::runtime_error(std::string(list.name) + ": the emptied search never showed every row");
        if (firstOnly) {
            close();
            continue;
        }
        std::vector<double> again;
        std::vector<double> afterWrite;
        for (int run = 0; run < runs; ++run) {
            close();
            again.push_back(open());
        }
        for (int run = 0; run < runs; ++run) {
            close();
            svc->database().exec("INSERT INTO bench_probe (n) VALUES (1)");
            afterWrite.push_back(open());
        }
        std::fprintf(stderr, "  opened again: %s ms; just after a write: %s ms\n", joined(again).constData(),
                     joined(afterWrite).constData());
        Bench::figure(QStringLiteral("%1 list first page after opening, opened again, median").arg(name),
                      Bench::median(again), QStringLiteral("ms"));
        Bench::figure(QStringLiteral("%1 list first page after opening, just after a write, median").arg(name),
                      Bench::median(afterWrite), QStringLiteral("ms"));
        if (prefixes) {
            // Each beginning of the text pasted at once, the list settled in between.
            for (int keys = 1; keys <= list.text.size(); ++keys) {
                const QString prefix = list.text.left(keys);
                const int total = list.count(prefix);
                list.field()->clear();
                turnUntil([&] { return list.shows(everyTotal[l]); });
                const auto start = Bench::Clock::now();
                list.field()->setText(prefix);
                if (!turnUntil([&] { return list.shows(total); }))
                    throw std::runtime_error(std::string(list.name) + ": a pasted search never showed its rows");
                window.repaint();
                std::fprintf(stderr, "  \"%s\" pasted (%d rows): shown in %.0f ms\n", prefix.toUtf8().constData(), total,
                             Bench::msSince(start));
            }
        }
        std::vector<double> times;
        for (int run = 0; run < runs; ++run) {
            times.push_back(typeAndWait(&window, list, everyTotal[l], gapMs));
            std::fprintf(stderr, "  run %d: %.0f ms\n", run + 1, times.back());
        }
        std::fprintf(stderr, "  slowest: %.0f ms\n", *std::max_element(times.begin(), times.end()));
        Bench::figure(QStringLiteral("%1 list search shown after the last key (\"%2\" typed, %3 ms between keys), median")
                          .arg(QString::fromLatin1(list.name), list.text)
                          .arg(gapMs),
                      Bench::median(times), QStringLiteral("ms"));

        // The counter goes before the screen it watches.
        auto frames = std::make_unique<FrameCounter>(&window, list);
        for (int keys = 1; keys <= std::min<int>(3, int(list.shortText.size())); ++keys) {
            const QString text = list.shortText.left(keys);
            const int total = list.count(text);
            for (const bool typed : {true, false}) {
                std::vector<double> shown;
                std::vector<double> resultFrames;
                std::vector<double> waitingFrames;
                for (int run = 0; run < runs; ++run) {
                    shown.push_back(overLongText(&window, list, text, total, typed, gapMs, frames.get()));
                    resultFrames.push_back(frames->result() + frames->waiting());
                    waitingFrames.push_back(frames->waiting());
                }
                const char *how = typed ? "typed" : "pasted";
                std::fprintf(stderr, "  \"%s\" (%d rows) %s over \"%s\": %s ms; frames painted %s, of them while loading %s\n",
                             text.toUtf8().constData(), total, how, list.text.toUtf8().constData(), joined(shown).constData(),
                             joined(resultFrames).constData(), joined(waitingFrames).constData());
                const QString what = QStringLiteral("%1 list search of \"%2\" %3 over \"%4\"")
                                         .arg(QString::fromLatin1(list.name), text, QString::fromLatin1(how), list.text);
                Bench::figure(what + QStringLiteral(", shown after the last key, median"), Bench::median(shown),
                              QStringLiteral("ms"));
                Bench::figure(what + QStringLiteral(", shown after the last key, slowest"),
                              *std::max_element(shown.begin(), shown.end()), QStringLiteral("ms"));
                Bench::figure(what + QStringLiteral(", frames the list painted from the last key until it settled, most"),
                              *std::max_element(resultFrames.begin(), resultFrames.end()), QStringLiteral("frames"));
            }
        }
        frames.reset();

        // The frequent text: its page, then its whole count.
        const int frequentTotal = firstTotals[l].first;
        std::vector<double> pages;
        std::vector<double> counts;
        std::vector<double> longestSteps;
        std::vector<double> busiestSteps;
        for (int run = 0; run < runs; ++run) {
            const PageAndCount shown = frequentOverLongText(&window, list, frequentTotal, gapMs);
            pages.push_back(shown.page);
            if (shown.count >= 0)
                counts.push_back(shown.count);
            longestSteps.push_back(shown.longestStep);
            busiestSteps.push_back(shown.busiestStep);
        }
        std::fprintf(stderr, "  longest interface steps: %s ms (processor time in the busiest: %s ms)\n",
                     joined(longestSteps).constData(), joined(busiestSteps).constData());
        std::fprintf(stderr, "  \"%s\" (%d rows) typed over \"%s\": page %s ms, whole count %s ms%s\n",
                     list.frequent.toUtf8().constData(), frequentTotal, list.text.toUtf8().constData(),
                     joined(pages).constData(), joined(counts).constData(),
                     int(counts.size()) < runs ? " (not shown in every run)" : "");
        const QString frequent = QStringLiteral("%1 list frequent text \"%2\" (%3 rows) typed over \"%4\"")
                                     .arg(name, list.frequent)
                                     .arg(frequentTotal)
                                     .arg(list.text);
        Bench::figure(frequent + QStringLiteral(", page shown after the last key, median"), Bench::median(pages),
                      QStringLiteral("ms"));
        Bench::figure(frequent + QStringLiteral(", page shown after the last key, slowest"),
                      *std::max_element(pages.begin(), pages.end()), QStringLiteral("ms"));
        Bench::figure(frequent + QStringLiteral(" with its whole count, longest interface step, slowest run"),
                      *std::max_element(longestSteps.begin(), longestSteps.end()), QStringLiteral("ms"));
        Bench::figure(frequent + QStringLiteral(" with its whole count, longest interface step, median of the runs"),
                      Bench::median(longestSteps), QStringLiteral("ms"));
        Bench::figure(frequent + QStringLiteral(" with its whole count, most processor time of the interface thread in one step"),
                      *std::max_element(busiestSteps.begin(), busiestSteps.end()), QStringLiteral("ms"));
        if (int(counts.size()) == runs) {
            Bench::figure(frequent + QStringLiteral(", whole count shown after the last key, median"),
                          Bench::median(counts), QStringLiteral("ms"));
            Bench::figure(frequent + QStringLiteral(", whole count shown after the last key, slowest"),
                          *std::max_element(counts.begin(), counts.end()), QStringLiteral("ms"));
        }

        // The first search after the interface language is switched (to Arabic and back).
        for (const QString &code : {QStringLiteral("ar"), QStringLiteral("en")}) {
            switchLanguage(app, code);
            const double shown = overLongText(&window, list, list.frequent, frequentTotal, true, gapMs, nullptr);
            std::fprintf(stderr, "  first search after switching to \"%s\": %.0f ms\n", code.toUtf8().constData(), shown);
            Bench::figure(QStringLiteral("%1 list first search after switching the language to \"%2\", \"%3\" typed over \"%4\", shown after the last key")
                              .arg(name, code, list.frequent, list.text),
                          shown, QStringLiteral("ms"));
        }
        close();
    }
    printLoad("at the end");
    Router::setInstance(nullptr);
    return 0;
}

} // namespace

int main(int argc, char **argv)
{
    DateTimes::cacheLocalTimeZone();
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    qInstallMessageHandler(quietMessages);
    TimedApplication application(argc, argv);
    Theme::apply(application);
    Language::setCurrent(QStringLiteral("en"));
    try {
        int runs = 5;
        int gapMs = kQuickKeyGapMs;
        QString only;
        QString store;
        QString shortText;
        bool prefixes = false;
        bool cold = false;
        bool firstOnly = false;
        int pauseMs = 0;
        const QStringList args = application.arguments().mid(1);
        for (int i = 0; i < args.size(); ++i) {
            if (args[i] == QLatin1String("--runs") && i + 1 < args.size())
                runs = std::max(1, args[++i].toInt());
            else if (args[i] == QLatin1String("--gap") && i + 1 < args.size())
                gapMs = std::max(1, args[++i].toInt());
            else if (args[i] == QLatin1String("--prefixes"))
                prefixes = true;
            else if (args[i] == QLatin1String("--cold"))
                cold = true;
            else if (args[i] == QLatin1String("--first-only"))
                firstOnly = true;
            else if (args[i] == QLatin1String("--pause") && i + 1 < args.size())
                pauseMs = std::max(0, args[++i].toInt());
            else if (args[i] == QLatin1String("--only") && i + 1 < args.size())
                only = args[++i];
            else if (args[i] == QLatin1String("--short") && i + 1 < args.size())
                shortText = args[++i];
            else if (!args[i].startsWith(QLatin1Char('-')) && store.isEmpty())
                store = args[i];
            else {
                std::fprintf(stderr, "usage: bench_list_search [--runs N] [--gap MS] [--prefixes] [--cold] [--first-only] [--pause MS] [--only purchases|sales|vouchers|products] [--short TEXT] [store]\n");
                return 2;
            }
        }
        QTemporaryDir tmp;
        const QString path = !store.isEmpty() ? QFileInfo(store).absoluteFilePath() : tmp.filePath(QStringLiteral("sarvo.db"));
        AppPaths::setSupportDir(QFileInfo(path).absolutePath());
        return runBenchmark(path, runs, gapMs, only, prefixes, shortText, cold, firstOnly, pauseMs);
    } catch (const std::exception &e) {
        std::fprintf(stderr, "bench_list_search: %s\n", e.what());
        return 1;
    }
}
