#pragma once

#include "models/user.h"

#include <QFrame>

#include <functional>

class QLabel;
class QPushButton;

// One line of the users table: initial badge and name, "@" user name, hidden password,
// number of keys, status (ADMIN for a holder of every key, USER otherwise) and the edit
// and delete buttons. Without a delete action the delete button is left out.
class UserRow : public QFrame
{
    Q_OBJECT

public:
    // Column weights of the users table: name, user name, password, keys, status, actions.
    static const int kWeights[6];

    UserRow(const User &user, int index, std::function<void()> onEdit, std::function<void()> onDelete,
            QWidget *parent = nullptr);

    const User &user() const { return m_user; }
    bool isHovered() const { return m_hovered; }

protected:
    void enterEvent(QEnterEvent *event) override;
    void leaveEvent(QEvent *event) override;

private:
    void refreshBackground();

    User m_user;
    int m_index;
    bool m_hovered = false;
};
