#include "back_office_fixture.h"
#include "window_fit.h"

#include "app/main_window.h"
#include "l10n/language.h"
#include "screens/router.h"
#include "screens/shell/login_card.h"
#include "screens/shell/login_screen.h"
#include "services/helpers/item_helper.h"
#include "services/print_runner.h"
#include "widgets/overlay_dialog.h"
#include "widgets/theme.h"

#include <QAbstractButton>
#include <QApplication>
#include <QComboBox>
#include <QFile>
#include <QProcess>
#include <QLineEdit>
#include <QTest>

BackOfficeTest::BackOfficeTest()
    : SeededStore(100)
{
    // The seeded rows hold their stock without movements: typed in through the item
    // helper instead, the stock is a movement as the item form makes it, and the store
    // passes its check.
    ItemHelper &items = svc().itemHelper();
    for (const QString &id : {QStringLiteral("water"), QStringLiteral("juice")}) {
        Item item = *items.findItemById(id);
        db().execute("UPDATE items SET qty = 0 WHERE id = ?", Json::array({ss(id)}));
        items.updateItem(item);
    }
}

void BackOfficeTest::SetUp()
{
    Theme::apply(*qApp);
    QApplication::setQuitOnLastWindowClosed(false);
    Language::setCurrent(QStringLiteral("en"));
    QApplication::setLayoutDirection(Qt::LeftToRight);
}

void BackOfficeTest::TearDown()
{
    closeOverlayDialogs();
    for (QWidget *widget : QApplication::topLevelWidgets()) {
        if (m_program && widget != &m_program->window() && widget->isVisible())
            widget->close();
    }
    m_program.reset();
    flushDeletes();
    m_app.reset();
    m_svc.reset();
    m_settings.reset();
    Language::setCurrent(QStringLiteral("en"));
    QApplication::setLayoutDirection(Qt::LeftToRight);
}

void BackOfficeTest::startProgram(const QString &language, QSize screen)
{
    m_screen = screen;
    m_settings = LocalShared::getInstance(m_dir.path());
    m_app = std::make_unique<AppProvider>();
    m_app->init(svc(), *m_settings);
    m_app->setLocale(language);
    m_app->printRunner().setProgram(QStringLiteral("/bin/true"));
    m_program = std::make_unique<Program>(*m_app);
    MainWindow &win = m_program->window();
    m_program->router().start(QStringLiteral("/"));
    win.fitInto(screenRect());
    win.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&win));
    ASSERT_TRUE(eventually([this] { return router().currentRoute() == QLatin1String("/login"); }, 15000));
}

void BackOfficeTest::signIn(const QString &username, const QString &password)
{
    auto *login = topAs<LoginScreen>();
    ASSERT_TRUE(login);
    auto *users = login->findChild<QComboBox *>(QStringLiteral("userSelector"));
    auto *field = login->findChild<QLineEdit *>(QStringLiteral("passwordField"));
    ASSERT_TRUE(users && field);
    bool found = false;
    for (int i = 0; i < users->count() && !found; ++i) {
        users->setCurrentIndex(i);
        found = login->card()->selectedUser() && login->card()->selectedUser()->username == username;
    }
    ASSERT_TRUE(found) << username.toStdString();
    field->setFocus();
    QTest::keyClicks(field, password);
    QTest::keyClick(field, Qt::Key_Return);
    ASSERT_TRUE(eventually([this] { return router().currentRoute() == QLatin1String("/home"); }, 10000));
}

void BackOfficeTest::setLanguage(const QString &code)
{
    m_app->setLocale(code);
}

void BackOfficeTest::open(const QString &route)
{
    ASSERT_TRUE(router().push(route)) << route.toStdString();
    ASSERT_TRUE(eventually([&] { return router().currentRoute() == route && top()->isVisible(); })) << route.toStdString();
}

void BackOfficeTest::backToHome()
{
    for (int i = 0; i < 8 && router().currentRoute() != QLatin1String("/home"); ++i) {
        closeOverlayDialogs();
        auto *back = top()->findChild<QAbstractButton *>(QStringLiteral("backButton"));
        ASSERT_TRUE(back && back->isVisible()) << router().currentRoute().toStdString();
        back->click();
        flushDeletes();
    }
    ASSERT_EQ(router().currentRoute(), QStringLiteral("/home"));
}

Router &BackOfficeTest::router() const
{
    return m_program->router();
}

MainWindow &BackOfficeTest::window() const
{
    return m_program->window();
}

QWidget *BackOfficeTest::top() const
{
    return router().top();
}

void BackOfficeTest::expectButtonsOnScreen(const QString &where) const
{
    const QStringList off = primaryButtonsOutsideWindow(&window());
    EXPECT_TRUE(off.isEmpty()) << where.toStdString() << " at " << m_screen.width() << "x" << m_screen.height()
                               << " (window " << window().width() << "x" << window().height()
                               << "): " << off.join(QStringLiteral("; ")).toStdString();
}

void BackOfficeTest::expectInView(const QString &where, const QStringList &buttonNames) const
{
    QList<QWidget *> roots{top()};
    for (OverlayDialog *dialog : openOverlayDialogs())
        roots.append(dialog);
    const QWidget *win = &window();
    QStringList missing;
    for (const QString &name : buttonNames) {
        bool shown = false;
        for (QWidget *root : roots) {
            for (QAbstractButton *button : root->findChildren<QAbstractButton *>(name)) {
                if (!button->isVisible())
                    continue;
                const QRect whole(button->mapTo(win, QPoint(0, 0)), button->size());
                QRect seen = whole & win->rect();
                for (QWidget *around = button->parentWidget(); around && around != win; around = around->parentWidget())
                    seen &= QRect(around->mapTo(win, QPoint(0, 0)), around->size());
                shown = shown || (!whole.isEmpty() && seen == whole);
            }
        }
        if (!shown)
            missing << name;
    }
    EXPECT_TRUE(missing.isEmpty()) << where.toStdString() << " at " << m_screen.width() << "x" << m_screen.height()
                                   << ": not in view: " << missing.join(QStringLiteral(", ")).toStdString();
}

void BackOfficeTest::shoot(const QString &name) const
{
    saveScreenshot(&m_program->window(), name);
}

void BackOfficeTest::expectConsistentStore()
{
    const QString check = QStringLiteral(SARVO_BINARY_DIR "/bench/store_check");
    ASSERT_TRUE(QFile::exists(check)) << "build store_check first";
    QProcess run;
    run.start(check, {m_dir.file(QStringLiteral("sarvo.db"))});
    ASSERT_TRUE(run.waitForFinished(60000));
    EXPECT_EQ(run.readAllStandardOutput().toStdString(), "ok\n") << run.readAllStandardError().toStdString();
    EXPECT_EQ(run.exitCode(), 0);
}
