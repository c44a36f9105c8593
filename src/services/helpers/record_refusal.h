#pragma once

#include <QString>
#include <optional>
#include <utility>

// Why a record helper refused a write, named where the helper decides it: the helper
// gives it back with nothing stored, and whoever asked says it by its reason, never by
// testing the record again.
struct RecordRefusal
{
    enum class Reason
    {
        NameTaken,        // another record holds the name
        EnglishNameTaken, // another record holds the English name
        AmountNotFinite,  // an amount or quantity that is not a finite number
        AmountAboveLimit, // an amount or quantity above AmountLimit
        TooManyDecimals,  // a stock figure with more than three decimals (Quantity::refusal)
        Reserved,         // the rounding service (ItemHelper::reservedText)
        PrimaryFixed,     // another primary unit would change a size documents read
        FactorFixed,      // a new size for a unit variation documents name
        FactorNotValid,   // a conversion factor that is not a number above 0
        SerialTaken,      // a barcode another unit variation holds
    };

    Reason reason;
    // The helper's words for it in the interface language, naming what was refused (a
    // quantity, a unit's sizes) where the reason alone cannot.
    QString text;
};

// What a record helper's write gives: the record as stored, or the refusal that kept it
// out; neither when the record has no row to write or could not be read back. Read as a
// std::optional of the record.
template <typename T> class Saved
{
public:
    Saved() = default;
    Saved(std::nullopt_t) {}
    Saved(T record) : m_record(std::move(record)) {}
    Saved(std::optional<T> record) : m_record(std::move(record)) {}
    Saved(RecordRefusal refusal) : m_refusal(std::move(refusal)) {}

    bool has_value() const { return m_record.has_value(); }
    explicit operator bool() const { return m_record.has_value(); }
    const T &operator*() const & { return *m_record; }
    T &operator*() & { return *m_record; }
    T &&operator*() && { return std::move(*m_record); }
    const T *operator->() const { return &*m_record; }
    T *operator->() { return &*m_record; }
    const T &value() const & { return m_record.value(); }
    T &&value() && { return std::move(m_record.value()); }
    const std::optional<T> &record() const & { return m_record; }
    std::optional<T> record() && { return std::move(m_record); }
    operator std::optional<T>() const & { return m_record; }
    operator std::optional<T>() && { return std::move(m_record); }

    // Why nothing was stored; none for a stored record and for a write that found no row.
    const std::optional<RecordRefusal> &refusal() const { return m_refusal; }
    bool refusedFor(RecordRefusal::Reason reason) const { return m_refusal && m_refusal->reason == reason; }

private:
    std::optional<T> m_record;
    std::optional<RecordRefusal> m_refusal;
};
