#pragma once

#include <QIcon>
#include <QObject>

class QPushButton;
class QTimer;

// Turns a small white progress arc as a button's icon while an operation runs.
class ButtonSpinner : public QObject
{
    Q_OBJECT

public:
    explicit ButtonSpinner(QPushButton *button, QObject *parent = nullptr);

    // Starts or stops turning; the button's icon is left to the caller in between.
    void start();
    void stop();

    // The arc at its present angle.
    QIcon frame() const;

private:
    QPushButton *m_button;
    QTimer *m_timer;
    int m_angle = 0;
};
