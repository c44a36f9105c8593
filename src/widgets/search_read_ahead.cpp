/*
 * Walks one table's search index piece by piece: start() arms the timer, next() hands the reader
 * one job, and the job's reply stores where it stopped and asks for the next. A set shared by the
 * instances remembers finished indexes by key(), so a later walk over the same index ends in
 * start().
 */
#include "widgets/search_read_ahead.h"

#include "services/store_reader.h"

#include <QSet>
#include <QTimer>

namespace {
// The indexes read to their end while the program runs (SearchReadAhead::key()).
QSet<QString> &readToTheEnd()
{
    static QSet<QString> read;
    return read;
}
} // namespace

SearchReadAhead::SearchReadAhead(StoreReader &reader, std::string table, std::function<bool()> idle, QObject *parent)
    : QObject(parent), m_reader(&reader), m_table(std::move(table)), m_idle(std::move(idle))
{
    m_wait = new QTimer(this);
    m_wait->setSingleShot(true);
    m_wait->setInterval(kPauseMs);
    connect(m_wait, &QTimer::timeout, this, &SearchReadAhead::next);
}

SearchReadAhead::~SearchReadAhead()
{
    if (m_reader)
        m_reader->cancel(this);
}

QString SearchReadAhead::key() const
{
    return m_reader ? m_reader->storePath() + QLatin1Char('\n') + QString::fromStdString(m_table) : QString();
}

void SearchReadAhead::start()
{
    if (m_started)
        return;
    m_started = true;
    m_done = readToTheEnd().contains(key());
    if (!m_done)
        m_wait->start();
}

void SearchReadAhead::next()
{
    if (m_done || !m_reader)
        return;
    if (!m_idle()) {
        m_wait->start();
        return;
    }
    // The job holds its own copies of the table and the position, so it reads no member of this
    // object while it runs.
    const std::string table = m_table;
    const std::optional<qint64> after = m_after;
    m_reader->run<std::optional<qint64>>(
        this, [table, after](const StoreRows &rows) { return rows.readSearchAhead(table, after, kPages); },
        [this](std::optional<qint64> last) {
            // An empty position means the end of the index was reached.
            m_after = last;
            m_done = !last;
            if (m_done)
                readToTheEnd().insert(key());
            next();
        },
        // A piece that cannot be read leaves the first searches to read their pages.
        [this](const QString &) { m_done = true; }, std::make_shared<JobToken>());
}
