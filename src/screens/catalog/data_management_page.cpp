/*
 * Builds a scrolling page with an export card and an import card, and a bar below them that shows
 * the last exported file for a while. An export runs in a dialog whose exported() signal leads to
 * showExported(), which stores the path and its folder, fills the bar and starts its timer. An
 * import asks for a file, stores the path in AppProvider as pending and only then pushes
 * "/import". The folder of the last export is also where the import's picker opens. The widgets
 * are made without their translated texts, which retranslate() sets at the end of the constructor
 * and again on each later call.
 */
#include "screens/catalog/data_management_page.h"

#include "l10n/s.h"
#include "l10n/text_pair.h"
#include "providers/app_provider.h"
#include "screens/catalog/catalog_file_parts.h"
#include "screens/catalog/data_export_dialog.h"
#include "screens/catalog/show_in_folder.h"
#include "screens/router.h"
#include "services/export_service.h"
#include "widgets/glyphs.h"
#include "widgets/theme.h"

#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QScrollArea>
#include <QTimer>
#include <QVBoxLayout>

#include <array>

using Theme::Swatch;

namespace {

// One picker is shared by all pages and made on first use. It starts empty, which importData()
// takes as the sign to open Qt's own file dialog.
DataManagementPage::FilePicker &dataFilePicker()
{
    static DataManagementPage::FilePicker picker;
    return picker;
}

// What one card needs. The name is the stem of the object names, so "export" gives "exportCard"
// and "exportDataButton"; the swatch colours the symbol, its tinted square and the button.
struct DataActionText
{
    const char *name;
    TextPair title;
    TextPair description;
    TextPair button;
    Swatch swatch;
};

// The order counts: the constructor connects entry 0 to exportData() and entry 1 to importData(),
// and retranslate() draws the import symbol for index 1.
const std::array<DataActionText, 2> kDataActions = {{
    {"export",
     {"Export Product Catalog", "تصدير كتالوج المنتجات"},
     {"Create a .qpos file containing your product catalog", "إنشاء ملف .qpos يحتوي على كتالوج المنتجات الخاص بك"},
     {"Export Data", "تصدير البيانات"},
     Swatch::Green},
    {"import",
     {"Import Product Catalog", "استيراد كتالوج المنتجات"},
     {"Import product catalog from a .qpos file (requires authentication)",
      "استيراد كتالوج المنتجات من ملف .qpos (يتطلب مصادقة)"},
     {"Import Data", "استيراد البيانات"},
     Swatch::Blue},
}};

// In milliseconds, so the bar stays for six seconds after the latest export.
constexpr int kExportBarMs = 6000;

} // namespace

// An empty function brings Qt's file dialog back, as importData() tests the picker before calling
// it.
void DataManagementPage::setFilePicker(FilePicker picker)
{
    dataFilePicker() = std::move(picker);
}

