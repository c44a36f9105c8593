#include "pointer.h"
#include "ui_fixture.h"

#include "app/alert_overlay.h"
#include "app/custom_snackbar_content.h"
#include "services/alert_stack.h"
#include "widgets/alert_places.h"
#include "widgets/card_effect.h"
#include "widgets/floating_message.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QScrollArea>
#include <QVBoxLayout>
#include <QSignalSpy>
#include <QTimer>

class AlertStackTest : public UiTest
{
protected:
    void SetUp() override
    {
        UiTest::SetUp();
        m_stack = std::make_unique<AlertStack>();
        m_host = new QWidget(m_window.get());
        m_host->setGeometry(0, 0, 800, 600);
        m_host->show();
    }
    void TearDown() override
    {
        m_overlay = nullptr;
        UiTest::TearDown();
        m_stack.reset();
    }

    void attach() { m_overlay = new AlertOverlay(*m_stack, m_host); }
    QString show(const char *title, bool isError = true)
    {
        return m_stack->showAlert(MessageData{QString::fromUtf8(title), QStringLiteral("text")}, isError);
    }
    // Where the toast stands once it has slid in.
    QRect toastRect(const QString &id) const
    {
        const CustomSnackbarContent *toast = m_overlay->toast(id);
        EXPECT_TRUE(eventually([toast] { return toast->pos() == toast->place(); }));
        return toast->geometry();
    }
    int activeTimers() const
    {
        int active = 0;
        for (QTimer *timer : m_stack->findChildren<QTimer *>())
            active += timer->isActive() ? 1 : 0;
        return active;
    }

    std::unique_ptr<AlertStack> m_stack;
    QWidget *m_host = nullptr;
    AlertOverlay *m_overlay = nullptr;
};

TEST_F(AlertStackTest, WithoutAnOverlayNothingIsShownOrRecorded)
{
    QSignalSpy shown(m_stack.get(), &AlertStack::alertShown);
    EXPECT_TRUE(show("Sales").isEmpty());
    EXPECT_EQ(m_stack->count(), 0);
    EXPECT_EQ(shown.count(), 0);
    flushDeletes();
    EXPECT_TRUE(m_stack->findChildren<QTimer *>().isEmpty());
}

TEST_F(AlertStackTest, ThreeAlertsStackUpFromTheBottomTrailingCornerOldestLowest)
{
    attach();
    const QStringList ids{show("one"), show("two"), show("three")};
    ASSERT_EQ(m_stack->ids(), ids);
    const int expected[] = {20, 112, 204};
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(m_stack->bottomOffsetOf(ids[i]), expected[i]);
        const QRect r = toastRect(ids[i]);
        EXPECT_EQ(r.right() + 1, m_host->width() - 20) << i;
        EXPECT_EQ(r.bottom() + 1, m_host->height() - expected[i]) << i;
        EXPECT_EQ(r.width(), 300);
    }
    // Right to left, the trailing corner: the bottom left, as the pages mirror.
    setLanguage(QStringLiteral("ar"));
    m_host->resize(700, 500);
    EXPECT_EQ(toastRect(ids[2]).left(), 20);
    EXPECT_EQ(toastRect(ids[2]).bottom() + 1, 500 - 204);
}

TEST_F(AlertStackTest, ClosingTheLowestByHandMovesTheOthersDownAfterItsExitAnimation)
{
    attach();
    const QStringList ids{show("one"), show("two"), show("three")};
    QSignalSpy removed(m_stack.get(), &AlertStack::alertRemoved);
    QTest::mouseClick(m_overlay->toast(ids[0])->closeButton(), Qt::LeftButton);
    // Still up while it slides out.
    EXPECT_EQ(m_stack->count(), 3);
    ASSERT_TRUE(eventually([this] { return m_stack->count() == 2; }));
    EXPECT_EQ(removed.count(), 1);
    EXPECT_EQ(m_stack->bottomOffsetOf(ids[1]), 20);
    EXPECT_EQ(m_stack->bottomOffsetOf(ids[2]), 112);
    EXPECT_EQ(toastRect(ids[1]).bottom() + 1, m_host->height() - 20);
    EXPECT_EQ(toastRect(ids[2]).bottom() + 1, m_host->height() - 112);
    // Its three-second removal is gone with it: only the other two timers run.
    EXPECT_EQ(activeTimers(), 2);
    // A second removal of the same id does nothing.
    m_stack->removeAlert(ids[0]);
    EXPECT_EQ(removed.count(), 1);
}

