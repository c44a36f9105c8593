#pragma once

#include "widgets/glyphs.h"
#include "widgets/overlay_dialog.h"

#include <functional>

class QLabel;
class QPushButton;

// A yes-or-no question over the window in the alerts' look: a header with an
// orange-to-red badge, the title and a close mark, the question on a warm panel under a
// warning sign, then "No" and "Yes". Closes with true on "Yes" and with no value
// otherwise ("No", the close mark, a tap outside); changes nothing itself. Its parts are
// named after `name`: "<name>Alert", "<name>Title", "<name>Question", "noButton",
// "yesButton", "closeButton".
class ConfirmAlert : public OverlayDialog
{
    Q_OBJECT

public:
    struct Question
    {
        QString name;
        // The title and the question in the active language.
        std::function<QString()> title;
        std::function<QString()> question;
        // The badge's and the "Yes" button's sign.
        Glyph glyph = Glyph::Warning;
    };

    ConfirmAlert(Question question, QWidget *parent);

public Q_SLOTS:
    void retranslate();

protected:
    int cardWidthFor(int availableWidth) const override;
    void changeEvent(QEvent *event) override;

private:
    void refreshIcons();

    Question m_question;
    QLabel *m_badge;
    QLabel *m_title;
    QPushButton *m_close;
    QLabel *m_warning;
    QLabel *m_text;
    QPushButton *m_no;
    QPushButton *m_yes;
};
