/*
 * Checks laid-out widgets for buttons that are cut off and for captions whose ink sits wrongly,
 * and returns one line of text for each find, so an empty list means nothing was found. The button
 * check works from geometry alone, narrowing each button's rectangle by those of its ancestors.
 * The caption check draws each label and looks for dark pixels, so it measures the text as drawn
 * and not the label's box.
 */
#include "window_fit.h"

#include <QAbstractButton>
#include <QAbstractScrollArea>
#include <QImage>
#include <QLabel>
#include <QWidget>

namespace {

// Whether the widget lies in the scrolled page of a scroll area below `root`'s window.
bool scrollsIntoView(const QWidget *widget)
{
    // A scrolled page is a descendant of the area's viewport, so only an ancestor that is itself a
    // viewport counts; a button placed directly on the scroll area is still checked.
    for (const QWidget *w = widget; w && !w->isWindow(); w = w->parentWidget()) {
        const auto *area = qobject_cast<const QAbstractScrollArea *>(w->parentWidget());
        if (area && area->viewport() == w)
            return true;
    }
    return false;
}

QString describe(const QAbstractButton *button, const QRect &inWindow, const QRect &shown)
{
    const auto box = [](const QRect &r) {
        return QStringLiteral("(%1,%2 %3x%4)").arg(r.x()).arg(r.y()).arg(r.width()).arg(r.height());
    };
    return QStringLiteral("%1 \"%2\" at %3, seen %4")
        .arg(button->objectName().isEmpty() ? QString::fromLatin1(button->metaObject()->className())
                                            : button->objectName(),
             button->text(), box(inWindow), shown.isEmpty() ? QStringLiteral("nothing") : box(shown));
}

} // namespace

QStringList primaryButtonsOutsideWindow(const QWidget *root)
{
    QStringList cut;
    if (!root)
        return cut;
    const QWidget *window = root->window();
    QList<const QAbstractButton *> buttons;
    if (const auto *self = qobject_cast<const QAbstractButton *>(root))
        buttons << self;
    for (const QAbstractButton *button : root->findChildren<QAbstractButton *>())
        buttons << button;
    for (const QAbstractButton *button : buttons) {
        if (!button->isVisibleTo(window) || button->window() != window || scrollsIntoView(button))
            continue;
        // What is left of the button once every widget around it has cut it to its own
        // rectangle, up to the window.
        QRect shown = button->rect();
        const QWidget *w = button;
        QPoint offset;
        // Everything is compared in the button's own coordinates: offset grows to the button's
        // position in the current parent, and the parent's rectangle is shifted back by it. A
        // button 100 wide at x 250 in a parent 300 wide keeps 50 visible.
        for (; w != window; w = w->parentWidget()) {
            offset += w->pos();
            shown = shown.intersected(w->parentWidget()->rect().translated(-offset));
        }
        const QRect inWindow = button->rect().translated(offset);
        // A button of no size can equal its own empty intersection, so size is tested apart from
        // the cut.
        if (button->width() <= 0 || button->height() <= 0 || shown != button->rect())
            cut << describe(button, inWindow, shown.translated(offset));
    }
    return cut;
}

QStringList captionsAstray(const QWidget *card, const QList<QLabel *> &captions)
{
    constexpr int kEdgeRoom = 16;
    constexpr int kLeadingSlack = 6;
    QStringList astray;
    for (QLabel *label : captions) {
        // The first and last columns of the label's picture holding dark (text) pixels.
        const QImage picture = label->grab().toImage();
        // These starting values leave first above last when no dark pixel is found, which reports
        // a blank label as astray.
        int first = picture.width();
        int last = -1;
        for (int x = 0; x < picture.width(); ++x)
            for (int y = 0; y < picture.height(); ++y)
                if (picture.pixelColor(x, y).lightness() < 140) {
                    first = qMin(first, x);
                    last = qMax(last, x);
                    break;
                }
        const int left = label->mapTo(card, QPoint(first, 0)).x();
        const int right = label->mapTo(card, QPoint(last, 0)).x();
        // In a label 100 wide, the ink must begin before column 6, or reach column 94 or later
        // when read from the right.
        const bool leading = card->isRightToLeft() ? last >= label->width() - kLeadingSlack : first < kLeadingSlack;
        if (first > last || !leading || left < kEdgeRoom || right > card->width() - kEdgeRoom)
            astray << QStringLiteral("\"%1\" inked from %2 to %3 of a card %4 wide (the label from %5, %6 wide)")
                          .arg(label->text())
                          .arg(left)
                          .arg(right)
                          .arg(card->width())
                          .arg(label->mapTo(card, QPoint(0, 0)).x())
                          .arg(label->width());
    }
    return astray;
}
