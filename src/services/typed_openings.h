#pragma once

#include "services/stored_balances.h"
#include "utils/money.h"

#include <vector>

class Database;

// What an older store's stored balances hold beyond their vouchers, told apart account by
// account. A build before typed balances were vouchers wrote a typed balance into the one
// account's stored balance and moved no account above it; a voucher that moved no stored
// balance (another client's, or one left by a failure before its walk up the chart) is
// missing from its account's stored balance and from every account's above it, and from
// those of its other side alike. So, in whole cents, debit-positive (a voucher's own sign
// on every account it moves), with D an account's stored balance less its vouchers:
//
// - Top down, each account's difference is split into what vouchers left (held) and the
//   rest. The accounts with no account above them come first, as the sub-accounts of the
//   whole chart, whose vouchers hold nothing on balance (every voucher gives one side what
//   it takes from the other). At each group, the part it holds is carried by its
//   sub-accounts whose difference is not 0, as few of them typed as can be:
//   (a) none has a difference: the part is the group's own (a voucher on it);
//   (b) their differences add up to it: each carries its own whole;
//   (c) each that holds one voucher of its whole difference, moving it that way, carries
//       it, and a sub-account holding the other side of such a voucher carries that side
//       too: when these add up to the part, or leave a rest that one place alone (another
//       sub-account, or the group itself) holds a voucher of, that is the split;
//   (d) one's difference is the part: that one alone carries it;
//   (e) one's difference is what the others leave over: the others carry theirs whole;
//   (f) the part is 0: none carries any;
//   (g) else the whole part sits in one place: the only one (the group itself among them)
//       that holds a voucher of that amount moving it that way; the group itself when only
//       it holds one; else the sub-account with the largest difference (the first in the
//       chart on equal ones), of those holding such a voucher when any do.
//   A sub-account of an account whose stored balance cannot be read carries its own
//   difference whole: nothing tells a typed part there.
// - Bottom up, what is not held is typed: on the account itself, or on a group as well as
//   on its sub-accounts (a group's typed figure up to its sub-accounts' typed figures,
//   as a user typed it to make the group show them, is theirs; only the rest is the
//   group's own).
//
// So a voucher 421 -> 12101 that moved nothing leaves the same figure on 12101, 121, 12,
// 1 and, opposite, on 421, 42, 4: all of it is held, none typed. A capital typed on "31"
// and again on "3" is "31"'s typed opening, which "3" holds as well. Where the figures
// cannot tell (a voucher that moved nothing between two typed sub-accounts of one group
// may as well have moved them; when two typed sub-accounts of a group each hold such a
// voucher, or one account holds two beside typed sub-accounts, no single voucher shows
// which holds what), the rules still give one answer, and the conversion names every
// figure it posts or sets.
namespace TypedOpenings {

enum class Reading {
    Told,     // a finite stored balance within the bound of an amount (or its vouchers' figure)
    NoNumber, // the stored balance does not read as a number
    Beyond,   // not finite, or beyond AmountLimit and not what its vouchers give
};

// One account's difference, on its normal side: difference == typed + held + asWell.
struct Part
{
    Reading reading = Reading::Told;
    Money::Cents difference = 0; // the stored balance less its vouchers
    Money::Cents typed = 0;      // its own typed opening
    Money::Cents held = 0;       // left by vouchers that moved no stored balance
    Money::Cents asWell = 0;     // the typed openings below it, typed on it as well
    bool top = false;            // no account above it in the chart
    bool belowUnread = false;    // the account above it cannot be read
    bool looped = false;         // its parent links loop: no account at the top tells anything of it
};

struct Told
{
    StoredBalances::Figures figures;
    std::vector<Part> parts; // in the figures' order; 0 everywhere for one not Told
};

// Read through `db` (inside the caller's transaction when there is one).
Told tell(Database &db);

} // namespace TypedOpenings
