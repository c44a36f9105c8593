#pragma once

#include <QDialog>
#include <QEasingCurve>
#include <QPointer>

#include <optional>

class CardEffect;
class QFrame;
class QParallelAnimationGroup;
class QSequentialAnimationGroup;

// A modal dialog drawn as a card over a dimmed view of its parent's window. The card opens
// centred, as tall as its content within the window, and then keeps its top-left corner and
// that height while its content changes (a message, a row, a keypad appearing), so that its
// buttons stay under the pointer: what grows is taken from the parts that can give way (a
// list or a DialogScrollArea scrolls), and what shrinks leaves room. Only content that cannot
// give way makes it grow, downwards, and up only as far as it must to stay whole; once that
// content is gone again, the card is as it opened. It centres again when the window is
// resized. It is opened with open() (never exec()) and reports how it closed through
// closedWith: true, false or no value (Escape, a tap outside the card, a close mark). It
// closes only once and deletes itself after closing.
//
// The dialog is a child widget of that window, covering it and raised over its screens, so
// that it needs no compositor and no window manager: it keeps the keyboard focus to itself
// and takes every click on what it covers while it is open, and it goes when the widget
// that opened it goes. It leaves uncovered the message strip the window keeps along its
// bottom edge (MessageStrip), whose messages show beside it, never over it. Without a
// parent it is a window of its own covering the screen.
class OverlayDialog : public QDialog
{
    Q_OBJECT

public:
    enum Outcome { NoValue = QDialog::Rejected, True = QDialog::Accepted, False = 2 };

    explicit OverlayDialog(QWidget *parent);
    ~OverlayDialog() override;

    // The widget the dialog was opened from (the parent it was given), or null.
    QWidget *opener() const { return m_opener; }
    QFrame *card() const { return m_card; }
    CardEffect *cardEffect() const { return m_effect; }

    void setBarrierDismissible(bool dismissible) { m_barrierDismissible = dismissible; }
    void setCardWidthRange(int minimum, int maximum);
    // The height the card may take where it stands: from its top edge, once it has opened
    // (else from the window's top margin), down to the window's bottom margin (above the
    // window's message strip).
    int cardRoom() const;
    // The least height the card's content takes at the card's width: every part that can
    // give way at its smallest.
    int cardLeastHeight() const;
    // The card fills the whole window (a full-screen form) instead of sitting centred.
    void setCardFillsWindow(bool fills);
    // Fade and scale played when the dialog first shows.
    void setOpeningAnimation(int fadeMs, const QEasingCurve &fadeCurve, qreal scaleFrom, int scaleMs,
                             const QEasingCurve &scaleCurve);

    // True once the dialog has closed.
    bool isClosed() const { return m_closed; }
    // Closes with an outcome; later calls are ignored.
    void done(int outcome) override;
    // Plays the opening scale, then the fade, backwards and then closes with the outcome,
    // unless the dialog has closed meanwhile. A second call while closing is ignored.
    void finishAnimated(int outcome);

    void setVisible(bool visible) override;

Q_SIGNALS:
    void closedWith(std::optional<bool> value);

protected:
    // The card's width for the width available around it.
    virtual int cardWidthFor(int availableWidth) const;

    bool event(QEvent *event) override;
    void showEvent(QShowEvent *event) override;
    void hideEvent(QHideEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void paintEvent(QPaintEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    bool focusNextPrevChild(bool next) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void attachToWindow();
    void coverHost();
    // Sizes the card to its content within the window and puts it in its place.
    void placeCard();
    // The barrier kept above and below the card.
    int verticalMargin() const;
    bool isUnder(const QWidget *widget) const;
    void keepFocusInside(QWidget *now);
    void focusFirstField();
    QWidget *nextField(QWidget *from, bool next) const;

    QPointer<QWidget> m_opener;
    QPointer<QWidget> m_host;
    QPointer<QWidget> m_focusBefore;
    QMetaObject::Connection m_focusWatch;
    QFrame *m_card;
    CardEffect *m_effect;
    QParallelAnimationGroup *m_opening;
    QSequentialAnimationGroup *m_closing = nullptr;
    qreal m_scaleFrom = 1.0;
    int m_fadeMs = 0;
    int m_scaleMs = 0;
    QEasingCurve m_fadeCurve;
    QEasingCurve m_scaleCurve;
    int m_minCardWidth = 280;
    int m_maxCardWidth = 480;
    bool m_barrierDismissible = true;
    bool m_cardFillsWindow = false;
    // Where the card's top-left corner was put when the dialog opened, and its height then.
    std::optional<QPoint> m_cardAnchor;
    int m_cardHeight = 0;
    bool m_shownOnce = false;
    bool m_closed = false;
};
