// A line discount on a weighed quantity: one figure is the invoice's discount wherever a
// sale's discount is shown (the selling screen's summary, both papers, the sales list),
// and the discount typed with its tax is what the sale stores. A discount of 1.00 a unit
// with its tax on 1.256 units of an item at 15 %: 1.256 with tax (the field's 1.26, as
// stored), 1.10 without it (Subtotal 125.60 - 1.10 + Tax 18.68 = Total 143.18); the sales
// list showed the stored 1.26 as the discount of a sale whose papers print 1.10. The line
// discount dialog shows the figures the sale then stores: its discount as the invoice's
// Discount field holds it, and the total the line then shows. Typed at the keyboard
// through the real main window, in both languages on both shop screens.
#include "main_window_fixture.h"
#include "keyboard.h"
#include "pdf_reader_fixture.h"
#include "screenshots.h"

#include "documents/invoice_a4.h"
#include "providers/sell_tabs_provider.h"
#include "screens/sales/sale_row.h"
#include "screens/sales/sales_screen.h"
#include "screens/selling/invoice_lines_table.h"
#include "screens/selling/item_discount_dialog.h"
#include "screens/selling/main_content_layout.h"
#include "screens/selling/sell_action_dialog.h"
#include "screens/selling/sell_screen.h"
#include "services/helpers/sales_helper.h"
#include "utils/money.h"
#include "widgets/barcode_scanner_listener.h"
#include "widgets/change_quantity.h"
#include "widgets/document_list.h"

#include <QAbstractButton>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QRegularExpression>

#include <map>
#include <optional>

