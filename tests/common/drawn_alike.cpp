#include "drawn_alike.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QEvent>
#include <QImage>
#include <QWidget>

#include <vector>

bool drawnAlike(QWidget *shown, QWidget *fresh)
{
    fresh->setParent(shown->parentWidget());
    fresh->setGeometry(shown->geometry());
    fresh->show();
    // Both laid out as they stand before they are drawn.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
    const QImage drawn = shown->grab().toImage();
    const QImage made = fresh->grab().toImage();
    fresh->hide();
    return !drawn.isNull() && drawn == made;
}

void expectRowsDrawnAsNew(const QList<QWidget *> &rows,
                          const std::function<std::unique_ptr<QWidget>(QWidget *row, int index)> &make)
{
    // The rows made anew stay until all are compared, as the list's own rows do.
    std::vector<std::unique_ptr<QWidget>> fresh;
    for (int i = 0; i < rows.size(); ++i) {
        fresh.push_back(make(rows.at(i), i));
        EXPECT_TRUE(drawnAlike(rows.at(i), fresh.back().get())) << "row " << i;
    }
}
