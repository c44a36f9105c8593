#pragma once

#include "models/user.h"

#include <QFrame>

#include <optional>
#include <vector>

class AppProvider;
class QAction;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class Router;
class Spinner;

// The sign-in form of the login screen: the user drop-down, the password field, the
// login button, the error panel and the help section. The login step waits 800 ms,
// checks the typed password against the selected user's stored one, and on a match
// makes that user the signed-in user (which opens a shift when none is open) and opens
// "/home" on top of the login screen. One attempt runs at a time.
class LoginCard : public QFrame
{
    Q_OBJECT

public:
    static constexpr int kAttemptDelayMs = 800;

    LoginCard(AppProvider &app, Router &router, QWidget *parent = nullptr);

    // Fills the drop-down in list order and selects the first user (none when empty).
    void setUsers(const std::vector<User> &users);
    std::optional<User> selectedUser() const;

    bool isLoading() const { return m_loading; }
    // The wait of this card's next attempts (kAttemptDelayMs): a test that signs in on its way
    // to what it tests shortens it.
    void setAttemptDelay(int ms) { m_attemptDelayMs = ms; }
    bool wrongPassword() const { return m_wrongPassword; }
    bool noUser() const { return m_noUser; }

    void focusPassword();
    // The help section's button names the state of the support panel.
    void setSupportOpen(bool open);

public Q_SLOTS:
    void retranslate();
    // The login button and Enter in the password field.
    void login();

Q_SIGNALS:
    void supportToggleRequested();

protected:
    void paintEvent(QPaintEvent *event) override;
    void changeEvent(QEvent *event) override;

private:
    bool validate();
    void finishAttempt(const User &user);
    void refresh();
    void refreshIcons();

    AppProvider &m_app;
    Router &m_router;
    std::vector<User> m_users;
    bool m_wrongPassword = false;
    bool m_noUser = false;
    bool m_loading = false;
    int m_attemptDelayMs = kAttemptDelayMs;
    bool m_passwordHidden = true;
    bool m_supportOpen = false;
    bool m_showRequired = false;

    QLabel *m_headingIcon;
    QLabel *m_heading;
    QComboBox *m_userBox;
    QLabel *m_passwordLabel;
    QLineEdit *m_password;
    QAction *m_lockAction;
    QAction *m_eyeAction;
    QAction *m_errorAction;
    QLabel *m_required;
    QPushButton *m_loginButton;
    QLabel *m_buttonIcon;
    QLabel *m_buttonText;
    Spinner *m_spinner;
    QFrame *m_errorPanel;
    QLabel *m_errorIcon;
    QLabel *m_errorTitle;
    QLabel *m_errorText;
    QLabel *m_helpIcon;
    QLabel *m_helpText;
    QPushButton *m_supportButton;
};
