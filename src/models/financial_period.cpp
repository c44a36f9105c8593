/*
 * Converts an accounting period between the struct and two JSON forms, the database row and the
 * server object. Both readers start with readCommon(), which reads the fields the forms share, and
 * then fill in the balances, entries, year-end flag and sync status by the rules of their own
 * form. Rows keep balances as JSON text and entries as one joined text, while the server form
 * nests them as an object and an array. Unreadable balances are dropped from a row but make a
 * server object fail.
 */
#include "models/financial_period.h"

#include "models/fields.h"
#include "utils/bson_id.h"

namespace {

Json balancesObject(const BalanceMap &balances)
{
    // Starting from an explicit object makes an empty map come out as {}, where a default Json
    // would be null.
    Json o = Json::object();
    for (const auto &[key, amount] : balances)
        o[ss(key)] = amount;
    return o;
}

// Every amount parsed from its text; none when one of them cannot be read.
std::optional<BalanceMap> readBalances(const Json &object)
{
    if (!object.is_object())
        return std::nullopt;
    BalanceMap out;
    for (auto it = object.begin(); it != object.end(); ++it) {
        // Going through the text lets 12.5 and "12.5" read alike. A null or a boolean becomes a
        // word that parseDouble() refuses, and that one entry discards the whole map.
        const auto amount = Fields::parseDouble(Fields::valueText(it.value()));
        if (!amount)
            return std::nullopt;
        out.set(qs(it.key()), *amount);
    }
    return out;
}

// Rows hold the JSON text; an unreadable one counts as no balances at all.
BalanceMap rowBalances(const Json &m, const char *key)
{
    // The NULL that toMap() writes for empty balances is not a text, so it comes back as an empty
    // map here.
    const auto it = m.find(key);
    if (it == m.end() || !it->is_string() || it->get_ref<const std::string &>().empty())
        return {};
    // The false turns exceptions off: broken text yields a discarded value, tested next, instead
    // of a throw that would lose the whole period.
    const Json decoded = Json::parse(it->get_ref<const std::string &>(), nullptr, false);
    if (decoded.is_discarded())
        return {};
    return readBalances(decoded).value_or(BalanceMap{});
}

// Absent or null means no balances, but a value that is present must be readable in full, so one
// bad amount rejects the period.
BalanceMap serverBalances(const Json &m, const char *key)
{
    const auto it = m.find(key);
    if (it == m.end() || it->is_null())
        return {};
    if (auto balances = readBalances(*it))
        return *balances;
    throw RecordFormatError(std::string("field \"") + key + "\": not a map of amounts");
}

QStringList serverEntries(const Json &m)
{
    QStringList out;
    const auto it = m.find("adjustmentEntries");
    if (it == m.end() || it->is_null())
        return out;
    if (!it->is_array())
        throw RecordFormatError("field \"adjustmentEntries\": not a list");
    // Entries that are not texts are kept in their text form, so the number 12 becomes "12".
    for (const Json &e : *it)
        out.append(qs(Fields::valueText(e)));
    return out;
}

// Unlike the row's flag, this one is required: absent, null or a text throws. A number other than
// 1 reads as false.
bool serverYearEnd(const Json &m)
{
    const auto it = m.find("isYearEnd");
    if (it != m.end()) {
        if (it->is_boolean())
            return it->get<bool>();
        if (it->is_number())
            return it->get<double>() == 1.0;
    }
    throw RecordFormatError("field \"isYearEnd\": not a boolean");
}

// Only the id's key differs between the callers. The balances, entries, isYearEnd and syncStatus
// hold placeholders that the caller must replace. The initialisers run in the order written, so
// the first bad field is the one reported, and a missing lastModified becomes the current time.
FinancialPeriod readCommon(const Json &m, const char *idKey)
{
    return FinancialPeriod{
        .id = Fields::optText(m, idKey),
        .periodName = Fields::text(m, "periodName"),
        .startDate = Fields::date(m, "startDate"),
        .endDate = Fields::date(m, "endDate"),
        .status = Fields::text(m, "status"),
        .openingBalances = {},
        .closingBalances = {},
        .totalRevenue = Fields::real(m, "totalRevenue"),
        .totalExpenses = Fields::real(m, "totalExpenses"),
        .netIncome = Fields::real(m, "netIncome"),
        .totalAssets = Fields::real(m, "totalAssets"),
        .totalLiabilities = Fields::real(m, "totalLiabilities"),
        .totalEquity = Fields::real(m, "totalEquity"),
        .closedBy = Fields::optText(m, "closedBy"),
        .closedAt = Fields::optDate(m, "closedAt"),
        .notes = Fields::optText(m, "notes"),
        .adjustmentEntries = {},
        .isYearEnd = false,
        .createdAt = Fields::date(m, "createdAt"),
        .syncStatus = 0,
        .lastModified = Fields::dateOrNow(m, "lastModified"),
    };
}

} // namespace

