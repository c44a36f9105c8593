/*
 * Closes a cashier shift in two stages. start() gathers the sales since the shift began, writes
 * the summary file and opens the preview; endShift(), run as the preview's action, stores the
 * closed shift, opens the next one and prints. The home screen's busy flag spans both stages:
 * finish() releases it after the preview has closed, and start() itself does so when it fails.
 * Exceptions from either stage are caught here and written to the console.
 */
#include "screens/shell/shift_closing.h"

#include "documents/invoice_80.h"
#include "l10n/s.h"
#include "models/sell.h"
#include "providers/app_provider.h"
#include "screens/shell/home_screen.h"
#include "services/database_service.h"
#include "services/helpers/list_filters.h"
#include "services/helpers/session_helper.h"
#include "services/print_runner.h"
#include "services/save_failure.h"
#include "utils/app_paths.h"
#include "utils/bson_id.h"
#include "utils/console.h"
#include "utils/date_time.h"
#include "widgets/document_viewer_dialog.h"
#include "widgets/floating_message.h"

#include <QFile>
#include <QTimer>
#include <stdexcept>

ShiftClosing::ShiftClosing(HomeScreen &home, AppProvider &app) : QObject(&home), m_home(home), m_app(app)
{
    setObjectName(QStringLiteral("shiftClosing"));
}

bool ShiftClosing::start()
{
    // The busy flag doubles as the lock: another End Shift click while the preview is open, or
    // while its action still waits to run, is turned away here.
    if (m_home.isBusy())
        return false;
    m_home.setBusy(true);
    QString file;
    try {
        const auto &shift = m_app.session();
        if (!shift)
            throw std::runtime_error("no open shift");
        if (!m_app.device())
            throw std::runtime_error("no device record");
        const QDateTime start = shift->started;
        const auto sales = m_app.databaseService().rows().sales().find(Filters::createdBetween(start, DateTimes::now()));
        m_summary.generateData(QList<Sell>(sales.begin(), sales.end()));
        file = Invoice80::createSession(m_app.currency(), *m_app.device(), DateTimes::now(), m_summary, start);
    } catch (const std::exception &e) {
        Console::line("Failed to close the shift: ", e);
        m_home.setBusy(false);
        return false;
    }

    // The lambda keeps its own copy of the file name, because the action runs after start() has
    // returned.
    auto *dialog = new ViewInvoice(file, [this, file] { endShift(file); }, S::t("End Shift", "إغلاق الجلسة"), &m_home);
    m_preview = dialog;
    // The action runs right after the dialog has closed: the screen stays busy
    // until it has finished.
    connect(dialog, &OverlayDialog::closedWith, this,
            [this] { QTimer::singleShot(0, this, [this] { finish(); }); });
    dialog->open();
    return true;
}

void ShiftClosing::finish()
{
    m_preview = nullptr;
    m_home.setBusy(false);
}

void ShiftClosing::endShift(const QString &file)
{
    // Tells the catch block how far things got: if updateSession() throws, the shift stays
    // current; if a later step throws, the shift is already closed in the store and is dropped as
    // current.
    bool closedStored = false;
    try {
        DatabaseService &service = m_app.databaseService();
        // Read again instead of kept from start(), since the session may have changed while the
        // preview was open.
        const auto current = m_app.session();
        if (!current || !current->isOpen())
            throw std::runtime_error("no open shift");
        Session closed = *current;
        closed.finished = DateTimes::now();
        service.sessionHelper().updateSession(closed);
        closedStored = true;

        // Stays empty when no user is signed in; setSession() then leaves no shift current.
        std::optional<Session> next;
        if (const auto &user = m_app.user()) {
            Session opened;
            opened.id = BsonId::generate();
            opened.started = DateTimes::now();
            opened.user = user->id.value_or(QString());
            opened.userName = user->name;
            next = service.sessionHelper().createSession(opened);
            // Refused because the user already holds an open shift: that one
            // becomes current, never the shift just closed.
            if (!next)
                next = service.rows().sessions().openOf(opened.user);
        }
        print(file);
        m_app.setSession(next);
    } catch (const std::exception &e) {
        Console::line("Failed to end the shift: ", e);
        // The store's failure said in the program's words, with what to do.
        if (SaveFailure::ofStore(e))
            FloatingMessage::show(&m_home, SaveFailure::text(e), FloatingMessage::Kind::Error, FloatingMessage::kUntilClosed);
        // A closed shift never stays current.
        if (closedStored)
            m_app.setSession(std::nullopt);
    }
}

void ShiftClosing::print(const QString &file)
{
    const auto printer = m_app.primaryPrinter();
    if (!printer)
        return;
    // A copy of its own is printed, so that the next closing may rewrite the file
    // while this one still waits in the queue.
    const QString copy = AppPaths::supportFile(BsonId::generate() + QStringLiteral(".pdf"));
    // QFile::copy refuses an existing target, which the newly generated name avoids. If copying
    // fails, the original file goes to printFile() instead.
    if (QFile::copy(file, copy))
        m_app.printRunner().enqueue(copy, printer->address, true);
    else
        m_app.printFile(file);
}

void attachShiftClosing(HomeScreen &home, AppProvider &app)
{
    // The home screen owns it as its QObject parent, so nothing else has to delete it; as the
    // connection's context it also ends the connection when destroyed.
    auto *closing = new ShiftClosing(home, app);
    QObject::connect(&home, &HomeScreen::endShiftRequested, closing, [closing] { closing->start(); });
}
