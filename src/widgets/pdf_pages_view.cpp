/*
 * Turns the page sizes of a source into a column of tops, then paints and requests pages according
 * to the scroll position. layOut() rebuilds m_tops, the page width and the scroll bar ranges; the
 * geometry methods read m_tops, mostly by binary search. Scrolls, layouts and new pictures lead
 * through askSoon() to askForPages(), which hands the source a list of wants, and the pictures
 * come back through takePage() into m_images. A place to be kept must be read with anchor() while
 * m_tops still holds the old layout.
 */
#include "widgets/pdf_pages_view.h"

#include "widgets/pdf_page_source.h"

#include <QEvent>
#include <QPaintEvent>
#include <QPainter>
#include <QScrollBar>
#include <QScroller>
#include <QTimer>

#include <algorithm>
#include <climits>
#include <cmath>

PdfPagesView::PdfPagesView(QWidget *parent) : QAbstractScrollArea(parent)
{
    verticalScrollBar()->setSingleStep(20);
    horizontalScrollBar()->setSingleStep(20);
    QScroller::grabGesture(this);
    m_ask = new QTimer(this);
    m_ask->setSingleShot(true);
    m_ask->setInterval(0);
    connect(m_ask, &QTimer::timeout, this, &PdfPagesView::askForPages);
}

void PdfPagesView::askSoon()
{
    // Starting a running timer restarts it, so a layout that also moves the scroll bars still ends
    // in one timeout.
    m_ask->start();
}

void PdfPagesView::setSource(PdfPageSource *source)
{
    if (m_source == source)
        return;
    // Without this a picture still under way for the old source would be stored under a page
    // number of the new one.
    if (m_source)
        disconnect(m_source, nullptr, this, nullptr);
    m_source = source;
    m_images.clear();
    m_recent.clear();
    if (m_source) {
        // A default Anchor is the top of page 0, so a newly opened document does not inherit the
        // old scroll position.
        connect(m_source, &PdfPageSource::opened, this, [this] { layOut(Anchor()); });
        connect(m_source, &PdfPageSource::pageRendered, this, &PdfPagesView::takePage);
        // More pages of a document being written: the column grows under the view, and
        // the pages in view that have come are asked for.
        connect(m_source, &PdfPageSource::grown, this, [this] {
            if (m_source->pageCount() != pageCount())
                layOut();
            else
                askSoon();
        });
        // Only the pictures go: the sizes are not read again. The pages may stay in m_recent
        // without a picture, which takePage() tolerates.
        connect(m_source, &PdfPageSource::rewritten, this, [this](int first, int count) {
            for (int page = first; page < first + count; ++page)
                m_images.remove(page);
            viewport()->update();
            askSoon();
        });
    }
    layOut(Anchor());
}

void PdfPagesView::setZoom(double zoom)
{
    if (zoom <= 0 || zoom == m_zoom)
        return;
    const Anchor kept = anchor();
    m_zoom = zoom;
    layOut(kept);
}

void PdfPagesView::setPageSpacing(int spacing)
{
    m_spacing = std::max(0, spacing);
    layOut();
}

void PdfPagesView::setDocumentMargins(const QMargins &margins)
{
    m_margins = margins;
    layOut();
}

int PdfPagesView::pageCount() const
{
    // m_tops holds one entry more than there are pages: 3 pages give 4 entries. This counts the
    // pages laid out, which can lag behind the source's own count.
    return int(m_tops.empty() ? 0 : m_tops.size() - 1);
}

int PdfPagesView::columnWidth() const
{
    return m_pageWidth + m_margins.left() + m_margins.right();
}

int PdfPagesView::deviceWidth() const
{
    // The width a picture must have to count as current: 600 logical pixels at a ratio of 1.5 ask
    // for 900.
    return std::max(1, int(std::lround(m_pageWidth * devicePixelRatioF())));
}

QRect PdfPagesView::pageRect(int page) const
{
    if (page < 0 || page >= pageCount())
        return {};
    // Centres the page in the wider of column and viewport. With margins of 8 and 8, a page of 984
    // in a view of 1000 starts at 8.
    const int x = (std::max(columnWidth(), viewport()->width()) - m_pageWidth) / 2;
    const qint64 top = m_tops[size_t(page)];
    return QRect(x, int(top), m_pageWidth, int(m_tops[size_t(page) + 1] - top - m_spacing));
}

