#pragma once

#include "models/employee.h"
#include "widgets/overlay_dialog.h"

#include <optional>

class AppProvider;
class QLabel;
class QLineEdit;
class QPushButton;
class Spinner;

// The dialog that adds an employee or updates one. An employee is three accounts of the
// chart: the salary account under "511" (name, identity card number, phone, address and
// the salary as its limit), the advance account under "12801" ("مسحوبات " and the name,
// the advance limit) and the petty-expenses account under "518" ("نثريات " and the name),
// the last two naming the first in relatedTo. The three are written in one transaction
// (AccountHelper::saveEmployee): a missing parent or any error stores none of them (the
// dialog says why, as SaveFailure words it) and keeps what was typed. An update keeps each
// account's number, id and balance.
// A saved employee is reported through saved() and the dialog closes with true.
class EmployeeForm : public OverlayDialog
{
    Q_OBJECT

public:
    static constexpr int kMaxHeight = 700;

    EmployeeForm(AppProvider &app, std::optional<Employee> employee, QWidget *parent);

    bool isEditing() const { return m_employee.has_value(); }
    bool isSaving() const { return m_saving; }

    QLineEdit *nameField() const { return m_name; }
    QLineEdit *idCardField() const { return m_idCard; }
    QLineEdit *phoneField() const { return m_phone; }
    QLineEdit *addressField() const { return m_address; }
    QLineEdit *salaryField() const { return m_salary; }
    QLineEdit *advanceLimitField() const { return m_advanceLimit; }
    QPushButton *saveButton() const { return m_save; }
    // The message under a field ("name", "idCard", "salary", "advanceLimit"), or empty.
    QString fieldError(const QString &field) const;

public Q_SLOTS:
    void retranslate();
    // Checks the fields, then stores the three accounts; see the class comment.
    void save();

Q_SIGNALS:
    void saved(const Employee &employee);

protected:
    int cardWidthFor(int availableWidth) const override;

private:
    // Shows the message of every field that fails its check; true when none does.
    bool runChecks();
    Employee store();
    void setSaving(bool saving);

    AppProvider &m_app;
    std::optional<Employee> m_employee;
    bool m_saving = false;
    bool m_checked = false; // the checks ran once: their messages stay until the next run

    QLabel *m_title;
    QLabel *m_basicTitle;
    QLabel *m_salaryTitle;
    QLabel *m_nameLabel;
    QLineEdit *m_name;
    QLabel *m_nameError;
    QLabel *m_idCardLabel;
    QLineEdit *m_idCard;
    QLabel *m_idCardError;
    QLabel *m_phoneLabel;
    QLineEdit *m_phone;
    QLabel *m_addressLabel;
    QLineEdit *m_address;
    QLabel *m_salaryLabel;
    QLineEdit *m_salary;
    QLabel *m_salaryError;
    QLabel *m_advanceLabel;
    QLineEdit *m_advanceLimit;
    QLabel *m_advanceError;
    QPushButton *m_cancel;
    QPushButton *m_save;
    QLabel *m_saveText;
    Spinner *m_spinner;
};
