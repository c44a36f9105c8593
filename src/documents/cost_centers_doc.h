#pragma once

#include <QByteArray>
#include <QString>
#include <vector>

// What the cost-centre documents show, figures already written ("4620.00", "9.2%").
struct CostCentersSheet
{
    QString start; // "2025-02-01"
    QString end;

    struct Line
    {
        QString key; // an account's name, or "غير محدد"
        QString amount;
        QString share; // of the centre's total: "54.5%"
    };
    struct Center
    {
        QString code;
        QString name;
        QString department;
        QString budget;
        QString total;
        QString variance;      // budget - total
        QString varianceShare; // "90.8%"
        QString usage;         // "9.2%"
        QString rating;        // "ممتاز" or "يحتاج تحسين"
        bool overBudget = false; // total above the budget (red)
        std::vector<Line> lines; // in the order they first received an amount
    };
    std::vector<Center> centers;

    QString totalBudget;
    QString totalActual;
    QString totalVariance;
    bool totalOverBudget = false;
};

// The three A4 documents of the cost centres, in Arabic, right to left, as PDF bytes,
// each flowing onto as many pages as it needs: the summary, the detailed analysis and
// the performance report. Failures throw DocumentError.
namespace CostCentersDoc {

enum class Kind { Summary, Detailed, Performance };

QByteArray render(const CostCentersSheet &sheet, Kind kind);

} // namespace CostCentersDoc
