#include "models/fields.h"
#include "utils/bson_id.h"
#include "utils/date_time.h"
#include "utils/rounding.h"

#include <QRegularExpression>
#include <cstdlib>
#include <gtest/gtest.h>
#include <thread>
#include <unordered_set>

namespace {

TEST(BsonId, TimeDigitsThenRandomDigits)
{
    const QString id = BsonId::generateAt(1700000000000LL);
    EXPECT_EQ(id.size(), 24);
    EXPECT_TRUE(id.startsWith(QStringLiteral("18bcfe56800")));
    EXPECT_TRUE(QRegularExpression(QStringLiteral("^[0-9a-f]{24}$")).match(BsonId::generate()).hasMatch());
}

TEST(BsonId, TightLoopGivesDistinctIds)
{
    std::unordered_set<std::string> seen;
    for (int i = 0; i < 100000; ++i)
        seen.insert(BsonId::generate().toStdString());
    EXPECT_EQ(seen.size(), 100000u);
}

// "Newest first" lists order by id: ids of one millisecond keep the order they were made in.
TEST(BsonId, IdsOfOneMillisecondAscend)
{
    QString before = BsonId::generateAt(1700000000000LL);
    for (int i = 0; i < 1000; ++i) {
        const QString next = BsonId::generateAt(1700000000000LL);
        ASSERT_LT(before, next);
        before = next;
    }
    EXPECT_LT(before, BsonId::generateAt(1700000000001LL));
}

// A seed and a fixed clock make the same ids again, at the fixed moment and still
// ascending; the system's entropy and clock come back after.
TEST(BsonId, ASeedAndAFixedClockRepeatTheIds)
{
    const QDateTime fixed(QDate(2026, 1, 5), QTime(8, 0), Qt::UTC);
    DateTimes::setFixedNow(fixed);
    const auto made = [] {
        BsonId::setSeed(42);
        QStringList ids;
        for (int i = 0; i < 3; ++i)
            ids.append(BsonId::generate());
        return ids;
    };
    const QStringList first = made();
    EXPECT_EQ(made(), first);
    EXPECT_TRUE(first[0].startsWith(QString::number(fixed.toMSecsSinceEpoch(), 16)));
    EXPECT_LT(first[0], first[1]);
    EXPECT_LT(first[1], first[2]);
    BsonId::setSeed(std::nullopt);
    DateTimes::setFixedNow(std::nullopt);
    EXPECT_NE(BsonId::generate(), first[0]);
}

TEST(BsonId, ThreadsMakingIdsAtOnceNeverShareOne)
{
    constexpr int kThreads = 4;
    constexpr int kEach = 25000;
    std::vector<std::vector<std::string>> made(kThreads);
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t)
        threads.emplace_back([&made, t] {
            made[t].reserve(kEach);
            for (int i = 0; i < kEach; ++i)
                made[t].push_back(BsonId::generate().toStdString());
        });
    for (std::thread &thread : threads)
        thread.join();
    std::unordered_set<std::string> seen;
    for (const auto &ids : made)
        seen.insert(ids.begin(), ids.end());
    EXPECT_EQ(seen.size(), size_t(kThreads * kEach));
}

TEST(Rounding, HalfAwayFromZeroOnTheExactValue)
{
    struct Case { double in; int decimals; double out; };
    const std::vector<Case> cases = {
        {0.125, 2, 0.13},   // exact tie: away from zero (printf would give 0.12)
        {-0.125, 2, -0.13},
        {0.375, 2, 0.38},
        {1.005, 2, 1.0},    // 1.005 is stored as 1.00499999999999989...
        {2.675, 2, 2.67},   // stored below the half
        {14.999999999999986, 2, 15.0},
        {33.333333333333336, 2, 33.33},
        {2.5, 0, 3.0},
        {-2.5, 0, -3.0},
        {0.0, 2, 0.0},
        {1e15 + 0.5, 0, 1e15 + 1},
    };
    for (const auto &c : cases)
        EXPECT_EQ(Rounding::halfAwayFromZero(c.in, c.decimals), c.out) << c.in;
}

