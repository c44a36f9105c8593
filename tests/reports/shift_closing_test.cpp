/*
 * Ends a shift from the home screen and checks what is previewed, stored and printed. A click on
 * the end shift card makes ShiftClosing sum the sales since the start of the current session and
 * show them as a PDF. Cancelling leaves the stored sessions as they were; confirming closes the
 * session, makes another one current and prints the summary if there is a primary printer. The
 * home screen is busy from the click until the ending is over, so tests wait for isBusy() to turn
 * false before they look at the store.
 */
#include "reports_fixture.h"
#include "screens_fixture.h"
#include "screenshots.h"

#include "app/retranslate.h"
#include "l10n/language.h"
#include "models/pos_printer.h"
#include "models/sell.h"
#include "models/user.h"
#include "providers/app_provider.h"
#include "screens/router.h"
#include "screens/shell/action_card.h"
#include "screens/shell/home_screen.h"
#include "screens/shell/shift_closing.h"
#include "services/database_service.h"
#include "services/helpers/pos_printer_helper.h"
#include "services/helpers/session_helper.h"
#include "services/helpers/user_helper.h"
#include "services/print_runner.h"
#include "test_support.h"
#include "utils/bson_id.h"
#include "utils/date_time.h"
#include "utils/local_shared.h"
#include "widgets/document_viewer_dialog.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QFile>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>

namespace {

// Works on a real store in a temporary folder, with Mona signed in and her shift open, and Sara as
// a second user. A small shell script stands in for the printing program.
class ShiftClosingTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // Otherwise closing the last window of one test could make the application quit while
        // further tests still need it.
        QApplication::setQuitOnLastWindowClosed(false);
        Language::setCurrent(QStringLiteral("en"));
        m_dir = std::make_unique<TempSupportDir>();
        {
            // The device row is written through a connection of its own, and the block ends that
            // connection before DatabaseService opens the same file.
            auto db = openMigratedStore(m_dir->file(QStringLiteral("sarvo.db")));
            db->insert("device", Json{{"id", "dev1"}, {"uuid", "uuid-1"}, {"companyName", "Company"},
                                      {"shopName", "Corner Shop"}, {"currentSell", "000000001"},
                                      {"currentBuy", "000000001"}, {"currentBond", "000000001"},
                                      {"taxNo", "300000000000003"}, {"taxPerc", 15.0}, {"contacts", ""}});
        }
        m_settings = LocalShared::getInstance(m_dir->path());
        m_service = DatabaseService::open(m_settings.get(), m_dir->file(QStringLiteral("sarvo.db")));
        m_app = std::make_unique<AppProvider>();
        m_app->init(*m_service, *m_settings);
        m_app->setLocale(QStringLiteral("en"));
        m_mona = addUser(QStringLiteral("Mona"), QStringLiteral("mona"));
        m_sara = addUser(QStringLiteral("Sara"), QStringLiteral("sara"));

        // Mona's shift, opened two hours ago.
        m_started = DateTimes::now().addSecs(-7200);
        m_shift = openShift(m_mona, m_started);
        ASSERT_TRUE(m_shift);
        m_app->setSession(m_shift);
        m_app->setUser(m_mona);

