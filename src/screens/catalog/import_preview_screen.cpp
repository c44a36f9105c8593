/*
 * Builds four stacked pages once, then drives them from a few state members: the loading flag, the
 * file's header, an error text, the chosen conflict rule, the progress and the result. Apart from
 * progress ticks, which touch just the ring and its label, a change of state ends in refresh(),
 * which derives the visible page, the footer and the choice marks. Control runs from loadHeader()
 * through startImport() to finishImport() or failImport(), and both of these set a result. The
 * builders leave the fixed labels empty, so retranslate() must run once after them and again for a
 * new language. Tiles and choices are tied to their text tables by position.
 */
#include "screens/catalog/import_preview_screen.h"

#include "l10n/s.h"
#include "l10n/text_pair.h"
#include "providers/app_provider.h"
#include "screens/catalog/catalog_file_parts.h"
#include "screens/catalog/import_result_list.h"
#include "screens/router.h"
#include "services/database_service.h"
#include "widgets/divider.h"
#include "widgets/glyphs.h"
#include "widgets/printing_icons.h"
#include "widgets/progress_ring.h"
#include "widgets/shell_icons.h"
#include "widgets/spinner.h"
#include "widgets/theme.h"
#include "widgets/title_bar.h"
#include "widgets/title_bar_links.h"

#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QScrollArea>
#include <QStackedWidget>
#include <QVBoxLayout>

#include <array>

using Theme::Swatch;

