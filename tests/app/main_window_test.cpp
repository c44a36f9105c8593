#include "screens_fixture.h"
#include "held_file.h"
#include "keyboard.h"
#include "screenshots.h"
#include "window_fit.h"

#include "app/main_window.h"
#include "app/program.h"
#include "app/quit_on_signal.h"
#include "l10n/s.h"
#include "providers/sell_tabs_provider.h"
#include "screens/selling/action_buttons_layout.h"
#include "screens/catalog/import_preview_screen.h"
#include "screens/selling/sell_screen.h"

#include "services/alert_stack.h"
#include "services/database.h"
#include "services/database_service.h"
#include "services/export_service.h"
#include "services/save_failure.h"
#include "widgets/card_effect.h"
#include "widgets/confirm_alert.h"
#include "widgets/floating_message.h"
#include "widgets/list_page.h"
#include "widgets/message_strip.h"
#include "widgets/page_bar.h"
#include "widgets/title_bar.h"
#include "widgets/whole_message_panel.h"

#include <gmock/gmock.h>

#include <QAbstractButton>
#include <QFile>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QSet>
#include <QScreen>
#include <QTimer>

#include <algorithm>
#include <csignal>

namespace {

// The whole program over a store with a signed-in owner, its window fitted into a screen's
// free area of the test's choosing.
class MainWindowTest : public ScreensTest
{
protected:
    void TearDown() override
    {
        closeOverlayDialogs();
        m_program.reset();
        flushDeletes();
        ScreensTest::TearDown();
    }

    void openProgram()
    {
        openState();
        addWaterAndJuice(50);
        m_app->setUser(addUser(QStringLiteral("Owner"), QStringLiteral("owner"), QStringLiteral("secret1"), keys()));
        m_program = std::make_unique<Program>(*m_app);
        // The home screen alone: a start screen beneath it would move on to the sign-in
        // screen once its steps have played, in the middle of a longer test.
        m_program->router().clearAndOpen(QStringLiteral("/home"));
    }

    MainWindow &window() const { return m_program->window(); }

    void fitAndShow(const QRect &available)
    {
        window().fitInto(available);
        window().show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&window()));
        QApplication::processEvents();
    }

    // Opens the selling screen, then runs the check in both languages on each shop screen.
    void onEachShopScreen(const std::function<void(SellScreen *, const QString &, const QRect &)> &check);

    std::unique_ptr<Program> m_program;
};

const QRect kScreens[] = {QRect(0, 0, 1366, 768), QRect(0, 0, 1024, 768),
                          // 1024 x 768 less a 40 px task bar at the top
                          QRect(0, 40, 1024, 728)};

void MainWindowTest::onEachShopScreen(const std::function<void(SellScreen *, const QString &, const QRect &)> &check)
{
    ASSERT_TRUE(m_program->router().push(QStringLiteral("/sell")));
    auto *sell = qobject_cast<SellScreen *>(m_program->router().top());
    ASSERT_NE(sell, nullptr);
    for (const QString &language : {QStringLiteral("en"), QStringLiteral("ar")}) {
        setLanguage(language);
        for (const QRect &screen : kScreens) {
            fitAndShow(screen);
            ASSERT_TRUE(eventually([&] { return !sell->isLoadingCategories(); }));
            check(sell, language, screen);
        }
    }
}

TEST_F(MainWindowTest, FillsTheFreeAreaOfAShopScreen)
{
    openProgram();
    EXPECT_LE(window().minimumHeight(), 700);
    EXPECT_LE(window().minimumWidth(), 1024);
    for (const QRect &screen : kScreens) {
        fitAndShow(screen);
        EXPECT_EQ(window().geometry(), screen);
        EXPECT_THAT(primaryButtonsOutsideWindow(&window()), ::testing::IsEmpty()) << "home " << screen.height();
    }
    // A screen smaller than the smallest window still holds it whole.
    fitAndShow(QRect(0, 0, 800, 600));
    EXPECT_EQ(window().geometry(), QRect(0, 0, 800, 600));
}

