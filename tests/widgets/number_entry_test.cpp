#include "widgets/number_entry.h"

#include <gtest/gtest.h>
#include <QLineEdit>
#include <QTest>

#include <optional>

// The typing rule of the dialogs' number fields: what a field keeps of a text, typed or
// pasted (blanks, line ends and thousands separators read as nothing), and how a stored
// number shows once editing ends.
TEST(NumberEntry, TakesDigitsAndOnePointWithinItsDecimals)
{
    const struct
    {
        int decimals;
        const char *typed;
        std::optional<const char *> kept; // none: not taken
    } cases[] = {
        {3, "", ""},           {3, ".", "."},          {3, "15", "15"},       {3, "1.26", "1.26"},
        {3, "0.125", "0.125"}, {3, "0.1255", {}},      {3, "1e13", {}},       {3, "-1", {}},
        {3, "1.2.3", {}},      {3, " 1", "1"},         {3, "1,5", "15"},      {9, "0.123456789", "0.123456789"},
        {0, "12", "12"},       {0, "1.", {}},          {3, "١٢٫٥", "12.5"},    {3, "۱۵", "15"},
        {3, "2.5\n", "2.5"},   {3, "\t2.5\r\n", "2.5"}, {3, "1,500", "1500"},  {3, "1\u00a0500.25", "1500.25"},
        {3, "١٬٥٠٠", "1500"},   {3, "\u200f2.5", "2.5"},  {3, "2 .5", "2.5"},    {3, "1,500.1255", {}},
    };
    for (const auto &c : cases) {
        const NumberEntry entry(c.decimals);
        QString text = QString::fromUtf8(c.typed);
        int cursor = int(text.size());
        const QValidator::State state = entry.validate(text, cursor);
        if (!c.kept) {
            EXPECT_EQ(state, QValidator::Invalid) << c.typed;
            continue;
        }
        EXPECT_EQ(state, QValidator::Acceptable) << c.typed;
        EXPECT_EQ(text.toStdString(), *c.kept) << c.typed;
        EXPECT_EQ(cursor, text.size()) << c.typed;
    }
}

// What is not taken says why, and the cursor stays after what it stood after.
TEST(NumberEntry, SaysWhyATextIsNotTaken)
{
    const struct
    {
        int decimals;
        const char *text;
        const char *reason;
    } cases[] = {
        {3, "1.2555", "At most 3 decimals can be entered"},
        {2, "0.125", "At most 2 decimals can be entered"},
        {0, "1.5", "Only whole numbers can be entered"},
        {3, "-2", "A negative number cannot be entered"},
        {3, "1e5", "Only digits and one decimal point can be entered"},
        {3, "1.2.3", "Only digits and one decimal point can be entered"},
        {3, "abc", "Only digits and one decimal point can be entered"},
        {3, "2.5", ""},
    };
    for (const auto &c : cases) {
        const NumberEntry entry(c.decimals);
        QList<QString> told;
        QObject::connect(&entry, &NumberEntry::refused, &entry, [&told](const QString &reason) { told.append(reason); });
        QString text = QString::fromLatin1(c.text);
        int cursor = 0;
        const bool taken = entry.validate(text, cursor) == QValidator::Acceptable;
        EXPECT_EQ(taken, !*c.reason) << c.text;
        EXPECT_EQ(told, *c.reason ? QList<QString>{QString::fromLatin1(c.reason)} : QList<QString>{}) << c.text;
    }
    QString pasted = QStringLiteral(" 1,5\t00");
    int cursor = 5; // after "1,5\t"
    EXPECT_EQ(NumberEntry(3).validate(pasted, cursor), QValidator::Acceptable);
    EXPECT_EQ(pasted, QStringLiteral("1500"));
    EXPECT_EQ(cursor, 2);
}

TEST(NumberEntry, ShowsTheStoredNumberExactlyUpToItsDecimals)
{
    const struct
    {
        double value;
        const char *shown;
    } cases[] = {{15, "15"}, {1.26, "1.26"}, {1.05, "1.05"}, {0.5, "0.5"}, {0, "0"}, {-0.0, "0"}, {20, "20"},
                 {2.3333333, "2.333"}, {1.0005, "1.001"}, {1e12, "1000000000000"}};
    for (const auto &c : cases)
        EXPECT_EQ(NumberEntry::text(c.value).toStdString(), c.shown) << c.value;
    EXPECT_EQ(NumberEntry::read(QStringLiteral("1.26")), 1.26);
    EXPECT_EQ(NumberEntry::read(QStringLiteral("1.")), 1.0);
    EXPECT_EQ(NumberEntry::read(QString()), std::nullopt);
    EXPECT_EQ(NumberEntry::read(QStringLiteral(".")), std::nullopt);
}

// A text put in and then told edited (how a scan's keys are taken back out of a field)
// leaves nothing pending: the next text the program puts in still ends a hold.
TEST(NumberEntry, ATextTakenBackLeavesTheNextProgramTextAProgramText)
{
    QLineEdit field;
    NumberEntry::install(&field);
    field.show();
    QTest::keyClicks(&field, QStringLiteral("12"));
    QTest::keyClick(&field, Qt::Key_E); // refused: what follows is held
    QTest::keyClicks(&field, QStringLiteral("3"));
    ASSERT_TRUE(NumberEntry::holds(&field));

    // Taken back: the text put in first, then told edited.
    field.setText(QStringLiteral("123"));
    Q_EMIT field.textEdited(field.text());
    ASSERT_TRUE(NumberEntry::holds(&field));

    field.setText(QStringLiteral("7")); // the program's text
    EXPECT_FALSE(NumberEntry::holds(&field));
    EXPECT_EQ(field.text(), QStringLiteral("7"));
}