namespace {

// Indices into m_views. They hold because the constructor adds the pages in this same order:
// loading, error, preview, result. Reordering one side alone would make refresh() show the wrong
// page.
enum ImportPreviewPage { kImportLoadingPage, kImportErrorPage, kImportPreviewPage, kImportResultPage };

// One choice for handling duplicates, with its two-language title and explanation. The plain name
// becomes part of the card's object name, so "skip" gives "resolution_skip" whatever the interface
// language is.
struct ImportResolutionText
{
    ConflictResolution resolution;
    TextPair text;
    TextPair description;
    const char *name;
};

// The order here is the order of the cards on screen and of m_options: card i is created from
// entry i, and refresh(), retranslate() and showTexts() look the entry up again by that index.
const std::array<ImportResolutionText, 3> kImportResolutions = {{
    {ConflictResolution::skip,
     {"Skip Duplicates", "تخطي المكررات"},
     {"Keep existing data, skip importing duplicates", "الاحتفاظ بالبيانات الموجودة وتخطي استيراد المكررات"},
     "skip"},
    {ConflictResolution::replace,
     {"Replace Existing", "استبدال الموجود"},
     {"Replace existing data with imported data; a replaced product keeps its stock, its sales and its purchases",
      "استبدال البيانات الموجودة بالبيانات المستوردة؛ يحتفظ المنتج المستبدل بمخزونه ومبيعاته ومشترياته"},
     "replace"},
    {ConflictResolution::keepBoth,
     {"Keep Both", "الاحتفاظ بالكل"},
     {"Import all data, keeping both old and new", "استيراد كل البيانات مع الاحتفاظ بالقديمة والجديدة"},
     "keepBoth"},
}};

// Text and colour of one count tile. The name is handed to CountTile::build and is not translated.
struct ImportTileText
{
    const char *name;
    TextPair text;
    Swatch swatch;
};

// Position carries meaning here: previewTileSymbol() picks its icon by this index and showTexts()
// fills the numbers from an array in the same order. Moving an entry means changing both, or a
// count would stand under the wrong label.
const std::array<ImportTileText, 4> kImportTiles = {{
    {"categories", {"Categories", "التصنيفات"}, Swatch::Blue},
    {"items", {"Items", "المنتجات"}, Swatch::Green},
    {"itemUnits", {"Item Units", "وحدات المنتجات"}, Swatch::Orange},
    {"units", {"Units", "الوحدات"}, Swatch::Indigo},
}};

// The step of a running import as the interface's language writes it (the step itself
// is kept in English).
QString statusShown(const QString &status)
{
    // The English halves are lookup keys and must equal, character for character, the literals
    // that startImport(), showProgress() and finishImport() store in m_status. "Reading file..."
    // matches the second entry and comes back in the interface's language.
    static const std::array<TextPair, 5> steps = {{
        {"Importing...", "جاري الاستيراد..."},
        {"Reading file...", "جاري قراءة الملف..."},
        {"Validating data...", "جاري التحقق من البيانات..."},
        {"Importing records...", "جاري استيراد السجلات..."},
        {"Complete", "اكتمل"},
    }};
    for (const TextPair &step : steps)
        if (status == QLatin1String(step.english))
            return step.shown();
    // A status without an entry is shown as it stands; this covers the empty text held before an
    // import starts.
    return status;
}

// The index is the position in kImportTiles: 0 categories, 1 items, 2 item units, and the default
// serves 3, units. A fifth tile would get the list icon too until it has a case of its own.
QPixmap previewTileSymbol(int tile, const QColor &color, qreal dpr)
{
    switch (tile) {
    case 0: return ShellIcons::pixmap(ShellIcon::Category, color, 26, false, Qt::LeftToRight, dpr);
    case 1: return ShellIcons::pixmap(ShellIcon::Inventory, color, 26, false, Qt::LeftToRight, dpr);
    case 2: return PrintingIcons::pixmap(PrintingIcon::Tag, color, 26, dpr);
    default: return ShellIcons::pixmap(ShellIcon::List, color, 26, false, Qt::LeftToRight, dpr);
    }
}

// Makes a wrapping label whose colour, size and weight come from its own style sheet. An empty
// name leaves the object name unset. The text stays empty for the caller, or a later retranslate()
// or refresh, to fill.
QLabel *previewText(const QString &name, int size, bool bold, const QColor &color)
{
    auto *label = new QLabel;
    if (!name.isEmpty())
        label->setObjectName(name);
    label->setWordWrap(true);
    label->setStyleSheet(QStringLiteral("color: %1; font-size: %2px; %3 background: transparent; border: none;")
                             .arg(Theme::cssColor(color))
                             .arg(size)
                             .arg(bold ? QStringLiteral("font-weight: 700;") : QString()));
    return label;
}

// Makes a button without a caption: filled in the primary colour for the main action, outlined on
// white for the secondary one. retranslate() sets the captions.
QPushButton *previewButton(const QString &name, bool filled)
{
    auto *button = new QPushButton;
    button->setObjectName(name);
    button->setMinimumHeight(46);
    button->setCursor(Qt::PointingHandCursor);
    button->setStyleSheet(filled ? QStringLiteral("QPushButton { background: %1; color: white; border: none; border-radius: 10px;"
                                                  " font-size: 15px; font-weight: 700; padding: 6px 14px; }")
                                       .arg(Theme::cssColor(Theme::primary))
                                 : QStringLiteral("QPushButton { background: white; color: %1; border: 1px solid %2; border-radius: 10px;"
                                                  " font-size: 15px; font-weight: 600; padding: 6px 14px; }")
                                       .arg(Theme::cssColor(Theme::shade(Swatch::Grey, 800)),
                                            Theme::cssColor(Theme::shade(Swatch::Grey, 400))));
    return button;
}

// A column of the given widest width, centred, scrolling when taller than the room.
QWidget *previewColumn(QWidget *content, int maxWidth)
{
    auto *scroll = new QScrollArea;
    scroll->setWidgetResizable(true);
    // Frame and backgrounds are removed so that the grey painted by m_views shows through behind
    // the cards.
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setStyleSheet(QStringLiteral("QScrollArea { background: transparent; } QScrollArea > QWidget > QWidget { background: transparent; }"));
    auto *page = new QWidget;
    auto *row = new QHBoxLayout(page);
    row->setContentsMargins(24, 24, 24, 24);
    row->addStretch(1);
    content->setMaximumWidth(maxWidth);
    content->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    row->addWidget(content, 1000, Qt::AlignTop);
    row->addStretch(1);
    // The scroll area takes ownership of the page, and with it of the content laid out inside.
    scroll->setWidget(page);
    return scroll;
}

} // namespace

// Creates all widgets first, then shows the initial state, then starts reading the file. The app
// and the router are held by reference, so both must outlive the screen.
ImportPreviewScreen::ImportPreviewScreen(AppProvider &app, Router &router, QWidget *parent)
    : QWidget(parent), m_app(app), m_router(router)
{
    setObjectName(QStringLiteral("importPreviewScreen"));
    m_titleBar = new TitleBar(QString(), true, true, false, this);
    TitleBarLinks::attach(*m_titleBar, app, router);

    m_views = new QStackedWidget(this);
    m_views->setObjectName(QStringLiteral("importPreviewViews"));
    // The palette's window colour is painted only with auto-fill on; without it the grey set below
    // would not appear behind the transparent columns.
    m_views->setAutoFillBackground(true);
    QPalette pal = m_views->palette();
    pal.setColor(QPalette::Window, Theme::shade(Swatch::Grey, 100));
    m_views->setPalette(pal);
    auto *loading = new QWidget;
    auto *loadingLayout = new QVBoxLayout(loading);
    m_loadingSpinner = new Spinner(Theme::primary, 40);
    m_loadingSpinner->setObjectName(QStringLiteral("importPreviewLoading"));
    loadingLayout->addWidget(m_loadingSpinner, 0, Qt::AlignCenter);
    // The order of these four calls fixes the page indices of ImportPreviewPage.
    m_views->addWidget(loading);
    m_views->addWidget(buildError());
    m_views->addWidget(buildPreview());
    m_views->addWidget(buildResult());

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(m_titleBar);
    layout->addWidget(m_views, 1);

    // These calls need every page built, since refresh() and retranslate() dereference widgets
    // from all the builders. loadHeader() comes last because, with no pending file, it switches to
    // the error page at once instead of later through a future.
    refresh();
    retranslate();
    loadHeader();
}

