#pragma once

#include "models/financial_period.h"

#include <QFrame>

#include <functional>

// A card of the closing page's chooser: one open period (its name, its dates, a year-end
// badge when it is one); a click on it chooses it.
class OpenPeriodCard : public QFrame
{
public:
    OpenPeriodCard(const FinancialPeriod &period, std::function<void()> onTap, QWidget *parent = nullptr);

protected:
    void mouseReleaseEvent(QMouseEvent *event) override;

private:
    std::function<void()> m_onTap;
};
