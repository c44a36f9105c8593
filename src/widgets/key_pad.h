#pragma once

#include <QWidget>

class QPushButton;

// The on-screen numeric keypad of the payment and quantity dialogs: digits, a point and
// "C". It keeps no value: each key press is reported, and the owner edits its field.
class KeyPad : public QWidget
{
    Q_OBJECT

public:
    explicit KeyPad(QWidget *parent = nullptr);

public Q_SLOTS:
    void retranslate();

Q_SIGNALS:
    void numberPressed(int digit);
    void decimalPressed();
    void clearPressed();

protected:
    void changeEvent(QEvent *event) override;
    void paintEvent(QPaintEvent *event) override;

private:
    QPushButton *makeKey(const QString &objectName, const QString &caption, bool danger);

    QPushButton *m_decimal = nullptr;
    QPushButton *m_clear = nullptr;
};
