#include "checkout_fixture.h"

#include "utils/amount_text.h"
#include "utils/string_actions.h"
#include "widgets/currency_input_formatter.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QLineEdit>
#include <QSignalSpy>
#include <QTest>

TEST(CurrencyInputFormatter, Edits)
{
    struct Case
    {
        const char *before;
        const char *after;
        std::optional<const char *> shown; // none: refused, the field keeps `before`
    };
    const Case cases[] = {
        {"", "1", "0.01"},
        {"0.01", "0.012", "0.12"},
        {"0.12", "0.123", "1.23"},
        {"1.23", "1.234", "12.34"},
        {"12.50", "12.505", "125.05"},         // digits enter from the right
        {"12.50", "12.5", "1.25"},             // a digit deleted at the end
        {"123,456.78", "123,456.789", "1,234,567.89"},
        {"1,234.56", "1,23.56", "123.56"},     // a separator deleted inside: the digits stay
        {"0.00", "0.005", "0.05"},             // the text a new tab starts with
        {"0.05", "0.0", ""},                   // "00" empties the field
        {"0.01", "0.0", ""},
        {"1.00", "1.0", "0.10"},
        {"5", "5.", "0.05"},
        {"12.", "12", "0.01"},                 // a point deleted at the end takes a digit along
        {"", "5", "0.05"},
        {"", "0", "0.00"},                     // a single 0: an amount of 0.00
        {"", "abc", std::nullopt},             // a letter is no part of an amount
        {"0.12", "0.12abc", std::nullopt},
        {"", "-", std::nullopt},               // never a minus
        {"0.05", "-0.05", std::nullopt},
        {"1.00", "1.00 ", "1.00"},             // a space reads as nothing
        {"", "12\u000134\t5\n", "123.45"},       // nor do control characters: pasted, the same digits
        {"", "\u00a012\u202f345", "123.45"},      // nor spaces of other widths
        {"", "1234567890123456", std::nullopt}, // more than 15 digits
        {"", "000000000000000012", "0.12"},     // leading zeros do not count
        {"", "١٢٣٤٥\u200f", "123.45"},           // Arabic-Indic digits and a direction mark
    };
    for (const Case &c : cases) {
        const auto result = CurrencyInputFormatter::format(QString::fromUtf8(c.before), QString::fromUtf8(c.after));
        if (!c.shown) {
            EXPECT_FALSE(result.has_value()) << c.before << " -> " << c.after;
            continue;
        }
        ASSERT_TRUE(result.has_value()) << c.before << " -> " << c.after;
        EXPECT_EQ(*result, QString::fromUtf8(*c.shown)) << c.before << " -> " << c.after;
        // What it leaves reads back as the amount shown.
        if (!result->isEmpty())
            EXPECT_TRUE(StringActions::isDouble(StringActions::unFormatCurrency(*result))) << *c.shown;
    }
}

// An edit the field does not take says why, in the interface's language.
TEST(CurrencyInputFormatter, SaysWhyAnEditIsNotTaken)
{
    using E = CurrencyInputFormatter::Entry;
    using Sign = CurrencyInputFormatter::Sign;
    const QString limit = QStringLiteral("Amounts and quantities cannot exceed 1,000,000,000,000");
    const struct
    {
        E entry;
        const char *after;
        QString reason;
    } cases[] = {
        {E::Hundredths, "12345678901234567", limit}, // seventeen digits
        {E::Hundredths, "12,345,678,901,234,567.00", limit},
        {E::Hundredths, "-5", QStringLiteral("A negative number cannot be entered")},
        {E::Hundredths, "12abc", QStringLiteral("Only digits and one decimal point can be entered")},
        {E::AsTyped, "1e5", QStringLiteral("Only digits and one decimal point can be entered")},
        {E::AsTyped, "1.2.3", QStringLiteral("Only digits and one decimal point can be entered")},
        {E::AsTyped, "1.234", QStringLiteral("At most 2 decimals can be entered")},
        {E::AsTyped, "10000000000000", limit},
        {E::Hundredths, "1,234.56\n", QString()},
        {E::AsTyped, "\t1,000.50", QString()},
    };
    for (const auto &c : cases) {
        const QString after = QString::fromUtf8(c.after);
        EXPECT_EQ(CurrencyInputFormatter::refusal(QString(), after, Sign::Refused, c.entry), c.reason) << c.after;
        EXPECT_EQ(CurrencyInputFormatter::format(QString(), after, Sign::Refused, c.entry).has_value(), c.reason.isEmpty())
            << c.after;
    }
}

