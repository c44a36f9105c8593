#include "screens/catalog/catalog_list_screen.h"

#include "l10n/s.h"
#include "screens/router.h"
#include "widgets/entrance_effect.h"
#include "widgets/floating_message.h"
#include "widgets/line_icons.h"
#include "widgets/list_page_parts.h"
#include "widgets/overlay_dialog.h"
#include "widgets/page_bar.h"
#include "widgets/spinner.h"
#include "widgets/theme.h"
#include "widgets/title_bar.h"
#include "widgets/title_bar_links.h"

#include <QComboBox>
#include <QDebug>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QVBoxLayout>

#include <exception>

using Theme::Swatch;

QString CatalogListScreen::Text::shown() const
{
    return S::t(english, arabic);
}

const std::vector<CatalogListScreen::SortOption> &CatalogListScreen::sortOptions()
{
    // Ids grow with the time of creation: the newest first is the highest id first.
    static const std::vector<SortOption> options = {
        {{"Newest First", "الأحدث أولاً"}, "id DESC"},
        {{"Oldest First", "الأقدم أولاً"}, "id ASC"},
        {{"Name A-Z", "الاسم من أ - ي"}, "name ASC"},
        {{"Name Z-A", "الاسم من ي - أ"}, "name DESC"},
    };
    return options;
}

int CatalogListScreen::pageCount(int total, int pageSize)
{
    return total <= 0 || pageSize <= 0 ? 0 : (total + pageSize - 1) / pageSize;
}

QString CatalogListScreen::likePattern(const QString &text)
{
    return QStringLiteral("%") + text + QStringLiteral("%");
}

int CatalogListScreen::totalFromPage(int offset, int shown, int pageSize)
{
    if (shown < pageSize && (shown > 0 || offset == 0))
        return offset + shown;
    return -1;
}

CatalogListScreen::CatalogListScreen(AppProvider &app, Router &router, const QString &name, int pageSize, Texts texts,
                                     std::vector<Column> columns, QWidget *parent)
    : QWidget(parent), m_app(app), m_name(name), m_pageSize(pageSize), m_texts(texts), m_columns(std::move(columns)),
      m_titleBar(new TitleBar(QString(), true, false, true, this))
{
    setObjectName(name + QStringLiteral("Screen"));
    TitleBarLinks::attach(*m_titleBar, app, router);

    m_content = new QWidget(this);
    m_content->setObjectName(QStringLiteral("catalogBody"));
    m_content->setAutoFillBackground(true);
    QPalette palette = m_content->palette();
    palette.setColor(QPalette::Window, Theme::shade(Swatch::Grey, 100));
    m_content->setPalette(palette);

    auto *table = new QFrame;
    table->setObjectName(QStringLiteral("catalogTable"));
    table->setStyleSheet(QStringLiteral("QFrame#catalogTable { background: white; border-radius: 12px; border: 1px solid %1; }")
                             .arg(Theme::cssColor(Theme::shade(Swatch::Grey, 300))));
    m_rows = new QWidget;
    m_rows->setObjectName(QStringLiteral("catalogRows"));
    m_rows->setStyleSheet(QStringLiteral("QWidget#catalogRows { background: white; }"));
    m_rowsLayout = new QVBoxLayout(m_rows);
    m_rowsLayout->setContentsMargins(0, 0, 0, 0);
    m_rowsLayout->setSpacing(0);
    m_rowsLayout->addStretch(1);
    auto *scroll = new QScrollArea;
    scroll->setObjectName(QStringLiteral("catalogScroll"));
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setWidgetResizable(true);
    scroll->setWidget(m_rows);
    m_scroll = scroll;

    m_loadingText = new QLabel;
    m_loadingBox = ListPageParts::loadingBox(Theme::primary, m_loadingText);

    m_placeholder = buildPlaceholder();
    m_placeholder->hide();

    auto *tableLayout = new QVBoxLayout(table);
    tableLayout->setContentsMargins(1, 1, 1, 1);
    tableLayout->setSpacing(0);
    tableLayout->addWidget(buildHeaderRow());
    tableLayout->addWidget(scroll, 1);
    tableLayout->addWidget(m_loadingBox, 1);
    tableLayout->addWidget(m_placeholder, 1);

    m_pageBar = new PageBar;
    m_pageBar->hide();
    connect(m_pageBar, &PageBar::pageChanged, this, [this](int page) { setPage(page); });

    auto *bodyLayout = new QVBoxLayout(m_content);
    bodyLayout->setContentsMargins(20, 16, 20, 12);
    bodyLayout->setSpacing(12);
    bodyLayout->addWidget(buildToolRow());
    bodyLayout->addWidget(table, 1);
    bodyLayout->addWidget(m_pageBar);

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(m_titleBar);
    layout->addWidget(m_content, 1);
}

