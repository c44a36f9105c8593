#pragma once

#include <QObject>

class QSocketNotifier;

// SIGTERM and SIGINT end the run the way leaving the event loop does: everything
// made in main is then destroyed in order, so the store folds its log back into the
// file and the data folder's lock is released. The handler only writes a byte into a
// socket pair (nothing else is safe inside a signal handler); a notifier on the other
// end makes the application leave its event loops. One instance at a time.
class QuitOnSignal : public QObject
{
    Q_OBJECT

public:
    explicit QuitOnSignal(QObject *parent = nullptr);
    // Puts back the default handling of both signals.
    ~QuitOnSignal() override;

    // False when the socket pair or the handlers could not be set up (the signals then
    // end the program as they do by default).
    bool installed() const { return m_notifier != nullptr; }

private:
    void onSignal();
    void uninstall();

    QSocketNotifier *m_notifier = nullptr;
};
