#include "sell_fixture.h"

#include "screenshots.h"
#include "screens/selling/invoice_lines_table.h"
#include "test_support.h"
#include "widgets/change_quantity.h"

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

namespace {

class LineEditsTest : public SellTest
{
protected:
    // Answers the open number dialog with a text; whether it closed.
    bool answer(const QString &text)
    {
        auto *dialog = openOverlayDialog<ChangeQuantity>();
        if (!dialog)
            return false;
        auto *field = dialog->findChild<QLineEdit *>(QStringLiteral("valueField"));
        field->setText(text);
        dialog->validateAndSubmit();
        const bool closed = dialog->isClosed();
        closeOverlayDialogs();
        flushDeletes();
        return closed;
    }
    quint64 firstKey() const { return lines().front().lineKey; }
};

} // namespace

TEST_F(LineEditsTest, QuantityAndPriceEditsWriteTheLine)
{
    openSell();
    scan(QStringLiteral("111"));

    struct Case
    {
        const char *what;
        bool price;
        QString typed;
        bool closes;
        double qty, net, tax;
    };
    const Case cases[] = {
        {"quantity 3", false, "3", true, 3, 100, 15},
        {"quantity empty", false, "", false, 3, 100, 15},
        {"quantity unreadable", false, "abc", false, 3, 100, 15},
        {"quantity negative", false, "-2", false, 3, 100, 15},
        {"quantity 0 keeps", false, "0", true, 3, 100, 15},
        {"price 230", true, "230", true, 3, 200, 30},
        {"price 0", true, "0", true, 3, 0, 0},
        // A line at 0 lost its own rate: the item's 15 % holds.
        {"price 115 after 0", true, "115", true, 3, 100, 15},
    };
    for (const Case &c : cases) {
        if (c.price)
            screen()->changeItemPrice(firstKey());
        else
            screen()->changeItemQuantity(firstKey());
        EXPECT_EQ(answer(c.typed), c.closes) << c.what;
        closeOverlayDialogs();
        flushDeletes();
        const SellItem line = lines().front();
        EXPECT_EQ(line.qty, c.qty) << c.what;
        EXPECT_NEAR(line.price, c.net, 1e-9) << c.what;
        EXPECT_NEAR(line.tax, c.tax, 1e-9) << c.what;
    }
}

// A quantity or a price whose line the sale's Save would refuse (above the largest amount
// the program takes) is refused in the dialog: the line keeps what it had.
TEST_F(LineEditsTest, QuantitiesAndPricesTooLargeForTheLineAreRefusedInTheDialog)
{
    openSell();
    scan(QStringLiteral("111")); // 100 + 15 % tax
    const struct
    {
        const char *what;
        bool price;
        QString typed;
        bool closes;
    } cases[] = {
        {"quantity 1e13", false, "10000000000000", false},
        {"quantity whose line is 1.15e12", false, "10000000000", false},
        {"price 1e13", true, "10000000000000", false},
        {"quantity 1e9", false, "1000000000", true},
        {"price whose line is 2e12", true, "2000", false},
    };
    for (const auto &c : cases) {
        if (c.price)
            screen()->changeItemPrice(firstKey());
        else
            screen()->changeItemQuantity(firstKey());
        EXPECT_EQ(answer(c.typed), c.closes) << c.what;
    }
    const SellItem line = lines().front();
    EXPECT_EQ(line.qty, 1e9);
    EXPECT_NEAR(line.price, 100, 1e-9);
}

