// Toasts stand where they cover none of a page's fixed buttons and bars, on every page of
// the program, in both languages, on both shop screens: at the bottom trailing corner
// (the right in English, the left in Arabic, as the pages mirror), lifted above what they
// would cover, and placed again when the page changes under them (a list's page bar
// shown once the list has loaded). Through the whole program's window.
#include "main_window_fixture.h"
#include "screenshots.h"

#include "app/custom_snackbar_content.h"
#include "app/main_window.h"
#include "screens/router.h"
#include "screens/selling/sell_screen.h"
#include "services/alert_stack.h"
#include "widgets/document_list.h"
#include "widgets/list_page.h"
#include "widgets/page_bar.h"
#include "widgets/title_bar.h"

#include <QAbstractButton>
#include <QAbstractScrollArea>
#include <QTimer>

namespace {

// Whether the widget scrolls with a list or a page (it comes into view by scrolling).
bool scrolls(const QWidget *widget)
{
    for (const QWidget *w = widget; w && !w->isWindow(); w = w->parentWidget()) {
        const auto *area = qobject_cast<const QAbstractScrollArea *>(w->parentWidget());
        if (area && area->viewport() == w)
            return true;
    }
    return false;
}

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

    QList<CustomSnackbarContent *> toasts() const { return window().findChildren<CustomSnackbarContent *>(); }

    // Two toasts, kept up until taken away however long the page takes on a busy machine.
    void showToasts()
    {
        AlertStack &alerts = svc().alertStack();
        alerts.showAlert({QStringLiteral("Printing"), QStringLiteral("Saved, but not printed: no printer")}, true);
        alerts.showAlert({QStringLiteral("Stock"), QStringLiteral("Water is running low")}, false);
        for (QTimer *timer : alerts.findChildren<QTimer *>(QStringLiteral("alertTimer")))
            timer->stop();
    }
    void removeToasts()
    {
        AlertStack &alerts = svc().alertStack();
        for (const QString &id : alerts.ids())
            alerts.removeAlert(id);
        flushDeletes();
    }
    bool toastsAtRest() const
    {
        const QList<CustomSnackbarContent *> shown = toasts();
        return shown.size() == 2
            && std::all_of(shown.cbegin(), shown.cend(), [](const CustomSnackbarContent *t) { return t->pos() == t->place(); });
    }
    QRect drawnToast(const CustomSnackbarContent *toast) const
    {
        return QRect(toast->mapTo(&window(), QPoint(0, 0)), toast->size()).adjusted(0, 0, 0, -CustomSnackbarContent::kSpaceBelow);
    }
    // The toasts come to rest where they cover nothing of the page (a page that changed
    // under them moves them at the next turn); what they still cover then is named.
    void expectClear(const std::string &where, const char *mustKeepClear)
    {
        const auto covering = [this] {
            if (!toastsAtRest())
                return true;
            for (const CustomSnackbarContent *toast : toasts())
                for (const auto &[name, control] : fixedControls())
                    if (drawnToast(toast).intersects(control))
                        return true;
            return false;
        };
        eventually([&] { return !covering(); });
        ASSERT_EQ(toasts().size(), 2) << where;
        const QList<std::pair<QString, QRect>> controls = fixedControls();
        if (mustKeepClear) {
            EXPECT_TRUE(std::any_of(controls.cbegin(), controls.cend(), [&](const auto &control) {
                return control.first.startsWith(QString::fromLatin1(mustKeepClear));
            })) << where << ": " << mustKeepClear << " is not shown";
        }
        const auto *bar = top()->findChild<TitleBar *>();
        const QRect titleBar(bar->mapTo(&window(), QPoint(0, 0)), bar->size());
        for (const CustomSnackbarContent *toast : toasts()) {
            const QRect drawn = drawnToast(toast);
            for (const auto &[name, control] : controls)
                EXPECT_FALSE(drawn.intersects(control)) << where << ": a toast covers " << name.toStdString();
            EXPECT_GE(drawn.top(), titleBar.bottom()) << where;
            EXPECT_TRUE(window().rect().contains(drawn)) << where;
        }
        // From the trailing corner (side by side in the band the window gives them where
        // the page has no room): the page's side of the toasts is the same in both languages.
        QRect shown;
        for (const CustomSnackbarContent *toast : toasts())
            shown |= drawnToast(toast);
        if (arabic())
            EXPECT_LT(shown.left(), window().width() / 4) << where;
        else
            EXPECT_GT(shown.right(), window().width() * 3 / 4) << where;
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

    // What a toast may not cover: the shown buttons of the page and its title bar that do
    // not scroll with a list or a page, and the bars the page keeps whole. Each is named.
    QList<std::pair<QString, QRect>> fixedControls() const
    {
        QList<std::pair<QString, QRect>> out;
        const auto place = [this](const QWidget *w) { return QRect(w->mapTo(&window(), QPoint(0, 0)), w->size()); };
        for (const QWidget *widget : top()->findChildren<QWidget *>()) {
            if (!widget->isVisible() || scrolls(widget))
                continue;
            const auto *button = qobject_cast<const QAbstractButton *>(widget);
            if (button || widget->property("keepClearOfAlerts").toBool())
                out.append({(widget->objectName().isEmpty() ? QString::fromLatin1(widget->metaObject()->className())
                                                            : widget->objectName())
                                + (button ? QStringLiteral(" \"") + button->text() + QLatin1Char('"') : QString()),
                            place(widget)});
        }
        return out;
    }
};

} // namespace

