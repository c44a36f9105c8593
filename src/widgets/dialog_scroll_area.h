#pragma once

#include <QScrollArea>

// The part of an overlay dialog's card that scrolls (OverlayDialog): it asks for the whole
// height of its content, where a plain scroll area asks for a few hundred pixels at most,
// so that the card opens as tall as its content within the window; and it gives way down
// to a few lines when the content grows after that, so that the card keeps its height and
// the buttons around this part stay where they were. Frameless and transparent over the
// card, scrolling up and down only. Its page keeps one width whether the scroll bar shows
// or not (the bar's room is kept beside it), so that nothing on it moves sideways when the
// content grows past the area's height. (It reports no height for width: a layout would then
// take that height as its least and it could no longer give way; the content's own height
// for the width it has is part of its size hint.)
class DialogScrollArea : public QScrollArea
{
    Q_OBJECT

public:
    explicit DialogScrollArea(QWidget *content, QWidget *parent = nullptr);

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void changeEvent(QEvent *event) override;

private:
    void keepPageWidth();
};
