/*
 * Writes each record as one INSERT: a writer prepares the statement, hands it to a temporary
 * Binder that fills the placeholders from left to right, then runs it. The chain of Binder calls
 * is the only link between fields and columns, so the column list, the question marks and the
 * chain must change together. Nothing here opens a transaction, so a document and its lines are
 * stored as one only if the caller wraps the calls in one. storedDate() and storedList() repeat
 * the conversions the writers apply, without touching the database.
 */
#include "services/row_writers.h"

#include "services/database.h"
#include "utils/date_time.h"

#include <stdexcept>
#include <string>

namespace {

// Binds one value after another, in the order of the statement's columns, as the
// row map would hold them: texts as UTF-8, none as NULL, dates as their stored text.
class Binder
{
public:
    explicit Binder(Statement &st) : m_st(st) {}

    Binder &text(const QString &value)
    {
        // Binds at the current position, then moves on by one; returning the Binder itself is what
        // lets the next call in the chain take the next column.
        m_st.bind(m_index++, value);
        return *this;
    }
    // Only an absent value becomes NULL; a present but empty text still goes through text().
    // Either way exactly one position is used.
    Binder &optText(const std::optional<QString> &value) { return value ? text(*value) : null(); }
    Binder &real(double value)
    {
        m_st.bind(m_index++, value);
        return *this;
    }
    Binder &optReal(const std::optional<double> &value) { return value ? real(*value) : null(); }
    Binder &integer(qint64 value)
    {
        m_st.bind(m_index++, value);
        return *this;
    }
    Binder &date(const QDateTime &value)
    {
        // The same conversion as in storedDate(), which must stay in step with it to tell what a
        // written date reads back as.
        const std::string text = DateTimes::toIsoUtf8(value);
        m_st.bind(m_index++, std::string_view(text));
        return *this;
    }
    Binder &optDate(const std::optional<QDateTime> &value) { return value ? date(*value) : null(); }
    Binder &null()
    {
        // NULL takes up a position too; without the increment every later value of the row would
        // land one column too early.
        m_st.bindNull(m_index++);
        return *this;
    }

private:
    // Held by reference: the statement must outlive the Binder, which the writers ensure by using
    // a Binder only within one expression.
    Statement &m_st;
    // SQLite numbers parameters from 1, not 0: in insertSale() the id takes 1 and lastModified,
    // the last of the columns, takes 19.
    int m_index = 1;
};

// Gives a reference into the record's own optional, so it is valid only while the record is. The
// table name serves the error message alone.
const QString &idOf(const std::optional<QString> &id, const char *table)
{
    // Raised while the first value is being bound, before run(), so a record without an id inserts
    // nothing.
    if (!id)
        throw std::invalid_argument(std::string("a row of ") + table + " is written without its id");
    return *id;
}

} // namespace

