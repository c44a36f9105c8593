#pragma once

#include "models/user.h"
#include "widgets/overlay_dialog.h"

#include <QStringList>

#include <optional>
#include <utility>
#include <vector>

class AppProvider;
class ButtonSpinner;
class QLabel;
class QLineEdit;
class QPushButton;
class QVBoxLayout;

// The dialog that adds a user (no record given) or edits one: name, user name, password
// and the permission keys, grouped in six categories. It closes with True after a save
// (storedUser() then holds the stored record) and with no value otherwise.
class UserForm : public OverlayDialog
{
    Q_OBJECT

public:
    using Category = std::pair<QString, QStringList>;

    UserForm(AppProvider &app, std::optional<User> user, QWidget *parent);

    // The categories in their order, each with its keys in order.
    static const std::vector<Category> &roleCategories();
    // A category's title in the active language; an unknown key unchanged.
    static QString categoryName(const QString &category);
    // A permission key's label in the active language; an unknown key unchanged.
    static QString translate(const QString &key);

    // The messages of the validation rules; empty when the value passes.
    static QString nameError(const QString &name);
    static QString usernameError(const QString &username);
    static QString passwordError(const QString &password, bool editing);

    bool isEditing() const { return m_user.has_value(); }
    bool isSaving() const { return m_saving; }
    // Whether the privileges section is shown (not for the signed-in user's own record).
    bool showsPrivileges() const { return m_showPrivileges; }
    const QStringList &selectedKeys() const { return m_selected; }
    const std::optional<User> &storedUser() const { return m_stored; }

public Q_SLOTS:
    void retranslate();
    // Adds the key at the end of the selection, or removes it.
    void toggleKey(const QString &key);
    // Empties a full selection; otherwise selects every key in the fixed order.
    void toggleAll();
    // Validates and stores; see the class comment.
    void save();

Q_SIGNALS:
    void saved(const User &user);

protected:
    void changeEvent(QEvent *event) override;

private:
    QWidget *buildHeader();
    QWidget *buildFields();
    QWidget *buildPrivileges();
    QWidget *buildCategory(const Category &category);
    void refreshSelection();
    void setSaving(bool saving);
    bool validate();
    // Scrolls the first field with a message into sight and focuses it.
    void revealFirstError();
    void togglePasswordHidden();
    // Whether the signed-in user may grant or take away the key on this record.
    bool mayChange(const QString &key) const;

    AppProvider &m_app;
    std::optional<User> m_user;
    std::optional<User> m_stored;
    QStringList m_selected;
    bool m_saving = false;
    bool m_passwordHidden = true;
    bool m_showPrivileges = true;
    // An administrator's record opened by someone who is not one: shown, not editable.
    bool m_locked = false;

    QLabel *m_headerIcon = nullptr;
    QLabel *m_title = nullptr;
    QPushButton *m_close = nullptr;
    QLabel *m_nameLabel = nullptr;
    QLabel *m_usernameLabel = nullptr;
    QLabel *m_passwordLabel = nullptr;
    QLineEdit *m_name = nullptr;
    QLineEdit *m_username = nullptr;
    QLineEdit *m_password = nullptr;
    QAction *m_eye = nullptr;
    QLabel *m_nameError = nullptr;
    QLabel *m_usernameError = nullptr;
    QLabel *m_passwordError = nullptr;
    QLabel *m_privilegesTitle = nullptr;
    QLabel *m_countBadge = nullptr;
    QPushButton *m_selectAll = nullptr;
    struct Tile
    {
        QString key;
        QStringList keys;
        QPushButton *header;
        QLabel *badge;
        QLabel *title;
        QLabel *subtitle;
        QWidget *body;
        std::vector<QPushButton *> chips;
    };
    std::vector<Tile> m_tiles;
    QPushButton *m_cancel = nullptr;
    QPushButton *m_save = nullptr;
    ButtonSpinner *m_saveSpinner = nullptr;
};