// Puts the cards in a scrolling column and the buttons or progress in a footer outside it. It also
// fills the tile and option lists whose positions match kImportTiles and kImportResolutions.
QWidget *ImportPreviewScreen::buildPreview()
{
    auto *content = new QWidget;
    content->setObjectName(QStringLiteral("importPreviewView"));
    auto *column = new QVBoxLayout(content);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(16);

    QFrame *head = CatalogFileParts::card(QStringLiteral("importPreviewHead"));
    m_previewSymbol = new QLabel;
    m_previewSymbol->setStyleSheet(QStringLiteral("background: transparent; border: none;"));
    m_previewTitle = previewText(QString(), 20, true, Theme::primaryDark);
    m_exportedFrom = previewText(QStringLiteral("importPreviewExportedFrom"), 14, false, Theme::shade(Swatch::Grey, 800));
    m_exportedOn = previewText(QStringLiteral("importPreviewExportedOn"), 14, false, Theme::shade(Swatch::Grey, 800));
    auto *rule = Divider::line();
    auto *titleRow = new QHBoxLayout;
    titleRow->setSpacing(12);
    titleRow->addWidget(m_previewSymbol);
    titleRow->addWidget(m_previewTitle, 1);
    auto *headLayout = new QVBoxLayout(head);
    headLayout->setContentsMargins(20, 18, 20, 18);
    headLayout->setSpacing(8);
    headLayout->addLayout(titleRow);
    headLayout->addWidget(m_exportedFrom);
    headLayout->addWidget(rule);
    headLayout->addWidget(m_exportedOn);
    column->addWidget(head);

    QFrame *data = CatalogFileParts::card(QStringLiteral("importPreviewData"));
    m_dataTitle = previewText(QString(), 16, true, Theme::shade(Swatch::Grey, 900));
    auto *grid = new QGridLayout;
    grid->setSpacing(12);
    // Lays the tiles out two to a row: index 3 gives row 3 / 2 = 1 and column 3 % 2 = 1, the lower
    // right. The icon, number and label go into three parallel lists, so one index reaches all
    // parts of a tile.
    for (size_t i = 0; i < kImportTiles.size(); ++i) {
        const auto tile = CatalogFileParts::CountTile::build(QString::fromLatin1(kImportTiles[i].name),
                                                             Theme::main(kImportTiles[i].swatch), true);
        m_tileIcons.append(tile.icon);
        m_tileNumbers.append(tile.number);
        m_tileLabels.append(tile.label);
        grid->addWidget(tile.frame, int(i / 2), int(i % 2));
    }
    auto *dataLayout = new QVBoxLayout(data);
    dataLayout->setContentsMargins(20, 18, 20, 18);
    dataLayout->setSpacing(12);
    dataLayout->addWidget(m_dataTitle);
    dataLayout->addLayout(grid);
    column->addWidget(data);

    QFrame *conflicts = CatalogFileParts::card(QStringLiteral("importPreviewConflicts"));
    m_conflictTitle = previewText(QString(), 16, true, Theme::shade(Swatch::Grey, 900));
    auto *conflictLayout = new QVBoxLayout(conflicts);
    conflictLayout->setContentsMargins(20, 18, 20, 18);
    conflictLayout->setSpacing(10);
    conflictLayout->addWidget(m_conflictTitle);
    // Each choice is a checkable button with labels laid out on it. No button group ties them
    // together; refresh() keeps exactly one checked by comparing each with m_resolution.
    for (const ImportResolutionText &option : kImportResolutions) {
        auto *card = new QPushButton;
        card->setObjectName(QStringLiteral("resolution_") + QLatin1String(option.name));
        card->setCheckable(true);
        card->setCursor(Qt::PointingHandCursor);
        card->setMinimumHeight(64);
        auto *mark = previewText(QStringLiteral("mark"), 18, true, Theme::primary);
        auto *title = previewText(QStringLiteral("title"), 15, true, Theme::shade(Swatch::Grey, 900));
        auto *description = previewText(QStringLiteral("description"), 12, false, Theme::shade(Swatch::Grey, 700));
        // The labels cover much of the button. Letting mouse events pass through them makes a
        // click on the text press the card beneath.
        for (QLabel *part : {mark, title, description})
            part->setAttribute(Qt::WA_TransparentForMouseEvents);
        auto *texts = new QVBoxLayout;
        texts->setSpacing(2);
        texts->addWidget(title);
        texts->addWidget(description);
        auto *row = new QHBoxLayout(card);
        row->setContentsMargins(14, 10, 14, 10);
        row->setSpacing(12);
        row->addWidget(mark);
        row->addLayout(texts, 1);
        const ConflictResolution resolution = option.resolution;
        // The handler carries the rule itself rather than the card's checked state, which the
        // click has already toggled by the time this runs.
        connect(card, &QPushButton::clicked, this, [this, resolution] { setResolution(resolution); });
        m_options.append(card);
        conflictLayout->addWidget(card);
    }
    column->addWidget(conflicts);

    m_progressCard = CatalogFileParts::card(QStringLiteral("importProgressCard"));
    m_ring = new ProgressRing;
    m_ring->setObjectName(QStringLiteral("importProgressRing"));
    m_ring->setFixedSize(120, 120);
    m_statusLabel = previewText(QStringLiteral("importStatus"), 15, true, Theme::shade(Swatch::Grey, 800));
    m_statusLabel->setAlignment(Qt::AlignCenter);
    auto *progressLayout = new QVBoxLayout(m_progressCard);
    progressLayout->setContentsMargins(20, 18, 20, 18);
    progressLayout->addWidget(m_ring, 0, Qt::AlignHCenter);
    progressLayout->addWidget(m_statusLabel);

    m_buttons = new QWidget;
    m_cancel = previewButton(QStringLiteral("importPreviewCancel"), false);
    m_start = previewButton(QStringLiteral("startImportButton"), true);
    // Cancelling drops the pending file, so a later visit does not find it again.
    connect(m_cancel, &QPushButton::clicked, this, [this] { leave(true); });
    connect(m_start, &QPushButton::clicked, this, &ImportPreviewScreen::startImport);
    auto *buttons = new QHBoxLayout(m_buttons);
    buttons->setContentsMargins(0, 0, 0, 0);
    buttons->setSpacing(12);
    buttons->addWidget(m_cancel, 1);
    buttons->addWidget(m_start, 1);
    column->addStretch(1);

    // The buttons, or the progress while importing, stay under the cards, which scroll.
    auto *footer = new QWidget;
    footer->setObjectName(QStringLiteral("importPreviewFooter"));
    // The same limit, side margins and stretches as the card column keep the footer in line with
    // the cards above it.
    footer->setMaximumWidth(800);
    auto *footerLayout = new QVBoxLayout(footer);
    footerLayout->setContentsMargins(0, 0, 0, 0);
    // Both share the footer, and refresh() shows one at a time according to m_importing.
    footerLayout->addWidget(m_progressCard);
    footerLayout->addWidget(m_buttons);
    auto *footerRow = new QHBoxLayout;
    footerRow->setContentsMargins(24, 8, 24, 20);
    footerRow->addStretch(1);
    footerRow->addWidget(footer, 1000);
    footerRow->addStretch(1);

    m_preview = new QWidget;
    auto *view = new QVBoxLayout(m_preview);
    view->setContentsMargins(0, 0, 0, 0);
    view->setSpacing(0);
    // The stretch gives the scrolling column all spare height, while the footer keeps its own.
    view->addWidget(previewColumn(content, 800), 1);
    view->addLayout(footerRow);
    return m_preview;
}