// Letters typed at the keyboard into the line's quantity and price dialogs are told as a
// refused paste is, and the digits typed around them are no number: "1e13" is not a
// quantity of 113 nor "ab9.5" a price of 9.50; the line keeps what it had.
TEST_F(LineEditsTest, LettersTypedInTheQuantityAndPriceDialogsAreToldAndNotTaken)
{
    openSell();
    scan(QStringLiteral("111")); // 100 + 15 % tax
    for (const bool price : {false, true}) {
        if (price)
            screen()->changeItemPrice(firstKey());
        else
            screen()->changeItemQuantity(firstKey());
        auto *dialog = openOverlayDialog<ChangeQuantity>();
        ASSERT_TRUE(dialog);
        auto *field = dialog->findChild<QLineEdit *>(QStringLiteral("valueField"));
        ASSERT_TRUE(eventually([&] { return field->hasFocus(); }));
        QTest::keyClicks(field, price ? QStringLiteral("ab9.5") : QStringLiteral("1e13"));
        QTest::keyClick(field, Qt::Key_Return);
        EXPECT_FALSE(dialog->isClosed()) << price;
        const auto *error = dialog->findChild<QLabel *>(QStringLiteral("errorLabel"));
        EXPECT_TRUE(error->isVisible());
        EXPECT_TRUE(error->text().startsWith(QStringLiteral("Only digits and one decimal point can be entered")))
            << error->text().toStdString();
        EXPECT_FALSE(dialog->findChild<QPushButton *>(QStringLiteral("confirmButton"))->isEnabled());
        closeOverlayDialogs();
        flushDeletes();
        EXPECT_EQ(lines().front().qty, 1);
        EXPECT_NEAR(lines().front().price, 100, 1e-9);
    }
}

TEST_F(LineEditsTest, ThePriceDialogOpensWithTheTaxInclusivePrice)
{
    openSell();
    scan(QStringLiteral("111"));
    screen()->changeItemPrice(firstKey());
    auto *dialog = openOverlayDialog<ChangeQuantity>();
    ASSERT_NE(dialog, nullptr);
    EXPECT_EQ(dialog->findChild<QLineEdit *>(QStringLiteral("valueField"))->text(), QStringLiteral("115.0"));
}

TEST_F(LineEditsTest, WithoutSellEditPriceAndDiscountAreRefusedButQuantityWorks)
{
    openSell(false);
    scan(QStringLiteral("111"));
    screen()->changeItemPrice(firstKey());
    EXPECT_EQ(openOverlayDialogs().size(), 0);
    screen()->changeItemDiscount(firstKey());
    EXPECT_EQ(openOverlayDialogs().size(), 0);
    EXPECT_TRUE(alertTexts().contains(QStringLiteral("Insufficient permissions to edit prices")));
    EXPECT_TRUE(alertTexts().contains(QStringLiteral("Insufficient permissions to apply discounts")));
    screen()->changeItemQuantity(firstKey());
    EXPECT_TRUE(answer(QStringLiteral("2")));
    EXPECT_EQ(lines().front().qty, 2.0);
}

TEST_F(LineEditsTest, AddonsSplitAtTheLinesRateAndComeOffAgain)
{
    openSell();
    scan(QStringLiteral("111"));
    const quint64 key = firstKey();
    screen()->applyAdditive(key, QStringLiteral("cheese"), +1);
    EXPECT_NEAR(lines().front().price, 120, 1e-9);
    EXPECT_NEAR(lines().front().tax, 18, 1e-9);
    EXPECT_EQ(lines().front().extras, QStringList{QStringLiteral("cheese")});
    // Without a price an add-on counts as 0.
    screen()->applyAdditive(key, QStringLiteral("sauce"), +1);
    EXPECT_EQ(lines().front().extras, (QStringList{QStringLiteral("sauce"), QStringLiteral("cheese")}));
    EXPECT_NEAR(lines().front().price, 120, 1e-9);
    screen()->applyAdditive(key, QStringLiteral("cheese"), -1);
    screen()->applyAdditive(key, QStringLiteral("sauce"), -1);
    EXPECT_NEAR(lines().front().price, 100, 1e-9);
    EXPECT_NEAR(lines().front().tax, 15, 1e-9);
    EXPECT_TRUE(lines().front().extras.isEmpty());

    // On a line of price 0 the whole add-on is net.
    screen()->changeItemPrice(key);
    ASSERT_TRUE(answer(QStringLiteral("0")));
    screen()->applyAdditive(firstKey(), QStringLiteral("cheese"), +1);
    EXPECT_NEAR(lines().front().price, 23, 1e-9);
    EXPECT_EQ(lines().front().tax, 0.0);
}

