#pragma once

#include "models/transaction_result.h"
#include "widgets/overlay_dialog.h"

#include <QStringList>

class AppProvider;
class KeyPad;
class QLabel;
class QLineEdit;
class QPushButton;
class QVBoxLayout;
class RefusalNote;

// The payment dialog of a "Cash" or "Dual" checkout: the amount handed over (Cash) or
// its cash part (Dual) is typed on the keyboard, the keypad or a quick amount. "Save"
// and Enter report the result without printing, "Print" with printing; the close mark,
// Escape and a tap outside close it without a result. An amount that cannot be used
// keeps "Save" and "Print" disabled and, once typed, says why. The row under the field
// shows the change in green and a rest still to pay in red. It stores nothing itself.
class SellActionDialog : public OverlayDialog
{
    Q_OBJECT

public:
    // `total`: the sale's total to the cent, as it is stored (Checkout::saleTotal).
    SellActionDialog(const QString &type, double total, AppProvider &app, QWidget *parent);

    QString type() const { return m_type; }
    // The amount read from the field: none when it holds no readable amount.
    std::optional<double> amount() const;

public Q_SLOTS:
    void retranslate();
    // "Save" (false) and "Print" (true): validates, then reports and closes.
    void submit(bool shouldPrint);

Q_SIGNALS:
    void completed(const TransactionResult &result);

protected:
    void changeEvent(QEvent *event) override;
    void showEvent(QShowEvent *event) override;

private:
    bool isCash() const;
    QColor actionColor() const;
    // The message of the field's check, empty when the amount may be used.
    // The refusal of an amount above the program's bound; empty when it fits.
    QString boundMessage() const;
    QString validationMessage() const;
    // The refusal, the buttons and the row, from the field.
    void refreshState();
    void refreshRow();
    void rebuildQuicks();

    AppProvider &m_app;
    QString m_type;
    double m_total; // to the cent, as the sale stores it
    bool m_submitted = false;
    bool m_edited = false; // the field changed since the dialog opened
    // Why the field did not take the last edit or key, until the field changes.
    RefusalNote *m_refusal = nullptr;
    QStringList m_quicksShown;

    QLabel *m_title;
    QLabel *m_subtitle;
    QLabel *m_totalLabel;
    QLabel *m_totalValue;
    QLabel *m_fieldLabel;
    QLineEdit *m_field;
    QLabel *m_error;
    QLabel *m_rowLabel;
    QLabel *m_rowValue;
    QLabel *m_rowSymbol;
    KeyPad *m_keyPad;
    QWidget *m_quickColumn;
    QLabel *m_quickHeading;
    QVBoxLayout *m_quickList;
    QPushButton *m_save;
    QPushButton *m_print;
};
