#pragma once

#include "documents/accounts_balances_doc.h"
#include "screens/finance/statement_page_parts.h"
#include "widgets/date_range_picker.h"

#include <QByteArray>
#include <QDateTime>
#include <QWidget>

class AppProvider;
class DateRangePicker;
class StatementPageStack;

// The account balances page of the finance workspace: for a period, the chart of
// accounts with its figures, the trial balance or the summary, each an A4 document shown
// in the page. Figures are balances as at the end of the period, from the balance
// engine. The default period runs from 1 January of the year of the moment 91 days
// before the page opened (that time of day) to the moment of opening, inclusive; a
// picked range runs from its first day at 00:00 to the day after its last day at 00:00.
// The figures and documents are made by the program's store reader (a thread of its own)
// while the page shows its progress indicator.
class AccountsBalancesPage : public QWidget
{
    Q_OBJECT

public:
    using Kind = AccountsBalancesDoc::Kind;

    explicit AccountsBalancesPage(AppProvider &app, QWidget *parent = nullptr);

    // The default period's start for a page opened at `now`.
    static QDateTime defaultStart(const QDateTime &now);

    const QDateTime &periodStart() const { return m_period.start; }
    // The end of the period, excluded.
    const QDateTime &periodEnd() const { return m_period.end; }
    Kind kind() const { return m_kind; }
    const AccountsBalancesSheet &sheet() const { return m_sheet; }
    // The shown document's PDF bytes; empty while there is none.
    const QByteArray &document() const;
    int documentPages() const;
    QString periodText() const;
    // The figures or a document are being made.
    bool isLoading() const;

public Q_SLOTS:
    void retranslate();
    // Recomputes the figures and rebuilds the document (the result arrives later).
    void loadData();
    // The range becomes the period and the page reloads.
    void setPeriod(const DateRange &range);
    // Rebuilds the document from the current figures.
    void setKind(AccountsBalancesDoc::Kind kind);
    DateRangePicker *selectDateRange();

protected:
    void changeEvent(QEvent *event) override;

private:
    void renderDocument();
    void showDocument(QByteArray bytes);

    AppProvider &m_app;
    StatementPeriod m_period;
    Kind m_kind = Kind::Chart;
    AccountsBalancesSheet m_sheet;
    bool m_haveSheet = false;

    StatementPageHeader m_header;
    StatementPageStack *m_body;
};
