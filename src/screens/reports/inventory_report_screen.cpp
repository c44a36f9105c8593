/*
 * Builds the inventory report page: a period, an optional category with an optional item of it,
 * and a choice between A4 and the 80 mm roll. Categories are read once the event loop runs, and
 * choosing one starts a load of its items through the store reader. Both combo boxes keep an "all"
 * row at 0, so row n stands for entry n - 1 of the vector beside it, and each box must be refilled
 * together with its vector. create() copies the choices into a request for m_report, and refresh()
 * derives the look of the page from the form and the job.
 */
#include "screens/reports/inventory_report_screen.h"

#include "documents/inventory_pdf_generator.h"
#include "l10n/s.h"
#include "models/device.h"
#include "providers/app_provider.h"
#include "screens/reports/report_period_card.h"
#include "services/database_service.h"
#include "services/helpers/category_helper.h"
#include "services/inventory_report.h"
#include "services/store_reader.h"
#include "utils/log_categories.h"
#include "widgets/document_viewer_dialog.h"
#include "widgets/floating_message.h"
#include "widgets/invoice_preview.h"
#include "widgets/job_progress.h"
#include "widgets/shell_icons.h"
#include "widgets/spinner.h"
#include "widgets/theme.h"

#include <QComboBox>
#include <QDebug>
#include <QEvent>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QScrollArea>
#include <QStackedWidget>
#include <QTimer>
#include <QVBoxLayout>

using Theme::Swatch;

namespace {

const QColor kInventoryPurple(0x7b, 0x1f, 0xa2);

// The name serves both as the object name and as the style selector, which keeps the border off
// the labels inside, since QLabel is a QFrame too. The card is returned without a parent; adding
// it to a layout gives it one.
QFrame *inventoryCard(const QString &name)
{
    auto *card = new QFrame;
    card->setObjectName(name);
    card->setStyleSheet(QStringLiteral("QFrame#%1 { background: white; border-radius: 14px; border: 1px solid %2; }")
                            .arg(name, Theme::cssColor(Theme::shade(Swatch::Grey, 300))));
    return card;
}

// The object name is how retranslate() finds the heading again, as no member points to it. The
// text stays empty until then.
QLabel *inventoryHeading(const char *name)
{
    auto *label = new QLabel;
    label->setObjectName(QString::fromLatin1(name));
    label->setStyleSheet(QStringLiteral("font-size: 18px; font-weight: 700; color: %1; border: none;")
                             .arg(Theme::cssColor(Theme::primaryDark)));
    return label;
}

// The stretch pushes the trailing label to the far end of the row. The row has no parent yet, so
// the caller must add it to a layout.
QHBoxLayout *inventoryHeadingRow(ShellIcon icon, QLabel *title, QLabel *trailing = nullptr)
{
    auto *row = new QHBoxLayout;
    auto *iconLabel = new QLabel;
    iconLabel->setStyleSheet(QStringLiteral("border: none;"));
    iconLabel->setPixmap(ShellIcons::pixmap(icon, Theme::primaryDark, 22));
    row->addWidget(iconLabel);
    row->addWidget(title);
    row->addStretch(1);
    if (trailing)
        row->addWidget(trailing);
    return row;
}

} // namespace

