#pragma once

#include "l10n/text_pair.h"

#include <QStringList>
#include <QWidget>

class AppProvider;
class ProgressRing;
class QLabel;
class QPushButton;
class QVBoxLayout;
class Router;
class RoundLogo;
class ScreenBackground;
class Spinner;
class TitleBar;
struct TableDownloadResult;

// The screen of route "/recovery", opened once a device record has been stored: it
// downloads the shop's eleven tables one after another while showing the progress. A
// table that fails stops the process and is offered again; the starting data of a new
// installation is seeded only when every table was downloaded and no account came
// down. At the end the pending recovery is cleared and "/login" takes its place.
class DeviceRecoveryScreen : public QWidget
{
    Q_OBJECT

public:
    static constexpr int kStepCount = 11;
    static constexpr int kListedSteps = 5;

    DeviceRecoveryScreen(AppProvider &app, Router &router, QWidget *parent = nullptr);

    // The step's table and its label in the active language (0 to 10).
    static QString tableOf(int step);
    static QString labelOf(int step);

    qreal progress() const { return m_progress; }
    int completedSteps() const { return m_completed; }
    // The step that failed and waits for a retry, -1 when none.
    int failedStep() const { return m_failedStep; }
    bool isFinished() const { return m_finished; }

public Q_SLOTS:
    void retranslate();
    // Runs the failed step (or the final seeding) again and goes on from there.
    void retry();

Q_SIGNALS:
    // A step failed and waits for retry().
    void stepFailed(int step);
    void finished();

protected:
    void showEvent(QShowEvent *event) override;

private:
    QWidget *buildCard();
    void start();
    void runStep(int step);
    void showStep(int step);
    // False when the remaining tables are not wanted (a failure, the end, or the screen
    // no longer shown).
    bool onStepDone(int step, const TableDownloadResult &result);
    void finish();
    // `reason`, when given, is shown instead of `error` (a failure the shop can mend).
    void fail(int step, const QString &error, const TextPair &reason = {});
    void refresh();
    void startAnimations();

    AppProvider &m_app;
    Router &m_router;
    bool m_started = false;
    bool m_finished = false;
    int m_current = -1; // -1: before the first step
    int m_completed = 0;
    int m_failedStep = -1;
    QString m_failure;
    TextPair m_failureReason;
    qreal m_progress = 0.0;

    TitleBar *m_titleBar;
    ScreenBackground *m_body;
    QWidget *m_content;
    RoundLogo *m_logo;
    QLabel *m_title;
    QLabel *m_subtitle;
    ProgressRing *m_ring;
    QLabel *m_stepIcon;
    QLabel *m_stepLabel;
    Spinner *m_spinner;
    QWidget *m_failureBox;
    QLabel *m_failureText;
    QPushButton *m_retry;
    QLabel *m_completedHeading;
    QList<QWidget *> m_completedRows;
    QList<QLabel *> m_completedIcons;
    QList<QLabel *> m_completedTexts;
    QLabel *m_more;
};
