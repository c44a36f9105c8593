#pragma once

#include "documents/cash_flow_doc.h"
#include "screens/finance/statement_page_parts.h"

#include <QByteArray>
#include <QDateTime>
#include <QWidget>

class AppProvider;
class StatementPageStack;

// The cash-flow page of the finance workspace: how the cash and bank accounts moved
// over a period, as the statement, a detailed listing or an analysis, each an A4
// document shown in the page. Periods as on the account balances page. The figures and
// the documents are made by the store reader while the page shows its progress
// indicator; a change of document kind builds the document again from the figures at
// hand, without reading the store.
class CashFlowStatementPage : public QWidget
{
    Q_OBJECT

public:
    using Kind = CashFlowDoc::Kind;

    explicit CashFlowStatementPage(AppProvider &app, QWidget *parent = nullptr);

    const QDateTime &periodStart() const { return m_period.start; }
    // The end of the period, excluded.
    const QDateTime &periodEnd() const { return m_period.end; }
    Kind kind() const { return m_kind; }
    const CashFlowSheet &sheet() const { return m_sheet; }
    const QByteArray &document() const;
    int documentPages() const;
    QString periodText() const;
    bool isLoading() const;

public Q_SLOTS:
    void retranslate();
    void loadData();
    void setPeriod(const DateRange &range);
    void setKind(CashFlowDoc::Kind kind);
    DateRangePicker *selectDateRange();

protected:
    void changeEvent(QEvent *event) override;

private:
    void render();

    AppProvider &m_app;
    StatementPeriod m_period;
    Kind m_kind = Kind::Statement;
    CashFlowSheet m_sheet;
    bool m_haveSheet = false;
    bool m_loadPending = false; // a load has not delivered: its result follows the kind

    StatementPageHeader m_header;
    StatementPageStack *m_stack;
};
