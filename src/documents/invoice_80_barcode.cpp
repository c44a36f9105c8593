// The barcode label document: one page of the label's own size per copy.

#include "documents/invoice_80.h"

#include "utils/app_paths.h"
#include "documents/barcode_label.h"
#include "documents/doc_barcode.h"
#include "documents/doc_builders.h"
#include "documents/doc_format.h"
#include "documents/document_error.h"
#include "documents/pdf_document.h"
#include "utils/double_actions.h"

#include <QDate>
#include <QPainter>
#include <algorithm>

namespace {

using namespace Doc;

DocTextStyle labelText(double size, Qt::Alignment align, int maxLines = 1)
{
    return {.size = size, .bold = true, .align = align, .dir = Dir::Rtl, .maxLines = maxLines,
            .oneLine = maxLines == 1};
}

QString dateText(const QDate &date)
{
    return DocFormat::ltr(date.toString(QStringLiteral("yyyy-MM-dd")));
}

// The data handed to the encoder: the digits without a check digit (the encoder
// adds the same one, and would read a full-length EAN-8 as a short EAN-13), Code
// 128 in Latin-1.
QByteArray encoderData(const QString &serial, BarcodeLabel::Symbology symbology)
{
    using BarcodeLabel::Symbology;
    const auto n = serial.size();
    if ((symbology == Symbology::Ean13 && n == 13) || (symbology == Symbology::Ean8 && n == 8)
        || (symbology == Symbology::UpcA && n == 12) || (symbology == Symbology::UpcE && n == 8))
        return serial.left(n - 1).toLatin1();
    if (symbology != Symbology::Code128)
        return serial.toLatin1();
    for (const QChar c : serial)
        if (c.unicode() > 0xFF)
            throw DocumentError("Barcode: the serial number holds a character that Code 128 cannot encode");
    return serial.toLatin1();
}

DocNodePtr datesRow(const QDate &production, const QDate &expiry)
{
    // Right to left: the production label and date, the expiry label and date.
    return box(row({text(QStringLiteral("الإنتاج  "), labelText(8, Qt::AlignRight)),
                    expanded(text(dateText(production), labelText(8, Qt::AlignRight))),
                    expanded(text(QStringLiteral("الإنتهاء  "), labelText(8, Qt::AlignLeft))),
                    text(dateText(expiry), labelText(8, Qt::AlignRight))},
                   {.cross = Cross::Center, .rtl = true}),
               {.padding = sym(10, 0), .fillWidth = true});
}

// The row and, in requiredWidth, the width it needs to keep the name's words and
// the price whole (the two parts share the width equally).
DocNodePtr namePriceRow(const QString &name, std::optional<double> price, const QByteArray &currencySymbol,
                        double *requiredWidth)
{
    DocNodePtr namePart = name.isEmpty() ? space(0) : text(name, labelText(8, Qt::AlignHCenter, 2));
    double priceWidth = 0;
    std::vector<DocNodePtr> priceParts;
    if (price) {
        auto amount = text(DocFormat::ltr(DoubleActions::formatCurrency(*price)), labelText(8, Qt::AlignHCenter));
        priceWidth = amount->naturalWidth() + 8 + (currencySymbol.isEmpty() ? 0 : 7);
        priceParts.push_back(space(0, 4));
        priceParts.push_back(expanded(amount));
        priceParts.push_back(space(0, 4));
        if (!currencySymbol.isEmpty())
            priceParts.push_back(svg(currencySymbol, 7, 7));
    }
    DocNodePtr pricePart = priceParts.empty() ? space(0)
                                              : row(std::move(priceParts), {.cross = Cross::Center, .rtl = true});
    *requiredWidth = 2 * std::max(namePart->minWidth(), priceWidth) + 1 + 20;
    auto bar = box(nullptr, {.background = Qt::black, .width = 1, .height = 8});
    return box(row({expanded(namePart), bar, expanded(pricePart)}, {.cross = Cross::Center, .rtl = true}),
               {.padding = sym(10, 0), .fillWidth = true});
}

// The label's content inside its page: painted at its own size when it fits, or
// else scaled down as a whole, so that a small label shows every part (the fonts'
// line heights do not leave room for every row on small labels) and the dates row
// stays on one line.
class FitLabel : public DocNode
{
public:
    // requiredWidth: the least width, before scaling, that keeps the dates row on
    // one line and the name's words and the price whole.
    FitLabel(DocNodePtr content, double requiredWidth, const QSizeF &page, double padding)
        : m_content(std::move(content)), m_requiredWidth(requiredWidth), m_page(page), m_padding(padding)
    {
    }

