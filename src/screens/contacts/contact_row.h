#pragma once

#include "models/account.h"
#include "screens/contacts/contact_kind.h"

#include "widgets/document_row.h"

#include <functional>

class QLabel;
class QPushButton;

// One account of a contact list: number and name, phone and tax number, address, the
// balance (green above 0, red below, grey at 0) and the credit limit, and the edit and
// delete buttons (edit only with an edit action). Rows are shaded alternately and take
// the list's tint under the pointer.
class ContactRow : public DocumentRow
{
    Q_OBJECT

public:
    static constexpr int kWeights[5] = {2, 3, 2, 2, 1};

    ContactRow(const Account &account, int index, const ContactKind &kind, std::function<void()> onEdit,
               std::function<void()> onDelete, QWidget *parent = nullptr);

    const Account &account() const { return m_account; }
    // Green above 0, red below, grey at 0 or for what is not a number.
    static QColor getBalanceColor(double balance);

public Q_SLOTS:
    void retranslate();

private:
    Account m_account;
    const ContactKind &m_kind;
    QList<QLabel *> m_leadingLabels;
    QLabel *m_taxCaption = nullptr;
    QLabel *m_balanceCaption = nullptr;
    QLabel *m_creditCaption = nullptr;
    QPushButton *m_edit = nullptr;
    QPushButton *m_delete = nullptr;
};
