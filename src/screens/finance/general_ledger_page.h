#pragma once

#include "documents/general_ledger_doc.h"
#include "models/account.h"
#include "screens/finance/statement_page_parts.h"
#include "services/general_ledger.h"

#include <QByteArray>
#include <QDateTime>
#include <QWidget>

class AppProvider;
class QButtonGroup;
class QCheckBox;
class QComboBox;
class JobProgress;
class QLabel;
class QLineEdit;
class StatementDocumentView;
class QStackedWidget;
class QTimer;

// The general ledger of the finance workspace: for a period, every listed account's
// opening figure, its vouchers of the period as debit and credit entries with a running
// figure, and its closing figure, as the detailed ledger, a summary or a trial balance of
// the closing figures, each an A4 document shown in the page. The accounts listed follow
// a search text, a class and the movements switch. The default period runs from
// 1 January of the year of the moment 91 days before the page opened (that time of day)
// to the moment of opening, inclusive; a picked range runs from its first day at 00:00 to
// the day after its last day at 00:00. Figures and documents are made by the store
// reader: a load reads every account's figures (aggregates) while the whole page shows
// its progress indicator; a new listing or kind rebuilds the document from them (the
// detailed ledger reading the listed accounts' vouchers of the period) while the page
// stays usable.
class GeneralLedgerPage : public QWidget
{
    Q_OBJECT

public:
    using Kind = GeneralLedgerDoc::Kind;

    explicit GeneralLedgerPage(AppProvider &app, QWidget *parent = nullptr);

    const QDateTime &periodStart() const { return m_period.start; }
    // The end of the period, excluded.
    const QDateTime &periodEnd() const { return m_period.end; }
    Kind kind() const { return m_kind; }
    const GeneralLedgerSheet &sheet() const { return m_sheet; }
    // The shown document's PDF bytes; empty while there is none.
    const QByteArray &document() const;
    int documentPages() const;
    // The progress shown while the figures load, and while the document is rebuilt.
    JobProgress *loadProgress() const { return m_loadProgress; }
    JobProgress *renderProgress() const { return m_renderProgress; }
    QString periodText() const;
    // A load or a rebuild has not delivered yet.
    bool isLoading() const;

    QLineEdit *searchField() const { return m_search; }
    QComboBox *classBox() const { return m_class; }
    QCheckBox *movementsBox() const { return m_moved; }

public Q_SLOTS:
    void retranslate();
    // Reads every account's figures again and rebuilds the document.
    void loadData();
    void setPeriod(const DateRange &range);
    void setKind(GeneralLedgerDoc::Kind kind);
    // "all", "assets", "liabilities", "equity", "revenue" or "expenses".
    void setAccountClass(const QString &accountClass);
    void setSearchText(const QString &text);
    void setMovementsOnly(bool on);
    DateRangePicker *selectDateRange();
    // Stops the load or the document being made: the page as it was before it.
    void cancelLoad();

protected:
    void changeEvent(QEvent *event) override;

private:
    void renderDocument();
    void showResult(GeneralLedgerSheet sheet, QByteArray bytes);
    // The document at hand (or "No data to display"), with the page's controls.
    void showShown();
    void showFailure(const QString &message);

    AppProvider &m_app;
    StatementPeriod m_period;
    Kind m_kind = Kind::Detailed;
    QString m_accountClass = QStringLiteral("all");
    QString m_searchText;
    bool m_movedOnly = false;
    // The figures of the last load, over a copy of the chart.
    std::vector<Account> m_chart;
    std::vector<GeneralLedger::AccountFigures> m_figures;
    bool m_haveFigures = false;
    GeneralLedgerSheet m_sheet;
    // The choices the shown document was made with (the page's first ones before any):
    // a cancelled load or rebuild brings them back.
    struct Choices
    {
        StatementPeriod period;
        Kind kind = Kind::Detailed;
        QString accountClass;
        QString searchText;
        bool movedOnly = false;
    };
    Choices m_shown;

    QStackedWidget *m_pageStack; // the page, or the progress indicator of a load
    StatementPageHeader m_header;
    QButtonGroup *m_kinds;
    QTimer *m_searchDelay;
    QLineEdit *m_search = nullptr;
    QComboBox *m_class = nullptr;
    QCheckBox *m_moved = nullptr;
    QStackedWidget *m_stack = nullptr;
    QLabel *m_empty = nullptr;
    QWidget *m_rebuilding = nullptr;
    StatementDocumentView *m_pages = nullptr;
    JobProgress *m_loadProgress = nullptr;   // on the panel shown while the figures load
    JobProgress *m_renderProgress = nullptr; // where the document shows while it is rebuilt
};
