#include "documents/doc_text.h"

#include "documents/doc_fonts.h"
#include "documents/doc_format.h"

#include <QFontMetricsF>
#include <QPainter>
#include <QTextOption>
#include <cmath>

namespace {
constexpr double kTolerance = 0.01;

Qt::LayoutDirection paragraphOfText(const QString &text, Doc::Dir dir)
{
    switch (dir) {
    case Doc::Dir::Ltr:
        return Qt::LeftToRight;
    case Doc::Dir::Rtl:
        return Qt::RightToLeft;
    case Doc::Dir::Auto:
        break;
    }
    return text.isRightToLeft() ? Qt::RightToLeft : Qt::LeftToRight;
}
} // namespace

DocText::DocText(QString text, const DocTextStyle &style)
    : m_text(DocFormat::isolateNumbers(text, paragraphOfText(text, style.dir)))
    , m_style(style)
{
    m_text.replace(QLatin1Char('\n'), QChar::LineSeparator);
}

QFont DocText::font(double scale) const
{
    DocSession *session = DocSession::current();
    QFont font = session ? session->face(m_style.size * scale, m_style.bold).font : DocFonts::font(m_style.size * scale, m_style.bold);
    if (m_style.letterSpacing != 0)
        font.setLetterSpacing(QFont::AbsoluteSpacing, m_style.letterSpacing * scale);
    return font;
}

void DocText::layOut(double lineWidth, double scale)
{
    const Qt::LayoutDirection direction = paragraphOfText(m_text, m_style.dir);
    DocSession *session = DocSession::current();
    const DocShapeKey key{m_text,         lineWidth,        m_style.size * scale, m_style.letterSpacing * scale,
                          m_style.maxLines, m_style.bold, m_style.oneLine,      direction};
    if (session) {
        if (auto alike = session->shaped(key)) {
            m_laid = std::move(alike);
            return;
        }
    }

    const QFont font = this->font(scale);
    auto laid = std::make_shared<DocShapedText>();
    QTextLayout &layout = laid->layout;
    layout.setText(m_text);
    layout.setFont(font); // the document fonts are made for the measuring device
    // The shaped glyphs stay with the layout: painting draws them as measured instead
    // of shaping the text a second time.
    layout.setCacheEnabled(true);
    QTextOption option;
    option.setUseDesignMetrics(true);
    // Lines are laid out from the left; paint() moves each to its side.
    option.setAlignment(Qt::AlignLeft | Qt::AlignAbsolute);
    option.setWrapMode(m_style.oneLine ? QTextOption::NoWrap : QTextOption::WrapAtWordBoundaryOrAnywhere);
    option.setTextDirection(direction);
    layout.setTextOption(option);

    laid->lineWidth = lineWidth;
    laid->scale = scale;
    // Every line gets the Latin face's height, whatever script it holds: the Arabic
    // face reserves far more room below the baseline than its letters use, and the
    // documents' fixed geometry has no place for it. Its descenders may overhang.
    double ascent = 0;
    double descent = 0;
    if (session) {
        const DocSession::Face &face = session->face(m_style.size * scale, m_style.bold);
        ascent = face.ascent;
        descent = face.descent;
    } else {
        const QFontMetricsF metrics(font);
        ascent = metrics.ascent();
        descent = metrics.descent();
    }
    const double lineHeight = ascent + descent;
    const int maxLines = m_style.oneLine ? 1 : m_style.maxLines;
    layout.beginLayout();
    for (;;) {
        QTextLine line = layout.createLine();
        if (!line.isValid())
            break;
        line.setLineWidth(lineWidth);
        line.setPosition(QPointF(0, laid->height + ascent - line.ascent()));
        const int end = line.textStart() + line.textLength();
        if (end < m_text.size() && m_text.at(end - 1) != QChar::LineSeparator)
            laid->softWrapped = true;
        if (maxLines > 0 && laid->lines == maxLines)
            continue; // laid out but never painted
        laid->height += lineHeight;
        laid->naturalWidth = std::max(laid->naturalWidth, double(line.naturalTextWidth()));
        ++laid->lines;
    }
    layout.endLayout();
    if (laid->lines == 0)
        laid->height = lineHeight; // an empty text still takes its line
    if (session)
        session->keep(key, laid);
    m_laid = std::move(laid);
}

const DocShapedText &DocText::natural()
{
    if (!m_natural) {
        layOut(unbounded, 1);
        m_natural = m_laid;
    }
    return *m_natural;
}

