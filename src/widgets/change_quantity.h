#pragma once

#include "widgets/overlay_dialog.h"

#include <functional>
#include <optional>

class KeyPad;
class NumberEntry;
class QLabel;
class QLineEdit;
class QPushButton;
class QTimer;

// The dialog in which one number, a quantity or a price, is typed on the keyboard or
// the keypad, or pasted, and confirmed. The field takes digits and one point, with at
// most three decimals for a quantity and nine for a price, and a paste cleaned as every
// figure field cleans it (NumberEntry): what it does not take (a letter, a decimal too
// many, from the keypad as from the keyboard or a paste) changes nothing and the error
// line says why until the field changes; nothing typed is rewritten. A confirmed number
// (never empty, unreadable or negative) is reported once through submitted() and the
// dialog closes; "Cancel", the close mark, Escape and a tap outside close it without a
// number. A number above the largest amount the program takes (AmountLimit), or one the
// caller's check refuses, is refused as it is typed: it stays in the field with the
// refusal under it, and Confirm is disabled, until it is changed. A key typed that the
// field does not take (a letter, a sign, on the keyboard or the keypad) is told as a
// paste's refusal is, and what is typed after it is no number of its own: "1e13" is not
// 113, nor "ab9.5" 9.5. The field shows what it took, in the error look, the refusal
// stays told and Confirm disabled, until the field is cleared back (to what it held when
// the key was refused, or less). The refusal has its place kept under the field, so that
// the keypad and the buttons never move.
class ChangeQuantity : public OverlayDialog
{
    Q_OBJECT

public:
    ChangeQuantity(const QString &title, double value, bool isPrice, QWidget *parent);

    // The refusal of a number, in the active language; empty when it is taken (the line
    // a quantity or a price makes, say).
    using Check = std::function<QString(double)>;
    void setCheck(Check check) { m_check = std::move(check); }

    bool hasError() const { return m_hasError; }
    // The number's text as the field first shows it: the shortest exact decimal form
    // with at least one decimal (2 gives "2.0", 11.5 gives "11.5").
    static QString initialText(double value);

public Q_SLOTS:
    void retranslate();
    // "Confirm" and Enter in the field.
    void validateAndSubmit();

Q_SIGNALS:
    void submitted(double value);

protected:
    void changeEvent(QEvent *event) override;
    void showEvent(QShowEvent *event) override;

private:
    int maxDecimals() const { return m_isPrice ? 9 : 3; }
    QColor accentColor() const;
    void onDigit(int digit);
    void onDecimal();
    void onClear();
    // What the field did not take, and why: told on the error line. A key typed that was
    // refused holds what is typed after it (the field's NumberEntry).
    void showEntryRefusal(const QString &reason);
    // Keys were typed after a refused key: the field holds no number that was typed.
    bool typedOverRefusal() const;
    void showError();
    void setHasError(bool hasError);
    // The refusal of the number, empty when it is taken.
    QString refusalOf(double number) const;
    QString errorText() const;
    void refreshLook();

    QString m_titleText;
    double m_value;
    QString m_startText;
    bool m_isPrice;
    bool m_hasError = false;
    bool m_submitted = false;
    Check m_check;
    // The number refused, while the field still holds it.
    std::optional<double> m_refused;
    // Why the field did not take the last text typed or pasted, until it changes.
    QString m_entryRefusal;

    QLabel *m_headerIcon;
    QLabel *m_title;
    QLabel *m_subtitle;
    QPushButton *m_close;
    QWidget *m_fieldFrame;
    QLabel *m_fieldIcon;
    QLineEdit *m_field;
    NumberEntry *m_entry = nullptr;
    QPushButton *m_clear;
    QLabel *m_error;
    QWidget *m_currentRow;
    QLabel *m_currentIcon;
    QLabel *m_current;
    KeyPad *m_keyPad;
    QPushButton *m_cancel;
    QPushButton *m_confirm;
    QTimer *m_errorTime;
};