TEST_F(MainWindowTest, TheSellingScreenKeepsItsButtonsInsideTheWindow)
{
    openProgram();
    onEachShopScreen([this](SellScreen *, const QString &language, const QRect &screen) {
        saveScreenshot(&window(), QStringLiteral("window_sell_%1_%2").arg(language).arg(screen.width()));
        EXPECT_THAT(primaryButtonsOutsideWindow(&window()), ::testing::IsEmpty())
            << language.toStdString() << " " << screen.width() << "x" << screen.height();
    });
}

// Where a widget lies in the window.
QRect inWindow(const QWidget *widget)
{
    return QRect(widget->mapTo(widget->window(), QPoint(0, 0)), widget->size());
}

// Error toasts on the selling screen stand in the window's message strip, clear of the
// checkout bar, the totals and the customer row ("Add Customer"), which stay where they
// were; once they are gone, closed by hand or by their time, the window shows nothing of
// them (what it shows is what it would paint anew). The strips between the panels show
// the screen's plain ground: no cut tiles of the faint logo.
TEST_F(MainWindowTest, AnErrorOnTheSellingScreenLeavesTheTotalsInSightAndNoLogoShowsBehindThem)
{
    openProgram();
    onEachShopScreen([this](SellScreen *sell, const QString &language, const QRect &screen) {
        const std::string where = language.toStdString() + " " + std::to_string(screen.width()) + "x"
                                  + std::to_string(screen.height());
        QWidget *summary = window().findChild<QWidget *>(QStringLiteral("summaryBox"));
        QWidget *customerRow = window().findChild<QWidget *>(QStringLiteral("customerRow"));
        ASSERT_NE(summary, nullptr);
        ASSERT_NE(customerRow, nullptr);
        const QList<QRect> kept{inWindow(summary), inWindow(sell->actionButtons()), inWindow(customerRow)};
        // An unknown code, three times: three error toasts.
        for (int i = 0; i < 3; ++i)
            typeKeys(sell->actionButtons(), QStringLiteral("999"), Qt::Key_Return);
        MessageStrip *strip = window().messageStrip();
        ASSERT_TRUE(eventually([&] { return strip->inView().size() >= 2; })) << where;
        for (const StripMessage *toast : strip->inView()) {
            EXPECT_FALSE(inWindow(toast).intersects(inWindow(summary))) << where;
            EXPECT_FALSE(inWindow(toast).intersects(inWindow(sell->actionButtons()))) << where;
            EXPECT_FALSE(inWindow(toast).intersects(inWindow(customerRow))) << where << ": over Add Customer";
            EXPECT_TRUE(inWindow(strip).contains(inWindow(toast))) << where;
        }
        EXPECT_EQ((QList<QRect>{inWindow(summary), inWindow(sell->actionButtons()), inWindow(customerRow)}), kept) << where;
        saveScreenshot(&window(), QStringLiteral("window_sell_error_%1_%2").arg(language).arg(screen.width()));
        // One closed by hand, the others taken off the stack.
        const int shownBefore = m_service->alertStack().count();
        QTest::mouseClick(strip->inView().first()->closeButton(), Qt::LeftButton);
        ASSERT_TRUE(eventually([&] { return m_service->alertStack().count() == shownBefore - 1; })) << where;
        for (const QString &id : m_service->alertStack().ids())
            m_service->alertStack().removeAlert(id);
        flushDeletes();
        ASSERT_TRUE(eventually([&] { return strip->findChildren<StripMessage *>().isEmpty(); }));
        QTest::qWait(50);

        // Where the toasts were, the window shows what it paints anew: nothing left behind.
        const QImage shown = window().screen()->grabWindow(window().winId()).toImage();
        const QImage painted = window().grab().toImage();
        const QRect trailing = QRect(0, 0, window().width(), window().height()) & inWindow(strip);
        int left = 0;
        for (int y = trailing.top(); y <= trailing.bottom(); ++y)
            for (int x = trailing.left(); x <= trailing.right(); ++x)
                left += shown.pixel(x, y) != painted.pixel(x, y) ? 1 : 0;
        EXPECT_EQ(left, 0) << where << ": pixels of the toasts stay on the window";
        EXPECT_EQ((QList<QRect>{inWindow(summary), inWindow(sell->actionButtons()), inWindow(customerRow)}), kept) << where;

        // Between the lines and the customer row only the panel's own ground shows: one colour.
        const QImage picture = window().grab().toImage();
        QWidget *pickerField = window().findChild<QWidget *>(QStringLiteral("customerPicker"));
        QWidget *splitter = window().findChild<QWidget *>(QStringLiteral("sellSplit"));
        ASSERT_NE(pickerField, nullptr) << where;
        ASSERT_NE(splitter, nullptr) << where;
        const QRect picker = inWindow(pickerField);
        QSet<QRgb> colours;
        for (int x = inWindow(summary).left(); x < inWindow(summary).right(); ++x)
            colours.insert(picture.pixel(x, picker.top() - 3));
        EXPECT_EQ(colours.size(), 1) << where << ": a faint picture shows behind the customer row";
        // Above the checkout bar, across the window: the screen's plain ground.
        const QRect split = inWindow(splitter);
        colours.clear();
        for (int x = 0; x < window().width(); ++x)
            colours.insert(picture.pixel(x, split.bottom() + 2));
        EXPECT_EQ(colours.size(), 1) << where << ": cut tiles of the logo above the checkout bar";
    });
}

