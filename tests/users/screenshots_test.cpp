/*
 * Renders the users screen and its dialogs to picture files, once in English and once in Arabic,
 * without checking anything. Sample users and a drawn picture are set up once; each language pass
 * then shows the screen, the add, edit and limited forms, the crop dialog, the expiry alerts and a
 * dropdown in turn, closing a dialog before the next one opens. The signed-in user is shared
 * state: the pass swaps it for one form and must put the admin back.
 */
#include "users_fixture.h"
#include "screenshots.h"

#include "models/account.h"
#include "screens/users/expiry_alerts_dialog.h"
#include "screens/users/user_form.h"
#include "services/helpers/user_helper.h"
#include "widgets/image_crop_dialog.h"
#include "widgets/searchable_dropdown.h"

#include <QImage>
#include <QLineEdit>
#include <QPainter>
#include <QVBoxLayout>

// Pictures of the users screen, the user form, the dropdown, the crop dialog and the
// expiry alerts in both languages, for looking at; run with
// --gtest_also_run_disabled_tests. Written to /tmp/users-*.png.
using UserShots = UsersTest;

TEST_F(UserShots, DISABLED_AllPictures)
{
    open();
    User admin = addUser(QStringLiteral("Admin"), QStringLiteral("admin"), QStringLiteral("790358"), keys());
    const char *names[] = {"Sara Ahmed", "Omar", "خالد العتيبي", "Mona", "Youssef", "Lina", "Fahad", "Noura",
                           "Hassan", "Reem", "Majed", "Abdullah Al-Qahtani with a long name", "Dana"};
    int i = 0;
    for (const char *name : names) {
        // The argument runs from 2 to 7 and starts over, so it differs between neighbouring users:
        // i = 0 gives 2, 5 gives 7, 6 gives 2 again.
        addUser(QString::fromUtf8(name), QStringLiteral("user%1").arg(i), QStringLiteral("1234"), keys(i % 6 + 2));
        ++i;
    }
    m_app->setUser(admin);
    // Removed with its contents when the test ends, so the picture file lasts through both passes.
    QTemporaryDir pictures;
    QImage picture(1200, 800, QImage::Format_RGB32);
    {
        // The painter lives in its own block so that it has finished with the image before the
        // image is saved.
        QPainter p(&picture);
        QLinearGradient g(0, 0, 1200, 800);
        g.setColorAt(0, QColor(0x42, 0xA5, 0xF5));
        g.setColorAt(1, QColor(0xFF, 0xB3, 0x00));
        p.fillRect(picture.rect(), g);
        p.setBrush(Qt::white);
        p.drawEllipse(QPoint(600, 400), 200, 200);
    }
    const QString pictureFile = pictures.filePath(QStringLiteral("p.png"));
    picture.save(pictureFile);

    for (const QString &lang : {QStringLiteral("en"), QStringLiteral("ar")}) {
        setLanguage(lang);
        m_router->clearAndOpen(QStringLiteral("/home"));
        m_router->push(QStringLiteral("/users"));
        QTest::qWait(800);
        saveScreenshot(m_window.get(), QStringLiteral("users-screen-%1").arg(lang), 900, QStringLiteral("/tmp"));

        auto *add = new UserForm(*m_app, std::nullopt, m_window.get());
        add->open();
        // Saved with nothing filled in, so that the picture shows the form with its refusals.
        add->save();
        saveScreenshot(add, QStringLiteral("users-form-add-%1").arg(lang), 900, QStringLiteral("/tmp"));
        add->close();
        // Rows 1 and 3 are picked by position, so at least four users must exist by now.
        auto *edit = new UserForm(*m_app, m_service->rows().users().find()[1], m_window.get());
        edit->open();
        saveScreenshot(edit, QStringLiteral("users-form-edit-%1").arg(lang), 900, QStringLiteral("/tmp"));
        edit->close();
        // Signed in as a user manager: the keys it lacks are shown but cannot be given.
        m_app->setUser(m_service->rows().users().find()[3]);
        auto *limited = new UserForm(*m_app, m_service->rows().users().find()[1], m_window.get());
        limited->open();
        // Shows the category bodies directly, without clicking their headers, so keys in folded
        // categories get into the picture.
        for (const auto &[category, keys] : UserForm::roleCategories())
            limited->findChild<QWidget *>(QStringLiteral("body_") + category)->setVisible(true);
        saveScreenshot(limited, QStringLiteral("users-form-limited-%1").arg(lang), 900, QStringLiteral("/tmp"));
        limited->close();
        m_app->setUser(admin);

        auto *crop = new ImageCropDialog(pictureFile, m_window.get());
        crop->open();
        saveScreenshot(crop, QStringLiteral("users-crop-%1").arg(lang), 900, QStringLiteral("/tmp"));
        crop->close();

        std::vector<ExpiryAlert> alerts;
        for (int d : {-3, 0, 5, 20}) {
            ExpiryAlert a;
            a.item.name = QStringLiteral("Milk %1").arg(d);
            a.item.qty = 24;
            a.line.expiryDate = QDateTime::currentDateTime().addDays(d);
            a.days = d;
            // The result is dereferenced unchecked: a day count added to the list must be one that
            // classify has an answer for with a quantity of 24.
            a.type = *ExpiryAlert::classify(d, 24);
            alerts.push_back(a);
        }
        auto *expiry = new ExpiryAlertsDialog(alerts, m_window.get());
        expiry->open();
        saveScreenshot(expiry, QStringLiteral("users-expiry-%1").arg(lang), 900, QStringLiteral("/tmp"));
        expiry->close();

        QWidget host;
        host.setLayoutDirection(lang == QLatin1String("ar") ? Qt::RightToLeft : Qt::LeftToRight);
        host.resize(520, 460);
        auto *layout = new QVBoxLayout(&host);
        std::vector<Account> accounts;
        // Five of the seven names contain "cab" in some case, among them "Ali Cabbani" and "Scab
        // shop" with the match past the start; "Cash customer" and "Carrot house" drop out.
        for (const char *n : {"Cash customer", "Cabbage traders", "Carrot house", "Ali Cabbani", "Cab company",
                              "Cabinet store", "Scab shop"}) {
            Account a;
            a.name = QString::fromUtf8(n);
            accounts.push_back(a);
        }
        auto *box = new DynamicSearchableDropdown<Account>(
            accounts,
            [](const QString &q, const std::vector<Account> &all) {
                std::vector<Account> out;
                for (const Account &a : all)
                    if (a.name.contains(q, Qt::CaseInsensitive))
                        out.push_back(a);
                return out;
            },
            [](const Account &a) { return a.name; });
        box->setLabelText(lang == QLatin1String("ar") ? QStringLiteral("العميل") : QStringLiteral("Customer"));
        box->setHintText(QStringLiteral("Search..."));
        box->setSelectedItem(accounts[1]);
        layout->addWidget(box);
        layout->addStretch(1);
        host.show();
        QApplication::setActiveWindow(&host);
        QTest::qWaitForWindowActive(&host);
        box->field()->setFocus();
        box->field()->setText(QStringLiteral("cab"));
        // The filter runs some time after the last change of text, so the list needs this wait to
        // show the matches.
        QTest::qWait(600);
        saveScreenshot(&host, QStringLiteral("users-dropdown-%1").arg(lang), 900, QStringLiteral("/tmp"));
    }
}
