#include "checkout_fixture.h"

#include "models/sell_tab.h"
#include "screens/selling/sell_action_dialog.h"
#include "screens/selling/sell_print_action_dialog.h"
#include "services/checkout.h"
#include "test_support.h"
#include "utils/money.h"
#include "widgets/key_pad.h"
#include "widgets/theme.h"

#include "screenshots.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

namespace {
struct Outcome
{
    std::optional<TransactionResult> result;
    int closes = 0;
    // The context of the connections that write here: a dialog still open when the
    // outcome goes (closed by the fixture's tear-down) writes nowhere.
    QObject receiver;
};

template<typename Dialog>
Dialog *watch(Dialog *dialog, Outcome &outcome)
{
    QObject::connect(dialog, &Dialog::completed, &outcome.receiver,
                     [&outcome](const TransactionResult &r) { outcome.result = r; });
    QObject::connect(dialog, &OverlayDialog::closedWith, &outcome.receiver,
                     [&outcome](std::optional<bool>) { ++outcome.closes; });
    dialog->open();
    return dialog;
}

void click(QObject *parent, const char *name)
{
    auto *button = parent->findChild<QPushButton *>(QString::fromLatin1(name));
    ASSERT_NE(button, nullptr) << name;
    QTest::mouseClick(button, Qt::LeftButton);
}

// Keypad keys given as text: digits, "." and "C".
void pressKeys(QObject *dialog, const QString &keys)
{
    for (QChar c : keys) {
        if (c == QLatin1Char('.'))
            click(dialog, "keyDecimal");
        else if (c == QLatin1Char('C'))
            click(dialog, "keyClear");
        else
            click(dialog, QStringLiteral("key%1").arg(c).toLatin1().constData());
    }
}
} // namespace

TEST_F(CheckoutTest, PaymentDialogTyping)
{
    struct Case
    {
        const char *type;
        double total;
        const char *keys; // keypad, after the field was set to `start`
        const char *start;
        const char *shown;
        const char *row; // the value under the field, "" when none
        const char *message; // after "Save"; "" when it closes
        double cash;
    };
    // The total the checkout hands over for a tab of one line of 4.50 with 15 % tax (5.175).
    SellItem line;
    line.item = line.name = line.unit = QStringLiteral("x");
    line.qty = 1;
    line.price = 4.5;
    line.tax = 0.675;
    const double halfCent = Checkout::saleTotal(SellTab(QStringLiteral("t1"), QStringLiteral("Sell"), {line}));
    const Case cases[] = {
        {"Cash", 1234.5, "", nullptr, "1,234.50", "0.00", "", 1234.5},
        {"Cash", 100, "C8000", nullptr, "80.00", "-20.00", "", 80},
        {"Cash", 200, "3", "12.50", "125.03", "-74.97", "", 125.03},
        {"Cash", 200, "C7", nullptr, "0.07", "-199.93", "", 0.07},
        {"Cash", 200, "C", nullptr, "", "", "Field is required", 0},
        {"Cash", 200, "C.", nullptr, ".", "", "Field is required", 0},
        {"Dual", 230, "", nullptr, "230.00", "0.00", "Incorrect Amount", 0},
        {"Dual", 230, "C10000", nullptr, "100.00", "130.00", "", 100},
        {"Dual", 230, "C0", nullptr, "0.00", "230.00", "", 0},
        {"Dual", 230, "C", nullptr, "", "", "Field is required", 0},
        {"Dual", 230, "C23001", nullptr, "230.01", "-0.01", "Incorrect Amount", 0},
        // A total below the cent (4.50 with 15 % tax) is paid as the 5.18 shown: 20.00
        // gives back 14.82, 5.00 in cash leaves 0.18 to the card.
        {"Cash", halfCent, "C2000", nullptr, "20.00", "14.82", "", 20},
        {"Dual", halfCent, "C500", nullptr, "5.00", "0.18", "", 5},
        {"Dual", halfCent, "C518", nullptr, "5.18", "0.00", "Incorrect Amount", 0},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(std::string(c.type) + " " + c.keys);
        Outcome outcome;
        auto *dialog = watch(new SellActionDialog(QString::fromLatin1(c.type), c.total, *m_app, m_window.get()), outcome);
        auto *field = dialog->findChild<QLineEdit *>(QStringLiteral("amountField"));
        ASSERT_TRUE(eventually([&] { return field->hasFocus(); }));
        if (c.start)
            field->setText(QString::fromLatin1(c.start));
        pressKeys(dialog, QString::fromLatin1(c.keys));
        EXPECT_EQ(field->text(), QString::fromLatin1(c.shown));
        EXPECT_EQ(dialog->findChild<QLabel *>(QStringLiteral("remainingValue"))->text(), QString::fromLatin1(c.row));
        // An amount that cannot be used keeps both buttons disabled; Enter says why.
        EXPECT_EQ(dialog->findChild<QPushButton *>(QStringLiteral("saveButton"))->isEnabled(), !*c.message);
        EXPECT_EQ(dialog->findChild<QPushButton *>(QStringLiteral("printButton"))->isEnabled(), !*c.message);
        auto *error = dialog->findChild<QLabel *>(QStringLiteral("amountError"));
        if (*c.message) {
            click(dialog, "saveButton");
            QTest::keyClick(field, Qt::Key_Return);
            EXPECT_EQ(outcome.closes, 0);
            EXPECT_TRUE(error->isVisible());
            EXPECT_EQ(error->text(), QString::fromLatin1(c.message));
            dialog->done(OverlayDialog::NoValue);
            EXPECT_FALSE(outcome.result.has_value());
            continue;
        }
        click(dialog, "saveButton");
        ASSERT_TRUE(outcome.result.has_value());
        EXPECT_EQ(outcome.closes, 1);
        EXPECT_EQ(outcome.result->paidAmount, Money::rounded(c.total));
        EXPECT_NEAR(outcome.result->cashAmount.value_or(-1), c.cash, 1e-9);
        EXPECT_FALSE(outcome.result->shouldPrint);
    }
}

