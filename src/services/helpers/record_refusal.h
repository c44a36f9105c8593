#pragma once

#include <QString>
#include <QStringList>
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
        NotPermitted,     // the signed-in user's rights do not reach it (UserHelper::refusal)
        NoParentAccount,  // an account the write needs under it is missing (its number named)
    };

    Reason reason;
    // The helper's words for it in the interface language, naming what was refused (a
    // quantity, a unit's sizes) where the reason alone cannot.
    QString text;
};

// Why a document (a return, a note) was refused, decided inside the transaction that
// would have stored it, so that another writer between a screen's check and the save is
// answered by the store as it stands: each reason in the interface language, in order.
struct DocumentRefusal
{
    QStringList reasons;
    // The reasons one to a line, as a dialog shows them.
    QString text() const { return reasons.join(QLatin1Char('\n')); }
};

// What a record helper's write gives: the record as stored, or the refusal that kept it
// out; neither when the record has no row to write or could not be read back (a
// document: when it failed otherwise, printed). Read as a std::optional of the record.
template <typename T, typename Refusal = RecordRefusal> class Saved
{
public:
    Saved() = default;
    Saved(std::nullopt_t) {}
    Saved(T record) : m_record(std::move(record)) {}
    Saved(std::optional<T> record) : m_record(std::move(record)) {}
    Saved(Refusal refusal) : m_refusal(std::move(refusal)) {}

    bool has_value() const { return m_record.has_value(); }
    explicit operator bool() const { return m_record.has_value(); }
    const T &operator*() const & { return *m_record; }
    T &operator*() & { return *m_record; }
    T &&operator*() && { return std::move(*m_record); }
    const T *operator->() const { return &*m_record; }
    T *operator->() { return &*m_record; }
    const T &value() const & { return m_record.value(); }
    T &&value() && { return std::move(m_record.value()); }
    template <typename U> T value_or(U &&otherwise) const & { return m_record.value_or(std::forward<U>(otherwise)); }
    const std::optional<T> &record() const & { return m_record; }
    std::optional<T> record() && { return std::move(m_record); }
    operator std::optional<T>() const & { return m_record; }
    operator std::optional<T>() && { return std::move(m_record); }

    // Why nothing was stored; none for a stored record and for a write that found no row.
    const std::optional<Refusal> &refusal() const { return m_refusal; }
    bool refusedFor(RecordRefusal::Reason reason) const { return m_refusal && m_refusal->reason == reason; }

private:
    std::optional<T> m_record;
    std::optional<Refusal> m_refusal;
};

// What a document operation gives: the document as stored with its lines, or the reasons
// that kept it out.
template <typename Document> using SavedDocument = Saved<Document, DocumentRefusal>;
