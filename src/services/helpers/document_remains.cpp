#include "services/helpers/document_remains.h"

#include <algorithm>
#include <cmath>

namespace {

// Sums of quantities compared with each other: a difference below this is noise.
constexpr double kQuantityTolerance = 1e-9;

double fromCents(Money::Cents cents)
{
    return double(std::max<Money::Cents>(0, cents)) / 100.0;
}

} // namespace

double DocumentRemains::Line::left() const
{
    return std::max(0.0, qty - back);
}

bool DocumentRemains::anythingLeft() const
{
    return std::any_of(m_lines.begin(), m_lines.end(), [](const Line &l) { return l.left() > kQuantityTolerance; });
}

bool DocumentRemains::takesEverything(const QHash<qsizetype, double> &taking) const
{
    for (size_t i = 0; i < m_lines.size(); ++i)
        if (m_lines[i].left() - taking.value(qsizetype(i)) > kQuantityTolerance)
            return false;
    return true;
}

double DocumentRemains::refundLeft() const
{
    return fromCents(m_charged - m_refunded);
}

double DocumentRemains::taxLeft() const
{
    return fromCents(m_tax);
}

double DocumentRemains::discountLeft() const
{
    return fromCents(m_discount);
}

bool DocumentRemains::refundFits(double amount) const
{
    return std::isfinite(amount) && m_refunded + Money::cents(amount) <= m_charged;
}

void DocumentRemains::addLine(double qty)
{
    m_lines.push_back(Line{qty, 0});
}

QList<qsizetype> DocumentRemains::bestFirst(const QList<qsizetype> &exact, const QList<qsizetype> &named,
                                            const QList<qsizetype> &variation, bool strict)
{
    if (strict)
        return !exact.isEmpty() ? exact : !named.isEmpty() ? named : variation;
    QList<qsizetype> out = exact;
    for (const QList<qsizetype> *more : {&named, &variation})
        for (qsizetype i : *more)
            if (!out.contains(i))
                out.append(i);
    return out;
}

void DocumentRemains::giveBack(const QList<qsizetype> &lines, double qty)
{
    double left = std::abs(qty);
    for (qsizetype i : lines) {
        if (!(left > kQuantityTolerance))
            break;
        Line &l = m_lines[size_t(i)];
        const double taken = std::min(left, l.left());
        l.back += taken;
        left -= taken;
    }
}

std::vector<DocumentRemains::Take> DocumentRemains::takeFrom(const QList<qsizetype> &lines, double qty,
                                                             QHash<qsizetype, double> &taking, double &uncovered) const
{
    std::vector<Take> out;
    double left = qty > 0 ? qty : 0.0;
    for (qsizetype line : lines) {
        if (!(left > kQuantityTolerance))
            break;
        const double taken = std::min(left, m_lines[size_t(line)].left() - taking.value(line));
        if (!(taken > kQuantityTolerance))
            continue;
        out.push_back(Take{line, taken});
        taking[line] += taken;
        left -= taken;
    }
    uncovered = left > kQuantityTolerance ? left : 0.0;
    return out;
}

void DocumentRemains::countCharge(double amount, double tax, double discount)
{
    m_charged += Money::cents(amount);
    m_tax += Money::cents(tax);
    m_discount += Money::cents(discount);
}

void DocumentRemains::countReturn(double amount, double tax, double discount)
{
    m_returnedBefore = true;
    m_refunded += Money::cents(std::abs(amount));
    m_tax -= Money::cents(std::abs(tax));
    m_discount -= Money::cents(std::abs(discount));
}

void DocumentRemains::countCredit(double amount, double tax)
{
    m_refunded += Money::cents(std::abs(amount));
    m_tax -= Money::cents(tax);
}
