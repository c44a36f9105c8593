/*
 * Lays out the kitchen's slip for one order on an 80 mm roll: headings, the order number and
 * customer when given, then the quantity and name of each line, with no prices. The elements are
 * gathered from top to bottom in one vector, so the order of the push_back calls is the order on
 * paper. writeRoll then takes that vector over, makes the page and writes it, and the path used
 * goes back to the caller.
 */
#include "documents/invoice_80.h"

#include "models/device.h"
#include "models/sell_item.h"
#include "utils/app_paths.h"
#include "utils/bson_id.h"
#include "documents/doc_format.h"
#include "documents/invoice_80_parts.h"

using namespace Invoice80Parts;

QString Invoice80::createKitchenOrder(const std::optional<QString> &customerName, const Device &device,
                                      const QList<SellItem> &lines, std::optional<qint64> orderNo,
                                      const QString &outputPath)
{
    using namespace Doc;
    // Without a path the slip gets a file named by a fresh id, where createSell reuses one fixed
    // name; the caller learns that name from the return value.
    const QString path = outputPath.isEmpty() ? AppPaths::supportFile(BsonId::generate() + QStringLiteral(".pdf"))
                                              : outputPath;
    const double width = 0.95 * W;
    const auto arabic = [](double size, Qt::Alignment align) {
        return DocTextStyle{.size = size, .bold = true, .align = align, .dir = Dir::Rtl};
    };
    // Quantity and item share the width 1 : 3.
    const auto split = [&](DocNodePtr left, DocNodePtr right, Doc::Cross cross) {
        // The flex is set on the passed nodes themselves. Of the width, about 215.4 points, the
        // quantity gets about 53.9 and the item 161.6.
        left->setFlex(1);
        right->setFlex(3);
        return box(row({left, right}, {.cross = cross}), {.width = width});
    };

    std::vector<DocNodePtr> e;
    e.push_back(text(getArabicText(QStringLiteral("kitchenOrder")), arabic(18, Qt::AlignHCenter)));
    e.push_back(text(device.shopName, arabic(14, Qt::AlignHCenter)));
    e.push_back(space(10));
    std::vector<DocNodePtr> who;
    // With neither value the column stays empty, and the spaces around it still print.
    if (orderNo)
        who.push_back(box(buildDualTextSideBySide(QStringLiteral("orderNo"), QString::number(*orderNo), 12),
                          {.width = width}));
    if (customerName)
        who.push_back(box(buildDualTextSideBySide(QStringLiteral("customer"), *customerName, 12), {.width = width}));
    e.push_back(column(std::move(who), {.cross = Cross::Center}));
    e.push_back(space(10));
    e.push_back(rule(5, 1, Qt::black, width));
    e.push_back(space(5));
    e.push_back(split(text(getArabicText(QStringLiteral("qty")), arabic(12, Qt::AlignLeft)),
                      text(getArabicText(QStringLiteral("item")), arabic(12, Qt::AlignHCenter)), Cross::Center));
    e.push_back(rule(3, 0.5, Qt::black, width));
    // The lines are a document's items (Sell::items): its rounding line is no dish.
    for (const SellItem &line : lines) {
        // Cross::Start holds the quantity level with the first line of a name that wraps.
        e.push_back(box(split(text(DocFormat::shortest(line.qty),
                                   {.size = 11, .align = Qt::AlignLeft, .dir = Dir::Ltr}),
                              text(line.name, {.size = 11, .align = Qt::AlignLeft, .dir = Dir::Rtl}), Cross::Start),
                        {.padding = {0, 2, 0, 2}}));
    }
    e.push_back(space(10));
    e.push_back(rule(5, 1, Qt::black, width));
    e.push_back(space(5));
    e.push_back(text(getArabicText(QStringLiteral("thankYou")), arabic(12, Qt::AlignHCenter)));
    e.push_back(space(20));

    writeRoll(QStringLiteral("Kitchen order"), std::move(e), path);
    return path;
}
