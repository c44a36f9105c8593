#include "main_window_fixture.h"
#include "keyboard.h"
#include "screen_steps.h"

#include "app/main_window.h"
#include "providers/sell_tabs_provider.h"
#include "screens/finance/bond_preview_card.h"
#include "screens/finance/bond_screen.h"
#include "screens/purchases/buy_action_bar.h"
#include "screens/purchases/buy_screen.h"
#include "screens/selling/main_content_layout.h"
#include "screens/selling/sell_action_dialog.h"
#include "screens/selling/sell_screen.h"
#include "services/helpers/bond_helper.h"
#include "services/helpers/purchase_helper.h"
#include "services/helpers/sales_helper.h"
#include "utils/double_actions.h"
#include "utils/money.h"
#include "widgets/searchable_dropdown.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include <functional>

namespace {

struct PasteRun
{
    const char *language;
    int width;
};

// What a spreadsheet's cell, a message or a scanner hands over.
struct Paste
{
    const char *what;
    QString text;
    const char *shown; // the same digits typed give this amount
};

const std::vector<Paste> &pastes()
{
    static const std::vector<Paste> list = {
        {"clean", QStringLiteral("12345"), "123.45"},
        {"a control character, a tab, a line feed", QStringLiteral("12\u000134\t5\n"), "123.45"},
        {"a leading tab", QStringLiteral("\t12345"), "123.45"},
        {"a line break inside", QStringLiteral("123\r\n45"), "123.45"},
        {"spaces", QStringLiteral(" 12 345 "), "123.45"},
        {"thousands separators", QStringLiteral("1,234.56"), "1,234.56"},
        {"a no-break space for thousands", QStringLiteral("1\u00a0234.56"), "1,234.56"},
        {"Arabic-Indic digits and a tab", QStringLiteral("١٢٣٤٥\t"), "123.45"},
        {"a trailing line feed", QStringLiteral("1,234.56\n"), "1,234.56"},
    };
    return list;
}

qint64 centsOf(const QString &text)
{
    return Money::cents(QString(text).remove(QLatin1Char(',')).toDouble());
}

// An amount field gives one amount for the same digits, typed or pasted, clean or with a
// spreadsheet's tabs, line ends and control characters, spaces and thousands separators:
// what the field shows is what its preview or summary shows and what is stored. Through
// the real window: the voucher's amount, the payment dialog's cash part and the
// purchase's discount.
class PastedAmountsTest : public MainWindowTest, public ::testing::WithParamInterface<PasteRun>
{
protected:
    QString language() const { return QString::fromLatin1(GetParam().language); }
    QString shot(const QString &what) const
    {
        return QStringLiteral("paste-%1-%2-%3").arg(language()).arg(GetParam().width).arg(what);
    }
    // Pastes as Ctrl+V does, over everything the field held.
    static void paste(QLineEdit *field, const QString &text)
    {
        QGuiApplication::clipboard()->setText(text);
        field->setFocus();
        ASSERT_TRUE(eventually([field] { return field->hasFocus(); }));
        QTest::keyClick(field, Qt::Key_A, Qt::ControlModifier);
        QTest::keySequence(field, QKeySequence::Paste);
    }
    void start()
    {
        db().execute("UPDATE item_units SET price = 5000, purchasePrice = 5000");
        addAccount(QStringLiteral("125001"), QStringLiteral("Sami"), QStringLiteral("125"), QStringLiteral("debtor"));
        addAccount(QStringLiteral("211001"), QStringLiteral("Nour Trading"), QStringLiteral("211"), QStringLiteral("creditor"));
        startProgram(language(), QSize(GetParam().width, 768));
        signIn(kAdmin, kAdminPassword);
    }
};

} // namespace

