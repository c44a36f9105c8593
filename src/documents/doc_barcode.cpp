/*
 * Turns data into a linear barcode with libzint and draws it as vector shapes. The constructor
 * encodes once and copies bars and labels out in symbol units; measure and paint then work from
 * these copies and never call the encoder. Bars are scaled to the wanted size, while the text is
 * drawn unscaled in the document font, so measure and paint must use the same font and gap.
 */
#include "documents/doc_barcode.h"

#include "documents/doc_fonts.h"
#include "documents/document_error.h"

#include <QFontMetricsF>
#include <QPainter>
#include <algorithm>
#include <memory>
#include <zint.h>

namespace {

// Frees the symbol together with its vector data, also when encode throws.
struct SymbolDeleter
{
    void operator()(zint_symbol *symbol) const { ZBarcode_Delete(symbol); }
};
using Symbol = std::unique_ptr<zint_symbol, SymbolDeleter>;

Symbol encode(int symbology, const QByteArray &data)
{
    Symbol symbol(ZBarcode_Create());
    symbol->symbology = symbology;
    symbol->input_mode = DATA_MODE;
    const auto *bytes = reinterpret_cast<const unsigned char *>(data.constData());
    const int rc = ZBarcode_Encode_and_Buffer_Vector(symbol.get(), bytes, int(data.size()), 0);
    // Codes below ZINT_ERROR are warnings, and the symbol is still used. The message is copied
    // into the exception before the symbol that holds it is freed.
    if (rc >= ZINT_ERROR)
        throw DocumentError(std::string("Barcode: ") + symbol->errtxt);
    return symbol;
}

} // namespace

DocBarcode::DocBarcode(int symbology, const QByteArray &data, double width, double height, double textSize,
                       double textGap)
    : m_width(width)
    , m_height(height)
    , m_textSize(textSize)
    , m_textGap(textGap)
{
    Symbol symbol = encode(symbology, data);
    // The vector belongs to the symbol and goes away with it at the end of the constructor, so
    // whatever paint needs is copied here.
    const zint_vector *vector = symbol->vector;
    m_text = QString::fromUtf8(reinterpret_cast<const char *>(symbol->text));
    m_symbolWidth = vector->width;
    double textTop = vector->height;
    for (const zint_vector_string *s = vector->strings; s; s = s->next) {
        m_labels.push_back({QString::fromUtf8(reinterpret_cast<const char *>(s->text), s->length), s->x, s->halign});
        textTop = std::min<double>(textTop, s->y - s->fsize);
    }
    for (const zint_vector_rect *r = vector->rectangles; r; r = r->next) {
        if (r->colour != -1 && r->colour != 7)
            continue;
        m_bars.addRect(r->x, r->y, r->width, r->height);
        // Keeps the lowest bottom edge. If guard bars reach 55 units and the others 50, a height
        // of 110 scales by 2: the guards fill it and the others end at 100.
        m_barsHeight = std::max<double>(m_barsHeight, r->y + r->height);
    }
    // Without any bar kept, the space above the highest label stands in for the height.
    if (m_barsHeight <= 0)
        m_barsHeight = textTop;
}

QSizeF DocBarcode::measure(double maxWidth)
{
    // The text adds to the given height and does not shrink with the width.
    const double text = m_labels.empty() ? 0 : m_textGap + QFontMetricsF(DocFonts::font(m_textSize, true)).height();
    return {std::min(m_width, maxWidth), m_height + text};
}

void DocBarcode::paint(QPainter &painter, const QRectF &rect)
{
    const double width = std::min(m_width, rect.width());
    const double left = rect.left() + (rect.width() - width) / 2;
    // The scales are independent, and a zero size falls back to 1 to avoid dividing by zero.
    const double sx = m_symbolWidth > 0 ? width / m_symbolWidth : 1;
    const double sy = m_barsHeight > 0 ? m_height / m_barsHeight : 1;
    painter.save();
    painter.translate(left, rect.top());
    painter.scale(sx, sy);
    painter.fillPath(m_bars, Qt::black);
    painter.restore();

    if (m_labels.empty())
        return;
    const QFont font = DocFonts::font(m_textSize, true);
    const QFontMetricsF metrics(font);
    painter.save();
    painter.setFont(font);
    painter.setPen(Qt::black);
    // All labels share one baseline below the bars; only their horizontal position comes from the
    // encoder.
    const double baseline = rect.top() + m_height + m_textGap + metrics.ascent();
    for (const auto &label : m_labels) {
        const double textWidth = metrics.horizontalAdvance(label.text);
        // Only the anchor point is scaled. With a scale of 2, a centred label at 47.5 units has
        // its middle 95 points from the left edge.
        double x = left + label.x * sx;
        if (label.align == 0)
            x -= textWidth / 2;
        else if (label.align == 2)
            x -= textWidth;
        painter.drawText(QPointF(x, baseline), label.text);
    }
    painter.restore();
}
