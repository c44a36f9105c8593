#pragma once

#include <QWidget>

class QPushButton;

// The on-screen keypad of the service entry dialog: digits, a point, clear, backspace
// and enter. It keeps no value: each key press is reported to the owner.
class ModernKeypad : public QWidget
{
    Q_OBJECT

public:
    explicit ModernKeypad(QWidget *parent = nullptr);

public Q_SLOTS:
    void retranslate();

Q_SIGNALS:
    void numberPressed(const QString &digit);
    void decimalPressed();
    void clearPressed();
    void backspacePressed();
    void enterPressed();

protected:
    void changeEvent(QEvent *event) override;

private:
    QPushButton *makeKey(const QString &objectName, const QString &caption);
    QPushButton *makeActionKey(const QString &objectName, const QColor &tint);

    QPushButton *m_clear;
    QPushButton *m_backspace;
    QPushButton *m_enter;
};
