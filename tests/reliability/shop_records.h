/*
 * Builds a small, fixed shop as one JSON object keyed by table name, and counts the rows a local
 * table ends up with. A recovery test seeds the server with the object, lets the client download
 * it, then compares the counts. Records point at one another through ids built from the loop
 * number, such as u1, i1 and a2. Units and invoice lines travel nested inside their parents but
 * are counted in local tables of their own, so changing how many are made here also changes the
 * counts the tests expect.
 */
#pragma once

// The records of a shop as the server sends them, shared by the reliability tests of the
// recovery and of storing a downloaded table.
#include "services/database.h"
#include "utils/json.h"

#include <string>

namespace ShopRecords {
// One fixed time keeps the data the same on every run.
inline const char *const kAt = "2024-02-01T10:00:00.000";
} // namespace ShopRecords

// Three records in each of the eleven tables.
inline Json shopTables()
{
    Json t = Json::object();
    for (const char *name : {"users", "items", "categories", "units", "accounts", "financial_periods", "sessions",
                             "sales", "purchases", "bonds", "stock_movements"})
        t[name] = Json::array();
    // The loop must reach at least 2, because items use unit un2 and purchases and bonds use
    // account a2. It must stay below 10 for the padded numbers to keep their width: "00000000" +
    // "3" has nine digits.
    for (int i = 1; i <= 3; ++i) {
        const std::string n = std::to_string(i);
        t["users"].push_back({{"_id", "u" + n}, {"name", "User " + n}, {"username", "user" + n},
                              {"password", "secret" + n}, {"roles", Json::array({"sell"})}, {"lastModified", ShopRecords::kAt}});
        // The two nested units carry their id under different keys, _id and id, so the reader has
        // to accept both. Item 2 gets i2u0 and i2u1, and three items give six unit rows.
        t["items"].push_back(
            {{"_id", "i" + n}, {"name", "صنف " + n}, {"type", "item"}, {"unit", "i" + n + "u0"}, {"taxPerc", 15},
             {"qty", 5}, {"reorderIndex", 0}, {"price", nullptr}, {"qtyReminderEnabled", 1},
             {"units", Json::array({{{"_id", "i" + n + "u0"}, {"item", "i" + n}, {"unitId", "un1"}, {"name", "حبة"},
                                     {"serialNo", "11" + n}, {"qty", 1}, {"price", 10}, {"purchasePrice", 5},
                                     {"minSellPrice", 0}},
                                    {{"id", "i" + n + "u1"}, {"item", "i" + n}, {"unitId", "un2"}, {"name", "كرتون"},
                                     {"serialNo", "22" + n}, {"qty", 12}, {"price", 100}, {"purchasePrice", 50},
                                     {"minSellPrice", 0}}})}});
        t["categories"].push_back({{"_id", "c" + n}, {"name", "فئة " + n}, {"type", "sellOnly"}});
        t["units"].push_back({{"_id", "un" + n}, {"name", "وحدة " + n}});
        t["accounts"].push_back({{"_id", "a" + n}, {"name", "حساب " + n}, {"accountNo", "125000" + n},
                                 {"type", "debtor"}, {"subType", "budget"}, {"isGeneral", false},
                                 {"isPrimary", false}, {"balance", 0}, {"creditLimit", 0}, {"parentNo", "125"}});
        t["financial_periods"].push_back(
            {{"_id", "fp" + n}, {"periodName", "202" + n}, {"status", "closed"},
             {"startDate", "202" + n + "-01-01T00:00:00.000"}, {"endDate", "202" + n + "-12-31T23:59:59.000"},
             {"createdAt", ShopRecords::kAt}, {"totalRevenue", 0}, {"totalExpenses", 0}, {"netIncome", 0}, {"totalAssets", 0},
             {"totalLiabilities", 0}, {"totalEquity", 0}, {"isYearEnd", true}});
        t["sessions"].push_back({{"_id", "s" + n}, {"user", "u1"}, {"userName", "User 1"}, {"started", ShopRecords::kAt},
                                 {"finished", nullptr}});
        Json lines = Json::array();
        for (int l = 0; l < 2; ++l)
            lines.push_back({{"_id", "sa" + n + "l" + std::to_string(l)}, {"item", "i1"}, {"name", "صنف"},
                             {"unit", "i1u0"}, {"unitName", "حبة"}, {"qty", 1}, {"price", 10}, {"tax", 1.5},
                             {"discount", 0}, {"invoiceId", "sa" + n}, {"extras", ""}});
        // The amounts agree with the lines: 2 × (10 + 1.5) = 23, of which 3 is tax.
        t["sales"].push_back({{"_id", "sa" + n}, {"invoiceNo", "00000000" + n}, {"user", "u1"}, {"userName", "User 1"},
                              {"type", "Cash"}, {"cash", 23}, {"ePayment", 0}, {"tax", 3}, {"discount", 0},
                              {"total", 23}, {"paid", 23}, {"createdAt", ShopRecords::kAt}, {"items", lines}});
        // Unlike a sale's lines, the single line here has no id of its own. Its 2 × 10 with no tax
        // makes the total of 20.
        t["purchases"].push_back(
            {{"_id", "pu" + n}, {"supplier", "a2"}, {"supplierName", "مورد"}, {"user", "u1"}, {"userName", "User 1"},
             {"invoiceNo", n}, {"type", "Cash"}, {"cash", 20}, {"ePayment", 0}, {"tax", 0}, {"discount", 0},
             {"total", 20}, {"createdAt", ShopRecords::kAt},
             {"items", Json::array({{{"item", "i1"}, {"name", "صنف"}, {"unit", "i1u0"}, {"unitName", "حبة"},
                                     {"invoiceId", "pu" + n}, {"qty", 2}, {"price", 10}, {"tax", 0}}})}});
        t["bonds"].push_back({{"_id", "b" + n}, {"serialNo", "00000000" + n}, {"fromAccount", "a1"},
                              {"fromName", "x"}, {"toAccount", "a2"}, {"toName", "y"}, {"user", "u1"},
                              {"userName", "User 1"}, {"type", "receipt"}, {"price", 50}, {"createdAt", ShopRecords::kAt}});
        // Here item holds the id of a unit, i1u0, not that of the item i1.
        t["stock_movements"].push_back({{"_id", "m" + n}, {"item", "i1u0"}, {"type", "sale"}, {"user", "u1"},
                                        {"quantity", -1}, {"createdAt", ShopRecords::kAt}});
    }
    return t;
}

// The number of rows the table holds.
inline qint64 rows(Database &db, const char *table)
{
    // SQL cannot bind a table name as a parameter, so it is joined into the text and must be a
    // fixed name from the code. COUNT(*) yields 0 for an empty table, so there is a number to
    // read.
    return db.scalar(std::string("SELECT COUNT(*) FROM ") + table).get<qint64>();
}