        m_router = std::make_unique<Router>();
        m_window = std::make_unique<QWidget>();
        m_window->resize(1280, 800);
        m_home = new HomeScreen(*m_app, *m_router, m_window.get());
        m_home->resize(1280, 800);
        m_window->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(m_window.get()));
        // Puts a ShiftClosing below the home screen, which is why it can be found there as a
        // child. The pointer is good only as long as the home screen lives.
        attachShiftClosing(*m_home, *m_app);
        m_closing = m_home->findChild<ShiftClosing *>();
        ASSERT_NE(m_closing, nullptr);

        // The printing program records what it is given.
        m_printLog = m_dir->file(QStringLiteral("printed.txt"));
        const QString script = m_dir->file(QStringLiteral("print.sh"));
        // The script adds a line to the log and copies the file in its first argument. The copy is
        // needed because the printed file is removed after the job; the log's absence shows that
        // nothing was printed.
        ASSERT_TRUE(writeProgram(script, QStringLiteral("#!/bin/sh\necho \"$1 $2\" >> '%1'\ncp \"$1\" '%2'\n")
                                             .arg(m_printLog, m_dir->file(QStringLiteral("printed.pdf")))
                                             .toUtf8()));
        m_app->printRunner().setProgram(script);
    }

    // The order matters: the home screen in m_window holds references to the app and the router,
    // so the window goes first, then what was left to be deleted later, then the router, and the
    // store last.
    void TearDown() override
    {
        closeOverlayDialogs();
        for (QWidget *widget : QApplication::topLevelWidgets())
            if (widget != m_window.get() && widget->isVisible())
                widget->close();
        m_window.reset();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        m_router.reset();
        releaseStore(m_app, m_service, m_settings, m_dir);
    }

    // Returns the user as the store created it, because sessions and sales need its id. If the
    // creation fails, the expectation reports it and the given user is returned so that the test
    // can go on.
    User addUser(const QString &name, const QString &username)
    {
        User user;
        user.name = name;
        user.username = username;
        user.password = QStringLiteral("1234");
        user.roles = QStringList{QStringLiteral("closeSession")};
        auto created = m_service->userHelper().createUser(user);
        EXPECT_TRUE(created.has_value());
        return created.value_or(user);
    }

    // Returns nothing when the store refuses the session, so callers assert the result.
    std::optional<Session> openShift(const User &user, const QDateTime &started)
    {
        Session s;
        s.id = BsonId::generate();
        s.user = user.id.value_or(QString());
        s.userName = user.name;
        s.started = started;
        return m_service->sessionHelper().createSession(s);
    }

    // Inserts the row directly, with the time the test chooses. The total is cash plus ePayment,
    // without the tax; a return is passed with negative amounts.
    void addSale(const User &user, const QString &type, const QDateTime &at, double cash, double ePayment,
                 double tax)
    {
        Sell s;
        s.id = BsonId::generate();
        s.invoiceNo = QStringLiteral("INV-") + *s.id;
        s.user = user.id.value_or(QString());
        s.userName = user.name;
        s.type = type;
        s.cash = cash;
        s.ePayment = ePayment;
        s.tax = tax;
        s.total = cash + ePayment;
        s.createdAt = at;
        m_service->database().insert("sales", s.toMap());
    }

    // An ASSERT here ends only this helper and not the test that called it, though the failure is
    // still recorded.
    void addPrinter()
    {
        PosPrinter printer;
        printer.id = BsonId::generate();
        printer.name = QStringLiteral("Front");
        printer.address = QStringLiteral("front-queue");
        printer.type = QStringLiteral("80mm");
        printer.isPrimary = true;
        ASSERT_TRUE(m_service->posPrinterHelper().createPosPrinter(printer));
        ASSERT_TRUE(m_app->primaryPrinter());
    }

    // Gives null both when no preview is open and when it has no button of that name.
    QPushButton *previewButton(const char *name) const
    {
        return m_closing->preview() ? m_closing->preview()->findChild<QPushButton *>(QString::fromLatin1(name))
                                    : nullptr;
    }

    void endShiftClick() { m_home->actionCard(QStringLiteral("endShift"))->click(); }

    // Confirming normally adds one session and cancelling adds none, so the count tells the two
    // apart.
    int sessionCount() const { return m_service->rows().sessions().count(); }

    std::unique_ptr<TempSupportDir> m_dir;
    std::unique_ptr<LocalShared> m_settings;
    std::unique_ptr<DatabaseService> m_service;
    std::unique_ptr<AppProvider> m_app;
    std::unique_ptr<Router> m_router;
    std::unique_ptr<QWidget> m_window;
    // The window owns the home screen, so these plain pointers must not be used once TearDown has
    // reset it.
    HomeScreen *m_home = nullptr;
    ShiftClosing *m_closing = nullptr;
    User m_mona, m_sara;
    QDateTime m_started;
    std::optional<Session> m_shift;
    QString m_printLog;
};

} // namespace

