#pragma once

#include "models/rounding_line.h"
#include "utils/fine_amount.h"
#include "utils/money.h"

#include <QHash>
#include <QList>
#include <QString>
#include <algorithm>
#include <optional>
#include <vector>

// What is left of a stored sale or purchase after the documents stored against it:
// the quantity of each of its lines not yet given back, in whole thousandths (each
// stored quantity read as the decimal it stands for, FineAmount::thousandths, so that
// 2.309 − 1.385 − 0.554 leaves nothing and 3.249 − 0.974 − 2.274 leaves 0.001), and its
// amount, tax and discount less what the returns (and a sale's notes) took off them, to
// the cent.
// SaleRemains and PurchaseRemains read their documents into it, so that what a
// return may take and what the return of the rest refunds follow one rule for both
// (what its lines do not come to goes on its rounding line, RoundingLine).
class DocumentRemains
{
public:
    // One per line of the document, at the line's index, in thousandths of its unit.
    struct Line
    {
        qint64 qty = 0;  // as the document has it
        qint64 back = 0; // given back by the returns
        qint64 left() const { return std::max<qint64>(0, qty - back); }
    };
    // So many thousandths of a unit of a line of the document (its index).
    struct Take
    {
        qsizetype line = 0;
        qint64 qty = 0;
    };
    // What this return's lines take of each line so far (thousandths, by line).
    using Taking = QHash<qsizetype, qint64>;

    // A quantity asked or stored, in whole thousandths taken positive (its shortest
    // decimal form to the thousandth); 0 for what is not a number or lies beyond the range
    // of quantities (refused where it is asked).
    static qint64 thousandthsOf(double qty);

    const std::vector<Line> &lines() const { return m_lines; }
    bool returnedBefore() const { return m_returnedBefore; }
    // Some unit of the document is not back yet.
    bool anythingLeft() const;
    // The takes (this return's lines, by line) leave nothing of the document.
    bool takesEverything(const Taking &taking) const;

    // The document's total with what raised it (a sale's debit notes), and what the
    // returns (and a sale's credit notes) gave back of it, positive.
    double charged() const { return double(m_charged) / 100.0; }
    double refunded() const { return double(m_refunded) / 100.0; }
    // What a return of everything left refunds, with its tax and discount: what the
    // earlier documents left of each, never below 0.
    double refundLeft() const;
    double taxLeft() const;
    double discountLeft() const;
    // Refunding `amount` more keeps the refunds within what was charged (cents); an
    // amount that is not a finite number never fits.
    bool refundFits(double amount) const;

    // A refund's figures in whole cents, positive: its amount with tax, its tax and its
    // discount.
    struct Refund
    {
        Money::Cents value = 0;
        Money::Cents tax = 0;
        Money::Cents discount = 0;
    };
    // What is left of each, never below 0.
    Refund left() const;
    // What the roundings of the history so far (the sale or purchase and each document
    // stored against it) can leave.
    const RoundingLine::Bound &history() const { return m_history; }
    // What a refund whose lines come to `own` gives back: exactly what is left when it
    // ends the document (`ends`; the discount left only when it also takes every unit
    // back, `everyUnit`), else its own figures, none above what is left. `ownDiscount`
    // keeps the refund's own discount whatever is left (a credit note's, which the
    // discount left does not count).
    Refund settled(const Refund &own, bool ends, bool everyUnit, bool ownDiscount = false) const;

    // A refund's figures as its lines come to them, exactly.
    struct Exact
    {
        FineAmount::Fine value = 0;
        FineAmount::Fine tax = 0;
        FineAmount::Fine discount = 0;
        // Each rounded once to the cent.
        Refund cents() const;
    };
    // What a refund gives back and what its rounding line carries: what its other lines
    // miss of the refund (RoundingLine::missed).
    struct Settlement
    {
        Refund refund;
        // What its lines come to, each figure rounded once.
        Refund own;
        RoundingLine::Differences rounding;
        // What the history's roundings, this document's among them, can leave.
        RoundingLine::Bound bound;
        bool withinBound() const { return RoundingLine::withinBound(rounding, bound); }
    };
    // `mine`: the named roundings of the document's own lines (RoundingLine::Bound::addLine,
    // a purchase's discount share), added to the history's with the document itself.
    Settlement settlement(const Exact &own, const Refund &refund, const RoundingLine::Bound &mine) const;
    // What the documents' own lines leave held, exactly: the original's less what the
    // returns (and a sale's credit notes) took, with what a sale's debit notes added.
    const Exact &held() const { return m_held; }

protected:
    void addLine(double qty);
    // The document's lines by their ids (each line's index), for lineWithId.
    template <typename Lines> void indexIds(const Lines &lines)
    {
        for (qsizetype i = 0; i < lines.size(); ++i)
            if (lines[i].id && !m_lineOfId.contains(*lines[i].id))
                m_lineOfId.insert(*lines[i].id, i);
    }
    // The line of the document with the asked line's id.
    template <typename Asked> std::optional<qsizetype> lineWithId(const Asked &asked) const
    {
        if (!asked.id)
            return std::nullopt;
        const auto it = m_lineOfId.constFind(*asked.id);
        return it == m_lineOfId.cend() ? std::nullopt : std::optional<qsizetype>(*it);
    }
    // Lines matched by their content: the exact matches, then those of the same names,
    // then those of the same item and unit; `strict` keeps only the best kind there is.
    static QList<qsizetype> bestFirst(const QList<qsizetype> &exact, const QList<qsizetype> &named,
                                      const QList<qsizetype> &variation, bool strict);
    // An earlier return's line of `qty` units (either sign) comes off these lines, in
    // this order.
    void giveBack(const QList<qsizetype> &lines, double qty);
    // What a return's line of `qty` units takes of these lines, in this order, each
    // within what `taking` (this return's earlier lines, added to) leaves of it;
    // `uncovered` gets what none had left (thousandths). A quantity not above 0 takes
    // nothing.
    std::vector<Take> takeFrom(const QList<qsizetype> &lines, double qty, Taking &taking, qint64 &uncovered) const;

    // The figures of the documents stored against this one, as they read.
    void countCharge(double amount, double tax, double discount);
    void countReturn(double amount, double tax, double discount);
    void countCredit(double amount, double tax);
    // Lines of a document (their figures, positive) added to what is held (`sign` 1) or
    // taken off it (-1).
    void hold(const Exact &figures, int sign);
    // The named roundings of the history's lines (RoundingLine::Bound).
    RoundingLine::Bound &historyBound() { return m_history; }

private:
    std::vector<Line> m_lines;
    bool m_returnedBefore = false;
    Money::Cents m_charged = 0;
    Money::Cents m_refunded = 0;
    Money::Cents m_tax = 0;
    Money::Cents m_discount = 0;
    RoundingLine::Bound m_history;
    Exact m_held;
    QHash<QString, qsizetype> m_lineOfId;
};