namespace RowWriters {

// The sale's own invoiceId is optional and comes from the record; in the tables of lines, the
// column of the same name holds the id of the parent document instead.
void insertSale(Database &db, const Sell &sale)
{
    auto st = db.prepare("INSERT INTO sales (id, invoiceId, invoiceNo, customer, customerName, customerTaxNo, user, "
                         "userName, type, cash, ePayment, tax, discount, total, paid, address, createdAt, syncStatus, "
                         "lastModified) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)");
    // SQLite cannot tell two swapped amounts apart: cash is parameter 10 and ePayment 11, and
    // exchanging the two calls would store a wrong row without an error.
    Binder(st)
        .text(idOf(sale.id, "sales"))
        .optText(sale.invoiceId)
        .text(sale.invoiceNo)
        .optText(sale.customer)
        .optText(sale.customerName)
        .optText(sale.customerTaxNo)
        .text(sale.user)
        .text(sale.userName)
        .text(sale.type)
        .real(sale.cash)
        .real(sale.ePayment)
        .real(sale.tax)
        .real(sale.discount)
        .real(sale.total)
        .optReal(sale.paid)
        .optText(sale.address)
        .date(sale.createdAt)
        .integer(sale.syncStatus)
        .date(sale.lastModified);
    st.run();
}

// The line is tied to its sale by saleId, which the caller passes and which goes into invoiceId,
// parameter 13.
void insertSaleLine(Database &db, const SellItem &line, const QString &saleId)
{
    auto st = db.prepare("INSERT INTO sales_items (id, item, category, unit, unitName, unitNameEn, name, nameEn, qty, "
                         "price, tax, discount, invoiceId, extras, syncStatus, lastModified) "
                         "VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)");
    // The extras become one text joined with commas, {"a", "b"} giving "a,b". An element that
    // holds a comma can't be told from two elements afterwards; storedList() shows the caller that
    // result.
    Binder(st)
        .text(idOf(line.id, "sales_items"))
        .text(line.item)
        .text(line.category)
        .text(line.unit)
        .text(line.unitName)
        .optText(line.unitNameEn)
        .text(line.name)
        .optText(line.nameEn)
        .real(line.qty)
        .real(line.price)
        .real(line.tax)
        .real(line.discount)
        .text(saleId)
        .text(line.extras.join(QLatin1Char(',')))
        .integer(line.syncStatus)
        .date(line.lastModified);
    st.run();
}

// Close to insertSale() but not in the same order: invoiceNo is parameter 8 here and 3 there. The
// supplier and its name are bound as required texts, where a sale's customer may be NULL.
void insertPurchase(Database &db, const Buy &purchase)
{
    auto st = db.prepare("INSERT INTO purchases (id, invoiceId, supplier, supplierName, supplierTaxNo, user, userName, "
                         "invoiceNo, type, cash, ePayment, tax, discount, total, createdAt, syncStatus, lastModified) "
                         "VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)");
    Binder(st)
        .text(idOf(purchase.id, "purchases"))
        .optText(purchase.invoiceId)
        .text(purchase.supplier)
        .text(purchase.supplierName)
        .optText(purchase.supplierTaxNo)
        .text(purchase.user)
        .text(purchase.userName)
        .text(purchase.invoiceNo)
        .text(purchase.type)
        .real(purchase.cash)
        .real(purchase.ePayment)
        .real(purchase.tax)
        .real(purchase.discount)
        .real(purchase.total)
        .date(purchase.createdAt)
        .integer(purchase.syncStatus)
        .date(purchase.lastModified);
    st.run();
}

// Unlike a sale line, this one binds no category, discount or extras. The purchase's id goes into
// invoiceId as parameter 11, and the optional expiry date closes the list as parameter 14.
void insertPurchaseLine(Database &db, const BuyItem &line, const QString &purchaseId)
{
    auto st = db.prepare("INSERT INTO purchases_items (id, item, unit, unitName, unitNameEn, name, nameEn, qty, price, "
                         "tax, invoiceId, syncStatus, lastModified, expiryDate) "
                         "VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)");
    Binder(st)
        .text(idOf(line.id, "purchases_items"))
        .text(line.item)
        .text(line.unit)
        .text(line.unitName)
        .optText(line.unitNameEn)
        .text(line.name)
        .optText(line.nameEn)
        .real(line.qty)
        .real(line.price)
        .real(line.tax)
        .text(purchaseId)
        .integer(line.syncStatus)
        .date(line.lastModified)
        .optDate(line.expiryDate);
    st.run();
}

// The quantity is stored with the sign it has in the record. A missing price becomes NULL, which
// stays distinct from a price of 0.
void insertStockMovement(Database &db, const StockMovement &movement)
{
    auto st = db.prepare("INSERT INTO stock_movements (id, itemUnit, type, quantity, priceAtTransaction, reference, "
                         "notes, user, createdAt, syncStatus, lastModified) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)");
    Binder(st)
        .text(idOf(movement.id, "stock_movements"))
        .text(movement.itemUnit)
        .text(movement.type)
        .real(movement.quantity)
        .optReal(movement.priceAtTransaction)
        .optText(movement.reference)
        .optText(movement.notes)
        .text(movement.user)
        .date(movement.createdAt)
        .integer(movement.syncStatus)
        .date(movement.lastModified);
    st.run();
}

void insertBond(Database &db, const Bond &bond)
{
    auto st = db.prepare("INSERT INTO bonds (id, serialNo, fromAccount, fromName, toAccount, toName, user, userName, "
                         "type, price, note, createdAt, syncStatus, lastModified) "
                         "VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)");
    // Parameters 3 to 6 are four texts in a row, account then name, first for the from side and
    // then for the to side; a swap among them would go unnoticed by SQLite.
    Binder(st)
        .text(idOf(bond.id, "bonds"))
        .text(bond.serialNo)
        .text(bond.fromAccount)
        .text(bond.fromName)
        .text(bond.toAccount)
        .text(bond.toName)
        .text(bond.user)
        .text(bond.userName)
        .text(bond.type)
        .real(bond.price)
        .optText(bond.note)
        .date(bond.createdAt)
        .integer(bond.syncStatus)
        .date(bond.lastModified);
    st.run();
}

// Formats the date as Binder::date() does and parses the text again, so whatever the text does not
// carry is missing from the result, just as it would be after a read.
std::optional<QDateTime> storedDate(const QDateTime &date)
{
    // The readers take the stored form first and any other text leniently.
    const std::string text = DateTimes::toIsoUtf8(date);
    if (auto read = DateTimes::parseCanonical(text))
        return read;
    // Reached only when the stored form does not parse; an empty result here means that neither
    // parser accepts the text.
    return DateTimes::parse(std::string_view(text));
}

// Joins and splits again rather than filtering the list, because a comma inside an element creates
// a new boundary: {"a,b", "", "c"} is joined to "a,b,,c" and comes back as {"a", "b", "c"}.
QStringList storedList(const QStringList &list)
{
    // An empty list stays empty: its joined text splits into one empty piece, which the loop
    // drops. Pieces of spaces alone are dropped too, but a kept piece is not trimmed, so " c"
    // keeps its space.
    QStringList out;
    for (const QString &piece : list.join(QLatin1Char(',')).split(QLatin1Char(',')))
        if (!piece.trimmed().isEmpty())
            out.append(piece);
    return out;
}

} // namespace RowWriters