TEST_P(PastedAmountsTest, TheSameDigitsGiveTheSameAmountWhereverTheyComeFrom)
{
    start();

    // The voucher: the field, the preview, the stored voucher.
    openFromHome(QStringLiteral("bond"), QStringLiteral("/bond"));
    auto *bond = topAs<BondScreen>();
    ASSERT_TRUE(bond);
    ScreenSteps::pickAccount(bond->fromPicker(), QStringLiteral("12101"));
    ScreenSteps::pickAccount(bond->toPicker(), QStringLiteral("125001"));
    for (const Paste &p : pastes()) {
        SCOPED_TRACE(std::string("voucher: ") + p.what);
        paste(bond->amountField(), p.text);
        EXPECT_EQ(bond->amountField()->text(), QString::fromLatin1(p.shown));
        EXPECT_EQ(bond->preview()->value(QStringLiteral("amount")), QString::fromLatin1(p.shown));
    }
    shoot(shot(QStringLiteral("voucher")));
    QTest::mouseClick(bond->saveButton(), Qt::LeftButton);
    ASSERT_TRUE(eventually([&] { return count("bonds") > 0 && bond->amountField()->text() == QLatin1String("0.00"); }));
    const auto bonds = svc().rows().bonds().find({}, ListOptions{.limit = 1, .offset = std::nullopt, .orderBy = "rowid DESC"});
    ASSERT_EQ(bonds.size(), 1u);
    EXPECT_EQ(Money::cents(bonds.front().price), centsOf(QString::fromLatin1(pastes().back().shown)));
    backToHome();

    // The payment dialog's cash part of a split payment: the field, the rest it leaves to
    // the card, the stored sale.
    ASSERT_NO_FATAL_FAILURE(openSellScreen());
    auto *sell = topAs<SellScreen>();
    typeKeys(nullptr, QStringLiteral("serial-u-bottle"), Qt::Key_Return);
    ASSERT_EQ(sellTabs().activeTab()->sellItems().size(), 1);
    const qint64 total = Money::cents(sellTabs().activeTab()->totalPrice());
    QTest::keyClick(static_cast<QWidget *>(nullptr), Qt::Key_F9);
    SellActionDialog *payment = nullptr;
    ASSERT_TRUE(eventually([&] { return (payment = openOverlayDialog<SellActionDialog>()) != nullptr; }));
    auto *cash = payment->findChild<QLineEdit *>(QStringLiteral("amountField"));
    for (const Paste &p : pastes()) {
        SCOPED_TRACE(std::string("payment: ") + p.what);
        paste(cash, p.text);
        EXPECT_EQ(cash->text(), QString::fromLatin1(p.shown));
        EXPECT_EQ(centsOf(payment->findChild<QLabel *>(QStringLiteral("remainingValue"))->text()),
                  total - centsOf(QString::fromLatin1(p.shown)));
    }
    shoot(shot(QStringLiteral("payment")));
    QTest::mouseClick(payment->findChild<QPushButton *>(QStringLiteral("saveButton")), Qt::LeftButton);
    ASSERT_TRUE(eventually([&] { return count("sales") == 1; })) << alertTexts().join(QLatin1Char('|')).toStdString();
    const auto sales = svc().rows().sales().find({}, ListOptions{.limit = 1, .offset = std::nullopt, .orderBy = "rowid DESC"});
    ASSERT_EQ(sales.size(), 1u);
    EXPECT_EQ(Money::cents(sales.front().cash), centsOf(QString::fromLatin1(pastes().back().shown)));
    backToHome();

    // The purchase's discount: the field, the summary before and after it is drawn again,
    // the stored purchase.
    openFromHome(QStringLiteral("buy"), QStringLiteral("/buy"));
    auto *buy = topAs<BuyScreen>();
    ASSERT_TRUE(eventually([&] { return !buy->isLoadingSuppliers() && !buy->supplierPicker()->items().empty(); }));
    window().activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window()));
    buy->supplierPicker()->field()->setFocus();
    typeKeys(buy->supplierPicker()->field(), QStringLiteral("Nour"));
    ASSERT_TRUE(eventually([&] { return buy->supplierPicker()->isOpen() && buy->supplierPicker()->shownRowCount() == 1; }));
    QTest::keyClick(buy->supplierPicker()->field(), Qt::Key_Return);
    ASSERT_TRUE(eventually([&] { return buy->entry().supplier().has_value(); }));
    buy->actionBar()->setFocus();
    typeKeys(nullptr, QStringLiteral("serial-u-bottle"), Qt::Key_Return);
    ASSERT_EQ(buy->entry().lines().size(), 1);
    auto *summaryTotal = buy->findChild<QLabel *>(QStringLiteral("totalValue"));
    auto *discount = buy->discountField();
    for (const Paste &p : pastes()) {
        SCOPED_TRACE(std::string("purchase discount: ") + p.what);
        paste(discount, p.text);
        const QString shown = QString::fromLatin1(p.shown);
        EXPECT_EQ(discount->text(), shown);
        const QString summed = summaryTotal->text();
        EXPECT_EQ(summed, DoubleActions::formatCurrency(buy->entry().totalPrice()));
        EXPECT_EQ(Money::cents(buy->entry().discountAmount()), centsOf(shown));
        // Drawn again once the field lets go of the focus: the same.
        buy->actionBar()->setFocus();
        QTest::qWait(20);
        EXPECT_EQ(discount->text(), shown);
        EXPECT_EQ(summaryTotal->text(), summed);
    }
    shoot(shot(QStringLiteral("purchase")));
    QTest::mouseClick(buy->actionBar()->findChild<QPushButton *>(QStringLiteral("cashButton")), Qt::LeftButton);
    ASSERT_TRUE(eventually([&] { return count("purchases") == 1; })) << alertTexts().join(QLatin1Char('|')).toStdString();
    const auto purchases = svc().rows().purchases().find();
    ASSERT_EQ(purchases.size(), 1u);
    EXPECT_EQ(Money::cents(purchases.front().discount), centsOf(QString::fromLatin1(pastes().back().shown)));
}