TEST_F(AlertStackTest, EachAlertIsRemovedByItsThreeSecondTimer)
{
    attach();
    const QString id = show("Sales");
    QTimer *timer = m_stack->findChild<QTimer *>(QStringLiteral("alertTimer"));
    ASSERT_NE(timer, nullptr);
    EXPECT_EQ(timer->interval(), AlertStack::kLifetimeMs);
    EXPECT_EQ(AlertStack::kLifetimeMs, 3000);
    EXPECT_TRUE(timer->isActive() && timer->isSingleShot());
    QSignalSpy removed(m_stack.get(), &AlertStack::alertRemoved);
    ASSERT_TRUE(eventually([this] { return m_stack->count() == 0; }, 6000));
    EXPECT_EQ(removed.count(), 1);
    flushDeletes();
    EXPECT_EQ(m_overlay->toast(id), nullptr);
    EXPECT_TRUE(m_host->findChildren<CustomSnackbarContent *>().isEmpty());
}

TEST_F(AlertStackTest, ErrorsAreRedWarningsOrangeAndTextsAreShownAsGiven)
{
    attach();
    const QString error = m_stack->showAlert(MessageData{QStringLiteral("<b>Sales</b>"), QStringLiteral("Out of stock")}, true);
    const QString warning = show("Low stock", false);
    auto *errorToast = m_overlay->toast(error);
    auto *warningToast = m_overlay->toast(warning);
    EXPECT_TRUE(errorToast->isError());
    EXPECT_FALSE(warningToast->isError());
    auto titleCss = [](CustomSnackbarContent *toast) {
        return toast->findChild<QLabel *>(QStringLiteral("toastTitle"))->styleSheet();
    };
    EXPECT_TRUE(titleCss(errorToast).contains(QStringLiteral("#c62828")));   // red 800
    EXPECT_TRUE(titleCss(warningToast).contains(QStringLiteral("#ef6c00"))); // orange 800
    auto *title = errorToast->findChild<QLabel *>(QStringLiteral("toastTitle"));
    EXPECT_EQ(title->textFormat(), Qt::PlainText);
    EXPECT_EQ(title->text(), QStringLiteral("<b>Sales</b>"));
}

TEST_F(AlertStackTest, ToastsSlideInFromTheTrailingEdgeInBothLanguages)
{
    attach();
    for (const char *language : {"en", "ar"}) {
        setLanguage(QString::fromLatin1(language));
        const QString id = show("Sales");
        CustomSnackbarContent *toast = m_overlay->toast(id);
        auto *effect = static_cast<CardEffect *>(toast->graphicsEffect());
        // The toast itself moves: drawn away from its place, it would leave traces where it
        // passed. It comes from the right in English, from the left in Arabic.
        if (QLatin1String(language) == QLatin1String("en"))
            EXPECT_GT(toast->x(), toast->place().x()) << language;
        else
            EXPECT_LT(toast->x(), toast->place().x()) << language;
        EXPECT_EQ(toast->y(), toast->place().y()) << language;
        EXPECT_EQ(effect->offsetX(), 0.0) << language;
        EXPECT_TRUE(eventually([&] { return toast->pos() == toast->place() && effect->opacity() == 1.0; })) << language;
    }
}

TEST_F(AlertStackTest, ToastsStayAboveWidgetsAddedLater)
{
    attach();
    const QString id = show("Sales");
    auto *screen = new QWidget(m_host);
    screen->setGeometry(m_host->rect());
    screen->show();
    // The toast, and its close mark above it.
    ASSERT_TRUE(eventually([&] {
        const QObjectList children = m_host->children();
        return children.size() >= 2 && children.last() == m_overlay->toast(id)->closeButton()
            && children[children.size() - 2] == m_overlay->toast(id);
    }));
}

// A toast lets the clicks through to what lies under it (a list's rows), but for its
// close mark, which closes it. Clicked as the pointer does, through the window.
TEST_F(AlertStackTest, ClicksPassThroughAToastButForItsCloseMark)
{
    auto *list = new QListWidget(m_host);
    list->setGeometry(m_host->rect());
    for (int i = 0; i < 40; ++i)
        list->addItem(QStringLiteral("Row %1").arg(i));
    list->show();
    attach();
    const QString id = show("Sales");
    const QRect toast = toastRect(id);
    const QPoint middle = toast.center() - QPoint(40, 0);
    QListWidgetItem *under = list->itemAt(list->viewport()->mapFrom(m_host, middle));
    ASSERT_TRUE(under);
    ASSERT_NE(list->currentItem(), under);
    clickThroughWindow(m_host, middle);
    EXPECT_EQ(list->currentItem(), under) << "the click stopped at the toast";
    EXPECT_EQ(m_stack->count(), 1);

    QPushButton *close = m_overlay->toast(id)->closeButton();
    ASSERT_TRUE(close->isVisible());
    const int current = list->currentRow();
    clickThroughWindow(close);
    ASSERT_TRUE(eventually([this] { return m_stack->count() == 0; }));
    EXPECT_EQ(list->currentRow(), current) << "the close mark's click went on to the list";
}

