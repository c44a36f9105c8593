#pragma once

#include "models/account.h"
#include "screens/reports/report_job.h"
#include "widgets/document_viewer_dialog.h"
#include "widgets/searchable_picker.h"

#include <QDate>
#include <QPointer>
#include <QWidget>

#include <optional>
#include <vector>

class AppProvider;
class JobProgress;
class QFrame;
class QLabel;
class QPushButton;
class ReportPeriodCard;

// The reports workspace's "Account Statement" page: a span of whole days and one
// account (any account that is not a main account of the chart), the account's details,
// and the A4 statement previewed with "Print". The statement starts from the balance
// brought forward to the span's first moment and lists the span's vouchers of the
// account, each amount under its side, with the running balance on the account's normal
// side (AccountStatementReport). It is written off the interface thread into a file of
// the page's own, which goes with its preview (printing hands it over to the print job)
// and with the page.
class AccountStatementReportScreen : public QWidget
{
    Q_OBJECT

public:
    explicit AccountStatementReportScreen(AppProvider &app, QWidget *parent = nullptr);
    ~AccountStatementReportScreen() override;

    // The picker's badge reads "Debit" (red) for a stored balance below 0 and "Credit"
    // (green) for 0 or more, whatever the account's type, as the balance chip's colour.
    static bool showsDebitBadge(const Account &account);

    ReportPeriodCard *period() const { return m_period; }
    SearchablePicker<Account> *accountPicker() const { return m_picker; }
    QPushButton *generateButton() const { return m_generate; }
    const std::vector<Account> &accounts() const { return m_accounts; }
    QString countChipText() const;
    // The details card's lines while it shows (name, number, balance, info), else empty.
    QStringList details() const;
    bool isGenerating() const { return m_job.running(); }
    ViewInvoice *preview() const { return m_preview; }
    JobProgress *progress() const { return m_progress; }

public Q_SLOTS:
    void retranslate();
    void loadData();
    void setAccount(const std::optional<Account> &account);
    // Checks the form and, when it holds, starts writing the statement; its preview opens
    // when it is written. Answers whether it started.
    bool create();
    // Stops the statement being written: no file, no preview, the form as it was.
    void cancel();

protected:
    void showEvent(QShowEvent *event) override;

private:
    void refresh();
    std::vector<Account> findAccounts(const QString &search);

    AppProvider &m_app;
    std::vector<Account> m_accounts;
    bool m_shownOnce = false;
    ReportJob m_job;
    QPointer<ViewInvoice> m_preview;

    QWidget *m_content;
    ReportPeriodCard *m_period;
    QLabel *m_selectionTitle;
    QLabel *m_countChip;
    SearchablePicker<Account> *m_picker;
    QWidget *m_detailsCard;
    QLabel *m_detailName;
    QLabel *m_detailNumber;
    QFrame *m_balanceChip;
    QLabel *m_detailBalance;
    QLabel *m_balanceSymbol;
    QLabel *m_detailInfo;
    QPushButton *m_generate;
    JobProgress *m_progress;
};
