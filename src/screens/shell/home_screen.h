#pragma once

#include "l10n/text_pair.h"
#include "widgets/shell_icons.h"

#include <QStringList>
#include <QWidget>

class ActionCard;
class AppProvider;
class ModuleCard;
class QLabel;
class Router;
class ScreenBackground;
class TitleBar;

// The screen of route "/home", the main menu: fourteen module cards and four quick
// actions (sell, buy, new voucher, end of shift). A card is enabled only when the
// signed-in user holds its permission key; otherwise it is grey and does nothing.
// Module cards and the first three actions open their routes on top of the home screen.
//
// The End Shift card asks for the closing of the shift through endShiftRequested();
// whoever closes it marks the screen busy meanwhile, and a busy card ignores clicks.
class HomeScreen : public QWidget
{
    Q_OBJECT

public:
    struct ModuleEntry
    {
        const char *id;
        TextPair text;
        ShellIcon icon;
        QStringList keys; // any one of them enables the card
        const char *route;
    };

    HomeScreen(AppProvider &app, Router &router, QWidget *parent = nullptr);

    // The module cards, in grid order, then the action cards, top to bottom.
    static const QList<ModuleEntry> &modules();
    static const QList<ModuleEntry> &actions();

    ModuleCard *moduleCard(const QString &id) const;
    ActionCard *actionCard(const QString &id) const;

    bool isBusy() const { return m_busy; }
    void setBusy(bool busy);

public Q_SLOTS:
    void retranslate();
    // Gives each card its action when the signed-in user holds its key.
    void refreshPermissions();

Q_SIGNALS:
    void endShiftRequested();
    // Once, after the screen was first shown (the expiry monitor starts then).
    void firstShown();

protected:
    void showEvent(QShowEvent *event) override;

private:
    QWidget *buildModules();
    QWidget *buildActions();
    void activate(const ModuleEntry &entry);

    AppProvider &m_app;
    Router &m_router;
    bool m_busy = false;
    bool m_shownOnce = false;

    TitleBar *m_titleBar;
    ScreenBackground *m_body;
    QWidget *m_modulesColumn;
    QWidget *m_actionsColumn;
    QLabel *m_modulesHeading;
    QLabel *m_actionsHeading;
    QList<ModuleCard *> m_moduleCards;
    QList<ActionCard *> m_actionCards;
};
