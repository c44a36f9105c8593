/*
 * Pins down the text helpers of the documents: numbers as text, dates on a twelve-hour clock, and
 * numbers kept in reading order inside Arabic text. The functions are called directly with fixed
 * inputs, so no store or document is needed. The isolation tests compare invisible direction
 * characters, so two strings that look alike on screen may still differ.
 */
#include "documents/doc_format.h"

#include <gtest/gtest.h>

TEST(DocFormat, ShortestAndRemoveZero)
{
    struct Case
    {
        double value;
        const char *shortest;
        const char *removeZero;
    };
    // The two forms differ only for whole numbers: 3 gives "3.0" and "3", while 2.5 stays the same
    // in both. Nothing is rounded, so 0.1 + 0.2 keeps all its digits.
    const Case cases[] = {
        {3, "3.0", "3"},         {2.5, "2.5", "2.5"},     {0.25, "0.25", "0.25"}, {12.5, "12.5", "12.5"},
        {1.05, "1.05", "1.05"},  {1.005, "1.005", "1.005"}, {100, "100.0", "100"},  {0.75, "0.75", "0.75"},
        {-2, "-2.0", "-2"},      {0.1 + 0.2, "0.30000000000000004", "0.30000000000000004"},
    };
    for (const auto &c : cases) {
        EXPECT_EQ(DocFormat::shortest(c.value), QString::fromLatin1(c.shortest));
        EXPECT_EQ(DocFormat::removeZero(c.value), QString::fromLatin1(c.removeZero));
    }
}

TEST(DocFormat, DateTimeInEnglishTwelveHourClock)
{
    // The hours where a twelve-hour clock goes wrong: 14:05 becomes 02:05 PM, half past midnight
    // is 12:30 AM and not 00:30, and noon is 12:00 PM.
    EXPECT_EQ(DocFormat::dateTime(QDateTime(QDate(2025, 3, 7), QTime(14, 5), Qt::LocalTime)),
              QStringLiteral("2025/03/07 02:05 PM"));
    EXPECT_EQ(DocFormat::dateTime(QDateTime(QDate(2025, 12, 31), QTime(0, 30), Qt::LocalTime)),
              QStringLiteral("2025/12/31 12:30 AM"));
    EXPECT_EQ(DocFormat::dateTime(QDateTime(QDate(2025, 1, 2), QTime(12, 0), Qt::LocalTime)),
              QStringLiteral("2025/01/02 12:00 PM"));
}

TEST(DocFormat, NumbersInsideArabicTextAreIsolated)
{
    // U+2066 opens a left-to-right isolate and U+2069 closes it; without them the parts of a date
    // can be reordered among Arabic words.
    const QChar lri(0x2066), pdi(0x2069);
    EXPECT_EQ(DocFormat::isolateNumbers(QStringLiteral("بتاريخ 2025-03-07")),
              QStringLiteral("بتاريخ ") + lri + QStringLiteral("2025-03-07") + pdi);
    // Each number gets its own pair, and the Arabic word between them stays outside.
    EXPECT_EQ(DocFormat::isolateNumbers(QStringLiteral("المبلغ 1,234.50 الساعة 14:05")),
              QStringLiteral("المبلغ ") + lri + QStringLiteral("1,234.50") + pdi + QStringLiteral(" الساعة ") + lri +
                  QStringLiteral("14:05") + pdi);
    // Plain numbers, Latin text and numbers already isolated stay as they are.
    EXPECT_EQ(DocFormat::isolateNumbers(QStringLiteral("رقم 42")), QStringLiteral("رقم 42"));
    EXPECT_EQ(DocFormat::isolateNumbers(QStringLiteral("Date 2025-03-07")), QStringLiteral("Date 2025-03-07"));
    // Running the function on its own result must not add a second pair.
    const QString isolated = QStringLiteral("المبلغ ") + DocFormat::ltr(QStringLiteral("1,234.50"));
    EXPECT_EQ(DocFormat::isolateNumbers(isolated), isolated);
}

TEST(DocFormat, NumbersAreIsolatedAsTheParagraphDirectionNeeds)
{
    // U+200F is the invisible right-to-left mark; it goes after the closing isolate, outside it.
    const QString lri(QChar(0x2066)), pdi(QChar(0x2069)), rlm(QChar(0x200F));
    const QString date = lri + QStringLiteral("2025-03-07") + pdi;
    struct Case { const char *text; Qt::LayoutDirection paragraph; QString expected; };
    const std::vector<Case> cases = {
        // Right to left: the isolate alone keeps the date in order, wherever it stands.
        {"دفعة بتاريخ 2025-03-07", Qt::RightToLeft, QStringLiteral("دفعة بتاريخ ") + date},
        {"بتاريخ 2025-03-07 دفعة", Qt::RightToLeft, QStringLiteral("بتاريخ ") + date + QStringLiteral(" دفعة")},
        // Left to right: at the end of the Arabic words a mark holds the date with them.
        {"دفعة بتاريخ 2025-03-07", Qt::LeftToRight, QStringLiteral("دفعة بتاريخ ") + date + rlm},
        {"دفعة بتاريخ 2025-03-07 paid", Qt::LeftToRight, QStringLiteral("دفعة بتاريخ ") + date + rlm + QStringLiteral(" paid")},
        {"بتاريخ 2025-03-07 دفعة", Qt::LeftToRight, QStringLiteral("بتاريخ ") + date + QStringLiteral(" دفعة")},
        // After Latin letters, or first, a number already reads in order.
        {"Rent إيجار paid 2025-03-07", Qt::RightToLeft, QStringLiteral("Rent إيجار paid 2025-03-07")},
        {"2025-03-07 دفعة", Qt::RightToLeft, QStringLiteral("2025-03-07 دفعة")},
        {"Date 2025-03-07", Qt::LeftToRight, QStringLiteral("Date 2025-03-07")},
        {"Date 2025-03-07", Qt::RightToLeft, QStringLiteral("Date 2025-03-07")},
    };
    // The text and direction are printed on failure because several cases share a text and differ
    // only in direction.
    for (const Case &c : cases)
        EXPECT_EQ(DocFormat::isolateNumbers(QString::fromUtf8(c.text), c.paragraph), c.expected)
            << c.text << (c.paragraph == Qt::LeftToRight ? " ltr" : " rtl");
}
