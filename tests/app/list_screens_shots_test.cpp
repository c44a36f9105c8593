// Pictures of the screens that list users, categories, units, suppliers and employees,
// through the whole program's window in both languages at both screen sizes, for looking
// at and for comparing two builds picture by picture: run with
// --gtest_also_run_disabled_tests and SARVO_SCREENSHOTS=folder.
#include "main_window_fixture.h"
#include "screenshots.h"

#include "app/main_window.h"
#include "models/account.h"
#include "models/category.h"
#include "models/unit.h"
#include "models/user.h"
#include "screens/purchases/buy_screen.h"
#include "screens/router.h"
#include "services/database_service.h"
#include "services/helpers/account_helper.h"
#include "services/helpers/category_helper.h"
#include "services/helpers/unit_helper.h"
#include "services/helpers/user_helper.h"
#include "widgets/searchable_dropdown.h"

#include <QLineEdit>

namespace {

// Fills the store with a handful of records for each list, then walks the program through the
// screens showing them and saves a picture of each. The records are made through the service's
// helpers in SetUp(), before any window opens, and serve every language and size. The test body
// checks only that the screens open and the picker has its field; judging the pictures is left to
// whoever looks at them.
class ListScreensShots : public MainWindowTest
{
protected:
    void SetUp() override
    {
        MainWindowTest::SetUp();
        fill();
    }

    // A few records of each list, names in both scripts and one too long for its row.
    void fill()
    {
        const char *users[] = {"Sara Ahmed", "خالد العتيبي", "Omar", "Abdullah Al-Qahtani with a long name"};
        int i = 0;
        for (const char *name : users) {
            User user;
            user.name = QString::fromUtf8(name);
            user.username = QStringLiteral("user%1").arg(i);
            user.password = QStringLiteral("1234");
            // Each user gets a longer run of the permission keys: 2, 6, 10, then 14, with mid()
            // stopping at the end of the list if there are fewer.
            user.roles = User::permissionKeys().mid(0, 2 + i * 4);
            // A failure here leaves fill() at once, and GoogleTest then skips the test body, so no
            // pictures are taken of half-filled lists.
            ASSERT_TRUE(svc().userHelper().createUser(user));
            ++i;
        }
        const char *categories[][3] = {{"مشروبات", "Drinks", "sellOnly"},
                                       {"مواد خام", "Raw materials", "purchaseOnly"},
                                       {"حلويات", "Sweets", "sellAndPurchase"}};
        for (const auto &row : categories) {
            Category category;
            category.name = QString::fromUtf8(row[0]);
            category.nameEn = QString::fromUtf8(row[1]);
            category.type = QString::fromUtf8(row[2]);
            ASSERT_TRUE(svc().categoryHelper().createCategory(category));
        }
        const char *units[][2] = {{"حبة", "Piece"}, {"كرتون", "Box"}, {"كيلو", "Kilogram"}};
        for (const auto &row : units) {
            Unit unit;
            unit.name = QString::fromUtf8(row[0]);
            unit.nameEn = QString::fromUtf8(row[1]);
            ASSERT_TRUE(svc().unitHelper().createUnit(unit));
        }
        // Both suppliers' names start with "Supplier", the word the test later types into the
        // picker, so a change of the names must keep the two together.
        addAccount(QStringLiteral("211001"), QStringLiteral("Supplier Nour Trading"), QStringLiteral("211"),
                   QStringLiteral("creditor"));
        addAccount(QStringLiteral("211002"), QStringLiteral("Supplier مؤسسة الفجر"), QStringLiteral("211"),
                   QStringLiteral("creditor"));
        const char *employees[] = {"Ali Hassan", "سارة محمد العتيبي", "Omar Khaled"};
        // Counting starts again from 0, as the users' loop has left i at 4.
        i = 0;
        for (const char *name : employees) {
            AccountHelper::EmployeeDetails details;
            details.name = QString::fromUtf8(name);
            // The number is added up before it is put after "10": the three employees get
            // 104567890, 104569001 and 104570112, with salaries of 3500, 4500 and 5500.
            details.idCard = QStringLiteral("10%1").arg(4567890 + i * 1111);
            details.salary = 3500 + i * 1000;
            details.advanceLimit = 500;
            svc().accountHelper().saveEmployee(details, std::nullopt);
            ++i;
        }
    }

    void shoot(const QString &name, const QString &language, const QSize &size)
    {
        saveScreenshot(&window(), QStringLiteral("%1_%2_%3").arg(name, language).arg(size.width()), 1500);
    }
};

} // namespace

TEST_F(ListScreensShots, DISABLED_UsersCatalogListsSuppliersAndEmployees)
{
    // Each pair is a route and the name its picture is saved under; the two differ for /finance,
    // whose picture is named "employees".
    const char *routes[][2] = {{"/users", "users"},
                               {"/categories", "categories"},
                               {"/units", "units"},
                               {"/buy", "buy"},
                               {"/finance", "employees"}};
    for (const QString &language : {QStringLiteral("en"), QStringLiteral("ar")}) {
        for (const QSize &size : kScreenSizes) {
            startProgram(language, size);
            signIn(kAdmin, kAdminPassword);
            for (const auto &route : routes) {
                ASSERT_TRUE(router().push(QString::fromLatin1(route[0])));
                shoot(QString::fromLatin1(route[1]), language, size);
                // Null on the other screens, so only /buy gets a second picture, taken after the
                // one of the screen as it opened.
                if (auto *buy = topAs<BuyScreen>()) {
                    // The suppliers' list, as the picker shows it to a search.
                    QLineEdit *field = buy->supplierPicker()->findChild<QLineEdit *>();
                    ASSERT_TRUE(field);
                    field->setFocus();
                    // Typed as key presses because QLineEdit emits textEdited for a user's typing
                    // but not for setText().
                    QTest::keyClicks(field, QStringLiteral("Supplier"));
                    shoot(QStringLiteral("buy_suppliers"), language, size);
                }
                // Each route is opened from the home screen, so the screens do not pile up on one
                // another.
                backToHome();
            }
        }
    }
}
