// The shop's contact lines as the store gives them back: an empty stored text reads
// as one empty line, and the documents print no blank contact lines.

#include "pdf_reader_fixture.h"
#include "sample_documents_fixture.h"
#include "test_support.h"

#include "documents/invoice_80.h"
#include "documents/invoice_a4.h"

#include <gtest/gtest.h>
#include <QImage>
#include <QTemporaryDir>

#include <functional>

namespace {

// The shop record after a trip through its row with the given stored contacts.
Device storedWith(const std::string &contacts)
{
    Device device = Samples::device();
    device.createdAt = Samples::when;
    device.lastClosing = Samples::when;
    device.lastModified = Samples::when;
    Json row = device.toMap();
    row["contacts"] = contacts;
    return Device::fromMap(row);
}

struct Document
{
    const char *name;
    std::function<QString(const Device &, const QString &)> build;
};

std::vector<Document> documents()
{
    const QByteArray symbol = Samples::currencySymbol();
    return {
        {"sale 80 mm",
         [symbol](const Device &d, const QString &path) {
             return Invoice80::createSell(symbol, d, QByteArray(), QStringLiteral("QR"), Samples::sell(2), 5, path);
         }},
        {"purchase 80 mm",
         [symbol](const Device &d, const QString &path) {
             return Invoice80::createBuy(Samples::buy(2), symbol, d, QByteArray(), QStringLiteral("QR"), path);
         }},
        {"sale A4",
         [](const Device &d, const QString &path) {
             return InvoiceA4::createSell(d, QByteArray(), QStringLiteral("QR"), Samples::sell(2), 5, path);
         }},
        {"purchase A4",
         [](const Device &d, const QString &path) {
             return InvoiceA4::createBuy(Samples::buy(2), d, QByteArray(), QStringLiteral("QR"), path);
         }},
    };
}

// Size and look of every page.
struct Rendered
{
    QList<QSizeF> sizes;
    QList<QImage> pages;
    bool operator==(const Rendered &) const = default;
};

Rendered render(const QString &path)
{
    Rendered r;
    const PdfContent pdf = readPdf(path);
    r.sizes = pdf.sizes;
    for (int page = 0; page < pdf.pages; ++page)
        r.pages.append(renderPage(path, page, 60));
    return r;
}

} // namespace

TEST(ContactLines, EmptyStoredTextIsOneEmptyLine)
{
    EXPECT_EQ(storedWith("").contacts, QStringList{QString()});
    EXPECT_EQ(storedWith("0551234567,, ").contacts,
              (QStringList{QStringLiteral("0551234567"), QString(), QStringLiteral(" ")}));
}

TEST(ContactLines, DocumentsDropBlankLines)
{
    TempSupportDir support;
    QTemporaryDir dir;
    const Device none = [] {
        Device d = storedWith("");
        d.contacts.clear();
        return d;
    }();
    const Device one = [] {
        Device d = storedWith("");
        d.contacts = {QStringLiteral("0551234567")};
        return d;
    }();
    // What the store gives back for an empty text, and blanks around a real line.
    const Device storedEmpty = storedWith("");
    const Device storedBlanks = storedWith(",0551234567,  ,");

    for (const Document &doc : documents()) {
        SCOPED_TRACE(doc.name);
        const auto file = [&](const char *which) {
            return dir.filePath(QString::fromLatin1(doc.name).replace(QLatin1Char(' '), QLatin1Char('_'))
                                + QLatin1Char('_') + QLatin1String(which) + QStringLiteral(".pdf"));
        };
        const QString emptyPath = doc.build(storedEmpty, file("storedEmpty"));
        const QString nonePath = doc.build(none, file("none"));
        const QString blanksPath = doc.build(storedBlanks, file("blanks"));
        const QString onePath = doc.build(one, file("one"));

        // An empty contact list and one empty line print alike (no label, no
        // separator, no empty line); blank lines around a contact print nothing.
        EXPECT_TRUE(render(emptyPath) == render(nonePath));
        EXPECT_TRUE(render(blanksPath) == render(onePath));
        const PdfContent empty = readPdf(emptyPath);
        EXPECT_FALSE(empty.has(QStringLiteral("Contacts")));
        EXPECT_FALSE(empty.has(QStringLiteral("•")));
        EXPECT_TRUE(readPdf(blanksPath).has(QStringLiteral("0551234567")));
        EXPECT_FALSE(readPdf(blanksPath).has(QStringLiteral("•")));
    }
}
