/*
 * Checks how the user form looks and behaves once it is open: that its labels really get painted,
 * that paired fields stay level, that a refused save brings the failing field into view, and that
 * captions keep to their reading side. The fixture signs in an admin and opens the users screen;
 * openForm then puts a form over it and waits for the fade-in. A test closes its form and flushes
 * the pending deletes before the next one opens, so that forms do not pile up on the shared
 * window.
 */
#include "users_fixture.h"
#include "screenshots.h"
#include "window_fit.h"

#include "screens/users/user_form.h"
#include "widgets/card_effect.h"

#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>

#include <gmock/gmock.h>

namespace {

class UserFormLayoutTest : public UsersTest
{
protected:
    void SetUp() override
    {
        UsersTest::SetUp();
        open();
        m_admin = addUser(QStringLiteral("Admin"), QStringLiteral("admin"), QStringLiteral("790358"), keys());
        m_app->setUser(m_admin);
        m_router->clearAndOpen(QStringLiteral("/home"));
        m_router->push(QStringLiteral("/users"));
    }

    UserForm *openForm(std::optional<User> user)
    {
        auto *form = new UserForm(*m_app, std::move(user), m_window.get());
        form->open();
        // The card fades in; comparing against exactly 1.0 waits for the end value. An expectation
        // is used and not an assertion, because gtest's ASSERT macros cannot stand in a function
        // that returns a value.
        EXPECT_TRUE(eventually([form] { return form->cardEffect()->opacity() == 1.0; }));
        return form;
    }

    // Whether the window, as painted, shows dark text inside the widget.
    bool showsText(QWidget *widget) const
    {
        // Taken from the screen and not rendered by the widget, so a body that was laid out but
        // never painted in the window shows up blank.
        const QImage picture = m_window->screen()->grabWindow(m_window->winId()).toImage();
        const QRect area(widget->mapTo(m_window.get(), QPoint(0, 0)), widget->size());
        int dark = 0;
        for (int y = area.top(); y <= area.bottom(); ++y)
            for (int x = area.left(); x <= area.right(); ++x)
                dark += picture.pixelColor(x, y).lightness() < 120 ? 1 : 0;
        // Lightness runs from 0 to 255; ten pixels below 120 count as text, so a few stray ones do
        // not.
        return dark >= 10;
    }

    template<typename T>
    static T *part(UserForm *form, const char *name)
    {
        // Null when no child has both this name and this type.
        return form->findChild<T *>(QLatin1String(name));
    }

    static int top(UserForm *form, const char *name)
    {
        QWidget *widget = part<QWidget>(form, name);
        return widget->mapTo(form, QPoint(0, 0)).y();
    }

