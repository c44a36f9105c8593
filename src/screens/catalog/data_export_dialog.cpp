/*
 * Shows how many records a catalog export would hold, takes a file name and a folder, and runs the
 * export. Both the counting and the export go to the store reader as jobs, whose results come back
 * through callbacks that change the dialog's state. That state is the preview, the error and the
 * loading and exporting flags; after a change, refresh() derives visibility and enabled buttons
 * from it and then retranslate() fills in the texts. An export can start only once the preview has
 * arrived and while no other export is running.
 */
#include "screens/catalog/data_export_dialog.h"

#include "l10n/s.h"
#include "l10n/text_pair.h"
#include "providers/app_provider.h"
#include "screens/catalog/catalog_file_parts.h"
#include "services/database_service.h"
#include "services/export_service.h"
#include "services/store_reader.h"
#include "widgets/floating_message.h"
#include "widgets/form_parts.h"
#include "widgets/printing_icons.h"
#include "widgets/shell_icons.h"
#include "widgets/spinner.h"
#include "widgets/theme.h"

#include <QFileDialog>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>

#include <array>

using Theme::Swatch;

namespace {

// Holds the one folder chooser shared by all dialogs. It is returned by reference so that
// setFolderChooser() can replace it, and chooseFolder() tests it before calling it.
DataExportDialog::FolderChooser &exportFolderChooser()
{
    static DataExportDialog::FolderChooser chooser;
    return chooser;
}

// The fixed part of one count tile: the name its widgets are built with, its label in both
// languages and its colour. The count itself comes later, from the preview.
struct ExportTileText
{
    const char *name;
    TextPair text;
    Swatch swatch;
};

// The order matters: the tile's position here also picks its symbol in exportTileSymbol() and its
// number in the counts array of retranslate(). A tile moved or added here must be moved or added
// in both.
const std::array<ExportTileText, 4> kExportTiles = {{
    {"exportCategories", {"Categories", "التصنيفات"}, Swatch::Blue},
    {"exportItems", {"Items", "المنتجات"}, Swatch::Green},
    {"exportItemUnits", {"Item Units", "وحدات المنتجات"}, Swatch::Orange},
    {"exportUnits", {"Units", "الوحدات"}, Swatch::Indigo},
}};

// Takes the tile's index in kExportTiles. The default branch serves the last tile, index 3, and
// would also serve any tile added after it.
QPixmap exportTileSymbol(int tile, const QColor &color, qreal dpr)
{
    switch (tile) {
    case 0: return ShellIcons::pixmap(ShellIcon::Category, color, 22, false, Qt::LeftToRight, dpr);
    case 1: return ShellIcons::pixmap(ShellIcon::Inventory, color, 22, false, Qt::LeftToRight, dpr);
    case 2: return PrintingIcons::pixmap(PrintingIcon::Tag, color, 22, dpr);
    default: return ShellIcons::pixmap(ShellIcon::List, color, 22, false, Qt::LeftToRight, dpr);
    }
}

} // namespace

// Replaces the chooser for every dialog, including those already open, since it is looked up at
// each click. Setting an empty one brings back the system's folder dialog.
void DataExportDialog::setFolderChooser(FolderChooser chooser)
{
    exportFolderChooser() = std::move(chooser);
}

QString DataExportDialog::defaultFileName(const QDate &day)
{
    // 5 March 2024 gives "catalog_20240305". The suffix is not part of the name, as the dialog
    // shows it in a label of its own.
    return QStringLiteral("catalog_") + day.toString(QStringLiteral("yyyyMMdd"));
}

