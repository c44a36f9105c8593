#pragma once

#include "models/account.h"
#include "models/bond.h"
#include "widgets/account_picker.h"

#include <QWidget>

#include <optional>
#include <vector>

class AppProvider;
class BondPreviewCard;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class RefusalNote;
class Router;
class Spinner;
class TitleBar;

// The screen of route "/bond": one manual voucher moving an amount from one account
// (credited) to another (debited), with a note. The kind of voucher follows from which
// side is a cash or bank account (numbers beginning "121" or "122"): a receipt when only
// the to side is, a payment when only the from side is, a transfer otherwise. Beside
// the form the preview shows the voucher as it will be stored, with the next voucher
// number. "Save" stores it through the voucher writer, "Save & Print" also prints it;
// both are enabled only while both sides are chosen and differ and the amount is above
// 0. A stored voucher empties the form for the next one.
class BondScreen : public QWidget
{
    Q_OBJECT

public:
    enum class Mode { Save, Print };

    BondScreen(AppProvider &app, Router &router, QWidget *parent = nullptr);

    static bool isCashOrBank(const std::optional<Account> &side);
    // "incoming", "outgoing" or "transfer".
    static QString bondTypeFor(const std::optional<Account> &from, const std::optional<Account> &to);
    static QString bondTypeTranslation(const QString &type);
    // The accounts offered to a side, in the chart's order: not group accounts, not the
    // number chosen on the other side, and holding the search text (letter case counted)
    // in the number, name, phone or tax number.
    static std::vector<Account> offeredAccounts(const std::vector<Account> &chart, const std::optional<Account> &otherSide,
                                                const QString &search);

    QString bondType() const;
    bool isValid() const;
    bool isProcessing() const { return m_processing; }

    AccountPicker::Picker *fromPicker() const { return m_from; }
    AccountPicker::Picker *toPicker() const { return m_to; }
    QLineEdit *amountField() const { return m_amount; }
    QPlainTextEdit *noteField() const { return m_note; }
    QPushButton *saveButton() const { return m_save; }
    QPushButton *printButton() const { return m_print; }
    // The texts the two buttons show.
    QString saveText() const;
    QString printText() const;
    BondPreviewCard *preview() const { return m_preview; }
    QString amountError() const;

public Q_SLOTS:
    void retranslate();
    // Checks the form, stores the voucher and, in Print mode, prints it. Answers the
    // stored voucher, or none.
    std::optional<Bond> create(Mode mode);

protected:
    void showEvent(QShowEvent *event) override;

private:
    QWidget *buildForm();
    QWidget *card(const QString &objectName, QLabel *heading, QWidget *content);
    // Redraws what follows the form: the preview, the type, the buttons, the amount's check.
    void refresh();
    QString amountMessage() const;
    void resetForm();

    AppProvider &m_app;
    bool m_processing = false;
    bool m_amountTouched = false;
    bool m_shownOnce = false;

    TitleBar *m_titleBar;
    QLabel *m_fromHeading;
    QLabel *m_toHeading;
    QLabel *m_amountHeading;
    QLabel *m_noteHeading;
    AccountPicker::Picker *m_from;
    AccountPicker::Picker *m_to;
    QLineEdit *m_amount;
    QLabel *m_amountSymbol;
    QLabel *m_amountError;
    RefusalNote *m_amountRefusal = nullptr; // what the amount field did not take
    QPlainTextEdit *m_note;
    QPushButton *m_save;
    QPushButton *m_print;
    QLabel *m_saveText = nullptr;
    QLabel *m_printText = nullptr;
    Spinner *m_spinner;
    BondPreviewCard *m_preview;
};