Json FinancialPeriod::toMap() const
{
    // Empty balances and entries become null rather than "{}" or an empty text. isYearEnd goes in
    // as 1 or 0, which Fields::flag() reads back, and lastModified is written as held, so a caller
    // that changes the period has to update it beforehand.
    return Json{
        {"id", id ? *id : BsonId::generate()},
        {"periodName", periodName},
        {"startDate", Fields::dateText(startDate)},
        {"endDate", Fields::dateText(endDate)},
        {"status", status},
        {"openingBalances", openingBalances.isEmpty() ? Json(nullptr) : Json(balancesObject(openingBalances).dump())},
        {"closingBalances", closingBalances.isEmpty() ? Json(nullptr) : Json(balancesObject(closingBalances).dump())},
        {"totalRevenue", totalRevenue},
        {"totalExpenses", totalExpenses},
        {"netIncome", netIncome},
        {"totalAssets", totalAssets},
        {"totalLiabilities", totalLiabilities},
        {"totalEquity", totalEquity},
        {"closedBy", Fields::textOrNull(closedBy)},
        {"closedAt", Fields::dateOrNull(closedAt)},
        {"notes", Fields::textOrNull(notes)},
        {"adjustmentEntries", adjustmentEntries.isEmpty() ? Json(nullptr) : Json(adjustmentEntries.join(QLatin1Char(',')))},
        {"isYearEnd", isYearEnd ? 1 : 0},
        {"createdAt", Fields::dateText(createdAt)},
        {"syncStatus", syncStatus},
        {"lastModified", Fields::dateText(lastModified)},
    };
}

Json FinancialPeriod::toServerCreate() const
{
    // Made an array at once, so that a period without entries sends [] and not null.
    Json entries = Json::array();
    for (const QString &e : adjustmentEntries)
        entries.push_back(ss(e));
    // Differs from the row in more than nesting: a missing id is sent as null with none generated,
    // and syncStatus is left out.
    return Json{
        {"_id", Fields::textOrNull(id)},
        {"periodName", periodName},
        {"startDate", Fields::dateText(startDate)},
        {"endDate", Fields::dateText(endDate)},
        {"status", status},
        {"openingBalances", balancesObject(openingBalances)},
        {"closingBalances", balancesObject(closingBalances)},
        {"totalRevenue", totalRevenue},
        {"totalExpenses", totalExpenses},
        {"netIncome", netIncome},
        {"totalAssets", totalAssets},
        {"totalLiabilities", totalLiabilities},
        {"totalEquity", totalEquity},
        {"closedBy", Fields::textOrNull(closedBy)},
        {"closedAt", Fields::dateOrNull(closedAt)},
        {"notes", Fields::textOrNull(notes)},
        {"adjustmentEntries", std::move(entries)},
        {"isYearEnd", isYearEnd ? 1 : 0},
        {"createdAt", Fields::dateText(createdAt)},
        {"lastModified", Fields::dateText(lastModified)},
    };
}

FinancialPeriod FinancialPeriod::fromMap(const Json &map)
{
    // Comes first because it throws when the map is not an object, before the helpers below search
    // it.
    FinancialPeriod p = readCommon(map, "id");
    p.openingBalances = rowBalances(map, "openingBalances");
    p.closingBalances = rowBalances(map, "closingBalances");
    p.adjustmentEntries = Fields::splitList(map, "adjustmentEntries");
    p.isYearEnd = Fields::flag(map, "isYearEnd");
    p.syncStatus = Fields::intOrZero(map, "syncStatus");
    return p;
}

FinancialPeriod FinancialPeriod::fromServer(const Json &json)
{
    FinancialPeriod p = readCommon(json, "_id");
    p.openingBalances = serverBalances(json, "openingBalances");
    p.closingBalances = serverBalances(json, "closingBalances");
    p.adjustmentEntries = serverEntries(json);
    p.isYearEnd = serverYearEnd(json);
    // Set here whatever the object holds; a syncStatus member in it is not read.
    p.syncStatus = 1;
    return p;
}
