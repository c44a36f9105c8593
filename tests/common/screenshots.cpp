/*
 * Grabs a widget into PNG files, either once as it stands or once per requested size, and puts its
 * own size back afterwards.
 */
#include "screenshots.h"

#include <QDir>
#include <QTest>
#include <QWidget>

QString screenshotFolder()
{
    return qEnvironmentVariable("SARVO_SCREENSHOTS");
}

void saveScreenshot(QWidget *widget, const QString &name, int waitMs, const QString &folder, const QList<QSize> &sizes)
{
    if (folder.isEmpty() || !widget)
        return;
    QDir().mkpath(folder);
    if (waitMs > 0)
        QTest::qWait(waitMs);
    const QDir dir(folder);
    if (sizes.isEmpty()) {
        widget->grab().save(dir.filePath(name + QStringLiteral(".png")));
        return;
    }
    const QSize own = widget->size();
    for (const QSize &size : sizes) {
        widget->resize(size);
        QTest::qWait(100);
        // The name carries the width alone, so sizes passed together need different widths or the
        // later picture replaces the earlier.
        widget->grab().save(dir.filePath(name + QStringLiteral("_%1.png").arg(size.width())));
    }
    widget->resize(own);
}
