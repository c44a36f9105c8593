// The A4 voucher: the same copy twice on one page, parted by a dashed cutting line,
// in the interface language and its direction.

#include "documents/invoice_a4.h"

#include "l10n/language.h"
#include "models/bond.h"
#include "models/device.h"
#include "utils/app_paths.h"
#include "documents/doc_builders.h"
#include "documents/doc_format.h"
#include "documents/doc_image.h"
#include "documents/pdf_document.h"
#include "utils/double_actions.h"

namespace {

using namespace Doc;

// Carries the interface language through the voucher. createBond reads it once, so every label,
// alignment and direction in both copies follows the same choice.
struct Texts
{
    bool ar;
    QString pick(const char *english, const char *arabic) const
    {
        return ar ? QString::fromUtf8(arabic) : QString::fromUtf8(english);
    }
};

// A type other than these two is printed as stored, without translation.
QString titleOf(const QString &type, const Texts &t)
{
    if (type == QLatin1String("outgoing"))
        return t.pick("Pay", "صرف");
    if (type == QLatin1String("incoming"))
        return t.pick("Receive", "قبض");
    return type;
}

// Builds one copy of the voucher as a node that fills its width. It writes nothing itself;
// createBond calls it twice with the same arguments and takes care of the page.
DocNodePtr copy(const Bond &bond, const Device &device, const QString &fromName, const QImage &logo,
                const QString &qrText, const QString &toName, const Texts &t)
{
    const Dir dir = t.ar ? Dir::Rtl : Dir::Ltr;
    // The start side: the right in Arabic, the left in English.
    const Qt::Alignment start = t.ar ? Qt::AlignRight : Qt::AlignLeft;
    const auto style = [&](double size, Qt::Alignment align) {
        return DocTextStyle{.size = size, .bold = true, .align = align, .dir = dir};
    };

    // The node may be null, and the header depends on it: with a picture the names align to the
    // start side beside it, without one they are centred alone.
    auto picture = image(logo, -1, 45);
    std::vector<DocNodePtr> names{text(device.shopName, style(18, picture ? start : Qt::AlignHCenter))};
    if (device.address)
        names.push_back(text(*device.address, style(15, picture ? start : Qt::AlignHCenter)));
    // The column has no direction flag here, so the start side must be named outright: End, the
    // right, for Arabic. The rows below get rtl instead, and their children are listed once for
    // both languages.
    auto nameColumn = column(std::move(names), {.cross = picture ? (t.ar ? Cross::End : Cross::Start) : Cross::Center});
    std::vector<DocNodePtr> header;
    if (picture) {
        header.push_back(picture);
        header.push_back(space(0, 10));
    }
    header.push_back(nameColumn);

    std::vector<DocNodePtr> rows;
    rows.push_back(row(std::move(header), {.main = Main::Center, .cross = Cross::Center, .rtl = t.ar}));
    rows.push_back(row({box(text(titleOf(bond.type, t), style(14, Qt::AlignHCenter)),
                            {.padding = sym(75, 0), .border = frame(solid(1), 8)})},
                       {.main = Main::Center}));
    // The value is isolated so that a Latin name or a number inside an Arabic line does not pull
    // the label and colon out of order.
    const auto line = [&](const QString &label, const QString &value) {
        return text(label + QStringLiteral(" : ") + DocFormat::isolate(value), style(14, start));
    };
    rows.push_back(line(t.pick("From Account", "من الحساب"), fromName));
    rows.push_back(line(t.pick("To Account", "إلى الحساب"), toName));
    rows.push_back(line(t.pick("Amount", "المبلغ"), DoubleActions::formatCurrency(bond.price) + QLatin1Char(' ')));
    rows.push_back(line(t.pick("User", "المستخدم"), bond.userName));
    // The note gets a row of its own instead of line(): the text expands beside the label, so its
    // wrapped lines stay clear of the label, and Cross::Start keeps the label at the first line.
    if (bond.note)
        rows.push_back(row({text(t.pick("Note", "ملحوظة") + QStringLiteral(" :   "), style(14, start)),
                            expanded(text(*bond.note, style(14, start)))},
                           {.cross = Cross::Start, .rtl = t.ar}));
    auto signature = column({text(t.pick("Signature", "توقيع"), style(14, Qt::AlignHCenter)),
                             text(QStringLiteral("............"), style(14, Qt::AlignHCenter))},
                            {.cross = Cross::Center});
    // The blank of 80 points balances the signature, so that SpaceBetween sets the QR code near
    // the middle. In Arabic the row is mirrored and the signature ends up on the left.
    rows.push_back(row({space(0, 80), box(qr(qrText.toUtf8(), 80), {.padding = {0, 0, 0, 20}}), signature},
                       {.main = Main::SpaceBetween, .cross = Cross::Start, .rtl = t.ar}));
    return box(column(std::move(rows), {.gap = 10, .cross = Cross::Stretch}), {.padding = all(13), .fillWidth = true});
}

} // namespace

// The last three parameters are all strings, so swapping the QR text, the receiving account's name
// and the path would compile unnoticed.
QString InvoiceA4::createBond(const Bond &bond, const Device &device, const QString &fromName, const QByteArray &logo,
                              const QString &qrText, const QString &toName, const QString &outputPath)
{
    const QString path = outputPath.isEmpty() ? AppPaths::supportFile(QStringLiteral("bond.pdf")) : outputPath;
    const Texts t{Language::isArabic()};
    // Decoded once here and shared by both copies.
    const QImage picture = DocImage::decode(logo);
    auto cut = box(rule(3, dashed(1, 3)), {.padding = {5, 0, 0, 0}, .fillWidth = true});
    // Both copies expand and the cutting line does not, so the line takes its own height and the
    // copies divide the rest of the page.
    auto page = column({expanded(copy(bond, device, fromName, picture, qrText, toName, t)), cut,
                        expanded(copy(bond, device, fromName, picture, qrText, toName, t))},
                       {.cross = Cross::Stretch});
    PdfDocument document(QStringLiteral("Voucher ") + bond.serialNo);
    document.addPage(DocPageFormat::a4(all(10)), page);
    document.write(path);
    return path;
}