TEST_F(CheckoutTest, FormatterRewritesWhatIsTypedAndRefusesAMinus)
{
    auto *field = new QLineEdit(m_window.get());
    field->show();
    field->setText(QStringLiteral("0.00"));
    CurrencyInputFormatter::attach(field);
    field->setFocus();
    field->setCursorPosition(4);

    QTest::keyClicks(field, QStringLiteral("1234"));
    EXPECT_EQ(field->text(), QStringLiteral("12.34"));
    QTest::keyClicks(field, QStringLiteral("56"));
    EXPECT_EQ(field->text(), QStringLiteral("1,234.56"));
    EXPECT_EQ(field->cursorPosition(), field->text().size());
    QTest::keyClick(field, Qt::Key_Backspace);
    EXPECT_EQ(field->text(), QStringLiteral("123.45"));

    // A minus typed anywhere changes nothing.
    field->setCursorPosition(0);
    QTest::keyClicks(field, QStringLiteral("-"));
    EXPECT_EQ(field->text(), QStringLiteral("123.45"));
    QTest::keyClicks(field, QStringLiteral(" "));
    EXPECT_EQ(field->text(), QStringLiteral("123.45"));

    // Deleting every digit empties the field.
    field->setCursorPosition(int(field->text().size()));
    for (int i = 0; i < 8; ++i)
        QTest::keyClick(field, Qt::Key_Backspace);
    EXPECT_EQ(field->text(), QString());
}

TEST_F(CheckoutTest, KeypadKeysEnterDigitsFromTheRight)
{
    QLineEdit field;
    struct Case
    {
        const char *start;
        const char *keys; // digits, "." and "C"
        const char *shown;
    };
    const Case cases[] = {
        {"12.50", "3", "125.03"},
        {"1,234.50", "C7", "0.07"},
        {"", ".", "."},
        {"", ".7", "0.07"},
        {"12.50", ".", "12.50"}, // a field with a point keeps it
        {"", "0", "0.00"},
    };
    for (const Case &c : cases) {
        field.setText(QString::fromUtf8(c.start));
        for (const char key : std::string(c.keys)) {
            if (key == '.')
                CurrencyInputFormatter::pressPoint(&field);
            else if (key == 'C')
                CurrencyInputFormatter::pressClear(&field);
            else
                CurrencyInputFormatter::pressDigit(&field, key - '0');
        }
        EXPECT_EQ(field.text(), QString::fromUtf8(c.shown)) << c.start << " + " << c.keys;
    }
}

// A form's amount is the number typed: "100000" is 100,000, not 1,000.00.
TEST(CurrencyInputFormatter, AsTypedEdits)
{
    struct Case
    {
        const char *before;
        const char *after;
        std::optional<const char *> shown; // none: refused, the field keeps `before`
        std::optional<double> amount;      // what the shown text reads back as
    };
    using E = CurrencyInputFormatter::Entry;
    const Case cases[] = {
        {"", "100000", "100,000", 100000},
        {"0.00", "0.00100000", "100,000", 100000},  // typed after the starting text: in place of it
        {"", "1,000.50", "1,000.50", 1000.5},      // a pasted amount with its grouping
        {"", "0.5", "0.5", 0.5},
        {"", ".5", "0.5", 0.5},
        {"", "1e5", std::nullopt, std::nullopt},   // a letter refuses the edit
        {"1", "1e", std::nullopt, std::nullopt},
        {"", "١٠٠٠٠٠", "100,000", 100000},          // Arabic-Indic digits
        {"", "۱۲٫۵", "12.5", 12.5},                 // Eastern Arabic-Indic, Arabic decimal point
        {"", "1.234", std::nullopt, std::nullopt}, // three decimals
        {"", "1.2.3", std::nullopt, std::nullopt}, // two points
        {"", "007", "7", 7},
        {"", "0", "0", 0},
        {"1,000", "1,0000", "10,000", 10000},
        {"12,345", "12345", "1,345", 1345},        // a separator deleted: the digit before it goes too
        {"12", "1", "1", 1},
        {"1", "", "", std::nullopt},
        {"", "-5", std::nullopt, std::nullopt},    // never a minus here
        {"", "1 000", "1,000", 1000},               // a space reads as nothing
        {"", "\t1,000.50\r\n", "1,000.50", 1000.5},    // nor do a cell's tab and line end
        {"", "9999999999999", "9,999,999,999,999", 9999999999999.0},
        {"", "10000000000000", std::nullopt, std::nullopt}, // more than 13 whole digits
    };
    for (const Case &c : cases) {
        const auto result = CurrencyInputFormatter::format(QString::fromUtf8(c.before), QString::fromUtf8(c.after),
                                                           CurrencyInputFormatter::Sign::Refused, E::AsTyped);
        const std::string where = std::string(c.before) + " -> " + c.after;
        if (!c.shown) {
            EXPECT_FALSE(result.has_value()) << where;
            continue;
        }
        ASSERT_TRUE(result.has_value()) << where;
        EXPECT_EQ(*result, QString::fromUtf8(*c.shown)) << where;
        EXPECT_EQ(AmountText::read(*result), c.amount) << where;
    }
    // A signed field keeps its sign in front.
    EXPECT_EQ(CurrencyInputFormatter::format(QStringLiteral("0.00"), QStringLiteral("-0.00"),
                                             CurrencyInputFormatter::Sign::Allowed, E::AsTyped),
              QStringLiteral("-0.00"));
    EXPECT_EQ(CurrencyInputFormatter::format(QStringLiteral("-0.00"), QStringLiteral("-0.001250.5"),
                                             CurrencyInputFormatter::Sign::Allowed, E::AsTyped),
              QStringLiteral("-1,250.5"));
    // Without the focus the amount shows two decimals.
    for (const auto &[typed, settled] : {std::pair{"100,000", "100,000.00"}, {"0.5", "0.50"}, {"-1,250.5", "-1,250.50"},
                                         {"", ""}, {"-", "-"}})
        EXPECT_EQ(CurrencyInputFormatter::settled(QString::fromUtf8(typed)), QString::fromUtf8(settled)) << typed;
}

