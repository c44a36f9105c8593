// The alert stack's toasts and the screens' messages in the window's message strip: side
// by side from its trailing end, the newest there, each up for its time or until its
// close mark is clicked; what the strip's width cannot hold counted; and nothing of the
// page above it moving or covered as they come and go.
#include "pointer.h"
#include "screenshots.h"
#include "ui_fixture.h"

#include "services/alert_stack.h"
#include "widgets/floating_message.h"
#include "widgets/message_strip.h"
#include "widgets/overlay_dialog.h"
#include "widgets/whole_message_panel.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QSignalSpy>
#include <QTableWidget>
#include <QTimer>
#include <QVBoxLayout>

namespace {

// A window laid out as the program's: a page over the message strip.
class AlertStackTest : public UiTest
{
protected:
    void SetUp() override
    {
        UiTest::SetUp();
        m_stack = std::make_unique<AlertStack>();
        m_window->resize(1024, 768);
        auto *layout = new QVBoxLayout(m_window.get());
        layout->setContentsMargins(0, 0, 0, 0);
        layout->setSpacing(0);
        m_page = new QWidget;
        layout->addWidget(m_page, 1);
        m_strip = new MessageStrip;
        layout->addWidget(m_strip);
        EXPECT_TRUE(eventually([this] { return m_strip->isVisible() && m_strip->width() == 1024; }));
    }
    void TearDown() override
    {
        UiTest::TearDown();
        m_stack.reset();
    }

    void attach() { m_strip->showAlertsOf(*m_stack); }
    QString show(const QString &title, bool isError = true, const QString &text = QStringLiteral("text"))
    {
        return m_stack->showAlert(MessageData{title, text}, isError);
    }
    // However long the machine takes, the alerts stay up until taken away.
    void keepUp()
    {
        for (QTimer *timer : m_stack->findChildren<QTimer *>(QStringLiteral("alertTimer")))
            timer->stop();
    }
    QRect inStrip(const QString &id) const { return m_strip->alert(id)->geometry(); }
    int activeTimers() const
    {
        int active = 0;
        for (QTimer *timer : m_stack->findChildren<QTimer *>())
            active += timer->isActive() ? 1 : 0;
        return active;
    }

    std::unique_ptr<AlertStack> m_stack;
    QWidget *m_page = nullptr;
    MessageStrip *m_strip = nullptr;
};

} // namespace

TEST_F(AlertStackTest, WithoutAnOverlayNothingIsShownOrRecorded)
{
    QSignalSpy shown(m_stack.get(), &AlertStack::alertShown);
    EXPECT_TRUE(show(QStringLiteral("Sales")).isEmpty());
    EXPECT_EQ(m_stack->count(), 0);
    EXPECT_EQ(shown.count(), 0);
    flushDeletes();
    EXPECT_TRUE(m_stack->findChildren<QTimer *>().isEmpty());
    EXPECT_TRUE(m_strip->messages().isEmpty());
}

// Three alerts side by side from the trailing end of the strip, the newest there: the
// right in English, the left in Arabic, as the pages mirror; each whole, in the strip.
TEST_F(AlertStackTest, AlertsStandSideBySideFromTheTrailingEndNewestThere)
{
    attach();
    const QStringList ids{show(QStringLiteral("one")), show(QStringLiteral("two")), show(QStringLiteral("three"))};
    keepUp();
    ASSERT_EQ(m_stack->ids(), ids);
    for (const char *language : {"en", "ar"}) {
        setLanguage(QString::fromLatin1(language));
        const bool rightToLeft = QLatin1String(language) == QLatin1String("ar");
        ASSERT_TRUE(eventually([&] { return m_strip->isRightToLeft() == rightToLeft; })) << language;
        EXPECT_EQ(m_strip->inView().size(), 3) << language;
        EXPECT_EQ(m_strip->countedOut(), 0) << language;
        const QRect newest = inStrip(ids[2]);
        EXPECT_EQ(rightToLeft ? newest.left() : m_strip->width() - 1 - newest.right(), 8) << language;
        for (int i = 0; i < 3; ++i) {
            const QRect place = inStrip(ids[i]);
            EXPECT_TRUE(m_strip->rect().contains(place)) << language << " " << i;
            EXPECT_EQ(place.width(), m_strip->alert(ids[i])->wholeWidth()) << language << " " << i;
            EXPECT_EQ(m_strip->alert(ids[i])->shownText(), QStringLiteral("text"));
            if (i > 0) {
                // The older one on the leading side of the newer, apart.
                const QRect newer = place, older = inStrip(ids[i - 1]);
                EXPECT_FALSE(older.intersects(newer)) << language << " " << i;
                EXPECT_TRUE(rightToLeft ? older.left() > newer.right() : older.right() < newer.left()) << language << " " << i;
            }
        }
    }
}

