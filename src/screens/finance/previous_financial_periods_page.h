#pragma once

#include "models/financial_period.h"

#include <QFrame>
#include <QWidget>

#include <functional>
#include <vector>

class AppProvider;
class FinancialPeriodDetailsSheet;
class QLabel;
class QPushButton;
class QStackedWidget;
class QVBoxLayout;

// One period of the list: its status tile, name, dates and chip, its revenue and
// expenses, the net income of a closed period and a year-end badge. A click opens
// its details.
class FinancialPeriodCard : public QFrame
{
    Q_OBJECT

public:
    FinancialPeriodCard(const FinancialPeriod &period, const QByteArray &currency, QWidget *parent = nullptr);
    const FinancialPeriod &period() const { return m_period; }

Q_SIGNALS:
    void clicked(const FinancialPeriod &period);

protected:
    void mouseReleaseEvent(QMouseEvent *event) override;

private:
    FinancialPeriod m_period;
};

// The previous-periods tab of the finance workspace: every financial period, latest
// start first, filtered by status ("all", or a status compared exactly), each a card
// that opens its details; from the details of an open period the period is handed to
// the closing tab. The page only reads.
class PreviousFinancialPeriodsPage : public QWidget
{
    Q_OBJECT

public:
    using PeriodSelected = std::function<void(const FinancialPeriod &)>;

    PreviousFinancialPeriodsPage(AppProvider &app, PeriodSelected onPeriodSelected, QWidget *parent = nullptr);

    static const QStringList &filterKeys();
    // The periods the filter lets through, in the order read.
    static std::vector<FinancialPeriod> filtered(const std::vector<FinancialPeriod> &periods, const QString &filter);
    // The two lines of the empty form for a filter.
    static QString emptyTitle();
    static QString emptyLine(const QString &filter);

    const std::vector<FinancialPeriod> &periods() const { return m_periods; }
    const QString &filter() const { return m_filter; }
    bool isLoading() const { return m_loading; }
    QList<FinancialPeriodCard *> cards() const;
    // Who closed a period, as the details show it: the name of the user whose id is
    // stored, the stored text itself when no user has that id ("system"), empty for none.
    QString closedByText(const FinancialPeriod &period) const;

public Q_SLOTS:
    void loadData();
    void setFilter(const QString &key);
    FinancialPeriodDetailsSheet *openDetails(const FinancialPeriod &period);
    void retranslate();

protected:
    void showEvent(QShowEvent *event) override;
    void changeEvent(QEvent *event) override;

private:
    void showBody();

    AppProvider &m_app;
    PeriodSelected m_onPeriodSelected;
    std::vector<FinancialPeriod> m_periods;
    QString m_filter = QStringLiteral("all");
    bool m_loading = true;
    bool m_shownOnce = false;

    QLabel *m_title;
    QLabel *m_count;
    std::vector<QPushButton *> m_chips;
    QStackedWidget *m_body;
    QLabel *m_emptyTitle;
    QLabel *m_emptyLine;
    QWidget *m_listHost;
    QVBoxLayout *m_list;
};