// Widgets are created bare in the initialiser list, then named, styled and placed. Labels that are
// not members get object names, because retranslate() looks them up by those names.
InventoryReportScreen::InventoryReportScreen(AppProvider &app, QWidget *parent)
    : QWidget(parent)
    , m_app(app)
    , m_itemsContext(new QObject(this))
    , m_period(new ReportPeriodCard({"Report Period", "فترة التقرير"}))
    , m_categoryBox(new QComboBox)
    , m_itemStack(new QStackedWidget)
    , m_itemBox(new QComboBox)
    , m_formatA4(new QPushButton)
    , m_format80(new QPushButton)
    , m_generate(new QPushButton)
    , m_progress(new JobProgress(kInventoryPurple))
    , m_report(this)
{
    setObjectName(QStringLiteral("inventoryReportScreen"));
    connect(m_period, &ReportPeriodCard::changed, this, [this] { refresh(); });

    // Filters: a category and one of its items, both optional.
    auto *filters = inventoryCard(QStringLiteral("inventoryFiltersCard"));
    auto *optional = new QLabel;
    optional->setObjectName(QStringLiteral("inventoryOptional"));
    optional->setStyleSheet(QStringLiteral("font-size: 13px; color: %1; border: none;")
                                .arg(Theme::cssColor(Theme::shade(Swatch::Grey, 600))));
    const QString comboCss = QStringLiteral("QComboBox { font-size: 15px; padding: 8px 12px; min-height: 30px; background: white;"
                                            " border: 1px solid %1; border-radius: 10px; }")
                                 .arg(Theme::cssColor(Theme::shade(Swatch::Grey, 400)));
    m_categoryBox->setObjectName(QStringLiteral("inventoryCategory"));
    m_categoryBox->setStyleSheet(comboCss);
    m_itemBox->setObjectName(QStringLiteral("inventoryItem"));
    m_itemBox->setStyleSheet(comboCss);
    auto *itemsLoading = new QWidget;
    auto *loadingLayout = new QHBoxLayout(itemsLoading);
    loadingLayout->addWidget(new Spinner(kInventoryPurple, 24, itemsLoading), 0, Qt::AlignCenter);
    // The order of adding fixes the page numbers that chooseCategory() uses: 0 is the item box and
    // 1 the spinner.
    m_itemStack->addWidget(m_itemBox);
    m_itemStack->addWidget(itemsLoading);
    // Hidden along with its caption until a category is chosen, since items are listed only within
    // a category.
    m_itemStack->hide();
    auto *categoryCaption = new QLabel;
    categoryCaption->setObjectName(QStringLiteral("inventoryCategoryCaption"));
    auto *itemCaption = new QLabel;
    for (QLabel *caption : {categoryCaption, itemCaption})
        caption->setStyleSheet(QStringLiteral("font-size: 14px; color: %1; border: none;")
                                   .arg(Theme::cssColor(Theme::shade(Swatch::Grey, 700))));
    itemCaption->setObjectName(QStringLiteral("inventoryItemCaption"));
    auto *filtersLayout = new QVBoxLayout(filters);
    filtersLayout->setContentsMargins(20, 16, 20, 16);
    filtersLayout->setSpacing(8);
    filtersLayout->addLayout(inventoryHeadingRow(ShellIcon::Category, inventoryHeading("inventoryFiltersTitle"), optional));
    filtersLayout->addWidget(categoryCaption);
    filtersLayout->addWidget(m_categoryBox);
    filtersLayout->addSpacing(8);
    filtersLayout->addWidget(itemCaption);
    filtersLayout->addWidget(m_itemStack);
    itemCaption->setVisible(false);
    // The activated signal is sent only when the user picks a row, not when code changes it.
    // Refilling the box in loadCategories() therefore starts no item load, whereas
    // currentIndexChanged would fire on each refill.
    connect(m_categoryBox, &QComboBox::activated, this, [this](int index) { chooseCategory(index); });

    // Format: A4 or the 80 mm roll.
    auto *formats = inventoryCard(QStringLiteral("inventoryFormatCard"));
    auto *formatsLayout = new QVBoxLayout(formats);
    formatsLayout->setContentsMargins(20, 16, 20, 16);
    formatsLayout->setSpacing(12);
    formatsLayout->addLayout(inventoryHeadingRow(ShellIcon::ReceiptLong, inventoryHeading("inventoryFormatTitle")));
    auto *options = new QHBoxLayout;
    options->setSpacing(12);
    m_formatA4->setObjectName(QStringLiteral("inventoryFormatA4"));
    m_format80->setObjectName(QStringLiteral("inventoryFormat80"));
    for (QPushButton *option : {m_formatA4, m_format80}) {
        option->setMinimumHeight(72);
        option->setCursor(Qt::PointingHandCursor);
        options->addWidget(option, 1);
    }
    connect(m_formatA4, &QPushButton::clicked, this, [this] { setFormat(QStringLiteral("A4")); });
    connect(m_format80, &QPushButton::clicked, this, [this] { setFormat(QStringLiteral("80mm")); });
    formatsLayout->addLayout(options);

    // What the report holds (no figures).
    auto *previewRow = new QHBoxLayout;
    previewRow->setSpacing(12);
    // Four cards to match the four rows of text in retranslate(). Their order counts: both
    // retranslate() and refresh() address them by position.
    for (int i = 0; i < 4; ++i) {
        auto *card = new QLabel;
        card->setAlignment(Qt::AlignCenter);
        card->setMinimumHeight(70);
        card->setWordWrap(true);
        m_previewCards.push_back(card);
        previewRow->addWidget(card, 1);
    }

    m_generate->setObjectName(QStringLiteral("reportGenerate"));
    m_generate->setFixedHeight(56);
    m_generate->setCursor(Qt::PointingHandCursor);
    connect(m_generate, &QPushButton::clicked, this, [this] { create(); });
    connect(m_progress, &JobProgress::cancelRequested, this, &InventoryReportScreen::cancel);

    auto *content = new QWidget;
    auto *column = new QVBoxLayout(content);
    column->setContentsMargins(20, 20, 20, 20);
    column->setSpacing(20);
    column->addWidget(m_period);
    column->addWidget(filters);
    column->addWidget(formats);
    column->addLayout(previewRow);
    column->addStretch(1);
    auto *scroll = new QScrollArea;
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setWidget(content);
    scroll->setStyleSheet(QStringLiteral("QScrollArea { background: transparent; }"));
    content->setObjectName(QStringLiteral("inventoryContent"));
    // Limited to this widget by name, so that the cards inside keep their white background.
    content->setStyleSheet(QStringLiteral("QWidget#inventoryContent { background: transparent; }"));
    // The button (or the progress while generating) stays under the cards, which scroll.
    auto *footer = new QHBoxLayout;
    footer->setContentsMargins(20, 8, 20, 16);
    footer->addWidget(m_generate);
    footer->addWidget(m_progress);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(scroll, 1);
    layout->addLayout(footer);

    // Gives the box its "all" row from the start, so the page is usable before the categories have
    // been read.
    m_categoryBox->addItem(allCategoriesText());
    retranslate();
    // Puts the database read off until control returns to the event loop, so the constructor does
    // not wait for it. With the page as context object, the timer is dropped if the page is
    // destroyed first.
    QTimer::singleShot(0, this, [this] { loadCategories(); });
}

