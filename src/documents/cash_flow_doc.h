#pragma once

#include <QByteArray>
#include <QString>
#include <vector>

// What the cash-flow documents show, figures already written ("320.00", "-100.00",
// percentages "10.3").
struct CashFlowSheet
{
    QString start; // "2025-02-01"
    QString end;

    struct Item
    {
        QString date;        // "2025-02-10"
        QString description; // "تحصيل من المبيعات"
        QString amount;      // signed: "1000.00", "-100.00"
        QString magnitude;   // without its sign
        bool inflow = true;
    };
    struct Activity
    {
        std::vector<Item> items;
        QString total;
        bool negative = false; // the total is below zero
        QString share;         // of the net change, "13.8"
    };
    Activity operating;
    Activity investing;
    Activity financing;

    QString net;
    bool netNegative = false;
    QString beginning;
    QString ending;

    QString inflows;
    QString outflows;
    QString margin;   // "10.3"
    QString turnover; // "0.00"
    bool operatingPositive = false;
    bool netPositive = false;
    bool investingNegative = false;
    bool marginGood = false; // above 10 %
};

// The three A4 cash-flow documents, Arabic, right to left, as PDF bytes, each running
// onto as many pages as it needs. Failures throw DocumentError.
namespace CashFlowDoc {

enum class Kind { Statement, Detailed, Analysis };

QByteArray render(const CashFlowSheet &sheet, Kind kind);

} // namespace CashFlowDoc
