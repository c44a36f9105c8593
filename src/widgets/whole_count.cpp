/*
 * Replaces a page's capped total with a whole count made in the background. take() answers at once
 * from what is known and may start a query; that query's callback stores the result and emits
 * counted(), after which take() returns it and fresh() offers it. A running query is abandoned
 * through stop(), which also comes before each new one, so one count at most is awaited.
 */
#include "widgets/whole_count.h"

#include "services/store_reader.h"
#include "utils/log_categories.h"

#include <QDebug>

WholeCount::WholeCount(QObject *parent) : QObject(parent) {}

WholeCount::~WholeCount()
{
    stop();
}

WholeCount::Shown WholeCount::take(const Filter &read, int total, bool more, StoreReader *reader, const Count &count)
{
    if (!more)
        return {total, false};
    const bool known = m_known && m_known->filter.sameRowsAs(read);
    if (!(known && m_fresh) && !(m_running && m_running->sameRowsAs(read)) && reader && count) {
        stop();
        Filter whole = read;
        whole.countUpTo.reset();
        m_running = whole;
        m_reader = reader;
        // A newer count, or forget(), cancels this one's token: its query stops.
        reader->run<int>(
            this, [count, whole](const StoreRows &rows) { return count(rows, whole); },
            [this, whole](int counted) {
                // Cleared before the signal, so a slot that asks counting() hears false and one
                // that calls take() finds the new total.
                m_running.reset();
                m_known = Known{whole, counted};
                m_fresh = true;
                Q_EMIT this->counted(whole, counted);
            },
            [this](const QString &error) {
                m_running.reset();
                qCWarning(lcStore).noquote() << "The records of the list could not be counted:" << error;
            },
            std::make_shared<JobToken>());
    }
    if (known)
        return {m_known->total, false};
    // A page total of 51 with more to follow is shown as {51, true} now, and as {240, false} once
    // 240 are counted.
    return {total, true};
}

std::optional<WholeCount::Known> WholeCount::fresh() const
{
    return m_fresh ? m_known : std::nullopt;
}

void WholeCount::forget()
{
    stop();
    m_known.reset();
    m_fresh = false;
}

void WholeCount::refresh()
{
    stop();
    m_fresh = false;
}

void WholeCount::stop()
{
    if (m_reader)
        m_reader->cancel(this);
    m_running.reset();
    m_reader.clear();
}