TEST(DateTimes, WritesLocalIsoAndReadsLeniently)
{
    const QDateTime t(QDate(2024, 1, 31), QTime(13, 5, 9, 42), Qt::LocalTime);
    EXPECT_EQ(DateTimes::toIso(t), QStringLiteral("2024-01-31T13:05:09.042"));

    struct Case { const char *text; std::optional<QDateTime> expected; };
    const std::vector<Case> cases = {
        {"2024-01-31T13:05:09.042", t},
        {"2024-01-31 13:05:09.042", t},
        {"2024-01-31T13:05:09.042123", t},
        {"2024-01-31T13:05:09.04", QDateTime(QDate(2024, 1, 31), QTime(13, 5, 9, 40), Qt::LocalTime)},
        {"2024-01-31T13:05:09", QDateTime(QDate(2024, 1, 31), QTime(13, 5, 9), Qt::LocalTime)},
        {"2025-05-12 00:00:00", QDateTime(QDate(2025, 5, 12), QTime(0, 0), Qt::LocalTime)},
        {"2024-01-31", QDateTime(QDate(2024, 1, 31), QTime(0, 0), Qt::LocalTime)},
        {"2024-01-31T12:05:09.042Z", QDateTime(QDate(2024, 1, 31), QTime(12, 5, 9, 42), Qt::UTC).toLocalTime()},
        {"2024-01-31T15:05:09.042+02:00", QDateTime(QDate(2024, 1, 31), QTime(13, 5, 9, 42), Qt::UTC).toLocalTime()},
        {"CURRENT_TIMESTAMP", std::nullopt},
        {"2024-02-30T00:00:00", std::nullopt},
        {"", std::nullopt},
    };
    for (const auto &c : cases) {
        const auto got = DateTimes::parse(QString::fromUtf8(c.text));
        ASSERT_EQ(got.has_value(), c.expected.has_value()) << c.text;
        if (got)
            EXPECT_EQ(got->toMSecsSinceEpoch(), c.expected->toMSecsSinceEpoch()) << c.text;
    }
}

// A fixed moment is what every thread reads as now until the system's clock is given back.
TEST(DateTimes, AFixedNowHoldsOnEveryThreadUntilGivenBack)
{
    const QDateTime fixed(QDate(2026, 1, 5), QTime(9, 30, 15, 250), Qt::LocalTime);
    DateTimes::setFixedNow(fixed);
    EXPECT_EQ(DateTimes::now(), fixed);
    QDateTime seen;
    std::thread([&] { seen = DateTimes::now(); }).join();
    EXPECT_EQ(seen, fixed);
    DateTimes::setFixedNow(std::nullopt);
    EXPECT_LT(std::abs(DateTimes::now().msecsTo(QDateTime::currentDateTime())), 60000);
}

TEST(Fields, ReadersFollowTheRowConventions)
{
    const Json m = Json::parse(R"({"i":12,"r":12.5,"s":"7.25","bad":"x","n":null,"b":true,"one":1.0,
                                   "list":"a,, , b ,c","lm":"CURRENT_TIMESTAMP"})");
    EXPECT_EQ(Fields::real(m, "i"), 12.0);
    EXPECT_EQ(Fields::real(m, "r"), 12.5);
    EXPECT_EQ(Fields::real(m, "s"), 7.25);
    EXPECT_THROW(Fields::real(m, "bad"), RecordFormatError);
    EXPECT_THROW(Fields::real(m, "n"), RecordFormatError);
    EXPECT_THROW(Fields::real(m, "absent"), RecordFormatError);
    EXPECT_THROW(Fields::real(m, "b"), RecordFormatError);
    EXPECT_EQ(Fields::optReal(m, "n"), std::nullopt);
    EXPECT_EQ(Fields::parsedInt(m, "i"), 12);
    EXPECT_THROW(Fields::parsedInt(m, "one"), RecordFormatError);
    EXPECT_EQ(Fields::intOrZero(m, "absent"), 0);
    EXPECT_THROW(Fields::text(m, "i"), RecordFormatError);
    EXPECT_EQ(Fields::optText(m, "n"), std::nullopt);
    EXPECT_TRUE(Fields::flag(m, "b"));
    EXPECT_TRUE(Fields::flag(m, "one"));
    EXPECT_FALSE(Fields::flag(m, "s"));
    EXPECT_EQ(Fields::splitList(m, "list"), (QStringList{QStringLiteral("a"), QStringLiteral(" b "), QStringLiteral("c")}));
    EXPECT_EQ(Fields::splitAll(QString()), QStringList{QString()});
    // A migrated column's literal default reads as absent.
    EXPECT_LE(qAbs(Fields::dateOrNow(m, "lm").msecsTo(QDateTime::currentDateTime())), 5000);
}

} // namespace

#include "utils/plain_text.h"

TEST(PlainText, ControlCharactersAreDroppedAndTheRestKept)
{
    struct Case
    {
        QString in;
        bool multiLine;
        QString out;
    };
    const Case cases[] = {
        {QStringLiteral("Sugar"), false, QStringLiteral("Sugar")},
        {QString::fromUtf8("Sugar\x01\x1b[2J"), false, QStringLiteral("Sugar[2J")},
        {QStringLiteral("a\tb\nc\r"), false, QStringLiteral("abc")},
        {QStringLiteral("a\tb\nc\r"), true, QStringLiteral("a\tb\nc\r")},
        {QString(QChar(0)) + QStringLiteral("x") + QChar(0x7f) + QChar(0x85) + QChar(0x9f), true, QStringLiteral("x")},
        // Arabic letters, bidi isolates and marks are not control characters.
        {QString::fromUtf8("كولا \u2066123\u2069 \u200f"), false, QString::fromUtf8("كولا \u2066123\u2069 \u200f")},
    };
    for (const Case &c : cases) {
        EXPECT_EQ(PlainText::clean(c.in, c.multiLine), c.out) << c.in.toStdString();
        EXPECT_EQ(PlainText::hasControl(c.in, c.multiLine), c.in != c.out);
        EXPECT_EQ(PlainText::clean(c.in.toStdString(), c.multiLine), c.out.toStdString()) << c.in.toStdString();
    }
}