// Builds the frame of the outcome page without its content. refreshResult() supplies the symbol,
// the colours, the message and the count rows once there is a result.
QWidget *ImportPreviewScreen::buildResult()
{
    QFrame *card = CatalogFileParts::card(QStringLiteral("importResultCard"));
    m_resultSymbol = new QLabel;
    m_resultSymbol->setAlignment(Qt::AlignCenter);
    m_resultSymbol->setStyleSheet(QStringLiteral("background: transparent; border: none;"));
    m_resultTitle = previewText(QStringLiteral("importResultTitle"), 22, true, Theme::shade(Swatch::Grey, 900));
    m_resultTitle->setAlignment(Qt::AlignCenter);
    // The count rows have a container and layout of their own, so refreshResult() can empty that
    // layout completely without touching the title, message, error list or button.
    m_resultRows = new QWidget;
    m_resultRows->setObjectName(QStringLiteral("importResultRows"));
    m_resultRowsLayout = new QVBoxLayout(m_resultRows);
    m_resultRowsLayout->setContentsMargins(0, 0, 0, 0);
    m_resultRowsLayout->setSpacing(8);
    const CatalogFileParts::ErrorBox message = CatalogFileParts::ErrorBox::build(QStringLiteral("importResultMessage"));
    // The parts of the box are kept separately because refreshResult() recolours the frame, icon
    // and text to suit the outcome.
    m_resultMessage = message.frame;
    m_resultMessageIcon = message.icon;
    m_resultMessageText = message.text;
    // Under their count ("Errors: N", the last of the rows above).
    m_resultErrors = new ImportResultList;
    m_resultErrors->hide();
    m_done = previewButton(QStringLiteral("importDoneButton"), true);
    // The file need not be forgotten here: finishImport() has already cleared it, and failImport()
    // is reached when none was pending.
    connect(m_done, &QPushButton::clicked, this, [this] { leave(false); });
    auto *layout = new QVBoxLayout(card);
    layout->setContentsMargins(28, 26, 28, 24);
    layout->setSpacing(12);
    layout->addWidget(m_resultSymbol);
    layout->addWidget(m_resultTitle);
    layout->addWidget(m_resultMessage);
    layout->addWidget(m_resultRows);
    layout->addWidget(m_resultErrors);
    layout->addWidget(m_done);
    m_resultView = previewColumn(card, 600);
    return m_resultView;
}

