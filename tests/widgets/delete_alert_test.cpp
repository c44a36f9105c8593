/*
 * Drives the delete confirmation dialog from its question through Deleting to Deleted or Failed,
 * and checks the value it closes with. Each test hands the dialog an operation returning a
 * QFuture<bool>, finds its controls by object name and clicks them. A handler on closedWith
 * records the ending in the fixture: true after a deletion, false after a cancel or a failure,
 * empty after a tap outside. Outcomes arrive later than the click, so tests wait for a state
 * before reading labels or the close timer.
 */
#include "ui_fixture.h"

#include "services/database.h"
#include "widgets/delete_alert.h"

#include <QLabel>
#include <QPromise>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include <sqlite3.h>

#include <memory>
#include <optional>
#include <stdexcept>

namespace {

// How the dialog ended: closings counted, the last value kept.
struct Ending
{
    int closes = 0;
    // Empty both before any closing and after a closing without an answer; closes tells the two
    // apart.
    std::optional<bool> value;
};

} // namespace

// Holds the alert opened last and how it ended. The lookups search below m_alert, so they need
// open() first and turn to the new alert after each further call.
class DeleteAlertTest : public UiTest
{
protected:
    // Replaces m_alert but leaves m_ending as it was: a test that opens several alerts resets it
    // before each one, or the closings add up.
    DeleteAlert *open(const QString &name, DeleteAlert::Operation operation)
    {
        m_alert = new DeleteAlert(name, std::move(operation), m_window.get());
        // Connected before the dialog opens, so no closing can be missed.
        QObject::connect(m_alert, &OverlayDialog::closedWith, m_window.get(), [this](std::optional<bool> value) {
            ++m_ending.closes;
            m_ending.value = value;
        });
        m_alert->open();
        // EXPECT rather than ASSERT, because a fatal assertion returns without a value and does
        // not compile in a function that returns a pointer.
        EXPECT_TRUE(eventually([this] { return m_alert->isVisible(); }));
        return m_alert;
    }

    QPushButton *button(const char *name) const { return child<QPushButton>(m_alert, name); }
    QString label(const char *name) const { return child<QLabel>(m_alert, name)->text(); }
    QTimer *closeTimer() const { return child<QTimer>(m_alert, "closeTimer"); }

    void tapOutside()
    {
        // The click goes to the alert widget itself, at a point near its top left corner, away
        // from the dialog's controls.
        QTest::mouseClick(m_alert, Qt::LeftButton, {}, QPoint(5, 5));
    }

    // A QPointer turns null when the alert is destroyed, which lets a test check that a closed
    // alert is really gone.
    QPointer<DeleteAlert> m_alert;
    Ending m_ending;
};

TEST_F(DeleteAlertTest, SuccessShowsTheOutcomeThenClosesWithTrue)
{
    int runs = 0;
    open(QStringLiteral("Ann"), [&runs] {
        ++runs;
        // The future is already finished, yet the checks right after the click still find
        // Deleting: the outcome is taken up later, not within the click.
        return QtFuture::makeReadyFuture(true);
    });
    EXPECT_EQ(label("bodyTitle"), QStringLiteral("Delete Confirmation"));
    QTest::mouseClick(button("deleteButton"), Qt::LeftButton);
    // Deleting: the buttons are disabled, the close mark is gone.
    EXPECT_EQ(m_alert->state(), DeleteAlert::State::Deleting);
    EXPECT_EQ(button("deleteButton")->text(), QStringLiteral("Deleting..."));
    EXPECT_FALSE(button("deleteButton")->isEnabled());
    EXPECT_FALSE(button("cancelButton")->isEnabled());
    EXPECT_FALSE(button("closeButton")->isVisible());

    ASSERT_TRUE(eventually([this] { return m_alert->state() == DeleteAlert::State::Deleted; }));
    EXPECT_EQ(runs, 1);
    EXPECT_EQ(label("bodyTitle"), QStringLiteral("Successfully Deleted"));
    EXPECT_EQ(label("bodyText"), QStringLiteral("\"Ann\" has been permanently deleted"));
    EXPECT_FALSE(button("deleteButton")->isVisible());
    EXPECT_TRUE(m_alert->isVisible());
    // Reaching Deleted does not close the dialog; the running timer does, 1500 ms on, so the
    // outcome can be read first.
    EXPECT_EQ(m_ending.closes, 0);
    EXPECT_TRUE(closeTimer()->isActive());
    EXPECT_EQ(closeTimer()->interval(), 1500);

    ASSERT_TRUE(eventually([this] { return m_ending.closes == 1; }));
    EXPECT_EQ(m_ending.value, std::optional<bool>(true));
}

