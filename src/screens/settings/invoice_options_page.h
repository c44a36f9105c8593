#pragma once

#include <QWidget>

#include <optional>

class AppProvider;
class QAction;
class QLabel;
class QLineEdit;
class QToolButton;
class SettingsCard;
class SettingsSwitch;

// The "Invoice Settings" tab of the settings screen: fast-sell mode, and order
// numbers with their counter. Each switch is written the moment it changes, the
// counter when the user confirms it; everything shown is read from the application
// state, and the page redraws whenever it notifies.
class InvoiceOptionsPage : public QWidget
{
    Q_OBJECT

public:
    explicit InvoiceOptionsPage(AppProvider &app, QWidget *parent = nullptr);

    // The page's only write: the current options with the given values replaced
    // (addService carried unchanged), handed to the application state. False when the
    // settings file could not take them: the page says why and shows what is kept.
    bool updateInvoiceOptions(std::optional<bool> fastSellMode, std::optional<qint64> orderNoCounter,
                              std::optional<bool> orderNoEnabled);
    // The counter a confirmed text stands for: 1 for the empty text, else its decimal
    // value; none for a number beyond the 64-bit range.
    static std::optional<qint64> counterFromText(const QString &text);

public Q_SLOTS:
    void retranslate();
    // Redraws from the application state (the counter field included).
    void refresh();
    // Writes the counter from the field; the save button also shows a message.
    void confirmCounter(bool fromSaveButton);

private:
    QWidget *buildFastSellCard();
    QWidget *buildOrderNumberCard();

    AppProvider &m_app;
    SettingsCard *m_fastCard;
    QLabel *m_fastToggle;
    QLabel *m_fastTitle;
    QLabel *m_fastHint;
    SettingsSwitch *m_fastSwitch;
    SettingsCard *m_orderCard;
    QLabel *m_orderToggle;
    QLabel *m_orderTitle;
    SettingsSwitch *m_orderSwitch;
    QLabel *m_counterLabel;
    QLineEdit *m_counter;
    QAction *m_counterIcon;
    QToolButton *m_counterSave;
};