// Builds the page for a file whose header could not be read, or for no file at all. Failures after
// "Start Import" appear on the result page instead.
QWidget *ImportPreviewScreen::buildError()
{
    QFrame *card = CatalogFileParts::card(QStringLiteral("importErrorCard"));
    m_errorSymbol = new QLabel;
    m_errorSymbol->setAlignment(Qt::AlignCenter);
    m_errorSymbol->setStyleSheet(QStringLiteral("background: transparent; border: none;"));
    m_errorTitle = previewText(QString(), 22, true, Theme::shade(Swatch::Red, 700));
    m_errorTitle->setAlignment(Qt::AlignCenter);
    m_errorText = previewText(QStringLiteral("importErrorText"), 14, false, Theme::shade(Swatch::Grey, 800));
    m_errorText->setAlignment(Qt::AlignCenter);
    m_close = previewButton(QStringLiteral("importCloseButton"), true);
    connect(m_close, &QPushButton::clicked, this, [this] { leave(true); });
    auto *layout = new QVBoxLayout(card);
    layout->setContentsMargins(28, 26, 28, 24);
    layout->setSpacing(12);
    layout->addWidget(m_errorSymbol);
    layout->addWidget(m_errorTitle);
    layout->addWidget(m_errorText);
    layout->addWidget(m_close);
    m_errorView = previewColumn(card, 500);
    return m_errorView;
}

// Reads the header of the pending file so its origin and counts can be shown before anything is
// imported. It ends with either m_header or m_error set and m_loading cleared, which lets
// refresh() leave the loading page.
void ImportPreviewScreen::loadHeader()
{
    const std::optional<QString> path = m_app.pendingImportFile();
    if (!path) {
        m_error = QStringLiteral("Exception: No import file specified");
        m_loading = false;
        refresh();
        return;
    }
    // Passing this as context runs the continuation in the screen's thread, where widgets may be
    // touched, and drops it if the screen is destroyed first. Taking the future rather than its
    // value means the continuation also runs after a failure.
    CatalogFileParts::readHeader(*path).then(this, [this](QFuture<ExportMetadata> done) {
        try {
            // result() rethrows an exception stored in the future, which is how a failed read
            // arrives in the handler below.
            m_header = done.result();
        } catch (const std::exception &e) {
            m_error = CatalogFileParts::failureText(e);
        }
        m_loading = false;
        refresh();
    });
}

// Clicking the card already chosen changes nothing in m_resolution, yet the refresh is still
// needed: the click has unchecked the button, and refresh() checks it again.
void ImportPreviewScreen::setResolution(ConflictResolution resolution)
{
    m_resolution = resolution;
    refresh();
}

// Goes through the full refresh because the start of an import also swaps the buttons for the
// progress card and hides the logout. showProgress() handles the frequent later updates without
// that cost.
void ImportPreviewScreen::setStep(double progress, const QString &status)
{
    m_progress = progress;
    m_status = status;
    refresh();
}

// Runs at most one import in the life of the screen: a running import or an existing result, even
// a failed one, makes further calls return at once.
void ImportPreviewScreen::startImport()
{
    if (m_importing || m_result)
        return;
    // Must be set before setStep(), whose refresh reads it to replace the buttons with the
    // progress card.
    m_importing = true;
    setStep(0, QStringLiteral("Importing..."));
    const std::optional<QString> path = m_app.pendingImportFile();
    if (!path) {
        failImport(QStringLiteral("Exception: No import file specified"));
        return;
    }
    // The file is read, verified and imported on a thread of its own; the ring and the
    // text follow what it is doing, and the result shows once it is done. The window
    // answers throughout.
    ImportService(m_app.databaseService())
        .startImport(
            m_resolution, *path, this, [this](const ImportResult &result) { finishImport(result); },
            [this](ImportStep step, double rows) {
                // A step delivered after the end would otherwise put the ring and status back from
                // 1 and "Complete" to an earlier stage.
                if (m_importing)
                    showProgress(step, rows);
            });
}