// The open preview goes with the page, and its file with it; a report still being
// written stops.
InventoryReportScreen::~InventoryReportScreen() = default;

// Reads the categories directly on the calling thread. A failure is logged and leaves the list
// empty, so the box offers only "All Categories" and a report can still be made for the whole
// stock.
void InventoryReportScreen::loadCategories()
{
    try {
        m_categories = m_app.databaseService().rows().categories().find();
    } catch (const std::exception &e) {
        qCWarning(lcReports).noquote() << "Error loading categories:" << e.what();
        m_categories.clear();
    }
    m_categoryBox->clear();
    m_categoryBox->addItem(allCategoriesText());
    // Rows are added in the order of the vector, one after the "all" row, which is what makes row
    // n match entry n - 1.
    for (const Category &c : m_categories)
        m_categoryBox->addItem(c.displayName());
    m_categoryBox->setCurrentIndex(0);
}

// Row 0 hides the item choice; a category row shows the spinner, loads that category's items and
// then swaps in the item box.
void InventoryReportScreen::chooseCategory(int index)
{
    // Emptied together before anything else, so that items of the previous category cannot be
    // taken for items of the new one. Until the load delivers, create() finds no item and the
    // report covers the whole category.
    m_categoryItems.clear();
    m_itemBox->clear();
    QLabel *caption = findChild<QLabel *>(QStringLiteral("inventoryItemCaption"));
    // The test for a positive index comes first because index - 1 is cast to an unsigned type: 0
    // would turn into a huge number. Row 3 gives m_categories[2].
    const bool chosen = index > 0 && size_t(index - 1) < m_categories.size();
    m_itemStack->setVisible(chosen);
    caption->setVisible(chosen);
    if (!chosen) {
        m_loadingItems = false;
        // A load still running delivers to nobody.
        delete m_itemsContext;
        // A fresh context must follow at once, because the next load is started with this pointer.
        m_itemsContext = new QObject(this);
        return;
    }
    const QString categoryId = m_categories[size_t(index - 1)].id.value_or(QString());
    m_loadingItems = true;
    m_itemStack->setCurrentIndex(1);
    // The first function does the reading and captures only the id, by value, so it needs nothing
    // of the page. The other two take the result or the error message and do touch the widgets,
    // which is why they are tied to m_itemsContext.
    m_app.storeReader().run<std::vector<Item>>(
        m_itemsContext,
        [categoryId](const StoreRows &rows) { return rows.items().ofCategory(categoryId); },
        [this](std::vector<Item> items) {
            m_categoryItems = std::move(items);
            // Cleared again before filling, so the rows match exactly the items just stored.
            m_itemBox->clear();
            m_itemBox->addItem(allItemsText());
            for (const Item &item : m_categoryItems)
                m_itemBox->addItem(item.displayName());
            m_itemBox->setCurrentIndex(0);
            m_loadingItems = false;
            m_itemStack->setCurrentIndex(0);
        },
        [this](const QString &message) {
            // On failure the box gets only its "all" row and the spinner goes, so the user can
            // still report on the whole category.
            m_loadingItems = false;
            m_itemBox->clear();
            m_itemBox->addItem(allItemsText());
            m_itemStack->setCurrentIndex(0);
            FloatingMessage::show(this, S::t("Error loading items: ", "خطأ في تحميل الأصناف: ") + message,
                                  FloatingMessage::Kind::Error);
        });
}

