/*
 * Lays text out with a QTextLayout and keeps the result in m_laid, so that measuring and painting
 * at compatible widths share one layout. layOutFor() picks the scale and calls layOut() only when
 * the kept layout no longer serves. paint() then draws the counted lines, aligning each within the
 * rectangle.
 */
#include "utils/documents/doc_text.h"

#include "utils/documents/doc_fonts.h"

#include <QPainter>
#include <QTextOption>
#include <cmath>

namespace {
// Slack for comparing widths and heights, so that rounding alone causes no new layout or clipping.
constexpr double kTolerance = 0.01;
} // namespace

DocText::DocText(QString text, const DocTextStyle &style)
    : m_text(std::move(text))
    , m_style(style)
{
    // QTextLayout breaks lines at a line separator, not at a newline character.
    m_text.replace(QLatin1Char('\n'), QChar::LineSeparator);
}

void DocText::layOut(double lineWidth, double scale)
{
    // Font size and letter spacing shrink by the same factor, so the width follows the scale
    // closely.
    QFont font = DocFonts::font(m_style.size * scale, m_style.bold);
    if (m_style.letterSpacing != 0)
        font.setLetterSpacing(QFont::AbsoluteSpacing, m_style.letterSpacing * scale);
    // The layout object and its options are made once; later calls change only the font, and only
    // when the scale differs.
    if (!m_layout) {
        m_layout = std::make_unique<QTextLayout>(m_text, font, DocFonts::measureDevice());
        QTextOption option;
        option.setUseDesignMetrics(true);
        // Lines are laid out from the left; paint() moves each to its side.
        option.setAlignment(Qt::AlignLeft | Qt::AlignAbsolute);
        option.setWrapMode(m_style.oneLine ? QTextOption::NoWrap : QTextOption::WrapAtWordBoundaryOrAnywhere);
        switch (m_style.dir) {
        case Doc::Dir::Ltr:
            option.setTextDirection(Qt::LeftToRight);
            break;
        case Doc::Dir::Rtl:
            option.setTextDirection(Qt::RightToLeft);
            break;
        case Doc::Dir::Auto:
            option.setTextDirection(m_text.isRightToLeft() ? Qt::RightToLeft : Qt::LeftToRight);
            break;
        }
        m_layout->setTextOption(option);
    } else if (scale != m_laid.scale) {
        m_layout->setFont(font);
    }

    Laid laid;
    laid.lineWidth = lineWidth;
    laid.scale = scale;
    // A maxLines of 0 or less sets no limit.
    const int maxLines = m_style.oneLine ? 1 : m_style.maxLines;
    m_layout->beginLayout();
    for (;;) {
        QTextLine line = m_layout->createLine();
        if (!line.isValid())
            break;
        line.setLineWidth(lineWidth);
        line.setPosition(QPointF(0, laid.height));
        const int end = line.textStart() + line.textLength();
        // A line ending before the text does, and not at a separator, was broken for lack of
        // width, so its breaks hold only for this lineWidth.
        if (end < m_text.size() && m_text.at(end - 1) != QChar::LineSeparator)
            laid.softWrapped = true;
        if (maxLines > 0 && laid.lines == maxLines)
            continue; // laid out but never painted
        laid.height += line.height();
        laid.naturalWidth = std::max(laid.naturalWidth, double(line.naturalTextWidth()));
        ++laid.lines;
    }
    m_layout->endLayout();
    m_laid = laid;
}

// The width of the widest line when only explicit breaks apply, at scale 1. A negative
// m_oneLineWidth means not yet measured; the first call replaces m_laid, so it must come before
// fits() is asked.
double DocText::naturalOneLine()
{
    if (m_oneLineWidth < 0) {
        layOut(1e9, 1);
        m_oneLineWidth = m_laid.naturalWidth;
    }
    return m_oneLineWidth;
}

bool DocText::fits(double width) const
{
    if (!m_layout || m_laid.naturalWidth > width + kTolerance)
        return false;
    // A text wrapped at another width would break elsewhere.
    return !m_laid.softWrapped || std::abs(width - m_laid.lineWidth) < kTolerance;
}

void DocText::layOutFor(double width)
{
    width = std::max(0.0, width);
    double scale = 1;
    // A natural width of 200 in 150 gives scale 0.75; in 100, with minScale 0.6, it stops at 0.6
    // and the text must wrap or be clipped.
    if (m_style.minScale < 1) {
        const double natural = naturalOneLine();
        if (natural > width)
            scale = std::max(m_style.minScale, natural > 0 ? width / natural : 1.0);
    }
    if (fits(width) && std::abs(scale - m_laid.scale) < 1e-3)
        return;
    layOut(width, scale);
}

QSizeF DocText::measure(double maxWidth)
{
    layOutFor(maxWidth);
    // Rounded up to a hundredth (45.123 gives 45.13), so a parent handing this width back does not
    // force a new layout.
    return {std::min(std::ceil(m_laid.naturalWidth * 100) / 100, std::max(0.0, maxWidth)), m_laid.height};
}

void DocText::paint(QPainter &painter, const QRectF &rect)
{
    // A layout that fits the rectangle is kept as measured (a wider rectangle only
    // moves the lines); otherwise the text is laid out again for this width.
    if (!fits(rect.width()) && !(m_style.oneLine && m_layout && m_laid.lineWidth == rect.width()))
        layOutFor(rect.width());
    // Clipping is set only on overflow, such as a single line too wide even at its smallest scale.
    const bool clip = m_laid.naturalWidth > rect.width() + kTolerance || m_laid.height > rect.height() + kTolerance;
    painter.save();
    painter.setPen(m_style.color);
    if (clip)
        painter.setClipRect(rect, Qt::IntersectClip);
    for (int i = 0; i < m_laid.lines; ++i) {
        const QTextLine line = m_layout->lineAt(i);
        double x = rect.left();
        if (m_style.align & Qt::AlignRight)
            x += rect.width() - line.naturalTextWidth();
        else if (m_style.align & Qt::AlignHCenter)
            x += (rect.width() - line.naturalTextWidth()) / 2;
        // draw() adds the line's own position: its x is taken out here, while its y stacks the
        // lines below rect.top().
        line.draw(&painter, QPointF(x - line.x(), rect.top()));
    }
    painter.restore();
}
