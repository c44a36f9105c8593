// Toasts and messages stand in the window's message strip, on every page of the program,
// in both languages, on both shop screens: they cover nothing the page shows (its
// buttons, fields, texts and rows), nothing of the page moves or changes size while they
// show or once they have gone, and they stand at the strip's trailing end (the right in
// English, the left in Arabic, as the pages mirror). Through the whole program's window.
#include "main_window_fixture.h"
#include "screenshots.h"
#include "toast_cover_fixture.h"

#include "app/main_window.h"
#include "screens/router.h"
#include "screens/selling/sell_screen.h"
#include "services/alert_stack.h"
#include "widgets/document_list.h"
#include "widgets/floating_message.h"
#include "widgets/list_page.h"
#include "widgets/message_strip.h"

#include <QTimer>

namespace {

class ToastPlacesTest : public MainWindowTest, public ::testing::WithParamInterface<const char *>
{
protected:
    void SetUp() override
    {
        MainWindowTest::SetUp();
        // One document of each list, so that each list shows its page bar.
        insertOneOfEachList(QDateTime::currentDateTime());
        startProgram(QString::fromLatin1(GetParam()));
        signIn(kAdmin, kAdminPassword);
    }
    bool arabic() const { return QLatin1String(GetParam()) == QLatin1String("ar"); }

    // Two toasts and the page's own message, kept up until taken away however long the
    // page takes on a busy machine.
    void showToasts()
    {
        AlertStack &alerts = svc().alertStack();
        alerts.showAlert({QStringLiteral("Printing"), QStringLiteral("Saved, but not printed: no printer")}, true);
        alerts.showAlert({QStringLiteral("Stock"), QStringLiteral("Water is running low")}, false);
        for (QTimer *timer : alerts.findChildren<QTimer *>(QStringLiteral("alertTimer")))
            timer->stop();
        FloatingMessage::show(top(), QStringLiteral("Saved successfully"), FloatingMessage::Kind::Success)
            ->findChild<QTimer *>(QStringLiteral("floatingMessageTimer"))
            ->stop();
    }
    void removeToasts()
    {
        AlertStack &alerts = svc().alertStack();
        for (const QString &id : alerts.ids())
            alerts.removeAlert(id);
        if (FloatingMessage *message = FloatingMessage::current(&window()))
            window().messageStrip()->remove(message);
        flushDeletes();
    }

    // The page has read what it shows.
    bool pageSettled() const
    {
        for (const DocumentList *list : top()->findChildren<DocumentList *>())
            if (list->isLoading())
                return false;
        for (const ListPage *list : top()->findChildren<ListPage *>())
            if (list->isLoading())
                return false;
        if (const auto *page = qobject_cast<const ListPage *>(top()); page && page->isLoading())
            return false;
        if (const auto *sell = qobject_cast<const SellScreen *>(top()); sell && sell->isLoadingCategories())
            return false;
        return true;
    }

    // The toasts show, over nothing of the page, at the trailing end of the strip.
    void expectClear(const std::string &where)
    {
        const ToastCover::Named shown = ToastCover::alertsShown(&window());
        ASSERT_EQ(shown.size(), 3) << where;
        for (const QString &what : ToastCover::covered(shown, ToastCover::keptClear(top())))
            ADD_FAILURE() << where << ": " << what.toStdString();
        const QRect page = ToastCover::inWindow(top());
        const QRect strip = ToastCover::inWindow(window().messageStrip());
        EXPECT_EQ(strip.bottom(), window().height() - 1) << where;
        EXPECT_EQ(strip.height(), MessageStrip::kHeight) << where;
        QRect all;
        for (const auto &[name, rect] : shown) {
            EXPECT_FALSE(rect.intersects(page)) << where << ": " << name.toStdString() << " over the page";
            EXPECT_TRUE(strip.contains(rect)) << where << ": " << name.toStdString();
            all |= rect;
        }
        if (arabic())
            EXPECT_LT(all.left(), window().width() / 4) << where;
        else
            EXPECT_GT(all.right(), window().width() * 3 / 4) << where;
    }
};

} // namespace

TEST_P(ToastPlacesTest, ToastsCoverNothingAndMoveNothingOnAnyPage)
{
    const char *const pages[] = {"/home",     "/sell",     "/buy",      "/bond",       "/sales", "/purchases",
                                 "/bonds",    "/products", "/services", "/adds",       "/categories", "/units",
                                 "/customers", "/suppliers", "/finance", "/reports",    "/settings", "/users"};
    for (const QSize &size : kScreenSizes) {
        m_screen = size;
        window().fitInto(screenRect());
        for (const char *page : pages) {
            const QString route = QString::fromLatin1(page);
            const std::string where = std::string(GetParam()) + " " + std::to_string(size.width()) + " " + page;
            if (route != QLatin1String("/home"))
                ASSERT_TRUE(router().push(route)) << where;
            ASSERT_TRUE(eventually([&] { return pageSettled(); })) << where;
            waitUntilAtRest(QString::fromStdString(where));
            const QList<ToastCover::Place> places = ToastCover::placesOf(top());
            showToasts();
            QCoreApplication::processEvents();
            waitUntilAtRest(QString::fromStdString(where));
            expectClear(where);
            for (const QString &what : ToastCover::moved(places))
                ADD_FAILURE() << where << " toasts shown: " << what.toStdString() << " moved";
            saveScreenshot(&window(), QStringLiteral("toasts_%1_%2_%3").arg(QString::fromLatin1(GetParam())).arg(size.width())
                                          .arg(route.mid(1)), 0);
            removeToasts();
            QCoreApplication::processEvents();
            waitUntilAtRest(QString::fromStdString(where));
            for (const QString &what : ToastCover::moved(places))
                ADD_FAILURE() << where << " toasts gone: " << what.toStdString() << " moved";
            if (route != QLatin1String("/home"))
                router().pop();
            flushDeletes();
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Languages, ToastPlacesTest, ::testing::Values("en", "ar"));
