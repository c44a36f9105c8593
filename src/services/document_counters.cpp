#include "services/document_counters.h"

#include "services/database.h"
#include "services/shop_state.h"

#include <optional>
#include <stdexcept>
#include <string>

namespace {
QString nineDigits(qint64 value)
{
    if (value >= 1000000000LL || value <= 0)
        value = 1;
    return QStringLiteral("%1").arg(value, 9, 10, QLatin1Char('0'));
}
// A counter is a decimal number (a final line break is let through, as a regular
// expression's "$" lets it through).
bool isCounter(const QString &text)
{
    qsizetype n = text.size();
    if (n > 1 && text.back() == QLatin1Char('\n'))
        --n;
    if (n == 0)
        return false;
    for (qsizetype i = 0; i < n; ++i)
        if (text[i] < QLatin1Char('0') || text[i] > QLatin1Char('9'))
            return false;
    return true;
}

// The largest nine-digit number of the column, or none.
std::optional<QString> largestNumber(Database &db, const char *table, const char *column)
{
    auto st = db.prepare(std::string("SELECT MAX(") + column + ") FROM " + table + " WHERE length(" + column
                         + ") = 9 AND " + column + " NOT GLOB '*[^0-9]*'");
    if (st.step() && st.isText(0))
        return st.text(0);
    return std::nullopt;
}

bool numberTaken(Database &db, const char *table, const char *column, const QString &number)
{
    auto st = db.prepare(std::string("SELECT 1 FROM ") + table + " WHERE " + column + " = ? LIMIT 1");
    st.bind(1, number);
    return st.step();
}
} // namespace

QString DocumentCounters::nextNumber(const QString &current, const char *table, const char *column) const
{
    if (!m_state.device())
        throw std::runtime_error("No device record: the document counters are not available");
    if (!isCounter(current))
        throw std::runtime_error("The document counter \"" + current.toStdString() + "\" is not a number");
    QString candidate = nineDigits(current.toLongLong() + 1);
    // A number already stored is never handed out again: counters are not pushed
    // to the server, so a recovered installation may hold a stale one.
    auto exists = [&](const QString &number) { return numberTaken(m_db, table, column, number); };
    if (exists(candidate)) {
        if (const auto largest = largestNumber(m_db, table, column))
            candidate = nineDigits(largest->toLongLong() + 1);
        for (int guard = 0; exists(candidate) && guard < 1000000; ++guard)
            candidate = nineDigits(candidate.toLongLong() + 1);
    }
    return candidate;
}

QString DocumentCounters::getCurrentSellNo() const
{
    return nextNumber(m_state.device() ? m_state.device()->currentSell : QString(), "sales", "invoiceNo");
}

QString DocumentCounters::getCurrentBuyNo() const
{
    return nextNumber(m_state.device() ? m_state.device()->currentBuy : QString(), "purchases", "invoiceNo");
}

QString DocumentCounters::getCurrentBondNo() const
{
    return nextNumber(m_state.device() ? m_state.device()->currentBond : QString(), "bonds", "serialNo");
}

void DocumentCounters::advance(const char *column, QString Device::*field, const char *table,
                              const char *tableColumn)
{
    if (!m_state.device())
        throw std::runtime_error("No device record: the document counters are not available");
    std::optional<Device> &device = m_state.deviceRecord();
    const QString current = (*device).*field;
    if (!isCounter(current))
        throw std::runtime_error("The document counter \"" + current.toStdString() + "\" is not a number");
    const qint64 value = current.toLongLong() + 1;
    QString next = nineDigits(value);
    // The document just stored normally holds `next`. When a stale counter made it
    // take a later number, the counter moves up to the largest number stored.
    if (value < 1000000000LL) {
        const auto largest = largestNumber(m_db, table, tableColumn);
        if (largest && *largest > next && numberTaken(m_db, table, tableColumn, next))
            next = *largest;
    }
    auto st = m_db.prepare(std::string("UPDATE device SET ") + column + " = ? WHERE id = ?");
    st.bind(1, next).bind(2, device->id.value_or(QString()));
    st.run();
    // The cached record takes the number it now holds (nothing else of the row changed).
    if (m_db.changes() > 0)
        (*device).*field = next;
    Q_EMIT m_state.deviceChanged();
}

void DocumentCounters::increaseSell()
{
    advance("currentSell", &Device::currentSell, "sales", "invoiceNo");
}

void DocumentCounters::increaseBuy()
{
    advance("currentBuy", &Device::currentBuy, "purchases", "invoiceNo");
}

void DocumentCounters::increaseBond()
{
    advance("currentBond", &Device::currentBond, "bonds", "serialNo");
}
