#pragma once

#include <QWidget>

class QLabel;
class QPushButton;
class QVariantAnimation;

// The body of one toast: a symbol, the title over the message, and a close mark; red
// for errors, orange for warnings. It slides in from the window's trailing edge to its
// place while fading in; its close mark plays that backwards and then reports dismissed(). The slide moves
// the widget itself: a toast painted away from its own place leaves traces in the window
// where it passed.
class CustomSnackbarContent : public QWidget
{
    Q_OBJECT

public:
    static constexpr int kWidth = 300;
    static constexpr int kSpaceBelow = 12;

    CustomSnackbarContent(const QString &title, const QString &message, bool isError, QWidget *parent = nullptr);

    bool isError() const { return m_isError; }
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
    void paintEvent(QPaintEvent *event) override;
    void showEvent(QShowEvent *event) override;

private:
    void applyProgress(qreal t);

    bool m_isError;
    QPoint m_place;
    qreal m_progress = 0.0;
    bool m_dismissing = false;
    bool m_started = false;
    QLabel *m_symbol;
    QLabel *m_title;
    QLabel *m_message;
    QPushButton *m_close;
    QVariantAnimation *m_animation;
};