// Stores the text as given, without checking it. Both the button styles and the report request are
// derived from it, and refresh() makes the change visible.
void InventoryReportScreen::setFormat(const QString &format)
{
    m_format = format;
    refresh();
}

// Lets the page follow a language or direction change by itself. The style sheets set on the way
// cause events of other types, so this does not call itself in a loop.
void InventoryReportScreen::changeEvent(QEvent *event)
{
    if (event->type() == QEvent::LanguageChange || event->type() == QEvent::LayoutDirectionChange)
        retranslate();
    QWidget::changeEvent(event);
}

// The refresh brings the button and progress in line with the job after the cancel request.
void InventoryReportScreen::cancel()
{
    m_report.cancel();
    refresh();
}

QString InventoryReportScreen::allCategoriesText()
{
    return S::t("All Categories", "جميع الفئات");
}

QString InventoryReportScreen::allItemsText()
{
    return S::t("All Items in Category", "جميع أصناف الفئة");
}

// Changes the texts in place instead of refilling the boxes, because clearing a box would lose the
// chosen row.
void InventoryReportScreen::retranslate()
{
    m_progress->retranslate();
    m_period->retranslate();
    // A label that cannot be found is skipped silently, so an object name changed in the
    // constructor must be changed here as well or its text stays empty.
    const auto setText = [this](const char *name, const QString &text) {
        if (auto *label = findChild<QLabel *>(QString::fromLatin1(name)))
            label->setText(text);
    };
    setText("inventoryOptional", S::t("Optional", "اختياري"));
    setText("inventoryCategoryCaption", S::t("Select Category", "اختر الفئة"));
    setText("inventoryItemCaption", S::t("Select Item", "اختر الصنف"));
    setText("inventoryFiltersTitle", S::t("Report Filters", "مرشحات التقرير"));
    setText("inventoryFormatTitle", S::t("Report Format", "تنسيق التقرير"));
    m_categoryBox->setPlaceholderText(S::t("Select Category", "اختر الفئة"));
    m_categoryBox->setToolTip(S::t("Select Category", "اختر الفئة"));
    m_itemBox->setToolTip(S::t("Select Item", "اختر الصنف"));
    m_formatA4->setText(S::t("A4\nStandard A4 Format", "A4\nتنسيق A4 القياسي"));
    m_format80->setText(S::t("80mm\nReceipt Format", "80 مم\nتنسيق الإيصال"));
    // Each row holds the English title, the English subtitle, the Arabic title and the Arabic
    // subtitle. That is why the calls below pair column 0 with 2 and column 1 with 3.
    const char *previews[4][4] = {{"Current Stock", "By Primary Unit", "المخزون الحالي", "بالوحدة الأساسية"},
                                  {"Sales Analysis", "Count & Total", "تحليل المبيعات", "العدد والإجمالي"},
                                  {"Purchase Analysis", "Count & Total", "تحليل المشتريات", "العدد والإجمالي"},
                                  {"Category Summary", "Totals by Category", "ملخص الفئات", "الإجماليات حسب الفئة"}};
    // The cards show rich text, so the words are escaped first; otherwise the ampersand in "Count
    // & Total" would be read as markup.
    for (size_t i = 0; i < m_previewCards.size() && i < 4; ++i)
        m_previewCards[i]->setText(QStringLiteral("<b>%1</b><br><span style='font-size:12px'>%2</span>")
                                       .arg(S::t(previews[i][0], previews[i][2]).toHtmlEscaped(),
                                            S::t(previews[i][1], previews[i][3]).toHtmlEscaped()));
    // The pickers' names in the language, the choice kept.
    if (m_categoryBox->count() > 0)
        m_categoryBox->setItemText(0, allCategoriesText());
    // Bounded by the vector and by the box, since row i + 1 must exist before it is renamed.
    for (size_t i = 0; i < m_categories.size() && int(i) + 1 < m_categoryBox->count(); ++i)
        m_categoryBox->setItemText(int(i) + 1, m_categories[i].displayName());
    if (m_itemBox->count() > 0)
        m_itemBox->setItemText(0, allItemsText());
    // While items are loading, both the vector and the box are empty and nothing is renamed here.
    for (size_t i = 0; i < m_categoryItems.size() && int(i) + 1 < m_itemBox->count(); ++i)
        m_itemBox->setItemText(int(i) + 1, m_categoryItems[i].displayName());
    refresh();
}

