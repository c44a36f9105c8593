#pragma once

#include "utils/money.h"

#include <QLatin1String>

// Sums of a report's documents, returns left out (the report lists them all). Each
// document adds its amounts rounded to the cent (Money::rounded), as they are printed
// and posted, so that the sums agree with the rows and with the books.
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
        cash += Money::rounded(d.cash);
        ePayment += Money::rounded(d.ePayment);
        tax += Money::rounded(d.tax);
        discount += Money::rounded(d.discount);
        totalWithoutTax += Money::rounded(d.total) - Money::rounded(d.tax);
        total += Money::rounded(d.total);
    }

    bool operator==(const ReportTotals &) const = default;
};
