#pragma once

#include "widgets/pdf_page_source.h"

#include <QAbstractScrollArea>
#include <QHash>
#include <QImage>
#include <QMargins>
#include <QPointer>

#include <utility>
#include <vector>

class QTimer;

// The pages of a PDF one under another in a scrolling column, each as wide as the view
// (or a multiple of that when zoomed in), rendered on the preview thread as they come
// into view. The column is laid out from the sizes the source knows, and only the
// pages in view and the ones next to them are asked for, so that a document of
// thousands of pages opens and scrolls like one of two. A page not rendered yet shows as
// a blank sheet; one rendered for another width is drawn scaled until its new picture
// comes. The pages are asked for whenever what is in view changes (a scroll, a drag of
// the scroll bar, a new layout) and again as each picture comes while a page in view
// lacks its own: never only when the view happens to be painted.
class PdfPagesView : public QAbstractScrollArea
{
    Q_OBJECT

public:
    // The pictures kept of pages out of view.
    static constexpr int kKeptPages = 12;

    explicit PdfPagesView(QWidget *parent = nullptr);

    // The source is not owned; the view follows its opening and its pages.
    void setSource(PdfPageSource *source);
    PdfPageSource *source() const { return m_source; }

    // 1: each page as wide as the view; 2: twice as wide.
    double zoom() const { return m_zoom; }
    void setZoom(double zoom);
    void setPageSpacing(int spacing);
    void setDocumentMargins(const QMargins &margins);

    // The page under the upper part of the view (0 without pages).
    int currentPage() const;
    void scrollToPage(int page);
    // Where the page stands in the laid-out column, in the column's own coordinates.
    QRect pageRect(int page) const;
    // The first and last page in view; (0, -1) without pages.
    std::pair<int, int> pagesInView() const;
    // Whether the page's picture for the present width is there.
    bool isPageShown(int page) const;

protected:
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void showEvent(QShowEvent *event) override;
    void scrollContentsBy(int dx, int dy) override;
    void changeEvent(QEvent *event) override;

private:
    struct Anchor
    {
        int page = 0;
        double share = 0; // how far down the page the view's top stands
    };
    Anchor anchor() const;
    // Lays out the column again, keeping the anchored page where it stood.
    void layOut(const Anchor &anchor);
    void layOut() { layOut(anchor()); }
    int pageCount() const;
    int columnWidth() const;
    int deviceWidth() const;
    int xOffset() const;
    void askForPages();
    // Asks for the pages at the next turn of the event loop (once for many changes).
    void askSoon();
    void takePage(int page, const QImage &image, bool laidOut);

    QPointer<PdfPageSource> m_source;
    QTimer *m_ask = nullptr;
    double m_zoom = 1.0;
    int m_spacing = 8;
    QMargins m_margins{8, 8, 8, 8};
    int m_pageWidth = 0;         // of every page, in logical pixels
    std::vector<qint64> m_tops;  // each page's top, then the column's bottom
    QHash<int, QImage> m_images; // the pictures kept
    std::vector<int> m_recent;   // their pages, the most recently shown last
};
