// Names, notes and search texts enter without control characters, through the whole
// program's window in both languages: keys carrying them (a scanner's), a paste and a
// drop into a form's fields (a field of several lines keeping its tabs and line ends), the
// lists' search field and the shifts report's search, whose NUL once cut its pattern.
#include "main_window_fixture.h"

#include "screens/catalog/products_screen.h"
#include "screens/reports/reports_screen.h"
#include "screens/reports/sessions_screen.h"
#include "screens/router.h"
#include "services/helpers/account_helper.h"
#include "services/helpers/list_filters.h"
#include "utils/date_time.h"
#include "utils/plain_text.h"
#include "widgets/account_form.h"
#include "widgets/document_viewer_dialog.h"

#include <QApplication>
#include <QClipboard>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMimeData>
#include <QPlainTextEdit>
#include <QPushButton>

namespace {

const QString kNul(1, QChar(0));

class PlainTextsTest : public MainWindowTest, public ::testing::WithParamInterface<const char *>
{
protected:
    void SetUp() override
    {
        MainWindowTest::SetUp();
        startProgram(QString::fromLatin1(GetParam()));
        signIn(kAdmin, kAdminPassword);
    }

    // Keys as a keyboard-wedge scanner or an input method sends them: one event carrying
    // several characters.
    static void sendText(QWidget *field, const QString &text)
    {
        QKeyEvent press(QEvent::KeyPress, Qt::Key_unknown, Qt::NoModifier, text);
        QApplication::sendEvent(field, &press);
        QKeyEvent release(QEvent::KeyRelease, Qt::Key_unknown, Qt::NoModifier, text);
        QApplication::sendEvent(field, &release);
    }

    // Pastes the text with Ctrl+V.
    static void paste(QWidget *field, const QString &text)
    {
        QGuiApplication::clipboard()->setText(text);
        QTest::keyClick(field, Qt::Key_V, Qt::ControlModifier);
    }

    // Drops the text at the field's end, as a drag from another program does.
    static void drop(QWidget *field, const QString &text)
    {
        QMimeData data;
        data.setText(text);
        const QPoint at(field->width() - 4, field->height() / 2);
        QDragEnterEvent enter(at, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(field, &enter);
        QDragMoveEvent move(at, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(field, &move);
        QDropEvent dropped(at, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(field, &dropped);
    }
};

} // namespace

// The customer form: the name takes keys, a paste and a drop without their control
// characters, the cursor staying after what was entered; the address keeps its line ends
// and tabs and loses the rest. The stored customer holds the texts as shown.
TEST_P(PlainTextsTest, AFormsFieldsTakeNoControlCharacters)
{
    openFromHome(QStringLiteral("customers"), QStringLiteral("/customers"));
    auto *add = top()->findChild<QPushButton *>(QStringLiteral("addButton"));
    ASSERT_TRUE(add && add->isVisible());
    add->click();
    auto *form = openOverlayDialog<AccountForm>();
    ASSERT_TRUE(form);
    auto *name = form->findChild<QLineEdit *>(QStringLiteral("nameField"));
    auto *address = form->findChild<QPlainTextEdit *>(QStringLiteral("addressField"));
    ASSERT_TRUE(name && address);

    name->setFocus();
    sendText(name, QStringLiteral("Ali\u0001\u001b F") + kNul + QStringLiteral("oods"));
    EXPECT_EQ(name->text(), QStringLiteral("Ali Foods"));
    name->setCursorPosition(3);
    paste(name, QStringLiteral("\t\u0085Bin") + kNul + QStringLiteral("\n"));
    EXPECT_EQ(name->text(), QStringLiteral("AliBin Foods"));
    EXPECT_EQ(name->cursorPosition(), 6);
    drop(name, QStringLiteral(" Co\r\n"));
    EXPECT_FALSE(PlainText::hasControl(name->text())) << name->text().toStdString();
    EXPECT_TRUE(name->text().endsWith(QStringLiteral(" Co"))) << name->text().toStdString();
    // A right-to-left override left open goes; a number inside an isolate stays.
    name->setCursorPosition(int(name->text().size()));
    paste(name, QStringLiteral(" \u202e\u2066050\u2069"));
    EXPECT_TRUE(name->text().endsWith(QStringLiteral(" Co \u2066050\u2069"))) << name->text().toStdString();
    EXPECT_EQ(name->cursorPosition(), name->text().size());

    address->setFocus();
    paste(address, QStringLiteral("Street 1\n\tBlock\u0007 2") + kNul);
    EXPECT_EQ(address->toPlainText(), QStringLiteral("Street 1\n\tBlock 2"));
    sendText(address, QStringLiteral("!\u0002"));
    EXPECT_EQ(address->toPlainText(), QStringLiteral("Street 1\n\tBlock 2!"));

    const QString shownName = name->text();
    form->findChild<QPushButton *>(QStringLiteral("saveButton"))->click();
    ASSERT_TRUE(eventually([] { return openOverlayDialog<AccountForm>() == nullptr; }));
    const std::optional<Account> customers = m_app->customers();
    ASSERT_TRUE(customers);
    const std::vector<Account> stored = svc().rows().accounts().find(Filters::accountsUnder(customers->accountNo));
    const auto it = std::find_if(stored.begin(), stored.end(), [&](const Account &a) { return a.name == shownName; });
    ASSERT_NE(it, stored.end());
    EXPECT_EQ(it->address, QStringLiteral("Street 1\n\tBlock 2!"));
}

// A list's search field and the shifts report's search: what is pasted is searched, and
// shown, without its control characters; a NUL no longer cuts the shifts' pattern short
// (it once listed every user's shifts).
TEST_P(PlainTextsTest, SearchFieldsTakeNoControlCharacters)
{
    openFromHome(QStringLiteral("products"), QStringLiteral("/products"));
    auto *products = topAs<ProductsScreen>();
    ASSERT_TRUE(products);
    ASSERT_TRUE(listSettles(products));
    QLineEdit *search = products->searchField();
    search->setFocus();
    paste(search, QStringLiteral("مي") + kNul + QStringLiteral("ا\tه"));
    EXPECT_EQ(search->text(), QStringLiteral("مياه"));
    ASSERT_TRUE(listSettles(products));
    EXPECT_EQ(products->total(), 1);
    backToHome();

    // Another user's shift beside the administrator's own.
    const QString at = DateTimes::toIso(DateTimes::now());
    db().execute("INSERT INTO sessions (id, user, userName, started, finished, syncStatus, lastModified)"
                 " VALUES ('other-shift', 'other', 'Basim', ?, ?, 0, ?)",
                 Json::array({ss(at), ss(at), ss(at)}));
    openFromHome(QStringLiteral("reports"), QStringLiteral("/reports"));
    auto *shifts = top()->findChild<SessionsScreen *>();
    ASSERT_TRUE(shifts);
    ASSERT_TRUE(eventually([&] { return shifts->isVisible() && !shifts->isLoading() && shifts->total() == 2; }));
    shifts->searchField()->setFocus();
    paste(shifts->searchField(), kNul + m_app->user()->name);
    EXPECT_EQ(shifts->searchField()->text(), m_app->user()->name);
    ASSERT_TRUE(eventually([&] { return !shifts->isLoading() && shifts->total() == 1; }));
    ASSERT_EQ(shifts->sessions().size(), 1u);
    EXPECT_EQ(shifts->sessions().front().userName, m_app->user()->name);
}

INSTANTIATE_TEST_SUITE_P(Languages, PlainTextsTest, ::testing::Values("en", "ar"));
