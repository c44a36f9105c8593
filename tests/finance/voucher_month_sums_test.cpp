// The vouchers' monthly sums: kept by the store's triggers through inserts, updates of
// every summed column, deletes and replaced rows, they give the balance engine the same
// figures as the vouchers' own sums, at month starts, inside months, at a voucher's exact
// moment and over ranges of one or many months.
#include "ledger_fixture.h"

#include "services/balance_engine.h"
#include "utils/date_time.h"

#include <gtest/gtest.h>
#include <random>

namespace {

using Cents = BalanceEngine::Cents;

struct EngineFigures
{
    std::vector<std::vector<Cents>> figures;

    bool operator==(const EngineFigures &other) const { return figures == other.figures; }
};

// asAt at each moment, and the movements between neighbouring moments, between the
// first and each moment, and one range backwards.
EngineFigures figuresAt(Database &db, const std::vector<QDateTime> &moments)
{
    const BalanceEngine engine(db);
    EngineFigures out;
    for (size_t k = 0; k < moments.size(); ++k) {
        out.figures.push_back(engine.asAt(moments[k]).own);
        out.figures.push_back(engine.asAt(moments[k]).rolled);
        if (k == 0)
            continue;
        for (const auto &[from, to] : {std::pair(moments[k - 1], moments[k]), std::pair(moments.front(), moments[k]),
                                       std::pair(moments[k], moments[k - 1])}) {
            const auto m = engine.movement(from, to);
            out.figures.push_back(m.ownDebit);
            out.figures.push_back(m.ownCredit);
            out.figures.push_back(m.rolledCredit);
        }
    }
    return out;
}

std::vector<Json> storedSums(Database &db)
{
    return db.query("SELECT account, month, debit, credit FROM bond_month_sums WHERE debit <> 0 OR credit <> 0 "
                    "ORDER BY account, month");
}

TEST(VoucherMonthSums, GiveTheVouchersOwnFigures)
{
    Ledger l;
    Database &db = l.db();
    std::vector<QString> accounts;
    for (const Account &a : l.svc().accounts())
        accounts.push_back(a.accountNo);
    std::mt19937 rng(35);
    const QDateTime first = at(2024, 11, 1);
    auto randomMoment = [&] { return first.addMSecs(qint64(rng() % (440ull * 24 * 3600 * 1000))); };
    auto pick = [&] { return accounts[rng() % accounts.size()]; };
    // Amounts finer than a cent, halves of a cent among them.
    auto amount = [&] { return double(rng() % 200000) / 1000.0 + (rng() % 4 == 0 ? 0.005 : 0.0); };
    for (int i = 0; i < 400; ++i)
        l.storeVoucherRow(pick(), pick(), amount(), i % 10 == 0 ? at(2025, 1 + i % 12, 1) : randomMoment());
    // Odd rows a store may hold: a side outside the chart, a short date text, a date that
    // is a number (before every text), a date that is a blob (after every text).
    db.execute("INSERT INTO bonds (id, serialNo, fromAccount, fromName, toAccount, toName, user, userName, type, price, "
               "createdAt) VALUES ('odd1', 'O1', 'acc-421', '', 'ghost', '', 'u', '', 't', 7.5, '2025'), "
               "('odd2', 'O2', 'acc-421', '', 'acc-12101', '', 'u', '', 't', 3.25, 20250101), "
               "('odd3', 'O3', 'acc-12101', '', 'acc-421', '', 'u', '', 't', 1.125, x'00'), "
               "('odd4', 'O4', 'ghost', '', 'acc-12101', '', 'u', '', 't', 2.0, '2025-03')");

    std::vector<std::string> ids;
    for (const Json &r : db.query("SELECT id FROM bonds ORDER BY rowid"))
        ids.push_back(r["id"].get<std::string>());
    auto some = [&] { return ids[rng() % ids.size()]; };
    for (int i = 0; i < 40; ++i) {
        db.execute("UPDATE bonds SET price = ? WHERE id = ?", Json::array({amount(), some()}));
        db.execute("UPDATE bonds SET createdAt = ? WHERE id = ?", Json::array({DateTimes::toIsoUtf8(randomMoment()), some()}));
        db.execute("UPDATE bonds SET toAccount = ? WHERE id = ?", Json::array({ss(Ledger::idOf(pick())), some()}));
        db.execute("UPDATE bonds SET fromAccount = toAccount, toAccount = fromAccount WHERE id = ?", Json::array({some()}));
        db.execute("UPDATE bonds SET note = 'seen' WHERE id = ?", Json::array({some()}));
    }
    for (int i = 0; i < 30; ++i)
        db.execute("DELETE FROM bonds WHERE id = ?", Json::array({some()}));
    // Replaced by id (as a recovery writes): the old row's sums go, the new row's come.
    for (int i = 0; i < 30; ++i) {
        const auto row = db.queryOne("SELECT * FROM bonds WHERE id = ?", Json::array({some()}));
        if (!row)
            continue;
        Json replaced = *row;
        replaced["price"] = amount();
        replaced["createdAt"] = DateTimes::toIsoUtf8(randomMoment());
        db.upsert("bonds", replaced);
    }

    std::vector<QDateTime> moments = {at(2024, 10, 1)};
    for (int month = 0; month < 17; ++month) {
        moments.push_back(first.addMonths(month));
        moments.push_back(first.addMonths(month).addDays(int(rng() % 27)).addMSecs(qint64(rng() % 86400000)));
    }
    for (int i = 0; i < 5; ++i) {
        const Json when = db.scalar("SELECT createdAt FROM bonds WHERE id = ?", Json::array({some()}));
        if (!when.is_string())
            continue;
        if (const auto moment = DateTimes::parse(std::string_view(when.get<std::string>())))
            moments.push_back(*moment);
    }
    std::sort(moments.begin(), moments.end());

    const std::vector<Json> kept = storedSums(db);
    ASSERT_FALSE(kept.empty());
    const EngineFigures fromSums = figuresAt(db, moments);
    // The figures come from the sums: a cent more in an early month shows.
    const char *early = "(SELECT min(month) FROM bond_month_sums WHERE account = 'acc-12101' AND month > '')";
    db.execute(std::string("UPDATE bond_month_sums SET debit = debit + 1 WHERE account = 'acc-12101' AND month = ") + early);
    EXPECT_FALSE(figuresAt(db, moments) == fromSums);
    db.execute(std::string("UPDATE bond_month_sums SET debit = debit - 1 WHERE account = 'acc-12101' AND month = ") + early);
    // Without the sums the engine reads the vouchers alone.
    db.exec("DROP TRIGGER bond_month_sums_insert");
    const EngineFigures fromVouchers = figuresAt(db, moments);
    EXPECT_TRUE(fromSums == fromVouchers);
    for (size_t i = 0; i < fromSums.figures.size() && i < fromVouchers.figures.size(); ++i)
        ASSERT_EQ(fromSums.figures[i], fromVouchers.figures[i]) << "figure set " << i;
    // The sums the triggers kept are those made afresh from the vouchers.
    ASSERT_TRUE(BalanceEngine::ensureMonthSums(db));
    EXPECT_EQ(storedSums(db), kept);
    EXPECT_TRUE(figuresAt(db, moments) == fromSums);
}

} // namespace