double DocText::minWidth()
{
    if (m_minWidth >= 0)
        return m_minWidth;
    const DocShapedText &whole = natural();
    if (m_style.oneLine) {
        m_minWidth = 0; // cut off rather than wrapped
        return m_minWidth;
    }
    if (m_style.keepWhole) {
        m_minWidth = whole.naturalWidth * std::min(1.0, m_style.minScale);
        return m_minWidth;
    }
    // The widest word: a separate layout that breaks at every word boundary. A
    // text that shrinks may shrink that far too.
    QTextLayout words(m_text, font(1), DocFonts::measureDevice());
    QTextOption option = whole.layout.textOption();
    option.setWrapMode(QTextOption::WordWrap);
    words.setTextOption(option);
    words.beginLayout();
    double widest = 0;
    for (QTextLine line = words.createLine(); line.isValid(); line = words.createLine()) {
        line.setLineWidth(0);
        widest = std::max(widest, double(line.naturalTextWidth()));
    }
    words.endLayout();
    m_minWidth = std::min(widest, whole.naturalWidth) * std::min(1.0, m_style.minScale);
    return m_minWidth;
}

bool DocText::fits(double width, bool exactly) const
{
    if (!m_laid || m_laid->naturalWidth > width + kTolerance)
        return false;
    // Measuring needs the breaks of this very width; painting keeps the measured
    // breaks in any width their lines fit.
    return !exactly || !m_laid->softWrapped || std::abs(width - m_laid->lineWidth) < kTolerance;
}

void DocText::layOutFor(double width)
{
    width = std::max(0.0, width);
    const DocShapedText &whole = natural();
    double scale = 1;
    if (m_style.minScale < 1 && whole.naturalWidth > width + kTolerance) {
        if (m_laid->scale < 1 && std::abs(m_laid->lineWidth - width) < kTolerance)
            return; // already shrunk for this width
        // Small sizes are not exact scales of the large one, and a line laid out in the
        // width may break where the unbounded one does not: shrink until the text lies on
        // one line in the width, or down to the smallest scale, where it wraps.
        scale = std::max(m_style.minScale, whole.naturalWidth > 0 ? width / whole.naturalWidth : 1.0);
        for (int i = 0; i < 8; ++i) {
            layOut(width, scale);
            if ((!m_laid->softWrapped && m_laid->naturalWidth <= width + kTolerance) || scale <= m_style.minScale)
                return;
            const double over = m_laid->softWrapped ? 0.98 : 0.995 * width / m_laid->naturalWidth;
            scale = std::max(m_style.minScale, scale * std::min(over, 0.995));
        }
        return;
    }
    if (fits(width, true) && std::abs(scale - m_laid->scale) < 1e-3)
        return;
    if (scale == 1 && whole.naturalWidth <= width + kTolerance && !whole.softWrapped) {
        m_laid = m_natural; // back to the natural layout
        return;
    }
    layOut(width, scale);
}

QSizeF DocText::measure(double maxWidth)
{
    const DocShapedText &whole = natural();
    // The natural layout answers for every width it fits in.
    if (whole.naturalWidth <= maxWidth + kTolerance)
        return {std::ceil(whole.naturalWidth * 100) / 100, whole.height};
    layOutFor(maxWidth);
    return {std::min(std::ceil(m_laid->naturalWidth * 100) / 100, std::max(0.0, maxWidth)), m_laid->height};
}

void DocText::paint(QPainter &painter, const QRectF &rect)
{
    // A layout that fits the rectangle is kept as measured (a wider rectangle only
    // moves the lines); otherwise the text is laid out again for this width.
    if (!fits(rect.width(), false) && !(m_style.oneLine && m_laid && m_laid->lineWidth == rect.width()))
        layOutFor(rect.width());
    const bool clip = m_laid->naturalWidth > rect.width() + kTolerance;
    painter.save();
    painter.setPen(m_style.color);
    if (clip) // sideways only: descenders may hang below the box
        painter.setClipRect(rect.adjusted(0, -m_style.size, 0, m_style.size), Qt::IntersectClip);
    for (int i = 0; i < m_laid->lines; ++i) {
        const QTextLine line = m_laid->layout.lineAt(i);
        double x = rect.left();
        if (m_style.align & Qt::AlignRight)
            x += rect.width() - line.naturalTextWidth();
        else if (m_style.align & Qt::AlignHCenter)
            x += (rect.width() - line.naturalTextWidth()) / 2;
        line.draw(&painter, QPointF(x - line.x(), rect.top()));
    }
    painter.restore();
}
