#pragma once

#include "widgets/overlay_dialog.h"

class QLabel;
class QLineEdit;
class QPushButton;

// The dialog for one contact line: a header band with a person-with-plus symbol, the
// title and the close mark, then an empty text field with a telephone symbol, focused at
// once, and "Cancel" beside "Save", twice as wide. Enter or "Save" reports the text as
// typed when it is not empty and closes; "Cancel", the close mark and a tap outside close
// with nothing.
class ContactLineDialog : public OverlayDialog
{
    Q_OBJECT

public:
    static constexpr int kMaxWidth = 450;

    explicit ContactLineDialog(QWidget *parent);

    QLineEdit *field() const { return m_field; }

public Q_SLOTS:
    void retranslate();
    void submit();

Q_SIGNALS:
    void submitted(const QString &line);

private:
    QLabel *m_icon;
    QLabel *m_title;
    QPushButton *m_close;
    QLabel *m_label;
    QLineEdit *m_field;
    QPushButton *m_cancel;
    QPushButton *m_save;
};
