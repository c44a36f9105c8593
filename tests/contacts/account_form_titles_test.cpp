// The account form's title reads in one language wherever it opens: "Add Supplier" /
// "إضافة مورد" from the purchase screen and the suppliers list, "Add Customer" /
// "إضافة عميل" from the selling screen and the customers list (the Arabic title read
// "Add المورد"). Through the whole program's window, in both languages, on both screens.
#include "main_window_fixture.h"
#include "screenshots.h"

#include "app/main_window.h"
#include "screens/router.h"
#include "widgets/account_form.h"

#include <QAbstractButton>
#include <QLabel>

namespace {

class AccountFormTitlesTest : public MainWindowTest, public ::testing::WithParamInterface<const char *>
{
};

} // namespace

TEST_P(AccountFormTitlesTest, TheTitleReadsInTheInterfaceLanguage)
{
    struct Opening
    {
        const char *route;
        const char *button;
        const char *english;
        const char *arabic;
    };
    const Opening openings[] = {{"/buy", "addSupplierButton", "Add Supplier", "إضافة مورد"},
                                {"/suppliers", "addButton", "Add Supplier", "إضافة مورد"},
                                {"/sell", "addCustomerButton", "Add Customer", "إضافة عميل"},
                                {"/customers", "addButton", "Add Customer", "إضافة عميل"}};
    const bool arabic = QLatin1String(GetParam()) == QLatin1String("ar");
    for (const QSize &size : kScreenSizes) {
        startProgram(QString::fromLatin1(GetParam()), size);
        signIn(kAdmin, kAdminPassword);
        for (const Opening &opening : openings) {
            const std::string where = std::string(GetParam()) + " " + std::to_string(size.width()) + " " + opening.route;
            ASSERT_TRUE(router().push(QString::fromLatin1(opening.route))) << where;
            QAbstractButton *button = nullptr;
            ASSERT_TRUE(eventually([&] {
                button = top()->findChild<QAbstractButton *>(QString::fromLatin1(opening.button));
                return button && button->isVisible() && button->isEnabled();
            })) << where;
            button->click();
            AccountForm *form = nullptr;
            ASSERT_TRUE(eventually([&] { return (form = openOverlayDialog<AccountForm>()) != nullptr; })) << where;
            EXPECT_EQ(form->findChild<QLabel *>(QStringLiteral("dialogTitle"))->text().toStdString(),
                      arabic ? opening.arabic : opening.english)
                << where;
            shoot(QStringLiteral("account_form_%1_%2_%3").arg(QString::fromLatin1(GetParam())).arg(size.width())
                      .arg(QString::fromLatin1(opening.route + 1)));
            closeOverlayDialogs();
            flushDeletes();
            router().pop();
            flushDeletes();
        }
        m_program.reset();
        flushDeletes();
    }
}

INSTANTIATE_TEST_SUITE_P(Languages, AccountFormTitlesTest, ::testing::Values("en", "ar"));
