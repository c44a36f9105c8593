#pragma once

#include "models/item_unit.h"
#include "models/sell_item.h"
#include "widgets/overlay_dialog.h"

#include <QList>
#include <optional>

class QLabel;
class QLineEdit;
class QPushButton;
class QWidget;

// The discount of one invoice line, per unit with tax, typed as an amount or as a
// percentage of the unit price with tax, up to what the unit's minimum selling price
// leaves (no minimum, or no unit: no discount at all). "Apply" reports the discount
// through applied() and closes; while a message is shown it does nothing.
class ItemDiscountDialog : public OverlayDialog
{
    Q_OBJECT

public:
    ItemDiscountDialog(const SellItem &sellItem, const std::optional<ItemUnit> &itemUnit, QWidget *parent);

    double originalPrice() const { return m_originalPrice; }
    double maxDiscount() const { return m_maxDiscount; }
    double currentDiscount() const { return m_currentDiscount; }
    bool isPercentage() const { return m_isPercentage; }
    QString errorMessage() const { return m_errorMessage; }
    QLineEdit *amountField() const { return m_amountField; }
    QLineEdit *percentField() const { return m_percentField; }

    void setPercentageMode(bool percentage);
    // A quick button: a percentage of the price (5, 10, 15, 20), or none for "Max".
    void applyQuick(std::optional<double> percent);
    void apply();

public Q_SLOTS:
    void retranslate();

Q_SIGNALS:
    void applied(double discountWithTax);

private:
    void writeFields();
    void onAmountEdited(const QString &text);
    void onPercentEdited(const QString &text);
    void validate();
    void refresh();
    // Keys were typed after a refused one into the field in use: it holds no discount.
    bool held() const;

    SellItem m_line;
    double m_originalPrice = 0;
    double m_minPrice = 0;
    double m_maxDiscount = 0;
    double m_currentDiscount = 0;
    bool m_isPercentage = false;
    QString m_errorMessage;

    QLabel *m_title;
    QWidget *m_editor;
    QPushButton *m_amountMode;
    QPushButton *m_percentMode;
    QLabel *m_fieldLabel;
    QLineEdit *m_amountField;
    QLineEdit *m_percentField;
    QLabel *m_suffix;
    QList<QPushButton *> m_quick;
    QLabel *m_error;
    QLabel *m_totalDiscountLabel;
    QLabel *m_totalDiscount;
    QLabel *m_finalTotalLabel;
    QLabel *m_finalTotal;
    QLabel *m_notice;
    QPushButton *m_cancel;
    QPushButton *m_apply;
};