DataManagementPage::DataManagementPage(AppProvider &app, Router &router, QWidget *parent)
    : QWidget(parent), m_app(app), m_router(router), m_barTimer(new QTimer(this))
{
    setObjectName(QStringLiteral("dataManagementPage"));
    auto *scroll = new QScrollArea;
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setStyleSheet(QStringLiteral("QScrollArea { background: transparent; } QScrollArea > QWidget > QWidget { background: transparent; }"));
    auto *page = new QWidget;
    auto *column = new QVBoxLayout;
    column->setSpacing(20);
    // The widgets get no parent here; the layouts hand them to the card once they are installed or
    // added to it.
    for (const DataActionText &action : kDataActions) {
        const QString name = QLatin1String(action.name);
        QFrame *card = CatalogFileParts::card(name + QStringLiteral("Card"));
        const QColor colour = Theme::main(action.swatch);
        auto *icon = new QLabel;
        icon->setFixedSize(56, 56);
        icon->setAlignment(Qt::AlignCenter);
        QColor tint = colour;
        // 30 of 255 is about 12 percent, a pale wash of the card's own colour behind the symbol.
        tint.setAlpha(30);
        icon->setStyleSheet(QStringLiteral("background: %1; border: none; border-radius: 14px;").arg(Theme::cssColor(tint)));
        auto *title = new QLabel;
        title->setStyleSheet(QStringLiteral("color: %1; font-size: 18px; font-weight: 700; background: transparent; border: none;")
                                 .arg(Theme::cssColor(Theme::shade(Swatch::Grey, 900))));
        auto *description = new QLabel;
        description->setWordWrap(true);
        description->setStyleSheet(QStringLiteral("color: %1; font-size: 13px; background: transparent; border: none;")
                                       .arg(Theme::cssColor(Theme::shade(Swatch::Grey, 700))));
        auto *button = new QPushButton;
        button->setObjectName(name + QStringLiteral("DataButton"));
        button->setMinimumHeight(46);
        button->setCursor(Qt::PointingHandCursor);
        button->setStyleSheet(QStringLiteral("QPushButton { background: %1; color: white; border: none; border-radius: 10px;"
                                             " font-size: 15px; font-weight: 700; padding: 6px 14px; }"
                                             "QPushButton:hover { background: %2; }")
                                  .arg(Theme::cssColor(colour), Theme::cssColor(colour.darker(115))));
        auto *texts = new QVBoxLayout;
        texts->setSpacing(4);
        texts->addWidget(title);
        texts->addWidget(description);
        auto *top = new QHBoxLayout;
        top->setSpacing(16);
        top->addWidget(icon, 0, Qt::AlignTop);
        top->addLayout(texts, 1);
        auto *layout = new QVBoxLayout(card);
        layout->setContentsMargins(22, 20, 22, 20);
        layout->setSpacing(16);
        layout->addLayout(top);
        layout->addWidget(button);
        column->addWidget(card);
        // The four lists grow together, so one index means the same card in each. retranslate()
        // and the connections below rely on that.
        m_icons.append(icon);
        m_titles.append(title);
        m_descriptions.append(description);
        m_buttons.append(button);
    }
    connect(m_buttons[0], &QPushButton::clicked, this, &DataManagementPage::exportData);
    connect(m_buttons[1], &QPushButton::clicked, this, &DataManagementPage::importData);
    column->addStretch(1);
    auto *centre = new QWidget;
    centre->setMaximumWidth(800);
    centre->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    centre->setLayout(column);
    auto *row = new QHBoxLayout(page);
    row->setContentsMargins(24, 24, 24, 24);
    // The factors 1, 1000 and 1 give the centre nearly all the width until it reaches its maximum
    // of 800; the rest is then split evenly. A page 1000 wide has 952 inside its margins, which
    // leaves about 76 on each side of the cards.
    row->addStretch(1);
    row->addWidget(centre, 1000);
    row->addStretch(1);
    scroll->setWidget(page);

    m_bar = new QFrame;
    m_bar->setObjectName(QStringLiteral("exportSuccessBar"));
    m_bar->setStyleSheet(QStringLiteral("#exportSuccessBar { background: %1; border-radius: 10px; }")
                             .arg(Theme::cssColor(Theme::shade(Swatch::Green, 700))));
    auto *check = new QLabel;
    check->setPixmap(Glyphs::pixmap(Glyph::CheckCircle, Qt::white, 22));
    check->setStyleSheet(QStringLiteral("background: transparent;"));
    m_barText = new QLabel;
    m_barText->setObjectName(QStringLiteral("exportSuccessText"));
    m_barText->setWordWrap(true);
    m_barText->setTextInteractionFlags(Qt::TextSelectableByMouse);
    m_barText->setStyleSheet(QStringLiteral("color: white; font-size: 13px; background: transparent;"));
    m_openFolder = new QPushButton;
    m_openFolder->setObjectName(QStringLiteral("openFolderButton"));
    m_openFolder->setCursor(Qt::PointingHandCursor);
    m_openFolder->setStyleSheet(QStringLiteral("QPushButton { color: white; background: rgba(255, 255, 255, 40); border: none;"
                                               " border-radius: 8px; padding: 6px 14px; font-weight: 700; }"));
    // The path is read at the click, not at the connection, so the button follows the latest
    // export.
    connect(m_openFolder, &QPushButton::clicked, this, [this] { ShowInFolder::show(m_exported); });
    auto *barRow = new QHBoxLayout(m_bar);
    barRow->setContentsMargins(16, 10, 12, 10);
    barRow->setSpacing(12);
    barRow->addWidget(check);
    barRow->addWidget(m_barText, 1);
    barRow->addWidget(m_openFolder);
    m_bar->hide();
    // Single shot: the bar is hidden once per start. Only the bar goes; m_exported and
    // m_exportFolder keep their values.
    m_barTimer->setSingleShot(true);
    m_barTimer->setInterval(kExportBarMs);
    connect(m_barTimer, &QTimer::timeout, m_bar, &QWidget::hide);

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(8);
    // The bar lies outside the scroll area, so it stays in view however far the cards are
    // scrolled. While hidden it takes no room.
    layout->addWidget(scroll, 1);
    layout->addWidget(m_bar);
    // Comes last because it writes to the widgets of every card and to the bar's button.
    retranslate();
}