TEST_F(DeleteAlertTest, RefusedAndThrownOperationsFailAndCloseWithFalse)
{
    const struct
    {
        const char *what;
        DeleteAlert::Operation operation;
        // An operation that answers false closes after 1500 ms, one that throws, at once or
        // through its future, after 2000 ms.
        int delayMs;
    } cases[] = {
        {"yields false", [] { return QtFuture::makeReadyFuture(false); }, 1500},
        {"throws at once", []() -> QFuture<bool> { throw std::runtime_error("locked"); }, 2000},
        {"fails later",
         [] {
             // Shared with the timer's lambda, since the operation returns before the timer fires;
             // a QPromise destroyed unfinished would cancel its future instead of delivering the
             // exception.
             auto promise = std::make_shared<QPromise<bool>>();
             promise->start();
             QTimer::singleShot(10, qApp, [promise] {
                 promise->setException(std::make_exception_ptr(std::runtime_error("disk")));
                 promise->finish();
             });
             return promise->future();
         },
         2000},
    };
    for (const auto &c : cases) {
        // Without this the second case would start at one closing and pass its wait for closes ==
        // 1 too early or fail the check for 0.
        m_ending = {};
        open(QStringLiteral("Ann"), c.operation);
        QTest::mouseClick(button("deleteButton"), Qt::LeftButton);
        ASSERT_TRUE(eventually([this] { return m_alert->state() == DeleteAlert::State::Failed; })) << c.what;
        EXPECT_EQ(label("bodyTitle"), QStringLiteral("Deletion Failed"));
        EXPECT_EQ(label("bodyText"), QStringLiteral("Unable to delete \"Ann\". Please try again."));
        EXPECT_EQ(closeTimer()->interval(), c.delayMs) << c.what;
        EXPECT_EQ(m_ending.closes, 0);
        ASSERT_TRUE(eventually([this] { return m_ending.closes == 1; })) << c.what;
        EXPECT_EQ(m_ending.value, std::optional<bool>(false)) << c.what;
    }
}

// A deletion the store refused (made read-only, a full disk) says why in the program's
// words, with what to do, and stays until it is read: its close mark closes it with false.
TEST_F(DeleteAlertTest, AFailureOfTheStoreStaysUntilItIsRead)
{
    open(QStringLiteral("Ann"), []() -> QFuture<bool> { throw DatabaseError("database or disk is full", SQLITE_FULL); });
    QTest::mouseClick(button("deleteButton"), Qt::LeftButton);
    ASSERT_TRUE(eventually([this] { return m_alert->state() == DeleteAlert::State::Failed; }));
    EXPECT_EQ(label("bodyTitle"), QStringLiteral("Deletion Failed"));
    EXPECT_EQ(label("bodyText"), QStringLiteral("The disk that holds the store is full: this was not saved, and nothing "
                                                "saved before is lost. Free some space on it, then save again."));
    EXPECT_FALSE(closeTimer()->isActive());
    // Longer than both automatic delays, 1500 and 2000 ms, so a closing by timer would have been
    // counted by now.
    QTest::qWait(2500);
    EXPECT_EQ(m_ending.closes, 0);
    ASSERT_TRUE(button("closeButton")->isVisible());
    QTest::mouseClick(button("closeButton"), Qt::LeftButton);
    ASSERT_TRUE(eventually([this] { return m_ending.closes == 1; }));
    EXPECT_EQ(m_ending.value, std::optional<bool>(false));
}