namespace {

struct FiguresRun
{
    const char *language;
    int width;
};

// An amount as the screen writes it, in cents.
qint64 shownCents(QString text)
{
    text.remove(QLatin1Char(','));
    text = text.trimmed();
    bool ok = false;
    const double value = text.toDouble(&ok);
    EXPECT_TRUE(ok) << text.toStdString();
    return Money::cents(value);
}

class DiscountFiguresTest : public MainWindowTest, public ::testing::WithParamInterface<FiguresRun>
{
protected:
    QString language() const { return QString::fromLatin1(GetParam().language); }
    SellScreen *sell() const { return topAs<SellScreen>(); }
    QString panel(const char *name) const
    {
        return sell()->invoicePanel()->findChild<QLabel *>(QString::fromLatin1(name))->text();
    }
    // Clicks a cell of the line in the lines table.
    void clickCell(int column)
    {
        InvoiceLinesTable *table = sell()->linesTable();
        const QModelIndex cell = table->model()->index(0, column);
        QTest::mouseClick(table->viewport(), Qt::LeftButton, {}, table->visualRect(cell).center());
    }
    // The selling screen with one bottle of water at `price` with its 15 % tax, whose
    // minimum price is `minimum`, in the run's language and on its screen.
    void sellOneBottle(const char *price, const char *minimum)
    {
        db().execute("UPDATE items SET taxPerc = 15 WHERE id = 'water'");
        db().execute(std::string("UPDATE item_units SET price = ") + price + ", minSellPrice = " + minimum
                     + " WHERE id = 'u-bottle'");
        startProgram(language(), QSize(GetParam().width, 768));
        signIn(kAdmin, kAdminPassword);
        ASSERT_NO_FATAL_FAILURE(openSellScreen());
        typeKeys(nullptr, QStringLiteral("serial-u-bottle"), Qt::Key_Return);
        ASSERT_EQ(sellTabs().activeTab()->sellItems().size(), 1);
    }
    // Types the quantity of the tab's one line in its dialog, then opens the line's
    // discount dialog from its price options and types the discount.
    ItemDiscountDialog *discountAt(const QString &quantity, const QString &amount)
    {
        clickCell(InvoiceLinesModel::Quantity);
        auto *dialog = opened<ChangeQuantity>();
        if (!dialog)
            return nullptr;
        auto *value = dialog->findChild<QLineEdit *>(QStringLiteral("valueField"));
        value->selectAll();
        typeKeys(value, quantity, Qt::Key_Return, kPersonKeyMs);
        EXPECT_TRUE(eventually([&] { return dialog->isClosed(); }));
        flushDeletes();
        clickCell(InvoiceLinesModel::Price);
        QAbstractButton *option = nullptr;
        EXPECT_TRUE(eventually([&] {
            for (OverlayDialog *open : openOverlayDialogs())
                if ((option = open->findChild<QAbstractButton *>(QStringLiteral("changeDiscountOption"))))
                    return true;
            return false;
        }));
        if (!option)
            return nullptr;
        QTest::mouseClick(option, Qt::LeftButton);
        auto *discount = opened<ItemDiscountDialog>();
        if (!discount)
            return nullptr;
        discount->amountField()->selectAll();
        typeKeys(discount->amountField(), amount);
        // The typed keys have gone into the field.
        EXPECT_TRUE(eventually([&] { return sell()->scanner()->held().isEmpty(); }));
        return discount;
    }
    // A figure of the discount dialog's preview ("1.26 Currency"), in cents.
    static qint64 previewed(ItemDiscountDialog *dialog, const char *name)
    {
        const QString text = dialog->findChild<QLabel *>(QString::fromLatin1(name))->text();
        return shownCents(text.left(text.indexOf(QLatin1Char(' '))));
    }
    qint64 lineTotal() const
    {
        return shownCents(sell()->linesTable()->model()->index(0, InvoiceLinesModel::Total).data().toString());
    }
    // Cash, as typed (F7 and Save): the sale as stored, none when it was not.
    std::optional<Sell> payCash()
    {
        QTest::keyClick(static_cast<QWidget *>(nullptr), Qt::Key_F7);
        auto *payment = opened<SellActionDialog>();
        if (!payment)
            return std::nullopt;
        QTest::mouseClick(payment->findChild<QAbstractButton *>(QStringLiteral("saveButton")), Qt::LeftButton);
        EXPECT_TRUE(eventually([&] { return count("sales") == 1; })) << alertTexts().join(QLatin1Char('|')).toStdString();
        const std::vector<Sell> stored = svc().rows().sales().find();
        if (stored.empty())
            return std::nullopt;
        return stored.front();
    }
    template<typename T>
    T *opened()
    {
        T *found = nullptr;
        EXPECT_TRUE(eventually([&] { return (found = openOverlayDialog<T>()) != nullptr; })) << T::staticMetaObject.className();
        return found;
    }
};

} // namespace

