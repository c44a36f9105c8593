#pragma once

#include "models/category.h"
#include "models/item.h"
#include "models/sell_item.h"
#include "widgets/overlay_dialog.h"

class ModernKeypad;
class NumberEntry;
class QLabel;
class QLineEdit;
class QPushButton;
class QTimer;
class QWidget;
class RefusalNote;

// Turns one service into a sale line: the price of this sale with tax, a quantity and,
// for the open service ("إختياري" / "Optional"), its name. "Add to Order" (or Enter in
// the price field) reports the line through added() and closes; it is refused while
// there is no price above 0 or, for the open service, no name.
//
// The price and the quantity take digits with at most two decimals, typed or pasted as
// every figure field takes them (NumberEntry): what they do not take is told on the
// summary's title line until the field changes. The price, the quantity and the line's amount stay within the largest amount the
// program takes (AmountLimit): a key or a keypad press that would go beyond it is not
// taken, and the field says why. Once something is typed a click outside the card no
// longer closes the dialog (Cancel, the close mark and Escape still do). The service's
// category is named in the interface's language when the category is given.
class AddServiceDialog : public OverlayDialog
{
    Q_OBJECT

public:
    AddServiceDialog(const Item &service, QWidget *parent, const std::optional<Category> &category = std::nullopt);

    static bool isOptionalService(const Item &service);

    bool isOptional() const { return m_isOptionalService; }
    double quantity() const { return m_quantity; }
    bool canAddService() const;
    bool keypadShown() const { return m_showKeypad; }
    // The refusal shown under the fields (an amount beyond the limit), empty when none.
    QString limitMessage() const;
    // What the price or the quantity field did not take last, told until it changes; empty
    // while the refusal of the limit shows.
    QString entryMessage() const;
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
    void showEvent(QShowEvent *event) override;

private:
    std::optional<double> readPrice() const;
    // Whether a price and a quantity make a line the program takes.
    static bool withinLimit(double price, double quantity);
    void onPriceChanged();
    void setLimitShown(bool shown);
    void showNotes();
    void onKeypadNumber(const QString &digit);
    void onKeypadDecimal();
    void onKeypadClear();
    void onKeypadBackspace();
    void onKeypadEnter();
    void setKeypadShown(bool shown);
    void refresh();

    Item m_service;
    std::optional<Category> m_category;
    double m_quantity = 1;
    // The last price text taken, and whether a refused one is being put back.
    QString m_priceText;
    bool m_revertingPrice = false;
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
    NumberEntry *m_priceEntry = nullptr;
    QLabel *m_qtyLabel;
    QLineEdit *m_qty;
    QLabel *m_limitNote;
    QLabel *m_entryNote = nullptr;
    RefusalNote *m_priceRefusal = nullptr;
    RefusalNote *m_qtyRefusal = nullptr;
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
    QWidget *m_entryScroll = nullptr;
    ModernKeypad *m_keypad;
    QTimer *m_keypadHide;
};
