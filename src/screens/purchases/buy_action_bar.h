#pragma once

#include "l10n/text_pair.h"

#include <QString>
#include <QWidget>

#include <vector>

class ButtonSpinner;
class QLabel;
class QPushButton;

// The bar at the foot of the purchase screen: "Find Item", the four payment buttons
// ("Cash", "Deposit", "Dual", "Delayed") and "Reset". It decides when each may be used
// and why not: while the payment buttons are grey the reason stands in a line above them
// (a tap on one says it again in an orange message for two seconds). It forwards every
// action through its signals; it changes no data itself.
class BuyActionBar : public QWidget
{
    Q_OBJECT

public:
    struct State
    {
        bool valid = false;        // the purchase may be saved
        bool hasSupplier = false;
        bool hasChanges = false;   // lines or a supplier
        bool processing = false;   // a save runs
        QString firstError;        // the first reason it may not be saved
    };

    explicit BuyActionBar(QWidget *parent = nullptr);

    void setState(const State &state);
    // The payment types in the order of their buttons.
    static const QStringList &paymentTypes();
    bool isPaymentUsable(const QString &type) const;
    bool isResetUsable() const { return m_state.hasChanges; }
    // A tap on a payment button: the save, or the reason why not.
    void pressPayment(const QString &type);
    // The reason an inactive payment button gives.
    QString disabledReason(const QString &type) const;
    // The line above the payment buttons naming why they are grey (hidden while they are
    // not, and while a save runs: the buttons turn).
    QLabel *reasonLine() const { return m_reason; }
    // Shows a symbol and a label as one centred group in a button, the symbol on the
    // start side in either direction (Fusion draws a button's own icon and text right to
    // left apart).
    static void setButtonContent(QPushButton *button, const QIcon &icon, const QString &text);

public Q_SLOTS:
    void retranslate();

Q_SIGNALS:
    void findItemRequested();
    void paymentRequested(const QString &type);
    void resetRequested();

private:
    struct Payment
    {
        QString type;
        QPushButton *button;
        ButtonSpinner *spinner;
        TextPair text;
        QString colour;
        int icon;
    };
    void refresh();

    State m_state;
    QPushButton *m_find;
    QPushButton *m_reset;
    QLabel *m_reason;
    std::vector<Payment> m_payments;
};
