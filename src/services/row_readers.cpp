/*
 * Turns the current row of a statement into a record, by column position where possible and by
 * column name otherwise. A typed reader compares the statement's columns with its own list, then
 * builds the record through the small helpers at the top; a mismatch, or an UnusualValue thrown by
 * a helper, sends the whole row to the record's fromMap. Records that hold amounts to be bounded
 * then pass checkBounds, which throws RecordFormatError to the caller. noteSkipped logs a refused
 * row, and its set of rows already noted is the state kept here between calls.
 */
#include "services/row_readers.h"

#include "services/database.h"
#include "utils/amount_limit.h"
#include "utils/date_time.h"
#include "utils/log_categories.h"

#include <QMutex>
#include <QSet>

#include <cstring>

namespace {
template<std::size_t N>
bool hasColumns(const Statement &st, const std::array<const char *, N> &columns)
{
    // N comes from the array's type, so a column added to a list is checked without a count to
    // keep in step.
    return st.hasColumns(columns.data(), int(N));
}

// Thrown inside a reader when a column holds something other than the usual
// kind; the row is then read by name, which gives the reader's own result or error.
struct UnusualValue {};

// A number or a blob where a text is expected is read by name too (fromMap refuses it).
QString textAt(const Statement &st, int col)
{
    if (!st.isText(col))
        throw UnusualValue();
    return st.text(col);
}

std::optional<QString> optTextAt(const Statement &st, int col)
{
    // NULL is tested first, because textAt would take it for an unusual value and send the row to
    // fromMap.
    if (st.isNull(col))
        return std::nullopt;
    return textAt(st, col);
}

// The same for columns whose values repeat from row to row (names of units, users,
// accounts, kinds): a repeated value is shared instead of copied.
QString sharedTextAt(const Statement &st, int col)
{
    if (!st.isText(col))
        throw UnusualValue();
    return st.repeatedText(col);
}

std::optional<QString> optSharedTextAt(const Statement &st, int col)
{
    if (st.isNull(col))
        return std::nullopt;
    return sharedTextAt(st, col);
}

double realAt(const Statement &st, int col)
{
    if (st.isReal(col))
        return st.real(col);
    // SQLite may hold a whole number as an integer, so a stored 5 is read as 5.0. NULL and text
    // are left to fromMap.
    if (st.isInteger(col))
        return static_cast<double>(st.integer(col));
    throw UnusualValue();
}

std::optional<double> optRealAt(const Statement &st, int col)
{
    if (st.isNull(col))
        return std::nullopt;
    return realAt(st, col);
}

std::optional<QDateTime> canonicalDateAt(const Statement &st, int col)
{
    if (st.isNull(col))
        return std::nullopt;
    if (!st.isText(col))
        throw UnusualValue();
    // There are three results: NULL gives none, a text in the canonical form gives its date, and a
    // text in another form throws, so that fromMap decides about it and it is not mistaken for a
    // missing date.
    if (auto d = st.repeatedCanonicalDate(col))
        return d;
    throw UnusualValue();
}

QDateTime dateAt(const Statement &st, int col)
{
    if (auto d = canonicalDateAt(st, col))
        return *d;
    // Reached only for NULL. A date that must be there is not made up here; fromMap settles the
    // row.
    throw UnusualValue();
}

QDateTime dateOrNowAt(const Statement &st, int col)
{
    if (auto d = canonicalDateAt(st, col))
        return *d;
    // Only a NULL gets the present time, so reading such a row twice can give two different times.
    // A text that is not canonical has already thrown.
    return DateTimes::now();
}

int syncStatusAt(const Statement &st, int col)
{
    if (st.isNull(col))
        return 0;
    if (!st.isInteger(col))
        throw UnusualValue();
    // Narrowed to int for the records read with this helper; integerOrZeroAt treats NULL the same
    // but keeps 64 bits.
    return static_cast<int>(st.integer(col));
}

// Items: true only for the number 1.
bool flagAt(const Statement &st, int col)
{
    if (st.isNull(col))
        return false;
    // A stored 2 is false here, while rowFlagAt below reads it as true; the two helpers cannot
    // stand in for each other.
    if (st.isInteger(col))
        return st.integer(col) == 1;
    if (st.isReal(col))
        return st.real(col) == 1.0;
    throw UnusualValue();
}

// Accounts: only a stored 0 is false, so a NULL reads as true.
bool rowFlagAt(const Statement &st, int col)
{
    if (st.isNull(col))
        return true;
    if (st.isInteger(col))
        return st.integer(col) != 0;
    if (st.isReal(col))
        return st.real(col) != 0.0;
    throw UnusualValue();
}

qint64 integerAt(const Statement &st, int col)
{
    // Stricter than realAt: a number stored as a real, even 3.0, is not converted but sends the
    // row to fromMap.
    if (!st.isInteger(col))
        throw UnusualValue();
    return st.integer(col);
}

qint64 integerOrZeroAt(const Statement &st, int col)
{
    return st.isNull(col) ? 0 : integerAt(st, col);
}

} // namespace