// Stores the progress and status as well as showing them, so that a refresh() or retranslate()
// during the import repeats the same step rather than an old one.
void ImportPreviewScreen::showProgress(ImportStep step, double rows)
{
    // The ring stands where the close question says it does (ImportShare).
    m_progress = ImportShare::shown(step, rows);
    switch (step) {
    case ImportStep::reading: m_status = QStringLiteral("Reading file..."); break;
    case ImportStep::validating: m_status = QStringLiteral("Validating data..."); break;
    case ImportStep::importing: m_status = QStringLiteral("Importing records..."); break;
    }
    // Only what moves: the ring and its text.
    m_ring->setValue(m_progress, int(m_progress * 100));
    m_statusLabel->setText(statusShown(m_status));
}

// Takes the outcome of an import that ran, whether or not it succeeded. The state is complete
// before refresh(), which then picks the result page because m_result is set, and brings the
// logout back because m_importing is false.
void ImportPreviewScreen::finishImport(const ImportResult &result)
{
    m_progress = 1;
    m_status = QStringLiteral("Complete");
    m_result = result;
    m_importing = false;
    m_app.clearPendingImportFile();
    // The list is filled here, once per result, while refreshResult() merely shows or hides it;
    // the rows are not set again with each refresh or change of language.
    m_resultErrors->setRows(result.errors);
    refresh();
}

// Ends an import that could not begin. Setting m_result beside m_error matters: refresh() prefers
// the result page when both are present, so the text is shown there as the failure's message.
void ImportPreviewScreen::failImport(const QString &text)
{
    m_error = text;
    m_importing = false;
    m_result = ImportResult::failure(text);
    m_resultErrors->setRows({});
    refresh();
}

void ImportPreviewScreen::leave(bool forgetFile)
{
    // Cancel and Close ask for this; Done does not.
    if (forgetFile)
        m_app.clearPendingImportFile();
    m_router.replace(QStringLiteral("/home"));
}

void ImportPreviewScreen::refresh()
{
    // The order of the tests decides. Loading wins over all else, an error has its own page only
    // while there is no result, and the preview page serves both the choosing and the running
    // import.
    if (m_loading)
        m_views->setCurrentIndex(kImportLoadingPage);
    else if (m_error && !m_result)
        m_views->setCurrentIndex(kImportErrorPage);
    else if (!m_result)
        m_views->setCurrentIndex(kImportPreviewPage);
    else
        m_views->setCurrentIndex(kImportResultPage);
    m_progressCard->setVisible(m_importing);
    m_buttons->setVisible(!m_importing);
    // Signing out would leave the running import without its screen.
    m_titleBar->setShowLogout(!m_importing);
    m_ring->setValue(m_progress, int(m_progress * 100));
    // A style sheet set polishes a card and its texts anew: only the cards whose choice
    // changed take theirs (the click on "Start Import" restyled all three, and drew every
    // symbol of the screen again, holding the window up).
    for (int i = 0; i < m_options.size(); ++i) {
        const bool chosen = kImportResolutions[size_t(i)].resolution == m_resolution;
        QPushButton *card = m_options[i];
        // Undoes the toggle that a click makes by itself, so the checked card always follows
        // m_resolution.
        card->setChecked(chosen);
        // The property remembers the look last applied. Before the first pass it is an invalid
        // variant, equal to neither true nor false, so every card gets its first style sheet.
        if (card->property("styledChosen") == QVariant(chosen))
            continue;
        card->setProperty("styledChosen", chosen);
        card->setStyleSheet(QStringLiteral("QPushButton { background: %1; border: %2px solid %3; border-radius: 12px; text-align: left; }")
                                .arg(Theme::cssColor(chosen ? Theme::shade(Swatch::Blue, 50) : QColor(Qt::white)))
                                .arg(chosen ? 2 : 1)
                                .arg(Theme::cssColor(chosen ? Theme::accent : Theme::shade(Swatch::Grey, 300))));
    }
    // The marks, status and error text follow the state too, so they are renewed with each
    // refresh.
    showTexts();
    if (m_result)
        refreshResult();
}