// Toasts and messages stand in the message strip, clear of a list's page bar (Previous /
// 1 / Next) and of the title bar with its buttons (minimise, maximise, close and the
// language switch in English; the back arrow on the same side in Arabic), which stay
// where they are, at both window sizes and in both languages: a few toasts with the page's
// own error message, more toasts than the strip's width holds (the newest shown, the
// others counted), and toasts beside an open form, which stays where it opened.
TEST_F(MainWindowTest, ToastsKeepClearOfPageBarsAndTheTitleBarsButtons)
{
    openProgram();
    for (int i = 0; i < 14; ++i) {
        Item item;
        item.id = QStringLiteral("item-%1").arg(i);
        item.name = QStringLiteral("Item %1").arg(i);
        item.type = QStringLiteral("item");
        item.unit = QStringLiteral("u-%1").arg(i);
        m_service->database().insert("items", item.toMap());
    }
    AlertStack &alerts = m_service->alertStack();
    MessageStrip *strip = window().messageStrip();
    const auto clearAlerts = [&] {
        for (const QString &id : alerts.ids())
            alerts.removeAlert(id);
        if (FloatingMessage *message = FloatingMessage::current(&window()))
            strip->remove(message);
        flushDeletes();
    };
    const auto keepUp = [&] {
        for (QTimer *timer : alerts.findChildren<QTimer *>(QStringLiteral("alertTimer")))
            timer->stop();
    };
    ASSERT_TRUE(m_program->router().push(QStringLiteral("/products")));
    auto *products = qobject_cast<ListPage *>(m_program->router().top());
    ASSERT_NE(products, nullptr);
    for (const QString &language : {QStringLiteral("en"), QStringLiteral("ar")}) {
        setLanguage(language);
        for (const QRect &screen : {QRect(0, 0, 1366, 768), QRect(0, 0, 1024, 768)}) {
            const std::string where = language.toStdString() + " " + std::to_string(screen.width());
            fitAndShow(screen);
            ASSERT_TRUE(eventually([&] { return !products->isLoading() && products->pageBar()->isVisible(); })) << where;
            auto *titleBar = products->findChild<TitleBar *>();
            ASSERT_TRUE(titleBar) << where;
            QList<QRect> buttons;
            for (const char *name : {"backButton", "minimiseButton", "maximiseButton", "closeButton", "languageButton"}) {
                auto *button = titleBar->findChild<QWidget *>(QString::fromLatin1(name));
                ASSERT_TRUE(button && button->isVisible()) << where << " " << name;
                buttons.append(inWindow(button));
            }
            const QRect pageBar = inWindow(products->pageBar());
            const auto expectClear = [&](const QRect &shown, const std::string &what) {
                EXPECT_FALSE(shown.intersects(pageBar)) << where << ": " << what << " over the page bar";
                for (const QRect &button : buttons)
                    EXPECT_FALSE(shown.intersects(button)) << where << ": " << what << " over a title bar button";
                EXPECT_FALSE(shown.intersects(inWindow(products))) << where << ": " << what << " over the page";
                EXPECT_TRUE(inWindow(strip).contains(shown)) << where << ": " << what;
            };

            // Three toasts and the page's own message.
            for (int i = 0; i < 3; ++i)
                alerts.showAlert({QStringLiteral("Printing failed"), QStringLiteral("The printer did not answer")}, true);
            keepUp();
            FloatingMessage::show(products, QStringLiteral("Error loading the list"), FloatingMessage::Kind::Error);
            ASSERT_TRUE(FloatingMessage::current(products)) << where;
            for (const StripMessage *shown : strip->inView())
                expectClear(inWindow(shown), "a toast");
            EXPECT_EQ(strip->inView().last(), FloatingMessage::current(products)) << where << ": the newest at the trailing end";
            EXPECT_EQ(inWindow(products->pageBar()), pageBar) << where;
            saveScreenshot(&window(), QStringLiteral("window_toasts_%1_%2").arg(language).arg(screen.width()), 0);
            clearAlerts();

            // More toasts than the strip's width holds: the newest whole, the others counted.
            for (int i = 0; i < 9; ++i)
                alerts.showAlert({QStringLiteral("Sync failed"), QStringLiteral("The server did not answer (%1)").arg(i)}, true);
            keepUp();
            const QList<StripMessage *> inView = strip->inView();
            ASSERT_FALSE(inView.isEmpty()) << where;
            EXPECT_EQ(inView.last()->text(), QStringLiteral("The server did not answer (8)")) << where;
            EXPECT_EQ(strip->countedOut() + inView.size(), 9) << where;
            for (const StripMessage *shown : inView)
                expectClear(inWindow(shown), "one of many toasts");
            if (strip->countedOut() > 0)
                expectClear(inWindow(strip->countLabel()), "the count of toasts");
            EXPECT_EQ(inWindow(products->pageBar()), pageBar) << where;
            saveScreenshot(&window(), QStringLiteral("window_many_toasts_%1_%2").arg(language).arg(screen.width()), 0);
            clearAlerts();

            // Beside an open form, which stays where it opened.
            products->addButton()->click();
            OverlayDialog *form = nullptr;
            ASSERT_TRUE(eventually([&] { return (form = openOverlayDialog<OverlayDialog>()) != nullptr; })) << where;
            ASSERT_TRUE(eventually([&] { return form->cardEffect()->opacity() == 1.0 && form->cardEffect()->scale() == 1.0; }));
            const QRect card = inWindow(form->card());
            for (int i = 0; i < 2; ++i)
                alerts.showAlert({QStringLiteral("Printing failed"), QStringLiteral("The printer did not answer")}, true);
            keepUp();
            for (const StripMessage *shown : strip->inView()) {
                expectClear(inWindow(shown), "a toast beside a form");
                EXPECT_FALSE(inWindow(shown).intersects(inWindow(form))) << where << ": a toast over the form";
            }
            EXPECT_EQ(inWindow(form->card()), card) << where;
            saveScreenshot(&window(), QStringLiteral("window_form_toasts_%1_%2").arg(language).arg(screen.width()), 0);
            clearAlerts();
            EXPECT_EQ(inWindow(form->card()), card) << where;
            closeOverlayDialogs();
            flushDeletes();
        }
    }
}