DataExportDialog::DataExportDialog(AppProvider &app, QWidget *parent) : OverlayDialog(parent), m_app(app)
{
    setObjectName(QStringLiteral("dataExportDialog"));
    setCardWidthRange(460, 540);
    setOpeningAnimation(300, QEasingCurve::OutCubic, 0.9, 300, QEasingCurve::OutCubic);
    // A click outside the card does not close the dialog, so a typed name or a running export is
    // not dismissed by accident.
    setBarrierDismissible(false);

    auto *header = new QFrame;
    header->setObjectName(QStringLiteral("dataExportHeader"));
    header->setStyleSheet(QStringLiteral("#dataExportHeader { background: %1; border-top-left-radius: 12px; border-top-right-radius: 12px; }")
                              .arg(Theme::cssColor(Theme::shade(Swatch::Green, 600))));
    m_headerIcon = new QLabel;
    m_headerIcon->setStyleSheet(QStringLiteral("background: transparent;"));
    m_title = new QLabel;
    m_title->setObjectName(QStringLiteral("dataExportTitle"));
    m_title->setStyleSheet(QStringLiteral("color: white; font-size: 18px; font-weight: 700; background: transparent;"));
    m_subtitle = new QLabel;
    m_subtitle->setStyleSheet(QStringLiteral("color: rgba(255, 255, 255, 220); font-size: 12px; background: transparent;"));
    m_close = new QPushButton;
    m_close->setObjectName(QStringLiteral("closeButton"));
    m_close->setFixedSize(32, 32);
    m_close->setCursor(Qt::PointingHandCursor);
    m_close->setStyleSheet(QStringLiteral("QPushButton { border: none; border-radius: 16px; background: rgba(255, 255, 255, 40); }"));
    m_close->setIcon(PrintingIcons::icon(PrintingIcon::Close, Qt::white, 18));
    connect(m_close, &QPushButton::clicked, this, [this] { done(NoValue); });
    auto *titles = new QVBoxLayout;
    titles->setSpacing(2);
    titles->addWidget(m_title);
    titles->addWidget(m_subtitle);
    auto *headerRow = new QHBoxLayout(header);
    headerRow->setContentsMargins(20, 14, 14, 14);
    headerRow->setSpacing(12);
    headerRow->addWidget(m_headerIcon);
    headerRow->addLayout(titles, 1);
    headerRow->addWidget(m_close, 0, Qt::AlignTop);

    auto *body = new QWidget;
    body->setObjectName(QStringLiteral("dataExportBody"));
    auto *bodyLayout = new QVBoxLayout(body);
    bodyLayout->setContentsMargins(20, 18, 20, 12);
    bodyLayout->setSpacing(12);
    // The box is built once and kept; refresh() shows it only while m_error holds a text.
    const CatalogFileParts::ErrorBox error = CatalogFileParts::ErrorBox::build(QStringLiteral("dataExportError"));
    m_errorBox = error.frame;
    m_errorText = error.text;
    bodyLayout->addWidget(m_errorBox);
    m_loadingSpinner = new Spinner(Theme::shade(Swatch::Green, 600), 36);
    m_loadingSpinner->setObjectName(QStringLiteral("dataExportLoading"));
    bodyLayout->addWidget(m_loadingSpinner, 0, Qt::AlignHCenter);

    // Counts, file name and location share one parent, so refresh() hides or shows them all with a
    // single call.
    m_previewPart = new QWidget;
    auto *previewLayout = new QVBoxLayout(m_previewPart);
    previewLayout->setContentsMargins(0, 0, 0, 0);
    previewLayout->setSpacing(10);
    auto *previewBox = new QFrame;
    previewBox->setObjectName(QStringLiteral("dataExportPreview"));
    previewBox->setStyleSheet(QStringLiteral("#dataExportPreview { background: %1; border-radius: 12px; }")
                                  .arg(Theme::cssColor(Theme::shade(Swatch::Grey, 100))));
    m_previewTitle = new QLabel;
    m_previewTitle->setStyleSheet(QStringLiteral("color: %1; font-size: 14px; font-weight: 700; background: transparent;")
                                      .arg(Theme::cssColor(Theme::shade(Swatch::Grey, 800))));
    auto *grid = new QGridLayout;
    grid->setSpacing(10);
    // Fills a grid of two columns row by row: index 2 lands in row 1, column 0. The icons, numbers
    // and labels are appended in step, so one index finds the parts of the same tile in all three
    // lists.
    for (size_t i = 0; i < kExportTiles.size(); ++i) {
        const auto tile = CatalogFileParts::CountTile::build(QString::fromLatin1(kExportTiles[i].name),
                                                             Theme::main(kExportTiles[i].swatch), false);
        m_tileIcons.append(tile.icon);
        m_tileNumbers.append(tile.number);
        m_tileLabels.append(tile.label);
        grid->addWidget(tile.frame, int(i / 2), int(i % 2));
    }
    auto *boxLayout = new QVBoxLayout(previewBox);
    boxLayout->setContentsMargins(14, 12, 14, 14);
    boxLayout->setSpacing(10);
    boxLayout->addWidget(m_previewTitle);
    boxLayout->addLayout(grid);
    previewLayout->addWidget(previewBox);

    m_nameLabel = new QLabel;
    m_nameLabel->setStyleSheet(QStringLiteral("color: %1; font-size: 13px; font-weight: 600;").arg(Theme::cssColor(Theme::shade(Swatch::Grey, 800))));
    m_name = new QLineEdit;
    m_name->setObjectName(QStringLiteral("exportFileName"));
    m_name->setMinimumHeight(42);
    m_name->setStyleSheet(QStringLiteral("QLineEdit { %1 font-size: 14px; }").arg(FormParts::outlinedEditorCss()));
    // Set only here and not in retranslate(), so a change of language or state leaves the name the
    // user typed alone.
    m_name->setText(defaultFileName(QDate::currentDate()));
    auto *suffix = new QLabel(QStringLiteral(".qpos"));
    suffix->setObjectName(QStringLiteral("exportFileSuffix"));
    suffix->setStyleSheet(QStringLiteral("color: %1; font-size: 14px; font-weight: 600;").arg(Theme::cssColor(Theme::shade(Swatch::Grey, 600))));
    // The name and its fixed suffix read left to right in both languages.
    auto *nameBox = new QWidget;
    nameBox->setLayoutDirection(Qt::LeftToRight);
    auto *nameRow = new QHBoxLayout(nameBox);
    nameRow->setContentsMargins(0, 0, 0, 0);
    nameRow->setSpacing(6);
    nameRow->addWidget(m_name, 1);
    nameRow->addWidget(suffix);
    previewLayout->addWidget(m_nameLabel);
    previewLayout->addWidget(nameBox);
    m_locationLabel = new QLabel;
    // Copies the style of the file name's label, which must therefore be set before this line.
    m_locationLabel->setStyleSheet(m_nameLabel->styleSheet());
    m_location = new QPushButton;
    m_location->setObjectName(QStringLiteral("exportLocation"));
    m_location->setCursor(Qt::PointingHandCursor);
    m_location->setMinimumHeight(42);
    m_location->setStyleSheet(QStringLiteral("QPushButton { text-align: left; background: white; border: 1px solid %1; border-radius: 8px;"
                                             " padding: 6px 12px; color: %2; font-size: 13px; }")
                                  .arg(Theme::cssColor(Theme::shade(Swatch::Grey, 400)), Theme::cssColor(Theme::shade(Swatch::Grey, 800))));
    connect(m_location, &QPushButton::clicked, this, &DataExportDialog::chooseFolder);
    previewLayout->addWidget(m_locationLabel);
    previewLayout->addWidget(m_location);
    bodyLayout->addWidget(m_previewPart);

    auto *footer = new QWidget;
    m_cancel = new QPushButton;
    m_cancel->setObjectName(QStringLiteral("cancelButton"));
    m_export = new QPushButton;
    m_export->setObjectName(QStringLiteral("exportButton"));
    footer->setLayout(FormParts::footer(m_cancel, m_export,
                                        {.row = {FormParts::FooterWidths::AtEnd, QMargins(20, 8, 20, 18), 10},
                                         .saveDisabled = Theme::shade(Swatch::Grey, 400)}));
    m_export->setObjectName(QStringLiteral("exportButton"));
    m_export->setMinimumWidth(120);
    m_exportSpinner = new Spinner(Qt::white, 20, m_export);
    m_exportSpinner->setObjectName(QStringLiteral("exportSpinner"));
    // The spinner lies inside the button, centred between two stretches. It takes the place of the
    // caption, which retranslate() empties while an export runs.
    auto *spinnerLayout = new QHBoxLayout(m_export);
    spinnerLayout->setContentsMargins(0, 0, 0, 0);
    spinnerLayout->addStretch(1);
    spinnerLayout->addWidget(m_exportSpinner);
    spinnerLayout->addStretch(1);
    connect(m_cancel, &QPushButton::clicked, this, [this] { done(NoValue); });
    connect(m_export, &QPushButton::clicked, this, &DataExportDialog::exportCatalog);

    auto *layout = new QVBoxLayout(card());
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(header);
    layout->addWidget(body, 1);
    layout->addWidget(footer);

    // The labels and buttons were made without texts, and this first call fills them. It touches
    // nearly every widget kept in a member, so it must come after all of them are made.
    refresh();
    // The counts are read as soon as the dialog is made.
    QTimer::singleShot(0, this, &DataExportDialog::loadPreview);
}

