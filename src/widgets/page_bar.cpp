#include "widgets/page_bar.h"

#include "widgets/face_button.h"
#include "widgets/theme.h"
#include "l10n/s.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>

#include <algorithm>

namespace {

constexpr int kMaxAroundCurrent = 13;

bool contains(const std::vector<int> &list, int page)
{
    return std::find(list.begin(), list.end(), page) != list.end();
}

} // namespace

std::vector<int> PageBar::generatePages(int c, int t)
{
    std::vector<int> pages{c};
    for (int p = c - 7; p <= c - 1; ++p)
        if (p >= 1)
            pages.push_back(p);
    for (int p = c + 1; p <= c + 8 && int(pages.size()) < kMaxAroundCurrent; ++p)
        if (p <= t)
            pages.push_back(p);
    if (c > t - 7) {
        for (int p = c - 12; p <= c - 1 && int(pages.size()) < kMaxAroundCurrent; ++p)
            if (p >= 1 && !contains(pages, p))
                pages.push_back(p);
    } else if (c < 7 && t > 6) {
        // The first pages have fewer than seven before them: fill with later ones.
        for (int p = c + 9; p < t && int(pages.size()) < kMaxAroundCurrent; ++p)
            if (!contains(pages, p))
                pages.push_back(p);
    }
    if (!contains(pages, 1))
        pages.push_back(1);
    if (t > 0 && !contains(pages, t))
        pages.push_back(t);
    std::sort(pages.begin(), pages.end());
    return pages;
}

PageBar::PageBar(QWidget *parent)
    : QWidget(parent)
    , m_previous(new FaceButton)
    , m_next(new FaceButton)
    , m_pageRow(new QWidget)
    , m_pageLayout(new QHBoxLayout(m_pageRow))
    , m_count(new QLabel)
{
    setObjectName(QStringLiteral("pageBar"));
    m_previous->setObjectName(QStringLiteral("previousPage"));
    m_next->setObjectName(QStringLiteral("nextPage"));
    m_count->setObjectName(QStringLiteral("totalCount"));
    m_count->setAlignment(Qt::AlignCenter);
    m_count->setMinimumHeight(40);
    m_count->setStyleSheet(QStringLiteral("QLabel { border: 1px solid %1; border-radius: 8px; padding: 0 12px;"
                                          " font-weight: 600; color: %2; }")
                               .arg(Theme::cssColor(Theme::shade(Theme::Swatch::Grey, 400)),
                                    Theme::cssColor(Theme::shade(Theme::Swatch::Grey, 800))));
    m_pageLayout->setContentsMargins(0, 0, 0, 0);
    m_pageLayout->setSpacing(4);

    auto *layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 6, 0, 6);
    layout->setSpacing(8);
    layout->addStretch(1);
    layout->addWidget(m_previous);
    layout->addWidget(m_pageRow);
    layout->addWidget(m_next);
    layout->addWidget(m_count);
    layout->addStretch(1);

    connect(m_previous, &QPushButton::clicked, this, [this] {
        if (m_currentPage > 1)
            request(m_currentPage - 1);
    });
    connect(m_next, &QPushButton::clicked, this, [this] {
        if (m_currentPage < m_totalPages)
            request(m_currentPage + 1);
    });
    retranslate();
    rebuild();
}

void PageBar::setPages(int currentPage, int totalPages, int totalCount, bool moreFollow)
{
    m_currentPage = currentPage;
    m_totalPages = totalPages;
    m_totalCount = totalCount;
    m_moreFollow = moreFollow;
    rebuild();
}

QString PageBar::countText(int totalCount, bool moreFollow)
{
    return QString::number(totalCount) + (moreFollow ? QStringLiteral("+") : QString());
}

void PageBar::retranslate()
{
    m_previous->setText(S::t("Previous", "السابق"));
    m_next->setText(S::t("Next", "التالي"));
}

void PageBar::request(int page)
{
    if (page != m_currentPage)
        Q_EMIT pageChanged(page);
}

void PageBar::styleButton(FaceButton *button, bool dimmed, bool current)
{
    // A style sheet set polishes the button anew (the most of a bar's time when every
    // button took one at each page): set only when the button's look changes.
    const int look = 1 | (dimmed ? 2 : 0) | (current ? 4 : 0);
    if (button->property("look").toInt() == look)
        return;
    button->setProperty("look", look);
    QColor fill = Theme::primary;
    if (dimmed)
        fill.setAlphaF(0.6);
    button->setProperty("dimmed", dimmed);
    button->setMinimumHeight(40);
    button->setCursor(Qt::PointingHandCursor);
    // The style sheet gives the button its size and font; the button paints its face.
    button->setStyleSheet(QStringLiteral("QPushButton { background: %1; color: white; border: none; border-radius: 8px;"
                                         " padding: 6px 14px; font-weight: %2; min-width: 16px; }")
                              .arg(fill.name(QColor::HexArgb), current ? QStringLiteral("800") : QStringLiteral("500")));
    button->setLook({fill, QColor(), 8, Qt::white});
}

void PageBar::rebuild()
{
    m_pages = generatePages(m_currentPage, m_totalPages);
    // The page buttons are kept and given other pages; only those lacking are made, and
    // those left over are hidden (and unnamed) until more pages are shown.
    while (m_pageButtons.size() < m_pages.size()) {
        auto *button = new FaceButton;
        connect(button, &QPushButton::clicked, this, [this, button] { request(button->property("page").toInt()); });
        m_pageLayout->addWidget(button);
        m_pageButtons.push_back(button);
    }
    for (size_t i = 0; i < m_pageButtons.size(); ++i) {
        FaceButton *button = m_pageButtons[i];
        if (i >= m_pages.size()) {
            button->setObjectName(QString());
            button->hide();
            continue;
        }
        const int page = m_pages[i];
        button->setProperty("page", page);
        button->setObjectName(QStringLiteral("page_%1").arg(page));
        button->setText(QString::number(page));
        styleButton(button, page == m_currentPage, page == m_currentPage);
        // Shown now with the bar rather than at the next turn of the event loop (as a
        // layout shows it), so that the bar is laid out before it is painted again.
        button->show();
    }
    styleButton(m_previous, m_currentPage < 2, false);
    styleButton(m_next, m_currentPage >= m_totalPages, false);
    m_count->setText(countText(m_totalCount, m_moreFollow));
}
