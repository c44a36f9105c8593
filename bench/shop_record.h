#pragma once

#include "models/account.h"

#include <QDate>
#include <QDateTime>
#include <QHash>
#include <QString>
#include <QStringList>
#include <map>
#include <optional>
#include <random>
#include <vector>

class AppProvider;
class DatabaseService;

// The parts of shop_record: fixed shops made through the program's own services, and
// what a shop sees of them written as text (shop_record.cpp says what and why).
namespace ShopRecord {

// Integers drawn from the seed by hand, so that a seed gives the same shop whatever
// the standard library (its distributions are free to differ between versions).
class Draw
{
public:
    explicit Draw(quint32 seed) : m_generator(seed) {}
    // From 0 to n - 1 (0 when n is not above 1).
    int below(int n);
    int between(int low, int high) { return low + below(high - low + 1); }
    // True `percent` times in a hundred.
    bool chance(int percent) { return below(100) < percent; }
    // One of the choices.
    template <typename T, size_t n> const T &oneOf(const T (&choices)[n]) { return choices[size_t(below(int(n)))]; }
    // An amount as it is typed: whole cents, or now and then a half cent (1.005).
    double amount(int lowCents, int highCents);

private:
    std::mt19937 m_generator;
};

// What a shop's history made, for the papers and the statements.
struct History
{
    QDate first; // the history's first and last day
    QDate last;
    QDate monthFirst; // a whole month of it, for the statements of one month
    QDate monthLast;
    std::optional<Account> customer; // the account statements' customer and supplier
    std::optional<Account> supplier;
    QString userName;
    // Every step, one a line: what was stored, or "refused: <reason>".
    QStringList log;
    std::map<QString, int> counts; // stored documents by kind
    int refusals = 0;
    // The moment the papers and statements are made (after the last document).
    QDateTime end;
};

// Makes the shop's history in its store: the catalog, customers and suppliers, sales,
// returns, notes, purchases and their returns, vouchers, a stock typed, a shift closed and
// a financial period closed, on days from 5 January 2026, as the screens make each.
History makeHistory(DatabaseService &svc, int shop, quint32 seed, bool small);

// Texts as the same shop writes them on every run: record ids become labels in the
// order they are first met ("#1", "#2", ...), and moments their day when it belongs to
// the history's days, else "T" (the moment something was written, the system's now).
class Normaliser
{
public:
    Normaliser(const QDate &first, const QDate &last) : m_first(first), m_last(last) {}
    QString label(const QString &id);
    // A stored text: an id, a moment, a JSON text (normalised within), or itself.
    QString text(const QString &value, bool idColumn);
    // A paper's or a statement's text: record ids (an account statement names its
    // vouchers by id), times of day and moments outside the history.
    QString printed(QString text);
    // A moment written in a text: its day within the history, else "T".
    QString moment(const QDateTime &at) const;
    static bool isRecordId(const QString &value);
    static bool isIdColumn(const QString &column);

private:
    QString json(const QString &key, const QString &value);
    QDate m_first;
    QDate m_last;
    QHash<QString, QString> m_labels;
};

// Writes the file whole (its folders made first); throws when it cannot.
void writeFile(const QString &path, const QByteArray &bytes);

// Every table of the store (the search indexes aside), row by row in rowid order, then
// what the push would send for each change the sync queue holds, into `path`.
void writeRows(DatabaseService &svc, Normaliser &normaliser, const QString &path);

class PdfTexts;

// The documents' papers into `folder` (papers/), the statements and reports into
// `folder` (statements/), each a PDF handed to `texts` to be read back. Answer how many
// documents, or statements and reports, were written.
int writePapers(AppProvider &app, DatabaseService &svc, PdfTexts &texts, Normaliser &normaliser,
                const QString &folder);
int writeStatements(AppProvider &app, DatabaseService &svc, PdfTexts &texts, const History &history,
                    const QString &folder);

// PDF files turned to text: the PDFs written into a scratch folder are read back by
// `pdftotext -layout`, a batch joined at a time, each normalised and written where it
// was asked.
class PdfTexts
{
public:
    PdfTexts(Normaliser &normaliser, QString scratch);
    // A scratch path for the PDF of `text` (a path under the output folder).
    QString pdfFor(const QString &text);
    // Reads every PDF asked for; throws when pdftotext fails.
    void finish();
    int count() const { return int(m_jobs.size()); }

private:
    struct Job
    {
        QString pdf;
        QString text;
    };
    Normaliser &m_normaliser;
    QString m_scratch;
    std::vector<Job> m_jobs;
};

} // namespace ShopRecord
