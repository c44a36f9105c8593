// A discounted cash purchase given back to its supplier in two goes, through the whole
// program's window, in English and in Arabic at 1366 x 768 and at 1024 x 768: the buyer
// picks the supplier, scans an untaxed item and a taxed one, types a fractional quantity
// and an invoice discount key by key and pays cash; then from the purchases list returns
// part of one line and, in a second return, the rest. What was stored is what the summary
// showed; the two returns give back exactly the purchase's total and tax; an untaxed line
// goes back without tax; the cash box moved the purchase less what came back, to the cent.

#include "back_office_fixture.h"
#include "keyboard.h"
#include "screen_steps.h"

#include "app/main_window.h"
#include "screens/purchases/buy_action_bar.h"
#include "screens/purchases/buy_lines_table.h"
#include "screens/purchases/buy_screen.h"
#include "screens/purchases/purchase_return_dialog.h"
#include "screens/purchases/purchase_row.h"
#include "screens/purchases/purchases_screen.h"
#include "services/helpers/purchase_helper.h"
#include "utils/double_actions.h"
#include "utils/money.h"
#include "widgets/document_list.h"
#include "widgets/searchable_dropdown.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

namespace {

// One run of the test. Both values also go into the screenshot names and the test's name, while
// the window height is 768 in each run.
struct ReturnRun
{
    const char *language;
    int width;
};

// Adds to the back office fixture the steps this scenario repeats: reaching the buy screen, adding
// up the cash box and opening the return dialog of a given purchase.
class DiscountedPurchaseReturnTest : public BackOfficeTest, public ::testing::WithParamInterface<ReturnRun>
{
protected:
    // Looks the screen up anew at each call, so no pointer is held across a change of screen. The
    // first wait in the test checks it for null.
    BuyScreen *buy() const { return topAs<BuyScreen>(); }
    QString shotName(const QString &what) const
    {
        // Gives for example discounted_return_buy_en_1366; language and width keep the four runs
        // from overwriting each other's pictures.
        return QStringLiteral("discounted_return_%1_%2_%3").arg(what, QLatin1String(GetParam().language)).arg(GetParam().width);
    }

    // Cents moved into (above zero) and out of the cash box by the purchase documents'
    // vouchers.
    qint64 cashBoxMoved()
    {
        // Vouchers refer to accounts by id, so the account number has to be translated first.
        const std::string cashId =
            db().scalar("SELECT id FROM accounts WHERE accountNo = '12101'").get<std::string>();
        // The prefix match takes in each voucher type that begins with "purchase", not just
        // purchase_cash, so callers compare against a starting value instead of assuming zero.
        auto st = db().prepare("SELECT fromAccount, toAccount, price FROM bonds WHERE type LIKE 'purchase%'");
        qint64 moved = 0;
        while (st.step()) {
            // Each price becomes whole cents before it is added, so no floating-point error builds
            // up. A voucher of 115 from the cash box counts as -11500.
            const qint64 cents = Money::cents(st.real(2));
            if (st.text(0) == QString::fromStdString(cashId))
                moved -= cents;
            if (st.text(1) == QString::fromStdString(cashId))
                moved += cents;
        }
        return moved;
    }

    // The list may hold widgets that are not purchase rows, hence the cast. Gives nullptr if the
    // purchase has no row yet, which lets openReturn poll it.
    QWidget *rowOf(DocumentList *list, const QString &purchaseId) const
    {
        for (QWidget *row : list->rows())
            if (auto *purchaseRow = qobject_cast<PurchaseRow *>(row); purchaseRow && purchaseRow->purchase().id == purchaseId)
                return row;
        return nullptr;
    }

    // Waits for the purchase's row, presses its return button and waits for the dialog. It returns
    // a value, so the fatal ASSERT macros cannot be used here; a failure is recorded and nullptr
    // returned, which the caller must check.
    PurchaseReturnDialog *openReturn(DocumentList *list, const QString &purchaseId)
    {
        QWidget *row = nullptr;
        // The assignment inside the condition keeps the row found by the last poll, so it need not
        // be searched for again.
        EXPECT_TRUE(eventually([&] { return (row = rowOf(list, purchaseId)) != nullptr; }));
        if (!row)
            return nullptr;
        QTest::mouseClick(row->findChild<QPushButton *>(QStringLiteral("returnButton")), Qt::LeftButton);
        PurchaseReturnDialog *dialog = nullptr;
        EXPECT_TRUE(eventually([&dialog] { return (dialog = openOverlayDialog<PurchaseReturnDialog>()) != nullptr; }));
        return dialog;
    }
};

} // namespace

