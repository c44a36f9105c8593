#pragma once

#include "l10n/text_pair.h"
#include "models/account.h"
#include "models/user.h"
#include "screens/reports/report_job.h"
#include "services/helpers/filter.h"
#include "widgets/document_viewer_dialog.h"
#include "widgets/searchable_picker.h"

#include <QDate>
#include <QPointer>
#include <QWidget>

#include <functional>
#include <optional>

class AppProvider;
class JobProgress;
struct Device;
class QLabel;
class QPushButton;
class ReportPeriodCard;
class StoreRows;

// What tells the sales report from the purchases report: the report's name, the
// column naming the document's account, the colour of the page and how the document
// is written for a span into a given path.
struct DocumentReportKind
{
    TextPair name;
    const char *accountColumn;
    // The caption of the account picker ("Customers" / "Suppliers").
    TextPair account;
    // The group account whose direct sub-accounts the picker lists.
    std::function<std::optional<Account>(AppProvider &app)> group;
    QColor colour;
    // Fetches the span's documents through `rows` and writes the A4 report into `path`,
    // its pages published to `parts` as they are painted; answers the file written and
    // throws on any failure. Runs off the interface thread.
    std::function<QString(const StoreRows &rows, const Device &device, const Filter &filter, const QDate &first,
                          const QDate &last, const std::optional<User> &user, const std::optional<Account> &account,
                          const QString &path, JobToken *job, PdfParts *parts)>
        write;
};

// A report page of the sales or purchases documents of a span of whole days: two date
// fields, the generate button, and the A4 report previewed with "Print". Each report
// is written off the interface thread into a file of its own in the application-support
// folder; the file goes with its preview (printing hands it over to the print job), and
// the page closes its preview, and so removes the file, when it writes the next report
// or is discarded. While a report is written its progress takes the generate button's
// place, with "Cancel": cancelling, or discarding the page, stops the job and leaves no
// file.
class DocumentReportPage : public QWidget
{
    Q_OBJECT

public:
    DocumentReportPage(AppProvider &app, DocumentReportKind kind, QWidget *parent = nullptr);
    ~DocumentReportPage() override;

    ReportPeriodCard *period() const { return m_period; }
    std::optional<QDate> start() const;
    std::optional<QDate> end() const;
    void setStart(const std::optional<QDate> &day);
    void setEnd(const std::optional<QDate> &day);
    QPushButton *startField() const;
    QPushButton *endField() const;
    QPushButton *generateButton() const { return m_generate; }
    QString startError() const;
    QString endError() const;
    QString spanError() const;
    ViewInvoice *preview() const { return m_report.preview(); }
    bool isGenerating() const { return m_report.running(); }
    JobProgress *progress() const { return m_progress; }
    SearchablePicker<User> *userPicker() const { return m_userPicker; }
    SearchablePicker<Account> *accountPicker() const { return m_accountPicker; }

public Q_SLOTS:
    void retranslate();
    // Checks the form and, when it holds, starts writing the report; its preview opens
    // when it is written. Answers whether it started.
    bool create();
    // Stops the report being written: no file, no preview, the form as it was.
    void cancel();

private:
    void refresh();

    AppProvider &m_app;
    DocumentReportKind m_kind;

    ReportPeriodCard *m_period;
    QLabel *m_filtersTitle;
    SearchablePicker<User> *m_userPicker;
    SearchablePicker<Account> *m_accountPicker;
    QPushButton *m_generate;
    JobProgress *m_progress;
    PreviewedReport m_report;
};

// The reports workspace's "Sales" page.
class SalesReportScreen : public DocumentReportPage
{
    Q_OBJECT

public:
    explicit SalesReportScreen(AppProvider &app, QWidget *parent = nullptr);
};

// The reports workspace's "Purchases" page.
class PurchasesReportScreen : public DocumentReportPage
{
    Q_OBJECT

public:
    explicit PurchasesReportScreen(AppProvider &app, QWidget *parent = nullptr);
};