// Restyles the page from the period, the format and the job. It only reads that state, so calling
// it more often than needed does no harm.
void InventoryReportScreen::refresh()
{
    const bool ready = m_period->isComplete();
    const bool generating = m_report.running();

    const QString purple = Theme::cssColor(kInventoryPurple);
    const QString blue = Theme::cssColor(Theme::shade(Swatch::Blue, 700));
    const QString grey = Theme::cssColor(Theme::shade(Swatch::Grey, 500));
    for (QPushButton *option : {m_formatA4, m_format80}) {
        // Compares two yes-or-no answers, so exactly one button is chosen. If isA4() says true,
        // the A4 button gives true == true and the other false == true; if it says false, the 80
        // mm button matches with false == false.
        const bool chosen = (option == m_formatA4) == InventoryPdfGenerator::isA4(m_format);
        option->setStyleSheet(QStringLiteral("QPushButton { font-size: 15px; font-weight: 600; color: %1; background: %2;"
                                             " border: %3px solid %1; border-radius: 12px; padding: 6px 14px;"
                                             " text-align: center; }")
                                  .arg(chosen ? blue : grey,
                                       chosen ? Theme::cssColor(Theme::shade(Swatch::Blue, 50)) : QStringLiteral("white"),
                                       chosen ? QStringLiteral("2") : QStringLiteral("1")));
    }
    for (size_t i = 0; i < m_previewCards.size(); ++i) {
        // Grey wins for all cards until the period is complete; after that the first card turns
        // purple and the rest blue.
        const QString colour = !ready ? grey : i == 0 ? purple : blue;
        m_previewCards[i]->setStyleSheet(
            QStringLiteral("QLabel { color: %1; background: white; border: 1px solid %1; border-radius: 12px; padding: 8px; font-size: 14px; }")
                .arg(colour));
    }

    // While a report is written its progress stands in the button's place.
    m_generate->setVisible(!generating);
    m_progress->follow(m_report.job().token());
    m_generate->setEnabled(ready && !generating);
    // The running job is tested first because the period normally stays complete while a report is
    // being written. The format name is put into the sentence after the language is chosen, giving
    // for example "Generate A4 Report".
    if (generating)
        m_generate->setText(S::t("Generating ...", "جارٍ الإنشاء..."));
    else if (ready)
        m_generate->setText(S::t(QStringLiteral("Generate %1 Report"), QStringLiteral("إنشاء تقرير %1"))
                                .arg(InventoryPdfGenerator::isA4(m_format) ? QStringLiteral("A4") : S::t("80mm", "80 مم")));
    else
        m_generate->setText(S::t("Select Date Range First", "اختر نطاق التاريخ أولاً"));
    m_generate->setIcon(ShellIcons::pixmap(ready ? ShellIcon::Analytics : ShellIcon::Lock, Qt::white, 22));
    // Centred: right to left, Fusion draws the text of a button with an icon at its end.
    m_generate->setStyleSheet(QStringLiteral("QPushButton { background: %1; color: white; font-size: 16px; font-weight: 700;"
                                             " border: none; border-radius: 12px; padding: 0 14px; text-align: center; }"
                                             " QPushButton:disabled { background: %2; color: %3; }")
                                  .arg(purple, generating ? purple : Theme::cssColor(Theme::shade(Swatch::Grey, 300)),
                                       generating ? QStringLiteral("white") : Theme::cssColor(Theme::shade(Swatch::Grey, 600))));
}

