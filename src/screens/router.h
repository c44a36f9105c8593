#pragma once

#include "models/message_data.h"
#include "widgets/navigator.h"

#include <QHash>
#include <QObject>
#include <QPointer>
#include <QVariant>

#include <functional>
#include <vector>

class QStackedWidget;
class QWidget;

// Named routes to screens. The Router owns the stack of open screens, shown one at a
// time in its host widget: push (with a callback for the result), pop (with a result),
// replace, clear-and-open. A name that is not a route opens "/home". Routes of the home
// screen's modules need a signed-in user holding the module's permission key, which the
// Router asks of its permission check; a refused route leaves the screens as they were
// and is reported as an error alert. A route without a screen factory opens a titled
// placeholder page.
//
// One Router serves the run and is reachable through instance() by code that has no
// screen at hand; main sets it, and tests may set their own.
class Router : public QObject, public Navigator
{
    Q_OBJECT

public:
    using ScreenFactory = std::function<QWidget *()>;
    using ResultCallback = std::function<void(const QVariant &result)>;
    using PermissionCheck = std::function<bool(const QString &key)>;
    using AlertHook = std::function<void(const MessageData &message, bool isError)>;

    explicit Router(QObject *parent = nullptr);
    ~Router() override;

    static Router *instance();
    static void setInstance(Router *router);

    // The widget that shows the top screen; the main window places it.
    QStackedWidget *host() const;

    void setScreenFactory(const QString &route, ScreenFactory factory);
    void setPermissionCheck(PermissionCheck check);
    void setAlertHook(AlertHook hook);

    // The route a name opens: itself when it is in the table, otherwise "/home".
    static QString resolve(const QString &name);
    // Keys of which the signed-in user must hold one to open the route; empty: none needed.
    static QStringList requiredKeys(const QString &route);
    // Whether the route a name opens may be opened now.
    bool canOpen(const QString &name) const;

    // Opens the first route of the run: "/" alone, or "/" with the given route on top.
    void start(const QString &initialRoute);
    // Opens a route on top; onResult runs when that screen is popped, if the screen that
    // was on top at the push still exists. False when refused.
    bool push(const QString &name, ResultCallback onResult = {});
    // Closes the top screen, handing the result to its push callback. The last screen
    // stays: false when there is nothing beneath it.
    bool pop(const QVariant &result = {}) override;
    // Puts a route in place of the top screen, whose push callback gets `result`.
    bool replace(const QString &name, ResultCallback onResult = {}, const QVariant &result = {});
    // Opens a route in place of every open screen; their push callbacks never run.
    bool clearAndOpen(const QString &name) override;

    bool isOnTop(const QWidget *screen) const;
    QWidget *top() const;
    QString currentRoute() const;
    // Route names of the open screens, bottom first.
    QStringList routeStack() const;
    int depth() const { return int(m_entries.size()); }

Q_SIGNALS:
    void routeChanged(const QString &route);

private:
    struct Entry
    {
        QString route;
        QPointer<QWidget> screen;
        ResultCallback onResult;
        QPointer<QWidget> caller;
        bool hasCaller = false;
    };

    bool allowed(const QString &route);
    QWidget *createScreen(const QString &route);
    Entry makeEntry(const QString &route, ResultCallback onResult);
    void show(const Entry &entry);
    void discard(Entry &entry);
    static void deliver(const Entry &entry, const QVariant &result);

    QPointer<QStackedWidget> m_host;
    QHash<QString, ScreenFactory> m_factories;
    PermissionCheck m_permissionCheck;
    AlertHook m_alertHook;
    std::vector<Entry> m_entries;
};
