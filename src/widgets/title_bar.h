#pragma once

#include <QPoint>
#include <QPointer>
#include <QWidget>

#include <optional>

class QLabel;
class QPushButton;
class QTimer;
class TitleLogo;
class TitleText;
class WindowButton;

// The program's own title bar, at the top of every screen in place of the system's.
// The title row carries the back button (a sub-screen with a name), the logo and title
// (a drag area: drag moves the window, a double click maximises or restores it) and the
// minimise, maximise-or-restore and close buttons; the information row shows the
// signed-in user, the logout button, a clock and the language switch.
//
// The bar acts on its window itself (move, minimise, maximise, close the program) and
// reports what its owner must do: close the current screen (back, and close in
// sub-screen mode), a confirmed logout, a language switch.
class TitleBar : public QWidget
{
    Q_OBJECT

public:
    static constexpr int kTitleRowHeight = 38;
    static constexpr int kInfoRowHeight = 40;

    explicit TitleBar(const QString &name = QString(), bool showInfoBar = false, bool showLogout = false,
                      bool isSubScreen = false, QWidget *parent = nullptr);

    void setName(const QString &name);
    QString name() const { return m_name; }
    void setShowInfoBar(bool show);
    bool showsInfoBar() const { return m_showInfoBar; }
    void setShowLogout(bool show);
    void setSubScreen(bool isSubScreen);
    bool isSubScreen() const { return m_isSubScreen; }
    // The signed-in user's name; none when nobody is signed in ("Guest User").
    void setUserName(const std::optional<QString> &name);

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

public Q_SLOTS:
    void retranslate();

Q_SIGNALS:
    // Close the current screen: the back button, or the close button of a sub-screen.
    void backRequested();
    // The close button of a main screen; the bar then closes its window.
    void closeRequested();
    void minimiseRequested();
    void maximiseToggled();
    // The user confirmed the logout dialog.
    void logoutConfirmed();
    // The language switch: "en" while Arabic is active, "ar" otherwise.
    void languageToggleRequested(const QString &code);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void showEvent(QShowEvent *event) override;
    void changeEvent(QEvent *event) override;

private:
    QWidget *buildTitleRow();
    QWidget *buildInfoRow();
    void toggleMaximise();
    void onClose();
    void onLogout();
    void updateClock();
    void updateWindowState();
    void updateVisibility();
    void refreshIcons();

    QString m_name;
    bool m_showInfoBar;
    bool m_showLogout;
    bool m_isSubScreen;
    std::optional<QString> m_userName;

    QWidget *m_titleRow = nullptr;
    QWidget *m_infoRow = nullptr;
    QPushButton *m_back = nullptr;
    QWidget *m_dragArea = nullptr;
    TitleLogo *m_logo = nullptr;
    TitleText *m_title = nullptr;
    WindowButton *m_minimise = nullptr;
    WindowButton *m_maximise = nullptr;
    WindowButton *m_close = nullptr;
    QLabel *m_userIcon = nullptr;
    QLabel *m_user = nullptr;
    QPushButton *m_logout = nullptr;
    QLabel *m_clockIcon = nullptr;
    QLabel *m_clock = nullptr;
    QPushButton *m_language = nullptr;
    QTimer *m_clockTimer = nullptr;
    QPointer<QWidget> m_watchedWindow;
    QPoint m_dragOffset;
    bool m_dragging = false;
};
