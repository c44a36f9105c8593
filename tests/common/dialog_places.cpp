/*
 * Records where a dialog's card and controls lie and tells two such records apart. A test settles
 * the dialog first, takes the places before and after its action, and expects an empty text from
 * the comparison; places taken during the opening animation could differ without any action.
 */
#include "dialog_places.h"

#include "test_support.h"
#include "widgets/card_effect.h"
#include "widgets/overlay_dialog.h"

#include <gtest/gtest.h>

#include <QFrame>
#include <QTest>

namespace {
QString rectText(const QRect &r)
{
    return QStringLiteral("%1,%2 %3x%4").arg(r.x()).arg(r.y()).arg(r.width()).arg(r.height());
}
} // namespace

DialogPlaces dialogPlaces(const OverlayDialog *dialog, const QStringList &names)
{
    DialogPlaces places;
    places.card = dialog->card()->geometry();
    for (const QString &name : names) {
        const QWidget *control = dialog->findChild<QWidget *>(name);
        EXPECT_TRUE(control && control->isVisible()) << name.toStdString();
        // The expectation above does not stop the function, so a missing control is skipped here,
        // while a hidden one is still recorded.
        if (control)
            places.controls.insert(name, QRect(control->mapTo(dialog, QPoint(0, 0)), control->size()));
    }
    return places;
}

std::string movedPlaces(const DialogPlaces &before, const DialogPlaces &after, const OverlayDialog *dialog)
{
    QStringList moved;
    // Only the corner counts for the card: it may grow from 400x300 to 400x340 in place. Controls
    // are compared with their size.
    if (after.card.topLeft() != before.card.topLeft())
        moved << QStringLiteral("card %1 -> %2").arg(rectText(before.card), rectText(after.card));
    for (auto it = before.controls.cbegin(); it != before.controls.cend(); ++it) {
        // A control missing from `after` reads as an empty rectangle and is listed as moved to
        // "0,0 0x0".
        const QRect now = after.controls.value(it.key());
        if (now != it.value())
            moved << QStringLiteral("%1 %2 -> %3").arg(it.key(), rectText(it.value()), rectText(now));
    }
    if (!dialog->rect().contains(after.card))
        moved << QStringLiteral("card %1 outside %2").arg(rectText(after.card), rectText(dialog->rect()));
    return moved.join(QLatin1Char('\n')).toStdString();
}

void settleDialog(OverlayDialog *dialog)
{
    EXPECT_TRUE(eventually([dialog] { return dialog->cardEffect()->opacity() == 1.0 && dialog->cardEffect()->scale() == 1.0; }));
    // The layouts settle, later on a busy machine: every control of the card stands where it
    // stood 50 ms before.
    const auto shape = [dialog] {
        QStringList places{rectText(dialog->card()->geometry())};
        // Hidden children are left out, so one that appears or vanishes changes the list and
        // counts as movement.
        for (const QWidget *child : dialog->card()->findChildren<QWidget *>())
            if (child->isVisible())
                places << rectText(QRect(child->mapTo(dialog, QPoint(0, 0)), child->size()));
        return places;
    };
    QStringList last = shape();
    // Gives up quietly after 40 rounds, about two seconds, if the layout still moves.
    for (int round = 0; round < 40; ++round) {
        QTest::qWait(50);
        const QStringList now = shape();
        if (now == last)
            return;
        last = now;
    }
}