std::pair<int, int> PdfPagesView::pagesInView() const
{
    const int count = pageCount();
    if (count == 0)
        return {0, -1};
    const qint64 top = verticalScrollBar()->value();
    const qint64 bottom = top + viewport()->height();
    // The last page whose top is above the view's top, then down to the view's bottom.
    auto at = std::upper_bound(m_tops.begin(), m_tops.begin() + count, top);
    int first = std::max(0, int(at - m_tops.begin()) - 1);
    // With tops 8, 116, 224 and a spacing of 8, page 0 ends at 108. A view top of 110 first finds
    // page 0, then moves on to page 1. The last page has no successor and stays.
    if (m_tops[size_t(first) + 1] - m_spacing <= top && first + 1 < count)
        ++first; // the view's top falls in the gap after that page
    int last = first;
    while (last + 1 < count && m_tops[size_t(last) + 1] < bottom)
        ++last;
    return {first, last};
}

int PdfPagesView::currentPage() const
{
    const int count = pageCount();
    if (count == 0)
        return 0;
    const qint64 line = verticalScrollBar()->value() + qint64(viewport()->height() * 0.4);
    const auto at = std::upper_bound(m_tops.begin(), m_tops.begin() + count, line);
    return std::clamp(int(at - m_tops.begin()) - 1, 0, count - 1);
}

void PdfPagesView::scrollToPage(int page)
{
    if (page < 0 || page >= pageCount())
        return;
    // Leaves the top margin visible over the page. The scroll bar bounds the value, so a page near
    // the end may stand lower than the view's top.
    verticalScrollBar()->setValue(int(m_tops[size_t(page)] - m_margins.top()));
}

bool PdfPagesView::isPageShown(int page) const
{
    const auto it = m_images.constFind(page);
    return it != m_images.cend() && it->width() == deviceWidth();
}

PdfPagesView::Anchor PdfPagesView::anchor() const
{
    const int count = pageCount();
    if (count == 0)
        return {};
    const qint64 top = verticalScrollBar()->value();
    const auto at = std::upper_bound(m_tops.begin(), m_tops.begin() + count, top);
    // In the top margin the search gives -1, so page 0 is taken with a negative share. At scroll
    // value 0 and a margin of 8 it is -8 / height, which layOut() turns back into 0.
    const int page = std::clamp(int(at - m_tops.begin()) - 1, 0, count - 1);
    const qint64 height = std::max<qint64>(1, m_tops[size_t(page) + 1] - m_tops[size_t(page)]);
    return {page, double(top - m_tops[size_t(page)]) / double(height)};
}

void PdfPagesView::layOut(const Anchor &anchor)
{
    const int count = m_source && m_source->status() == PdfPageSource::Status::Ready ? m_source->pageCount() : 0;
    // At zoom 1 the page and both margins fill the viewport exactly, so nothing scrolls sideways:
    // 1000 less 8 and 8 gives 984, and zoom 2 gives 1968.
    const int room = std::max(1, viewport()->width() - m_margins.left() - m_margins.right());
    m_pageWidth = std::max(1, int(std::lround(room * m_zoom)));
    m_tops.assign(count > 0 ? size_t(count) + 1 : 0, 0);
    qint64 y = m_margins.top();
    for (int page = 0; page < count; ++page) {
        m_tops[size_t(page)] = y;
        const QSizeF points = m_source->pageSize(page);
        // Keeps the page's proportions: 612 by 792 points at a width of 984 gives 1273. A page
        // without a usable width becomes a square.
        const qint64 height =
            points.width() > 0 ? std::max<qint64>(1, std::llround(m_pageWidth * points.height() / points.width())) : m_pageWidth;
        y += height + m_spacing;
    }
    if (count > 0)
        m_tops[size_t(count)] = y;
    // The last page was followed by a spacing too; it is taken off before the bottom margin is
    // added.
    const qint64 columnHeight = count > 0 ? y - m_spacing + m_margins.bottom() : 0;

    QScrollBar *vertical = verticalScrollBar();
    vertical->setRange(0, int(std::clamp<qint64>(columnHeight - viewport()->height(), 0, INT_MAX)));
    vertical->setPageStep(viewport()->height());
    QScrollBar *horizontal = horizontalScrollBar();
    horizontal->setRange(0, std::max(0, columnWidth() - viewport()->width()));
    horizontal->setPageStep(viewport()->width());
    // The value comes after the ranges, because a scroll bar limits it to the range it has at that
    // moment. An anchor past the last page leaves the value as setRange() left it.
    if (count > 0 && anchor.page < count) {
        const qint64 height = m_tops[size_t(anchor.page) + 1] - m_tops[size_t(anchor.page)];
        vertical->setValue(int(std::clamp<qint64>(m_tops[size_t(anchor.page)] + std::llround(anchor.share * height), 0, INT_MAX)));
    }
    viewport()->update();
    askSoon();
}

