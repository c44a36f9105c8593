// Nothing moves under the hand when a toast or a message comes or goes: the selling
// screen's dialogs (the quantity dialog in the list and the grid layouts, the Dual
// payment, Search Items) keep their cards and every control where they opened, whether
// the toast came before the dialog or while it was open; the suppliers list keeps its rows
// and page bar where they stood after a save while "Saved successfully" shows and once it
// has gone. And while a dialog is open the toast covers nothing of the dialog nor of the
// screen under its scrim (the checkout buttons). In both languages on both shop screens,
// through the whole program's window.
#include "main_window_fixture.h"
#include "keyboard.h"
#include "screenshots.h"
#include "toast_cover_fixture.h"

#include "app/main_window.h"
#include "providers/sell_tabs_provider.h"
#include "screens/selling/action_buttons_layout.h"
#include "screens/selling/invoice_lines_table.h"
#include "screens/selling/sell_action_dialog.h"
#include "screens/selling/sell_screen.h"
#include "services/alert_stack.h"
#include "widgets/change_quantity.h"
#include "widgets/floating_message.h"
#include "widgets/list_page.h"
#include "widgets/page_bar.h"
#include "widgets/search_item_dialog.h"

#include <QAbstractScrollArea>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>

#include <functional>

// Named: the folder's files are compiled together, and they name their helpers alike.
namespace StillUnderToasts {

struct Run
{
    const char *language;
    int width;
};

void PrintTo(const Run &run, std::ostream *out)
{
    *out << run.language << " " << run.width;
}

using ToastCover::inWindow;
using ToastCover::moved;
using ToastCover::Place;
using ToastCover::placeOf;
using ToastCover::placesOf;

class StillUnderToastsTest : public MainWindowTest, public ::testing::WithParamInterface<Run>
{
protected:
    void SetUp() override
    {
        MainWindowTest::SetUp();
        // Goods with a price (a sale of them can be paid) and a supplier.
        db().execute("UPDATE item_units SET price = 11.5, purchasePrice = 5");
        // A page of suppliers and more: the list fills the page down to its page bar.
        for (int i = 1; i <= 14; ++i)
            addAccount(QStringLiteral("2110%1").arg(i, 2, 10, QLatin1Char('0')), QStringLiteral("Supplier %1").arg(i),
                       QStringLiteral("211"), QStringLiteral("creditor"));
        svc().accountChart().reload();
    }

    void start()
    {
        startProgram(QString::fromLatin1(GetParam().language), QSize(GetParam().width, 768));
        signIn(kAdmin, kAdminPassword);
    }
    std::string where(const std::string &what) const
    {
        return std::string(GetParam().language) + " " + std::to_string(GetParam().width) + " " + what;
    }
    SellScreen *sell() const { return topAs<SellScreen>(); }

    // The toasts and messages shown over the window.
    ToastCover::Named shown() const { return ToastCover::alertsShown(&window()); }
    // An alert of the stack, kept up until let go.
    void raiseAlert()
    {
        svc().alertStack().showAlert({QStringLiteral("Printing"), QStringLiteral("Saved, but not printed: no printer")}, true);
        for (QTimer *timer : svc().alertStack().findChildren<QTimer *>(QStringLiteral("alertTimer")))
            timer->stop();
    }
    // The toasts' and messages' times run out now, as they would a few seconds later.
    void letAlertsGo()
    {
        for (QTimer *timer : svc().alertStack().findChildren<QTimer *>(QStringLiteral("alertTimer")))
            timer->start(0);
        for (QTimer *timer : window().findChildren<QTimer *>(QStringLiteral("floatingMessageTimer")))
            timer->start(0);
    }
    void keepMessagesUp()
    {
        for (QTimer *timer : window().findChildren<QTimer *>(QStringLiteral("floatingMessageTimer")))
            timer->stop();
    }
    // Waits for `count` toasts or messages to show, and for the window to come to rest.
    void waitForAlerts(qsizetype count, const std::string &at)
    {
        ASSERT_TRUE(eventually([&] { return shown().size() == count; })) << at << ": " << shown().size() << " shown";
        waitUntilAtRest(QString::fromStdString(at));
        // What the toast made the window lay out anew, the turn after.
        QCoreApplication::processEvents();
        waitUntilAtRest(QString::fromStdString(at));
    }
    void waitUntilGone(const std::string &at)
    {
        letAlertsGo();
        ASSERT_TRUE(eventually([&] { return shown().isEmpty() && svc().alertStack().count() == 0; })) << at;
        QCoreApplication::processEvents();
        waitUntilAtRest(QString::fromStdString(at));
    }

