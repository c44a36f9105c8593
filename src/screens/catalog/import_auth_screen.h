#pragma once

#include "models/export_metadata.h"
#include "models/user.h"

#include <QWidget>

#include <functional>
#include <optional>
#include <vector>

class AppProvider;
class QComboBox;
class QFrame;
class QLabel;
class QLineEdit;
class QAction;
class QPushButton;
class QScrollArea;
class Router;
class Spinner;
class TitleBar;

// The screen of route "/import": the header of the pending catalog file and the
// check that an administrator goes on with the import. A user is chosen, the password
// is checked after 800 ms, and an administrator is signed in and led to
// "/import-preview" in place of this screen. "Cancel" forgets the file; it ends the
// program when the program was started with the file, and goes back to the settings
// when the file was picked there (ending would drop the open sale tabs).
class ImportAuthScreen : public QWidget
{
    Q_OBJECT

public:
    static constexpr int kCheckDelayMs = 800;
    // The least room kept free above and below the card.
    static constexpr int kCardMargin = 16;
    // How the program is ended; tests put their own in its place.
    using ExitHook = std::function<void(int code)>;
    static void setExitHook(ExitHook hook);

    ImportAuthScreen(AppProvider &app, Router &router, bool openedFromSettings, QWidget *parent = nullptr);

    bool isLoading() const { return m_loading; }
    bool isChecking() const { return m_checking; }
    const std::optional<ExportMetadata> &header() const { return m_header; }
    // The text of the red box: a failure to read the file, or the refusal.
    std::optional<QString> errorText() const;
    std::optional<User> selectedUser() const;

public Q_SLOTS:
    void retranslate();
    // The Authenticate button and Enter in the password field.
    void authenticate();
    void cancel();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void loadHeader();
    void loadUsers();
    void finishCheck(const User &user);
    void refresh();
    void placeCard();

    AppProvider &m_app;
    Router &m_router;
    bool m_openedFromSettings;
    bool m_loading = true;
    std::optional<ExportMetadata> m_header;
    std::optional<QString> m_error;
    bool m_refused = false;
    std::vector<User> m_users;
    bool m_passwordHidden = true;
    bool m_checking = false;
    bool m_passwordWrong = false;
    bool m_noUserShown = false;
    bool m_passwordRequiredShown = false;

    TitleBar *m_titleBar;
    QWidget *m_body;
    QScrollArea *m_scroll;
    QFrame *m_card;
    QLabel *m_symbol;
    QLabel *m_heading;
    Spinner *m_loadingSpinner;
    QFrame *m_errorBox;
    QLabel *m_errorText;
    QFrame *m_headerBox;
    QLabel *m_exportedFrom;
    QLabel *m_exportedOn;
    QLabel *m_categoriesCount;
    QLabel *m_categoriesLabel;
    QLabel *m_itemsCount;
    QLabel *m_itemsLabel;
    QLabel *m_userLabel;
    QComboBox *m_userBox;
    QLabel *m_userError;
    QLabel *m_passwordLabel;
    QLineEdit *m_password;
    QAction *m_eyeAction;
    QLabel *m_passwordError;
    QPushButton *m_authenticate;
    Spinner *m_checkSpinner;
    QPushButton *m_cancel;
};
