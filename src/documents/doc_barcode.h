#pragma once

#include "documents/doc_node.h"

#include <QByteArray>
#include <QPainterPath>
#include <QString>
#include <vector>

// A linear barcode from libzint's vector output: bars, guard bars, quiet zones and
// the human-readable text, scaled into a box of the given size. The symbology is
// a libzint BARCODE_* number chosen by the caller.
class DocBarcode : public DocNode
{
public:
    // Throws DocumentError when the symbology refuses the data.
    DocBarcode(int symbology, const QByteArray &data, double width, double height, double textSize,
               double textGap = 3);

    // The text printed under the bars (the data with any check digit added).
    const QString &humanText() const { return m_text; }

    QSizeF measure(double maxWidth) override;
    void paint(QPainter &painter, const QRectF &rect) override;

private:
    struct Label
    {
        QString text;
        double x = 0;  // in symbol units
        int align = 0; // zint: 0 centre, 1 left, 2 right
    };
    QPainterPath m_bars; // in symbol units
    std::vector<Label> m_labels;
    QString m_text;
    double m_symbolWidth = 0;
    double m_barsHeight = 0;
    double m_width;
    double m_height;
    double m_textSize;
    double m_textGap;
};
