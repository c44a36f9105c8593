/*
 * Puts the router's screens above the message strip, keeps Qt's and the program's texts in the
 * chosen language, and decides whether the window may close. closeEvent checks for a running
 * import first and for sales in progress second; either one ignores the event and opens an overlay
 * question. A "yes" leads to another close(), at once or after the import, which passes through
 * the same checks again. The two flags and the two guarded question pointers carry the state
 * between these rounds and keep a repeated close from asking twice.
 */
#include "app/main_window.h"

#include "app/retranslate.h"
#include "l10n/language.h"
#include "l10n/s.h"
#include "providers/app_provider.h"
#include "providers/sell_tabs_provider.h"
#include "screens/router.h"
#include "services/database_service.h"
#include "services/import_parts.h"
#include "services/import_run.h"
#include "utils/log_categories.h"
#include "widgets/confirm_alert.h"
#include "widgets/message_strip.h"
#include "widgets/placeholder_page.h"
#include "widgets/title_bar.h"

#include <QApplication>
#include <QCloseEvent>
#include <QLibraryInfo>
#include <QScreen>
#include <QStackedWidget>
#include <QTimer>
#include <QTranslator>
#include <QVBoxLayout>

namespace {

// An import's result in one line, for the console.
QString importSummary(const ImportResult &r)
{
    // A failed result may come without a message; the fixed text then stands in for it.
    if (!r.isSuccess)
        return QStringLiteral("failed: ") + r.message.value_or(QStringLiteral("Unknown error"));
    return QStringLiteral("%1 categories, %2 items, %3 item units, %4 units imported, %5 duplicates skipped, %6 rows listed")
        .arg(r.categoriesImported)
        .arg(r.itemsImported)
        .arg(r.itemUnitsImported)
        .arg(r.unitsImported)
        .arg(r.duplicatesSkipped)
        .arg(r.errors.size());
}

} // namespace

MainWindow::MainWindow(AppProvider &app, Router &router, SellTabsProvider *sellTabs, QWidget *parent)
    : QWidget(parent, Qt::Window | Qt::FramelessWindowHint), m_app(app), m_router(router), m_sellTabs(sellTabs),
      m_qtTranslator(std::make_unique<QTranslator>())
{
    setObjectName(QStringLiteral("mainWindow"));
    setWindowTitle(QStringLiteral("Sarvo Kassor"));
    setWindowIcon(QIcon(QStringLiteral(":/assets/icon.ico")));
    setMinimumSize(minimumWindowSize);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(router.host(), 1);
    // Kept whether or not a message shows: what it says never moves or covers the screens.
    m_messages = new MessageStrip(this);
    layout->addWidget(m_messages);
    m_messages->showAlertsOf(app.databaseService().alertStack());
    connect(&app, &AppProvider::localeChanged, this, &MainWindow::applyLanguage);
    connect(&router, &Router::routeChanged, this, &MainWindow::linkPlaceholder);
    // The two signals tell only of later changes, so the present language and route are taken over
    // here by hand.
    applyLanguage(app.effectiveLanguage());
    linkPlaceholder();
}

// Defined here, where QTranslator is a complete type, as the unique_ptr in the header needs for
// deleting it.
MainWindow::~MainWindow() = default;

