/*
 * Checks the tag, length and value payload that TlvUtil builds from a seller, a time, a VAT number
 * and two amounts. The tests call either generate, which gives Base64 text, or records, which
 * gives the raw bytes. A small reader written here splits the bytes back into records, so the
 * expected values don't lean on the code under test. The amounts go in as tax, then total, but
 * come out as total in tag 4 and tax in tag 5.
 */
#include "documents/tlv_util.h"

#include <gtest/gtest.h>

namespace {

// A fixed local time with 120 milliseconds, so that the expected text ends in ".120" and doesn't
// depend on the clock.
const QDateTime kTime(QDate(2025, 3, 7), QTime(14, 5, 9, 120), Qt::LocalTime);

struct Record
{
    int tag;
    QByteArray value;
};

// Splits a payload back into its records, checking the length forms on the way.
std::vector<Record> parse(const QByteArray &bytes)
{
    // Reads one tag byte, then the length, then that many value bytes, until the input is used up.
    // Empty input gives no records.
    std::vector<Record> out;
    int i = 0;
    while (i < bytes.size()) {
        const int tag = quint8(bytes[i++]);
        int length = quint8(bytes[i++]);
        // 0x82 announces two length bytes, the high one first: 82 01 2c gives 1 * 256 + 44 = 300.
        if (length == 0x82) {
            length = quint8(bytes[i]) << 8 | quint8(bytes[i + 1]);
            i += 2;
        } else {
            // Another first byte must be the length itself. A value such as 0x81 would fail here
            // instead of being read as 129.
            EXPECT_LE(length, 127);
        }
        out.push_back({tag, bytes.mid(i, length)});
        i += length;
    }
    // mid() cuts a value short at the end of the input while i still advances by the stated
    // length, so a length that is too large shows up here.
    EXPECT_EQ(i, bytes.size());
    return out;
}

std::vector<Record> decode(const QString &base64)
{
    // With this option an illegal character gives an empty array, so the caller's record count
    // fails instead of odd bytes being parsed.
    return parse(QByteArray::fromBase64(base64.toLatin1(), QByteArray::AbortOnBase64DecodingErrors));
}

} // namespace

TEST(TlvUtil, WorkedExampleByteForByte)
{
    const QString payload = TlvUtil::generate(QStringLiteral("Bobs Store"), kTime, QStringLiteral("310122393500003"),
                                              15, 115);
    QByteArray expected;
    expected += QByteArray::fromHex("010a") + "Bobs Store";
    expected += QByteArray::fromHex("020f") + "310122393500003";
    expected += QByteArray::fromHex("0317") + "2025-03-07T14:05:09.120";
    expected += QByteArray::fromHex("0405") + "115.0";
    expected += QByteArray::fromHex("0504") + "15.0";
    expected += QByteArray::fromHex("0604") + "null";
    // Six headers of 2 bytes plus values of 10, 15, 23, 5, 4 and 4 bytes make 12 + 61 = 73.
    ASSERT_EQ(expected.size(), 73);
    EXPECT_EQ(payload, QString::fromLatin1(expected.toBase64()));
    // 73 bytes are 24 groups of three and one byte over, so Base64 needs 25 groups of 4
    // characters.
    EXPECT_EQ(payload.size(), 100);
    EXPECT_FALSE(payload.contains(QLatin1Char('\n')));
}

TEST(TlvUtil, RecordOrderAndArabicSellerInUtf8Bytes)
{
    const QString seller = QStringLiteral("متجر الوفاء");
    const auto records = decode(TlvUtil::generate(seller, kTime, QStringLiteral("300"), 2.25, 17.25));
    ASSERT_EQ(records.size(), 6u);
    for (int i = 0; i < 6; ++i)
        EXPECT_EQ(records[size_t(i)].tag, i + 1);
    EXPECT_EQ(records[0].value, seller.toUtf8());
    EXPECT_EQ(records[0].value.size(), 21); // 10 letters of two bytes and a space
    EXPECT_EQ(records[1].value, "300");
    EXPECT_EQ(records[3].value, "17.25");
    EXPECT_EQ(records[4].value, "2.25");
    EXPECT_EQ(records[5].value, "null");
}

