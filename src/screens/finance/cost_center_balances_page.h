#pragma once

#include "documents/cost_centers_doc.h"
#include "screens/finance/statement_page_parts.h"
#include "widgets/date_range_picker.h"

#include <QByteArray>
#include <QDateTime>
#include <QWidget>

class AppProvider;
class StatementPageStack;

// The cost-centre page of the finance workspace: the vouchers of a period spread over
// six fixed cost centres (by a centre code in a voucher's note, else by its accounts),
// compared with the centres' budgets, as a summary, a detailed analysis or a performance
// report, each an A4 document shown in the page. The default period runs from 1 January
// of the year of the moment 91 days before the page opened (that time of day) to the
// moment of opening, inclusive; a picked range runs from its first day at 00:00 to the
// day after its last day at 00:00. Figures and documents are made by the store reader
// while the page shows its progress indicator.
class CostCenterBalancesPage : public QWidget
{
    Q_OBJECT

public:
    using Kind = CostCentersDoc::Kind;

    explicit CostCenterBalancesPage(AppProvider &app, QWidget *parent = nullptr);

    const QDateTime &periodStart() const { return m_period.start; }
    // The end of the period, excluded.
    const QDateTime &periodEnd() const { return m_period.end; }
    Kind kind() const { return m_kind; }
    const CostCentersSheet &sheet() const { return m_sheet; }
    const QByteArray &document() const;
    int documentPages() const;
    QString periodText() const;
    bool isLoading() const;

public Q_SLOTS:
    void retranslate();
    void loadData();
    void setPeriod(const DateRange &range);
    // Rebuilds the document from the current figures.
    void setKind(CostCentersDoc::Kind kind);
    DateRangePicker *selectDateRange();

protected:
    void changeEvent(QEvent *event) override;

private:
    void renderDocument();
    void showDocument(QByteArray bytes);
    void showFailure(const QString &message);

    AppProvider &m_app;
    StatementPeriod m_period;
    Kind m_kind = Kind::Summary;
    CostCentersSheet m_sheet;
    bool m_haveSheet = false;

    StatementPageHeader m_header;
    StatementPageStack *m_body;
};
