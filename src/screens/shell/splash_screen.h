#pragma once

#include <QWidget>

class AppProvider;
class ProgressRing;
class QLabel;
class QVariantAnimation;
class Router;
class RoundLogo;
class ScreenBackground;
class Spinner;
class TitleBar;

// The screen of route "/": the product's title and a timed loading card (start-up has
// finished before it is built). After about four seconds it puts "/login" in its place
// when a device record exists and "/reconnect" when none does; while a catalog file
// waits to be imported it stays idle beneath the import screen.
class SplashScreen : public QWidget
{
    Q_OBJECT

public:
    static constexpr int kFirstWaitMs = 800;
    static constexpr int kStepMs = 650;
    static constexpr int kLeaveWaitMs = 500;
    static constexpr int kStepCount = 4;

    SplashScreen(AppProvider &app, Router &router, QWidget *parent = nullptr);

    // 0 before the first status step, then 1 to 4.
    int step() const { return m_step; }
    qreal progress() const { return qreal(m_step) / kStepCount; }
    // Set once the waiting found a catalog file pending: the screen never leaves.
    bool isIdle() const { return m_idle; }

public Q_SLOTS:
    void retranslate();

Q_SIGNALS:
    // A status step is shown (1 to 4).
    void stepChanged(int step);

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    void startAnimations();
    void afterFirstWait();
    void showStep(int step);
    void leave();
    void updateRing();
    void placeContent();

    AppProvider &m_app;
    Router &m_router;
    int m_step = 0;
    bool m_idle = false;
    qreal m_ringAnimation = 0.0;

    TitleBar *m_titleBar;
    ScreenBackground *m_body;
    QWidget *m_content;
    RoundLogo *m_logo;
    QLabel *m_title;
    ProgressRing *m_ring;
    Spinner *m_spinner;
    QLabel *m_status;
    QList<QLabel *> m_featureIcons;
    QList<QLabel *> m_features;
    QVariantAnimation *m_progressAnimation;
};