// The longest of the program's messages (a save that failed on the disk, why and what to
// do) is read whole on the selling screen, in both languages on every shop screen: where
// the strip cuts it, its mark opens it whole over the window, above the strip, moving
// nothing of the screen; where it fits, the strip shows it all.
TEST_F(MainWindowTest, TheLongestMessageIsReadWholeOnEveryShopScreen)
{
    openProgram();
    AlertStack &alerts = m_service->alertStack();
    MessageStrip *strip = window().messageStrip();
    onEachShopScreen([&](SellScreen *sell, const QString &language, const QRect &screen) {
        const std::string where = language.toStdString() + " " + std::to_string(screen.width()) + "x"
                                  + std::to_string(screen.height());
        // The screen as it settles at its size: every widget where it stood 50 ms before.
        const auto places = [sell] {
            QList<std::pair<QWidget *, QRect>> now;
            for (QWidget *widget : sell->findChildren<QWidget *>())
                if (widget->isVisible())
                    now.append({widget, inWindow(widget)});
            return now;
        };
        QList<std::pair<QWidget *, QRect>> before = places();
        for (int round = 0; round < 40; ++round) {
            QTest::qWait(50);
            const QList<std::pair<QWidget *, QRect>> now = places();
            if (now == before)
                break;
            before = now;
        }
        // SQLite's code of a disk's input or output error.
        const QString text = SaveFailure::text(DatabaseError("disk I/O error", 10));
        const QString id = alerts.showAlert({S::t("Sales", "مبيعات"), text}, true);
        for (QTimer *timer : alerts.findChildren<QTimer *>(QStringLiteral("alertTimer")))
            timer->stop();
        StripMessage *message = strip->alert(id);
        ASSERT_TRUE(message) << where;
        const QString name = QStringLiteral("window_longest_message_%1_%2x%3").arg(language).arg(screen.width()).arg(screen.height());
        if (message->isCut()) {
            message->wholeButton()->click();
            WholeMessagePanel *panel = strip->wholePanel();
            ASSERT_TRUE(panel && panel->isVisible()) << where;
            auto *shown = panel->findChild<QLabel *>(QStringLiteral("wholeMessageText"));
            EXPECT_EQ(shown->text(), text) << where;
            EXPECT_GE(shown->height(), shown->heightForWidth(shown->width())) << where;
            EXPECT_TRUE(window().rect().contains(inWindow(panel))) << where;
            EXPECT_LE(inWindow(panel).bottom(), inWindow(strip).top()) << where;
            saveScreenshot(&window(), name, 0);
            panel->dismiss();
        } else {
            EXPECT_EQ(message->shownText(), text) << where;
            saveScreenshot(&window(), name, 0);
        }
        alerts.removeAlert(id);
        flushDeletes();
        for (const auto &[widget, place] : before)
            EXPECT_EQ(inWindow(widget), place) << where << ": " << widget->metaObject()->className();
    });
}

