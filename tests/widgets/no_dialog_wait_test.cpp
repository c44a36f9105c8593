// A screen's wait for the dialogs over it: asked again and again while one is open, it runs
// its work once, as soon as the dialog has closed (no timer to wait for), and only once what
// the closing opened has closed too; under a modal window that is no overlay dialog, and
// under an overlay that goes with its opener, as under any overlay.
#include "ui_fixture.h"

#include "widgets/dialog_open_over.h"
#include "widgets/overlay_dialog.h"

#include <QDialog>
#include <QTimer>
#include <QVBoxLayout>

namespace {

class NoDialogWaitTest : public UiTest
{
protected:
    void SetUp() override
    {
        UiTest::SetUp();
        m_screen = new QWidget(m_window.get());
        auto *layout = new QVBoxLayout(m_window.get());
        layout->addWidget(m_screen);
        m_screen->show();
        m_wait = new NoDialogWait(m_screen, [this] { ++m_runs; });
    }

    // What the event loop does at once: posted events and zero timers, twice over, as the
    // wait looks again after the closing's own work. No time passes for a timer.
    static void settle()
    {
        for (int i = 0; i < 3; ++i)
            QApplication::processEvents();
    }

    OverlayDialog *openOverlay(QWidget *opener)
    {
        auto *dialog = new OverlayDialog(opener);
        dialog->open();
        EXPECT_TRUE(eventually([dialog] { return dialog->isVisible(); }));
        return dialog;
    }

    QWidget *m_screen = nullptr;
    NoDialogWait *m_wait = nullptr;
    int m_runs = 0;
};

} // namespace

TEST_F(NoDialogWaitTest, RunsAtOnceWithNoDialogAndOnceAfterTheDialogCloses)
{
    m_wait->request();
    EXPECT_EQ(m_runs, 1);
    m_runs = 0;

    struct Case
    {
        const char *what;
        std::function<std::function<void()>()> open; // opens the dialog, gives what closes it
    };
    const Case cases[] = {
        {"overlay",
         [this] {
             QPointer<OverlayDialog> dialog = openOverlay(m_screen);
             return [dialog] { dialog->done(OverlayDialog::True); };
         }},
        {"modal window",
         [] {
             auto *dialog = new QDialog;
             dialog->setAttribute(Qt::WA_DeleteOnClose);
             dialog->setWindowModality(Qt::ApplicationModal);
             dialog->show();
             EXPECT_TRUE(eventually([dialog] { return QApplication::activeModalWidget() == dialog; }));
             QPointer<QDialog> guarded(dialog);
             return [guarded] { guarded->reject(); };
         }},
        {"overlay going with its opener",
         [this] {
             auto *opener = new QWidget(m_screen);
             openOverlay(opener);
             return [opener] { delete opener; };
         }},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        m_runs = 0;
        const std::function<void()> close = c.open();
        ASSERT_TRUE(dialogOpenOver(m_screen));
        for (int held = 0; held < 3; ++held)
            m_wait->request();
        settle();
        EXPECT_EQ(m_runs, 0);
        EXPECT_TRUE(m_wait->isWaiting());

        close();
        settle();
        EXPECT_EQ(m_runs, 1);
        EXPECT_FALSE(m_wait->isWaiting());
        flushDeletes();
        settle();
        EXPECT_EQ(m_runs, 1);
    }
}

TEST_F(NoDialogWaitTest, WaitsForTheDialogTheClosingOpened)
{
    OverlayDialog *first = openOverlay(m_screen);
    QPointer<OverlayDialog> second;
    QObject::connect(first, &OverlayDialog::closedWith, m_screen, [this, &second] {
        QTimer::singleShot(0, m_screen, [this, &second] { second = openOverlay(m_screen); });
    });
    m_wait->request();
    first->done(OverlayDialog::True);
    settle();
    ASSERT_TRUE(second);
    EXPECT_EQ(m_runs, 0);
    m_wait->request();

    second->done(OverlayDialog::False);
    settle();
    EXPECT_EQ(m_runs, 1);
}