// Returns false without starting when the period does not pass, a job is already running, or the
// device or user is absent. True means only that writing has begun.
bool InventoryReportScreen::create()
{
    // check() stands first, so the form is checked even if a job is running.
    if (!m_period->check() || m_report.running())
        return false;
    // Both are dereferenced below, so the method has to stop here when either is absent.
    if (!m_app.device() || !m_app.user()) {
        InvoicePreview::failed(this, QStringLiteral("No device record or signed-in user"));
        return false;
    }

    InventoryReport::Request request;
    request.first = *m_period->start();
    request.last = *m_period->end();
    // Row 0, or no current row, leaves the category unset, which means all categories. Row 2 puts
    // m_categories[1] into the request.
    const int category = m_categoryBox->currentIndex();
    if (category > 0 && size_t(category - 1) < m_categories.size())
        request.category = m_categories[size_t(category - 1)];
    const int item = m_itemBox->currentIndex();
    // An item counts only together with a category. During a load the item box is empty and its
    // current index is -1, so the item stays unset.
    if (request.category && item > 0 && size_t(item - 1) < m_categoryItems.size())
        request.item = m_categoryItems[size_t(item - 1)];
    request.format = m_format;
    // Device, user name and request are captured by value, so the report is written from the
    // choices as they stood at this moment, even if the form changes meanwhile.
    const Device device = *m_app.device();
    const QString userName = m_app.user()->name;
    // The report before goes now, and its file with it.
    m_report.start(
        m_app,
        [request, device, userName](const StoreRows &rows, const QString &path, JobToken &job, PdfParts &parts) {
            return InventoryReport::write(rows, device, request, userName, path, &job, &parts);
        },
        [this] { refresh(); });
    // Swaps the button for the progress right away, without waiting for the callback passed to
    // start().
    refresh();
    return true;
}
