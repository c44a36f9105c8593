/*
 * Builds a working application state in a temporary directory for each test and takes it down
 * again. SetUp seeds a database file, opens the settings, service and provider over it in that
 * order, and points the print runner at a shell script. That script and the helpers here
 * communicate through two files: the log it appends to, which printed() reads, and failure.txt,
 * which setPrinterFailure() writes. TearDown lets print jobs finish and destroys the widgets
 * before it releases the store they work on.
 */
#include "printing_settings_fixture.h"
#include "screens_fixture.h"

#include "app/retranslate.h"
#include "l10n/language.h"
#include "services/helpers/pos_printer_helper.h"
#include "services/print_runner.h"
#include "widgets/floating_message.h"
#include "widgets/theme.h"

#include <QApplication>
#include <QFile>
#include <QVBoxLayout>

void PrintingSettingsTest::SetUp()
{
    Theme::apply(*qApp);
    // Tests open and close windows freely; with the default setting, closing the last one would
    // ask the application to quit.
    QApplication::setQuitOnLastWindowClosed(false);
    Language::setCurrent(QStringLiteral("en"));
    QApplication::setLayoutDirection(Qt::LeftToRight);
    m_dir = std::make_unique<TempSupportDir>();
    {
        // The inner block ends the life of this handle before DatabaseService opens the same file.
        auto db = openMigratedStore(m_dir->file(QStringLiteral("sarvo.db")));
        db->insert("device", Json{{"id", "dev1"}, {"uuid", "uuid-1"}, {"companyName", "Nour Trading"},
                                  {"shopName", "متجر النور"}, {"currentSell", "000000007"}, {"currentBuy", "000000003"},
                                  {"currentBond", "000000002"}, {"taxNo", "300000000000003"}, {"taxPerc", 15.0},
                                  {"contacts", "0500000001,info@nour.example"}, {"address", "الرياض"},
                                  {"closeEvery", 1}, {"lastClosing", "2025-01-01T00:00:00.000"}});
    }
    m_settings = LocalShared::getInstance(m_dir->path());
    m_service = DatabaseService::open(m_settings.get(), m_dir->file(QStringLiteral("sarvo.db")));
    m_app = std::make_unique<AppProvider>();
    m_app->init(*m_service, *m_settings);
    m_app->setLocale(QStringLiteral("en"));
    Retranslate::all();

    m_log = m_dir->file(QStringLiteral("printed.log"));
    const QString script = m_dir->file(QStringLiteral("fake_printer.sh"));
    // The script logs before it looks at failure.txt, so failed jobs are recorded too. With an
    // existing file as $1 and Kitchen_1 as $2 it appends "yes|Kitchen_1" and, if failure.txt is
    // missing or empty, prints "request id is Kitchen_1-1".
    ASSERT_TRUE(writeProgram(script, QStringLiteral("#!/bin/sh\n[ -f \"$1\" ] && e=yes || e=no\necho \"$e|$2\" >> '%1'\n"
                                                    "if [ -s '%2' ]; then cat '%2' >&2; exit 1; fi\n"
                                                    "echo \"request id is $2-1\"\n")
                                         .arg(m_log, m_dir->file(QStringLiteral("failure.txt")))
                                         .toUtf8()));
    m_app->printRunner().setProgram(script);

    m_window = std::make_unique<QWidget>();
    m_window->setObjectName(QStringLiteral("testWindow"));
    auto *layout = new QVBoxLayout(m_window.get());
    layout->setContentsMargins(0, 0, 0, 0);
    m_window->resize(1100, 800);
    m_window->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(m_window.get()));
}

void PrintingSettingsTest::TearDown()
{
    // Dialogs and stray windows go first, then the queue gets up to ten seconds to drain, because
    // a running job still needs the script and log in the temporary directory.
    closeOverlayDialogs();
    for (QWidget *widget : QApplication::topLevelWidgets())
        if (widget != m_window.get() && widget->isVisible())
            widget->close();
    (void)QTest::qWaitFor([this] { return m_app->printRunner().idle(); }, 10000);
    // Hosted pages are children of this window and refer to m_app, so they must be destroyed
    // before the store is released.
    m_window.reset();
    // Objects passed to deleteLater() are destroyed only when their DeferredDelete event is
    // delivered. processEvents() alone may leave them waiting, so these events are sent
    // explicitly.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QCoreApplication::processEvents();
    releaseStore(m_app, m_service, m_settings, m_dir);
}

void PrintingSettingsTest::host(QWidget *page)
{
    // The layout makes the window the page's parent, so a page the test does not delete is
    // destroyed with the window.
    m_window->layout()->addWidget(page);
    QCoreApplication::processEvents();
}

void PrintingSettingsTest::setLanguage(const QString &code)
{
    m_app->setLocale(code);
    // The locale has to change first, so that the texts are looked up in the new language.
    Retranslate::all();
}

void PrintingSettingsTest::setPrinterFailure(const QString &text)
{
    QFile f(m_dir->file(QStringLiteral("failure.txt")));
    // WriteOnly truncates, so each call replaces the previous text, and an empty text switches the
    // failure off. The script reads the file on every run, so the change applies to jobs started
    // afterwards.
    f.open(QIODevice::WriteOnly);
    f.write(text.toUtf8());
}

QStringList PrintingSettingsTest::printed()
{
    // A timeout marks the test as failed but does not stop it; the log is still read.
    EXPECT_TRUE(QTest::qWaitFor([&] { return m_app->printRunner().idle(); }, 20000));
    QFile f(m_log);
    // The script creates the log with its first job, so a missing file means nothing was printed.
    // The log is not cleared between calls, so each result holds all jobs since SetUp.
    if (!f.open(QIODevice::ReadOnly))
        return {};
    return QString::fromUtf8(f.readAll()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
}

FloatingMessage *PrintingSettingsTest::message(QWidget *near) const
{
    return FloatingMessage::current(near ? near : m_window.get());
}

QString PrintingSettingsTest::messageText(QWidget *near) const
{
    FloatingMessage *shown = message(near);
    // With no message showing, the result is an empty string rather than a null access.
    return shown ? shown->text() : QString();
}

void PrintingSettingsTest::addCategory(const QString &id, const QString &name, const QString &nameEn)
{
    m_service->database().insert("categories", Json{{"id", ss(id)}, {"name", ss(name)}, {"nameEn", ss(nameEn)},
                                                    {"type", "sellAndPurchase"}, {"syncStatus", 1},
                                                    {"lastModified", "2025-01-01T00:00:00.000"}});
}

PosPrinter PrintingSettingsTest::addPrinter(const QString &id, const QString &name, const QString &address,
                                            const QString &type, bool primary, const QStringList &categories)
{
    PosPrinter p;
    p.id = id;
    p.name = name;
    p.address = address;
    p.type = type;
    p.isPrimary = primary;
    p.categories = categories;
    // Returns the printer as the helper hands it back, not the local p. value() requires that
    // creating it succeeded.
    return m_service->posPrinterHelper().createPosPrinter(p).value();
}