// A sale of one line in the active tab of the selling screen (a new tab when none is).
void holdALine(SellTabsProvider &tabs)
{
    if (!tabs.hasActiveTabs())
        tabs.createTab();
    SellItem line;
    line.item = QStringLiteral("water");
    line.name = QStringLiteral("مياه");
    line.qty = 1;
    line.price = 10;
    tabs.updateActiveTabItems({line});
}

void clickClose(QWidget *screen)
{
    auto *bar = screen->findChild<TitleBar *>();
    ASSERT_NE(bar, nullptr);
    auto *close = bar->findChild<QAbstractButton *>(QStringLiteral("closeButton"));
    ASSERT_NE(close, nullptr);
    close->click();
}

QString questionText(const ConfirmAlert *alert)
{
    return alert->findChild<QLabel *>(QStringLiteral("quitQuestion"))->text();
}

// Quitting while sale tabs hold lines asks first, in both languages: "No" keeps the
// window and the sales, "Yes" closes; the selling screen's own close button still goes
// home. Without lines the window closes at once.
TEST_F(MainWindowTest, QuittingWithSalesInProgressAsksFirst)
{
    openProgram();
    fitAndShow(QRect(0, 0, 1366, 768));
    SellTabsProvider &tabs = m_program->sellTabs();
    ASSERT_TRUE(m_program->router().push(QStringLiteral("/sell")));
    QWidget *sell = m_program->router().top();
    holdALine(tabs);
    tabs.createTab();
    holdALine(tabs);
    tabs.createTab(); // an empty tab loses nothing
    ASSERT_EQ(tabs.salesInProgress(), 2);

    clickClose(sell); // the selling screen's close goes home
    ASSERT_TRUE(eventually([this] { return m_program->router().top() != nullptr
                                          && !qobject_cast<SellScreen *>(m_program->router().top()); }));
    EXPECT_EQ(window().quitQuestion(), nullptr);
    EXPECT_TRUE(window().isVisible());

    clickClose(m_program->router().top()); // the home screen's close quits: it asks
    ConfirmAlert *question = window().quitQuestion();
    ASSERT_NE(question, nullptr);
    EXPECT_TRUE(window().isVisible());
    EXPECT_EQ(question->findChild<QLabel *>(QStringLiteral("quitTitle"))->text(), QStringLiteral("Quit"));
    EXPECT_EQ(questionText(question), QStringLiteral("2 sales in progress will be lost. Quit anyway?"));
    window().close(); // a second close while it asks changes nothing
    EXPECT_EQ(window().quitQuestion(), question);
    for (const QRect &screen : {QRect(0, 0, 1366, 768), QRect(0, 0, 1024, 768)}) {
        for (const QString &language : {QStringLiteral("en"), QStringLiteral("ar")}) {
            setLanguage(language);
            fitAndShow(screen);
            EXPECT_THAT(primaryButtonsOutsideWindow(&window()), ::testing::IsEmpty());
            saveScreenshot(&window(), QStringLiteral("window_quit_%1_%2").arg(language).arg(screen.width()));
        }
    }
    EXPECT_EQ(questionText(question), QStringLiteral("ستفقد 2 من المبيعات الجارية. هل تريد الخروج؟"));
    setLanguage(QStringLiteral("en"));

    question->findChild<QAbstractButton *>(QStringLiteral("noButton"))->click();
    ASSERT_TRUE(eventually([this] { return window().quitQuestion() == nullptr; }));
    EXPECT_TRUE(window().isVisible());
    EXPECT_EQ(tabs.salesInProgress(), 2);
    EXPECT_EQ(tabs.tabCount(), 3);

    // The window manager's close (Alt+F4) asks the same; "Yes" closes the window.
    window().close();
    question = window().quitQuestion();
    ASSERT_NE(question, nullptr);
    question->findChild<QAbstractButton *>(QStringLiteral("yesButton"))->click();
    ASSERT_TRUE(eventually([this] { return !window().isVisible(); }));
}

