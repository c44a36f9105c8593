/*
 * Finds the lowest free number under a parent, filling gaps: with "12001" and "12003" taken,
 * parent "12" gets "12002".
 */
#include "models/account_numbers.h"

#include <unordered_set>

namespace AccountNumbers {

QString nextSubAccountNo(const QString &parentNo, const std::vector<Account> &accounts)
{
    std::unordered_set<QString> taken;
    for (const Account &a : accounts) {
        if (a.accountNo.startsWith(parentNo))
            taken.insert(a.accountNo);
    }
    // Ends because the taken numbers are finite.
    for (qint64 counter = 1;; ++counter) {
        const QString candidate = parentNo + QStringLiteral("%1").arg(counter, 3, 10, QLatin1Char('0'));
        if (!taken.count(candidate))
            return candidate;
    }
}

} // namespace AccountNumbers
