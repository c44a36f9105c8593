/*
 * Draws the title in one line, choosing between two ways by the width available. A title that fits
 * is laid out as one paragraph with the name in bold; a longer one is cut and drawn in the regular
 * weight. sizeHint() supplies the measure for that choice.
 */
#include "widgets/title_text.h"

#include <QPainter>
#include <QTextLayout>

TitleText::TitleText(QWidget *parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("titleText"));
    QFont f = font();
    f.setPixelSize(15);
    f.setWeight(QFont::Medium);
    setFont(f);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
}

void TitleText::setTexts(const QString &productTitle, const QString &name)
{
    m_product = productTitle;
    m_name = name;
    updateGeometry();
    update();
}

QString TitleText::text() const
{
    return m_name.isEmpty() ? m_product : m_product + QStringLiteral(" / ") + m_name;
}

QFont TitleText::boldFont() const
{
    QFont f = font();
    f.setWeight(QFont::Bold);
    return f;
}

QSize TitleText::sizeHint() const
{
    // The two parts are measured in the fonts they are drawn in. The 4 extra pixels are spare
    // room, which paintEvent() takes off again before comparing.
    const int width = QFontMetrics(font()).horizontalAdvance(m_product + QStringLiteral(" / ")) +
                      QFontMetrics(boldFont()).horizontalAdvance(m_name);
    return {width + 4, QFontMetrics(boldFont()).height() + 4};
}

void TitleText::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setPen(Qt::white);
    const QString full = text();
    // The leading side, named physically: the toolkit does not mirror it for us here.
    const Qt::Alignment leading =
        Qt::AlignAbsolute | (layoutDirection() == Qt::RightToLeft ? Qt::AlignRight : Qt::AlignLeft);
    if (sizeHint().width() - 4 <= width()) {
        // One paragraph in the interface's direction, with the name's run in bold.
        QTextLayout layout(full, font());
        QTextOption option;
        option.setTextDirection(layoutDirection());
        option.setWrapMode(QTextOption::NoWrap);
        option.setAlignment(leading);
        layout.setTextOption(option);
        if (!m_name.isEmpty()) {
            QTextLayout::FormatRange bold;
            // The name ends the full text, so its start follows from the lengths: "Shop / Sales"
            // has 12 characters, the name 5, and bold starts at 7.
            bold.start = int(full.size() - m_name.size());
            bold.length = int(m_name.size());
            bold.format.setFontWeight(QFont::Bold);
            layout.setFormats({bold});
        }
        layout.beginLayout();
        QTextLine line = layout.createLine();
        line.setLineWidth(width());
        layout.endLayout();
        layout.draw(&painter, QPointF(0, (height() - line.height()) / 2.0));
        return;
    }
    // Too long: the text cut with an ellipsis at its trailing end.
    const QString elided = QFontMetrics(boldFont()).elidedText(full, Qt::ElideRight, width());
    // The cut was measured in bold but is drawn regular, which normally runs narrower and so stays
    // within the width.
    painter.setFont(font());
    painter.drawText(rect(), int(Qt::AlignVCenter | leading), elided);
}