TEST_P(DiscountFiguresTest, TheInvoicesDiscountIsOneFigureWhereverItIsShown)
{
    ASSERT_NO_FATAL_FAILURE(sellOneBottle("115", "100"));

    // 1.256 bottles, 1.00 off each with its tax.
    ItemDiscountDialog *discount = discountAt(QStringLiteral("1.256"), QStringLiteral("1.00"));
    ASSERT_TRUE(discount);
    ASSERT_EQ(sellTabs().activeTab()->sellItems().front().qty, 1.256);
    // The dialog's discount and final total add up to the line's total (144.44 - 1.26 =
    // 143.18), and the final total is the one the table then shows.
    const qint64 before = lineTotal();
    EXPECT_EQ(before, 14444);
    const qint64 off = previewed(discount, "totalDiscount");
    const qint64 after = previewed(discount, "finalTotal");
    EXPECT_EQ(off, 126);
    EXPECT_EQ(before - off, after);
    shoot(QStringLiteral("discount-figures-%1-%2-dialog").arg(language()).arg(GetParam().width));
    QTest::mouseClick(discount->findChild<QAbstractButton *>(QStringLiteral("applyButton")), Qt::LeftButton);
    ASSERT_TRUE(eventually([&] { return discount->isClosed(); }));
    flushDeletes();
    EXPECT_EQ(lineTotal(), after);

    // The selling screen: the discount typed with its tax in the field, the invoice's
    // discount in the column of the figures.
    auto *field = sell()->invoicePanel()->findChild<QLineEdit *>(QStringLiteral("invoiceDiscountField"));
    ASSERT_TRUE(eventually([&] { return field->isVisible() && field->text() == QStringLiteral("1.26"); })) << field->text().toStdString();
    const qint64 invoiceDiscount = shownCents(panel("discountValue"));
    EXPECT_EQ(invoiceDiscount, 110);
    EXPECT_EQ(shownCents(panel("subtotalValue")) - invoiceDiscount + shownCents(panel("taxValue")),
              shownCents(panel("totalValue")));
    shoot(QStringLiteral("discount-figures-%1-%2-sell").arg(language()).arg(GetParam().width));

    // Cash, as typed.
    const std::optional<Sell> paid = payCash();
    ASSERT_TRUE(paid);
    const Sell &stored = *paid;
    // Stored: the discount as the field showed it, with its tax.
    EXPECT_EQ(Money::cents(stored.discount), 126);

    // Printed, 80 mm and A4: the invoice's discount.
    const QString figure = QStringLiteral("1.10");
    const PdfContent roll = readPdf(SalesScreen::writeInvoice(*m_app, stored, m_dir.file(QStringLiteral("roll.pdf"))));
    EXPECT_TRUE(roll.has(QStringLiteral("Discount ") + figure)) << roll.texts.join(QLatin1Char('\n')).toStdString();
    const PdfContent sheet = readPdf(InvoiceA4::createSell(m_app->device().value(), QByteArray(), QStringLiteral("QR"), stored,
                                                           std::nullopt, m_dir.file(QStringLiteral("sheet.pdf"))));
    EXPECT_TRUE(sheet.pageHasFigure(0, figure)) << sheet.texts.join(QLatin1Char('\n')).toStdString();
    EXPECT_FALSE(sheet.pageHasFigure(0, QStringLiteral("1.26")));

    // The sales list: the same discount as the papers.
    backToHome();
    openFromHome(QStringLiteral("sales"), QStringLiteral("/sales"));
    auto *sales = topAs<SalesScreen>();
    ASSERT_TRUE(eventually([&] { return sales && !sales->list()->isLoading() && sales->list()->total() == 1; }));
    SaleRow *row = nullptr;
    for (QWidget *w : sales->list()->rows())
        if (auto *r = qobject_cast<SaleRow *>(w))
            row = r;
    ASSERT_TRUE(row);
    QString listed = row->findChild<QLabel *>(QStringLiteral("discountText"))->text();
    listed = listed.mid(listed.lastIndexOf(QLatin1Char(':')) + 1).remove(QChar(0x2066)).remove(QChar(0x2069));
    EXPECT_EQ(shownCents(listed), invoiceDiscount) << listed.toStdString();
    shoot(QStringLiteral("discount-figures-%1-%2-sales").arg(language()).arg(GetParam().width));
}