    // The open dialog's card past its opening.
    template<typename Dialog>
    Dialog *opened()
    {
        Dialog *dialog = nullptr;
        eventually([&dialog] { return (dialog = openOverlayDialog<Dialog>()) != nullptr; });
        if (!dialog || !eventually([dialog] { return dialog->cardEffect()->opacity() == 1.0 && dialog->cardEffect()->scale() == 1.0; }))
            return nullptr;
        waitUntilAtRest(QStringLiteral("dialog opened"));
        return dialog;
    }

    // Fails for everything of `places` that moved, naming `at`.
    void expectStill(const QList<Place> &places, const std::string &at)
    {
        for (const QString &what : moved(places))
            ADD_FAILURE() << at << ": " << what.toStdString();
    }
    // Fails for what the toasts and messages shown cover of the dialog and of the screen
    // under it, and for one outside the window.
    void expectNothingCovered(const QWidget *dialog, const std::string &at)
    {
        ToastCover::Named kept = ToastCover::keptClear(top());
        if (dialog)
            kept += ToastCover::keptClear(dialog);
        for (const QString &what : ToastCover::covered(shown(), kept))
            ADD_FAILURE() << at << ": " << what.toStdString();
        for (const auto &[alert, rect] : shown())
            EXPECT_TRUE(window().rect().contains(rect)) << at << ": " << alert.toStdString() << " leaves the window";
    }

    // A dialog of the selling screen, opened by `open`, stays where it stands while a toast
    // comes and goes, and opens where it opens without a toast when one is up; the screen
    // under it does not move either, and the toast covers neither.
    void expectDialogStill(const char *name, const std::function<OverlayDialog *()> &open)
    {
        const std::string at = where(name);
        OverlayDialog *dialog = open();
        ASSERT_TRUE(dialog) << at;
        const QRect card = inWindow(dialog->card());
        const QList<Place> places = placesOf(dialog->card()) + placesOf(top());
        raiseAlert();
        ASSERT_NO_FATAL_FAILURE(waitForAlerts(1, at + " toast over the open dialog"));
        expectStill(places, at + " toast over the open dialog");
        expectNothingCovered(dialog, at + " toast over the open dialog");
        ASSERT_NO_FATAL_FAILURE(waitUntilGone(at + " toast gone"));
        expectStill(places, at + " toast gone");
        closeOverlayDialogs();
        flushDeletes();
        waitUntilAtRest(QString::fromStdString(at));

        // Opened while a toast shows: where it opens without one, and it stays there when
        // the toast goes.
        raiseAlert();
        ASSERT_NO_FATAL_FAILURE(waitForAlerts(1, at + " toast before the dialog"));
        OverlayDialog *again = open();
        ASSERT_TRUE(again) << at;
        EXPECT_EQ(inWindow(again->card()), card) << at << ": opened under a toast";
        const QList<Place> under = placesOf(again->card()) + placesOf(top());
        expectNothingCovered(again, at + " dialog opened under a toast");
        saveScreenshot(&window(), QString::fromStdString("under_a_toast " + at).replace(QLatin1Char(' '), QLatin1Char('_')));
        ASSERT_NO_FATAL_FAILURE(waitUntilGone(at + " toast gone from over the dialog"));
        expectStill(under, at + " toast gone from over the dialog");
        closeOverlayDialogs();
        flushDeletes();
        waitUntilAtRest(QString::fromStdString(at));
    }

    // The selling screen in the layout asked, with one line (and the category grid read).
    void sellOneLine(bool categorized)
    {
        m_app->setIsCategorized(categorized);
        ASSERT_NO_FATAL_FAILURE(openSellScreen());
        ASSERT_EQ(sell()->categorizedLayout() != nullptr, categorized);
        typeKeys(nullptr, QStringLiteral("serial-u-bottle"), Qt::Key_Return);
        ASSERT_TRUE(eventually([this] { return sellTabs().activeTab()->sellItems().size() == 1; }));
        waitUntilAtRest(QStringLiteral("one line"));
    }
    OverlayDialog *openQuantity()
    {
        InvoiceLinesTable *table = sell()->linesTable();
        const QModelIndex cell = table->model()->index(0, InvoiceLinesModel::Quantity);
        QTest::mouseClick(table->viewport(), Qt::LeftButton, {}, table->visualRect(cell).center());
        return opened<ChangeQuantity>();
    }
};

} // namespace StillUnderToasts

