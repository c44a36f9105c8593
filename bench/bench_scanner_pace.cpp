// How a keyboard-wedge scanner's keys and a person's reach the interface thread of a busy
// machine, and what the selling and purchase screens' listener makes of them in a focused
// text field (offscreen).
//
//   bench_scanner_pace [--codes N] [--typed M] [--load THREADS] [--busy MS]
//
// A thread types, one after the other, N codes of 13 digits and Enter at each of a
// scanner's paces (a key every 5, 10 and 20 ms), then M times "100" and Enter at each of
// a person's paces (a key every 40 and 80 ms), each key carrying the time it was pressed, into a
// window whose text field has the focus. THREADS other threads keep the processors busy
// (default: none; the machine's own load counts), and the interface thread works up to MS
// at a time (default 30) every 50 ms, as a window drawing its pages does. Figures: the
// longest gap and the 99th percentile between two keys of a code as the interface thread
// hears them (the keys carry the times they were pressed); the codes the listener took
// whole at each pace, those of which a character was left in the field, and those of which
// one showed in the field for a moment (and was taken back); at each of the person's paces,
// "100" typed into the field, taken for a code, and how long after its key a typed
// character shows in the field (median, 95th percentile, longest; none shows of one taken
// for a code); the machine's load over the last minute.
#include "bench_support.h"

#include "widgets/barcode_scanner_listener.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QKeyEvent>
#include <QLineEdit>
#include <QRandomGenerator>
#include <QThread>
#include <QTimer>
#include <QVBoxLayout>
#include <QWindow>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <thread>
#include <iterator>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;
const Clock::time_point kOrigin = Clock::now();

// Milliseconds since the bench started, on the clock the typed keys are stamped with
// (away from 0, which reads as "no time of its own").
qint64 nowMs()
{
    return 1000000 + std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - kOrigin).count();
}

// Every key press the window is handed: when the interface thread got to it, and the time
// it carries.
class Arrivals : public QObject
{
public:
    struct Key
    {
        qint64 heard = 0;
        bool enter = false;
    };
    explicit Arrivals(QWindow *window) : m_window(window) {}
    std::vector<Key> keys;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (watched == m_window && event->type() == QEvent::KeyPress) {
            auto *key = static_cast<QKeyEvent *>(event);
            keys.push_back({nowMs(), key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter});
        }
        return false;
    }

private:
    QWindow *m_window;
};

double percentile(std::vector<double> values, double p)
{
    if (values.empty())
        return 0;
    std::sort(values.begin(), values.end());
    const size_t at = std::min(values.size() - 1, size_t(p / 100.0 * double(values.size())));
    return values[at];
}

double loadAverage()
{
    QFile file(QStringLiteral("/proc/loadavg"));
    if (!file.open(QIODevice::ReadOnly))
        return -1;
    return QString::fromLatin1(file.readAll()).section(QLatin1Char(' '), 0, 0).toDouble();
}

// Keys typed from a thread of their own at their moments, each stamped with the time it
// was pressed; the thread may be held up by the machine's load, as the window system's is.
void typeFromThread(QWindow *window, const QString &text, int gapMs, std::vector<qint64> &pressed)
{
    const qint64 start = nowMs() + 5;
    pressed.clear();
    const QString keys = text + QLatin1Char('\r');
    for (qsizetype i = 0; i < keys.size(); ++i) {
        const qint64 at = start + i * gapMs;
        std::this_thread::sleep_until(kOrigin + std::chrono::milliseconds(at - 1000000));
        const QChar c = keys[i];
        const bool enter = c == QLatin1Char('\r');
        pressed.push_back(at);
        for (const QEvent::Type type : {QEvent::KeyPress, QEvent::KeyRelease}) {
            auto *event = new QKeyEvent(type, enter ? int(Qt::Key_Return) : c.unicode(), Qt::NoModifier, QString(c));
            event->setTimestamp(quint64(at));
            QCoreApplication::postEvent(window, event);
        }
    }
}

} // namespace