    QSizeF measure(double maxWidth) override { return {std::min(maxWidth, m_page.width()), m_page.height()}; }

    void paint(QPainter &painter, const QRectF &rect) override
    {
        const QRectF inner = rect.adjusted(m_padding, m_padding, -m_padding, -m_padding);
        painter.fillRect(rect, Qt::white);
        const double scale = fittingScale(inner.size());
        const double width = inner.width() / scale;
        const double height = m_content->measure(width).height();
        painter.save();
        painter.translate(inner.center());
        painter.scale(scale, scale);
        m_content->paint(painter, QRectF(-width / 2, -height / 2, width, height));
        painter.restore();
    }

private:
    bool fits(const QSizeF &room, double scale)
    {
        const double width = room.width() / scale;
        if (m_requiredWidth > width + 0.01)
            return false;
        return m_content->measure(width).height() * scale <= room.height() + 0.01;
    }

    double fittingScale(const QSizeF &room)
    {
        if (fits(room, 1))
            return 1;
        double low = 0.2, high = 1;
        for (int i = 0; i < 12; ++i) {
            const double mid = (low + high) / 2;
            (fits(room, mid) ? low : high) = mid;
        }
        return low;
    }

    DocNodePtr m_content;
    double m_requiredWidth;
    QSizeF m_page;
    double m_padding;
};

} // namespace

QString Invoice80::createBarcode(const QString &serial, const QString &shopName, int copies,
                                 const QByteArray &currencySymbol, const std::optional<QDate> &expiryDate,
                                 double heightCm, std::optional<double> price, double widthCm, const QString &name,
                                 const std::optional<QDate> &productionDate, const QString &outputPath)
{
    if (copies < 1 || copies > BarcodeLabel::maxCopies)
        throw DocumentError("Barcode labels: the number of copies must be between 1 and "
                            + std::to_string(BarcodeLabel::maxCopies));
    if (!(widthCm > 0) || !(heightCm > 0))
        throw DocumentError("Barcode labels: the label size must be above zero");
    const QString path = outputPath.isEmpty() ? AppPaths::supportFile(QStringLiteral("barcode.pdf")) : outputPath;
    const QSizeF page(widthCm * BarcodeLabel::pointsPerCm, heightCm * BarcodeLabel::pointsPerCm);
    const auto symbology = BarcodeLabel::choose(serial);
    const QByteArray data = encoderData(serial, symbology);

    // Every page is the same tree; the engine paints a node as often as it is placed.
    std::vector<DocNodePtr> parts;
    if (!shopName.isEmpty())
        parts.push_back(text(shopName, labelText(9, Qt::AlignHCenter)));
    parts.push_back(std::make_shared<DocBarcode>(BarcodeLabel::zintSymbology(symbology), data, page.width() - 25,
                                                 page.height() / 3, 5, 3));
    double requiredWidth = 0;
    if (productionDate && expiryDate) {
        auto dates = datesRow(*productionDate, *expiryDate);
        requiredWidth = dates->naturalWidth();
        parts.push_back(dates);
    }
    double namePriceWidth = 0;
    parts.push_back(namePriceRow(name, price, currencySymbol, &namePriceWidth));
    auto label = std::make_shared<FitLabel>(column(std::move(parts), {.cross = Cross::Stretch}),
                                            std::max(requiredWidth, namePriceWidth), page, 4);

    PdfDocument document(QStringLiteral("Barcode ") + serial);
    const DocPageFormat format{page, QMarginsF(), false};
    for (int i = 0; i < copies; ++i)
        document.addPage(format, label);
    document.write(path);
    return path;
}