// Where a toast stands over a page, in both languages: at the bottom trailing corner
// when that covers nothing, clear of a button there, clear of the fields of a form
// scrolled into view there, and in the place a page names for its toasts.
TEST_F(AlertStackTest, AToastStandsWhereItCoversNoControlOfThePage)
{
    struct Case
    {
        const char *name;
        // Builds the page's content; gives the place it names for toasts, if any.
        std::function<QWidget *(QWidget *page)> build;
    };
    const auto buttonBar = [](QWidget *page) -> QWidget * {
        auto *layout = new QVBoxLayout(page);
        layout->addStretch(1);
        auto *bar = new QHBoxLayout;
        for (int i = 0; i < 4; ++i)
            bar->addWidget(new QPushButton(QStringLiteral("Pay %1").arg(i)));
        layout->addLayout(bar);
        return nullptr;
    };
    const auto scrolledForm = [](QWidget *page) -> QWidget * {
        auto *layout = new QVBoxLayout(page);
        auto *scroll = new QScrollArea;
        scroll->setWidgetResizable(true);
        auto *form = new QWidget;
        auto *grid = new QGridLayout(form);
        grid->setRowStretch(0, 1);
        for (int row = 1; row <= 4; ++row) {
            for (int column = 0; column < 3; ++column)
                grid->addWidget(new QLineEdit, row, column);
        }
        form->setMinimumHeight(520);
        scroll->setWidget(form);
        layout->addWidget(scroll);
        return nullptr;
    };
    const auto namedPlace = [](QWidget *page) -> QWidget * {
        auto *layout = new QGridLayout(page);
        auto *place = new QWidget;
        place->setProperty("alertPlace", true);
        place->setMinimumSize(360, 200);
        layout->addWidget(place, 0, 0);
        layout->addWidget(new QWidget, 1, 1);
        layout->setRowStretch(1, 1);
        layout->setColumnStretch(1, 1);
        return place;
    };
    const Case cases[] = {{"nothing at the corner", [](QWidget *) -> QWidget * { return nullptr; }},
                          {"a button bar at the bottom", buttonBar},
                          {"a form's fields scrolled into view", scrolledForm},
                          {"a named place", namedPlace}};
    attach();
    for (const char *language : {"en", "ar"}) {
        setLanguage(QString::fromLatin1(language));
        for (const Case &c : cases) {
            const std::string where = std::string(language) + ": " + c.name;
            auto *page = new QWidget(m_host);
            page->setGeometry(m_host->rect());
            QWidget *named = c.build(page);
            page->show();
            QTest::qWait(20);
            const QString id = show("Sales");
            // However long the machine takes, the toast stays up until taken away.
            for (QTimer *timer : m_stack->findChildren<QTimer *>(QStringLiteral("alertTimer")))
                timer->stop();
            // The toast comes to rest where it covers no control.
            ASSERT_TRUE(eventually([&] {
                const QRect toast = toastRect(id).adjusted(0, 0, 0, -CustomSnackbarContent::kSpaceBelow);
                for (const QWidget *control : page->findChildren<QWidget *>()) {
                    const bool isControl = qobject_cast<const QAbstractButton *>(control) || qobject_cast<const QLineEdit *>(control);
                    QRect shown(control->mapTo(m_host, QPoint(0, 0)), control->size());
                    for (const QWidget *w = control->parentWidget(); w != m_host; w = w->parentWidget())
                        shown &= QRect(w->mapTo(m_host, QPoint(0, 0)), w->size());
                    if (isControl && control->isVisible() && toast.intersects(shown))
                        return false;
                }
                return true;
            })) << where;
            const QRect toast = toastRect(id);
            const bool rightToLeft = QLatin1String(language) == QLatin1String("ar");
            if (named) {
                const QRect place = QRect(named->mapTo(m_host, QPoint(0, 0)), named->size())
                                        .adjusted(AlertPlaces::kNamedInset, AlertPlaces::kNamedInset,
                                                  -AlertPlaces::kNamedInset, -AlertPlaces::kNamedInset);
                EXPECT_EQ(toast.bottom(), place.bottom()) << where;
                EXPECT_EQ(rightToLeft ? toast.left() : toast.right(), rightToLeft ? place.left() : place.right()) << where;
            } else {
                // At the trailing edge, risen no higher than it must.
                EXPECT_EQ(rightToLeft ? toast.left() : toast.right() + 1, rightToLeft ? 20 : m_host->width() - 20) << where;
            }
            if (QLatin1String(c.name) == QLatin1String("nothing at the corner"))
                EXPECT_EQ(toast.bottom() + 1, m_host->height() - 20) << where;
            m_stack->removeAlert(id);
            delete page;
            flushDeletes();
        }
    }
}

