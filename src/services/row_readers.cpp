#include "services/row_readers.h"

#include "services/database.h"
#include "utils/date_time.h"

#include <cstring>

namespace {
template<std::size_t N>
bool hasColumns(const Statement &st, const std::array<const char *, N> &columns)
{
    if (st.columnCount() != int(N))
        return false;
    for (std::size_t i = 0; i < N; ++i) {
        if (std::strcmp(st.columnName(int(i)), columns[i]) != 0)
            return false;
    }
    return true;
}

// Thrown inside sell() when a column holds something other than the usual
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
    if (st.isNull(col))
        return std::nullopt;
    return textAt(st, col);
}

double realAt(const Statement &st, int col)
{
    const Json v = st.value(col);
    if (v.is_number_float())
        return v.get<double>();
    if (v.is_number_integer())
        return static_cast<double>(v.get<qint64>());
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
    if (auto d = DateTimes::parseCanonical(st.stdText(col)))
        return d;
    throw UnusualValue();
}

QDateTime dateAt(const Statement &st, int col)
{
    if (auto d = canonicalDateAt(st, col))
        return *d;
    throw UnusualValue();
}

QDateTime dateOrNowAt(const Statement &st, int col)
{
    if (auto d = canonicalDateAt(st, col))
        return *d;
    return DateTimes::now();
}

int syncStatusAt(const Statement &st, int col)
{
    const Json v = st.value(col);
    if (v.is_null())
        return 0;
    if (!v.is_number_integer())
        throw UnusualValue();
    return static_cast<int>(v.get<qint64>());
}
bool flagAt(const Statement &st, int col)
{
    const Json v = st.value(col);
    if (v.is_null())
        return false;
    if (!v.is_number())
        throw UnusualValue();
    return v.get<double>() == 1.0;
}

qint64 integerAt(const Statement &st, int col)
{
    const Json v = st.value(col);
    if (!v.is_number_integer())
        throw UnusualValue();
    return v.get<qint64>();
}

qint64 integerOrZeroAt(const Statement &st, int col)
{
    return st.isNull(col) ? 0 : integerAt(st, col);
}

constexpr std::array<const char *, 17> kItemColumns = {
    "id",       "name",         "nameEn", "taxPerc",           "price",              "type",
    "unit",     "image",        "category", "categoryName",    "qty",                "lowStockThreshold",
    "qtyReminderEnabled", "expiryReminderEnabled", "reorderIndex", "syncStatus", "lastModified"};

constexpr std::array<const char *, 12> kItemUnitColumns = {
    "id", "item", "unitId", "name", "nameEn", "serialNo", "price", "minSellPrice", "qty", "purchasePrice",
    "syncStatus", "lastModified"};
} // namespace

namespace RowReaders {

Item item(const Statement &st)
{
    if (!hasColumns(st, kItemColumns))
        return Item::fromMap(st.row());
    try {
        return Item{
            .id = optTextAt(st, 0),
            .name = textAt(st, 1),
            .nameEn = optTextAt(st, 2),
            .image = optTextAt(st, 7),
            .type = textAt(st, 5),
            .unit = textAt(st, 6),
            .qty = realAt(st, 10),
            .taxPerc = realAt(st, 3),
            .price = optRealAt(st, 4),
            .category = optTextAt(st, 8),
            .categoryName = optTextAt(st, 9),
            .qtyReminderEnabled = flagAt(st, 12),
            .expiryReminderEnabled = flagAt(st, 13),
            .lowStockThreshold = integerOrZeroAt(st, 11),
            .reorderIndex = integerAt(st, 14),
            .units = {},
            .syncStatus = integerOrZeroAt(st, 15),
            .lastModified = dateOrNowAt(st, 16),
        };
    } catch (const UnusualValue &) {
        return Item::fromMap(st.row());
    }
}

ItemUnit itemUnit(const Statement &st)
{
    if (!hasColumns(st, kItemUnitColumns))
        return ItemUnit::fromMap(st.row());
    try {
        return ItemUnit{
            .id = optTextAt(st, 0),
            .item = textAt(st, 1),
            .unitId = textAt(st, 2),
            .name = textAt(st, 3),
            .nameEn = optTextAt(st, 4),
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


Sell sell(const Statement &st)
{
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
            .user = textAt(st, 6),
            .userName = textAt(st, 7),
            .type = textAt(st, 8),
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

} // namespace RowReaders
