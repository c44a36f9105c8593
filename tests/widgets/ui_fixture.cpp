/*
 * Gives each widget test a fresh, exposed window, and resets the application-wide language and
 * layout direction before and after it so that no test inherits another's.
 */
#include "ui_fixture.h"

#include "app/retranslate.h"
#include "l10n/language.h"

#include <QCoreApplication>
#include <QEvent>

void UiTest::SetUp()
{
    Language::setCurrent(QStringLiteral("en"));
    QApplication::setLayoutDirection(Qt::LeftToRight);
    // Closing a test window must not end the test program.
    QApplication::setQuitOnLastWindowClosed(false);
    m_window = std::make_unique<QWidget>();
    m_window->setObjectName(QStringLiteral("testWindow"));
    m_window->resize(1000, 800);
    m_window->show();
    // A fatal failure here skips the test body, but TearDown still runs.
    ASSERT_TRUE(QTest::qWaitForWindowExposed(m_window.get()));
}

void UiTest::TearDown()
{
    closeOverlayDialogs();
    for (QWidget *widget : QApplication::topLevelWidgets()) {
        // The test window is left out because m_window destroys it below.
        if (widget != m_window.get() && widget->isVisible())
            widget->close();
    }
    m_window.reset();
    flushDeletes();
    Language::setCurrent(QStringLiteral("en"));
    QApplication::setLayoutDirection(Qt::LeftToRight);
}

void UiTest::setLanguage(const QString &code)
{
    // Set before retranslating, so that open widgets pick up the new language's texts.
    Language::setCurrent(code);
    Retranslate::all();
}