// The amounts do not divide evenly: 1.5 x 7.49 is 11.235, and 12.35 / 1.15 is 10.739 before
// rounding. Splitting such a purchase, with a discount of 3.33, over two returns shows whether a
// cent is lost or gained.
TEST_P(DiscountedPurchaseReturnTest, TwoReturnsGiveBackTheDiscountedPurchaseToTheCent)
{
    // Juice is untaxed and bought by the can at 7.49; water is taxed at 15 % and bought by
    // the bottle at 12.35 with its tax (10.74 net).
    db().exec("UPDATE items SET nameEn = 'Juice', taxPerc = 0 WHERE id = 'juice'");
    db().exec("UPDATE items SET nameEn = 'Water', taxPerc = 15 WHERE id = 'water'");
    db().exec("UPDATE item_units SET purchasePrice = 7.49 WHERE id = 'u-can'");
    db().exec("UPDATE item_units SET purchasePrice = 12.35 WHERE id = 'u-bottle'");
    // The name is what the supplier search below types; the account and prices are set before the
    // program starts.
    addAccount(QStringLiteral("211001"), QStringLiteral("Nour Trading"), QStringLiteral("211"), QStringLiteral("creditor"));
    startProgram(QString::fromLatin1(GetParam().language), QSize(GetParam().width, 768));
    signIn(kAdmin, kAdminPassword);
    const qint64 cashBefore = cashBoxMoved();
    const double juiceBefore = stock(kJuice);
    const double waterBefore = stock(kWater);

    // The purchase.
    openFromHome(QStringLiteral("buy"), QStringLiteral("/buy"));
    // Typing before the suppliers have arrived would search an empty list.
    ASSERT_TRUE(eventually([this] { return buy() && !buy()->isLoadingSuppliers() && !buy()->supplierPicker()->items().empty(); }));
    window().activateWindow();
    // A widget gets keyboard focus only in an active window, and the steps below depend on focus.
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window()));
    QLineEdit *supplierField = buy()->supplierPicker()->field();
    supplierField->setFocus();
    typeKeys(supplierField, QStringLiteral("Nour"));
    // Return is pressed only once a single match is left, so it cannot pick another supplier.
    ASSERT_TRUE(eventually([this] { return buy()->supplierPicker()->isOpen() && buy()->supplierPicker()->shownRowCount() == 1; }));
    QTest::keyClick(supplierField, Qt::Key_Return);
    ASSERT_TRUE(eventually([this] { return buy()->entry().supplier().has_value(); }));

    // Focus leaves the supplier field first, so the scanned serial is not typed into it. The wait
    // for the new line then keeps the two scans from running together.
    buy()->actionBar()->setFocus();
    typeKeys(nullptr, QStringLiteral("serial-u-can"), Qt::Key_Return);
    ASSERT_TRUE(eventually([this] { return buy()->entry().lines().size() == 1; }));
    buy()->actionBar()->setFocus();
    typeKeys(nullptr, QStringLiteral("serial-u-bottle"), Qt::Key_Return);
    ASSERT_TRUE(eventually([this] { return buy()->entry().lines().size() == 2; }));
    // The lines are found by item and unit, so the test does not depend on their order in the
    // table. The same index serves for the table row and for entry().lines().
    const int juiceLine = buy()->entry().indexOfKey(BuyEntry::lineKey(kJuice, kCan));
    const int waterLine = buy()->entry().indexOfKey(BuyEntry::lineKey(kWater, kBottle));
    ASSERT_GE(juiceLine, 0);
    ASSERT_GE(waterLine, 0);
    buy()->linesTable()->activateCell(juiceLine, BuyLinesModel::Quantity);
    // A fatal failure inside a helper only leaves that helper; this macro makes it end the test as
    // well.
    ASSERT_NO_FATAL_FAILURE(ScreenSteps::answerNumber(QStringLiteral("1.5")));
    ASSERT_TRUE(eventually([&] { return buy()->entry().lines()[juiceLine].qty == 1.5; }));
    buy()->linesTable()->activateCell(waterLine, BuyLinesModel::Quantity);
    ASSERT_NO_FATAL_FAILURE(ScreenSteps::answerNumber(QStringLiteral("3")));
    ASSERT_TRUE(eventually([&] { return buy()->entry().lines()[waterLine].qty == 3; }));
    EXPECT_DOUBLE_EQ(buy()->entry().lines()[juiceLine].tax, 0);
    EXPECT_GT(buy()->entry().lines()[waterLine].tax, 0);

    // The discount, typed key by key over what the field held: 3.33.
    QLineEdit *discount = buy()->discountField();
    discount->setFocus();
    ASSERT_TRUE(eventually([discount] { return discount->hasFocus(); }));
    // Select all and Backspace empty the field, since digits typed after an existing amount would
    // extend it.
    QTest::keyClick(discount, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClick(discount, Qt::Key_Backspace);
    // The field takes digits as cents and places the point itself: 333 becomes 3.33.
    typeKeys(discount, QStringLiteral("333"));
    ASSERT_TRUE(eventually([discount] { return discount->text() == QLatin1String("3.33"); }))
        << discount->text().toStdString();
    // The text and the purchase entry are waited for separately, because the field showing 3.33
    // does not prove that the entry has taken it over.
    ASSERT_TRUE(eventually([this] { return Money::cents(buy()->entry().discountAmount()) == 333; }));
    buy()->actionBar()->setFocus();
    // The texts are copied before payment, so they can be compared with the stored purchase
    // whatever the screen shows afterwards.
    const QString shownNet = buy()->findChild<QLabel *>(QStringLiteral("netValue"))->text();
    const QString shownTax = buy()->findChild<QLabel *>(QStringLiteral("taxValue"))->text();
    const QString shownTotal = buy()->findChild<QLabel *>(QStringLiteral("totalValue"))->text();
    const QString shownDiscount = discount->text();
    shoot(shotName(QStringLiteral("buy")));
    QTest::mouseClick(buy()->actionBar()->findChild<QPushButton *>(QStringLiteral("cashButton")), Qt::LeftButton);
    ASSERT_TRUE(eventually([this] { return count("purchases") == 1; })) << alertTexts().join(QLatin1Char('|')).toStdString();
    const std::vector<Buy> stored = svc().rows().purchases().find();
    ASSERT_EQ(stored.size(), 1u);
    const Buy bought = stored.front();

    // The stored header is what the summary showed.
    EXPECT_EQ(bought.type, QStringLiteral("Cash"));
    EXPECT_EQ(DoubleActions::formatCurrency(bought.discount), shownDiscount);
    EXPECT_EQ(DoubleActions::formatCurrency(bought.tax), shownTax);
    EXPECT_EQ(DoubleActions::formatCurrency(bought.total), shownTotal);
    // The summary's net is before discount: total = net + tax - discount, solved here for net.
    EXPECT_EQ(DoubleActions::formatCurrency(bought.total - bought.tax + bought.discount), shownNet);
    EXPECT_EQ(Money::cents(bought.cash), Money::cents(bought.total));
    ASSERT_EQ(bought.items.size(), 2);
    // The stored order of the lines is not assumed. Anything that is not juice is taken as water,
    // which holds because exactly two lines were asserted; an index left at -1 fails below.
    int juiceItem = -1, waterItem = -1;
    for (int i = 0; i < bought.items.size(); ++i)
        (bought.items[i].item == kJuice ? juiceItem : waterItem) = i;
    ASSERT_GE(juiceItem, 0);
    ASSERT_GE(waterItem, 0);
    EXPECT_DOUBLE_EQ(bought.items[juiceItem].qty, 1.5);
    EXPECT_DOUBLE_EQ(bought.items[juiceItem].tax, 0);
    EXPECT_DOUBLE_EQ(bought.items[waterItem].qty, 3);
    EXPECT_EQ(cashBoxMoved() - cashBefore, -Money::cents(bought.total));
    backToHome();

    // The first return: half a can of the untaxed juice, typed into its field.
    openFromHome(QStringLiteral("purchases"), QStringLiteral("/purchases"));
    // This pointer is used for both returns, so the purchases screen must stay open until the
    // second dialog has been opened.
    DocumentList *list = topAs<PurchasesScreen>()->list();
    ASSERT_TRUE(eventually([list] { return list->rowCount() == 1; }));
    PurchaseReturnDialog *dialog = openReturn(list, *bought.id);
    ASSERT_TRUE(dialog);
    ASSERT_EQ(dialog->entryCount(), 2);
    // The field's name ends in the line's position in the purchase, so the dialog has to list the
    // lines in the same order as bought.items.
    auto *juiceField = dialog->findChild<QLineEdit *>(QStringLiteral("quantityField_%1").arg(juiceItem));
    ASSERT_TRUE(juiceField);
    juiceField->setFocus();
    ASSERT_TRUE(eventually([juiceField] { return juiceField->hasFocus(); }));
    typeKeys(juiceField, QStringLiteral("0.5"), Qt::Key_Return);
    ASSERT_TRUE(eventually([dialog, juiceItem] { return dialog->quantity(juiceItem) == 0.5; }))
        << dialog->quantity(juiceItem) << " " << juiceField->text().toStdString();
    // A line nobody touched stays at 0, so this return holds juice alone and its tax must be 0.
    EXPECT_DOUBLE_EQ(dialog->quantity(waterItem), 0);
    EXPECT_EQ(dialog->findChild<QLabel *>(QStringLiteral("taxValue"))->text(), DoubleActions::formatCurrency(0));
    // The share of the discount the return gives back, with its minus sign.
    EXPECT_GT(Money::cents(dialog->calculateReturnDiscount()), 0);
    EXPECT_EQ(dialog->findChild<QLabel *>(QStringLiteral("discountValue"))->text(),
              QStringLiteral("-") + DoubleActions::formatCurrency(dialog->calculateReturnDiscount()));
    // Copied while the dialog is still there, to be compared with the stored return.
    const QString firstShownTotal = dialog->findChild<QLabel *>(QStringLiteral("totalValue"))->text();
    shoot(shotName(QStringLiteral("return_part")));
    auto *process = dialog->findChild<QPushButton *>(QStringLiteral("processButton"));
    ASSERT_TRUE(eventually([process] { return process->isEnabled(); }));
    QTest::mouseClick(process, Qt::LeftButton);
    ASSERT_TRUE(eventually([this, &bought] {
        return svc().rows().purchases().against(*bought.id).size() == 1;
    })) << alertTexts().join(QLatin1Char('|')).toStdString();
    // openReturn accepts any open return dialog, so the first one must be gone before the second
    // is asked for.
    ASSERT_TRUE(eventually([] { return openOverlayDialog<PurchaseReturnDialog>() == nullptr; }));
    flushDeletes();
    const Buy first = svc().rows().purchases().against(*bought.id).front();
    // A return is stored with a negative total and shown as a positive one, while its line
    // quantities stay positive.
    EXPECT_EQ(DoubleActions::formatCurrency(-first.total), firstShownTotal);
    ASSERT_EQ(first.items.size(), 1);
    EXPECT_EQ(first.items[0].item, kJuice);
    EXPECT_DOUBLE_EQ(first.items[0].qty, 0.5);
    EXPECT_EQ(Money::cents(first.tax), 0);
    // The return's total is negative, so adding it shrinks what the purchase took out: 40.00
    // bought and 3.00 returned would leave -(4000 - 300) = -3700 cents.
    EXPECT_EQ(cashBoxMoved() - cashBefore, -(Money::cents(bought.total) + Money::cents(first.total)));

    // The second return: everything left, the juice's last can and the three bottles.
    ASSERT_TRUE(eventually([list] { return list->rowCount() == 2; }));
    dialog = openReturn(list, *bought.id);
    ASSERT_TRUE(dialog);
    // A full return means what is still left, not the original quantities: 1.5 - 0.5 = 1 can and 3
    // bottles.
    QTest::mouseClick(dialog->findChild<QPushButton *>(QStringLiteral("fullReturnCard")), Qt::LeftButton);
    ASSERT_TRUE(eventually([dialog] { return dialog->isFullReturn(); }));
    const QString restShownTotal = dialog->findChild<QLabel *>(QStringLiteral("totalValue"))->text();
    shoot(shotName(QStringLiteral("return_rest")));
    process = dialog->findChild<QPushButton *>(QStringLiteral("processButton"));
    ASSERT_TRUE(eventually([process] { return process->isEnabled(); }));
    QTest::mouseClick(process, Qt::LeftButton);
    ASSERT_TRUE(eventually([this, &bought] {
        return svc().rows().purchases().against(*bought.id).size() == 2;
    })) << alertTexts().join(QLatin1Char('|')).toStdString();
    ASSERT_TRUE(eventually([] { return openOverlayDialog<PurchaseReturnDialog>() == nullptr; }));
    flushDeletes();
    const std::vector<Buy> returns = svc().rows().purchases().against(*bought.id);
    ASSERT_EQ(returns.size(), 2u);
    // The order in which against() lists the returns is not assumed. The reference points into
    // returns, which must therefore outlive it.
    const Buy &rest = returns[0].id == first.id ? returns[1] : returns[0];
    EXPECT_EQ(DoubleActions::formatCurrency(-rest.total), restShownTotal);
    // Juice starts from the first return's 0.5, and the second adds 1 to reach 1.5; the first
    // return had no water.
    double juiceBack = first.items[0].qty, waterBack = 0;
    for (const BuyItem &line : rest.items)
        (line.item == kJuice ? juiceBack : waterBack) += line.qty;
    EXPECT_DOUBLE_EQ(juiceBack, 1.5);
    EXPECT_DOUBLE_EQ(waterBack, 3);

    // Together the two returns give back the purchase's total, tax and discount to the cent.
    EXPECT_EQ(Money::cents(first.total) + Money::cents(rest.total), -Money::cents(bought.total))
        << first.total << " + " << rest.total << " against " << bought.total;
    // The first return's tax is 0, so the second has to carry the purchase's whole tax.
    EXPECT_EQ(Money::cents(first.tax) + Money::cents(rest.tax), -Money::cents(bought.tax))
        << first.tax << " + " << rest.tax << " against " << bought.tax;
    // The absolute values make the check independent of the sign a return's discount is stored
    // with.
    EXPECT_EQ(Money::cents(std::abs(first.discount)) + Money::cents(std::abs(rest.discount)), Money::cents(bought.discount))
        << first.discount << " + " << rest.discount << " against " << bought.discount;
    // The untaxed juice goes back without tax.
    for (const Buy &r : returns)
        for (const BuyItem &line : r.items)
            if (line.item == kJuice)
                EXPECT_DOUBLE_EQ(line.tax, 0) << r.invoiceNo.toStdString();
    // The cash box paid the purchase and got it all back.
    EXPECT_EQ(cashBoxMoved() - cashBefore,
              -(Money::cents(bought.total) + Money::cents(first.total) + Money::cents(rest.total)));
    EXPECT_EQ(cashBoxMoved(), cashBefore);
    // And the stock is what it was before the purchase.
    EXPECT_DOUBLE_EQ(stock(kJuice), juiceBefore);
    EXPECT_DOUBLE_EQ(stock(kWater), waterBefore);
}

INSTANTIATE_TEST_SUITE_P(Languages, DiscountedPurchaseReturnTest,
                         ::testing::Values(ReturnRun{"en", 1366}, ReturnRun{"ar", 1366}, ReturnRun{"en", 1024},
                                           ReturnRun{"ar", 1024}),
                         [](const ::testing::TestParamInfo<ReturnRun> &info) {
                             // Gives en_1366 and so on. Test names must be unique and made of
                             // letters, digits and underscores, so the language alone would clash
                             // between the two widths.
                             return std::string(info.param.language) + "_" + std::to_string(info.param.width);
                         });