// An amount the field cannot take (seventeen digits, a minus sign, a word) leaves the
// field as it was and says why under it (on the payment dialog's caption line), until the
// field changes, instead of dropping the paste without a word; what the amount stands
// for (the voucher's preview and Save, the rest left to the card, the purchase's total)
// goes on with the amount kept. The voucher's amount, the payment dialog's cash part and
// the purchase's discount.
TEST_P(PastedAmountsTest, ARefusedPasteSaysWhyAndKeepsTheAmount)
{
    start();
    const bool english = language() == QLatin1String("en");
    const struct
    {
        const char *what;
        QString text;
        QString reason;
    } refused[] = {
        {"seventeen digits", QStringLiteral("12345678901234567"),
         english ? QStringLiteral("Amounts and quantities cannot exceed 1,000,000,000,000")
                 : QStringLiteral("لا يمكن أن تتجاوز المبالغ والكميات 1,000,000,000,000")},
        {"a minus sign", QStringLiteral("-50.00\n"),
         english ? QStringLiteral("A negative number cannot be entered") : QStringLiteral("لا يمكن إدخال رقم سالب")},
        {"a word", QStringLiteral("INV 0012"),
         english ? QStringLiteral("Only digits and one decimal point can be entered")
                 : QStringLiteral("يمكن إدخال الأرقام وفاصلة عشرية واحدة فقط")},
    };
    // Each refused paste into `field`, which held `kept`; `told` gives what the field's
    // place for messages shows, `same` checks what the amount stands for is unchanged.
    const auto refuse = [&](QLineEdit *field, const QString &kept, const std::function<QString()> &told,
                            const std::function<void()> &same, const QString &name) {
        for (const auto &r : refused) {
            SCOPED_TRACE(r.what);
            paste(field, r.text);
            EXPECT_EQ(field->text(), kept);
            EXPECT_TRUE(eventually([&] { return told() == r.reason; })) << told().toStdString();
            same();
            if (r.text.size() == 17)
                shoot(shot(name));
        }
        // Told until the field changes.
        paste(field, QStringLiteral("100"));
        EXPECT_TRUE(eventually([&] { return told().isEmpty(); })) << told().toStdString();
    };

    // The voucher.
    openFromHome(QStringLiteral("bond"), QStringLiteral("/bond"));
    auto *bond = topAs<BondScreen>();
    ASSERT_TRUE(bond);
    ScreenSteps::pickAccount(bond->fromPicker(), QStringLiteral("12101"));
    ScreenSteps::pickAccount(bond->toPicker(), QStringLiteral("125001"));
    paste(bond->amountField(), QStringLiteral("12500"));
    ASSERT_EQ(bond->amountField()->text(), QStringLiteral("125.00"));
    refuse(
        bond->amountField(), QStringLiteral("125.00"), [bond] { return bond->amountError(); },
        [bond] {
            EXPECT_EQ(bond->preview()->value(QStringLiteral("amount")), QStringLiteral("125.00"));
            EXPECT_TRUE(bond->saveButton()->isEnabled());
        },
        QStringLiteral("voucher-refused"));
    backToHome();

    // The payment dialog's cash part.
    ASSERT_NO_FATAL_FAILURE(openSellScreen());
    typeKeys(nullptr, QStringLiteral("serial-u-bottle"), Qt::Key_Return);
    ASSERT_EQ(sellTabs().activeTab()->sellItems().size(), 1);
    QTest::keyClick(static_cast<QWidget *>(nullptr), Qt::Key_F9);
    SellActionDialog *payment = nullptr;
    ASSERT_TRUE(eventually([&] { return (payment = openOverlayDialog<SellActionDialog>()) != nullptr; }));
    auto *cash = payment->findChild<QLineEdit *>(QStringLiteral("amountField"));
    auto *caption = payment->findChild<QLabel *>(QStringLiteral("amountError"));
    auto *rest = payment->findChild<QLabel *>(QStringLiteral("remainingValue"));
    paste(cash, QStringLiteral("2000"));
    ASSERT_EQ(cash->text(), QStringLiteral("20.00"));
    const QString restShown = rest->text();
    refuse(
        cash, QStringLiteral("20.00"), [caption] { return caption->isVisible() ? caption->text() : QString(); },
        [&] {
            EXPECT_EQ(rest->text(), restShown);
            EXPECT_TRUE(payment->findChild<QPushButton *>(QStringLiteral("saveButton"))->isEnabled());
        },
        QStringLiteral("payment-refused"));
    payment->done(OverlayDialog::NoValue);
    backToHome();

    // The purchase's discount.
    openFromHome(QStringLiteral("buy"), QStringLiteral("/buy"));
    auto *buy = topAs<BuyScreen>();
    buy->actionBar()->setFocus();
    typeKeys(nullptr, QStringLiteral("serial-u-bottle"), Qt::Key_Return);
    ASSERT_EQ(buy->entry().lines().size(), 1);
    auto *note = buy->discountNote();
    auto *summaryTotal = buy->findChild<QLabel *>(QStringLiteral("totalValue"));
    paste(buy->discountField(), QStringLiteral("1000"));
    ASSERT_EQ(buy->discountField()->text(), QStringLiteral("10.00"));
    const QString totalShown = summaryTotal->text();
    refuse(
        buy->discountField(), QStringLiteral("10.00"), [note] { return note->isVisible() ? note->text() : QString(); },
        [&] {
            EXPECT_EQ(summaryTotal->text(), totalShown);
            EXPECT_EQ(Money::cents(buy->entry().discountAmount()), 1000);
        },
        QStringLiteral("purchase-refused"));
}

INSTANTIATE_TEST_SUITE_P(Languages, PastedAmountsTest,
                         ::testing::Values(PasteRun{"en", 1366}, PasteRun{"ar", 1366}, PasteRun{"en", 1024}, PasteRun{"ar", 1024}),
                         [](const ::testing::TestParamInfo<PasteRun> &info) {
                             return std::string(info.param.language) + "_" + std::to_string(info.param.width);
                         });
