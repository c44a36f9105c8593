#pragma once

#include "models/transaction_result.h"
#include "widgets/overlay_dialog.h"

#include <array>

class AppProvider;
class QLabel;
class QPushButton;

// The print choice of an "E-Payment" or "Delayed" checkout: "Save Only", "Print Only"
// or "Save & Print" (chosen at the start). Every choice saves the sale; all but "Save
// Only" print it. The confirm button and Enter report the choice; "Cancel", the close
// mark, Escape and a tap outside close the dialog without one.
class SellPrintActionDialog : public OverlayDialog
{
    Q_OBJECT

public:
    enum class ActionOption { SaveOnly, PrintOnly, SaveAndPrint };

    SellPrintActionDialog(AppProvider &app, QWidget *parent);

    ActionOption selected() const { return m_selected; }
    void select(ActionOption option);
    // The result the current choice gives.
    TransactionResult result() const;

public Q_SLOTS:
    void retranslate();
    void confirm();

Q_SIGNALS:
    void completed(const TransactionResult &result);

protected:
    void keyPressEvent(QKeyEvent *event) override;
    void showEvent(QShowEvent *event) override;

private:
    struct Card
    {
        QPushButton *button;
        QLabel *icon;
        QLabel *label;
        QLabel *description;
        QLabel *mark;
    };
    static QColor colourOf(ActionOption option);
    void refreshLook();

    AppProvider &m_app;
    ActionOption m_selected = ActionOption::SaveAndPrint;
    bool m_confirmed = false;
    std::array<Card, 3> m_cards;
    QLabel *m_title;
    QLabel *m_subtitle;
    QLabel *m_heading;
    QLabel *m_printerIcon;
    QLabel *m_printerText;
    QWidget *m_printerLine;
    QPushButton *m_cancel;
    QPushButton *m_confirm;
};