using StillUnderToasts::Run;
using StillUnderToasts::StillUnderToastsTest;

// The quantity dialog over the lines (the list layout, then beside the category grid), the
// Dual payment dialog, and Search Items.
TEST_P(StillUnderToastsTest, TheSellingScreensDialogsStayWhereTheyOpened)
{
    start();
    for (const bool categorized : {false, true}) {
        ASSERT_NO_FATAL_FAILURE(sellOneLine(categorized));
        const char *layout = categorized ? "grid" : "list";
        ASSERT_NO_FATAL_FAILURE(expectDialogStill((std::string("quantity dialog ") + layout).c_str(), [this] { return openQuantity(); }));
        if (categorized) {
            ASSERT_NO_FATAL_FAILURE(expectDialogStill("search items", [this]() -> OverlayDialog * {
                Q_EMIT sell()->findChild<InvoiceLinesTable *>()->addItemRequested();
                auto *search = opened<SearchItemDialog>();
                if (search && !eventually([search] { return !search->shownItems().empty(); }))
                    return nullptr;
                waitUntilAtRest(QStringLiteral("search items"));
                return search;
            }));
        } else {
            ASSERT_NO_FATAL_FAILURE(expectDialogStill("dual payment", [this]() -> OverlayDialog * {
                QTest::mouseClick(sell()->actionButtons()->findChild<QPushButton *>(QStringLiteral("dualButton")), Qt::LeftButton);
                return opened<SellActionDialog>();
            }));
        }
        backToHome();
        flushDeletes();
    }
}

// A supplier saved: its message shows while the suppliers list (a page of rows down to
// its page bar) keeps its rows, its page bar and its tools where they stood before the
// save, while the message shows and once it has gone.
TEST_P(StillUnderToastsTest, TheSuppliersListStaysPutAfterASave)
{
    start();
    openFromHome(QStringLiteral("suppliers"), QStringLiteral("/suppliers"));
    auto *list = topAs<ListPage>();
    ASSERT_TRUE(list);
    ASSERT_TRUE(eventually([list] { return !list->isLoading() && list->pageBar()->isVisible(); })) << where("suppliers");
    const int suppliers = list->total();
    waitUntilAtRest(QStringLiteral("suppliers"));
    // What a save leaves where it is: the tools, the page bar and the rows' frame.
    QList<ToastCover::Place> frame{ToastCover::placeOf(list->pageBar()), ToastCover::placeOf(list->addButton()),
                                   ToastCover::placeOf(list->searchField())};
    for (const QAbstractScrollArea *rows : list->findChildren<QAbstractScrollArea *>()) {
        if (rows->isVisible())
            frame.append(ToastCover::placeOf(rows));
    }

    QTest::mouseClick(list->addButton(), Qt::LeftButton);
    OverlayDialog *form = opened<OverlayDialog>();
    ASSERT_TRUE(form) << where("supplier form");
    auto *name = form->findChild<QLineEdit *>(QStringLiteral("nameField"));
    ASSERT_TRUE(name);
    typeKeys(name, QStringLiteral("Bahr Supplies"));
    QTest::mouseClick(form->findChild<QPushButton *>(QStringLiteral("saveButton")), Qt::LeftButton);
    ASSERT_TRUE(eventually([&] { return FloatingMessage::current(&window()) != nullptr && openOverlayDialogs().isEmpty(); }))
        << where("supplier saved");
    keepMessagesUp();
    ASSERT_TRUE(eventually([&] { return !list->isLoading() && list->total() == suppliers + 1; })) << where("supplier listed");
    ASSERT_NO_FATAL_FAILURE(waitForAlerts(1, where("saved message")));
    expectStill(frame, where("saved message"));
    expectNothingCovered(nullptr, where("saved message"));
    const QList<ToastCover::Place> saved = ToastCover::placesOf(list);
    ASSERT_NO_FATAL_FAILURE(waitUntilGone(where("saved message gone")));
    expectStill(saved, where("saved message gone"));
    expectStill(frame, where("saved message gone"));
}

INSTANTIATE_TEST_SUITE_P(Screens, StillUnderToastsTest,
                         ::testing::Values(Run{"en", 1366}, Run{"ar", 1366}, Run{"en", 1024}, Run{"ar", 1024}),
                         [](const ::testing::TestParamInfo<Run> &info) {
                             return std::string(info.param.language) + "_" + std::to_string(info.param.width);
                         });
