#pragma once

#include "models/account.h"
#include "services/helpers/record_rows.h"
#include "widgets/overlay_dialog.h"

#include <optional>

class AppProvider;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;

// The dialog that adds a customer or a supplier (an account under the customers group
// "125" or the suppliers group "211") or edits one: name, phone, tax number, address and
// credit limit. A stored account is reported through saved() and the dialog closes;
// "Cancel" and the close mark close it without one.
class AccountForm : public OverlayDialog
{
    Q_OBJECT

public:
    enum class Kind { Customer, Supplier, Neutral };

    AccountForm(AppProvider &app, const Account &parentAccount, std::optional<Account> account, QWidget *parent);

    // The number of a new child of the parent: the parent's number (with a "0" after a
    // number of three or more characters) followed by the count of its children plus
    // one, counting further up while a stored account already has that number.
    static QString nextAccountNo(const AccountRows &accounts, const QString &parentNo);
    static Kind kindOf(const Account &parent);

    Kind kind() const { return m_kind; }
    bool isEditing() const { return m_account.has_value(); }
    bool isSaving() const { return m_saving; }

public Q_SLOTS:
    void retranslate();
    // Checks the fields, then stores; see the class comment.
    void save();

Q_SIGNALS:
    void saved(const Account &account);

private:
    Account built() const;
    void setSaving(bool saving);
    // Keys were typed after one the credit limit refused: no limit to save.
    bool creditHeld() const;
    // Says under the limit what makes it no limit, as it is typed, and keeps Save disabled.
    void refreshCredit();
    void refreshSave();
    QColor kindColour() const;

    AppProvider &m_app;
    Account m_parent;
    std::optional<Account> m_account;
    Kind m_kind;
    bool m_saving = false;
    // The typed limit is above the amounts the program takes (shown under the field).
    bool m_creditAboveLimit = false;

    QLabel *m_title;
    QLabel *m_parentCaption;
    QLabel *m_parentName;
    QLabel *m_nameLabel;
    QLineEdit *m_name;
    QLabel *m_nameError;
    QLabel *m_phoneLabel;
    QLineEdit *m_phone;
    QLabel *m_taxNoLabel;
    QLineEdit *m_taxNo;
    QLabel *m_addressLabel;
    QPlainTextEdit *m_address;
    QLabel *m_creditLabel;
    QLineEdit *m_creditLimit;
    QLabel *m_creditError;
    QPushButton *m_cancel;
    QPushButton *m_save;
};
