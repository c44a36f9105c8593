#include "widgets/number_entry.h"

#include <gtest/gtest.h>

#include <optional>

// The typing rule of the dialogs' number fields: what a field keeps of a text, and how a
// stored number shows once editing ends.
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
        {3, "1.2.3", {}},      {3, " 1", {}},          {3, "1,5", {}},        {9, "0.123456789", "0.123456789"},
        {0, "12", "12"},       {0, "1.", {}},          {3, "١٢٫٥", "12.5"},    {3, "۱۵", "15"},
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
