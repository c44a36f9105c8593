#include "ui_fixture.h"

#include "services/alert_stack.h"
#include "widgets/card_effect.h"
#include "widgets/dialog_scroll_area.h"
#include "widgets/logout_alert.h"
#include "widgets/message_strip.h"

#include <QFrame>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScreen>
#include <QScrollBar>
#include <QSignalSpy>
#include <QVBoxLayout>
#include <QWindow>

namespace {

// A screen of one solid colour with a field and a button on it, filling the window.
class OverlayDialogTest : public UiTest
{
protected:
    void SetUp() override
    {
        UiTest::SetUp();
        m_screen = new QFrame(m_window.get());
        m_screen->setObjectName(QStringLiteral("screen"));
        m_screen->setStyleSheet(QStringLiteral("QFrame#screen { background: rgb(40, 200, 60); }"));
        m_field = new QLineEdit(m_screen);
        m_field->setObjectName(QStringLiteral("screenField"));
        m_button = new QPushButton(QStringLiteral("Beneath"), m_screen);
        auto *layout = new QVBoxLayout(m_screen);
        layout->addWidget(m_field);
        layout->addWidget(m_button);
        layout->addStretch(1);
        auto *windowLayout = new QVBoxLayout(m_window.get());
        windowLayout->setContentsMargins(0, 0, 0, 0);
        windowLayout->addWidget(m_screen);
        m_screen->show();
        m_field->setFocus();
        EXPECT_TRUE(eventually([this] { return m_field->hasFocus(); }));
    }

    LogoutAlert *openAlert(QWidget *opener)
    {
        auto *alert = new LogoutAlert(opener);
        alert->open();
        EXPECT_TRUE(eventually([alert] { return alert->cardEffect()->opacity() == 1.0 && alert->cardEffect()->scale() == 1.0; }));
        return alert;
    }

    // What the window shows: its own backing store, painted as the program paints it.
    QImage windowPicture() const { return m_window->screen()->grabWindow(m_window->winId()).toImage(); }

    static bool isUnder(QWidget *dialog, QWidget *widget) { return widget && (widget == dialog || dialog->isAncestorOf(widget)); }

    QFrame *m_screen = nullptr;
    QLineEdit *m_field = nullptr;
    QPushButton *m_button = nullptr;
};

TEST_F(OverlayDialogTest, LivesInTheWindowCoveringItAndShowsTheScreenBehind)
{
    LogoutAlert *alert = openAlert(m_button);
    EXPECT_FALSE(alert->isWindow());
    EXPECT_EQ(alert->parentWidget(), m_window.get());
    EXPECT_EQ(alert->opener(), m_button);
    EXPECT_EQ(alert->geometry(), m_window->rect());
    EXPECT_EQ(m_window->children().last(), alert) << "raised over the screens";
    EXPECT_EQ(openOverlayDialogs(), QList<OverlayDialog *>{alert});

    // A corner of the window lies outside the card: the green screen dimmed, never black.
    const QPoint corner(8, 8);
    ASSERT_FALSE(alert->card()->geometry().contains(corner));
    for (const QImage &picture : {windowPicture(), m_window->grab().toImage()}) {
        const QColor seen = picture.pixelColor(corner * picture.devicePixelRatio());
        EXPECT_GT(seen.green(), 40) << qPrintable(seen.name());
        EXPECT_GT(seen.green(), seen.red() + 20) << qPrintable(seen.name());
        EXPECT_LT(seen.green(), 200) << "dimmed: " << qPrintable(seen.name());
    }

    m_window->resize(900, 700);
    EXPECT_TRUE(eventually([&] { return alert->geometry() == m_window->rect(); }));
    alert->close();
}

TEST_F(OverlayDialogTest, KeepsTheKeyboardAndTheClicksFromWhatLiesBeneath)
{
    LogoutAlert *alert = openAlert(m_screen);
    alert->setBarrierDismissible(false);
    EXPECT_TRUE(isUnder(alert, QApplication::focusWidget())) << "the focus moves into the dialog";

    // Tab and Backtab come round inside the dialog, never reaching the field beneath.
    for (int i = 0; i < 8; ++i) {
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        ASSERT_TRUE(isUnder(alert, QApplication::focusWidget())) << "Tab " << i;
    }
    for (int i = 0; i < 8; ++i) {
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Backtab);
        ASSERT_TRUE(isUnder(alert, QApplication::focusWidget())) << "Backtab " << i;
    }
    // The screen beneath taking the focus by itself gives it straight back.
    m_field->setFocus();
    EXPECT_TRUE(isUnder(alert, QApplication::focusWidget()));

    // A click where the button beneath is seen goes to the barrier, not to the button.
    QSignalSpy clicked(m_button, &QPushButton::clicked);
    const QPoint onButton = m_button->mapTo(m_window.get(), m_button->rect().center());
    ASSERT_FALSE(alert->card()->geometry().contains(onButton));
    QTest::mouseClick(m_window->windowHandle(), Qt::LeftButton, {}, onButton);
    EXPECT_EQ(clicked.count(), 0);
    EXPECT_FALSE(alert->isClosed());