TEST_F(LineEditsTest, AnAnswerForALineThatHasGoneIsDropped)
{
    openSell();
    scan(QStringLiteral("111"));
    scan(QStringLiteral("333"));
    const quint64 water = lines()[1].lineKey;
    screen()->changeItemQuantity(water);
    ASSERT_NE(openOverlayDialog<ChangeQuantity>(), nullptr);
    // The line goes while its dialog is open.
    m_tabs->updateActiveTabItems({lines()[0]});
    EXPECT_TRUE(answer(QStringLiteral("7")));
    ASSERT_EQ(lines().size(), 1);
    EXPECT_EQ(lines().front().item, QStringLiteral("juice"));
    EXPECT_EQ(lines().front().qty, 1.0);
}

TEST_F(LineEditsTest, RemovingTheOnlyLineLeavesAnEmptyTab)
{
    openSell();
    scan(QStringLiteral("111"));
    screen()->removeItem(5);
    EXPECT_EQ(lines().size(), 1);
    screen()->removeItem(0);
    EXPECT_TRUE(lines().isEmpty());
    EXPECT_EQ(tab().discountText(), QStringLiteral("0.00"));
}

// A sale line dragged towards the start side past the threshold goes at once, as by its
// delete icon; a short drag or a drag the other way leaves it. In both languages (the
// start side is on the right in Arabic) and at both shop sizes, with a picture of the red
// "Delete" band a drag uncovers.
TEST_F(LineEditsTest, ASwipedLineGoesAsByItsDeleteIcon)
{
    openSell();
    InvoiceLinesTable *table = screen()->linesTable();
    QWidget *viewport = table->viewport();
    for (const QString &language : {QStringLiteral("en"), QStringLiteral("ar")}) {
        setLanguage(language);
        for (const QSize size : {QSize(1366, 768), QSize(1024, 768)}) {
            m_window->resize(size);
            QApplication::processEvents();
            const std::string where = language.toStdString() + " " + std::to_string(size.width());
            screen()->resetActiveTab();
            scan(QStringLiteral("333"));
            scan(QStringLiteral("111"));
            ASSERT_EQ(lines().size(), 2) << where;
            const int towardsStart = language == QLatin1String("ar") ? 1 : -1;
            const QRect row = table->visualRect(table->model()->index(0, InvoiceLinesModel::Name));
            const QPoint from(viewport->width() / 2, row.center().y());
            // Drags the first line by `dx` (towards the start when positive); what was shown.
            const auto drag = [&](int dx, bool shoot) {
                QTest::mousePress(viewport, Qt::LeftButton, {}, from);
                QTest::mouseMove(viewport, from + QPoint(towardsStart * dx / 2, 0));
                QTest::mouseMove(viewport, from + QPoint(towardsStart * dx, 0));
                const int shown = table->swipeDistance();
                if (shoot)
                    saveScreenshot(m_window.get(), QStringLiteral("swipe_%1_%2").arg(language).arg(size.width()), 0);
                QTest::mouseRelease(viewport, Qt::LeftButton, {}, from + QPoint(towardsStart * dx, 0));
                return shown;
            };
            EXPECT_EQ(drag(60, false), 60) << where;
            EXPECT_EQ(lines().size(), 2) << where;
            EXPECT_EQ(drag(-120, false), 0) << where;
            EXPECT_EQ(lines().size(), 2) << where;
            EXPECT_TRUE(screen()->isListening()) << where << ": a drag is no tap on the cell";
            EXPECT_GT(drag(int(viewport->width() * 0.6), true), viewport->width() * LinesTable::kSwipeShare) << where;
            ASSERT_EQ(lines().size(), 1) << where;
            EXPECT_EQ(lines().front().item, QStringLiteral("juice")) << where;
            EXPECT_EQ(table->swipeRow(), -1) << where;
            EXPECT_EQ(tab().discountText(), QStringLiteral("0.00")) << where;
        }
    }
}