namespace RowReaders {
namespace {

Item typedItem(const Statement &st)
{
    // The numbers below mean nothing for another column order, so this check has to come before
    // the first read.
    if (!hasColumns(st, itemColumns))
        return Item::fromMap(st.row());
    try {
        // The numbers are positions in itemColumns, while the fields must stand in the order the
        // struct declares them, so the numbers jump: image is 7 and type is 5. A column put into
        // the middle of the list shifts every later number. A NULL lowStockThreshold becomes 0,
        // but a NULL reorderIndex sends the row to fromMap.
        return Item{
            .id = optTextAt(st, 0),
            .name = textAt(st, 1),
            .nameEn = optTextAt(st, 2),
            .image = optTextAt(st, 7),
            .type = sharedTextAt(st, 5),
            .unit = textAt(st, 6),
            .qty = realAt(st, 10),
            .taxPerc = realAt(st, 3),
            .price = optRealAt(st, 4),
            .category = optSharedTextAt(st, 8),
            .categoryName = optSharedTextAt(st, 9),
            .qtyReminderEnabled = flagAt(st, 12),
            .expiryReminderEnabled = flagAt(st, 13),
            .lowStockThreshold = integerOrZeroAt(st, 11),
            .reorderIndex = integerAt(st, 14),
            .units = {},
            .syncStatus = integerOrZeroAt(st, 15),
            .lastModified = dateOrNowAt(st, 16),
        };
    } catch (const UnusualValue &) {
        // The half-built record is dropped and the whole row is read again by name. A
        // RecordFormatError thrown by fromMap is not caught here and goes on to the caller.
        return Item::fromMap(st.row());
    }
}

ItemUnit typedItemUnit(const Statement &st)
{
    if (!hasColumns(st, itemUnitColumns))
        return ItemUnit::fromMap(st.row());
    try {
        // qty is position 8, after the two selling prices at 6 and 7, though the struct has it
        // before them. All of these are doubles, so a swapped number would compile and go
        // unnoticed.
        return ItemUnit{
            .id = optTextAt(st, 0),
            .item = sharedTextAt(st, 1),
            .unitId = sharedTextAt(st, 2),
            .name = sharedTextAt(st, 3),
            .nameEn = optSharedTextAt(st, 4),
            .serialNo = textAt(st, 5),
            .qty = realAt(st, 8),
            .price = realAt(st, 6),
            .minSellPrice = realAt(st, 7),
            .purchasePrice = realAt(st, 9),
            .syncStatus = integerOrZeroAt(st, 10),
            .lastModified = dateOrNowAt(st, 11),
        };
    } catch (const UnusualValue &) {
        return ItemUnit::fromMap(st.row());
    }
}

Sell typedSell(const Statement &st)
{
    // The column list comes from Sell itself, not from the row_readers header, so a change to it
    // there must be followed by the positions below.
    if (!hasColumns(st, Sell::columns))
        return Sell::fromMap(st.row());
    try {
        // Designated initialisers run in order: the columns are read left to right.
        return Sell{
            .id = optTextAt(st, 0),
            .invoiceId = optTextAt(st, 1),
            .invoiceNo = textAt(st, 2),
            .customer = optTextAt(st, 3),
            .customerName = optTextAt(st, 4),
            .customerTaxNo = optTextAt(st, 5),
            .user = sharedTextAt(st, 6),
            .userName = sharedTextAt(st, 7),
            .type = sharedTextAt(st, 8),
            .cash = realAt(st, 9),
            .ePayment = realAt(st, 10),
            .tax = realAt(st, 11),
            .discount = realAt(st, 12),
            .total = realAt(st, 13),
            .paid = optRealAt(st, 14),
            .address = optTextAt(st, 15),
            .items = {},
            .createdAt = dateAt(st, 16),
            .syncStatus = syncStatusAt(st, 17),
            .lastModified = dateOrNowAt(st, 18),
        };
    } catch (const UnusualValue &) {
        return Sell::fromMap(st.row());
    }
}

Account typedAccount(const Statement &st)
{
    if (!hasColumns(st, accountColumns))
        return Account::fromMap(st.row());
    try {
        // The two flags go through rowFlagAt, so NULL reads as true. relatedTo is position 10 but
        // is set after taxNo (11) and parentNo (12), in the struct's order.
        return Account{
            .id = optTextAt(st, 0),
            .name = textAt(st, 1),
            .accountNo = textAt(st, 2),
            .isGeneral = rowFlagAt(st, 3),
            .isPrimary = rowFlagAt(st, 4),
            .type = sharedTextAt(st, 5),
            .subType = sharedTextAt(st, 6),
            .phone = optTextAt(st, 7),
            .balance = realAt(st, 8),
            .creditLimit = realAt(st, 9),
            .taxNo = optTextAt(st, 11),
            .parentNo = optSharedTextAt(st, 12),
            .relatedTo = optTextAt(st, 10),
            .address = optTextAt(st, 13),
            .syncStatus = integerOrZeroAt(st, 14),
            .lastModified = dateOrNowAt(st, 15),
        };
    } catch (const UnusualValue &) {
        return Account::fromMap(st.row());
    }
}

Bond typedBond(const Statement &st)
{
    if (!hasColumns(st, bondColumns))
        return Bond::fromMap(st.row());
    try {
        // note is position 10 and price 9, the reverse of the struct's order. A voucher with a
        // NULL createdAt goes to fromMap, while a NULL lastModified becomes the present time.
        return Bond{
            .id = optTextAt(st, 0),
            .serialNo = textAt(st, 1),
            .fromAccount = sharedTextAt(st, 2),
            .fromName = sharedTextAt(st, 3),
            .toAccount = sharedTextAt(st, 4),
            .toName = sharedTextAt(st, 5),
            .user = sharedTextAt(st, 6),
            .userName = sharedTextAt(st, 7),
            .type = sharedTextAt(st, 8),
            .note = optTextAt(st, 10),
            .price = realAt(st, 9),
            .createdAt = dateAt(st, 11),
            .syncStatus = integerOrZeroAt(st, 12),
            .lastModified = dateOrNowAt(st, 13),
        };
    } catch (const UnusualValue &) {
        return Bond::fromMap(st.row());
    }
}

Buy typedBuy(const Statement &st)
{
    if (!hasColumns(st, buyColumns))
        return Buy::fromMap(st.row());
    try {
        // type is position 8 and invoiceNo 7. Both are texts, so neither the compiler nor the kind
        // checks would notice the two being exchanged.
        return Buy{
            .id = optTextAt(st, 0),
            .invoiceId = optTextAt(st, 1),
            .supplier = sharedTextAt(st, 2),
            .supplierName = sharedTextAt(st, 3),
            .supplierTaxNo = optSharedTextAt(st, 4),
            .user = sharedTextAt(st, 5),
            .userName = sharedTextAt(st, 6),
            .type = sharedTextAt(st, 8),
            .invoiceNo = textAt(st, 7),
            .cash = realAt(st, 9),
            .ePayment = realAt(st, 10),
            .tax = realAt(st, 11),
            .discount = realAt(st, 12),
            .total = realAt(st, 13),
            .items = {},
            .createdAt = dateAt(st, 14),
            .syncStatus = syncStatusAt(st, 15),
            .lastModified = dateOrNowAt(st, 16),
        };
    } catch (const UnusualValue &) {
        return Buy::fromMap(st.row());
    }
}

BuyItem typedBuyItem(const Statement &st)
{
    if (!hasColumns(st, buyItemColumns))
        return BuyItem::fromMap(st.row());
    try {
        // The item's own names are positions 5 and 6, after the unit's three at 2 to 4. expiryDate
        // may be NULL and then stays empty; it is not replaced by the present time.
        return BuyItem{
            .id = optTextAt(st, 0),
            .item = textAt(st, 1),
            .name = textAt(st, 5),
            .nameEn = optTextAt(st, 6),
            .unit = textAt(st, 2),
            .unitName = sharedTextAt(st, 3),
            .unitNameEn = optSharedTextAt(st, 4),
            .qty = realAt(st, 7),
            .price = realAt(st, 8),
            .tax = realAt(st, 9),
            .invoiceId = sharedTextAt(st, 10),
            .syncStatus = syncStatusAt(st, 11),
            .lastModified = dateOrNowAt(st, 12),
            .expiryDate = canonicalDateAt(st, 13),
        };
    } catch (const UnusualValue &) {
        return BuyItem::fromMap(st.row());
    }
}

SellItem typedSellItem(const Statement &st)
{
    if (!hasColumns(st, sellItemColumns))
        return SellItem::fromMap(st.row());
    try {
        QStringList extras;
        // The extras are stored as one text joined by commas. NULL gives an empty list, and blank
        // pieces are dropped, but the pieces kept are not trimmed: "a, ,b" gives "a" and "b",
        // while "a, b" gives "a" and " b".
        if (const auto joined = optTextAt(st, 13)) {
            for (const QString &piece : joined->split(QLatin1Char(',')))
                if (!piece.trimmed().isEmpty())
                    extras.append(piece);
        }
        // itemUnit is left empty, as the row does not hold it.
        return SellItem{
            .id = optTextAt(st, 0),
            .item = textAt(st, 1),
            .category = sharedTextAt(st, 2),
            .name = textAt(st, 6),
            .nameEn = optTextAt(st, 7),
            .unit = textAt(st, 3),
            .unitName = sharedTextAt(st, 4),
            .unitNameEn = optSharedTextAt(st, 5),
            .qty = realAt(st, 8),
            .price = realAt(st, 9),
            .tax = realAt(st, 10),
            .discount = realAt(st, 11),
            .invoiceId = sharedTextAt(st, 12),
            .extras = extras,
            .syncStatus = syncStatusAt(st, 14),
            .lastModified = dateOrNowAt(st, 15),
            .itemUnit = std::nullopt,
        };
    } catch (const UnusualValue &) {
        return SellItem::fromMap(st.row());
    }
}

Session typedSession(const Statement &st)
{
    if (!hasColumns(st, sessionColumns))
        return Session::fromMap(st.row());
    try {
        // started must hold a date, or the row goes to fromMap; finished may be NULL and then
        // stays empty.
        return Session{
            .id = optTextAt(st, 0),
            .user = sharedTextAt(st, 1),
            .userName = sharedTextAt(st, 2),
            .started = dateAt(st, 3),
            .finished = canonicalDateAt(st, 4),
            .syncStatus = syncStatusAt(st, 5),
            .lastModified = dateOrNowAt(st, 6),
        };
    } catch (const UnusualValue &) {
        return Session::fromMap(st.row());
    }
}

} // namespace

// --- Amounts beyond what the program takes --------------------------------------------

namespace {

// Kept out of line and marked cold, so that building the message adds nothing to the check made
// for each amount. A price that is not a number gives: field "price": nan is not an amount the
// program takes. readOrSkip passes the exception's text to noteSkipped as the reason.
[[noreturn]] [[gnu::cold]] [[gnu::noinline]] void refuseAmount(double value, const char *field)
{
    throw RecordFormatError(std::string("field \"") + field + "\": " + QString::number(value, 'g', 15).toStdString()
                            + " is not an amount the program takes");
}

inline void requireWithin(double value, const char *field)
{
    if (!AmountLimit::within(value)) [[unlikely]]
        refuseAmount(value, field);
}

inline void requireWithin(const std::optional<double> &value, const char *field)
{
    // An absent amount, such as an item's price or a sale's paid, is within bounds; only a value
    // that is there can be refused.
    if (value)
        requireWithin(*value, field);
}

// The first field out of bounds ends the check and is the one named: with both price and qty too
// large, the message speaks of price. The overloads below work the same way, and the record's type
// picks among them.
void checkBounds(const Item &out)
{
    requireWithin(out.price, "price");
    requireWithin(out.taxPerc, "taxPerc");
    requireWithin(out.qty, "qty");
}

// A new amount or quantity in a record must be added to its overload by hand, or it is read
// without a bound.
void checkBounds(const ItemUnit &out)
{
    requireWithin(out.qty, "qty");
    requireWithin(out.price, "price");
    requireWithin(out.minSellPrice, "minSellPrice");
    requireWithin(out.purchasePrice, "purchasePrice");
}

void checkBounds(const Sell &out)
{
    requireWithin(out.cash, "cash");
    requireWithin(out.ePayment, "ePayment");
    requireWithin(out.tax, "tax");
    requireWithin(out.discount, "discount");
    requireWithin(out.total, "total");
    // paid is optional, so this call takes the overload that lets an absent value pass.
    requireWithin(out.paid, "paid");
}

void checkBounds(const SellItem &out)
{
    requireWithin(out.qty, "qty");
    requireWithin(out.price, "price");
    requireWithin(out.tax, "tax");
    requireWithin(out.discount, "discount");
}

void checkBounds(const Buy &out)
{
    requireWithin(out.cash, "cash");
    requireWithin(out.ePayment, "ePayment");
    requireWithin(out.tax, "tax");
    requireWithin(out.discount, "discount");
    requireWithin(out.total, "total");
}

void checkBounds(const BuyItem &out)
{
    requireWithin(out.qty, "qty");
    requireWithin(out.price, "price");
    requireWithin(out.tax, "tax");
}

void checkBounds(const Bond &out)
{
    requireWithin(out.price, "price");
}

} // namespace

// The record read in place by `read`, refused when an amount or quantity is out of bounds.
template <auto read> auto readChecked(const Statement &st)
{
    // The bounds are checked after the read, whichever way it went, so a row that fell back to
    // fromMap is held to the same limits as one read by position.
    auto out = read(st);
    checkBounds(out);
    return out;
}

// For a record the caller already has, however it was read. It comes back unchanged or not at all:
// an amount out of bounds throws and is never cut down to the limit. The overloads below do the
// same for their types.
Item bounded(Item out)
{
    checkBounds(out);
    return out;
}

ItemUnit bounded(ItemUnit out)
{
    checkBounds(out);
    return out;
}

Sell bounded(Sell out)
{
    checkBounds(out);
    return out;
}

SellItem bounded(SellItem out)
{
    checkBounds(out);
    return out;
}

Buy bounded(Buy out)
{
    checkBounds(out);
    return out;
}

BuyItem bounded(BuyItem out)
{
    checkBounds(out);
    return out;
}

Bond bounded(Bond out)
{
    checkBounds(out);
    return out;
}


// The reader is a template argument, fixed when compiling. A record type sent this way needs its
// own checkBounds overload, or the call does not compile.
Item item(const Statement &st) { return readChecked<&typedItem>(st); }
ItemUnit itemUnit(const Statement &st) { return readChecked<&typedItemUnit>(st); }
Sell sell(const Statement &st) { return readChecked<&typedSell>(st); }
SellItem sellItem(const Statement &st) { return readChecked<&typedSellItem>(st); }
Buy buy(const Statement &st) { return readChecked<&typedBuy>(st); }
BuyItem buyItem(const Statement &st) { return readChecked<&typedBuyItem>(st); }
Bond bond(const Statement &st) { return readChecked<&typedBond>(st); }

// An account's balance is a sum of vouchers, which the balances' own code bounds.
Account account(const Statement &st)
{
    return typedAccount(st);
}

Session session(const Statement &st)
{
    // Read without readChecked: the fields of a session are texts, dates and a sync status, with
    // no amount to bound.
    return typedSession(st);
}

// --- Rows left out --------------------------------------------------------------------

void noteSkipped(const Statement &st, std::string_view what, const char *reason)
{
    QString id;
    // The id is looked up by name, because the statement may have other columns or another order
    // than the readers' lists. Without an id column the text stays empty.
    for (int c = 0; c < st.columnCount(); ++c) {
        if (std::strcmp(st.columnName(c), "id") == 0) {
            const Json value = st.value(c);
            // An id that is not text is still shown, as JSON: the number 12 as 12, and NULL as
            // null.
            id = value.is_string() ? qs(value.get<std::string>()) : QString::fromStdString(value.dump());
            break;
        }
    }
    // The view need not end in a zero byte, so its length is passed along.
    const QString noun = QString::fromUtf8(what.data(), qsizetype(what.size()));
    // The row as it stands: the same row met again says nothing, a row changed since is
    // noted anew.
    const QByteArray key = noun.toUtf8() + '\0' + QByteArray::fromStdString(st.row().dump());
    static QMutex mutex;
    // Shared by all threads and never emptied, so it grows by one key for each different refused
    // row until the program ends.
    static QSet<QByteArray> noted;
    {
        // The test and the insert happen under one lock, so two threads meeting the same row write
        // one line between them. The block ends before the logging, which therefore holds up no
        // other thread.
        QMutexLocker lock(&mutex);
        if (noted.contains(key))
            return;
        noted.insert(key);
    }
    // The three texts are put in by a single arg call, so a "%2" or "%3" inside an id or a reason
    // is printed as it is and not taken for a place to fill.
    const QString line = QStringLiteral("Error reading %1 %2: %3; it is left out").arg(noun, id, QString::fromUtf8(reason));
    qCWarning(lcStore).noquote() << line;
}

} // namespace RowReaders
