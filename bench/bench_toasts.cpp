// Where toasts stand, over crowded pages (offscreen, 1024 x 768).
//
//   bench_toasts [--runs N]
//
// A page of a list of rows, each with three buttons and a field, over a bar of buttons
// (about 200 controls shown, the rows scrolled part of them), with room for a toast at
// the trailing side; the same page with no room anywhere (a grid of buttons over the
// whole window); and a page of what is read: a table of 2,000 rows of six cells beside a
// column of 40 labels, the table's rows in view filling its side. Figures: the time to
// find the place of a stack of three toasts and of one message (the page looked through
// and the place found), median of the runs; what the window pays each time the page
// changes under the toasts.
#include "bench_support.h"

#include "widgets/alert_places.h"

#include <QApplication>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QTableWidget>
#include <QVBoxLayout>

#include <cstdio>

namespace {

// A list page: rows of a name, a field and three buttons at the leading side, scrolled,
// over a bar of buttons; the trailing side of the rows holds only their names.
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

// No room anywhere: buttons over the whole window.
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

double placing(QWidget *window, const QSize &size, int runs)
{
    std::vector<double> times;
    for (int i = 0; i < runs; ++i) {
        const Bench::Clock::time_point start = Bench::Clock::now();
        const AlertPlaces::Areas areas = AlertPlaces::areasOf(window, 20);
        const QPoint place = AlertPlaces::placeFor(areas, size, AlertPlaces::trailingCorner(areas.room, size, false));
        times.push_back(Bench::msSince(start));
        if (place.x() < 0)
            std::fprintf(stderr, "no place\n");
    }
    return Bench::median(times);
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
    const QSize stack(300, 3 * 92 - 12);
    const QSize message(320, 48);
    for (const auto &[name, build] : {std::pair<const char *, void (*)(QWidget *)>{"list page", buildList},
                                      std::pair<const char *, void (*)(QWidget *)>{"page without room", buildFull},
                                      std::pair<const char *, void (*)(QWidget *)>{"page of rows and labels", buildReadPage}}) {
        QWidget window;
        window.resize(1024, 768);
        build(&window);
        window.show();
        QApplication::processEvents();
        const AlertPlaces::Areas areas = AlertPlaces::areasOf(&window, 20);
        std::fprintf(stderr, "%s: %lld controls and %lld texts shown\n", name, static_cast<long long>(areas.controls.size()),
                     static_cast<long long>(areas.texts.size()));
        Bench::figure(QStringLiteral("place of three toasts over a %1").arg(QString::fromLatin1(name)),
                      placing(&window, stack, runs), QStringLiteral("ms"));
        Bench::figure(QStringLiteral("place of a message over a %1").arg(QString::fromLatin1(name)),
                      placing(&window, message, runs), QStringLiteral("ms"));
    }
    return 0;
}
