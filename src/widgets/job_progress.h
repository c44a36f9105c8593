#pragma once

#include "utils/job_token.h"

#include <QColor>
#include <QFrame>

class QLabel;
class QProgressBar;
class QPushButton;
class QTimer;
class Spinner;

// How far a long job (a report, a statement) has come, while it runs: a turning arc, what
// the job is doing with the documents, lines or pages done of the total when it is
// known, a bar that fills (or moves to and fro while the total is not known), and
// "Cancel". The token is read a few times a second; "Cancel" asks the owner to stop the
// job (cancelRequested), which then stops watching.
class JobProgress : public QFrame
{
    Q_OBJECT

public:
    explicit JobProgress(const QColor &accent, QWidget *parent = nullptr);

    // Shows and follows the token's progress until stop().
    void watch(JobTokenPtr token);
    void stop();
    // Watches the token of a job while there is one (a job running; one already watched
    // goes on), and stops when there is none.
    void follow(const JobTokenPtr &token);
    bool isWatching() const { return m_token != nullptr; }

    // What the label says, for a job's progress.
    static QString describe(const JobToken::Progress &progress);

    QString text() const;
    QProgressBar *bar() const { return m_bar; }
    QPushButton *cancelButton() const { return m_cancel; }

public Q_SLOTS:
    void retranslate();
    // Reads the token again.
    void refresh();

Q_SIGNALS:
    void cancelRequested();

protected:
    void changeEvent(QEvent *event) override;

private:
    JobTokenPtr m_token;
    Spinner *m_spinner;
    QLabel *m_label;
    QProgressBar *m_bar;
    QPushButton *m_cancel;
    QTimer *m_timer;
};
