#include "widgets/dialog_scroll_area.h"

#include <QEvent>
#include <QScrollBar>

namespace {
// The least height the area keeps: a scroll bar's arrows and a little of the content.
constexpr int kLeastHeight = 72;
} // namespace

DialogScrollArea::DialogScrollArea(QWidget *content, QWidget *parent)
    : QScrollArea(parent)
{
    setFrameShape(QFrame::NoFrame);
    setWidgetResizable(true);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Expanding);
    setWidget(content);
    // The card's own ground shows through (a scroll area fills its page with the base colour).
    viewport()->setAutoFillBackground(false);
    content->setAutoFillBackground(false);
    connect(verticalScrollBar(), &QScrollBar::rangeChanged, this, &DialogScrollArea::keepPageWidth);
    keepPageWidth();
}

void DialogScrollArea::keepPageWidth()
{
    // Without the bar its room stays empty on the bar's side: the right, or the left right
    // to left (the margins are physical, the bar's side follows the direction).
    const int room = verticalScrollBar()->maximum() > 0 ? 0 : verticalScrollBar()->sizeHint().width();
    const QMargins margins = isRightToLeft() ? QMargins(room, 0, 0, 0) : QMargins(0, 0, room, 0);
    if (viewportMargins() != margins)
        setViewportMargins(margins);
}

void DialogScrollArea::changeEvent(QEvent *event)
{
    QScrollArea::changeEvent(event);
    if (event->type() == QEvent::LayoutDirectionChange)
        keepPageWidth();
}

QSize DialogScrollArea::sizeHint() const
{
    if (!widget())
        return QScrollArea::sizeHint();
    QSize content = widget()->sizeHint();
    // Wrapped texts: the height the page needs at the width it has been given.
    if (widget()->hasHeightForWidth() && testAttribute(Qt::WA_Resized))
        content.setHeight(qMax(content.height(), widget()->heightForWidth(viewport()->width())));
    const int frame = 2 * frameWidth();
    return QSize(content.width() + frame + verticalScrollBar()->sizeHint().width(), content.height() + frame);
}

QSize DialogScrollArea::minimumSizeHint() const
{
    const int width = widget() ? widget()->minimumSizeHint().width() : 0;
    return QSize(width + 2 * frameWidth() + verticalScrollBar()->sizeHint().width(), kLeastHeight);
}
