#pragma once

#include <QWidget>

#include <vector>

class FaceButton;
class QHBoxLayout;
class QLabel;
class QPushButton;

// The bar under a paged list: "Previous", page-number buttons around the current page,
// "Next" and the number of records ("24+" when more follow than were counted). It holds no state of its own: the list keeps the
// current page, is told of the page the user picks (pageChanged, only ever with a page
// other than the current one) and sets the new page on the bar.
class PageBar : public QWidget
{
    Q_OBJECT

public:
    explicit PageBar(QWidget *parent = nullptr);

    // The page numbers shown as buttons, ascending: the current page, up to seven before
    // it and the pages after it up to 13 numbers (more before it on the last pages, more
    // after it on the first ones), plus the first and the last page.
    static std::vector<int> generatePages(int currentPage, int totalPages);

    // `moreFollow`: the records were counted only up to the current page, and more follow
    // it (the count reads "<totalCount>+", the last page offered is the next one).
    void setPages(int currentPage, int totalPages, int totalCount, bool moreFollow = false);
    int currentPage() const { return m_currentPage; }
    int totalPages() const { return m_totalPages; }
    int totalCount() const { return m_totalCount; }
    bool moreFollow() const { return m_moreFollow; }
    // "12", or "12+" when more follow.
    static QString countText(int totalCount, bool moreFollow);
    // The numbers of the page buttons shown.
    const std::vector<int> &shownPages() const { return m_pages; }

public Q_SLOTS:
    void retranslate();

Q_SIGNALS:
    void pageChanged(int page);

private:
    void rebuild();
    void request(int page);
    static void styleButton(FaceButton *button, bool dimmed, bool current);

    int m_currentPage = 1;
    int m_totalPages = 0;
    int m_totalCount = 0;
    bool m_moreFollow = false;
    std::vector<int> m_pages;
    std::vector<FaceButton *> m_pageButtons; // the first m_pages.size() show m_pages
    FaceButton *m_previous;
    FaceButton *m_next;
    QWidget *m_pageRow;
    QHBoxLayout *m_pageLayout;
    QLabel *m_count;
};
