#pragma once

#include "models/financial_period.h"
#include "l10n/text_pair.h"
#include "widgets/overlay_dialog.h"

#include <functional>

class QVBoxLayout;

// The details of one financial period: its head (status tile, name, dates, chip), then
// its totals, its balance sheet, the closing information of a closed period and its
// notes; an open period has a "Close Period" button that hands it on (the sheet stays
// open until dismissed). It shows the period as it was when opened; who closed it is
// given by name (empty: "Unknown"). A language switch builds its content again.
class FinancialPeriodDetailsSheet : public OverlayDialog
{
    Q_OBJECT

public:
    FinancialPeriodDetailsSheet(const FinancialPeriod &period, const QString &closedBy,
                                std::function<void(const FinancialPeriod &)> onClose, QWidget *parent);

    // The value of the row named `label` by its English label ("Total Revenue", "Closed
    // By", ...; empty: the notes), whatever the language, or empty.
    QString rowValue(const QString &label) const;
    // Whether the section of that English title shows.
    bool hasSection(const QString &title) const;

public Q_SLOTS:
    void retranslate();

private:
    struct Row
    {
        TextPair label; // none: the value spans the row
        QString value;
    };
    void build();
    void addSection(QVBoxLayout *body, TextPair heading, const std::vector<Row> &rows);

    FinancialPeriod m_period;
    QString m_closedBy;
    std::function<void(const FinancialPeriod &)> m_onClose;
    QWidget *m_content = nullptr;
};
