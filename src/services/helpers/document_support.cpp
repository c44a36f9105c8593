/*
 * Judges a document's amounts, lines and payment parts, and words the refusals and warnings that
 * follow. Amounts pass through checkAmounts and amountRefusal, which amountsRefusal joins into one
 * record refusal. The line checks bring the lines to exact sums, a purchase's by way of
 * boughtHeader, then compare them with the stored header either in whole cents (linesAddUp) or
 * with a small slack (linesWithinHalfCent). Accounts gathered by addMissing can then be worded by
 * missingRouteText or warnMissingAccounts. The functions keep no state between calls.
 */
#include "services/helpers/document_support.h"

#include "l10n/s.h"
#include "models/account.h"
#include "models/buy_item_list.h"
#include "models/message_data.h"
#include "models/rounding_line.h"
#include "models/sell_item_list.h"
#include "services/alert_stack.h"
#include "services/database.h"
#include "services/listeners/database_listener.h"
#include "utils/amount_limit.h"
#include "utils/money.h"

#include <QLocale>
#include <cmath>
#include <cstdio>

namespace DocumentSupport {

// Doubles from 1 until count fits: 5 gives 8, 8 stays 8, 0 gives 1. kMaxIdsPerQuery is itself a
// power of two, so a full chunk of 512 is not padded past it. forEachIdChunk fills the spare
// places with the last id again, which adds no rows to an IN list.
int paddedSize(int count)
{
    int size = 1;
    while (size < count)
        size *= 2;
    return size;
}

QString textOf(const Json &value)
{
    return value.is_string() ? qs(value.get<std::string>()) : QString();
}

// The match is exact, so an unknown type gives false just as "Delayed" does; paymentFit is what
// tells the two apart.
bool paidOnTheSpot(const QString &type)
{
    return type == QLatin1String("Cash") || type == QLatin1String("E-Payment") || type == QLatin1String("Dual");
}

double cents(double amount)
{
    // Not a number and the infinities stay what they are: they compare as before.
    return std::isfinite(amount) ? double(Money::cents(amount)) : amount;
}

AmountCheck checkAmounts(const std::vector<double> &values)
{
    // A full pass of its own, before the limit is looked at: a value above the limit followed by a
    // NaN is still NotFinite. An empty list passes both tests and fits.
    if (!std::all_of(values.begin(), values.end(), [](double v) { return std::isfinite(v); }))
        return AmountCheck::NotFinite;
    if (!std::all_of(values.begin(), values.end(), [](double v) { return AmountLimit::within(v); }))
        return AmountCheck::AboveLimit;
    return AmountCheck::Fits;
}

QString amountRefusal(AmountCheck check)
{
    switch (check) {
    case AmountCheck::NotFinite:
        return S::t(kAmountsNotFinite, QStringLiteral("يجب أن تكون المبالغ أرقاماً محددة"));
    case AmountCheck::AboveLimit:
        return amountLimitText();
    case AmountCheck::Fits:
        break;
    }
    return QString();
}

std::optional<RecordRefusal> amountsRefusal(const char *table, const std::optional<QString> &id,
                                            const std::vector<double> &values)
{
    const AmountCheck check = checkAmounts(values);
    if (check == AmountCheck::Fits)
        return std::nullopt;
    const QString text = amountRefusal(check);
    // A record not stored yet has no id and is reported as "new". The listener and the caller get
    // the same text.
    DatabaseListener::notifyValidationError(QString::fromLatin1(table), id.value_or(QStringLiteral("new")), text);
    // Fits has already returned above, so whatever is not NotFinite is AboveLimit here; a further
    // AmountCheck value would need its own reason.
    return RecordRefusal{check == AmountCheck::NotFinite ? RecordRefusal::Reason::AmountNotFinite
                                                         : RecordRefusal::Reason::AmountAboveLimit,
                         text};
}

QString amountLimitText()
{
    // The locale is fixed, so the bound reads the same in both texts whatever the system's locale;
    // the cast prints it as a whole number.
    const QString bound = QLocale(QLocale::English).toString(qint64(AmountLimit::kMax));
    return S::t(QStringLiteral("Amounts and quantities cannot exceed ") + bound,
                QStringLiteral("لا يمكن أن تتجاوز المبالغ والكميات ") + bound);
}

FineAmount::Fine linesTotal(const Sell &document)
{
    return SellItemList::sums(document.lines()).value;
}

FineAmount::Fine linesTax(const Sell &document)
{
    return SellItemList::sums(document.lines()).tax;
}

namespace {

// The header a purchase's lines make (BuyItemList::exactHeader), taken on the lines as
// bought (a return's figures are negative, its quantities may be stored either way),
// signed as the document's.
BuyItemList::Exact boughtHeader(const Buy &document)
{
    // A copy, so that making the quantities positive does not reach the document.
    QList<BuyItem> lines = document.lines();
    for (BuyItem &line : lines)
        line.qty = std::abs(line.qty);
    // The discount is taken as a magnitude like the quantities, so that a return is worked out as
    // the purchase it reverses; the sign comes back below.
    BuyItemList::Exact out = BuyItemList::exactHeader(lines, FineAmount::of(std::abs(document.discount)));
    // A return's figures are below zero, even one whose total is 0.00.
    if (document.type == QLatin1String("Return") || document.total < 0) {
        out.total = -out.total;
        out.tax = -out.tax;
    }
    return out;
}

} // namespace

FineAmount::Fine linesTotal(const Buy &document)
{
    return boughtHeader(document).total;
}

FineAmount::Fine linesTax(const Buy &document)
{
    return boughtHeader(document).tax;
}

FineAmount::Fine linesDiscount(const Sell &document)
{
    return SellItemList::sums(document.lines()).discountWithTax;
}

// Each side is rounded to whole cents and compared exactly, so a single cent of difference in any
// of the three figures fails.
bool linesAddUp(const Sell &document)
{
    const SellItemList::Header lines = SellItemList::header(document.lines());
    return lines.total == Money::cents(document.total) && lines.tax == Money::cents(document.tax)
           && lines.discount == Money::cents(document.discount);
}

// The discount is not compared by itself: boughtHeader has already worked the document's own
// discount into the figures.
bool linesAddUp(const Buy &document)
{
    const BuyItemList::Exact lines = boughtHeader(document);
    return FineAmount::cents(lines.total) == Money::cents(document.total)
           && FineAmount::cents(lines.tax) == Money::cents(document.tax);
}

namespace {

// Half a cent, and half a billionth a unit for each unit figure of the lines
// (RoundingLine::earlierUnitFigures): the figures an earlier version worked with more places
// than the billionth they are read at.
template <typename Lines> FineAmount::Fine earlierSlack(const Lines &lines)
{
    // Quantities are passed on in thousandths, one for each line.
    QList<qint64> quantities;
    for (const auto &line : lines)
        quantities.append(FineAmount::thousandths(line.qty));
    // One cent is 10,000,000 billionths, so the slack starts at 5,000,000. Lines of 403.004999999
    // against a header of 403.01 are 5,000,001 apart and pass only through the second term.
    return FineAmount::ofCents(1) / 2 + RoundingLine::earlierUnitFigures(quantities);
}

bool within(FineAmount::Fine lines, double header, FineAmount::Fine slack)
{
    // Lines may miss the header in either direction, so the size of the difference counts; one
    // exactly equal to the slack still passes.
    const FineAmount::Fine apart = lines - FineAmount::of(header);
    return (apart < 0 ? -apart : apart) <= slack;
}

} // namespace

// Unlike linesAddUp, this leaves the discount out: a document whose discount alone disagrees
// passes here and fails there.
bool linesWithinHalfCent(const Sell &document)
{
    const SellItemList::Sums lines = SellItemList::sums(document.lines());
    const FineAmount::Fine slack = earlierSlack(document.lines());
    return within(lines.value, document.total, slack) && within(lines.tax, document.tax, slack);
}

bool linesWithinHalfCent(const Buy &document)
{
    const BuyItemList::Exact lines = boughtHeader(document);
    const FineAmount::Fine slack = earlierSlack(document.lines());
    return within(lines.total, document.total, slack) && within(lines.tax, document.tax, slack);
}

PaymentFit paymentFit(const QString &type, double cash, double ePayment, double total)
{
    // Each part is rounded before they are added, so a Dual of 33.33 and 66.67 against 100.00 is
    // 3333 + 6667 == 10000. A part that is NaN equals nothing and so fits no type.
    const double c = cents(cash), e = cents(ePayment), t = cents(total);
    if (type == QLatin1String("Cash"))
        return c == t && e == 0 ? PaymentFit::Fits : PaymentFit::PartsDoNotMatch;
    if (type == QLatin1String("E-Payment"))
        return e == t && c == 0 ? PaymentFit::Fits : PaymentFit::PartsDoNotMatch;
    // Both parts must be zero or more: cash of 120 with an e-payment of -20 adds up to 100 but is
    // refused. "Cash" and "E-Payment" have no such test, so a negative part that equals a negative
    // total fits them.
    if (type == QLatin1String("Dual"))
        return c >= 0 && e >= 0 && c + e == t ? PaymentFit::Fits : PaymentFit::PartsDoNotMatch;
    // The total is not looked at, since nothing has been paid against it yet.
    if (type == QLatin1String("Delayed"))
        return c == 0 && e == 0 ? PaymentFit::Fits : PaymentFit::PartsDoNotMatch;
    return PaymentFit::UnknownType;
}

// Only a null account gives no side. An account without an id gives a side whose id is empty, so a
// caller that needs the id must test it separately.
std::optional<Side> sideOf(const Account *account, const QString &name)
{
    if (!account)
        return std::nullopt;
    return Side{account->id.value_or(QString()), name};
}

void addMissing(QStringList &missing, const QString &accountNo)
{
    if (!missing.contains(accountNo))
        missing.append(accountNo);
}

void addMissing(std::vector<MissingAccount> &missing, const MissingAccount &account)
{
    // Number and name are both compared, so one number under two names is kept as two entries. The
    // order of finding is kept and becomes the order in the refusal's text.
    if (std::find(missing.begin(), missing.end(), account) == missing.end())
        missing.push_back(account);
}

QString missingRouteText(const std::vector<MissingAccount> &missing, Posting posting)
{
    if (missing.empty())
        return QString();
    // The number isolated left to right in Arabic text, the name (of either direction)
    // isolated in both, so that neither reorders the sentence around it.
    const auto named = [](const MissingAccount &a, bool arabic) {
        // U+2068 opens an isolate that takes its direction from its own first strong letter,
        // U+2066 one that is always left to right, and U+2069 closes either. Each opening mark
        // needs its closing one, or the rest of the sentence falls inside the isolate.
        const QString name = QChar(0x2068) + a.name + QChar(0x2069);
        // With no number the name stands alone, without brackets; with no name the number does.
        // With both it reads "number (name)".
        if (a.number.isEmpty())
            return name;
        const QString number = arabic ? QChar(0x2066) + a.number + QChar(0x2069) : a.number;
        return a.name.isEmpty() ? number : number + QStringLiteral(" (") + name + QLatin1Char(')');
    };
    QStringList english, arabic;
    for (const MissingAccount &a : missing) {
        english << named(a, false);
        arabic << named(a, true);
    }
    const bool note = posting == Posting::DebitNote;
    return S::t(QStringLiteral("Account ") + english.join(QStringLiteral(", "))
                    + QStringLiteral(" was not found in the chart of accounts: ")
                    + (note ? QStringLiteral("the debit note cannot be posted") : QStringLiteral("the refund cannot be posted")),
                QStringLiteral("الحساب ") + arabic.join(QStringLiteral("، "))
                    + QStringLiteral(" غير موجود في دليل الحسابات: ")
                    + (note ? QStringLiteral("لا يمكن تسجيل الإشعار المدين") : QStringLiteral("لا يمكن تسجيل المبلغ المسترد")));
}

void warnMissingAccounts(AlertStack &alerts, const char *titleEnglish, const char *titleArabic,
                         const QStringList &missing, const QString &documentNo)
{
    // One alert for each entry, repeats included, so the list should be gathered through
    // addMissing, which keeps an account once.
    for (const QString &accountNo : missing) {
        alerts.showAlert({S::t(titleEnglish, titleArabic),
                           S::t(QStringLiteral("Account ") + accountNo
                                    + QStringLiteral(" was not found: a voucher of document ") + documentNo
                                    + QStringLiteral(" was not posted."),
                                QStringLiteral("الحساب ") + accountNo
                                    + QStringLiteral(" غير موجود: لم يُسجَّل أحد سندات المستند ") + documentNo
                                    + QStringLiteral("."))},
                          false);
    }
}

} // namespace DocumentSupport