    // Escape closes it with no value, and the focus goes back where it was.
    QSignalSpy closed(alert, &OverlayDialog::closedWith);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
    ASSERT_EQ(closed.count(), 1);
    EXPECT_FALSE(closed.at(0).at(0).value<std::optional<bool>>().has_value());
    EXPECT_TRUE(m_field->hasFocus());
    QTest::mouseClick(m_window->windowHandle(), Qt::LeftButton, {}, onButton);
    EXPECT_EQ(clicked.count(), 1) << "with the dialog closed the button is reached again";
}

TEST_F(OverlayDialogTest, ADialogOpenedFromADialogLiesAboveItAndGoesWithIt)
{
    LogoutAlert *first = openAlert(m_screen);
    auto *opener = first->findChild<QPushButton *>(QStringLiteral("yesButton"));
    LogoutAlert *second = openAlert(opener);
    EXPECT_EQ(second->parentWidget(), m_window.get());
    EXPECT_EQ(second->geometry(), m_window->rect());
    const QObjectList &layers = m_window->children();
    EXPECT_GT(layers.indexOf(second), layers.indexOf(first));
    EXPECT_EQ(openOverlayDialogs(), (QList<OverlayDialog *>{first, second}));
    EXPECT_EQ(openOverlayDialog<LogoutAlert>(), second);
    EXPECT_TRUE(isUnder(second, QApplication::focusWidget()));

    // Closing the upper one hands the focus back to the lower one.
    second->close();
    EXPECT_TRUE(isUnder(first, QApplication::focusWidget()));

    // A dialog goes with the widget that opened it, as it did when it was its child.
    QPointer<LogoutAlert> third = openAlert(opener);
    delete first;
    ASSERT_FALSE(third.isNull());
    EXPECT_FALSE(third->isVisible()) << "it leaves at once";
    flushDeletes();
    EXPECT_TRUE(third.isNull());
}

// In a window that keeps a message strip along its bottom edge, a dialog covers the
// window above it: its card is centred there, and the toasts show in the strip beside the dialog, undimmed, while the card and what is in it
// stay where they are as they come and go.
TEST_F(OverlayDialogTest, ADialogLeavesTheMessageStripUncoveredAndStaysPutAsToastsComeAndGo)
{
    m_window->resize(1024, 768);
    auto *strip = new MessageStrip;
    m_window->layout()->addWidget(strip);
    AlertStack stack;
    strip->showAlertsOf(stack);
    ASSERT_TRUE(eventually([&] { return strip->isVisible() && strip->geometry().bottom() == 767; }));
    const QRect above(0, 0, 1024, 768 - MessageStrip::kHeight);
    EXPECT_EQ(strip->geometry(), QRect(0, above.height(), 1024, MessageStrip::kHeight));

    auto open = [this](int fillerHeight) {
        auto *dialog = new OverlayDialog(m_button);
        dialog->setCardWidthRange(800, 800);
        auto *layout = new QVBoxLayout(dialog->card());
        auto *filler = new QWidget;
        filler->setFixedHeight(fillerHeight);
        layout->addWidget(filler);
        layout->addWidget(new QPushButton(QStringLiteral("Save")));
        dialog->open();
        EXPECT_TRUE(eventually([dialog] { return dialog->cardEffect()->opacity() == 1.0 && dialog->cardEffect()->scale() == 1.0; }));
        return dialog;
    };
    OverlayDialog *dialog = open(200);
    EXPECT_EQ(dialog->geometry(), above);
    const QRect card = dialog->card()->geometry();
    EXPECT_EQ(card.center().y(), above.center().y());
    QPushButton *save = dialog->card()->findChild<QPushButton *>();
    const QRect button(save->mapTo(m_window.get(), QPoint(0, 0)), save->size());

    const QString id = stack.showAlert(MessageData{QStringLiteral("Printing"), QStringLiteral("Saved, but not printed")}, true);
    StripMessage *toast = strip->alert(id);
    ASSERT_TRUE(toast);
    ASSERT_TRUE(eventually([toast] { return toast->isVisible(); }));
    QTest::qWait(20);
    const QRect shown(toast->mapTo(m_window.get(), QPoint(0, 0)), toast->size());
    EXPECT_FALSE(shown.intersects(dialog->geometry())) << "the toast stands over the dialog";
    EXPECT_TRUE(strip->geometry().contains(shown));
    EXPECT_EQ(dialog->geometry(), above);
    EXPECT_EQ(dialog->card()->geometry(), card);
    EXPECT_EQ(QRect(save->mapTo(m_window.get(), QPoint(0, 0)), save->size()), button);
    // The close mark takes the click, not the dialog.
    QTest::mouseClick(toast->closeButton(), Qt::LeftButton);
    ASSERT_TRUE(eventually([&] { return stack.count() == 0 && strip->messages().isEmpty(); }));
    EXPECT_FALSE(dialog->isClosed());
    EXPECT_EQ(dialog->card()->geometry(), card);
    dialog->close();
}

