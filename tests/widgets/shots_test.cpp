/*
 * Takes pictures of widgets and dialogs in English and Arabic and writes them as PNG files for a
 * person to look at; it asserts nothing. The DISABLED_ prefix makes GoogleTest skip both tests
 * unless disabled tests are asked for. Each scene sits in its own block, so its local widgets are
 * gone before the next one starts, while dialogs are parented to the fixture's window and closed
 * with done(0). A scene shows its widget, waits for it to settle, then hands it to save, which
 * picks the way to take the picture.
 */
#include "ui_fixture.h"

#include "screens/selling/modern_keypad.h"
#include "services/alert_stack.h"
#include "widgets/change_quantity.h"
#include "widgets/delete_alert.h"
#include "widgets/key_pad.h"
#include "widgets/logout_alert.h"
#include "widgets/message_strip.h"
#include "widgets/placeholder_page.h"
#include "widgets/theme.h"
#include "widgets/title_bar.h"

#include <QPromise>
#include <QPushButton>
#include <QDir>
#include <QFrame>
#include <QDialog>
#include <QScreen>
#include <QPainter>
#include <QVBoxLayout>
#include "l10n/s.h"
#include "widgets/card_effect.h"
#include "widgets/glyphs.h"

class Shots : public UiTest
{
};

// Takes the picture in one of two ways. A window that is a dialog or holds an overlay dialog is
// grabbed from the screen, so it has to be visible and painted by then. Any other widget is
// rendered straight into an image.
static void save(QWidget *w, const QString &name)
{
    // An overlay dialog is seen over its window: the window's own picture holds both.
    if (qobject_cast<OverlayDialog *>(w) && !w->isWindow())
        w = w->window();
    // By now w may be the dialog's window instead of the dialog itself, and findChild then leads
    // it into the screen grab.
    if (w->isWindow() && (qobject_cast<QDialog *>(w) || w->findChild<OverlayDialog *>())) {
        QImage shot = w->screen()->grabWindow(w->winId()).toImage();
        QImage img(shot.size(), QImage::Format_ARGB32);
        // An opaque background under the grab keeps transparent parts from staying see-through in
        // the file.
        img.fill(QColor(250, 250, 250));
        QPainter p(&img);
        p.drawImage(0, 0, shot);
        p.end();
        img.save(QStringLiteral("/tmp/shots/%1.png").arg(name));
        return;
    }
    QImage img(w->size() * 1, QImage::Format_ARGB32);
    img.fill(QColor(230, 230, 230));
    QPainter p(&img);
    w->render(&p);
    p.end();
    img.save(QStringLiteral("/tmp/shots/%1.png").arg(name));
}

