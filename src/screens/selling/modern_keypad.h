#pragma once

#include <QPointer>
#include <QWidget>

class QLineEdit;
class QPushButton;

// The on-screen keypad of the service entry dialog: digits, a point, clear, backspace
// and enter. It keeps no value: each key press is reported to the owner. Given a field
// (setField), it also types into it as the keyboard does: each key goes to the field as
// a key press, so that the field's own rule (its validator, what it does with an edit)
// takes or refuses it as it takes a typed key, and nothing is put into the field that the
// keyboard could not have put there.
class ModernKeypad : public QWidget
{
    Q_OBJECT

public:
    explicit ModernKeypad(QWidget *parent = nullptr);

    // The field the keys type into: digits and the point at its cursor, backspace,
    // clear (its whole text deleted); enter is only reported. None: keys are only reported.
    void setField(QLineEdit *field);
    QLineEdit *field() const { return m_field; }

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
    // Sends the key to the field, as a press and a release.
    void typeKey(Qt::Key key, const QString &text);

    QPushButton *m_clear;
    QPushButton *m_backspace;
    QPushButton *m_enter;
    QPointer<QLineEdit> m_field;
};