// Rebuilds the count rows from m_result and sets the symbol, title, message and colours anew. It
// can be called repeatedly, and needs to be, since the labels are written in the language current
// at the time.
void ImportPreviewScreen::refreshResult()
{
    // takeAt() hands over the layout item but deleting that item leaves its widget alive, so both
    // are deleted, the widget first while the item can still name it. Without this, each refresh
    // would add another set of rows.
    while (QLayoutItem *item = m_resultRowsLayout->takeAt(0)) {
        delete item->widget();
        delete item;
    }
    // retranslate() calls this before there is a result as well, the first time from the
    // constructor.
    if (!m_result)
        return;
    const ImportResult &r = *m_result;
    // The outcome is finer than isSuccess: an import may have isSuccess true and still count as
    // failed when its rows were refused. The outcome chooses colour, symbol and title; isSuccess
    // decides whether counts are shown.
    const ImportResult::Outcome outcome = r.outcome();
    const bool failed = outcome == ImportResult::Outcome::failed;
    const bool nothing = outcome == ImportResult::Outcome::nothingImported;
    const qreal dpr = devicePixelRatioF();
    const Swatch tint = failed ? Swatch::Red : nothing ? Swatch::Orange : Swatch::Green;
    m_resultSymbol->setPixmap(Glyphs::pixmap(failed ? Glyph::Error : nothing ? Glyph::Warning : Glyph::CheckCircle,
                                             Theme::shade(tint, 600), 64, dpr));
    m_resultTitle->setText(failed    ? S::t("Import Failed", "فشل الاستيراد")
                           : nothing ? S::t("Nothing Imported", "لم يُستورد شيء")
                                     : S::t("Import Successful", "تم الاستيراد بنجاح"));
    m_resultTitle->setStyleSheet(QStringLiteral("color: %1; font-size: 22px; font-weight: 700; background: transparent; border: none;")
                                     .arg(Theme::cssColor(Theme::shade(tint, 700))));
    const auto addRow = [this](const QString &name, const QString &label, qint64 value) {
        auto *row = new QWidget;
        row->setObjectName(name);
        auto *layout = new QHBoxLayout(row);
        layout->setContentsMargins(0, 0, 0, 0);
        layout->addWidget(previewText(QString(), 15, false, Theme::shade(Swatch::Grey, 800)), 1);
        static_cast<QLabel *>(layout->itemAt(0)->widget())->setText(label);
        auto *number = previewText(name + QStringLiteral("Value"), 15, true, Theme::shade(Swatch::Grey, 900));
        number->setText(QString::number(value));
        // previewText() turns wrapping on; a number must stay on one line beside its label.
        number->setWordWrap(false);
        layout->addWidget(number);
        m_resultRowsLayout->addWidget(row);
    };
    const auto addRule = [this] {
        auto *rule = Divider::line();
        m_resultRowsLayout->addWidget(rule);
    };
    // Counts are listed for an import that ran through. The rows for duplicates and errors, each
    // with a rule above it, appear only when there are any.
    if (r.isSuccess) {
        addRow(QStringLiteral("resultCategories"), S::t("Categories", "التصنيفات"), r.categoriesImported);
        addRow(QStringLiteral("resultItems"), S::t("Items", "المنتجات"), r.itemsImported);
        addRow(QStringLiteral("resultItemUnits"), S::t("Item Units", "وحدات المنتجات"), r.itemUnitsImported);
        addRow(QStringLiteral("resultUnits"), S::t("Units", "الوحدات"), r.unitsImported);
        if (r.duplicatesSkipped > 0) {
            addRule();
            addRow(QStringLiteral("resultDuplicates"), S::t("Duplicates Skipped", "المكررات المتخطاة"), r.duplicatesSkipped);
        }
        if (!r.errors.isEmpty()) {
            addRule();
            auto *line = previewText(QStringLiteral("resultErrorCount"), 15, true, Theme::shade(Swatch::Red, 700));
            line->setText(S::t("Errors", "الأخطاء") + QStringLiteral(": ") + QString::number(r.errors.size()));
            m_resultRowsLayout->addWidget(line);
        }
    }
    m_resultRows->setVisible(r.isSuccess);
    // Under the title, what a result other than an import says of itself.
    QString message;
    // The order matters: the second branch is reached only with isSuccess true, so it describes an
    // import whose rows were refused. An import that brought something in matches no branch and
    // leaves the message empty.
    if (!r.isSuccess)
        message = r.message.value_or(S::t("Unknown error", "خطأ غير معروف"));
    else if (failed)
        message = S::t("No item was imported. The refused rows are listed below with their reasons.",
                       "لم يُستورد أي منتج. السجلات المرفوضة مدرجة أدناه مع أسبابها.");
    else if (nothing)
        message = r.duplicatesSkipped > 0 ? S::t("Everything in the file is already stored: nothing was changed.",
                                                 "كل ما في الملف محفوظ من قبل: لم يتغير شيء.")
                                          : S::t("The file holds nothing to import.", "لا يحوي الملف شيئاً للاستيراد.");
    // An empty message hides the whole box, so the colours and icon set below are not seen for a
    // plain success.
    m_resultMessage->setVisible(!message.isEmpty());
    m_resultMessageText->setText(message);
    // The id selector confines the fill and border to the widget of that name; a sheet without a
    // selector would also reach the labels inside.
    m_resultMessage->setStyleSheet(QStringLiteral("#importResultMessage { background: %1; border: 1px solid %2; border-radius: 10px; }")
                                       .arg(Theme::cssColor(Theme::shade(tint, 50)), Theme::cssColor(Theme::shade(tint, 200))));
    m_resultMessageText->setStyleSheet(QStringLiteral("background: transparent; border: none; color: %1; font-size: 13px;")
                                           .arg(Theme::cssColor(Theme::shade(tint, 900))));
    m_resultMessageIcon->setPixmap(Glyphs::pixmap(nothing ? Glyph::Warning : Glyph::Error, Theme::shade(tint, 700), 22, dpr));
    // The rows that failed are listed with their reasons, not only counted.
    m_resultErrors->setVisible(r.isSuccess && !r.errors.isEmpty());
}

