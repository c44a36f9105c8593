#pragma once

#include <QLatin1String>

// Sums of a report's documents, returns left out (the report lists them all).
struct ReportTotals
{
    double cash = 0;
    double ePayment = 0;
    double tax = 0;
    double discount = 0;
    double totalWithoutTax = 0;
    double total = 0;

    template <typename Document> void add(const Document &d)
    {
        if (d.type == QLatin1String("Return"))
            return;
        cash += d.cash;
        ePayment += d.ePayment;
        tax += d.tax;
        discount += d.discount;
        totalWithoutTax += d.total - d.tax;
        total += d.total;
    }

    bool operator==(const ReportTotals &) const = default;
};