TEST_F(ShiftClosingTest, PreviewSumsTheShiftsSalesAndCancelChangesNothing)
{
    // There is a printer on purpose: only then does the missing print log prove that cancelling
    // prints nothing.
    addPrinter();
    addSale(m_mona, QStringLiteral("Cash"), m_started, 100, 0, 15);                   // at the start: counted
    addSale(m_sara, QStringLiteral("E-Payment"), m_started.addSecs(600), 0, 200, 30); // another user
    addSale(m_mona, QStringLiteral("Return"), m_started.addSecs(1200), -40, 0, -6);   // returns count as stored
    addSale(m_mona, QStringLiteral("Cash"), m_started.addSecs(-1), 999, 0, 0);        // before the shift

    endShiftClick();
    ASSERT_NE(m_closing->preview(), nullptr);
    EXPECT_TRUE(m_home->isBusy());
    // Mona's cash is 100 - 40 = 60 and her tax 15 - 6 = 9; Sara adds 200, which makes 260. The 999
    // from one second before the start must not appear, while the sale exactly at the start does
    // count.
    const SessionUtils &summary = m_closing->summary();
    ASSERT_EQ(summary.users.size(), 2);
    EXPECT_EQ(summary.users[0].userName, QStringLiteral("Mona"));
    EXPECT_DOUBLE_EQ(summary.users[0].cash, 60);
    EXPECT_DOUBLE_EQ(summary.users[0].tax, 9);
    EXPECT_EQ(summary.users[1].userName, QStringLiteral("Sara"));
    EXPECT_DOUBLE_EQ(summary.users[1].ePayment, 200);
    EXPECT_DOUBLE_EQ(summary.total, 260);
    const PdfContent pdf = readPdf(m_closing->preview()->file());
    EXPECT_EQ(m_closing->preview()->file(), m_dir->file(QStringLiteral("session.pdf")));
    ASSERT_EQ(pdf.pages, 1);
    EXPECT_TRUE(pdf.has(QStringLiteral("Mona 60.00 0.00 9.00"))) << pdf.texts[0].toStdString();

    // A second click while the preview is open starts nothing.
    ViewInvoice *first = m_closing->preview();
    // The request is made by the card and also by sending the signal directly, so the guard is
    // tested even without the card's own part in it.
    endShiftClick();
    Q_EMIT m_home->endShiftRequested();
    EXPECT_EQ(m_closing->preview(), first);
    EXPECT_EQ(m_home->window()->findChildren<ViewInvoice *>().size(), 1);

    ASSERT_NE(previewButton("actionButton"), nullptr);
    EXPECT_EQ(previewButton("actionButton")->text(), QStringLiteral("End Shift"));
    previewButton("cancelButton")->click();
    ASSERT_TRUE(QTest::qWaitFor([&] { return !m_home->isBusy(); }, 3000));
    EXPECT_EQ(m_closing->preview(), nullptr);
    EXPECT_EQ(sessionCount(), 1);
    const auto stored = m_service->sessionHelper().findSession(*m_shift->id);
    ASSERT_TRUE(stored);
    EXPECT_TRUE(stored->isOpen());
    EXPECT_EQ(m_app->session()->id, m_shift->id);
    // A print job would start on its own time, so the test gives it a moment before it looks for
    // the log.
    QTest::qWait(100);
    EXPECT_FALSE(QFile::exists(m_printLog));

    // A later closing covers the same span again.
    endShiftClick();
    ASSERT_NE(m_closing->preview(), nullptr);
    EXPECT_EQ(m_closing->summary().users.size(), 2);
    // The close button has to act like "Cancel" and leave the shift open.
    previewButton("closeButton")->click();
    ASSERT_TRUE(QTest::qWaitFor([&] { return !m_home->isBusy(); }, 3000));
    EXPECT_TRUE(m_service->sessionHelper().findSession(*m_shift->id)->isOpen());
}

TEST_F(ShiftClosingTest, ConfirmClosesTheShiftOpensOneForTheSignedInUserAndPrints)
{
    addPrinter();
    addSale(m_mona, QStringLiteral("Cash"), m_started.addSecs(60), 50, 0, 6.5);
    m_app->setUser(m_sara); // Sara ends the shift that Mona opened
    // Set up before the click, so that the signal cannot be missed.
    QSignalSpy printed(&m_app->printRunner(), &PrintRunner::jobFinished);

    endShiftClick();
    ASSERT_NE(m_closing->preview(), nullptr);
    const QDateTime confirmed = DateTimes::now();
    previewButton("actionButton")->click();
    // Until the ending has finished, another request starts nothing.
    EXPECT_TRUE(m_home->isBusy());
    Q_EMIT m_home->endShiftRequested();
    // The old dialog may still exist as an object, so the test does not count dialogs but asks
    // that each one found is closed; a new preview would be an open one.
    for (ViewInvoice *dialog : m_home->window()->findChildren<ViewInvoice *>())
        EXPECT_TRUE(dialog->isClosed());
    ASSERT_TRUE(QTest::qWaitFor([&] { return !m_home->isBusy(); }, 3000));

    const auto closed = m_service->sessionHelper().findSession(*m_shift->id);
    ASSERT_TRUE(closed);
    ASSERT_TRUE(closed->finished);
    // The time was taken before the click, so the end cannot be much earlier; one second is
    // allowed for.
    EXPECT_GE(*closed->finished, confirmed.addMSecs(-1000));
    EXPECT_EQ(closed->user, m_mona.id.value_or(QString())); // keeps its own user
    EXPECT_EQ(closed->userName, QStringLiteral("Mona"));

    const auto &current = m_app->session();
    ASSERT_TRUE(current);
    // The closed session stays Mona's, while the new one belongs to Sara, who is signed in. That
    // makes two sessions in the store.
    EXPECT_NE(current->id, m_shift->id);
    EXPECT_TRUE(current->isOpen());
    EXPECT_EQ(current->user, m_sara.id.value_or(QString()));
    EXPECT_EQ(current->userName, QStringLiteral("Sara"));
    EXPECT_EQ(sessionCount(), 2);

    // The summary went to the primary printer (a copy of its own, removed after).
    ASSERT_TRUE(printed.wait(5000) || printed.size() > 0);
    EXPECT_EQ(printed.at(0).at(1).toString(), QStringLiteral("front-queue"));
    EXPECT_EQ(printed.at(0).at(2).toInt(), 0);
    // The script's copy is read, because the path given to the printer no longer exists by now, as
    // the check below shows.
    const PdfContent copy = readPdf(m_dir->file(QStringLiteral("printed.pdf")));
    EXPECT_TRUE(copy.has(QStringLiteral("Mona 50.00 0.00 6.50"))) << copy.texts.value(0).toStdString();
    EXPECT_FALSE(QFile::exists(printed.at(0).at(0).toString()));
    EXPECT_TRUE(QFile::exists(m_dir->file(QStringLiteral("session.pdf"))));

    // The next closing starts from the new shift: Mona's sale is no longer in it.
    endShiftClick();
    ASSERT_NE(m_closing->preview(), nullptr);
    EXPECT_TRUE(m_closing->summary().users.isEmpty());
    EXPECT_DOUBLE_EQ(m_closing->summary().total, 0);
    previewButton("cancelButton")->click();
    ASSERT_TRUE(QTest::qWaitFor([&] { return !m_home->isBusy(); }, 3000));
}

