#pragma once

#include "models/buy.h"
#include "models/sell.h"
#include "services/helpers/record_refusal.h"
#include "utils/fine_amount.h"
#include "utils/json.h"

#include <QDateTime>
#include <QString>
#include <QStringList>
#include <algorithm>
#include <optional>
#include <string>
#include <vector>

struct Account;
class AlertStack;
class Database;

// What the sales and purchase helpers share: reading the lines of many documents at
// once, the payment rules and the accounts a document's vouchers need.
namespace DocumentSupport {

// Ids bound in one IN (...) list; lists are padded to a power of two so that a few
// cached statements serve every length.
constexpr int kMaxIdsPerQuery = 512;

int paddedSize(int count);

// Runs fn once per chunk of ids with the "?, ?, ..." list and its arguments.
template <typename Fn> void forEachIdChunk(const QStringList &ids, Fn &&fn)
{
    for (qsizetype start = 0; start < ids.size(); start += kMaxIdsPerQuery) {
        const int count = static_cast<int>(std::min<qsizetype>(kMaxIdsPerQuery, ids.size() - start));
        const int size = paddedSize(count);
        std::string marks;
        Json args = Json::array();
        for (int i = 0; i < size; ++i) {
            marks += i == 0 ? "?" : ", ?";
            args.push_back(ss(ids[start + std::min(i, count - 1)]));
        }
        fn(marks, args);
    }
}

// The text of a string value; empty for any other.
QString textOf(const Json &value);

// --- Vouchers -------------------------------------------------------------------------

// The cash box and the e-payment account, which both kinds of document post to, and
// the names written into their vouchers (fixed texts, not the accounts' current names).
inline const QString kCash = QStringLiteral("12101");
inline const QString kEPayment = QStringLiteral("12102");
inline const QString kCashName = QStringLiteral("الخزينة الرئيسية");
inline const QString kEPaymentName = QStringLiteral("الدفع الإلكتروني");

// A document of this payment type was paid when it was made (not owed).
bool paidOnTheSpot(const QString &type);

// --- Amounts ----------------------------------------------------------------------------

// The amount in cents by the one rounding of money (Money::cents), as a double: amounts
// are compared in these. Not a number and the infinities are given back as they are.
double cents(double amount);
// The refusal of a document or voucher with an amount that is not a finite number.
inline const QString kAmountsNotFinite = QStringLiteral("Amounts must be finite numbers");
// How a document's amounts and quantities stand: a value that is not a finite number
// is told first, then one above AmountLimit.
enum class AmountCheck { Fits, NotFinite, AboveLimit };
AmountCheck checkAmounts(const std::vector<double> &values);
// The refusal of an amount or quantity above AmountLimit, in the interface language.
QString amountLimitText();
// The refusal for the check (kAmountsNotFinite, amountLimitText()) in the interface
// language, empty when it fits.
QString amountRefusal(AmountCheck check);
// A record helper's refusal of amounts that are not finite or above AmountLimit
// (printed as a validation line of the table's record), or none when they fit.
std::optional<RecordRefusal> amountsRefusal(const char *table, const std::optional<QString> &id,
                                            const std::vector<double> &values);

// --- Lines against the header -------------------------------------------------------

// What a document's stored lines add up to, signed as its header's figures, exact (in
// billionths): the header its lines make before it is rounded to the cent. A sales
// document's lines carry every part of its amount: their values, and their tax after
// each line's discount (a return's lines have negative quantities). A purchase's lines
// carry no discount: the header they make with the document's discount
// (BuyItemList::header, as the purchase entry shows it and the purchase helper stores it).
FineAmount::Fine linesTotal(const Sell &document);
FineAmount::Fine linesTax(const Sell &document);
FineAmount::Fine linesTotal(const Buy &document);
FineAmount::Fine linesTax(const Buy &document);
// A sales document's lines' discounts with their tax, signed as its header's discount.
FineAmount::Fine linesDiscount(const Sell &document);
// The lines add up to the header, each figure rounded once to the cent: the total and
// the tax, and a sales document's discount (its rounding line, where it has one,
// among them).
bool linesAddUp(const Sell &document);
bool linesAddUp(const Buy &document);
// The lines miss the header's total and tax by no more than half a cent each, and the
// billionth roundings of their unit figures (RoundingLine::earlierUnitFigures: half a
// billionth a unit for each): as the rules before rounding lines left a document (its
// header rounded from a sum in binary of figures with more places, 403.004999999 against
// 403.01).
bool linesWithinHalfCent(const Sell &document);
bool linesWithinHalfCent(const Buy &document);

// How a sale's or a purchase's payment parts fit its type: "Cash" is all cash,
// "E-Payment" all electronic, "Dual" both together, "Delayed" nothing paid (cents).
enum class PaymentFit { Fits, UnknownType, PartsDoNotMatch };
PaymentFit paymentFit(const QString &type, double cash, double ePayment, double total);

// One side of a voucher: the account's id and the name written into the voucher.
struct Side
{
    QString id;
    QString name;
};

std::optional<Side> sideOf(const Account *account, const QString &name);
// Notes an account that a voucher needed and did not find (once).
void addMissing(QStringList &missing, const QString &accountNo);

// An account a refund's vouchers need and the store does not hold, as it was last
// known: its number and name (either may be unknown, never its internal id).
struct MissingAccount
{
    QString number;
    QString name;
    bool operator==(const MissingAccount &) const = default;
};
// Notes the account (once).
void addMissing(std::vector<MissingAccount> &missing, const MissingAccount &account);

// What a refusal for missing accounts says cannot be posted.
enum class Posting { Refund, DebitNote };
// The refusal of a refund (or a debit note) whose vouchers need accounts that are not in
// the chart, naming each by its number and name, in the interface language; empty when
// none is missing.
QString missingRouteText(const std::vector<MissingAccount> &missing, Posting posting = Posting::Refund);

// A warning alert, titled in the interface language, for each missing account.
void warnMissingAccounts(AlertStack &alerts, const char *titleEnglish, const char *titleArabic,
                         const QStringList &missing, const QString &documentNo);

} // namespace DocumentSupport