namespace {

// What a job of the store reader gives back: a value, or the text a failure shows.
template <typename T> struct ExportOutcome
{
    // Empty means the job failed and error holds the reason; on success error stays empty.
    std::optional<T> value;
    QString error;
};

// Turns an exception into the text for the error box: an ExportError supplies its own shown text,
// anything else its what() read as UTF-8. The cast is made on a pointer, so another type gives
// null instead of throwing.
QString shownFailure(const std::exception &e)
{
    if (const auto *own = dynamic_cast<const ExportError *>(&e))
        return own->shownText();
    return QString::fromUtf8(e.what());
}

} // namespace

void DataExportDialog::loadPreview()
{
    // Counted by the store reader: the window answers while a large catalog is counted.
    const std::optional<Device> device = m_app.databaseService().device();
    // The job captures a copy of the device and not the dialog, so it does not depend on the
    // dialog's members while it runs. The two callbacks after it are the ones that touch the
    // dialog.
    m_app.storeReader().run<ExportOutcome<ExportMetadata>>(
        this,
        [device](const StoreRows &rows) {
            ExportOutcome<ExportMetadata> outcome;
            try {
                outcome.value = ExportService::getExportPreview(rows, device);
            } catch (const std::exception &e) {
                // Caught inside the job, where the exception's type is still known, so that
                // shownFailure() can tell an ExportError from the rest.
                outcome.error = shownFailure(e);
            }
            return outcome;
        },
        [this](ExportOutcome<ExportMetadata> outcome) {
            // On failure this leaves m_preview empty, which keeps the preview part hidden and the
            // export button disabled; the error box and Cancel remain.
            m_preview = outcome.value;
            if (!outcome.value)
                m_error = outcome.error;
            m_loading = false;
            refresh();
        },
        [this](const QString &error) {
            // Reached when the run itself reports an error instead of delivering an outcome.
            // Loading must end here too, or the spinner would stay.
            m_error = error;
            m_loading = false;
            refresh();
        });
}