TEST_F(OverlayDialogTest, WithoutAParentItIsAWindowOfItsOwn)
{
    auto *alert = new LogoutAlert(nullptr);
    alert->open();
    EXPECT_TRUE(alert->isWindow());
    EXPECT_TRUE(openOverlayDialogs().contains(alert));
    alert->close();
}

} // namespace

// Content that cannot give way (fixed rows) makes the card grow downwards; once it is gone
// the card and its buttons are where they opened. The card never becomes shorter than it
// opened.
TEST_F(OverlayDialogTest, TheCardKeepsItsTopLeftAndItsHeightWhileItsContentChanges)
{
    auto *dialog = new OverlayDialog(m_button);
    auto *layout = new QVBoxLayout(dialog->card());
    auto *confirm = new QPushButton(QStringLiteral("Confirm"));
    layout->addWidget(new QLineEdit);
    layout->addWidget(confirm);
    dialog->open();
    QFrame *card = dialog->card();
    ASSERT_TRUE(eventually([&] { return card->height() >= card->sizeHint().height(); }));
    const QRect opened = card->geometry();
    const QRect confirmAt = confirm->geometry();
    EXPECT_EQ(opened.center().y(), m_window->rect().center().y()) << "opens centred";

    // A message appears: the corner stays under the pointer, the card grows below it.
    auto *message = new QLabel(QStringLiteral("Price cannot be negative"));
    message->setFixedHeight(60);
    layout->insertWidget(1, message);
    ASSERT_TRUE(eventually([&] { return card->height() >= opened.height() + 60; }));
    EXPECT_EQ(card->geometry().topLeft(), opened.topLeft());
    // It goes again: the card and the button are as they opened.
    message->hide();
    ASSERT_TRUE(eventually([&] { return card->geometry() == opened; }));
    EXPECT_EQ(confirm->geometry(), confirmAt);
    // Less content than it opened with: it keeps its height.
    confirm->setFixedHeight(confirm->height() - 10);
    QTest::qWait(50);
    EXPECT_EQ(card->geometry(), opened);

    // Grown past the window's bottom it moves up only as far as it must, and stays whole.
    auto *rows = new QFrame;
    rows->setFixedHeight(500);
    layout->insertWidget(1, rows);
    ASSERT_TRUE(eventually([&] { return card->height() >= opened.height() + 490; }));
    EXPECT_LT(card->y(), opened.y());
    EXPECT_EQ(card->geometry().bottom(), m_window->height() - 21);
    EXPECT_TRUE(card->geometry().contains(confirm->geometry().translated(card->pos())));

    // Another window size centres it again, as tall as its content.
    m_window->resize(1200, 900);
    ASSERT_TRUE(eventually([&] { return dialog->geometry() == m_window->rect(); }));
    EXPECT_EQ(card->geometry().center().x(), m_window->rect().center().x());
    EXPECT_EQ(card->geometry().center().y(), m_window->rect().center().y());
}

// A card with a scrolling part opens as tall as its content within the window (a plain
// scroll area would ask for a few hundred pixels only); rows added or taken away later
// scroll inside that part: the card and the buttons below it stay where they were.
TEST_F(OverlayDialogTest, AScrollingPartGivesWayAndTheButtonsStay)
{
    auto *dialog = new OverlayDialog(m_button);
    auto *content = new QWidget;
    auto *rows = new QVBoxLayout(content);
    for (int i = 0; i < 12; ++i) {
        auto *row = new QLabel(QStringLiteral("Row %1").arg(i));
        row->setFixedHeight(40);
        rows->addWidget(row);
    }
    auto *scroll = new DialogScrollArea(content);
    auto *confirm = new QPushButton(QStringLiteral("Confirm"));
    auto *layout = new QVBoxLayout(dialog->card());
    layout->addWidget(new QLabel(QStringLiteral("Title")));
    layout->addWidget(scroll, 1);
    layout->addWidget(confirm);
    dialog->open();
    QFrame *card = dialog->card();
    QTest::qWait(50);
    EXPECT_EQ(scroll->verticalScrollBar()->maximum(), 0) << "the whole content in view";
    EXPECT_GE(scroll->height(), content->sizeHint().height());
    const QRect opened = card->geometry();
    const QRect confirmAt = confirm->geometry();

    for (int i = 0; i < 4; ++i) {
        auto *row = new QLabel(QStringLiteral("Message %1").arg(i));
        row->setFixedHeight(40);
        rows->insertWidget(0, row);
    }
    QTest::qWait(50);
    EXPECT_EQ(card->geometry(), opened);
    EXPECT_EQ(confirm->geometry(), confirmAt);
    EXPECT_GT(scroll->verticalScrollBar()->maximum(), 0) << "the content scrolls instead";

    for (QLabel *row : content->findChildren<QLabel *>())
        if (row->text().startsWith(QLatin1String("Row")))
            row->hide();
    QTest::qWait(50);
    EXPECT_EQ(card->geometry(), opened);
    EXPECT_EQ(confirm->geometry(), confirmAt);
}
