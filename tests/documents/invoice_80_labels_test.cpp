// The labels of the 80 mm papers as printed: a colon set right after its word, at the
// end of the label as it is read (the left end of an Arabic label), in both interface
// languages. Pictures of the four papers when SARVO_SCREENSHOTS names a
// folder.

#include "pdf_reader_fixture.h"
#include "sample_documents_fixture.h"
#include "screenshots.h"
#include "test_support.h"

#include "documents/invoice_80.h"
#include "documents/summaries/session_utils.h"
#include "l10n/language.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QGuiApplication>
#include <QPdfDocument>
#include <QRegularExpression>

namespace {

class Labels80 : public ::testing::Test
{
protected:
    ~Labels80() override
    {
        Language::setCurrent(QStringLiteral("en"));
        QGuiApplication::setLayoutDirection(Qt::LeftToRight);
    }
    static void useLanguage(const char *code)
    {
        Language::setCurrent(QString::fromLatin1(code));
        QGuiApplication::setLayoutDirection(QLatin1String(code) == QLatin1String("ar") ? Qt::RightToLeft
                                                                                        : Qt::LeftToRight);
    }
    // The four papers, by name.
    std::vector<std::pair<QString, QString>> papers()
    {
        Sell sale = Samples::sell(2);
        sale.customerName = QStringLiteral("نورة");
        SessionUtils session;
        session.generateData({sale});
        const auto file = [this](const char *name) { return m_support.file(QString::fromLatin1(name)); };
        return {
            {QStringLiteral("sale"), Invoice80::createSell(m_symbol, m_device, QByteArray(), QStringLiteral("QR"), sale, 7,
                                                           file("sale.pdf"))},
            {QStringLiteral("purchase"), Invoice80::createBuy(Samples::buy(2), m_symbol, m_device, QByteArray(),
                                                              QStringLiteral("QR"), file("purchase.pdf"))},
            {QStringLiteral("kitchen"), Invoice80::createKitchenOrder(QStringLiteral("علي"), m_device, sale.items, 12,
                                                                      file("kitchen.pdf"))},
            {QStringLiteral("shift"), Invoice80::createSession(m_symbol, m_device, Samples::when, session,
                                                               Samples::when.addSecs(-3600), file("shift.pdf"))},
        };
    }

    TempSupportDir m_support;
    Device m_device = Samples::device();
    QByteArray m_symbol = Samples::currencySymbol();
};

// The lines of a page's text as the reader gives them, in reading order.
QStringList pageLines(const QString &path)
{
    QPdfDocument pdf;
    pdf.load(path);
    return pdf.getAllText(0).text().split(QLatin1Char('\n'));
}

// Where on the page the n characters of the page's text from `at` are drawn.
QRectF placeOf(const QString &path, qsizetype at, qsizetype n)
{
    QPdfDocument pdf;
    pdf.load(path);
    return pdf.getSelectionAtIndex(0, int(at), int(n)).boundingRectangle();
}

} // namespace

// The contacts label of the sale paper (beside its lines) and of the purchase paper
// (over them): the colon is the label's last character, drawn right after "Contacts"
// and left of the last word of "جهات الاتصال", on that word's line.
TEST_F(Labels80, ContactsLabelsEndInTheirColonAsRead)
{
    for (const char *language : {"en", "ar"}) {
        useLanguage(language);
        for (const auto &[name, path] : papers()) {
            if (name != QLatin1String("sale") && name != QLatin1String("purchase"))
                continue;
            const std::string where = (name + QLatin1Char(' ') + QString::fromLatin1(language)).toStdString();
            const QString all = pageLines(path).join(QLatin1Char('\n'));
            EXPECT_TRUE(all.contains(QLatin1String("Contacts:"))) << where;
            // The reader gives the lam-alef of "الاتصال" as other characters: the label is
            // found by its first word and its last letters.
            EXPECT_TRUE(all.contains(QRegularExpression(QStringLiteral("جهات\\s+\\S*تصال:")))) << where;

            const qsizetype englishColon = all.indexOf(QLatin1String("Contacts:")) + 8;
            const QRectF word = placeOf(path, englishColon - 8, 8);
            const QRectF colon = placeOf(path, englishColon, 1);
            EXPECT_GE(colon.left(), word.right() - 0.5) << where;
            EXPECT_LT(colon.left() - word.right(), 2.0) << "set right after its word, " << where;
            EXPECT_NEAR(colon.center().y(), word.center().y(), 3) << where;

            const qsizetype arabicColon = all.indexOf(QLatin1Char(':'), all.indexOf(QStringLiteral("جهات")));
            ASSERT_GT(arabicColon, 0) << where;
            qsizetype wordStart = arabicColon;
            while (wordStart > 0 && !all.at(wordStart - 1).isSpace())
                --wordStart;
            const QRectF lastWord = placeOf(path, wordStart, arabicColon - wordStart);
            const QRectF arabicColonPlace = placeOf(path, arabicColon, 1);
            EXPECT_LE(arabicColonPlace.right(), lastWord.left() + 0.5) << "left of its word, " << where;
            EXPECT_LT(lastWord.left() - arabicColonPlace.right(), 2.0) << "set right after its word, " << where;
            EXPECT_NEAR(arabicColonPlace.center().y(), lastWord.center().y(), 3) << where;
        }
    }
}

// No label of the four papers, in either language, leaves its colon apart from its word.
TEST_F(Labels80, NoColonStandsApart)
{
    for (const char *language : {"en", "ar"}) {
        useLanguage(language);
        for (const auto &[name, path] : papers()) {
            for (const QString &line : pageLines(path))
                EXPECT_FALSE(line.contains(QRegularExpression(QStringLiteral("\\s:(\\s|$)"))))
                    << line.toStdString() << " " << name.toStdString() << " " << language;
        }
    }
}

// Pictures of the four papers in both interface languages (SARVO_SCREENSHOTS=folder).
TEST_F(Labels80, Pictures)
{
    const QString folder = screenshotFolder();
    if (folder.isEmpty())
        GTEST_SKIP() << "SARVO_SCREENSHOTS names no folder";
    QDir().mkpath(folder);
    for (const char *language : {"en", "ar"}) {
        useLanguage(language);
        for (const auto &[name, path] : papers())
            renderPage(path, 0, 200).save(QDir(folder).filePath(QStringLiteral("paper80_%1_%2.png").arg(name, QString::fromLatin1(language))));
    }
}
