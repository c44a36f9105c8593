#pragma once

#include <QList>

#include <functional>
#include <memory>

class QWidget;

// Whether `shown`, a widget on screen (a list's row filled again for another document),
// is drawn pixel for pixel as `fresh` (a row made anew for that document), once `fresh`
// is placed where `shown` is: with its parent, in its place and of its size. `fresh`
// stays there, hidden; its owner removes it.
bool drawnAlike(QWidget *shown, QWidget *fresh);

// Fails the test (without stopping it) for every row of `rows` (a list's rows, filled again
// for other documents) not drawn as the row `make` makes anew for the document it shows.
//     expectRowsDrawnAsNew(list->rows(), [](QWidget *row, int i) {
//         return std::make_unique<BondRow>(qobject_cast<BondRow *>(row)->bond(), i, nullptr);
//     });
void expectRowsDrawnAsNew(const QList<QWidget *> &rows,
                          const std::function<std::unique_ptr<QWidget>(QWidget *row, int index)> &make);