TEST(TlvUtil, NumberTexts)
{
    struct Case
    {
        double value;
        const char *text;
    };
    // Whole numbers keep one decimal, a million has no exponent, and 0.1 + 0.2 shows the digits
    // needed to read the same double back.
    const Case cases[] = {
        {115, "115.0"}, {15, "15.0"},   {0, "0.0"},         {17.25, "17.25"}, {0.1 + 0.2, "0.30000000000000004"},
        {-5, "-5.0"},   {1e6, "1000000.0"}, {1234.5, "1234.5"}, {0.05, "0.05"},
    };
    for (const auto &c : cases) {
        // The same value is passed as tax and total, so one case checks both records.
        const auto records = decode(TlvUtil::generate(QStringLiteral("S"), kTime, std::nullopt, c.value, c.value));
        EXPECT_EQ(records[3].value, c.text) << c.text;
        EXPECT_EQ(records[4].value, c.text) << c.text;
    }
}

TEST(TlvUtil, AbsentAndEmptyVatNumberGiveTheSameEmptyRecord)
{
    const QString absent = TlvUtil::generate(QStringLiteral("Shop"), kTime, std::nullopt, 15, 115);
    const QString empty = TlvUtil::generate(QStringLiteral("Shop"), kTime, QString(), 15, 115);
    EXPECT_EQ(absent, empty);
    const QByteArray bytes = TlvUtil::records(QStringLiteral("Shop"), kTime, std::nullopt, 15, 115);
    // The record of "Shop" takes 2 + 4 = 6 bytes, so the VAT record starts at offset 6: tag 2 with
    // length 0, present but empty.
    EXPECT_EQ(bytes.mid(6, 2), QByteArray::fromHex("0200"));
}

TEST(TlvUtil, LengthFormAt127And128Bytes)
{
    struct Case
    {
        int bytes;
        QByteArray header;
    };
    // 127 is the last length held in one byte. From 128 on the header has four bytes, even for
    // 200, which would fit in a single length byte: 01 82 00 c8.
    const Case cases[] = {
        {0, QByteArray::fromHex("0100")},
        {127, QByteArray::fromHex("017f")},
        {128, QByteArray::fromHex("01820080")},
        {200, QByteArray::fromHex("018200c8")},
        {300, QByteArray::fromHex("0182012c")},
    };
    for (const auto &c : cases) {
        const QString seller(c.bytes, QLatin1Char('a'));
        const QByteArray bytes = TlvUtil::records(seller, kTime, std::nullopt, 0, 0);
        EXPECT_EQ(bytes.left(c.header.size()), c.header) << c.bytes;
        const auto records = parse(bytes);
        ASSERT_EQ(records.size(), 6u);
        EXPECT_EQ(records[0].value.size(), c.bytes);
    }
    // 64 Arabic letters are 128 UTF-8 bytes: the long form, counted in bytes.
    const QByteArray arabic = TlvUtil::records(QString(64, QChar(0x0628)), kTime, std::nullopt, 0, 0);
    EXPECT_EQ(arabic.left(4), QByteArray::fromHex("01820080"));
}

TEST(TlvUtil, VoucherAndTimeRecords)
{
    const auto records = decode(TlvUtil::generate(QStringLiteral("Shop"), kTime, QStringLiteral("1"), 0, 1250));
    EXPECT_EQ(records[3].value, "1250.0");
    EXPECT_EQ(records[4].value, "0.0");
    EXPECT_EQ(records[2].value, "2025-03-07T14:05:09.120");
    // A time given in another zone is written as local time.
    const QDateTime utc = kTime.toUTC();
    // toUTC() keeps the instant and changes only its zone, so this holds whatever zone the machine
    // is set to.
    EXPECT_EQ(decode(TlvUtil::generate(QStringLiteral("Shop"), utc, std::nullopt, 0, 0))[2].value,
              "2025-03-07T14:05:09.120");
    // Nothing depends on the clock or on chance.
    EXPECT_EQ(TlvUtil::generate(QStringLiteral("Shop"), kTime, QStringLiteral("1"), 0, 1250),
              TlvUtil::generate(QStringLiteral("Shop"), kTime, QStringLiteral("1"), 0, 1250));
}