TEST_F(AlertStackTest, ClosingOneByHandTakesItAwayAtOnceAndItsTimerWithIt)
{
    attach();
    const QStringList ids{show(QStringLiteral("one")), show(QStringLiteral("two")), show(QStringLiteral("three"))};
    QSignalSpy removed(m_stack.get(), &AlertStack::alertRemoved);
    const QRect newest = inStrip(ids[2]);
    // Clicked as the pointer clicks it.
    clickThroughWindow(m_strip->alert(ids[1])->closeButton());
    EXPECT_EQ(m_stack->ids(), (QStringList{ids[0], ids[2]}));
    EXPECT_EQ(removed.count(), 1);
    EXPECT_EQ(m_strip->alert(ids[1]), nullptr);
    EXPECT_EQ(m_strip->inView().size(), 2);
    // The others close up on the trailing end; the newest stays where it was.
    EXPECT_EQ(inStrip(ids[2]), newest);
    EXPECT_EQ(activeTimers(), 2);
    // A second removal of the same id does nothing.
    m_stack->removeAlert(ids[1]);
    EXPECT_EQ(removed.count(), 1);
}

TEST_F(AlertStackTest, EachAlertIsRemovedByItsThreeSecondTimer)
{
    attach();
    const QString id = show(QStringLiteral("Sales"));
    QTimer *timer = m_stack->findChild<QTimer *>(QStringLiteral("alertTimer"));
    ASSERT_NE(timer, nullptr);
    EXPECT_EQ(timer->interval(), AlertStack::kLifetimeMs);
    EXPECT_EQ(AlertStack::kLifetimeMs, 3000);
    EXPECT_TRUE(timer->isActive() && timer->isSingleShot());
    QSignalSpy removed(m_stack.get(), &AlertStack::alertRemoved);
    ASSERT_TRUE(eventually([this] { return m_stack->count() == 0; }, 6000));
    EXPECT_EQ(removed.count(), 1);
    flushDeletes();
    EXPECT_EQ(m_strip->alert(id), nullptr);
    EXPECT_TRUE(m_strip->findChildren<StripMessage *>().isEmpty());
}

// Errors red, warnings orange, a screen's success green; texts shown as given, never as
// markup.
TEST_F(AlertStackTest, ErrorsAreRedWarningsOrangeAndTextsAreShownAsGiven)
{
    attach();
    const QString error = m_stack->showAlert(MessageData{QStringLiteral("<b>Sales</b>"), QStringLiteral("Out of stock")}, true);
    const QString warning = show(QStringLiteral("Low stock"), false);
    const FloatingMessage *success =
        FloatingMessage::show(m_page, QStringLiteral("Saved successfully"), FloatingMessage::Kind::Success);
    EXPECT_EQ(m_strip->alert(error)->kind(), MessageKind::Error);
    EXPECT_EQ(m_strip->alert(warning)->kind(), MessageKind::Warning);
    auto titleCss = [](const StripMessage *message) { return message->findChild<QLabel *>(QStringLiteral("toastTitle"))->styleSheet(); };
    EXPECT_TRUE(titleCss(m_strip->alert(error)).contains(QStringLiteral("#c62828")));   // red 800
    EXPECT_TRUE(titleCss(m_strip->alert(warning)).contains(QStringLiteral("#ef6c00"))); // orange 800
    EXPECT_TRUE(success->findChild<QLabel *>(QStringLiteral("toastMessage"))->styleSheet().contains(QStringLiteral("#388e3c"))); // green 700
    // A message of the screens has no title.
    EXPECT_FALSE(success->findChild<QLabel *>(QStringLiteral("toastTitle"))->isVisible());
    auto *title = m_strip->alert(error)->findChild<QLabel *>(QStringLiteral("toastTitle"));
    EXPECT_EQ(title->textFormat(), Qt::PlainText);
    EXPECT_EQ(title->text(), QStringLiteral("<b>Sales</b>"));
}