// The question counts the sales in one or many words, in the interface's language.
TEST_F(MainWindowTest, TheQuitQuestionCountsOneSaleOrMany)
{
    struct Case { int sales; const char *english; const char *arabic; };
    const Case cases[] = {
        {1, "1 sale in progress will be lost. Quit anyway?", "ستفقد عملية بيع جارية واحدة. هل تريد الخروج؟"},
        {3, "3 sales in progress will be lost. Quit anyway?", "ستفقد 3 من المبيعات الجارية. هل تريد الخروج؟"},
    };
    openProgram();
    fitAndShow(QRect(0, 0, 1366, 768));
    SellTabsProvider &tabs = m_program->sellTabs();
    for (const Case &c : cases) {
        SCOPED_TRACE(c.sales);
        while (tabs.salesInProgress() < c.sales) {
            tabs.createTab();
            holdALine(tabs);
        }
        setLanguage(QStringLiteral("en"));
        window().close();
        ConfirmAlert *question = window().quitQuestion();
        ASSERT_NE(question, nullptr);
        EXPECT_EQ(questionText(question), QString::fromUtf8(c.english));
        setLanguage(QStringLiteral("ar"));
        EXPECT_EQ(questionText(question), QString::fromUtf8(c.arabic));
        if (c.sales == 1) {
            for (const QRect &screen : {QRect(0, 0, 1366, 768), QRect(0, 0, 1024, 768)}) {
                for (const QString &language : {QStringLiteral("en"), QStringLiteral("ar")}) {
                    setLanguage(language);
                    fitAndShow(screen);
                    EXPECT_THAT(primaryButtonsOutsideWindow(&window()), ::testing::IsEmpty());
                    saveScreenshot(&window(), QStringLiteral("window_quit_one_%1_%2").arg(language).arg(screen.width()));
                }
            }
        }
        question->findChild<QAbstractButton *>(QStringLiteral("noButton"))->click();
        ASSERT_TRUE(eventually([this] { return window().quitQuestion() == nullptr; }));
    }
    setLanguage(QStringLiteral("en"));
}