void DataExportDialog::chooseFolder()
{
    const QString chosen = exportFolderChooser()
                               ? exportFolderChooser()(this)
                               : QFileDialog::getExistingDirectory(this, S::t("Select Export Location", "اختر موقع التصدير"));
    // An empty path means that nothing was chosen, so the folder picked earlier, or the default,
    // stays.
    if (!chosen.isEmpty())
        m_folder = chosen;
    refresh();
}

void DataExportDialog::exportCatalog()
{
    // Repeats the conditions under which refresh() enables the button, so a call from elsewhere
    // cannot start a second export or one without a preview.
    if (m_exporting || !m_preview)
        return;
    const QString name = m_name->text();
    // Tested before the general name check so that a blank field gets its own message. Both
    // refusals return before any state changes, so the user can correct the name and try again.
    if (name.isEmpty()) {
        FloatingMessage::show(this, S::t("Please enter a file name", "الرجاء إدخال اسم الملف"), FloatingMessage::Kind::Warning);
        return;
    }
    // The name names a file in the folder, nothing beside or above it.
    if (!ExportService::isSafeFileName(name)) {
        FloatingMessage::show(this, S::t("Please enter a valid file name", "الرجاء إدخال اسم ملف صالح"),
                              FloatingMessage::Kind::Warning);
        return;
    }
    // Set before refresh(), which then disables both footer buttons and shows the spinner before
    // the job is handed over. The error of an earlier attempt is cleared at the same time.
    m_exporting = true;
    m_error.reset();
    refresh();
    runExport(name);
}

