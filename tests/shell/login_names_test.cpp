// The sign-in screen shows the chosen user's whole name beside the avatar, as the program
// starts in either language on either shop screen: an Arabic start at 1024 showed "in"
// for "Admin", the name drawn from the wrong side and cut by the field. Through the whole
// program's window, read off its picture.
#include "main_window_fixture.h"
#include "screenshots.h"

#include "app/main_window.h"
#include "screens/shell/login_screen.h"
#include "services/helpers/user_helper.h"
#include "widgets/entrance_effect.h"

#include <QComboBox>
#include <QGraphicsOpacityEffect>
#include <QImage>
#include <QStyleOptionComboBox>

namespace {

// The columns of the widget's place in the picture where dark ink (text) lies.
struct Ink
{
    int left = -1;
    int right = -1;
    int width() const { return left < 0 ? 0 : right - left + 1; }
};

Ink darkInk(const QImage &picture, const QRect &place)
{
    Ink ink;
    for (int x = place.left(); x <= place.right(); ++x) {
        for (int y = place.top(); y <= place.bottom(); ++y) {
            const QColor c = picture.pixelColor(x, y);
            if (c.red() < 110 && c.green() < 110 && c.blue() < 110) {
                if (ink.left < 0)
                    ink.left = x;
                ink.right = x;
                break;
            }
        }
    }
    return ink;
}

class LoginNamesTest : public MainWindowTest, public ::testing::WithParamInterface<const char *>
{
};

} // namespace

TEST_P(LoginNamesTest, TheChosenUsersWholeNameShowsBesideTheAvatar)
{
    User clerk;
    clerk.name = QStringLiteral("عبد الرحمن السالم");
    clerk.username = QStringLiteral("abdulrahman");
    clerk.password = QStringLiteral("Secret12");
    clerk.roles = {QStringLiteral("sell")};
    ASSERT_TRUE(svc().userHelper().createUser(clerk));
    for (const QSize &size : kScreenSizes) {
        startProgram(QString::fromLatin1(GetParam()), size, true);
        auto *box = top()->findChild<QComboBox *>(QStringLiteral("userSelector"));
        ASSERT_TRUE(box);
        // The screen has played its entrance: it paints where it stands.
        ASSERT_TRUE(eventually([this] {
            const QList<QWidget *> widgets = top()->findChildren<QWidget *>();
            return std::none_of(widgets.cbegin(), widgets.cend(),
                                [](const QWidget *w) { return qobject_cast<EntranceEffect *>(w->graphicsEffect()); });
        }));
        for (int i = 0; i < box->count(); ++i) {
            box->setCurrentIndex(i);
            const std::string where = std::string(GetParam()) + " " + std::to_string(size.width()) + " "
                                      + box->currentText().toStdString();
            QStyleOptionComboBox option;
            option.initFrom(box);
            const QRect field = box->style()->subControlRect(QStyle::CC_ComboBox, &option, QStyle::SC_ComboBoxEditField, box);
            const QRect place(box->mapTo(&window(), field.topLeft()), field.size());
            for (const bool throughEffect : {false, true}) {
            // The card as its entrance draws it: through a graphics effect.
            if (throughEffect)
                box->parentWidget()->setGraphicsEffect(new QGraphicsOpacityEffect);
            const QImage picture = window().grab().toImage();
            if (throughEffect)
                box->parentWidget()->setGraphicsEffect(nullptr);
            const Ink ink = darkInk(picture, place);

            // Whole: about as wide as the name is written (the avatar is not dark; the thin
            // ends of a letter are lighter than the ink looked for).
            EXPECT_GE(ink.width(), 0.9 * box->fontMetrics().horizontalAdvance(box->currentText())) << where;
            // At the start side, beside the avatar.
            const int iconEdge = box->isRightToLeft() ? place.right() - box->iconSize().width() : place.left() + box->iconSize().width();
            if (box->isRightToLeft())
                EXPECT_GT(ink.right, iconEdge - 24) << where << (throughEffect ? " through an effect" : "");
            else
                EXPECT_LT(ink.left, iconEdge + 24) << where << (throughEffect ? " through an effect" : "");
            }
            saveScreenshot(&window(), QStringLiteral("login_%1_%2_%3").arg(QString::fromLatin1(GetParam())).arg(size.width()).arg(i), 0);
        }
        m_program.reset();
        flushDeletes();
    }
}

INSTANTIATE_TEST_SUITE_P(Languages, LoginNamesTest, ::testing::Values("en", "ar"));
