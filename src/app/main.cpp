#include "utils/date_time.h"

#include <QApplication>
#include <QMainWindow>

int main(int argc, char *argv[])
{
    DateTimes::cacheLocalTimeZone();
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Sarvo Kassor"));
    QApplication::setOrganizationName(QStringLiteral("Sarvo"));
    QMainWindow window;
    window.setMinimumSize(1000, 800);
    window.showMaximized();
    return app.exec();
}
