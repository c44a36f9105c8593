#pragma once

#include "widgets/overlay_dialog.h"

class QLabel;
class QLineEdit;
class QPushButton;

// The dialog for one contact line: an empty text field, focused at once. Enter or
// "Save" reports the text as typed when it is not empty and closes; "Cancel" and the
// close mark close with nothing.
class ContactLineDialog : public OverlayDialog
{
    Q_OBJECT

public:
    explicit ContactLineDialog(QWidget *parent);

    QLineEdit *field() const { return m_field; }

public Q_SLOTS:
    void retranslate();
    void submit();

Q_SIGNALS:
    void submitted(const QString &line);

private:
    QLabel *m_title;
    QPushButton *m_close;
    QLabel *m_label;
    QLineEdit *m_field;
    QPushButton *m_cancel;
    QPushButton *m_save;
};