TEST_F(ShiftClosingTest, WithoutPrinterTheShiftStillChanges)
{
    // No printer is added here. Closing and opening must not depend on one, and the print log must
    // stay absent.
    endShiftClick();
    ASSERT_NE(m_closing->preview(), nullptr);
    EXPECT_TRUE(m_closing->summary().users.isEmpty());
    previewButton("actionButton")->click();
    ASSERT_TRUE(QTest::qWaitFor([&] { return !m_home->isBusy(); }, 3000));
    EXPECT_FALSE(m_service->sessionHelper().findSession(*m_shift->id)->isOpen());
    ASSERT_TRUE(m_app->session());
    EXPECT_NE(m_app->session()->id, m_shift->id);
    EXPECT_EQ(m_app->session()->user, m_mona.id.value_or(QString()));
    QTest::qWait(100);
    EXPECT_FALSE(QFile::exists(m_printLog));
}

TEST_F(ShiftClosingTest, RefusedNewShiftMakesTheUsersOpenShiftCurrent)
{
    // Sara already holds an open shift of her own in the store.
    const auto saras = openShift(m_sara, m_started.addSecs(30));
    ASSERT_TRUE(saras);
    m_app->setUser(m_sara);
    endShiftClick();
    ASSERT_NE(m_closing->preview(), nullptr);
    previewButton("actionButton")->click();
    ASSERT_TRUE(QTest::qWaitFor([&] { return !m_home->isBusy(); }, 3000));
    EXPECT_FALSE(m_service->sessionHelper().findSession(*m_shift->id)->isOpen());
    ASSERT_TRUE(m_app->session());
    EXPECT_EQ(m_app->session()->id, saras->id);
    EXPECT_EQ(sessionCount(), 2);
}

TEST_F(ShiftClosingTest, WithoutOpenShiftNothingIsShown)
{
    // Only the app loses its current session; the row in the store stays, so the count is still 1
    // at the end.
    m_app->setSession(std::nullopt);
    // The failure is told on standard output, not in a dialog. The capture is ended before the
    // checks, so their own messages are not swallowed.
    testing::internal::CaptureStdout();
    endShiftClick();
    const std::string out = testing::internal::GetCapturedStdout();
    EXPECT_NE(out.find("Failed to close the shift"), std::string::npos) << out;
    EXPECT_EQ(m_closing->preview(), nullptr);
    EXPECT_FALSE(m_home->isBusy());
    EXPECT_EQ(sessionCount(), 1);
}

// The preview over the home screen in both languages, for looking at; run with
// --gtest_also_run_disabled_tests. Written to /tmp/reports-*.png.
TEST_F(ShiftClosingTest, DISABLED_Screenshots)
{
    addSale(m_mona, QStringLiteral("Cash"), m_started.addSecs(60), 50, 0, 6.5);
    addSale(m_sara, QStringLiteral("E-Payment"), m_started.addSecs(90), 0, 1200, 156.52);
    for (const QString &lang : {QStringLiteral("en"), QStringLiteral("ar")}) {
        // The language is set and the texts are renewed before the click, so the preview is made
        // in that language.
        m_app->setLocale(lang);
        Retranslate::all();
        endShiftClick();
        ASSERT_NE(m_closing->preview(), nullptr);
        saveScreenshot(m_closing->preview(), QStringLiteral("reports-shift-closing-%1").arg(lang), 1200, QStringLiteral("/tmp"));
        // Cancelled rather than confirmed, so the same shift with the same sales is still open for
        // the next language.
        previewButton("cancelButton")->click();
        ASSERT_TRUE(QTest::qWaitFor([&] { return !m_home->isBusy(); }, 3000));
    }
}