void MainWindow::closeEvent(QCloseEvent *event)
{
    // An import is never cut short: the close waits for its end, asked at once.
    if (ImportRun::running(m_app.databaseService())) {
        event->ignore();
        askToCloseAfterImport();
        return;
    }
    // Without sale tabs, or once the user has agreed to lose them, nothing counts as in progress
    // and the window closes.
    const int inProgress = m_sellTabs && !m_quitConfirmed ? m_sellTabs->salesInProgress() : 0;
    if (inProgress == 0) {
        QWidget::closeEvent(event);
        return;
    }
    // The question is an overlay of this window; the close waits for its answer.
    event->ignore();
    // The QPointer turns null when the overlay is deleted; until then another close only leaves
    // the open question standing.
    if (m_quitQuestion)
        return;
    m_quitQuestion = new ConfirmAlert(
        {.name = QStringLiteral("quit"),
         .title = [] { return S::t("Quit", "خروج"); },
         .question =
             [inProgress] {
                 // The count is captured by value: the question keeps the number found at the
                 // close request, even when its text is built again in another language.
                 if (inProgress == 1)
                     return S::t("1 sale in progress will be lost. Quit anyway?",
                                 "ستفقد عملية بيع جارية واحدة. هل تريد الخروج؟");
                 const QString count = QString::number(inProgress);
                 return S::t(count + QStringLiteral(" sales in progress will be lost. Quit anyway?"),
                             QStringLiteral("ستفقد ") + count + QStringLiteral(" من المبيعات الجارية. هل تريد الخروج؟"));
             },
         .glyph = Glyph::Logout},
        this);
    // A question closed without an answer brings no value and counts as "no".
    connect(m_quitQuestion, &OverlayDialog::closedWith, this, [this](std::optional<bool> value) {
        if (!value.value_or(false))
            return;
        // Set before close(), which runs closeEvent again and would otherwise ask the same
        // question. An import running by then still holds the window, as it is checked first.
        m_quitConfirmed = true;
        close();
    });
    m_quitQuestion->open();
}

// Built anew on each call from the import's present step. With no import left it takes the last
// step with all rows done and so says "finishing". The percentage is cut, not rounded: a share of
// 0.999 shows as 99%.
QString MainWindow::importQuestionText() const
{
    ImportRun *run = ImportRun::running(m_app.databaseService());
    const ImportStep step = run ? run->step() : ImportStep::importing;
    const double rows = run ? run->rowsShare() : 1.0;
    // The share the import's screen shows, kept left to right inside Arabic text.
    const QString share = QString::number(int(ImportShare::shown(step, rows) * 100)) + QLatin1Char('%');
    const QString en = QStringLiteral(" (%1). Close the program when it has ended?").arg(share);
    // U+2066 and U+2069 open and close a left-to-right isolate; without it the percent sign could
    // change sides within the Arabic sentence.
    const QString ar = QStringLiteral(" (%1). هل تريد إغلاق البرنامج عند انتهائه؟").arg(QChar(0x2066) + share + QChar(0x2069));
    switch (step) {
    case ImportStep::reading:
        return S::t(QStringLiteral("The catalog import is reading its file") + en,
                    QStringLiteral("استيراد الكتالوج يقرأ ملفه") + ar);
    case ImportStep::validating:
        return S::t(QStringLiteral("The catalog import is checking its file") + en,
                    QStringLiteral("استيراد الكتالوج يتحقق من ملفه") + ar);
    // This step has two texts, chosen below by the share of rows: at 0.4 it is still writing, at
    // 1.0 it is finishing.
    case ImportStep::importing: break;
    }
    if (rows < 1)
        return S::t(QStringLiteral("The catalog import is writing its records") + en,
                    QStringLiteral("استيراد الكتالوج يكتب سجلاته") + ar);
    return S::t(QStringLiteral("The catalog import is finishing") + en,
                QStringLiteral("استيراد الكتالوج على وشك الانتهاء") + ar);
}

