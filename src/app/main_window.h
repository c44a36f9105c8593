#pragma once

#include <QRect>
#include <QSize>
#include <QWidget>
#include <memory>

class AppProvider;
class AlertOverlay;
class QTranslator;
class Router;

// The program's one window: frameless (every screen carries the program's own
// title bar), hosting the Router's screens and the alert toasts above them. It
// follows the language: Qt's own texts, direction and every open screen's texts.
class MainWindow : public QWidget
{
    Q_OBJECT
public:
    MainWindow(AppProvider &app, Router &router, QWidget *parent = nullptr);
    ~MainWindow() override;

    // The smallest window every screen is laid out for: a 1024 x 768 screen less a task
    // bar or a panel holds it.
    static constexpr QSize minimumWindowSize{1000, 680};

    // Fills a screen's free area; the window's minimum size is kept inside that area, so
    // that a smaller screen never pushes the window's edges off it.
    void fitInto(const QRect &available);
    // Fits the window into its screen's free area, maximised, shown.
    void showMaximisedCentred();

private:
    void applyLanguage(const QString &code);
    // The information row of a route's placeholder page follows the signed-in user,
    // and its language switch and logout act like those of every screen.
    void linkPlaceholder();

    AppProvider &m_app;
    Router &m_router;
    AlertOverlay *m_overlay;
    std::unique_ptr<QTranslator> m_qtTranslator;
};
