#pragma once

#include "models/account.h"
#include "widgets/account_picker.h"
#include "widgets/overlay_dialog.h"

#include <vector>

class AppProvider;
class QCheckBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QScrollArea;

// The dialog that adds a sub-account under a group account of the chart. The number
// is the parent's number followed by the first free counter (three digits at least);
// the fields follow the parent: under "125" and "211" a phone, a tax number and an
// address, under "511" a phone, an identity card number, an address and the salary in
// place of the credit limit. A primary (group) account hides the money and contact
// sections. A stored account is reported through saved() and the dialog closes with
// true; "Cancel" and the close mark close it with no value.
class AddAccountDialog : public OverlayDialog
{
    Q_OBJECT

public:
    static constexpr int kMaxHeight = 600;

    // `accountList` is the chart the number is chosen and checked against; it is read
    // again at every save, so the service's cached chart may be given as it is.
    AddAccountDialog(AppProvider &app, const Account &parentAccount, const std::vector<Account> &accountList,
                     QWidget *parent);

    // The parent's number followed by the first counter 1, 2, ... (written with at
    // least three digits) that no account of the list carries as its number.
    static QString nextAccountNo(const QString &parentNo, const std::vector<Account> &accounts);

    bool isShowingTaxNo() const;
    bool isShowingIdNo() const;
    bool isSaving() const { return m_saving; }
    const Account &parentAccount() const { return m_parent; }

    QLineEdit *nameField() const { return m_name; }
    QLineEdit *numberField() const { return m_number; }
    QCheckBox *primarySwitch() const { return m_primary; }
    QLineEdit *openingBalanceField() const { return m_opening; }
    QLineEdit *secondAmountField() const { return m_second; }
    QLineEdit *phoneField() const { return m_phone; }
    QLineEdit *taxNoField() const { return m_taxNo; }
    QPlainTextEdit *addressField() const { return m_address; }
    AccountPicker::Picker *relatedPicker() const { return m_related; }

public Q_SLOTS:
    void retranslate();
    // Checks the fields that are shown, then stores; see the class comment.
    void save();

Q_SIGNALS:
    void saved(const Account &account);

protected:
    int cardWidthFor(int availableWidth) const override;

private:
    // Shows the message of every field that fails its check; true when none does.
    bool runChecks();
    Account built() const;
    void setSaving(bool saving);
    void showSections();
    std::vector<Account> relatedEntries(const QString &search) const;

    AppProvider &m_app;
    Account m_parent;
    const std::vector<Account> &m_accounts;
    bool m_saving = false;
    bool m_checked = false; // the checks ran once: their messages stay until the next run

    QLabel *m_title;
    QLabel *m_parentName;
    QLabel *m_basicTitle;
    QLabel *m_nameLabel;
    QLineEdit *m_name;
    QLabel *m_nameError;
    QLabel *m_numberLabel;
    QLineEdit *m_number;
    QLabel *m_numberError;
    QCheckBox *m_primary;
    QLabel *m_primaryLine;
    QWidget *m_financial;
    QLabel *m_financialTitle;
    QLabel *m_openingLabel;
    QLineEdit *m_opening;
    QLabel *m_openingError;
    QLabel *m_secondLabel;
    QLineEdit *m_second;
    QLabel *m_secondError;
    QWidget *m_additional;
    QLabel *m_additionalTitle;
    QWidget *m_contactRow;
    QLabel *m_phoneLabel;
    QLineEdit *m_phone;
    QLabel *m_taxNoLabel;
    QLineEdit *m_taxNo;
    AccountPicker::Picker *m_related;
    QWidget *m_addressBox;
    QLabel *m_addressLabel;
    QPlainTextEdit *m_address;
    QPushButton *m_cancel;
    QPushButton *m_save;
};
