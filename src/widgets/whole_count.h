#pragma once

#include "services/helpers/filter.h"

#include <QObject>
#include <QPointer>

#include <functional>
#include <optional>

class StoreReader;
class StoreRows;

// The whole number of records of a paged list whose page read counted them only up to the
// page and one more (a search text found in more records than its index serves:
// Filter::tooManyToCount). The list shows its page first, as it reads it, and the records
// are then counted whole on a reader apart from the pages' (AppProvider::countReader), so
// that no page waits behind a count; the count is shown when it comes, and the list's
// later pages of the same filter take it in place of counting (never a "+" once it is
// known).
//
// A count belongs to the filter it counted (Filter::sameRowsAs): a page read with another
// one (another text, type or range) does not take it. When the filter changes, the count
// still running is dropped, never shown (forget()). A reload, after which the store may
// hold other records, counts again: the last count stands in meanwhile (refresh()).
class WholeCount : public QObject
{
    Q_OBJECT

public:
    using Count = std::function<int(const StoreRows &rows, const Filter &filter)>;

    // A count of a filter.
    struct Known
    {
        Filter filter;
        int total = 0;
    };

    explicit WholeCount(QObject *parent = nullptr);
    // Stops the count running.
    ~WholeCount() override;

    // The count of the records a page read with `read` (counted up to the page: `total`,
    // `more` when more follow) holds, as the list shows it: the whole count of that filter
    // in place of the count up to the page when it is known. When more follow and the
    // count is not known since the last reload, counts them whole on `reader` with
    // `count` (unless that count is on its way already).
    struct Shown
    {
        int total = 0;
        bool more = false;
    };
    Shown take(const Filter &read, int total, bool more, StoreReader *reader, const Count &count);
    // The count known since the last reload, for a page read to take in place of counting
    // when its filter is the same (fresh()->filter.sameRowsAs(filter)).
    std::optional<Known> fresh() const;
    // The filter changed: the count running is dropped, the one known forgotten.
    void forget();
    // The list reloads (the store may have changed): the count running is dropped, and the
    // one known stands in until it is counted again.
    void refresh();
    // A count is on its way.
    bool counting() const { return m_running.has_value(); }

Q_SIGNALS:
    // The whole count of `filter` came: `total` records.
    void counted(const Filter &filter, int total);

private:
    void stop();

    std::optional<Known> m_known;
    bool m_fresh = false; // m_known was counted since the last reload
    std::optional<Filter> m_running;
    QPointer<StoreReader> m_reader; // the reader of the count running
};
