// How a keyboard-wedge scanner's keys reach the interface thread of a busy machine, and
// what the selling and purchase screens' listener makes of them in a focused text field
// (offscreen).
//
//   bench_scanner_pace [--codes N] [--load THREADS] [--busy MS]
//
// A thread types N codes of 13 digits and Enter (150 ms apart), the first half a key every
// 5 ms and the second every 10 ms, each key carrying the time it was pressed, into a window
// whose text field has the focus. THREADS other threads keep the processors busy (default:
// none; the machine's own load counts), and the interface thread works up to MS at a time
// (default 30) every 50 ms, as a window drawing its pages does. Figures: the longest gap and
// the 99th percentile between two keys of a code as the interface thread hears them (the keys
// carry the times they were pressed, 5 or 10 ms apart); the codes the listener took whole,
// and those of which any character reached the field; the machine's load over the last
// minute.
#include "bench_support.h"

#include "widgets/barcode_scanner_listener.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QKeyEvent>
#include <QLineEdit>
#include <QRandomGenerator>
#include <QTimer>
#include <QVBoxLayout>
#include <QWindow>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <thread>
#include <vector>

namespace {

// Every key press the window is handed: when the interface thread got to it, and the time
// it carries.
class Arrivals : public QObject
{
public:
    struct Key
    {
        qint64 heard = 0;
        quint64 pressed = 0;
        bool enter = false;
    };
    explicit Arrivals(QWindow *window) : m_window(window) { m_clock.start(); }
    std::vector<Key> keys;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (watched == m_window && event->type() == QEvent::KeyPress) {
            auto *key = static_cast<QKeyEvent *>(event);
            keys.push_back({m_clock.elapsed(), quint64(key->timestamp()),
                            key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter});
        }
        return false;
    }

private:
    QWindow *m_window;
    QElapsedTimer m_clock;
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

} // namespace

int main(int argc, char **argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    int codeCount = 200;
    int loadThreads = 0;
    int busyMs = 30;
    const QStringList args = QApplication::arguments();
    const auto option = [&args](const char *name, int &value) {
        if (const qsizetype at = args.indexOf(QString::fromLatin1(name)); at > 0 && at + 1 < args.size())
            value = args[at + 1].toInt();
    };
    option("--codes", codeCount);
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
    int taken = 0;
    QStringList typed;
    QObject::connect(&listener, &BarcodeScannerListener::scanned, &window, [&](const QString &code) {
        if (typed.contains(code))
            ++taken;
    });
    int leaked = 0;
    QObject::connect(field, &QLineEdit::textChanged, &window, [&](const QString &text) {
        if (!text.isEmpty())
            ++leaked;
        field->clear();
    });
    // Installed after the listener, so it hears each key first, as the window hands it.
    QWindow *handle = window.windowHandle();
    Arrivals arrivals(handle);
    qApp->installEventFilter(&arrivals);

    // The window's own work.
    QTimer busy;
    QObject::connect(&busy, &QTimer::timeout, &window, [busyMs] {
        const int ms = int(QRandomGenerator::global()->bounded(busyMs + 1));
        const auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
        while (std::chrono::steady_clock::now() < until) {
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

    for (int i = 0; i < codeCount; ++i) {
        QString code;
        for (int d = 0; d < 13; ++d)
            code += QChar(u'0' + int(QRandomGenerator::global()->bounded(10)));
        typed << code;
    }
    // A key event made here first: the first one makes the keyboard device, a child of
    // the application, which only this thread may make.
    { QKeyEvent made(QEvent::KeyPress, Qt::Key_0, Qt::NoModifier, QStringLiteral("0")); }
    std::atomic_bool typing{true};
    std::thread scanner([&] {
        // The scanner's own clock stamps each key when it is pressed; the thread that hands
        // it to the window may be held up by the machine's load, as the window system's is.
        const auto start = std::chrono::steady_clock::now();
        qint64 at = 0;
        for (int i = 0; i < codeCount; ++i) {
            const int gap = i < codeCount / 2 ? 5 : 10;
            const QString keys = typed[i] + QLatin1Char('\r');
            for (const QChar c : keys) {
                std::this_thread::sleep_until(start + std::chrono::milliseconds(at));
                const bool enter = c == QLatin1Char('\r');
                for (const QEvent::Type type : {QEvent::KeyPress, QEvent::KeyRelease}) {
                    auto *event = new QKeyEvent(type, enter ? int(Qt::Key_Return) : c.unicode(), Qt::NoModifier, QString(c));
                    event->setTimestamp(quint64(1000000 + at));
                    QCoreApplication::postEvent(handle, event);
                }
                at += gap;
            }
            at += 150;
        }
        typing = false;
    });
    while (typing.load())
        QApplication::processEvents(QEventLoop::AllEvents, 20);
    scanner.join();
    QElapsedTimer tail;
    tail.start();
    while (tail.elapsed() < 1000)
        QApplication::processEvents(QEventLoop::AllEvents, 20);
    done = true;
    for (std::thread &t : load)
        t.join();

    // Gaps between the keys of one code (its characters and its Enter).
    std::vector<double> heardGaps;
    for (size_t i = 1; i < arrivals.keys.size(); ++i) {
        if (arrivals.keys[i - 1].enter)
            continue;
        heardGaps.push_back(double(arrivals.keys[i].heard - arrivals.keys[i - 1].heard));
    }
    Bench::figure(QStringLiteral("scanner key gap as heard, longest"), percentile(heardGaps, 100), QStringLiteral("ms"));
    Bench::figure(QStringLiteral("scanner key gap as heard, 99th percentile"), percentile(heardGaps, 99), QStringLiteral("ms"));
    Bench::figure(QStringLiteral("codes taken whole in a focused field"), 100.0 * taken / std::max(codeCount, 1), QStringLiteral("%"));
    Bench::figure(QStringLiteral("codes with a character in the field"), leaked, QStringLiteral("codes"));
    Bench::figure(QStringLiteral("load average over the last minute"), loadAverage(), QStringLiteral("runnable"));
    return 0;
}