TEST_F(MainWindowTest, WithoutSalesInProgressTheWindowClosesAtOnce)
{
    openProgram();
    fitAndShow(QRect(0, 0, 1366, 768));
    m_program->sellTabs().createTab(); // a tab without lines
    EXPECT_TRUE(window().close());
    EXPECT_EQ(window().quitQuestion(), nullptr);
    EXPECT_FALSE(window().isVisible());
}

// Closing the window while a catalog import runs (its file still being read here) asks at
// once whether to close once the import has ended; the import goes on meanwhile and is
// never cut short. The question says what the import is doing, with the share the
// import's screen shows, and follows it (here the store is held by another writer while
// the rows wait to be written). Left unanswered, it goes away when the import ends and the
// window shows the result. "No" keeps the window, which then shows the result. "Yes" keeps
// it until the import has ended, its rows stored and its result shown, then closes it; a
// further close meanwhile asks nothing more. In both languages, at both sizes.
TEST_F(MainWindowTest, ClosingDuringAnImportClosesOnceItHasEnded)
{
    openProgram();
    fitAndShow(QRect(0, 0, 1366, 768));
    const QByteArray bytes = QByteArray::fromStdString(ExportService(*m_service).catalogText());
    const qint64 itemsBefore = m_service->database().scalar("SELECT COUNT(*) FROM items").get<qint64>();
    ASSERT_GT(itemsBefore, 0);
    const auto questionText = [this] {
        ConfirmAlert *question = window().importQuestion();
        return question ? question->findChild<QLabel *>(QStringLiteral("importRunningQuestion"))->text() : QString();
    };
    const QString reading = QStringLiteral("The catalog import is reading its file (10%). Close the program when it "
                                           "has ended?");
    const QString writing = QStringLiteral("The catalog import is writing its records (25%). Close the program when "
                                           "it has ended?");
    enum Answer { none, no, yes };
    int imports = 1;
    for (const Answer answer : {none, no, yes}) {
        SCOPED_TRACE(answer == none ? "unanswered" : answer == no ? "no" : "yes");
        const QString path = m_dir->file(QStringLiteral("shop_%1.qpos").arg(int(answer)));
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(bytes);
        file.close();
        m_app->setPendingImportFile(path);
        ASSERT_TRUE(m_program->router().push(QStringLiteral("/import-preview")));
        QPointer<ImportPreviewScreen> preview = qobject_cast<ImportPreviewScreen *>(m_program->router().top());
        ASSERT_TRUE(preview);
        ASSERT_TRUE(eventually([&] { return !preview->isLoading(); }));
        preview->setResolution(ConflictResolution::keepBoth);
        // The file comes when the test hands it: the import reads meanwhile.
        ASSERT_TRUE(QFile::remove(path));
        HeldFile held(path);
        ASSERT_TRUE(held.made());
        preview->findChild<QPushButton *>(QStringLiteral("startImportButton"))->click();
        ASSERT_TRUE(eventually([&] { return preview->statusText() == QLatin1String("Reading file..."); }));

        clickClose(preview);
        ConfirmAlert *question = window().importQuestion();
        ASSERT_NE(question, nullptr);
        EXPECT_TRUE(window().isVisible());
        EXPECT_TRUE(preview->isImporting());
        EXPECT_EQ(question->findChild<QLabel *>(QStringLiteral("importRunningTitle"))->text(),
                  QStringLiteral("Import in progress"));
        EXPECT_EQ(questionText(), reading);
        if (answer == none) {
            for (const QRect &screen : {QRect(0, 0, 1366, 768), QRect(0, 0, 1024, 768)})
                for (const QString &language : {QStringLiteral("en"), QStringLiteral("ar")}) {
                    setLanguage(language);
                    fitAndShow(screen);
                    EXPECT_THAT(primaryButtonsOutsideWindow(&window()), ::testing::IsEmpty());
                    saveScreenshot(&window(), QStringLiteral("window_import_close_%1_%2").arg(language).arg(screen.width()));
                }
            EXPECT_EQ(questionText(), QStringLiteral("استيراد الكتالوج يقرأ ملفه (\u206610%\u2069). هل تريد إغلاق "
                                                     "البرنامج عند انتهائه؟"));
            setLanguage(QStringLiteral("en"));
            fitAndShow(QRect(0, 0, 1366, 768));

            // The rows wait for the store: the question says so, in both languages.
            std::unique_ptr<Database> other = Database::open(m_service->database().path());
            other->exec("BEGIN IMMEDIATE");
            ASSERT_TRUE(held.release(bytes));
            ASSERT_TRUE(eventually([&] { return questionText() == writing; })) << questionText().toStdString();
            setLanguage(QStringLiteral("ar"));
            EXPECT_EQ(questionText(), QStringLiteral("استيراد الكتالوج يكتب سجلاته (\u206625%\u2069). هل تريد إغلاق "
                                                     "البرنامج عند انتهائه؟"));
            saveScreenshot(&window(), QStringLiteral("window_import_close_writing_ar"), 450, screenshotFolder(),
                           kScreenSizes);
            setLanguage(QStringLiteral("en"));
            saveScreenshot(&window(), QStringLiteral("window_import_close_writing_en"), 450, screenshotFolder(),
                           kScreenSizes);
            EXPECT_TRUE(preview->isImporting());
            other->exec("COMMIT");
            other.reset();
            // Unanswered, the question goes with the import's end; the window stays.
            ASSERT_TRUE(eventually([&] { return preview && preview->result().has_value(); }, 20000));
            ASSERT_TRUE(eventually([this] { return window().importQuestion() == nullptr; }));
            EXPECT_TRUE(window().isVisible());
            EXPECT_FALSE(window().closesAfterImport());
        } else {
            question->findChild<QAbstractButton *>(answer == yes ? QStringLiteral("yesButton") : QStringLiteral("noButton"))
                ->click();
            ASSERT_TRUE(eventually([this] { return window().importQuestion() == nullptr; }));
            EXPECT_TRUE(window().isVisible());
            EXPECT_EQ(window().closesAfterImport(), answer == yes);
            if (answer == yes) {
                clickClose(preview); // asks nothing more: the window closes with the import
                EXPECT_EQ(window().importQuestion(), nullptr);
                EXPECT_TRUE(window().isVisible());
            }
            EXPECT_TRUE(preview->isImporting());
            ASSERT_TRUE(held.release(bytes));
            ASSERT_TRUE(eventually([&] { return preview && preview->result().has_value(); }, 20000));
        }
        ++imports;
        EXPECT_TRUE(preview->result()->isSuccess);
        EXPECT_EQ(preview->result()->itemsImported, itemsBefore);
        EXPECT_FALSE(m_app->pendingImportFile().has_value());
        EXPECT_EQ(m_service->database().scalar("SELECT COUNT(*) FROM items").get<qint64>(), itemsBefore * imports);
        if (answer == yes) {
            ASSERT_TRUE(eventually([this] { return !window().isVisible(); }));
        } else {
            QApplication::processEvents();
            EXPECT_TRUE(window().isVisible());
            EXPECT_EQ(m_program->router().top(), preview.data());
            if (answer == none)
                saveScreenshot(&window(), QStringLiteral("window_import_close_ended_en"), 450, screenshotFolder(),
                               kScreenSizes);
            preview->findChild<QPushButton *>(QStringLiteral("importDoneButton"))->click();
            EXPECT_EQ(m_program->router().currentRoute(), QStringLiteral("/home"));
        }
    }
}

// A termination signal ends the run without a question, sales in progress or not.
TEST_F(MainWindowTest, ATerminationSignalQuitsWithoutAsking)
{
    openProgram();
    fitAndShow(QRect(0, 0, 1366, 768));
    holdALine(m_program->sellTabs());
    QuitOnSignal quit;
    ASSERT_TRUE(quit.installed());
    QTimer::singleShot(0, [] { std::raise(SIGTERM); });
    EXPECT_EQ(QApplication::exec(), 0);
    EXPECT_EQ(window().quitQuestion(), nullptr);
}

} // namespace
