#pragma once

#include <QObject>
#include <QPointer>
#include <QStringList>
#include <QWidget>

#include <vector>

// The repaints of a window (frames) in which a part of it was painted, and what its labels
// showed in each: whether a result came in at once, in one repaint, or bit by bit.
// A frame is a repaint the window was asked for; what a widget of the part paints only
// because `ignored` (a search field: its cursor blinks) was repainted does not count.
class PaintedFrames : public QObject
{
public:
    PaintedFrames(QWidget *window, QWidget *part, QWidget *ignored = nullptr);
    ~PaintedFrames() override;

    // Forgets the frames counted so far.
    void clear();
    // The frames in which a widget of the part was painted.
    int count() const { return int(m_frames.size()); }
    // The texts of the part's labels painted in a frame, in the order painted.
    QStringList labels(int frame) const { return m_frames.at(size_t(frame)); }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    bool withinIgnored(const QWidget *widget, const QRect &area) const;

    QPointer<QWidget> m_window;
    QPointer<QWidget> m_part;
    QPointer<QWidget> m_ignored;
    bool m_newFrame = false;
    std::vector<QStringList> m_frames;
};
