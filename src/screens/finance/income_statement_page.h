#pragma once

#include "documents/income_statement_doc.h"
#include "screens/finance/statement_page_parts.h"

#include <QByteArray>
#include <QDateTime>
#include <QWidget>

class AppProvider;
class QLabel;
class QPushButton;
class StatementPageStack;

// The income statement page of the finance workspace: the movements of the revenue,
// expense and goods accounts over a period as one A4 document shown in the page. The
// default period runs from 1 January of the year of the moment 91 days before the page
// opened (that time of day) to the moment of opening, inclusive; a picked range runs
// from its first day at 00:00 to the day after its last day at 00:00. The figures and
// the document are made by the store reader while the page shows its progress
// indicator; a newer load or a closed page drops the older result.
class IncomeStatementPage : public QWidget
{
    Q_OBJECT

public:
    explicit IncomeStatementPage(AppProvider &app, QWidget *parent = nullptr);

    const QDateTime &periodStart() const { return m_period.start; }
    // The end of the period, excluded.
    const QDateTime &periodEnd() const { return m_period.end; }
    const IncomeStatementSheet &sheet() const { return m_sheet; }
    // The shown document's PDF bytes; empty while there is none.
    const QByteArray &document() const;
    int documentPages() const;
    QString periodText() const;
    // A load has not delivered yet.
    bool isLoading() const;

public Q_SLOTS:
    void retranslate();
    void loadData();
    // The range becomes the period and the page reloads.
    void setPeriod(const DateRange &range);
    DateRangePicker *selectDateRange();

protected:
    void changeEvent(QEvent *event) override;

private:
    AppProvider &m_app;
    StatementPeriod m_period;
    IncomeStatementSheet m_sheet;

    QLabel *m_periodLabel;
    QPushButton *m_rangeButton;
    QPushButton *m_refresh;
    StatementPageStack *m_stack;
};
