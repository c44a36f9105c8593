#pragma once

#include "models/employee.h"

#include "widgets/document_row.h"

#include <functional>

class QLabel;
class QPushButton;

// One employee of the employees page: identity card number, name, salary and balance of
// the salary account, limit and balance of the advance account ("N/A" without one) and
// the edit button. Rows are shaded alternately and tinted under the pointer.
class EmployeeRow : public DocumentRow
{
    Q_OBJECT

public:
    static constexpr int kWeights[7] = {2, 3, 2, 2, 2, 2, 2};

    EmployeeRow(const Employee &employee, int index, std::function<void()> onEdit, QWidget *parent = nullptr);

    const Employee &employee() const { return m_employee; }
    // The text of a column (0 to 5).
    QString cellText(int column) const;
    // The colour name of a column's text: "green", "blue", "red", "orange", "grey" or "primary".
    QString cellColour(int column) const;

public Q_SLOTS:
    void retranslate();

private:
    Employee m_employee;
    QList<QLabel *> m_cells;
    QList<QLabel *> m_missing; // cells with nothing to show: no card number, no advance account
    QStringList m_colours;
    QPushButton *m_edit;
};