TEST_F(CheckoutTest, AsTypedFieldTakesTheAmountKeyByKey)
{
    auto *field = new QLineEdit(m_window.get());
    auto *other = new QLineEdit(m_window.get());
    field->show();
    other->show();
    field->setText(QStringLiteral("0.00"));
    CurrencyInputFormatter::attach(field, CurrencyInputFormatter::Sign::Refused, CurrencyInputFormatter::Entry::AsTyped);
    field->setFocus();
    field->setCursorPosition(4);

    QTest::keyClicks(field, QStringLiteral("100000"));
    EXPECT_EQ(field->text(), QStringLiteral("100,000"));
    EXPECT_EQ(AmountText::read(field->text()), 100000.0);
    QTest::keyClicks(field, QStringLiteral(".5x"));
    EXPECT_EQ(field->text(), QStringLiteral("100,000.5"));
    QTest::keyClick(field, Qt::Key_Backspace);
    EXPECT_EQ(field->text(), QStringLiteral("100,000."));
    other->setFocus();
    EXPECT_EQ(field->text(), QStringLiteral("100,000.00"));
}

// A key refused holds what is typed after it: "1e13" is no amount (it was 1.13 or 113)
// until the field is cleared back to what it held when "e" was refused, whichever way the
// field takes digits. A refused paste holds nothing, and a text the program puts into the
// field ends a hold.
TEST_F(CheckoutTest, KeysTypedAfterARefusedOneAreNoAmount)
{
    struct Case
    {
        const char *name;
        CurrencyInputFormatter::Entry entry;
        const char *heldText, *clearedBack;
    };
    const Case cases[] = {
        {"hundredths", CurrencyInputFormatter::Entry::Hundredths, "1.13", "0.01"},
        {"as typed", CurrencyInputFormatter::Entry::AsTyped, "113", "1"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        auto *field = new QLineEdit(m_window.get());
        field->show();
        auto *formatter = CurrencyInputFormatter::attach(field, CurrencyInputFormatter::Sign::Refused, c.entry);
        formatter->setTellsRefusals(false);
        QSignalSpy held(formatter, &CurrencyInputFormatter::heldChanged);
        field->setFocus();
        QTest::keyClicks(field, QStringLiteral("1e"));
        EXPECT_FALSE(formatter->typedOverRefusal());
        QTest::keyClicks(field, QStringLiteral("13"));
        EXPECT_EQ(field->text(), QString::fromLatin1(c.heldText));
        EXPECT_TRUE(formatter->typedOverRefusal());
        EXPECT_EQ(CurrencyInputFormatter::heldReasonOf(field),
                  QStringLiteral("Only digits and one decimal point can be entered\nClear the field to type the number again"));
        EXPECT_EQ(held.count(), 1);
        QTest::keyClick(field, Qt::Key_Backspace);
        EXPECT_TRUE(formatter->typedOverRefusal());
        QTest::keyClick(field, Qt::Key_Backspace);
        EXPECT_EQ(field->text(), QString::fromLatin1(c.clearedBack));
        EXPECT_FALSE(formatter->typedOverRefusal());
        EXPECT_EQ(held.count(), 2);
        QTest::keyClicks(field, QStringLiteral("3"));
        EXPECT_FALSE(formatter->typedOverRefusal());

        // A text the program puts in ends a hold.
        QTest::keyClicks(field, QStringLiteral("x5"));
        EXPECT_TRUE(formatter->typedOverRefusal());
        field->setText(QStringLiteral("7"));
        EXPECT_FALSE(formatter->typedOverRefusal());
        EXPECT_TRUE(CurrencyInputFormatter::heldReasonOf(field).isEmpty());

        // A refused paste leaves nothing held behind it.
        field->selectAll();
        QGuiApplication::clipboard()->setText(QStringLiteral("1e13"));
        QTest::keySequence(field, QKeySequence::Paste);
        EXPECT_EQ(field->text(), QStringLiteral("7"));
        QTest::keyClicks(field, QStringLiteral("2"));
        EXPECT_FALSE(formatter->typedOverRefusal());
        delete field;
    }
}