void MainWindow::askToCloseAfterImport()
{
    // Once the user has agreed, or while the question is open, further close requests are
    // swallowed silently.
    if (m_closeAfterImport || m_importQuestion)
        return;
    ImportRun *run = ImportRun::running(m_app.databaseService());
    if (!run)
        return;
    m_importQuestion = new ConfirmAlert(
        {.name = QStringLiteral("importRunning"),
         .title = [] { return S::t("Import in progress", "الاستيراد جارٍ"); },
         .question = [this] { return importQuestionText(); },
         .glyph = Glyph::Logout},
        this);
    // The question says what the import is doing, and goes once it has ended unanswered.
    connect(run, &ImportRun::progressed, m_importQuestion, &ConfirmAlert::retranslate);
    // The question is both captured and the connection's context, so the connection goes when the
    // overlay is deleted.
    connect(run, &ImportRun::finished, m_importQuestion, [question = m_importQuestion] {
        // An answer may have closed the question already; it must not be closed a second time.
        if (!question->isClosed())
            question->done(OverlayDialog::NoValue);
    });
    connect(m_importQuestion, &OverlayDialog::closedWith, this, [this](std::optional<bool> value) {
        if (!value.value_or(false))
            return;
        // Looked up again, because the import seen when the question opened may have ended before
        // the answer.
        ImportRun *run = ImportRun::running(m_app.databaseService());
        if (!run) { // it ended meanwhile
            close();
            return;
        }
        m_closeAfterImport = true;
        connect(run, &ImportRun::finished, this, [this](const ImportResult &result) {
            qCInfo(lcImport).noquote()
                << QStringLiteral("The catalog import ended before the window closed: ") + importSummary(result);
            // After the import's screen has taken the result.
            QTimer::singleShot(0, this, [this] {
                // Cleared before close(), since that attempt can itself be held up, by sales in
                // progress or by a new import. Left set, it would keep askToCloseAfterImport from
                // ever asking about that import.
                m_closeAfterImport = false;
                close();
            });
        });
    });
    m_importQuestion->open();
}

void MainWindow::applyLanguage(const QString &code)
{
    // The same translator object is loaded again below, so it is taken out first. For codes other
    // than "ar", or when the file does not load, none is installed and Qt's own texts stay in
    // their built-in English, while the program's texts still switch.
    QApplication::removeTranslator(m_qtTranslator.get());
    if (code == QLatin1String("ar")
        && m_qtTranslator->load(QStringLiteral("qtbase_ar"), QLibraryInfo::path(QLibraryInfo::TranslationsPath)))
        QApplication::installTranslator(m_qtTranslator.get());
    // Must come before the retranslation, which builds the texts from the current language.
    Language::setCurrent(code);
    Retranslate::all();
}

void MainWindow::linkPlaceholder()
{
    auto *page = qobject_cast<PlaceholderPage *>(m_router.top());
    // A page can come to the top more than once. The property marks it as connected; a second
    // round would run every handler twice, the logout included.
    if (!page || page->property("linked").toBool())
        return;
    page->setProperty("linked", true);
    TitleBar *bar = page->titleBar();
    auto showUser = [bar, this] {
        const auto &user = m_app.user();
        bar->setUserName(user ? std::optional<QString>(user->name) : std::nullopt);
    };
    showUser();
    // With the bar as context the connection ends with the bar, so the captured pointer is not
    // used after its deletion.
    connect(&m_app, &AppProvider::changed, bar, showUser);
    connect(bar, &TitleBar::languageToggleRequested, this, [this](const QString &code) { m_app.setLocale(code); });
    connect(bar, &TitleBar::logoutConfirmed, this, [this] {
        // The user is cleared first, so that the route opened next finds nobody signed in.
        m_app.setUser(std::nullopt);
        m_router.clearAndOpen(QStringLiteral("/"));
    });
}

void MainWindow::showMaximisedCentred()
{
    // Without a window manager showMaximized() changes nothing: fill the screen's free
    // area ourselves; a window manager then maximises the window as usual.
    if (QScreen *screen = QApplication::primaryScreen())
        fitInto(screen->availableGeometry());
    showMaximized();
}

void MainWindow::fitInto(const QRect &available)
{
    // The minimum is lowered first because setGeometry() respects it: in a free area of 1024 x 600
    // it becomes 1000 x 600, where the full 680 would push the window's lower edge off the screen.
    setMinimumSize(minimumWindowSize.boundedTo(available.size()));
    setGeometry(available);
}
