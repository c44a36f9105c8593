#pragma once

#include "l10n/text_pair.h"

#include <QString>
#include <QWidget>

#include <vector>

class ButtonSpinner;
class QPushButton;
class SellTab;

// The bar at the foot of the selling screen: the services and price-quotation buttons,
// the four checkout buttons ("Cash", "E-Payment", "Dual", "Delayed") and Reset, with the
// keys that do the same (handleKey). It decides when each may be used and why not, and
// forwards every action through its signals; it changes no data itself.
class ActionButtonsLayout : public QWidget
{
    Q_OBJECT

public:
    explicit ActionButtonsLayout(QWidget *parent = nullptr);

    // The active tab (null: none) and whether a checkout runs; the bar follows both.
    void setState(const SellTab *tab, bool isProcessing);

    // The checkout types in the order of their buttons.
    static const QStringList &transactionTypes();
    bool isTransactionUsable(const QString &type) const;
    bool isResetUsable() const;
    // F6 to F10, Escape, S and R; true when the key was one of them (whether or not its
    // condition held).
    bool handleKey(int key);
    // A tap on a checkout button: the action, or the reason why not.
    void pressTransaction(const QString &type);

public Q_SLOTS:
    void retranslate();

Q_SIGNALS:
    void transactionRequested(const QString &type);
    void addServiceRequested();
    void pricePreviewRequested();
    void resetRequested();

private:
    struct Checkout
    {
        QString type;
        QPushButton *button;
        ButtonSpinner *spinner;
        TextPair text;
        const char *key;
        QString colour;
    };
    void refresh();
    void showDisabledReason(const QString &type);

    bool m_valid = false;
    bool m_hasCustomer = false;
    bool m_hasChanges = false;
    bool m_processing = false;
    QString m_firstError;
    QPushButton *m_services;
    QPushButton *m_preview;
    QPushButton *m_reset;
    std::vector<Checkout> m_checkouts;
};
