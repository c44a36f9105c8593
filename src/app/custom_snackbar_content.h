#pragma once

#include <QPointer>
#include <QPushButton>
#include <QWidget>

class CardEffect;
class QLabel;
class QVariantAnimation;

// The body of one toast: a symbol, the title over the message, and a close mark; red
// for errors, orange for warnings. It slides in from the window's trailing edge to its
// place while fading in; its close mark plays that backwards and then reports
// dismissed(). The slide moves the widget itself: a toast painted away from its own place
// leaves traces in the window where it passed.
//
// Clicks pass through the toast to what lies under it, but for its close mark: that is a
// button of the toast's parent standing over the toast's place for it, moved, shown,
// faded and raised with the toast (a widget's children take no clicks when it lets them
// through).
class CustomSnackbarContent : public QWidget
{
    Q_OBJECT

public:
    static constexpr int kWidth = 300;
    static constexpr int kSpaceBelow = 12;

    CustomSnackbarContent(const QString &title, const QString &message, bool isError, QWidget *parent = nullptr);

    ~CustomSnackbarContent() override;

    bool isError() const { return m_isError; }
    // The close mark.
    QPushButton *closeButton() const { return m_close; }
    // Where the toast stands once it has slid in (in its parent); it is moved there, or
    // to the matching point of its slide while it is under way.
    void setPlace(const QPoint &place);
    QPoint place() const { return m_place; }

public Q_SLOTS:
    void retranslate();
    // The close mark: exit animation, then dismissed(). Ignored once under way.
    void dismiss();

Q_SIGNALS:
    void dismissed();

protected:
    bool event(QEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;
    void paintEvent(QPaintEvent *event) override;
    void showEvent(QShowEvent *event) override;
    void hideEvent(QHideEvent *event) override;

private:
    void applyProgress(qreal t);
    // Puts the close mark over its room in the toast.
    void placeClose();

    bool m_isError;
    QPoint m_place;
    qreal m_progress = 0.0;
    bool m_dismissing = false;
    bool m_started = false;
    QLabel *m_symbol;
    QLabel *m_title;
    QLabel *m_message;
    QWidget *m_closeRoom;
    // The parent's, deleted with the toast (or before it, with the parent).
    QPointer<QPushButton> m_close;
    CardEffect *m_closeFade;
    QVariantAnimation *m_animation;
};