// An amount above the program's bound, from the keypad or the keyboard, is refused as it
// is typed: the field keeps it and says why, shows no change worked out of it, and both
// buttons stay disabled until it is mended; the bound itself is taken.
TEST_F(CheckoutTest, PaymentDialogRefusesAnAmountAboveTheBoundAtTheField)
{
    const QStringList refusals = {QStringLiteral("Amounts and quantities cannot exceed 1,000,000,000,000"),
                                  QStringLiteral("لا يمكن أن تتجاوز المبالغ والكميات 1,000,000,000,000")};
    for (int run = 0; run < 2; ++run) {
        setLanguage(run == 0 ? QStringLiteral("en") : QStringLiteral("ar"));
        Outcome outcome;
        auto *dialog = watch(new SellActionDialog(QStringLiteral("Cash"), 200, *m_app, m_window.get()), outcome);
        auto *field = dialog->findChild<QLineEdit *>(QStringLiteral("amountField"));
        auto *error = dialog->findChild<QLabel *>(QStringLiteral("amountError"));
        ASSERT_TRUE(eventually([&] { return field->hasFocus(); }));
        pressKeys(dialog, QStringLiteral("C1") + QString(13, QLatin1Char('0')) + QStringLiteral("1"));
        EXPECT_EQ(field->text(), QStringLiteral("1,000,000,000,000.01"));
        EXPECT_TRUE(error->isVisible());
        EXPECT_EQ(error->text(), refusals[run]);
        // No change is worked out of a refused amount, and neither button saves.
        EXPECT_EQ(dialog->findChild<QLabel *>(QStringLiteral("remainingValue"))->text(), QString());
        EXPECT_FALSE(dialog->findChild<QPushButton *>(QStringLiteral("saveButton"))->isEnabled());
        EXPECT_FALSE(dialog->findChild<QPushButton *>(QStringLiteral("printButton"))->isEnabled());
        saveScreenshot(m_window.get(), QStringLiteral("payment_bound_%1").arg(run == 0 ? "en" : "ar"), 300, screenshotFolder(),
                       kScreenSizes);
        click(dialog, "saveButton");
        EXPECT_FALSE(outcome.result.has_value());
        EXPECT_EQ(outcome.closes, 0);

        field->selectAll();
        QTest::keyClicks(field, QStringLiteral("100000000000000"));
        EXPECT_EQ(field->text(), QStringLiteral("1,000,000,000,000.00"));
        EXPECT_FALSE(error->isVisible());
        field->selectAll();
        QTest::keyClicks(field, QStringLiteral("100000000000001"));
        EXPECT_EQ(field->text(), QStringLiteral("1,000,000,000,000.01"));
        EXPECT_TRUE(error->isVisible());
        QTest::keyClick(field, Qt::Key_Return);
        EXPECT_FALSE(outcome.result.has_value());
        EXPECT_EQ(outcome.closes, 0);
        QTest::keyClick(field, Qt::Key_Backspace);
        EXPECT_EQ(field->text(), QStringLiteral("100,000,000,000.00"));
        EXPECT_FALSE(error->isVisible());
        EXPECT_TRUE(dialog->findChild<QPushButton *>(QStringLiteral("saveButton"))->isEnabled());
        EXPECT_EQ(dialog->findChild<QLabel *>(QStringLiteral("remainingValue"))->text(), QStringLiteral("99,999,999,800.00"));
        pressKeys(dialog, QStringLiteral("C5"));
        EXPECT_FALSE(error->isVisible());
        dialog->done(OverlayDialog::NoValue);
    }
}