// The line discount dialog shows what is stored: 1.00 a unit with its tax off 1.256 units
// at 11.50 is a discount of 1.26 (1.256) off the line's 14.44, leaving 13.19 (13.188), the
// discount the invoice's Discount field and the stored sale hold and the total the line
// then shows and the sale stores. It showed 1.25, the difference of the two totals.
TEST_P(DiscountFiguresTest, TheLineDiscountDialogShowsTheFiguresStored)
{
    ASSERT_NO_FATAL_FAILURE(sellOneBottle("11.5", "10"));
    ItemDiscountDialog *discount = discountAt(QStringLiteral("1.256"), QStringLiteral("1.00"));
    ASSERT_TRUE(discount);
    ASSERT_EQ(sellTabs().activeTab()->sellItems().front().qty, 1.256);
    EXPECT_EQ(lineTotal(), 1444);
    ASSERT_TRUE(eventually([&] { return previewed(discount, "totalDiscount") == 126; }))
        << discount->findChild<QLabel *>(QStringLiteral("totalDiscount"))->text().toStdString();
    const qint64 off = previewed(discount, "totalDiscount");
    const qint64 after = previewed(discount, "finalTotal");
    EXPECT_EQ(after, 1319);
    shoot(QStringLiteral("line-discount-1.256-%1-%2").arg(language()).arg(GetParam().width));
    QTest::mouseClick(discount->findChild<QAbstractButton *>(QStringLiteral("applyButton")), Qt::LeftButton);
    ASSERT_TRUE(eventually([&] { return discount->isClosed(); }));
    flushDeletes();

    auto *field = sell()->invoicePanel()->findChild<QLineEdit *>(QStringLiteral("invoiceDiscountField"));
    ASSERT_TRUE(eventually([&] { return field->isVisible() && field->text() == QStringLiteral("1.26"); }))
        << field->text().toStdString();
    EXPECT_EQ(shownCents(field->text()), off);
    EXPECT_EQ(lineTotal(), after);
    EXPECT_EQ(shownCents(panel("totalValue")), after);

    const std::optional<Sell> stored = payCash();
    ASSERT_TRUE(stored);
    EXPECT_EQ(Money::cents(stored->discount), off);
    EXPECT_EQ(Money::cents(stored->total), after);
}