// More than the strip's width holds: the newest show whole, the oldest are counted at the
// leading end ("+N", their texts in its tool tip), and come back as the newer ones go. A
// text longer than the whole strip is cut with an ellipsis, whole in its tool tip.
TEST_F(AlertStackTest, WhatTheWidthCannotHoldIsCountedAndComesBackAsNewerOnesGo)
{
    attach();
    QStringList ids;
    for (int i = 0; i < 8; ++i)
        ids.append(show(QStringLiteral("Stock"), false, QStringLiteral("Item number %1 is running low").arg(i)));
    keepUp();
    const QList<StripMessage *> inView = m_strip->inView();
    ASSERT_GE(inView.size(), 2);
    ASSERT_LT(inView.size(), 8);
    EXPECT_EQ(m_strip->countedOut(), 8 - inView.size());
    EXPECT_EQ(inView.last(), m_strip->alert(ids.last()));
    QLabel *count = m_strip->countLabel();
    EXPECT_TRUE(count->isVisible());
    EXPECT_EQ(count->text(), QStringLiteral("+%1").arg(m_strip->countedOut()));
    EXPECT_TRUE(count->toolTip().contains(QStringLiteral("Item number 0 is running low")));
    QRect taken = count->geometry();
    for (const StripMessage *message : inView) {
        EXPECT_FALSE(taken.intersects(message->geometry()));
        taken |= message->geometry();
        EXPECT_EQ(message->shownText(), message->text());
    }
    EXPECT_TRUE(m_strip->rect().contains(taken));
    // The newer ones go: the older come back into view.
    for (qsizetype i = ids.size() - 1; i >= 2; --i)
        m_stack->removeAlert(ids[i]);
    EXPECT_EQ(m_strip->inView().size(), 2);
    EXPECT_EQ(m_strip->countedOut(), 0);
    EXPECT_FALSE(count->isVisible());
    m_stack->removeAlert(ids[0]);
    m_stack->removeAlert(ids[1]);

    const QString longText = QStringLiteral("The store could not be written: the disk holding it is full. ").repeated(4);
    const QString id = show(QStringLiteral("Saving"), true, longText);
    StripMessage *message = m_strip->alert(id);
    EXPECT_TRUE(m_strip->rect().contains(message->geometry()));
    EXPECT_NE(message->shownText(), longText);
    EXPECT_TRUE(message->shownText().endsWith(QChar(0x2026)));
    EXPECT_TRUE(message->toolTip().contains(longText));
    EXPECT_TRUE(message->isCut());
    EXPECT_TRUE(message->wholeButton()->isVisible());
}

// Toasts and messages coming and going move, resize or cover nothing of the page above
// the strip: its list, table, fields and the bar of buttons along its bottom edge stay
// where they are, in both languages; and the window keeps the keyboard (a toast opens no
// window of its own).
TEST_F(AlertStackTest, NothingOfThePageMovesOrIsCoveredAsToastsComeAndGo)
{
    attach();
    m_window->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(m_window.get()));
    const qsizetype windows = QApplication::topLevelWidgets().size();
    auto *layout = new QVBoxLayout(m_page);
    auto *list = new QListWidget;
    for (int i = 0; i < 60; ++i)
        list->addItem(QStringLiteral("Row %1").arg(i));
    layout->addWidget(list, 1);
    auto *table = new QTableWidget(40, 4);
    layout->addWidget(table, 1);
    layout->addWidget(new QLineEdit);
    auto *bar = new QHBoxLayout;
    for (const char *name : {"Cancel", "Save", "Print"})
        bar->addWidget(new QPushButton(QString::fromLatin1(name)));
    layout->addLayout(bar);
    for (const char *language : {"en", "ar"}) {
        setLanguage(QString::fromLatin1(language));
        QTest::qWait(20);
        QList<std::pair<QWidget *, QRect>> before;
        for (QWidget *widget : m_page->findChildren<QWidget *>())
            before.append({widget, widget->geometry()});
        const QRect page = m_page->geometry();
        const auto expectStill = [&](const char *when) {
            QTest::qWait(20);
            EXPECT_EQ(m_page->geometry(), page) << language << " " << when;
            for (const auto &[widget, place] : before)
                EXPECT_EQ(widget->geometry(), place) << language << " " << when << ": " << widget->metaObject()->className();
        };
        for (int i = 0; i < 3; ++i)
            show(QStringLiteral("Printing"), i == 0, QStringLiteral("Saved, but not printed: no printer"));
        FloatingMessage *message = FloatingMessage::show(m_page, QStringLiteral("Saved successfully"), FloatingMessage::Kind::Success);
        keepUp();
        expectStill("shown");
        EXPECT_EQ(QApplication::activeWindow(), m_window.get()) << language;
        EXPECT_EQ(QApplication::topLevelWidgets().size(), windows) << language;
        for (const StripMessage *shown : m_strip->inView())
            EXPECT_FALSE(shown->geometry().translated(m_strip->pos()).intersects(page)) << language;
        for (const QString &id : m_stack->ids())
            m_stack->removeAlert(id);
        m_strip->remove(message);
        flushDeletes();
        expectStill("gone");
    }
}