int PdfPagesView::xOffset() const
{
    // Right to left, a wide page starts at its right edge.
    const QScrollBar *horizontal = horizontalScrollBar();
    return isRightToLeft() ? horizontal->maximum() - horizontal->value() : horizontal->value();
}

void PdfPagesView::paintEvent(QPaintEvent *event)
{
    QPainter painter(viewport());
    painter.fillRect(event->rect(), palette().brush(QPalette::Dark));
    const auto [first, last] = pagesInView();
    if (last < first)
        return;
    // From here on the painter works in column coordinates, so pageRect() can be used as it is.
    painter.translate(-xOffset(), -verticalScrollBar()->value());
    for (int page = first; page <= last; ++page) {
        const QRect sheet = pageRect(page);
        painter.fillRect(sheet, Qt::white);
        const auto it = m_images.constFind(page);
        if (it == m_images.cend())
            continue;
        // Only a picture made for another width is stretched, so only that one is smoothed.
        painter.setRenderHint(QPainter::SmoothPixmapTransform, it->width() != deviceWidth());
        painter.drawImage(sheet, *it);
    }
}

void PdfPagesView::askForPages()
{
    // A view not shown has no pages in view (nor its final width yet).
    if (!m_source || !viewport()->isVisible())
        return;
    const auto [first, last] = pagesInView();
    if (last < first)
        return;
    std::vector<PdfPageSource::Want> wanted;
    const int width = deviceWidth();
    // The bounds check lets the neighbours be added blindly at either end of the document.
    auto add = [&](int page) {
        if (page >= 0 && page < pageCount() && !isPageShown(page))
            wanted.push_back({page, width});
    };
    for (int page = first; page <= last; ++page)
        add(page);
    // The pages next to the view come before they are scrolled to.
    add(last + 1);
    add(first - 1);
    m_source->want(wanted);
}

void PdfPagesView::takePage(int page, const QImage &image, bool laidOut)
{
    QImage picture = image;
    picture.setDevicePixelRatio(devicePixelRatioF());
    m_images.insert(page, picture);
    // Taking the page out first keeps it in the list once, now as the most recent.
    m_recent.erase(std::remove(m_recent.begin(), m_recent.end(), page), m_recent.end());
    m_recent.push_back(page);
    // The pictures of pages far from the view go, the least recently shown first.
    const auto [first, last] = pagesInView();
    // With 3 pages in view at most 15 pictures are aimed at. Pages in view and their neighbours
    // are stepped over, so the limit can be exceeded rather than drop one of them.
    for (auto it = m_recent.begin(); int(m_images.size()) > kKeptPages + (last - first + 1) && it != m_recent.end();) {
        if (*it >= first - 1 && *it <= last + 1) {
            ++it;
            continue;
        }
        m_images.remove(*it);
        it = m_recent.erase(it);
    }
    if (laidOut) {
        layOut();
    } else {
        viewport()->update();
        // Pages in view still lacking their picture (one asked at another width, or
        // passed over while another was rendered) are asked again.
        askSoon();
    }
}

void PdfPagesView::resizeEvent(QResizeEvent *event)
{
    // Taken before the new layout, while m_tops still matches the old width.
    const Anchor kept = anchor();
    QAbstractScrollArea::resizeEvent(event);
    layOut(kept);
}

void PdfPagesView::showEvent(QShowEvent *event)
{
    QAbstractScrollArea::showEvent(event);
    // askForPages() does nothing while the viewport is hidden, so requests made before the show
    // have to be repeated.
    askSoon();
}

void PdfPagesView::scrollContentsBy(int, int)
{
    viewport()->update();
    askSoon();
}

void PdfPagesView::changeEvent(QEvent *event)
{
    QAbstractScrollArea::changeEvent(event);
    // The direction changes only xOffset(), so a repaint is enough and the layout stands.
    if (event->type() == QEvent::LayoutDirectionChange)
        viewport()->update();
}
