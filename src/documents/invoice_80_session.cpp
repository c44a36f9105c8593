// The 80 mm shift summary: the shift's times, one row per user and the totals.

#include "documents/invoice_80.h"

#include "models/device.h"
#include "utils/app_paths.h"
#include "documents/invoice_80_parts.h"
#include "utils/double_actions.h"
#include "documents/summaries/session_utils.h"

#include <QDateTime>

using namespace Invoice80Parts;

namespace {

using namespace Doc;

// One row for each user of the summary, in its order; with no users only the heading prints. The
// widths are shares of their sum, 107: of 226.77 points the name takes about 63.6, the electronic
// payments 57.2 and the other two 53 each.
DocNodePtr usersTable(const SessionUtils &summary)
{
    // Each column is as wide as its widest declared cell (heading 0.3, 0.25, 0.27,
    // 0.23 W; rows 0.3, 0.25, 0.25, 0.25 W), scaled together to the room.
    auto table = std::make_shared<DocTable>(std::vector<double>{30, 25, 27, 25}, DocTableStyle{});
    std::vector<DocNodePtr> heading;
    for (const char *key : {"name", "cash", "ePayment", "tax"})
        heading.push_back(box(Invoice80::buildDualTextRow(QString::fromLatin1(key), Qt::black, 10, 0.45),
                              {.padding = all(3), .border = frame(solid(1)), .fillWidth = true}));
    table->addRow(heading);

    // The figure flag switches three things together: an amount reads left to right on one line
    // and may shrink from 11 to 5.5 points, while a user name finds its direction from its own
    // text and may wrap at full size.
    const auto cell = [](const QString &value, bool bold, bool sides, double rightSpace, bool figure = true) {
        Border border;
        if (sides)
            border = Border{dotted(1), 0, true, false, true, false};
        // Amounts stay on one line, shrinking when the column is narrow.
        return box(text(value, {.size = 11, .bold = bold, .align = Qt::AlignHCenter,
                                .dir = figure ? Dir::Ltr : Dir::Auto, .oneLine = figure, .minScale = figure ? 0.5 : 1}),
                   {.padding = {1, 2, 1 + rightSpace, 2}, .border = border, .fillWidth = true,
                    .align = Qt::AlignCenter});
    };
    for (const SessionData &user : summary.users) {
        // The cells follow the heading's order: name, cash, electronic payment, tax.
        table->addRow({{cell(user.userName, true, false, 0, false),
                        cell(DoubleActions::formatCurrency(user.cash), true, true, 0),
                        cell(DoubleActions::formatCurrency(user.ePayment), false, true, 3),
                        cell(DoubleActions::formatCurrency(user.tax), false, false, 3)},
                       0, dotted(1)});
    }
    return box(table, {.margin = {0, 1, 0, 0}, .width = W});
}

} // namespace

// The finish comes before the start in the parameters, with the summary between them. Both are
// QDateTime, so swapping them compiles and prints the two times under the wrong labels.
QString Invoice80::createSession(const QByteArray &currencySymbol, const Device &device, const QDateTime &finish,
                                 const SessionUtils &summary, const QDateTime &start, const QString &outputPath)
{
    // The default name is fixed, so successive summaries share one file; pass a path to keep them
    // apart.
    const QString path = outputPath.isEmpty() ? AppPaths::supportFile(QStringLiteral("session.pdf")) : outputPath;
    std::vector<DocNodePtr> e;
    e.push_back(text(device.shopName, {.size = 16, .bold = true, .align = Qt::AlignHCenter, .dir = Dir::Rtl}));
    e.push_back(buildDualTextRow(QStringLiteral("closeSession"), Qt::black, 12));
    e.push_back(rule(9, 0.5, grey, 0.95 * W));
    e.push_back(timeRow(QStringLiteral("startTime"), start));
    e.push_back(timeRow(QStringLiteral("finishTime"), finish));
    e.push_back(rule(4, 0.3, grey, W));
    e.push_back(usersTable(summary));
    // These figures are taken from the summary as they stand, not added up from the user rows. All
    // five print even at zero, where createSell leaves zero totals out. The credit total appears
    // only here, as the user table has no column for it.
    auto totals = totalsTable({{QStringLiteral("ePayment"), summary.ePayment},
                               {QStringLiteral("cash"), summary.cash},
                               {QStringLiteral("delayed"), summary.delayedTotal},
                               {QStringLiteral("tax"), summary.tax},
                               {QStringLiteral("totalPrice"), summary.total}},
                              currencySymbol, 0.7 * W);
    // The table is about 158.7 points wide and stands at the right, as splitPayment places its
    // own.
    e.push_back(box(totals, {.padding = all(3), .width = W, .align = Qt::AlignRight | Qt::AlignTop}));
    writeRoll(QStringLiteral("Session close"), std::move(e), path);
    return path;
}
