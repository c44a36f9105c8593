#pragma once

#include "models/account.h"
#include "models/price_preview.h"
#include "models/sell_item.h"
#include "widgets/overlay_dialog.h"

#include <QList>
#include <optional>

class AppProvider;
class QLabel;
class QPlainTextEdit;
class QPushButton;
template<typename T> class DynamicSearchableDropdown;

// Stores a sale tab's lines as a price quotation with an optional customer and notes.
// Tax, discount and total come from the lines (the discount is the lines' discounts
// with tax). A stored quotation is reported through saved() and the dialog closes;
// "Cancel" and the close mark close it without one.
class PricePreviewSaveDialog : public OverlayDialog
{
    Q_OBJECT

public:
    PricePreviewSaveDialog(AppProvider &app, const QList<SellItem> &lines, const std::optional<Account> &customer,
                           QWidget *parent);

    // The customers offered: the cached accounts under the customers group account.
    static std::vector<Account> customerChoices(const AppProvider &app);

    const std::optional<Account> &customer() const { return m_customer; }
    void setCustomer(const std::optional<Account> &customer);
    bool isSaving() const { return m_saving; }
    // The quotation "Save" stores.
    PricePreview built() const;

public Q_SLOTS:
    void retranslate();
    void save();

Q_SIGNALS:
    void saved(const PricePreview &preview);

protected:
    // The notes take the focus: a focused customer field would open its list at once.
    void showEvent(QShowEvent *event) override;

private:
    void setSaving(bool saving);

    AppProvider &m_app;
    QList<SellItem> m_lines;
    std::optional<Account> m_customer;
    bool m_saving = false;

    QLabel *m_title;
    QLabel *m_customerLabel;
    DynamicSearchableDropdown<Account> *m_customerField;
    QLabel *m_notesLabel;
    QPlainTextEdit *m_notes;
    QLabel *m_itemsLabel;
    QLabel *m_itemsValue;
    QLabel *m_totalLabel;
    QLabel *m_totalValue;
    QPushButton *m_cancel;
    QPushButton *m_save;
};
