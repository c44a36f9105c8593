// The rows of the saved quotations' list read one way: every text of a row starts at the
// row's leading side (the left in English, the right in Arabic), whatever its own script,
// and a quotation's time reads as the title bar's clock writes it.
#include "checkout_fixture.h"
#include "screenshots.h"

#include "l10n/s.h"
#include "screens/selling/price_preview_list_dialog.h"
#include "services/database_service.h"
#include "services/helpers/price_preview_helper.h"
#include "test_support.h"
#include "widgets/list_row_parts.h"

#include <QImage>
#include <QLabel>
#include <QPushButton>
#include <QTest>

namespace {

class PricePreviewListRowsTest : public CheckoutTest
{
protected:
    PricePreview store(const std::optional<QString> &customerName, const QDateTime &at)
    {
        PricePreview p;
        p.user = QStringLiteral("cashier");
        p.userName = QStringLiteral("Cashier");
        if (customerName) {
            p.customer = QStringLiteral("acc-125001");
            p.customerName = customerName;
        }
        p.createdAt = at;
        SellItem line = waterLine(1, 11.5, 15, -1);
        p.items.append(PricePreviewItem::fromSellItem(line, QString()));
        return *m_svc->pricePreviewHelper().createPreview(p);
    }
};

// Where the text of a label is drawn in the dialog's picture: its first and last column
// holding ink (a pixel darker than the card's white).
std::pair<int, int> inkColumns(const QImage &picture, const QRect &area)
{
    int first = -1, last = -1;
    for (int x = area.left(); x <= area.right(); ++x) {
        for (int y = area.top(); y <= area.bottom(); ++y) {
            if (qGray(picture.pixel(x, y)) < 160) {
                if (first < 0)
                    first = x;
                last = x;
                break;
            }
        }
    }
    return {first, last};
}

} // namespace

TEST_F(PricePreviewListRowsTest, EachRowReadsFromTheLeadingSideWithTheTitleBarsTime)
{
    // A customer with a Latin name, one with an Arabic name, and none.
    const QDateTime afternoon(QDate(2026, 3, 15), QTime(14, 5));
    store(QStringLiteral("Sami Stores"), afternoon);
    store(std::nullopt, afternoon.addSecs(60));
    store(QStringLiteral("مؤسسة النور"), afternoon.addSecs(120));

    for (const QString &language : {QStringLiteral("en"), QStringLiteral("ar")}) {
        SCOPED_TRACE(language.toStdString());
        setLanguage(language);
        for (const QSize size : kScreenSizes) {
            SCOPED_TRACE(size.width());
            m_window->resize(size);
            auto *dialog = new PricePreviewListDialog(*m_app, m_window.get());
            dialog->open();
            ASSERT_TRUE(eventually([&] { return !dialog->isLoading(); }));
            QTest::qWait(450); // the opening animation
            const QList<QPushButton *> cards = dialog->findChildren<QPushButton *>(QStringLiteral("previewCard"));
            ASSERT_EQ(cards.size(), 3);
            const QImage picture = dialog->grab().toImage();
            const bool rtl = language == QLatin1String("ar");
            for (QPushButton *card : cards) {
                // The number, the customer and the time start at one place on the leading side.
                QList<int> starts;
                for (const char *name : {"previewNo", "customerName", "createdAt"}) {
                    auto *label = card->findChild<QLabel *>(QString::fromLatin1(name));
                    if (!label)
                        continue;
                    const QRect area(label->mapTo(dialog, QPoint(0, 0)), label->size());
                    const auto [first, last] = inkColumns(picture, area);
                    ASSERT_GE(first, 0) << name;
                    starts.append(rtl ? last : first);
                }
                ASSERT_GE(starts.size(), 2);
                for (int start : starts)
                    EXPECT_LE(std::abs(start - starts.front()), 2) << card->property("previewNo").toString().toStdString();
                // That place is the side the row reads from: next to the document symbol.
                const QRect cardArea(card->mapTo(dialog, QPoint(0, 0)), card->size());
                if (rtl)
                    EXPECT_GT(starts.front(), cardArea.center().x());
                else
                    EXPECT_LT(starts.front(), cardArea.center().x());
                const QString created = card->findChild<QLabel *>(QStringLiteral("createdAt"))->text();
                EXPECT_TRUE(created.contains(rtl ? QStringLiteral("02:0") : QStringLiteral("14:0"))) << created.toStdString();
                if (rtl)
                    EXPECT_TRUE(created.contains(QStringLiteral("م"))) << created.toStdString();
            }
            saveScreenshot(dialog, QStringLiteral("price_previews_%1_%2").arg(language).arg(size.width()), 0);
            closeOverlayDialogs();
            flushDeletes();
        }
    }
}