// A cash part that leaves nothing to pay by card (1 and thirteen zeros typed, shown as
// the largest the field holds) keeps "Save" and "Print" of a Dual payment disabled and
// says why as it is typed, not only when a button is pressed; a cash part below the total
// takes them back. In both languages, at both sizes.
TEST_F(CheckoutTest, DualPaymentKeepsSaveDisabledWhileTheCashPartIsRefused)
{
    for (const QString &language : {QStringLiteral("en"), QStringLiteral("ar")}) {
        setLanguage(language);
        SCOPED_TRACE(language.toStdString());
        Outcome outcome;
        auto *dialog = watch(new SellActionDialog(QStringLiteral("Dual"), 33, *m_app, m_window.get()), outcome);
        auto *field = dialog->findChild<QLineEdit *>(QStringLiteral("amountField"));
        auto *save = dialog->findChild<QPushButton *>(QStringLiteral("saveButton"));
        auto *print = dialog->findChild<QPushButton *>(QStringLiteral("printButton"));
        auto *error = dialog->findChild<QLabel *>(QStringLiteral("amountError"));
        auto *rest = dialog->findChild<QLabel *>(QStringLiteral("remainingValue"));
        ASSERT_TRUE(eventually([&] { return field->hasFocus(); }));
        // Opened with the whole total as the cash part: nothing left to the card.
        EXPECT_FALSE(save->isEnabled());
        EXPECT_FALSE(print->isEnabled());
        field->selectAll();
        QTest::keyClicks(field, QStringLiteral("1") + QString(13, QLatin1Char('0')));
        EXPECT_EQ(field->text(), QStringLiteral("100,000,000,000.00"));
        EXPECT_EQ(rest->text(), QStringLiteral("-99,999,999,967.00"));
        EXPECT_FALSE(save->isEnabled());
        EXPECT_FALSE(print->isEnabled());
        EXPECT_TRUE(error->isVisible());
        EXPECT_EQ(error->text(), language == QLatin1String("en") ? QStringLiteral("Incorrect Amount") : QStringLiteral("مبلغ غير صحيح"));
        saveScreenshot(m_window.get(), QStringLiteral("payment_dual_refused_") + language, 300, screenshotFolder(), kScreenSizes);
        click(dialog, "printButton");
        EXPECT_FALSE(outcome.result.has_value());

        pressKeys(dialog, QStringLiteral("C1000"));
        EXPECT_EQ(rest->text(), QStringLiteral("23.00"));
        EXPECT_TRUE(save->isEnabled());
        EXPECT_TRUE(print->isEnabled());
        EXPECT_FALSE(error->isVisible());
        click(dialog, "printButton");
        ASSERT_TRUE(outcome.result.has_value());
        EXPECT_EQ(outcome.result->cashAmount, 10);
        EXPECT_TRUE(outcome.result->shouldPrint);
    }
}

