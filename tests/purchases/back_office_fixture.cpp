/*
 * Moves the program to a route, waiting until it is both current and visible, and measures named
 * buttons against the window, collecting every miss so one failure lists them all.
 */
#include "back_office_fixture.h"

#include "app/main_window.h"
#include "screens/router.h"
#include "widgets/overlay_dialog.h"

#include <QAbstractButton>

void BackOfficeTest::open(const QString &route)
{
    ASSERT_TRUE(router().push(route)) << route.toStdString();
    // A failed assertion here returns from open() only; the calling test carries on.
    ASSERT_TRUE(eventually([&] { return router().currentRoute() == route && top()->isVisible(); })) << route.toStdString();
}

void BackOfficeTest::expectInView(const QString &where, const QStringList &buttonNames) const
{
    QList<QWidget *> roots{top()};
    for (OverlayDialog *dialog : openOverlayDialogs())
        roots.append(dialog);
    const QWidget *win = &window();
    QStringList missing;
    for (const QString &name : buttonNames) {
        bool shown = false;
        for (QWidget *root : roots) {
            for (QAbstractButton *button : root->findChildren<QAbstractButton *>(name)) {
                if (!button->isVisible())
                    continue;
                const QRect whole(button->mapTo(win, QPoint(0, 0)), button->size());
                QRect seen = whole & win->rect();
                // Each ancestor clips the rectangle, so a button half scrolled out of its list
                // fails: 30 pixels high with 10 cut off leaves 20, which no longer equals the
                // whole. Siblings drawn on top are not considered.
                for (QWidget *around = button->parentWidget(); around && around != win; around = around->parentWidget())
                    seen &= QRect(around->mapTo(win, QPoint(0, 0)), around->size());
                shown = shown || (!whole.isEmpty() && seen == whole);
            }
        }
        if (!shown)
            missing << name;
    }
    EXPECT_TRUE(missing.isEmpty()) << where.toStdString() << " at " << m_screen.width() << "x" << m_screen.height()
                                   << ": not in view: " << missing.join(QStringLiteral(", ")).toStdString();
}