TEST_F(DeleteAlertTest, CancelAndCloseMarkCloseWithFalseWithoutDeleting)
{
    for (const char *control : {"cancelButton", "closeButton"}) {
        m_ending = {};
        bool ran = false;
        open(QStringLiteral("Ann"), [&ran] {
            ran = true;
            return QtFuture::makeReadyFuture(true);
        });
        QTest::mouseClick(button(control), Qt::LeftButton);
        // Checked without waiting: these two controls close within the click, unlike an outcome.
        EXPECT_EQ(m_ending.closes, 1) << control;
        EXPECT_EQ(m_ending.value, std::optional<bool>(false)) << control;
        EXPECT_FALSE(ran);
    }
}

TEST_F(DeleteAlertTest, WhileDeletingButtonsDoNothingAndATapOutsideClosesOnce)
{
    // Left unfinished until the test completes it, which keeps the dialog in Deleting for as long
    // as the clicks need.
    QPromise<bool> promise;
    int runs = 0;
    open(QStringLiteral("Ann"), [&] {
        ++runs;
        promise.start();
        return promise.future();
    });
    QTest::mouseClick(button("deleteButton"), Qt::LeftButton);
    QTest::mouseClick(button("deleteButton"), Qt::LeftButton);
    QTest::mouseClick(button("cancelButton"), Qt::LeftButton);
    // Calls past the disabled button, so the dialog's own state has to refuse a second run.
    m_alert->startDelete();
    EXPECT_EQ(runs, 1);
    EXPECT_EQ(m_ending.closes, 0);

    tapOutside();
    EXPECT_EQ(m_ending.closes, 1);
    // Empty, not false: the dialog went away while the outcome was still unknown.
    EXPECT_EQ(m_ending.value, std::nullopt);

    // The operation still completes; nothing more happens.
    promise.addResult(true);
    promise.finish();
    // Gives a late result time to reach the dialog, if anything still listens, before the pending
    // deletions are flushed and the count is checked again.
    QTest::qWait(50);
    flushDeletes();
    EXPECT_EQ(m_ending.closes, 1);
    EXPECT_TRUE(m_alert.isNull());
}

TEST_F(DeleteAlertTest, NameWithQuotesAndMarkupIsShownUnchanged)
{
    const QString name = QStringLiteral("Bob \"the\" <b>Builder</b>");
    open(name, [] { return QtFuture::makeReadyFuture(true); });
    // The same label serves the question and the outcome, so this pointer stays good across the
    // state change.
    auto *question = child<QLabel>(m_alert, "bodyText");
    // The question is rich text (the name in bold red); the name itself is escaped.
    EXPECT_TRUE(question->text().contains(QStringLiteral("&quot;Bob &quot;the&quot; &lt;b&gt;Builder&lt;/b&gt;&quot;")));
    QTest::mouseClick(button("deleteButton"), Qt::LeftButton);
    ASSERT_TRUE(eventually([this] { return m_alert->state() == DeleteAlert::State::Deleted; }));
    // As plain text the name needs no escaping: its tags and quotes show literally, where the rich
    // text question needed &lt; and &quot;.
    EXPECT_EQ(question->textFormat(), Qt::PlainText);
    EXPECT_EQ(question->text(), QStringLiteral("\"") + name + QStringLiteral("\" has been permanently deleted"));
}

TEST_F(DeleteAlertTest, ArabicHeaderAndButtonsWithEnglishBody)
{
    setLanguage(QStringLiteral("ar"));
    QPromise<bool> promise;
    open(QStringLiteral("Ann"), [&] {
        promise.start();
        return promise.future();
    });
    EXPECT_EQ(label("headerTitle"), QStringLiteral("تنبيه حذف"));
    EXPECT_EQ(button("cancelButton")->text(), QStringLiteral("إلغاء"));
    EXPECT_EQ(button("deleteButton")->text(), QStringLiteral("حذف"));
    EXPECT_EQ(label("warningText"), QStringLiteral("This action cannot be undone"));
    QTest::mouseClick(button("deleteButton"), Qt::LeftButton);
    EXPECT_EQ(button("deleteButton")->text(), QStringLiteral("جارٍ الحذف..."));
    // Finishing with false ends the test in Failed and leaves no operation pending when the local
    // promise goes out of scope.
    promise.addResult(false);
    promise.finish();
    ASSERT_TRUE(eventually([this] { return m_alert->state() == DeleteAlert::State::Failed; }));
}