TEST_P(ToastPlacesTest, ToastsCoverNoButtonOrBarOfAnyPage)
{
    struct Page
    {
        const char *route;
        // A control that must be among those kept clear (where the old places covered it).
        const char *mustKeepClear;
    };
    const Page pages[] = {{"/home", nullptr},        {"/sell", "actionButtonsLayout"}, {"/buy", "buyActionBar"},
                          {"/bond", nullptr},        {"/sales", "pageBar"},         {"/purchases", "pageBar"},
                          {"/bonds", "pageBar"},     {"/products", "pageBar"},      {"/services", nullptr},
                          {"/adds", nullptr},        {"/categories", nullptr},      {"/units", nullptr},
                          {"/customers", nullptr},   {"/suppliers", nullptr},       {"/finance", nullptr},
                          {"/reports", nullptr},     {"/settings", nullptr},        {"/users", nullptr}};
    for (const QSize &size : kScreenSizes) {
        m_screen = size;
        window().fitInto(screenRect());
        for (const Page &page : pages) {
            const QString route = QString::fromLatin1(page.route);
            const std::string where = std::string(GetParam()) + " " + std::to_string(size.width()) + " " + page.route;
            if (route != QLatin1String("/home"))
                ASSERT_TRUE(router().push(route)) << where;
            // The toasts come up while the page is still reading what it shows.
            showToasts();
            ASSERT_TRUE(eventually([&] { return pageSettled(); })) << where;
            expectClear(where, page.mustKeepClear);
            // A list that reloads under the toasts hides its page bar and shows it again.
            if (auto *bar = top()->findChild<PageBar *>(); bar && bar->isVisible()) {
                removeToasts();
                bar->hide();
                showToasts();
                ASSERT_TRUE(eventually([&] { return toastsAtRest(); })) << where;
                bar->show();
                expectClear(where + " (the page bar shown again)", page.mustKeepClear);
            }
            saveScreenshot(&window(), QStringLiteral("toasts_%1_%2_%3").arg(QString::fromLatin1(GetParam())).arg(size.width())
                                          .arg(route.mid(1)), 0);
            removeToasts();
            if (route != QLatin1String("/home"))
                router().pop();
            flushDeletes();
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Languages, ToastPlacesTest, ::testing::Values("en", "ar"));