TEST_F(Shots, DISABLED_All)
{
    Theme::apply(*qApp);
    // Saving an image does not create folders, so the directory has to exist before the first
    // picture.
    QDir().mkpath("/tmp/shots");
    for (const char *lang : {"en", "ar"}) {
        setLanguage(QString::fromLatin1(lang));
        // Ends each file name, so the second pass does not overwrite the first: titlebar_en, then
        // titlebar_ar.
        const QString L = QString::fromLatin1(lang);
        {
            QWidget w;
            w.resize(1000, 200);
            auto *l = new QVBoxLayout(&w);
            l->setContentsMargins(0, 0, 0, 0);
            auto *a = new TitleBar(S::t("Users", "المستخدمين"), true, true, true);
            a->setUserName(QStringLiteral("Sara Ahmed"));
            // The opposite extreme of the bar above: no name and all three switches off.
            auto *b = new TitleBar(QString(), false, false, false);
            l->addWidget(a);
            l->addWidget(b);
            l->addStretch();
            w.show();
            QTest::qWait(50);
            save(&w, "titlebar_" + L);
        }
        {
            // Declared before the host so that it is destroyed after it; the strip inside the host
            // shows this stack's alerts.
            AlertStack stack;
            QWidget host;
            host.resize(700, 400);
            host.setStyleSheet("background: white");
            auto *hostLayout = new QVBoxLayout(&host);
            hostLayout->setContentsMargins(0, 0, 0, 0);
            hostLayout->addStretch(1);
            auto *strip = new MessageStrip;
            hostLayout->addWidget(strip);
            strip->showAlertsOf(stack);
            host.show();
            stack.showAlert(MessageData{S::t("Sales", "مبيعات"), S::t("Not enough stock for Tea", "الكمية غير كافية للشاي")}, true);
            stack.showAlert(MessageData{S::t("Low stock", "مخزون منخفض"), S::t("Sugar is below its minimum", "السكر أقل من الحد الأدنى")}, false);
            QTest::qWait(500);
            save(&host, "toasts_" + L);
        }
        {
            // Pictured before any deletion is started, so the callback's ready result plays no
            // part in this picture.
            auto *d = new DeleteAlert(QStringLiteral("Ann \"A\""), [] { return QtFuture::makeReadyFuture(true); }, m_window.get());
            d->open();
            QTest::qWait(600);
            save(d, "delete_wait_" + L);
            qDebug() << "d" << d->geometry() << d->card()->geometry() << m_window->geometry();
            // Holding the promise open keeps the deletion running for as long as the picture
            // needs. The result and finish() further down then bring the finished state. The
            // callback refers to the promise by reference, so it must outlive the deletion.
            QPromise<bool> pr;
            pr.start();
            auto *d2 = new DeleteAlert(QStringLiteral("Ann"), [&] { return pr.future(); }, m_window.get());
            // The first dialog is closed before the second opens, so that only one is in the
            // window.
            d->done(0);
            d2->open();
            QTest::qWait(600);
            d2->startDelete();
            QTest::qWait(100);
            save(d2, "delete_deleting_" + L);
            // A second picture of the same moment, grabbed through the dialog's own window id,
            // where save would go through the enclosing window for an embedded overlay.
            d2->screen()->grabWindow(d2->winId()).save("/tmp/shots/grabwin_" + L + ".png");
            qDebug() << "d2" << d2->geometry() << d2->card()->geometry() << d2->cardEffect()->opacity() << d2->cardEffect()->scale();
            pr.addResult(true);
            pr.finish();
            QTest::qWait(100);
            save(d2, "delete_done_" + L);
            d2->done(0);
            // A future that is ready with false gives the failed outcome without any waiting on a
            // promise.
            auto *d3 = new DeleteAlert(QStringLiteral("Ann"), [] { return QtFuture::makeReadyFuture(false); }, m_window.get());
            d3->open();
            QTest::qWait(600);
            d3->startDelete();
            QTest::qWait(100);
            save(d3, "delete_failed_" + L);
            d3->done(0);
        }
        {
            QWidget w;
            w.resize(360, 560);
            auto *l = new QVBoxLayout(&w);
            l->addWidget(new KeyPad);
            l->addWidget(new ModernKeypad);
            w.show();
            QTest::qWait(50);
            save(&w, "keypads_" + L);
        }
        {
            auto *c = new ChangeQuantity(S::t("Quantity", "كمية"), 2, false, m_window.get());
            c->open();
            QTest::qWait(600);
            save(c, "quantity_" + L);
            c->validateAndSubmit();
            c->done(0);
            auto *c2 = new ChangeQuantity(S::t("Price", "السعر"), 0, true, m_window.get());
            c2->open();
            QTest::qWait(600);
            // The clear key and the submit both come before the picture, because it is meant to
            // show what submitting after a clear leaves on screen.
            c2->findChild<QPushButton *>("keyClear")->click();
            c2->validateAndSubmit();
            QTest::qWait(30);
            save(c2, "price_error_" + L);
            c2->done(0);
        }
        {
            auto *lo = new LogoutAlert(m_window.get());
            lo->open();
            QTest::qWait(600);
            save(lo, "logout_" + L);
            lo->done(0);
        }
        {
            PlaceholderPage page(TextPair{"Sales", "مبيعات"});
            page.resize(800, 300);
            page.show();
            QTest::qWait(50);
            save(&page, "placeholder_" + L);
        }
    }
}

TEST_F(Shots, DISABLED_Buttons)
{
    Theme::apply(*qApp);
    setLanguage("ar");
    // Six buttons share one icon and differ in style sheet or text, so their layouts can be
    // compared in one picture. The first has no sheet and the second only padding; the next two
    // share a bordered sheet but differ in script; the last two add rounded corners, one of them
    // with a font size and an explicit icon size as well.
    QWidget w;
    w.resize(600, 200);
    auto *l = new QVBoxLayout(&w);
    const QIcon icon = Glyphs::icon(Glyph::Logout, Qt::red, 16, Qt::RightToLeft);
    auto *a = new QPushButton(icon, QStringLiteral("تسجيل خروج"));
    auto *b = new QPushButton(icon, QStringLiteral("تسجيل خروج"));
    b->setStyleSheet("QPushButton { padding: 6px 14px; }");
    auto *c = new QPushButton(icon, QStringLiteral("تسجيل خروج"));
    c->setStyleSheet("QPushButton { background: #fee; border: 1px solid red; padding: 4px 14px; font-weight: 600; }");
    auto *d = new QPushButton(icon, QStringLiteral("English"));
    d->setStyleSheet("QPushButton { background: #fee; border: 1px solid red; padding: 4px 14px; font-weight: 600; }");
    auto *e = new QPushButton(icon, QStringLiteral("تسجيل خروج"));
    e->setStyleSheet("QPushButton { background: #fee; border: 1px solid red; border-radius: 8px; font-size: 13px; padding: 4px 14px; font-weight: 600; }");
    e->setIconSize(QSize(16, 16));
    auto *f = new QPushButton(icon, QStringLiteral("تسجيل خروج"));
    f->setStyleSheet("QPushButton { background: #fee; border: 1px solid red; border-radius: 8px; padding: 4px 14px; font-weight: 600; }");
    // The alignment keeps each button at its own width; without one the layout would stretch it
    // across the window.
    for (auto *x : {a, b, c, d, e, f}) l->addWidget(x, 0, Qt::AlignLeft);
    w.show();
    QTest::qWait(50);
    save(&w, "buttons");
}