// --- floating messages: the screens' own toasts ---

namespace {

class FloatingMessageTest : public UiTest
{
protected:
    // A page of the window: a list over a bar of buttons along the bottom edge.
    QListWidget *buildPage()
    {
        auto *layout = new QVBoxLayout(m_window.get());
        auto *list = new QListWidget;
        for (int i = 0; i < 60; ++i)
            list->addItem(QStringLiteral("Row %1").arg(i));
        layout->addWidget(list, 1);
        auto *bar = new QHBoxLayout;
        for (const char *name : {"Cancel", "Save"})
            bar->addWidget(new QPushButton(QString::fromLatin1(name)));
        layout->addLayout(bar);
        QTest::qWait(20);
        return list;
    }
};

} // namespace

// A message stands at the bottom trailing corner of its window (the right in English, the
// left in Arabic), above the window's buttons, not across the bottom middle where the
// buttons of a form are; it is only as wide as its text asks.
TEST_F(FloatingMessageTest, AMessageStandsAtTheTrailingCornerAboveTheButtons)
{
    buildPage();
    const QList<QPushButton *> buttons = m_window->findChildren<QPushButton *>();
    for (const char *language : {"en", "ar"}) {
        setLanguage(QString::fromLatin1(language));
        QTest::qWait(20);
        FloatingMessage *message = FloatingMessage::show(m_window.get(), QStringLiteral("Saved successfully"),
                                                         FloatingMessage::Kind::Success);
        const QRect place = message->geometry();
        if (QLatin1String(language) == QLatin1String("ar"))
            EXPECT_EQ(place.left(), 20) << language;
        else
            EXPECT_EQ(place.right() + 1, m_window->width() - 20) << language;
        EXPECT_LT(place.width(), m_window->width() / 2) << language;
        for (const QPushButton *button : buttons)
            EXPECT_FALSE(place.intersects(button->geometry())) << language << ": over " << button->text().toStdString();
        message->hide();
        message->deleteLater();
        flushDeletes();
    }
}

// Over a window with no free place and no room for a band (a list over the whole of it,
// laid out by hand), clicks pass through a message to the list under it; it moves off a
// button that is shown under it while it shows.
TEST_F(FloatingMessageTest, ClicksPassThroughAMessageAndItMovesOffAButtonShownUnderIt)
{
    auto *list = new QListWidget(m_window.get());
    for (int i = 0; i < 60; ++i)
        list->addItem(QStringLiteral("Row %1").arg(i));
    list->setGeometry(m_window->rect());
    list->show();
    ASSERT_TRUE(eventually([list] { return list->itemAt(QPoint(5, 5)) != nullptr; }));
    FloatingMessage *message = FloatingMessage::show(m_window.get(), QStringLiteral("Saved successfully"),
                                                     FloatingMessage::Kind::Success);
    // However long the machine takes, the message stays up.
    if (auto *lifetime = message->findChild<QTimer *>(QStringLiteral("floatingMessageTimer")))
        lifetime->stop();
    const QPoint middle = message->geometry().center();
    QListWidgetItem *under = list->itemAt(list->viewport()->mapFrom(m_window.get(), middle));
    ASSERT_TRUE(under);
    clickThroughWindow(m_window.get(), middle);
    EXPECT_EQ(list->currentItem(), under);

    auto *late = new QPushButton(QStringLiteral("Print"), list->viewport());
    late->setGeometry(QRect(list->viewport()->mapFrom(m_window.get(), message->geometry().topLeft()), QSize(120, 40)));
    late->show();
    const QRect button(late->mapTo(m_window.get(), QPoint(0, 0)), late->size());
    EXPECT_TRUE(eventually([&] { return !message->geometry().intersects(button); }));
}