QWidget *CatalogListScreen::buildToolRow()
{
    auto *row = new QWidget;
    m_search = ListPageParts::searchField(Theme::primary);
    connect(m_search, &QLineEdit::textChanged, this, [this] {
        m_currentPage = 1;
        loadData();
    });

    m_sort = ListPageParts::sortChoice(ListPageParts::clausesOf(sortOptions()), 170);
    connect(m_sort, &QComboBox::activated, this, [this](int index) { setSortIndex(index); });

    m_totalLabel = ListPageParts::totalBadge(Theme::shade(Swatch::Blue, 50), Theme::primaryDark);

    m_add = ListPageParts::addButton(QStringLiteral("addButton"), LineIcons::icon(LineIcon::Add, Qt::white, 20),
                                     Theme::primary, "disabled", Theme::primaryLight);
    connect(m_add, &QPushButton::clicked, this, [this] { openAddForm(); });

    auto *layout = new QHBoxLayout(row);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(12);
    layout->addWidget(m_search, 3);
    m_toolLayout = layout;
    layout->addWidget(m_sort, 1);
    layout->addWidget(m_totalLabel);
    layout->addWidget(m_add);
    return row;
}

QWidget *CatalogListScreen::buildHeaderRow()
{
    auto *header = new QFrame;
    header->setObjectName(QStringLiteral("catalogHeader"));
    header->setStyleSheet(QStringLiteral("QFrame#catalogHeader { background: %1; border-top-left-radius: 12px;"
                                         " border-top-right-radius: 12px; }")
                              .arg(Theme::cssColor(Theme::primary)));
    header->setMinimumHeight(48);
    auto *layout = new QHBoxLayout(header);
    layout->setContentsMargins(8, 0, 8, 0);
    layout->setSpacing(0);
    for (size_t i = 0; i < m_columns.size(); ++i) {
        auto *title = new QLabel;
        title->setObjectName(QStringLiteral("column_%1").arg(i));
        title->setStyleSheet(QStringLiteral("color: white; font-weight: 700; font-size: 14px; background: transparent;"));
        title->setAlignment(m_columns[i].alignment | Qt::AlignVCenter);
        title->setIndent(m_columns[i].alignment & Qt::AlignHCenter ? 0 : 4);
        title->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
        layout->addWidget(title, m_columns[i].weight);
        m_headers.append(title);
    }
    return header;
}

QWidget *CatalogListScreen::buildPlaceholder()
{
    auto *box = new QWidget;
    box->setObjectName(QStringLiteral("emptyPlaceholder"));
    auto *layout = new QVBoxLayout(box);
    layout->setSpacing(10);
    auto *symbol = new QLabel;
    symbol->setPixmap(CatalogCells::icon(m_texts.icon, Theme::shade(Swatch::Grey, 400), 72));
    m_placeholderTitle = new QLabel;
    m_placeholderTitle->setObjectName(QStringLiteral("emptyTitle"));
    m_placeholderTitle->setStyleSheet(QStringLiteral("font-size: 18px; font-weight: 700; color: %1;")
                                          .arg(Theme::cssColor(Theme::shade(Swatch::Grey, 700))));
    m_placeholderText = new QLabel;
    m_placeholderText->setObjectName(QStringLiteral("emptyText"));
    m_placeholderText->setStyleSheet(QStringLiteral("font-size: 14px; color: %1;")
                                         .arg(Theme::cssColor(Theme::shade(Swatch::Grey, 600))));
    m_placeholderButton = new QPushButton;
    m_placeholderButton->setObjectName(QStringLiteral("emptyAddButton"));
    m_placeholderButton->setIcon(LineIcons::icon(LineIcon::Add, Qt::white, 20));
    m_placeholderButton->setCursor(Qt::PointingHandCursor);
    m_placeholderButton->setMinimumHeight(40);
    m_placeholderButton->setStyleSheet(m_add ? m_add->styleSheet() : QString());
    connect(m_placeholderButton, &QPushButton::clicked, this, [this] { openAddForm(); });
    layout->addStretch(1);
    layout->addWidget(symbol, 0, Qt::AlignHCenter);
    layout->addWidget(m_placeholderTitle, 0, Qt::AlignHCenter);
    layout->addWidget(m_placeholderText, 0, Qt::AlignHCenter);
    layout->addSpacing(6);
    layout->addWidget(m_placeholderButton, 0, Qt::AlignHCenter);
    layout->addStretch(1);
    return box;
}

void CatalogListScreen::insertTool(QWidget *tool, int stretch)
{
    m_toolLayout->insertWidget(1, tool, stretch);
}

QString CatalogListScreen::searchText() const
{
    return m_search->text();
}