// --- the screens' own messages ---

// A screen's message shows in its window's strip for its time; a new one takes its place.
TEST_F(AlertStackTest, AScreensMessageShowsInTheStripAndANewOneTakesItsPlace)
{
    auto *field = new QLineEdit(m_page);
    FloatingMessage *first = FloatingMessage::show(field, QStringLiteral("Saved successfully"), FloatingMessage::Kind::Success);
    ASSERT_TRUE(first);
    EXPECT_EQ(first->parentWidget(), m_strip);
    EXPECT_TRUE(first->isVisible());
    EXPECT_EQ(FloatingMessage::current(m_window.get()), first);
    EXPECT_EQ(first->kind(), FloatingMessage::Kind::Success);
    EXPECT_EQ(m_strip->width() - 1 - first->geometry().right(), 8);
    const QPointer<FloatingMessage> old = first;
    FloatingMessage *second = FloatingMessage::show(m_page, QStringLiteral("Error saving data"), FloatingMessage::Kind::Error);
    EXPECT_EQ(FloatingMessage::current(field), second);
    EXPECT_EQ(second->text(), QStringLiteral("Error saving data"));
    EXPECT_EQ(m_strip->messages(), QList<StripMessage *>{second});
    flushDeletes();
    EXPECT_TRUE(old.isNull());
    // Its time up, it goes.
    auto *lifetime = second->findChild<QTimer *>(QStringLiteral("floatingMessageTimer"));
    ASSERT_TRUE(lifetime);
    EXPECT_EQ(lifetime->interval(), FloatingMessage::kLifetimeMs);
    lifetime->start(0);
    EXPECT_TRUE(eventually([&] { return FloatingMessage::current(m_window.get()) == nullptr; }));
    EXPECT_TRUE(m_strip->messages().isEmpty());
}

// A dialog's message shows in the window's strip, beside the dialog, and stays its time
// when the dialog closes; a window that keeps no strip holds its messages unseen.
TEST_F(AlertStackTest, ADialogsMessageShowsBesideItAndAWindowWithoutAStripHoldsItsMessagesUnseen)
{
    auto *opener = new QPushButton(m_page);
    auto *dialog = new OverlayDialog(opener);
    new QVBoxLayout(dialog->card());
    dialog->card()->layout()->addWidget(new QPushButton(QStringLiteral("Save")));
    dialog->open();
    ASSERT_TRUE(eventually([dialog] { return dialog->isVisible(); }));
    FloatingMessage *message = FloatingMessage::show(dialog, QStringLiteral("Please enter a file name"), FloatingMessage::Kind::Warning);
    EXPECT_EQ(FloatingMessage::current(dialog), message);
    EXPECT_EQ(message->parentWidget(), m_strip);
    EXPECT_FALSE(QRect(message->mapTo(m_window.get(), QPoint(0, 0)), message->size()).intersects(dialog->geometry()));
    const QPointer<FloatingMessage> kept = message;
    dialog->close();
    flushDeletes();
    EXPECT_FALSE(kept.isNull());
    EXPECT_EQ(FloatingMessage::current(m_window.get()), message);

    QWidget alone;
    alone.resize(400, 300);
    auto *button = new QPushButton(&alone);
    alone.show();
    FloatingMessage *unseen = FloatingMessage::show(button, QStringLiteral("Saved successfully"), FloatingMessage::Kind::Success);
    EXPECT_EQ(FloatingMessage::current(&alone), unseen);
    EXPECT_EQ(unseen->text(), QStringLiteral("Saved successfully"));
    EXPECT_FALSE(unseen->isVisible());
    EXPECT_EQ(MessageStrip::keptBy(&alone), 0);
    EXPECT_EQ(MessageStrip::keptBy(m_window.get()), MessageStrip::kHeight);
}

// --- read whole ---

