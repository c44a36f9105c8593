#pragma once

#include <QByteArray>
#include <QString>
#include <vector>

// What the general-ledger documents show, figures already written as amounts
// ("1920.00", "-100.00"); a figure's flag tells whether it is below zero (red).
struct GeneralLedgerSheet
{
    QString start; // "2025-02-01"
    QString end;

    struct Entry
    {
        QString date; // "2025-02-10"
        QString description;
        QString reference;
        QString debit;  // empty: none
        QString credit; // empty: none
        QString balance;
        bool negative = false;
    };
    struct Account
    {
        QString accountNo;
        QString name;
        QString opening;
        QString debit;
        QString credit;
        QString closing;
        bool openingNegative = false;
        bool closingNegative = false;
        std::vector<Entry> entries; // the detailed ledger only
    };
    std::vector<Account> accounts; // the listed accounts, by number as text

    // The totals of the listed accounts.
    QString totalOpening;
    QString totalDebit;
    QString totalCredit;
    QString totalClosing;

    struct TrialRow
    {
        QString accountNo;
        QString name;
        QString debit;  // empty: none
        QString credit; // empty: none
    };
    std::vector<TrialRow> trial; // the listed accounts closing at other than 0.00
    QString trialDebit;
    QString trialCredit;
    bool balanced = true;
};

// The three A4 documents of the general ledger, in Arabic, right to left, as PDF bytes,
// each flowing onto as many pages as it needs (a table's header row repeated): the
// detailed ledger (each account from a new page), the summary and the trial balance.
// Failures throw DocumentError. With a job, the detailed ledger counts its lines in it and
// every document its pages, each checking it first (JobCancelled stops the document).
class JobToken;

namespace GeneralLedgerDoc {

enum class Kind { Detailed, Summary, Trial };

QByteArray render(const GeneralLedgerSheet &sheet, Kind kind, JobToken *job = nullptr);

} // namespace GeneralLedgerDoc