void CatalogListScreen::retranslate()
{
    m_titleBar->setName(m_texts.title.shown());
    m_search->setPlaceholderText(S::t("Search...", "بحث..."));
    for (int i = 0; i < int(sortOptions().size()); ++i)
        m_sort->setItemText(i, sortOptions()[size_t(i)].label.shown());
    m_totalLabel->setText(S::t("Total", "الإجمالي") + QStringLiteral(": ") + QString::number(m_total));
    m_add->setText(m_texts.addButton.shown());
    for (size_t i = 0; i < m_columns.size(); ++i)
        m_headers[int(i)]->setText(m_columns[i].title.shown());
    m_loadingText->setText(S::t("Loading data...", "جارٍ تحميل البيانات..."));
    const QString word = m_texts.word.shown();
    m_placeholderTitle->setText(S::t(QStringLiteral("No ") + word + QStringLiteral(" found"),
                                     QStringLiteral("لم يتم العثور على ") + word));
    m_placeholderText->setText(S::t(QStringLiteral("Start by adding your first ") + word,
                                    QStringLiteral("ابدأ بإضافة أول ") + word + QStringLiteral(" لك")));
    m_placeholderButton->setText(m_texts.addButton.shown());
    m_placeholderButton->setStyleSheet(m_add->styleSheet());
}

void CatalogListScreen::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    if (m_shownOnce)
        return;
    m_shownOnce = true;
    retranslate();
    EntranceEffect::Motion fade;
    fade.durationMs = 600;
    fade.curve = QEasingCurve::InOutCubic;
    fade.opacity = 0.0;
    EntranceEffect::play(m_content, fade);
    loadData();
}

void CatalogListScreen::setLoading(bool loading)
{
    m_loading = loading;
    m_loadingBox->setVisible(loading);
    if (loading) {
        m_scroll->hide();
        m_placeholder->hide();
        m_pageBar->hide();
    }
}

void CatalogListScreen::loadData()
{
    if (!m_ready) {
        try {
            m_ready = prepare();
        } catch (const std::exception &error) {
            qWarning().noquote() << "Error preparing the list:" << error.what();
            FloatingMessage::show(this, QString::fromUtf8(error.what()), FloatingMessage::Kind::Error);
        }
        if (!m_ready) {
            showRows(0);
            return;
        }
    }
    setLoading(true);
    const Filter currentFilter = filter();
    ListOptions options;
    options.limit = m_pageSize;
    options.offset = (m_currentPage - 1) * m_pageSize;
    options.orderBy = m_orderBy.toStdString();
    int shown = 0;
    try {
        shown = fetch(currentFilter, options);
        const int known = totalFromPage(*options.offset, shown, m_pageSize);
        const int total = known >= 0 ? known : count(currentFilter);
        // A deletion can empty the last page: step back to the page that now is the last.
        if (shown == 0 && m_currentPage > 1 && total > 0) {
            m_currentPage = pageCount(total, m_pageSize);
            options.offset = (m_currentPage - 1) * m_pageSize;
            shown = fetch(currentFilter, options);
        }
        m_total = total;
    } catch (const std::exception &error) {
        qWarning().noquote() << "Error loading the list:" << error.what();
        shown = 0;
        FloatingMessage::show(this, QString::fromUtf8(error.what()), FloatingMessage::Kind::Error);
    }
    setLoading(false);
    showRows(shown);
    m_totalLabel->setText(S::t("Total", "الإجمالي") + QStringLiteral(": ") + QString::number(m_total));
}

void CatalogListScreen::showRows(int count)
{
    while (m_rowsLayout->count() > 1) {
        QLayoutItem *item = m_rowsLayout->takeAt(0);
        delete item->widget();
        delete item;
    }
    std::vector<int> weights;
    for (const Column &column : m_columns)
        weights.push_back(column.weight);
    for (int i = 0; i < count; ++i)
        m_rowsLayout->insertWidget(i, new CatalogRow(i, cells(i), weights, rowHeight()));
    m_scroll->setVisible(count > 0);
    m_placeholder->setVisible(count == 0);
    const bool showBar = !m_loading && count > 0;
    if (showBar)
        m_pageBar->setPages(m_currentPage, pageCount(m_total, m_pageSize), m_total);
    m_pageBar->setVisible(showBar);
}

void CatalogListScreen::setPage(int page)
{
    m_currentPage = std::max(1, page);
    loadData();
}

void CatalogListScreen::setSortIndex(int index)
{
    if (index < 0 || index >= int(sortOptions().size()))
        return;
    if (m_sort->currentIndex() != index)
        m_sort->setCurrentIndex(index);
    m_orderBy = QString::fromLatin1(sortOptions()[size_t(index)].clause);
    m_currentPage = 1;
    loadData();
}

void CatalogListScreen::reloadWhenClosed(QObject *dialog, bool onlyWithValue)
{
    auto *overlay = qobject_cast<OverlayDialog *>(dialog);
    if (!overlay)
        return;
    connect(overlay, &OverlayDialog::closedWith, this, [this, onlyWithValue](std::optional<bool> value) {
        if (!onlyWithValue || (value && *value))
            loadData();
    });
}