int main(int argc, char **argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    int codeCount = 60;
    int typedCount = 60;
    int loadThreads = 0;
    int busyMs = 30;
    const QStringList args = QApplication::arguments();
    const auto option = [&args](const char *name, int &value) {
        if (const qsizetype at = args.indexOf(QString::fromLatin1(name)); at > 0 && at + 1 < args.size())
            value = args[at + 1].toInt();
    };
    option("--codes", codeCount);
    option("--typed", typedCount);
    option("--load", loadThreads);
    option("--busy", busyMs);

    QWidget window;
    window.resize(800, 600);
    auto *field = new QLineEdit;
    auto *layout = new QVBoxLayout(&window);
    layout->addWidget(field);
    window.show();
    window.activateWindow();
    field->setFocus();
    QElapsedTimer settle;
    settle.start();
    while (QApplication::focusWidget() != field && settle.elapsed() < 5000)
        QApplication::processEvents(QEventLoop::AllEvents, 50);
    if (QApplication::focusWidget() != field) {
        std::fprintf(stderr, "the field took no focus\n");
        return 1;
    }

    BarcodeScannerListener listener(&window);
    QStringList scanned;
    QObject::connect(&listener, &BarcodeScannerListener::scanned, &window, [&](const QString &code) { scanned << code; });
    // When each length of the field's text was first shown.
    std::vector<qint64> shownAt;
    bool showedAny = false;
    QObject::connect(field, &QLineEdit::textChanged, &window, [&](const QString &text) {
        if (!text.isEmpty())
            showedAny = true;
        while (shownAt.size() < size_t(text.size()))
            shownAt.push_back(nowMs());
    });
    // Installed after the listener, so it hears each key first, as the window hands it.
    QWindow *handle = window.windowHandle();
    Arrivals arrivals(handle);
    qApp->installEventFilter(&arrivals);

    // The window's own work.
    QTimer busy;
    QObject::connect(&busy, &QTimer::timeout, &window, [busyMs] {
        const int ms = int(QRandomGenerator::global()->bounded(busyMs + 1));
        const auto until = Clock::now() + std::chrono::milliseconds(ms);
        while (Clock::now() < until) {
        }
    });
    if (busyMs > 0)
        busy.start(50);

    std::atomic_bool done{false};
    std::vector<std::thread> load;
    for (int i = 0; i < loadThreads; ++i)
        load.emplace_back([&done] {
            volatile quint64 spin = 0;
            while (!done.load(std::memory_order_relaxed))
                spin = spin + 1;
        });

    // A key event made here first: the first one makes the keyboard device, a child of
    // the application, which only this thread may make.
    { QKeyEvent made(QEvent::KeyPress, Qt::Key_0, Qt::NoModifier, QStringLiteral("0")); }

    struct Outcome
    {
        bool scannedWhole = false; // the listener handed over exactly the typed text
        bool leftInField = false;  // the field holds a character of it afterwards
        bool showed = false;       // a character of it showed in the field meanwhile
        QString fieldText;
    };
    std::vector<qint64> pressed;
    // Types one entry and waits until the listener holds nothing more of it.
    const auto typeOne = [&](const QString &text, int gapMs) {
        field->clear();
        shownAt.clear();
        showedAny = false;
        scanned.clear();
        std::atomic_bool typing{true};
        std::thread typer([&] {
            typeFromThread(handle, text, gapMs, pressed);
            typing = false;
        });
        while (typing.load())
            QApplication::processEvents(QEventLoop::AllEvents, 5);
        typer.join();
        QElapsedTimer tail;
        tail.start();
        while (tail.elapsed() < 2000 && (tail.elapsed() < 60 || !listener.held().isEmpty()))
            QApplication::processEvents(QEventLoop::AllEvents, 5);
        const qint64 quiet = nowMs() + 60;
        while (nowMs() < quiet)
            QApplication::processEvents(QEventLoop::AllEvents, 5);
        Outcome outcome;
        outcome.scannedWhole = scanned == QStringList{text};
        outcome.fieldText = field->text();
        outcome.leftInField = !outcome.fieldText.isEmpty();
        outcome.showed = showedAny;
        return outcome;
    };

    const int paces[] = {5, 10, 20};
    int left = 0;
    int showed = 0;
    for (const int pace : paces) {
        int whole = 0;
        for (int i = 0; i < codeCount; ++i) {
            QString code;
            for (int d = 0; d < 13; ++d)
                code += QChar(u'0' + int(QRandomGenerator::global()->bounded(10)));
            const Outcome outcome = typeOne(code, pace);
            whole += outcome.scannedWhole ? 1 : 0;
            left += outcome.leftInField ? 1 : 0;
            showed += outcome.showed ? 1 : 0;
            QThread::msleep(20);
        }
        Bench::figure(QStringLiteral("codes taken whole at %1 ms a key").arg(pace), 100.0 * whole / std::max(codeCount, 1),
                      QStringLiteral("%"));
    }
    // Gaps between the keys of one code (its characters and its Enter), the scanner's only.
    std::vector<double> heardGaps;
    for (size_t i = 1; i < arrivals.keys.size(); ++i) {
        if (arrivals.keys[i - 1].enter)
            continue;
        heardGaps.push_back(double(arrivals.keys[i].heard - arrivals.keys[i - 1].heard));
    }

    // A person's "100" and Enter, at 40 ms a key and at 80 ms.
    struct Typed
    {
        int right = 0;
        int takenForCode = 0;
        std::vector<double> showDelays;
    };
    const int personPaces[] = {40, 80};
    std::vector<Typed> typed(std::size(personPaces));
    for (int i = 0; i < typedCount; ++i) {
        for (size_t p = 0; p < std::size(personPaces); ++p) {
            const QString text = QStringLiteral("100");
            const Outcome outcome = typeOne(text, personPaces[p]);
            typed[p].right += outcome.fieldText == text ? 1 : 0;
            typed[p].takenForCode += outcome.scannedWhole ? 1 : 0;
            for (size_t c = 0; c < size_t(text.size()) && c < shownAt.size() && c < pressed.size(); ++c)
                typed[p].showDelays.push_back(double(shownAt[c] - pressed[c]));
            QThread::msleep(20);
        }
    }
    done = true;
    for (std::thread &t : load)
        t.join();

    Bench::figure(QStringLiteral("scanner key gap as heard, longest"), percentile(heardGaps, 100), QStringLiteral("ms"));
    Bench::figure(QStringLiteral("scanner key gap as heard, 99th percentile"), percentile(heardGaps, 99), QStringLiteral("ms"));
    Bench::figure(QStringLiteral("codes with a character left in the field"), left, QStringLiteral("codes"));
    Bench::figure(QStringLiteral("codes with a character shown in the field for a moment"), showed, QStringLiteral("codes"));
    for (size_t p = 0; p < std::size(personPaces); ++p) {
        const QString pace = QStringLiteral("\"100\" and Enter at %1 ms a key").arg(personPaces[p]);
        Bench::figure(pace + QStringLiteral(" typed into the field"), 100.0 * typed[p].right / std::max(typedCount, 1),
                      QStringLiteral("%"));
        Bench::figure(pace + QStringLiteral(" taken for a code"), typed[p].takenForCode, QStringLiteral("times"));
        const QString shown = QStringLiteral("typed character at %1 ms a key shown after its key, ").arg(personPaces[p]);
        Bench::figure(shown + QStringLiteral("median"), percentile(typed[p].showDelays, 50), QStringLiteral("ms"));
        Bench::figure(shown + QStringLiteral("95th percentile"), percentile(typed[p].showDelays, 95), QStringLiteral("ms"));
        Bench::figure(shown + QStringLiteral("longest"), percentile(typed[p].showDelays, 100), QStringLiteral("ms"));
    }
    Bench::figure(QStringLiteral("load average over the last minute"), loadAverage(), QStringLiteral("runnable"));
    return 0;
}
