#pragma once

#include "models/user.h"

#include <QWidget>

#include <vector>

class AppProvider;
class QBoxLayout;
class LoginCard;
class QComboBox;
class QLabel;
class QScrollArea;
class QSpacerItem;
class QTimer;
class Router;
class RoundLogo;
class ScreenBackground;
class SupportPanel;
class TitleBar;

// The screen of route "/login": pick a user, type the password and sign in (the form
// is LoginCard). It also switches the interface language, shows the product's branding
// and a support panel whose contacts can be copied to the clipboard. The form appears
// once the store holds at least one user.
class LoginScreen : public QWidget
{
    Q_OBJECT

public:
    LoginScreen(AppProvider &app, Router &router, QWidget *parent = nullptr);

    LoginCard *card() const { return m_card; }
    const std::vector<User> &users() const { return m_users; }

public Q_SLOTS:
    void retranslate();

protected:
    void showEvent(QShowEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    QWidget *buildBranding();
    QWidget *buildLanguageSelector();
    void loadUsers();
    void placeOverlays();
    void keepClearOfLanguageBox();
    void copyToClipboard(const QString &text, const QString &label);
    void startAnimations();

    AppProvider &m_app;
    std::vector<User> m_users;
    bool m_focusedOnce = false;

    TitleBar *m_titleBar;
    ScreenBackground *m_body;
    QScrollArea *m_scroll;
    QWidget *m_page;
    QWidget *m_centre;
    QBoxLayout *m_pageLayout;
    QWidget *m_branding;
    // Room above each half of the page: only a half lying under the language selector
    // starts below it.
    QSpacerItem *m_brandingClearance;
    QSpacerItem *m_cardClearance;
    QBoxLayout *m_halves;
    RoundLogo *m_logo;
    QLabel *m_title;
    QLabel *m_welcome;
    QList<QLabel *> m_featureIcons;
    QList<QLabel *> m_features;
    LoginCard *m_card;
    QWidget *m_languageBox;
    QLabel *m_globe;
    QComboBox *m_language;
    SupportPanel *m_support;
    QLabel *m_snackbar;
    QTimer *m_snackTimer;
};
