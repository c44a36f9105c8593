/*
 * Groups the paints of one part of a window into frames, watching events through a filter on the
 * whole application. An update request to the window only raises a flag; the first counted paint
 * after it opens a frame, and later label texts join that one, so repaints that miss the part add
 * nothing.
 */
#include "painted_frames.h"

#include <QCoreApplication>
#include <QEvent>
#include <QLabel>
#include <QPaintEvent>

PaintedFrames::PaintedFrames(QWidget *window, QWidget *part, QWidget *ignored)
    : m_window(window), m_part(part), m_ignored(ignored)
{
    QCoreApplication::instance()->installEventFilter(this);
}

PaintedFrames::~PaintedFrames()
{
    QCoreApplication::instance()->removeEventFilter(this);
}

void PaintedFrames::clear()
{
    m_frames.clear();
    m_newFrame = false;
}

bool PaintedFrames::withinIgnored(const QWidget *widget, const QRect &area) const
{
    if (!m_ignored)
        return false;
    if (widget == m_ignored || m_ignored->isAncestorOf(widget))
        return true;
    const QRect there(m_ignored->mapFromGlobal(widget->mapToGlobal(area.topLeft())), area.size());
    return m_ignored->rect().contains(there);
}

bool PaintedFrames::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::UpdateRequest && watched == m_window) {
        m_newFrame = true;
    } else if (event->type() == QEvent::Paint && watched->isWidgetType() && m_part) {
        const auto *widget = static_cast<QWidget *>(watched);
        if ((widget == m_part || m_part->isAncestorOf(widget))
            && !withinIgnored(widget, static_cast<QPaintEvent *>(event)->rect())) {
            // A paint with no update request before it, as may follow clear(), still needs an
            // entry, since back() requires a non-empty vector.
            if (m_newFrame || m_frames.empty())
                m_frames.emplace_back();
            m_newFrame = false;
            if (const auto *label = qobject_cast<const QLabel *>(widget))
                m_frames.back().append(label->text());
        }
    }
    return false;
}