    User m_admin;
};

TEST_F(UserFormLayoutTest, FreshlyOpenedFormsPaintTheirLabelsAndFields)
{
    // A form opened and closed before: the later ones were left with a blank body.
    openForm(std::nullopt)->close();
    flushDeletes();
    const std::pair<const char *, std::optional<User>> cases[] = {{"add", std::nullopt}, {"edit self", m_admin}};
    for (const auto &[what, user] : cases) {
        UserForm *form = openForm(user);
        for (const char *label : {"nameLabel", "usernameLabel", "passwordLabel"}) {
            auto *shown = part<QLabel>(form, label);
            ASSERT_NE(shown, nullptr) << label;
            EXPECT_TRUE(shown->isVisible()) << what << ' ' << label;
            EXPECT_TRUE(eventually([&] { return showsText(shown); }, 3000)) << what << ' ' << label;
        }
        // The add form's name field is empty, so there is dark text to look for only when a user
        // is given.
        if (user)
            EXPECT_TRUE(eventually([&] { return showsText(part<QLineEdit>(form, "nameField")); }, 3000)) << what;
        form->close();
        flushDeletes();
    }
}

TEST_F(UserFormLayoutTest, SideBySideFieldsStayInLineWhenOneShowsAMessage)
{
    struct Case
    {
        const char *name;
        const char *username;
    };
    // The pairs put a blank name beside a full username, a full name beside a two-letter one, both
    // blank, and both filled, so a message may appear under either field, both or neither.
    const Case cases[] = {{"", "sara"}, {"Sara", "sa"}, {"", ""}, {"Sara", "sara"}};
    for (const Case &c : cases) {
        UserForm *form = openForm(std::nullopt);
        part<QLineEdit>(form, "nameField")->setText(QString::fromUtf8(c.name));
        part<QLineEdit>(form, "usernameField")->setText(QString::fromUtf8(c.username));
        form->save(); // the empty password keeps the form open
        ASSERT_FALSE(form->isClosed());
        // A message that appears changes the layout, which may settle only after the event loop
        // has run.
        EXPECT_TRUE(eventually([&] { return top(form, "nameField") == top(form, "usernameField"); }))
            << '"' << c.name << "\" / \"" << c.username << '"';
        EXPECT_EQ(top(form, "nameLabel"), top(form, "usernameLabel")) << '"' << c.name << "\" / \"" << c.username << '"';
        form->close();
        flushDeletes();
    }
}

TEST_F(UserFormLayoutTest, SavingWithAMessageOutOfSightScrollsToTheFirstFieldInErrorAndFocusesIt)
{
    struct Case
    {
        const char *name;
        const char *password;
        const char *expected;
    };
    // With both name and password blank the name comes first; with the name filled, the password
    // "12" is the first in error.
    const Case cases[] = {{"", "", "nameField"}, {"Sara", "12", "passwordField"}};
    for (const Case &c : cases) {
        UserForm *form = openForm(std::nullopt);
        // Every category open: the body is far taller than the dialog.
        for (const auto &category : UserForm::roleCategories()) {
            auto *header = form->findChild<QPushButton *>(QStringLiteral("category_") + category.first);
            // Only hidden bodies get a click, so a category that starts open is left open.
            if (form->findChild<QWidget *>(QStringLiteral("body_") + category.first)->isHidden())
                header->click();
        }
        part<QLineEdit>(form, "nameField")->setText(QString::fromUtf8(c.name));
        part<QLineEdit>(form, "usernameField")->setText(QStringLiteral("sara"));
        part<QLineEdit>(form, "passwordField")->setText(QString::fromUtf8(c.password));
        auto *scroll = part<QScrollArea>(form, "userFormScroll");
        QScrollBar *bar = scroll->verticalScrollBar();
        ASSERT_TRUE(eventually([bar] { return bar->maximum() > 300; }));
        bar->setValue(bar->maximum());
        auto *field = part<QLineEdit>(form, c.expected);
        // The whole height of the field must lie inside the viewport; mapping to the viewport
        // takes the scroll position into account.
        auto inSight = [&] {
            const int top = field->mapTo(scroll->viewport(), QPoint(0, 0)).y();
            return top >= 0 && top + field->height() <= scroll->viewport()->height();
        };
        // Makes sure the field is out of sight first, otherwise the check after saving would prove
        // nothing.
        ASSERT_FALSE(inSight());

        form->save();
        EXPECT_FALSE(form->isClosed());
        EXPECT_TRUE(inSight()) << c.expected;
        EXPECT_TRUE(eventually([field] { return field->hasFocus(); })) << c.expected;
        form->close();
        flushDeletes();
    }
}

// Every caption of the form stands on the side its language reads from, clear of the card's
// edges, in both languages at both window sizes: in Arabic "Username *" (its words kept
// English) stands at the right of its field as "الإسم *" does, not at the card's left edge.
TEST_F(UserFormLayoutTest, CaptionsStandOnTheirReadingSideClearOfTheEdges)
{
    for (const char *language : {"en", "ar"}) {
        setLanguage(QString::fromLatin1(language));
        for (const QSize &size : kScreenSizes) {
            SCOPED_TRACE(std::string(language) + " " + std::to_string(size.width()));
            m_window->resize(size);
            UserForm *form = openForm(std::nullopt);
            form->save(); // every field's refusal shown
            QCoreApplication::processEvents();
            QWidget *card = form->findChild<QWidget *>(QStringLiteral("dialogCard"));
            ASSERT_NE(card, nullptr);
            EXPECT_THAT(captionsAstray(card, {part<QLabel>(form, "nameLabel"), part<QLabel>(form, "usernameLabel"),
                                              part<QLabel>(form, "passwordLabel")}),
                        ::testing::IsEmpty());
            saveScreenshot(m_window.get(), QStringLiteral("user-form-%1-%2").arg(QString::fromLatin1(language)).arg(size.width()));
            form->close();
            flushDeletes();
        }
    }
    // The last pass ran in Arabic; the test ends in English again.
    setLanguage(QStringLiteral("en"));
}

} // namespace