// The row under a Cash payment's field: the change in green, a rest still to pay (less
// handed over than the total) never in the green of change.
TEST_F(CheckoutTest, CashPaymentShowsAnUnpaidRestApartFromChange)
{
    const QColor green = Theme::main(Theme::Swatch::Green);
    const QColor red = Theme::shade(Theme::Swatch::Red, 700);
    const struct
    {
        const char *keys;
        const char *row;
        QColor colour;
    } cases[] = {
        {"C15000", "50.00", green},
        {"C10000", "0.00", green},
        {"C8000", "-20.00", red},
        {"C9999", "-0.01", red},
    };
    for (const QString &language : {QStringLiteral("en"), QStringLiteral("ar")}) {
        setLanguage(language);
        Outcome outcome;
        auto *dialog = watch(new SellActionDialog(QStringLiteral("Cash"), 100, *m_app, m_window.get()), outcome);
        auto *rest = dialog->findChild<QLabel *>(QStringLiteral("remainingValue"));
        for (const auto &c : cases) {
            SCOPED_TRACE(language.toStdString() + " " + c.keys);
            pressKeys(dialog, QString::fromLatin1(c.keys));
            EXPECT_EQ(rest->text(), QString::fromLatin1(c.row));
            EXPECT_EQ(rest->property("valueColour").value<QColor>(), c.colour);
            // Paying less than the total is still allowed.
            EXPECT_TRUE(dialog->findChild<QPushButton *>(QStringLiteral("saveButton"))->isEnabled());
        }
        saveScreenshot(m_window.get(), QStringLiteral("payment_cash_rest_") + language, 300, screenshotFolder(), kScreenSizes);
        dialog->done(OverlayDialog::NoValue);
    }
}

TEST_F(CheckoutTest, PaymentDialogClosingWays)
{
    // "Print" prints, Enter saves without printing, a minus is refused and holds the digits
    // typed after it (no amount until the field is cleared back).
    Outcome printed;
    auto *dialog = watch(new SellActionDialog(QStringLiteral("Cash"), 50, *m_app, m_window.get()), printed);
    click(dialog, "printButton");
    ASSERT_TRUE(printed.result.has_value());
    EXPECT_TRUE(printed.result->shouldPrint);

    Outcome entered;
    dialog = watch(new SellActionDialog(QStringLiteral("Dual"), 50, *m_app, m_window.get()), entered);
    auto *field = dialog->findChild<QLineEdit *>(QStringLiteral("amountField"));
    ASSERT_TRUE(eventually([&] { return field->hasFocus(); }));
    field->clear();
    QTest::keyClicks(field, QStringLiteral("-2000"));
    EXPECT_EQ(field->text(), QStringLiteral("20.00"));
    EXPECT_FALSE(dialog->findChild<QPushButton *>(QStringLiteral("saveButton"))->isEnabled());
    QTest::keyClick(field, Qt::Key_Return);
    EXPECT_FALSE(entered.result.has_value());
    field->selectAll();
    QTest::keyClick(field, Qt::Key_Backspace);
    QTest::keyClicks(field, QStringLiteral("2000"));
    QTest::keyClick(field, Qt::Key_Return);
    ASSERT_TRUE(entered.result.has_value());
    EXPECT_FALSE(entered.result->shouldPrint);
    EXPECT_EQ(entered.result->cashAmount, 20);

    // Escape and the close mark close without a result.
    for (const bool escape : {true, false}) {
        Outcome none;
        dialog = watch(new SellActionDialog(QStringLiteral("Cash"), 50, *m_app, m_window.get()), none);
        ASSERT_TRUE(eventually([&] { return dialog->findChild<QLineEdit *>(QStringLiteral("amountField"))->hasFocus(); }));
        if (escape)
            QTest::keyClick(dialog->findChild<QLineEdit *>(QStringLiteral("amountField")), Qt::Key_Escape);
        else
            click(dialog, "closeButton");
        EXPECT_EQ(none.closes, 1);
        EXPECT_FALSE(none.result.has_value());
    }
}

