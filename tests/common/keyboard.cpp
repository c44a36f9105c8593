#include "keyboard.h"

#include <QTest>
#include <QWidget>

void typeKeys(QWidget *target, const QString &text, std::optional<Qt::Key> then)
{
    for (const QChar c : text) {
        if (c.unicode() < 128) {
            QTest::keyClick(target, c.toLatin1());
            continue;
        }
        QTest::sendKeyEvent(QTest::Press, target, Qt::Key_unknown, QString(c), Qt::NoModifier);
        QTest::sendKeyEvent(QTest::Release, target, Qt::Key_unknown, QString(c), Qt::NoModifier);
    }
    if (then)
        QTest::keyClick(target, *then);
}
