#pragma once

#include "documents/summaries/session_utils.h"
#include "models/session.h"
#include "screens/reports/report_job.h"
#include "services/helpers/filter.h"
#include "widgets/document_viewer_dialog.h"

#include <QDateTime>
#include <QPointer>
#include <QWidget>

#include <vector>

class AppProvider;
class QLabel;
class QLineEdit;
class QPushButton;
class QStackedWidget;
class QTimer;
class JobProgress;
class QVBoxLayout;

// The reports workspace's "Shifts" page: the cashier shifts twelve at a time, newest
// first, searched by user name, with four counters and a pager; a shift's eye button
// previews the 80 mm summary of every sale made during it (ShiftReport) and prints it.
// The summary is written off the interface thread into a file of the page's own, which
// goes with its preview (printing hands it over to the print job) and with the page.
class SessionsScreen : public QWidget
{
    Q_OBJECT

public:
    static constexpr int kPageSize = 12;
    static constexpr int kSearchDelayMs = 500;
    // Numbered pager buttons are shown for the first pages only.
    static constexpr int kNumberedPages = 5;

    explicit SessionsScreen(AppProvider &app, QWidget *parent = nullptr);
    ~SessionsScreen() override;

    static int pageCount(int total);
    // "Showing 13-24 of 30 sessions".
    static QString pagerText(int page, int total);
    // The whole hours and the minutes past them: "2h 5m".
    static QString elapsedText(const QDateTime &start, const QDateTime &now);

    int currentPage() const { return m_page; }
    int total() const { return m_total; }
    bool isLoading() const { return m_loading; }
    bool isGenerating() const { return m_job.running(); }
    const std::vector<Session> &sessions() const { return m_sessions; }
    QLineEdit *searchField() const { return m_search; }
    // The counters as shown: total, active and completed on this page, current page.
    QList<int> counters() const;
    // The empty notice's two lines while it shows, else empty.
    QStringList emptyNotice() const;
    QString pagerLabel() const;
    bool pagerShown() const;
    QList<QPushButton *> pageButtons() const { return m_pageButtons; }
    QPushButton *previousButton() const { return m_previous; }
    QPushButton *nextButton() const { return m_next; }
    QList<QPushButton *> viewButtons() const;
    ViewInvoice *preview() const { return m_preview; }
    JobProgress *progress() const { return m_progress; }
    const SessionUtils &summary() const { return m_summary; }

public Q_SLOTS:
    void retranslate();
    void loadData();
    void setPage(int page);
    // Writes the summary of the shift of row `row` and opens its preview.
    void viewSession(int row);
    // Stops the summary being written: no file, no preview, the rows as they were.
    void cancelView();

protected:
    void showEvent(QShowEvent *event) override;

private:
    QWidget *buildHeader();
    QWidget *buildPager();
    void showRows();
    void refreshPager();
    void refreshCounters();
    void clearSearch();

    AppProvider &m_app;
    int m_page = 1;
    int m_total = 0;
    bool m_loading = false;
    bool m_shownOnce = false;
    std::vector<Session> m_sessions;
    SessionUtils m_summary;
    ReportJob m_job;
    QPointer<ViewInvoice> m_preview;

    QTimer *m_searchDelay;
    QLineEdit *m_search;
    QAction *m_clear;
    QLabel *m_counterLabels[4];
    QLabel *m_counterValues[4];
    QStackedWidget *m_body;
    QLabel *m_emptyFirst;
    QLabel *m_emptySecond;
    QWidget *m_rowsHost;
    QVBoxLayout *m_rowsLayout;
    QWidget *m_pager;
    QLabel *m_pagerText;
    QPushButton *m_previous;
    QPushButton *m_next;
    QList<QPushButton *> m_pageButtons;
    JobProgress *m_progress;
    QWidget *m_content;
};