TEST_F(CheckoutTest, PaymentDialogQuickAmountsReplaceTheField)
{
    Outcome outcome;
    auto *dialog = watch(new SellActionDialog(QStringLiteral("Cash"), 30, *m_app, m_window.get()), outcome);
    EXPECT_FALSE(dialog->findChild<QWidget *>(QStringLiteral("quickAmounts"))->isVisible());
    m_app->addQuick(QStringLiteral("100"));
    m_app->addQuick(QStringLiteral("50"));
    ASSERT_TRUE(eventually([&] { return dialog->findChild<QWidget *>(QStringLiteral("quickAmounts"))->isVisible(); }));
    click(dialog, "quick_100");
    auto *field = dialog->findChild<QLineEdit *>(QStringLiteral("amountField"));
    EXPECT_EQ(field->text(), QStringLiteral("100.00"));
    click(dialog, "quick_50");
    EXPECT_EQ(field->text(), QStringLiteral("50.00"));
    EXPECT_EQ(dialog->findChild<QLabel *>(QStringLiteral("remainingValue"))->text(), QStringLiteral("20.00"));
}

TEST_F(CheckoutTest, PrintChoiceDialog)
{
    // Enter at once: "Save & Print".
    Outcome first;
    auto *dialog = watch(new SellPrintActionDialog(*m_app, m_window.get()), first);
    ASSERT_TRUE(eventually([&] { return dialog->hasFocus(); }));
    QTest::keyClick(dialog, Qt::Key_Return);
    ASSERT_TRUE(first.result.has_value());
    EXPECT_EQ(*first.result, (TransactionResult{.paidAmount = 0, .cashAmount = 0.0, .shouldPrint = true}));

    // Each option: the confirm button's text and colour, and whether it prints.
    struct Case
    {
        const char *option;
        const char *confirm;
        QColor colour;
        bool prints;
    };
    const Case cases[] = {
        {"option_saveOnly", "Save", Theme::main(Theme::Swatch::Blue), false},
        {"option_printOnly", "Print", Theme::main(Theme::Swatch::Orange), true},
        {"option_saveAndPrint", "Save & Print", Theme::main(Theme::Swatch::Green), true},
    };
    for (const Case &c : cases) {
        Outcome outcome;
        dialog = watch(new SellPrintActionDialog(*m_app, m_window.get()), outcome);
        click(dialog, c.option);
        auto *confirm = dialog->findChild<QPushButton *>(QStringLiteral("confirmButton"));
        EXPECT_EQ(shownText(confirm), QString::fromLatin1(c.confirm));
        EXPECT_EQ(confirm->property("colour").value<QColor>(), c.colour);
        click(dialog, "confirmButton");
        ASSERT_TRUE(outcome.result.has_value()) << c.option;
        EXPECT_EQ(outcome.result->shouldPrint, c.prints) << c.option;
        EXPECT_EQ(outcome.result->paidAmount, 0);
    }

    // Without a primary printer the line says so; "Cancel" gives nothing.
    Outcome cancelled;
    dialog = watch(new SellPrintActionDialog(*m_app, m_window.get()), cancelled);
    EXPECT_EQ(dialog->findChild<QLabel *>(QStringLiteral("printerText"))->text(), QStringLiteral("No printer configured"));
    click(dialog, "cancelButton");
    EXPECT_EQ(cancelled.closes, 1);
    EXPECT_FALSE(cancelled.result.has_value());
}