// The 80 mm paper of a sale with an invoice discount, read back: 10.00 off a bottle at
// 65.00, two cans at 12.50 and three boxes at 8.25 (15 % in each), shared out over the
// lines by what their minimum prices allow. Every money figure has two decimals; each line
// multiplies out (quantity x price = amount) at the price it sold at, the discount with
// its tax stands on a row of its own (-10.00, as typed), and the rows come to the total
// printed under them. Shared out over the unit prices, the discount printed them with
// four decimals (59.2857, 11.4714, 7.5071).
TEST_P(DiscountFiguresTest, TheRollAfterAnInvoiceDiscountPrintsTwoDecimalsAndAddsUp)
{
    db().execute("UPDATE items SET taxPerc = 15");
    db().execute("UPDATE item_units SET price = 65, minSellPrice = 40 WHERE id = 'u-bottle'");
    db().execute("UPDATE item_units SET price = 12.5, minSellPrice = 8 WHERE id = 'u-can'");
    db().execute("UPDATE item_units SET price = 8.25, minSellPrice = 5 WHERE id = 'u-box'");
    startProgram(language(), QSize(GetParam().width, 768));
    signIn(kAdmin, kAdminPassword);
    ASSERT_NO_FATAL_FAILURE(openSellScreen());
    for (const char *code : {"serial-u-bottle", "serial-u-can", "serial-u-can", "serial-u-box", "serial-u-box", "serial-u-box"})
        typeKeys(nullptr, QString::fromLatin1(code), Qt::Key_Return);
    ASSERT_TRUE(eventually([&] { return sellTabs().activeTab()->sellItems().size() == 3; }));
    auto *field = sell()->invoicePanel()->findChild<QLineEdit *>(QStringLiteral("invoiceDiscountField"));
    ASSERT_TRUE(eventually([&] { return field->isVisible(); }));
    QTest::mouseClick(field, Qt::LeftButton);
    ASSERT_TRUE(eventually([&] { return field->hasFocus(); }));
    field->selectAll();
    typeKeys(field, QStringLiteral("1000"), Qt::Key_Return, kPersonKeyMs);
    ASSERT_TRUE(eventually([&] {
        double off = 0;
        for (const SellItem &line : sellTabs().activeTab()->sellItems())
            off += line.discount;
        return off > 0;
    }));
    const std::optional<Sell> stored = payCash();
    ASSERT_TRUE(stored);
    EXPECT_EQ(Money::cents(stored->discount), 1000);

    const QString path = SalesScreen::writeInvoice(*m_app, *stored, m_dir.file(QStringLiteral("roll.pdf")));
    const PdfContent roll = readPdf(path);
    ASSERT_EQ(roll.pages, 1);
    const QString page = roll.texts[0];
    const QString all = roll.texts.join(QLatin1Char('\n'));
    // The table, from its heading to the totals under it: a line reads amount, price and
    // quantity, then its name.
    const qsizetype from = page.indexOf(QStringLiteral("Item الصنف"));
    const qsizetype to = page.indexOf(QStringLiteral("Price "), from);
    ASSERT_TRUE(from > 0 && to > from) << all.toStdString();
    const QString table = page.mid(from, to - from);
    static const QRegularExpression lineRow(QStringLiteral("(-?[\\d,]+\\.\\d+) (-?[\\d,]+\\.\\d+) (\\d+(?:\\.\\d+)?) "));
    static const QRegularExpression discountRow(QStringLiteral("(-?[\\d,]+\\.\\d+) Discount incl\\. Tax"));
    const auto twoDecimals = [](const QString &figure) { return figure.size() > 3 && figure.at(figure.size() - 3) == QLatin1Char('.'); };
    qint64 rows = 0;
    int lines = 0;
    for (auto it = lineRow.globalMatch(table); it.hasNext(); ++lines) {
        const QRegularExpressionMatch m = it.next();
        const QString amount = m.captured(1), price = m.captured(2);
        EXPECT_TRUE(twoDecimals(amount) && twoDecimals(price)) << m.captured(0).toStdString();
        EXPECT_EQ(Money::cents(m.captured(3).toDouble() * double(shownCents(price)) / 100), shownCents(amount)) << m.captured(0).toStdString();
        rows += shownCents(amount);
    }
    EXPECT_EQ(lines, 3) << table.toStdString();
    const QRegularExpressionMatch discounted = discountRow.match(table);
    ASSERT_TRUE(discounted.hasMatch()) << table.toStdString();
    EXPECT_TRUE(twoDecimals(discounted.captured(1)));
    EXPECT_EQ(shownCents(discounted.captured(1)), -1000);
    rows += shownCents(discounted.captured(1));
    // The totals: each with two decimals, the rows adding up to the total.
    static const QRegularExpression totalsRow(QStringLiteral("(Price|Discount|Tax|Total) (-?[\\d,]+\\.\\d+)"));
    std::map<QString, QString> totals;
    for (auto it = totalsRow.globalMatch(page.mid(to)); it.hasNext();) {
        const QRegularExpressionMatch m = it.next();
        totals.emplace(m.captured(1), m.captured(2));
        EXPECT_TRUE(twoDecimals(m.captured(2))) << m.captured(0).toStdString();
    }
    ASSERT_EQ(totals.size(), 4u) << page.mid(to).toStdString();
    EXPECT_EQ(rows, shownCents(totals[QStringLiteral("Total")]));
    EXPECT_EQ(shownCents(totals[QStringLiteral("Total")]), Money::cents(stored->total));
    EXPECT_EQ(shownCents(totals[QStringLiteral("Price")]) - shownCents(totals[QStringLiteral("Discount")])
                  + shownCents(totals[QStringLiteral("Tax")]),
              shownCents(totals[QStringLiteral("Total")]));
    if (const QString folder = screenshotFolder(); !folder.isEmpty() && GetParam().width == 1366) {
        QDir().mkpath(folder);
        const QString name = QStringLiteral("%1/roll-invoice-discount-%2").arg(folder, language());
        QFile::remove(name + QStringLiteral(".pdf"));
        QFile::copy(path, name + QStringLiteral(".pdf"));
        renderPage(path, 0, 200).save(name + QStringLiteral(".png"));
    }
}

INSTANTIATE_TEST_SUITE_P(Languages, DiscountFiguresTest,
                         ::testing::Values(FiguresRun{"en", 1366}, FiguresRun{"ar", 1366}, FiguresRun{"en", 1024},
                                           FiguresRun{"ar", 1024}),
                         [](const ::testing::TestParamInfo<FiguresRun> &info) {
                             return std::string(info.param.language) + "_" + std::to_string(info.param.width);
                         });
