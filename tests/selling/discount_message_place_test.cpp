// A refused invoice discount says why without moving the selling screen: the lines, the
// customer row, the totals and the checkout bar keep their places while the reason shows
// (its line under the discount row pushed the panel 24 px). Typed key by key through the
// real main window, in both languages on both shop screens, in both layouts.
#include "main_window_fixture.h"
#include "keyboard.h"

#include "providers/sell_tabs_provider.h"
#include "screens/selling/main_content_layout.h"
#include "screens/selling/sell_screen.h"

#include <QLabel>
#include <QLineEdit>

#include <map>
#include <string>

namespace {

struct DiscountRun
{
    const char *language;
    int width;
    bool categorized;
};

class DiscountMessagePlaceTest : public MainWindowTest, public ::testing::WithParamInterface<DiscountRun>
{
protected:
    QString language() const { return QString::fromLatin1(GetParam().language); }
    SellScreen *sell() const { return topAs<SellScreen>(); }

    // Where each part of the selling screen stands in the window.
    std::map<std::string, std::string> places() const
    {
        std::map<std::string, std::string> out;
        for (const char *name : {"subtotalValue", "taxValue", "totalValue", "invoiceDiscountField", "discountValue",
                                 "customerPicker", "addCustomerButton", "actionButtonsLayout", "summaryBox"}) {
            const QWidget *widget = sell()->findChild<QWidget *>(QString::fromLatin1(name));
            EXPECT_TRUE(widget && widget->isVisible()) << name;
            if (widget) {
                const QPoint at = widget->mapTo(&window(), QPoint(0, 0));
                out[name] = std::to_string(at.x()) + "," + std::to_string(at.y()) + " " + std::to_string(widget->width())
                            + "x" + std::to_string(widget->height());
            }
        }
        return out;
    }
};

} // namespace

TEST_P(DiscountMessagePlaceTest, TheReasonShowsWithoutMovingTheScreen)
{
    // Two bottles at 11.50 with a minimum of 10.00: at most 3.00 off.
    db().execute("UPDATE item_units SET price = 11.5, minSellPrice = 10");
    startProgram(language(), QSize(GetParam().width, 768));
    signIn(kAdmin, kAdminPassword);
    m_app->setIsCategorized(GetParam().categorized);
    ASSERT_NO_FATAL_FAILURE(openSellScreen());
    typeKeys(nullptr, QStringLiteral("serial-u-bottle"), Qt::Key_Return);
    typeKeys(nullptr, QStringLiteral("serial-u-bottle"), Qt::Key_Return);
    ASSERT_EQ(sellTabs().activeTab()->sellItems().size(), 1);

    auto *field = sell()->findChild<QLineEdit *>(QStringLiteral("invoiceDiscountField"));
    auto *message = sell()->findChild<QLabel *>(QStringLiteral("invoiceDiscountMessage"));
    ASSERT_TRUE(field && message);
    ASSERT_TRUE(eventually([field] { return field->isVisible(); }));
    flushDeletes();
    const std::map<std::string, std::string> before = places();
    const QWidget *summary = sell()->findChild<QWidget *>(QStringLiteral("summaryBox"));
    const QRect summaryPlace(summary->mapTo(&window(), QPoint(0, 0)), summary->size());
    auto *lines = sell()->invoicePanel()->findChild<QWidget *>(QStringLiteral("invoiceLinesTable"));
    const int linesHeight = lines ? lines->height() : -1;

    QTest::mouseClick(field, Qt::LeftButton);
    ASSERT_TRUE(eventually([field] { return field->hasFocus(); }));
    field->selectAll();
    typeKeys(field, QStringLiteral("400")); // 4.00, above the 3.00 allowed
    ASSERT_TRUE(eventually([message] { return message->isVisible(); }));
    QApplication::processEvents();
    const QString why = language() == QLatin1String("ar") ? QStringLiteral("الخصم يتجاوز الحد الأقصى: 3.00")
                                                           : QStringLiteral("Discount Exceeds Maximum: 3.00");
    EXPECT_EQ(message->text(), why);
    // The whole reason is seen, inside the summary.
    const QRect shown(message->mapTo(&window(), QPoint(0, 0)), message->size());
    EXPECT_TRUE(summaryPlace.contains(shown));
    EXPECT_GE(message->height(), message->heightForWidth(message->width()));
    EXPECT_EQ(places(), before) << "the screen moved";
    if (lines)
        EXPECT_EQ(lines->height(), linesHeight);
    shoot(QStringLiteral("discount-message-%1-%2-%3").arg(language()).arg(GetParam().width).arg(GetParam().categorized ? "grid" : "list"));

    // Mended: the reason goes and nothing moves either.
    QTest::keyClick(field, Qt::Key_Backspace);
    ASSERT_TRUE(eventually([message] { return !message->isVisible(); }));
    QApplication::processEvents();
    EXPECT_EQ(places(), before) << "the screen moved back";
}

INSTANTIATE_TEST_SUITE_P(Languages, DiscountMessagePlaceTest,
                         ::testing::Values(DiscountRun{"en", 1366, false}, DiscountRun{"ar", 1366, false},
                                           DiscountRun{"en", 1024, false}, DiscountRun{"ar", 1024, false},
                                           DiscountRun{"en", 1366, true}, DiscountRun{"ar", 1366, true},
                                           DiscountRun{"en", 1024, true}, DiscountRun{"ar", 1024, true}),
                         [](const ::testing::TestParamInfo<DiscountRun> &info) {
                             return std::string(info.param.language) + "_" + std::to_string(info.param.width)
                                    + (info.param.categorized ? "_grid" : "_list");
                         });