namespace {

// The labels of the whole messages, each shown whole: as high as its text takes at its
// width, and inside the panel.
void expectShownWhole(const WholeMessagePanel *panel, const char *where)
{
    for (const QLabel *label : panel->findChildren<QLabel *>()) {
        if (label->text().isEmpty() || !label->wordWrap())
            continue;
        EXPECT_GE(label->height(), label->heightForWidth(label->width())) << where << ": " << label->text().toStdString();
        EXPECT_TRUE(panel->rect().contains(QRect(label->mapTo(panel, QPoint(0, 0)), label->size()))) << where;
    }
}

} // namespace

// A text longer than its room is cut and read whole all the same: the mark beside its
// close mark opens it over the window just above the strip, its lines as it has them and
// wrapped to its width, at the trailing end, moving nothing and taking no keys. While it
// is read its time does not end it; a click elsewhere closes it, goes on to what it was
// aimed at, and the message then goes. A message whose text fits has no mark.
TEST_F(AlertStackTest, ACutMessageIsReadWholeAndStaysWhileItIsRead)
{
    attach();
    auto *layout = new QVBoxLayout(m_page);
    auto *field = new QLineEdit;
    auto *button = new QPushButton(QStringLiteral("Print"));
    layout->addWidget(button);
    layout->addWidget(field);
    layout->addStretch(1);
    QSignalSpy clicked(button, &QPushButton::clicked);
    m_window->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(m_window.get()));
    for (const char *language : {"en", "ar"}) {
        SCOPED_TRACE(language);
        setLanguage(QString::fromLatin1(language));
        const QString longText =
            QLatin1String(language) == QLatin1String("en")
                ? QStringLiteral("The store could not be written: the disk that holds it has no room left for it, so nothing "
                                 "of this sale was stored and the tab keeps everything.\nFree some room on the disk, then "
                                 "press Save again.")
                : QStringLiteral("تعذرت الكتابة في قاعدة البيانات: لم يبق على القرص الذي يحملها مكان لها، فلم يحفظ شيء من "
                                 "هذا البيع وبقي كل شيء في علامة التبويب كما هو.\nأفرغ بعض المساحة على القرص ثم اضغط "
                                 "حفظ من جديد.");
        QTest::qWait(20);
        field->setFocus();
        QList<std::pair<QWidget *, QRect>> before;
        for (QWidget *widget : m_page->findChildren<QWidget *>())
            before.append({widget, widget->geometry()});

        const QString fits = show(QStringLiteral("Stock"), false, QStringLiteral("Low"));
        EXPECT_FALSE(m_strip->alert(fits)->isCut());
        EXPECT_FALSE(m_strip->alert(fits)->wholeButton()->isVisible());
        const QString id = show(QStringLiteral("Saving"), true, longText);
        keepUp();
        StripMessage *message = m_strip->alert(id);
        ASSERT_TRUE(message->isCut());
        const QRect mark(message->wholeButton()->mapTo(message, QPoint(0, 0)), message->wholeButton()->size());
        EXPECT_TRUE(message->rect().contains(mark));
        EXPECT_FALSE(mark.intersects(message->closeButton()->geometry()));

        clickThroughWindow(message->wholeButton());
        WholeMessagePanel *panel = m_strip->wholePanel();
        ASSERT_TRUE(panel);
        ASSERT_TRUE(eventually([panel] { return panel->isVisible(); }));
        EXPECT_EQ(panel->shown(), QList<const QObject *>{message});
        EXPECT_EQ(panel->findChild<QLabel *>(QStringLiteral("wholeMessageText"))->text(), longText);
        EXPECT_EQ(panel->findChild<QLabel *>(QStringLiteral("wholeMessageTitle"))->text(), QStringLiteral("Saving"));
        expectShownWhole(panel, language);
        // Over the window just above the strip, at its trailing end; the strip and the page
        // as they were, and the keys where they were.
        EXPECT_TRUE(m_window->rect().contains(panel->geometry()));
        EXPECT_LE(panel->geometry().bottom(), m_strip->geometry().top());
        const QRect shown(message->mapTo(m_window.get(), QPoint(0, 0)), message->size());
        if (QLatin1String(language) == QLatin1String("ar"))
            EXPECT_EQ(panel->geometry().left(), shown.left());
        else
            EXPECT_EQ(panel->geometry().right(), shown.right());
        EXPECT_TRUE(field->hasFocus());
        for (const auto &[widget, place] : before)
            EXPECT_EQ(widget->geometry(), place) << widget->metaObject()->className();
        saveScreenshot(m_window.get(), QStringLiteral("strip_whole_%1").arg(QString::fromLatin1(language)), 0);

        // Its time up while it is read: it stays until the panel is closed by a click
        // elsewhere, which the button beneath takes.
        m_stack->removeAlert(id);
        EXPECT_TRUE(m_strip->messages().contains(message));
        EXPECT_TRUE(panel->isVisible());
        const int clicks = int(clicked.count());
        clickThroughWindow(button);
        EXPECT_EQ(clicked.count(), clicks + 1);
        EXPECT_FALSE(panel->isVisible());
        EXPECT_FALSE(m_strip->messages().contains(message));
        m_stack->removeAlert(fits);
        flushDeletes();
        EXPECT_TRUE(m_strip->messages().isEmpty());
    }
}