void DataExportDialog::runExport(const QString &name)
{
    // Read and written by the store reader, on one snapshot of the store: the window
    // answers and the button's spinner turns while a large catalog is exported. A dialog
    // closed meanwhile drops the result; the file is written all the same.
    const std::optional<Device> device = m_app.databaseService().device();
    // Copied, as the name is, so that choosing another folder during the export does not affect
    // the running job. No folder is passed on as none, for which the location button shows
    // Documents.
    const std::optional<QString> folder = m_folder;
    // Serves both ways of failing: an outcome without a value and an error from the run itself.
    // Clearing m_exporting enables the button again, and the preview, name and folder are kept for
    // another try.
    const auto failed = [this](const QString &error) {
        m_error = error;
        m_exporting = false;
        refresh();
    };
    m_app.storeReader().run<ExportOutcome<QString>>(
        this,
        [device, folder, name](const StoreRows &rows) {
            ExportOutcome<QString> outcome;
            try {
                outcome.value = ExportService::exportCatalog(rows, device, folder, name);
            } catch (const std::exception &e) {
                outcome.error = shownFailure(e);
            }
            return outcome;
        },
        [this, failed](ExportOutcome<QString> outcome) {
            if (!outcome.value)
                return failed(outcome.error);
            // The header's close button stays enabled during an export, so the dialog may already
            // be closed with NoValue; it must not then report an export or finish a second time.
            if (isClosed())
                return;
            // Emitted before done(), so listeners get the export's result while the dialog has not
            // yet finished.
            Q_EMIT exported(*outcome.value);
            done(True);
        },
        failed);
}

// Sets the whole view from the state members, so callers change those first and call this last.
// After a failed export, for example, m_error and m_preview are both set, so the error box appears
// above the preview and the export button is enabled again.
void DataExportDialog::refresh()
{
    m_errorBox->setVisible(m_error.has_value());
    m_loadingSpinner->setVisible(m_loading);
    m_previewPart->setVisible(!m_loading && m_preview.has_value());
    m_cancel->setEnabled(!m_exporting);
    m_export->setEnabled(!m_exporting && m_preview.has_value());
    m_exportSpinner->setVisible(m_exporting);
    retranslate();
}

// Sets every text and pixmap afresh from the current language and state, so it can be repeated at
// any time, also before the preview has arrived.
void DataExportDialog::retranslate()
{
    // Pixmaps are drawn for the screen's pixel ratio, so they stay sharp on dense displays.
    const qreal dpr = devicePixelRatioF();
    m_headerIcon->setPixmap(CatalogFileParts::transferSymbol(false, Qt::white, 28, dpr));
    m_title->setText(S::t("Export Product Catalog", "تصدير كتالوج المنتجات"));
    m_subtitle->setText(S::t("Export categories, items, and units", "تصدير التصنيفات والمنتجات والوحدات"));
    m_errorText->setText(m_error.value_or(QString()));
    m_previewTitle->setText(S::t("Export Preview", "معاينة التصدير"));
    for (int i = 0; i < m_tileLabels.size(); ++i) {
        const ExportTileText &tile = kExportTiles[size_t(i)];
        m_tileLabels[i]->setText(tile.text.shown());
        m_tileIcons[i]->setPixmap(exportTileSymbol(i, Theme::main(tile.swatch), dpr));
    }
    // Until the preview arrives the numbers are left as they are, in a part of the dialog that is
    // hidden.
    if (m_preview) {
        // Same order as kExportTiles: categories, items, item units, units.
        const qint64 counts[] = {m_preview->categoriesCount, m_preview->itemsCount, m_preview->itemUnitsCount,
                                 m_preview->unitsCount};
        for (int i = 0; i < m_tileNumbers.size(); ++i)
            m_tileNumbers[i]->setText(QString::number(counts[i]));
    }
    m_nameLabel->setText(S::t("File Name", "اسم الملف"));
    m_locationLabel->setText(S::t("Export Location", "موقع التصدير"));
    const QString where = m_folder ? *m_folder : S::t("Documents (click to change)", "المستندات (انقر للتغيير)");
    // A path reads left to right inside an Arabic line too.
    const QString shown = m_location->fontMetrics().elidedText(where, Qt::ElideMiddle, 420);
    // The marks U+2066 and U+2069 isolate the path as left-to-right text. They are added after the
    // shortening, which could otherwise cut one of them away. The Documents text is a translated
    // phrase and goes without them.
    m_location->setText(m_folder ? QChar(0x2066) + shown + QChar(0x2069) : shown);
    // The button shows at most 420 pixels of the path with its middle left out; the tooltip gives
    // it whole.
    m_location->setToolTip(where);
    m_location->setIcon(ShellIcons::icon(ShellIcon::List, Theme::shade(Swatch::Grey, 700), 18));
    m_cancel->setText(S::t("Cancel", "إلغاء"));
    m_export->setText(m_exporting ? QString() : S::t("Export", "تصدير"));
}