// The directional embeddings, overrides and isolates stay only as the pairs they open
// and close; one left open (an override that would reverse the rest of a name on screen
// and paper) or a closer with nothing to close goes, in both forms of the text.
TEST(PlainText, UnpairedDirectionalControlsAreDropped)
{
    // Written with letters: [ LRI, { RLI, < FSI, ] PDI; ( LRE, ) RLE, ! LRO, ^ RLO, $ PDF;
    // ~ a paragraph separator U+2029, | a line end.
    const auto text = [](const char *written) {
        QString out;
        for (const char *c = written; *c; ++c) {
            switch (*c) {
            case '[': out += QChar(0x2066); break;
            case '{': out += QChar(0x2067); break;
            case '<': out += QChar(0x2068); break;
            case ']': out += QChar(0x2069); break;
            case '(': out += QChar(0x202a); break;
            case ')': out += QChar(0x202b); break;
            case '!': out += QChar(0x202d); break;
            case '^': out += QChar(0x202e); break;
            case '$': out += QChar(0x202c); break;
            case '~': out += QChar(0x2029); break;
            case '|': out += QLatin1Char('\n'); break;
            default: out += QLatin1Char(*c);
            }
        }
        return out;
    };
    struct Case
    {
        const char *in;
        bool multiLine;
        const char *out;
    };
    const Case cases[] = {
        {"Cola [123] 1L", false, "Cola [123] 1L"},       // a code inside an isolate, as the program writes it
        {"Cola ^loc.exe", false, "Cola loc.exe"},        // an override left open
        {"^abc$ def", false, "^abc$ def"},               // closed by its PDF
        {"abc] def$", false, "abc def"},                 // closers with nothing open
        {"[a{b]c]", false, "[a{b]c]"},                   // nested isolates
        {"[a{b]c", false, "a{b]c"},                      // the outer one left open
        {"{a(b]c", false, "{ab]c"},                      // a PDI takes its isolate, ending an embedding inside it
        {"(a[b$c]d$", false, "(a[bc]d$"},                // a PDF inside an isolate closes nothing outside it
        {"(a)b$c$", false, "(a)b$c$"},                   // nested embeddings
        {"!a^b$", false, "a^b$"},                        // the inner override closed, the outer left open
        {"[a]^b", false, "[a]b"},
        {"]$[(^!{<", false, ""},                         // nothing but unpaired controls
        {"a[b|c]d", false, "a[bc]d"},                    // a line end dropped from one line ends no paragraph
        {"a[b|c]d", true, "ab|cd"},                      // but one kept does
        {"[a]|^b$|c(", true, "[a]|^b$|c"},
        {"a[b~c]d", false, "ab~cd"},                     // a paragraph separator ends the pair's chance
        {"x\x01[y]\x7f", false, "x[y]"},                 // with the other control characters
    };
    for (const Case &c : cases) {
        const QString in = text(c.in);
        const QString out = text(c.out);
        SCOPED_TRACE(std::string(c.in) + (c.multiLine ? " (several lines)" : ""));
        EXPECT_EQ(PlainText::clean(in, c.multiLine), out);
        EXPECT_EQ(PlainText::hasControl(in, c.multiLine), in != out);
        EXPECT_EQ(PlainText::clean(in.toStdString(), c.multiLine), out.toStdString());
        // What is kept pairs the same again.
        EXPECT_EQ(PlainText::clean(out, c.multiLine), out);
        EXPECT_EQ(PlainText::keptBefore(in, int(in.size()), c.multiLine), out.size());
    }
    // A cursor inside a pair stays after the opener, which its text alone would drop.
    EXPECT_EQ(PlainText::keptBefore(text("x[ab]^"), 3), 3);
    EXPECT_EQ(PlainText::keptBefore(text("x^ab"), 3), 2);
    // Invalid UTF-8 is left as it is; a directional control beside it is judged alone.
    const std::string broken = "a\xe2\x80\xae\xff\xc0\x80z\xe2\x81\xa6q\xe2\x81\xa9";
    EXPECT_EQ(PlainText::clean(broken), "a\xff\xc0\x80z\xe2\x81\xa6q\xe2\x81\xa9");
}
