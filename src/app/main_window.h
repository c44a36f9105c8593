#pragma once

#include "widgets/confirm_alert.h"

#include <QPointer>
#include <QRect>
#include <QSize>
#include <QWidget>
#include <memory>

class AppProvider;
class MessageStrip;
class SellTabsProvider;
class QTranslator;
class Router;

// The program's one window: frameless (every screen carries the program's own
// title bar), hosting the Router's screens over the strip that holds its toasts and
// messages (MessageStrip, always there, 32 pixels of its height). It
// follows the language: Qt's own texts, direction and every open screen's texts.
//
// Closing it (the title bar's close button on a main screen, the window manager's close,
// Alt+F4) while a catalog import runs asks at once, in an overlay, whether to close once
// the import has ended; the question says what the import is doing as it goes on, and
// goes away when the import ends unanswered. "Yes" closes the window right after the
// import's result is stored and handed to its screen (and written on the console),
// anything else keeps it open. Closing
// it while sale tabs hold lines asks first ("N sales in progress will be lost. Quit
// anyway?"): "Yes" closes it, anything else keeps everything. A termination signal leaves
// the event loop without closing it (QuitOnSignal): it never asks, and the store waits
// for a running import as it closes.
class MainWindow : public QWidget
{
    Q_OBJECT
public:
    MainWindow(AppProvider &app, Router &router, SellTabsProvider *sellTabs = nullptr, QWidget *parent = nullptr);
    ~MainWindow() override;

    // The smallest window every screen is laid out for: a 1024 x 768 screen less a task
    // bar or a panel holds it.
    static constexpr QSize minimumWindowSize{1000, 680};

    // Fills a screen's free area; the window's minimum size is kept inside that area, so
    // that a smaller screen never pushes the window's edges off it.
    void fitInto(const QRect &available);
    // Fits the window into its screen's free area, maximised, shown.
    void showMaximisedCentred();

    MessageStrip *messageStrip() const { return m_messages; }
    // The question asked before quitting while it is open.
    ConfirmAlert *quitQuestion() const { return m_quitQuestion; }
    // The question asked before quitting while an import runs, while it is open.
    ConfirmAlert *importQuestion() const { return m_importQuestion; }
    // True once the window closes as soon as the running import has ended.
    bool closesAfterImport() const { return m_closeAfterImport; }

protected:
    void closeEvent(QCloseEvent *event) override;

private:
    // Asks whether to close once the running import has ended.
    void askToCloseAfterImport();
    // The question, with what the running import is doing and its share done.
    QString importQuestionText() const;
    void applyLanguage(const QString &code);
    // The information row of a route's placeholder page follows the signed-in user,
    // and its language switch and logout act like those of every screen.
    void linkPlaceholder();

    AppProvider &m_app;
    Router &m_router;
    SellTabsProvider *m_sellTabs;
    QPointer<ConfirmAlert> m_quitQuestion;
    bool m_quitConfirmed = false;
    QPointer<ConfirmAlert> m_importQuestion;
    bool m_closeAfterImport = false;
    MessageStrip *m_messages;
    std::unique_ptr<QTranslator> m_qtTranslator;
};
