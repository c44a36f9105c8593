#pragma once

#include "models/item.h"
#include "models/sell_item.h"
#include "widgets/overlay_dialog.h"

class ModernKeypad;
class QLabel;
class QLineEdit;
class QPushButton;
class QTimer;
class QWidget;

// Turns one service into a sale line: the price of this sale with tax, a quantity and,
// for the open service ("إختياري" / "Optional"), its name. "Add to Order" (or Enter in
// the price field) reports the line through added() and closes; it is refused while
// there is no price above 0 or, for the open service, no name.
class AddServiceDialog : public OverlayDialog
{
    Q_OBJECT

public:
    AddServiceDialog(const Item &service, QWidget *parent);

    static bool isOptionalService(const Item &service);
    // The typing filter of the price and quantity fields: the leading digits, an
    // optional point and at most two further digits.
    static QString filtered(const QString &text);

    bool isOptional() const { return m_isOptionalService; }
    double quantity() const { return m_quantity; }
    bool canAddService() const;
    bool keypadShown() const { return m_showKeypad; }
    QLineEdit *priceField() const { return m_price; }
    QLineEdit *nameField() const { return m_name; }
    QLineEdit *quantityField() const { return m_qty; }
    ModernKeypad *keypad() const { return m_keypad; }

    void addService();
    void increaseQuantity();
    void decreaseQuantity();

public Q_SLOTS:
    void retranslate();

Q_SIGNALS:
    void added(const SellItem &line);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    std::optional<double> readPrice() const;
    void onKeypadNumber(const QString &digit);
    void onKeypadDecimal();
    void onKeypadClear();
    void onKeypadBackspace();
    void onKeypadEnter();
    void setKeypadShown(bool shown);
    void refresh();

    Item m_service;
    double m_quantity = 1;
    bool m_showKeypad = false;
    bool m_isOptionalService = false;
    QLabel *m_title;
    QLabel *m_subtitle;
    QLabel *m_serviceName;
    QLabel *m_categoryName;
    QLabel *m_badge;
    QLabel *m_nameLabel;
    QLineEdit *m_name;
    QLabel *m_priceLabel;
    QLineEdit *m_price;
    QLabel *m_qtyLabel;
    QLineEdit *m_qty;
    QPushButton *m_minus;
    QPushButton *m_plus;
    QLabel *m_summaryTitle;
    QLabel *m_unitPriceLabel;
    QLabel *m_unitPrice;
    QLabel *m_summaryQtyLabel;
    QLabel *m_summaryQty;
    QLabel *m_subtotalLabel;
    QLabel *m_subtotal;
    QLabel *m_taxLabel;
    QLabel *m_tax;
    QLabel *m_totalLabel;
    QLabel *m_total;
    QPushButton *m_cancel;
    QPushButton *m_add;
    ModernKeypad *m_keypad;
    QTimer *m_keypadHide;
};