// Writes the fixed texts in the current language and draws the symbols for the present pixel
// ratio. It also renews the texts that depend on state and the result rows, but leaves the page,
// progress and styles as they are.
void ImportPreviewScreen::retranslate()
{
    m_titleBar->setName(S::t("Import Preview", "معاينة الاستيراد"));
    const qreal dpr = devicePixelRatioF();
    m_previewSymbol->setPixmap(CatalogFileParts::transferSymbol(true, Theme::primary, 36, dpr));
    m_previewTitle->setText(S::t("Import Preview", "معاينة الاستيراد"));
    for (int i = 0; i < m_tileLabels.size(); ++i) {
        m_tileLabels[i]->setText(kImportTiles[size_t(i)].text.shown());
        m_tileIcons[i]->setPixmap(previewTileSymbol(i, Theme::main(kImportTiles[size_t(i)].swatch), dpr));
    }
    m_dataTitle->setText(S::t("Data to Import", "البيانات المراد استيرادها"));
    m_conflictTitle->setText(S::t("Conflict Resolution", "حل التعارضات"));
    for (int i = 0; i < m_options.size(); ++i) {
        const ImportResolutionText &option = kImportResolutions[size_t(i)];
        QPushButton *card = m_options[i];
        // The labels are found by the object names given in buildPreview(), so a renaming must be
        // made in both places.
        card->findChild<QLabel *>(QStringLiteral("title"))->setText(option.text.shown());
        card->findChild<QLabel *>(QStringLiteral("description"))->setText(option.description.shown());
    }
    m_cancel->setText(S::t("Cancel", "إلغاء"));
    m_start->setText(S::t("Start Import", "بدء الاستيراد"));
    m_done->setText(S::t("Done", "تم"));
    m_errorSymbol->setPixmap(Glyphs::pixmap(Glyph::Error, Theme::shade(Swatch::Red, 600), 64, dpr));
    m_errorTitle->setText(S::t("Import Failed", "فشل الاستيراد"));
    m_close->setText(S::t("Close", "إغلاق"));
    showTexts();
    refreshResult();
}

void ImportPreviewScreen::showTexts()
{
    // Until the header has been read, the origin, date and counts keep their initial content; the
    // loading or error page is in front meanwhile.
    if (m_header) {
        m_exportedFrom->setText(S::t("Exported from", "مصدر من") + QStringLiteral(": ") + m_header->shopName);
        m_exportedOn->setText(S::t("Exported on", "تاريخ التصدير") + QStringLiteral(": ")
                              + CatalogFileParts::exportedOn(m_header->exportedAt));
        // In the order of kImportTiles, one count per tile, since the loop below indexes this
        // array by tile.
        const qint64 counts[] = {m_header->categoriesCount, m_header->itemsCount, m_header->itemUnitsCount,
                                 m_header->unitsCount};
        for (int i = 0; i < m_tileNumbers.size(); ++i)
            m_tileNumbers[i]->setText(QString::number(counts[i]));
    }
    // The filled circle marks the card whose rule equals m_resolution, the empty one the others,
    // so the choice is visible as text besides the border and background.
    for (int i = 0; i < m_options.size(); ++i)
        m_options[i]->findChild<QLabel *>(QStringLiteral("mark"))
            ->setText(kImportResolutions[size_t(i)].resolution == m_resolution ? QStringLiteral("◉") : QStringLiteral("○"));
    m_statusLabel->setText(statusShown(m_status));
    m_errorText->setText(m_error.value_or(QString()));
}