// A screen's long message opens whole from its cut text as well, and its close mark takes
// it away at once, read or not; unread, a cut message stays a while past its time. What
// the width cannot hold is counted, and the count opens those messages whole.
TEST_F(AlertStackTest, TheCutTextAndTheCountOpenTheirMessagesWhole)
{
    attach();
    const QString longText = QStringLiteral("Saved, but not printed: the printer named in the settings did not answer. ").repeated(3);
    FloatingMessage *message = FloatingMessage::show(m_page, longText, FloatingMessage::Kind::Warning);
    ASSERT_TRUE(message->isCut());
    clickThroughWindow(message->findChild<QLabel *>(QStringLiteral("toastMessage")));
    WholeMessagePanel *panel = m_strip->wholePanel();
    ASSERT_TRUE(panel);
    EXPECT_EQ(panel->shown(), QList<const QObject *>{message});
    EXPECT_TRUE(panel->findChildren<QLabel *>(QStringLiteral("wholeMessageTitle")).isEmpty());
    EXPECT_EQ(panel->findChild<QLabel *>(QStringLiteral("wholeMessageText"))->text(), longText);
    // Clicked again, it closes; and once more, it opens.
    clickThroughWindow(message->findChild<QLabel *>(QStringLiteral("toastMessage")));
    EXPECT_FALSE(panel->isVisible());
    clickThroughWindow(message->wholeButton());
    EXPECT_TRUE(panel->isVisible());
    // Its time up, it stays while read; its close mark takes it away and the panel with it.
    message->findChild<QTimer *>(QStringLiteral("floatingMessageTimer"))->start(0);
    QTest::qWait(20);
    EXPECT_TRUE(m_strip->messages().contains(message));
    clickThroughWindow(message->closeButton());
    EXPECT_FALSE(panel->isVisible());
    EXPECT_TRUE(m_strip->messages().isEmpty());

    // Its time up unread, a cut message stays a while longer; a whole one goes at once.
    FloatingMessage *cut = FloatingMessage::show(m_page, longText, FloatingMessage::Kind::Warning);
    cut->findChild<QTimer *>(QStringLiteral("floatingMessageTimer"))->start(0);
    QTest::qWait(20);
    EXPECT_TRUE(m_strip->messages().contains(cut));
    EXPECT_TRUE(eventually([&] { return m_strip->messages().isEmpty(); }, MessageStrip::kMoreTimeMs + 3000));
    FloatingMessage *fits = FloatingMessage::show(m_page, QStringLiteral("Saved"), FloatingMessage::Kind::Success);
    fits->findChild<QTimer *>(QStringLiteral("floatingMessageTimer"))->start(0);
    EXPECT_TRUE(eventually([&] { return m_strip->messages().isEmpty(); }, 500));

    QStringList ids;
    for (int i = 0; i < 8; ++i)
        ids.append(show(QStringLiteral("Stock"), false, QStringLiteral("Item number %1 is running low").arg(i)));
    keepUp();
    ASSERT_GT(m_strip->countedOut(), 0);
    clickThroughWindow(m_strip->countLabel());
    panel = m_strip->wholePanel();
    ASSERT_TRUE(panel);
    const QList<StripMessage *> counted = m_strip->messages().mid(0, m_strip->countedOut());
    EXPECT_EQ(panel->shown(), QList<const QObject *>(counted.begin(), counted.end()));
    const QList<QLabel *> texts = panel->findChildren<QLabel *>(QStringLiteral("wholeMessageText"));
    ASSERT_EQ(texts.size(), counted.size());
    EXPECT_EQ(texts.first()->text(), QStringLiteral("Item number 0 is running low"));
    expectShownWhole(panel, "counted");
    EXPECT_TRUE(m_window->rect().contains(panel->geometry()));
    // Asked again, it closes.
    clickThroughWindow(m_strip->countLabel());
    EXPECT_FALSE(panel->isVisible());
}