// isVisible() is also false when a parent is hidden, so the result is empty while the page itself
// is not on screen, even if the bar's timer still runs.
QString DataManagementPage::shownExport() const
{
    return m_bar->isVisible() ? m_exported : QString();
}

// The signal is connected before the dialog opens, so the bar learns of the export whichever way
// the dialog runs. A dialog closed without an export leaves the bar and the stored paths as they
// were.
void DataManagementPage::exportData()
{
    auto *dialog = new DataExportDialog(m_app, this);
    connect(dialog, &DataExportDialog::exported, this, &DataManagementPage::showExported);
    dialog->open();
}

// Starting a running timer begins its interval anew: a second export four seconds after the first
// keeps the bar up until ten seconds after the first.
void DataManagementPage::showExported(const QString &filePath)
{
    m_exported = filePath;
    // Backslashes of a Windows path become slashes first, since QFileInfo works with those.
    // "/data/out/a.qpos" gives "/data/out".
    m_exportFolder = QFileInfo(QDir::fromNativeSeparators(filePath)).absolutePath();
    m_barText->setText(S::t("Export Successful", "تم التصدير بنجاح") + QLatin1Char('\n') + filePath);
    m_bar->show();
    m_barTimer->start();
}

// The folder lives in this object only, so a newly made page starts from the default again.
QString DataManagementPage::importFolder() const
{
    return m_exportFolder.isEmpty() ? ExportService::defaultFolder() : m_exportFolder;
}

void DataManagementPage::importData()
{
    const QString title = S::t("Select .qpos file to import", "اختر ملف .qpos للاستيراد");
    // The picker can run an event loop of its own, in which this page may be deleted. The guarded
    // pointer then turns null.
    QPointer<DataManagementPage> self(this);
    const QString folder = importFolder();
    const QString path = dataFilePicker()
                             ? dataFilePicker()(this, folder)
                             : QFileDialog::getOpenFileName(this, title, folder, QStringLiteral("Catalog files (*.qpos)"));
    // The order matters: isVisible() touches the page, so the pointer is tested before it. An
    // empty path means cancelled, and a page hidden in the meantime drops the choice instead of
    // opening a route over another screen.
    if (path.isEmpty() || !self || !isVisible())
        return;
    // The path is stored before the route opens, because the import screen reads it from
    // AppProvider and shows an error when none is pending.
    m_app.setPendingImportFile(path);
    m_router.push(QStringLiteral("/import"));
}

// May be called at any time after construction, as it only sets texts and pixmaps. The symbols are
// drawn again at the current device pixel ratio, which keeps them sharp on scaled screens.
void DataManagementPage::retranslate()
{
    for (int i = 0; i < m_titles.size(); ++i) {
        const DataActionText &action = kDataActions[size_t(i)];
        m_titles[i]->setText(action.title.shown());
        m_descriptions[i]->setText(action.description.shown());
        m_buttons[i]->setText(action.button.shown());
        m_icons[i]->setPixmap(CatalogFileParts::transferSymbol(i == 1, Theme::main(action.swatch), 32, devicePixelRatioF()));
    }
    m_openFolder->setText(S::t("Open Folder", "فتح المجلد"));
    // Before the first export there is no path to show. Later the text is renewed even while the
    // bar is hidden.
    if (!m_exported.isEmpty())
        m_barText->setText(S::t("Export Successful", "تم التصدير بنجاح") + QLatin1Char('\n') + m_exported);
}
