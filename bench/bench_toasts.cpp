// What a toast costs the window (offscreen, 1024 x 768, laid out as the program's window:
// a page over the message strip).
//
//   bench_toasts [--runs N]
//
// Pages: a list of rows, each with three buttons and a field, over a bar of buttons
// (about 200 controls, scrolled); a grid of buttons over the whole page; a table of 2,000
// rows of six cells beside a column of 40 labels. On each, a toast of the alert stack
// and a screen's message come and go, three toasts at once, and a dozen at once.
// Figures: the time to show one toast and take it away again (the strip arranged),
// median of the runs; the time to arrange a dozen; and what the page paid for them: how
// many of its widgets were moved or resized and how many of its layouts ran again
// (both must be 0: a toast stands in the strip the window always keeps).
#include "bench_support.h"

#include "services/alert_stack.h"
#include "widgets/floating_message.h"
#include "widgets/message_strip.h"

#include <QApplication>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QTableWidget>
#include <QTimer>
#include <QVBoxLayout>

#include <cstdio>

namespace {

// A list page: rows of a field and three buttons, scrolled, over a bar of buttons.
void buildList(QWidget *page)
{
    auto *layout = new QVBoxLayout(page);
    auto *scroll = new QScrollArea;
    scroll->setWidgetResizable(true);
    auto *rows = new QWidget;
    auto *rowsLayout = new QVBoxLayout(rows);
    for (int i = 0; i < 60; ++i) {
        auto *row = new QHBoxLayout;
        for (int b = 0; b < 3; ++b)
            row->addWidget(new QPushButton(QStringLiteral("Do %1").arg(b)));
        row->addWidget(new QLineEdit);
        row->addStretch(1);
        rowsLayout->addLayout(row);
    }
    scroll->setWidget(rows);
    layout->addWidget(scroll, 1);
    auto *bar = new QHBoxLayout;
    for (int b = 0; b < 6; ++b)
        bar->addWidget(new QPushButton(QStringLiteral("Pay %1").arg(b)));
    layout->addLayout(bar);
}

// No room anywhere: buttons over the whole page.
void buildFull(QWidget *page)
{
    auto *grid = new QGridLayout(page);
    for (int r = 0; r < 16; ++r) {
        for (int c = 0; c < 12; ++c)
            grid->addWidget(new QPushButton(QStringLiteral("%1").arg(r * 12 + c)), r, c);
    }
}

// What is read: a long table beside a column of labels.
void buildReadPage(QWidget *page)
{
    auto *layout = new QHBoxLayout(page);
    auto *table = new QTableWidget(2000, 6);
    for (int row = 0; row < table->rowCount(); ++row)
        for (int column = 0; column < table->columnCount(); ++column)
            table->setItem(row, column, new QTableWidgetItem(QStringLiteral("%1.50").arg(row + column)));
    layout->addWidget(table, 2);
    auto *labels = new QVBoxLayout;
    for (int i = 0; i < 40; ++i)
        labels->addWidget(new QLabel(QStringLiteral("Figure %1: 1,250.00").arg(i)));
    layout->addLayout(labels, 1);
}

// Counts what the page's widgets are made to do: moves and resizes, layouts run again.
class PageWatch : public QObject
{
public:
    explicit PageWatch(QWidget *page)
        : m_page(page)
    {
        qApp->installEventFilter(this);
    }
    ~PageWatch() override { qApp->removeEventFilter(this); }
    int moved = 0;
    int laidOut = 0;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        auto *widget = qobject_cast<QWidget *>(watched);
        if (widget && (widget == m_page || m_page->isAncestorOf(widget))) {
            if (event->type() == QEvent::Move || event->type() == QEvent::Resize)
                ++moved;
            else if (event->type() == QEvent::LayoutRequest)
                ++laidOut;
        }
        return false;
    }

private:
    QWidget *m_page;
};

// The strip arranged, what went deleted.
void settle()
{
    for (int i = 0; i < 3; ++i) {
        QApplication::processEvents();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
}

} // namespace

int main(int argc, char **argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    int runs = 50;
    const QStringList args = QApplication::arguments();
    if (const qsizetype at = args.indexOf(QStringLiteral("--runs")); at > 0 && at + 1 < args.size())
        runs = args[at + 1].toInt();
    const MessageData printing{QStringLiteral("Printing"), QStringLiteral("Saved, but not printed: no printer")};
    for (const auto &[name, build] : {std::pair<const char *, void (*)(QWidget *)>{"list page", buildList},
                                      std::pair<const char *, void (*)(QWidget *)>{"page of buttons", buildFull},
                                      std::pair<const char *, void (*)(QWidget *)>{"page of rows and labels", buildReadPage}}) {
        const QString page = QString::fromLatin1(name);
        QWidget window;
        auto *layout = new QVBoxLayout(&window);
        layout->setContentsMargins(0, 0, 0, 0);
        layout->setSpacing(0);
        auto *content = new QWidget;
        build(content);
        layout->addWidget(content, 1);
        auto *strip = new MessageStrip;
        layout->addWidget(strip);
        AlertStack stack;
        strip->showAlertsOf(stack);
        window.resize(1024, 768);
        window.show();
        settle();

        PageWatch watch(content);
        std::vector<double> shown, gone;
        for (int i = 0; i < runs; ++i) {
            Bench::Clock::time_point start = Bench::Clock::now();
            const QString id = stack.showAlert(printing, true);
            settle();
            shown.push_back(Bench::msSince(start));
            start = Bench::Clock::now();
            stack.removeAlert(id);
            settle();
            gone.push_back(Bench::msSince(start));
        }
        Bench::figure(QStringLiteral("a toast shown over a %1").arg(page), Bench::median(shown), QStringLiteral("ms"));
        Bench::figure(QStringLiteral("a toast taken away over a %1").arg(page), Bench::median(gone), QStringLiteral("ms"));

        // Three toasts and a screen's message at once, then gone by their times.
        for (int i = 0; i < 3; ++i)
            stack.showAlert(printing, i % 2 == 0);
        FloatingMessage::show(content, QStringLiteral("Saved successfully"), FloatingMessage::Kind::Success);
        settle();
        for (const QString &id : stack.ids())
            stack.removeAlert(id);
        for (QTimer *timer : strip->findChildren<QTimer *>(QStringLiteral("floatingMessageTimer")))
            timer->start(0);
        settle();

        // A dozen at once: the strip shows what its width holds and counts the rest.
        std::vector<double> crowded;
        for (int i = 0; i < std::max(1, runs / 5); ++i) {
            const Bench::Clock::time_point start = Bench::Clock::now();
            for (int t = 0; t < 12; ++t)
                stack.showAlert({QStringLiteral("Stock"), QStringLiteral("Item %1 is running low").arg(t)}, false);
            settle();
            crowded.push_back(Bench::msSince(start));
            if (i == 0)
                std::fprintf(stderr, "%s: %lld of 12 toasts in view, %d counted\n", name,
                             static_cast<long long>(strip->inView().size()), strip->countedOut());
            for (const QString &id : stack.ids())
                stack.removeAlert(id);
            settle();
        }
        Bench::figure(QStringLiteral("a dozen toasts shown over a %1").arg(page), Bench::median(crowded), QStringLiteral("ms"));
        Bench::figure(QStringLiteral("widgets of the %1 moved or resized by toasts").arg(page), watch.moved, QStringLiteral("count"));
        Bench::figure(QStringLiteral("layouts of the %1 run again for toasts").arg(page), watch.laidOut, QStringLiteral("count"));
    }
    return 0;
}
