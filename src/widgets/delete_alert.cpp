/*
 * Asks for confirmation, runs the deletion it was given and shows how it ended, all on one card.
 * State drives the whole view: Waiting goes to Deleting, then to Deleted or Failed, and setState()
 * shows, hides and redraws the parts for each. startDelete() calls the operation and watches its
 * future; whatever comes of it, a result, an exception or no result at all, ends in finishWith().
 * That method either starts a timer that closes the alert or, when a reason is known, leaves it
 * open for reading. The reason travels in m_failure and must be set before finishWith() is called.
 */
#include "widgets/delete_alert.h"

#include "widgets/theme.h"
#include "l10n/s.h"
#include "services/save_failure.h"
#include "widgets/button_spinner.h"
#include "widgets/dialog_header.h"
#include "widgets/glyphs.h"

#include <QEvent>
#include <QFrame>
#include <QFutureWatcher>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>

using Theme::Swatch;

namespace {

QString quoted(const QString &name) { return QLatin1Char('"') + name + QLatin1Char('"'); }

// The radius is half of the badge's 72 pixels, which makes the square label a circle; the two
// numbers change together.
QString roundBadgeCss(const QColor &fill)
{
    return QStringLiteral("background: %1; border-radius: 36px;").arg(Theme::cssColor(fill));
}

// Why a deletion that threw failed: the store's failure in the program's words, a helper's
// refusal in its own; none for any other.
QString failureText(const std::exception &error)
{
    return SaveFailure::textOr(error, [](const std::exception &failure) {
        // An exception of another type gives an empty text here. An empty m_failure makes the
        // alert show its general message and close by the timer.
        const auto *refused = dynamic_cast<const DeletionRefused *>(&failure);
        return refused ? refused->reason() : QString();
    });
}

} // namespace

// Nothing is deleted here: the operation is stored until the delete button is pressed. The spinner
// is built from m_delete, and members are initialised in the order of their declaration, so the
// button has to be declared before it.
DeleteAlert::DeleteAlert(const QString &name, Operation operation, QWidget *parent)
    : OverlayDialog(parent)
    , m_name(name)
    , m_operation(std::move(operation))
    , m_headerIcon(new QLabel)
    , m_headerTitle(new QLabel)
    , m_close(new QPushButton)
    , m_badge(new QLabel)
    , m_bodyTitle(new QLabel)
    , m_bodyText(new QLabel)
    , m_warningBox(new QFrame)
    , m_warningIcon(new QLabel)
    , m_warningText(new QLabel)
    , m_buttonRow(new QWidget)
    , m_cancel(new QPushButton)
    , m_delete(new QPushButton)
    , m_deleteSpinner(new ButtonSpinner(m_delete, this))
    , m_closeTimer(new QTimer(this))
{
    setObjectName(QStringLiteral("deleteAlert"));
    setCardWidthRange(350, 450);
    setOpeningAnimation(400, QEasingCurve::InOutCubic, 0.8, 300, QEasingCurve::OutElastic);
    card()->setStyleSheet(QStringLiteral("QFrame#dialogCard { background: white; border-radius: 16px; }"));

    m_headerTitle->setObjectName(QStringLiteral("headerTitle"));
    m_close->setCursor(Qt::PointingHandCursor);
    m_close->setStyleSheet(QStringLiteral("QPushButton { border: none; padding: 0; border-radius: 16px;"
                                          " background: rgba(255, 255, 255, 40); }"
                                          "QPushButton:hover { background: rgba(255, 255, 255, 80); }"));
    QFrame *header = DialogHeader::build(QStringLiteral("deleteHeader"), Theme::shade(Swatch::Red, 600),
                                         Theme::shade(Swatch::Red, 400), m_headerIcon, m_headerTitle, m_close, 14);

    m_badge->setObjectName(QStringLiteral("stateBadge"));
    m_badge->setFixedSize(72, 72);
    m_badge->setAlignment(Qt::AlignCenter);
    m_bodyTitle->setObjectName(QStringLiteral("bodyTitle"));
    m_bodyTitle->setAlignment(Qt::AlignCenter);
    // A label left to guess its format could read some texts as markup; the fixed format rules
    // that out.
    m_bodyTitle->setTextFormat(Qt::PlainText);
    m_bodyText->setObjectName(QStringLiteral("bodyText"));
    m_bodyText->setAlignment(Qt::AlignCenter);
    m_bodyText->setWordWrap(true);

    m_warningBox->setObjectName(QStringLiteral("warningBox"));
    m_warningBox->setStyleSheet(QStringLiteral("QFrame#warningBox { background: %1; border: 1px solid %2; border-radius: 8px; }")
                                    .arg(Theme::cssColor(Theme::shade(Swatch::Amber, 50)),
                                         Theme::cssColor(Theme::shade(Swatch::Amber, 300))));
    m_warningText->setObjectName(QStringLiteral("warningText"));
    m_warningText->setTextFormat(Qt::PlainText);
    m_warningText->setWordWrap(true);
    m_warningText->setStyleSheet(QStringLiteral("color: %1; font-size: 13px; font-weight: 500; background: transparent;")
                                     .arg(Theme::cssColor(Theme::shade(Swatch::Amber, 900))));
    m_warningIcon->setStyleSheet(QStringLiteral("background: transparent;"));
    auto *warningLayout = new QHBoxLayout(m_warningBox);
    warningLayout->setContentsMargins(12, 10, 12, 10);
    warningLayout->setSpacing(8);
    warningLayout->addWidget(m_warningIcon);
    warningLayout->addWidget(m_warningText, 1);

    m_cancel->setObjectName(QStringLiteral("cancelButton"));
    m_delete->setObjectName(QStringLiteral("deleteButton"));
    for (QPushButton *button : {m_cancel, m_delete}) {
        button->setMinimumHeight(44);
        button->setCursor(Qt::PointingHandCursor);
    }
    m_cancel->setStyleSheet(QStringLiteral("QPushButton { background: white; border: 1px solid %1; border-radius: 10px;"
                                           " color: %2; font-size: 15px; font-weight: 600; padding: 6px 14px; }"
                                           "QPushButton:hover { background: %3; }"
                                           "QPushButton:disabled { color: %1; }")
                                .arg(Theme::cssColor(Theme::shade(Swatch::Grey, 400)),
                                     Theme::cssColor(Theme::shade(Swatch::Grey, 800)),
                                     Theme::cssColor(Theme::shade(Swatch::Grey, 100))));
    m_delete->setStyleSheet(QStringLiteral("QPushButton { background: %1; border: none; border-radius: 10px;"
                                           " color: white; font-size: 15px; font-weight: 700; padding: 6px 14px; }"
                                           "QPushButton:hover { background: %2; }"
                                           "QPushButton:disabled { background: %3; color: white; }")
                                .arg(Theme::cssColor(Theme::shade(Swatch::Red, 600)),
                                     Theme::cssColor(Theme::shade(Swatch::Red, 700)),
                                     Theme::cssColor(Theme::shade(Swatch::Red, 300))));
    auto *buttons = new QHBoxLayout(m_buttonRow);
    buttons->setContentsMargins(0, 0, 0, 0);
    buttons->setSpacing(12);
    buttons->addWidget(m_cancel, 1);
    buttons->addWidget(m_delete, 2);

    auto *body = new QVBoxLayout;
    body->setContentsMargins(24, 24, 24, 24);
    body->setSpacing(14);
    body->addWidget(m_badge, 0, Qt::AlignHCenter);
    body->addWidget(m_bodyTitle);
    body->addWidget(m_bodyText);
    body->addWidget(m_warningBox);
    body->addSpacing(6);
    body->addWidget(m_buttonRow);

    auto *layout = new QVBoxLayout(card());
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(header);
    layout->addLayout(body);

    m_closeTimer->setObjectName(QStringLiteral("closeTimer"));
    // Fires once for each start; finishWith() sets the interval and what happens then.
    m_closeTimer->setSingleShot(true);
    m_closeTimer->setTimerType(Qt::PreciseTimer);

    connect(m_delete, &QPushButton::clicked, this, &DeleteAlert::startDelete);
    // Cancelling is possible only before the deletion starts. Once it runs, this button can no
    // longer close the alert with a result that says nothing was deleted.
    connect(m_cancel, &QPushButton::clicked, this, [this] {
        if (m_state == State::Waiting)
            done(False);
    });
    // Also closes a failure left to be read.
    connect(m_close, &QPushButton::clicked, this, [this] {
        if (m_state == State::Waiting || m_state == State::Failed)
            done(False);
    });

    retranslate();
}

// Also the last step of setState(), so the texts and icons always follow m_state. The delete
// button's text depends on it, and the body and badge are chosen by it.
void DeleteAlert::retranslate()
{
    m_headerTitle->setText(S::t("Delete Alert", "تنبيه حذف"));
    m_cancel->setText(S::t("Cancel", "إلغاء"));
    m_delete->setText(m_state == State::Deleting ? S::t("Deleting...", "جارٍ الحذف...") : S::t("Delete", "حذف"));
    refreshBody();
    refreshIcons();
}

// Runs the operation once: any state but Waiting turns a second press away, and there is no way
// back to Waiting from here.
void DeleteAlert::startDelete()
{
    if (m_state != State::Waiting || isClosed())
        return;
    // The state changes before the operation is called, so the buttons are already disabled if it
    // takes time or handles events before returning its future.
    setState(State::Deleting);
    QFuture<bool> future;
    try {
        // An alert without an operation gets a default future, which counts as cancelled. It
        // passes through the watcher like any other and ends as a failure.
        future = m_operation ? m_operation() : QFuture<bool>();
    } catch (const std::exception &error) {
        // Reached when the operation throws before it returns a future, so there is nothing to
        // watch. The reason is stored first because finishWith() redraws the body, which reads it.
        m_failure = failureText(error);
        finishWith(false, true);
        return;
    } catch (...) {
        finishWith(false, true);
        return;
    }
    // The watcher is a child of the alert: if the alert is destroyed first, the watcher goes with
    // it and the handler does not run. The deletion itself is not cancelled by that.
    auto *watcher = new QFutureWatcher<bool>(this);
    connect(watcher, &QFutureWatcherBase::finished, this, [this, watcher] {
        // The watcher is still sending its signal here, so it is deleted later and not at once.
        watcher->deleteLater();
        // Inside this handler the name done means the future and hides the dialog's done();
        // closing is left to finishWith().
        QFuture<bool> done = watcher->future();
        bool value = false;
        bool threw = false;
        try {
            // The future has finished, so this does not block. It is called to rethrow what the
            // operation threw. It must come before the test for cancellation, since a future
            // holding an exception also counts as cancelled and the reason would be lost.
            done.waitForFinished();
            // result() needs a result to be there. A future that was cancelled or finished without
            // one is treated like an exception without a reason.
            if (done.isCanceled() || done.resultCount() == 0)
                threw = true;
            else
                value = done.result();
        } catch (const std::exception &error) {
            m_failure = failureText(error);
            threw = true;
        } catch (...) {
            threw = true;
        }
        finishWith(value, threw);
    });
    // Set only after the handler is connected, so that a future which has already finished is
    // still reported.
    watcher->setFuture(future);
}

// Settles the outcome. True without an exception shows Deleted and closes with True after
// kResultDelayMs. False shows Failed and closes with False after the same delay. An exception
// without a reason also closes with False, but after kErrorDelayMs. An exception with a reason
// starts no timer.
void DeleteAlert::finishWith(bool value, bool threw)
{
    // The alert may have been closed while the deletion ran; its result is then dropped here.
    if (isClosed())
        return;
    setState(value && !threw ? State::Deleted : State::Failed);
    // Why the store refused the deletion (SaveFailure's words, with what to do) stays until
    // it is read: the alert closes by its close mark.
    if (threw && !m_failure.isEmpty()) {
        // setState() has just hidden the close mark, as it does for every state but Waiting, so it
        // is shown again after that call. Its handler accepts Failed for this case.
        m_close->setVisible(true);
        return;
    }
    const int outcome = value && !threw ? True : False;
    m_closeTimer->setInterval(threw ? kErrorDelayMs : kResultDelayMs);
    // Removes an earlier timeout handler, so that one firing closes the alert with this outcome
    // alone.
    disconnect(m_closeTimer, nullptr, this, nullptr);
    // The outcome is captured by value, as the timer fires after this method has returned. The
    // alert can have been closed by other means in the meantime, hence the check.
    connect(m_closeTimer, &QTimer::timeout, this, [this, outcome] {
        if (!isClosed())
            done(outcome);
    });
    m_closeTimer->start();
}

// The one place where m_state changes after construction. The buttons and the warning belong to
// the question, so they stay in view while deleting, though disabled, and go once the result is
// shown.
void DeleteAlert::setState(State state)
{
    m_state = state;
    const bool asking = state == State::Waiting || state == State::Deleting;
    m_close->setVisible(state == State::Waiting);
    m_buttonRow->setVisible(asking);
    m_warningBox->setVisible(asking);
    m_cancel->setEnabled(state == State::Waiting);
    m_delete->setEnabled(state == State::Waiting);
    // The spinner is started before its frame is taken as the button's icon; in the other states
    // the icon is cleared, so no still frame remains on the button.
    if (state == State::Deleting) {
        m_deleteSpinner->start();
        m_delete->setIcon(m_deleteSpinner->frame());
    } else {
        m_deleteSpinner->stop();
        m_delete->setIcon(QIcon());
    }
    retranslate();
}

// Fills the title and the text for the current state. The same labels serve all states, so each
// case sets the colours and the text format again instead of relying on the one before.
void DeleteAlert::refreshBody()
{
    const QString title = QStringLiteral("color: %1; font-size: 20px; font-weight: 700;");
    const QString text = QStringLiteral("color: %1; font-size: 15px;");
    switch (m_state) {
    case State::Waiting:
    case State::Deleting:
        m_bodyTitle->setText(QStringLiteral("Delete Confirmation"));
        m_bodyTitle->setStyleSheet(title.arg(Theme::cssColor(Theme::shade(Swatch::Grey, 900))));
        m_bodyText->setTextFormat(Qt::RichText);
        // The text is HTML, so the name is escaped: a name such as "A<B" shows as typed and does
        // not open a tag. Colour and name go in through one arg() call, which keeps a "%1" inside
        // the name from being taken for a placeholder.
        m_bodyText->setText(QStringLiteral("Are you sure you want to permanently delete <b style=\"color: %1\">%2</b>?")
                                .arg(Theme::cssColor(Theme::shade(Swatch::Red, 700)), quoted(m_name).toHtmlEscaped()));
        m_bodyText->setStyleSheet(text.arg(Theme::cssColor(Theme::shade(Swatch::Grey, 700))));
        m_warningText->setText(QStringLiteral("This action cannot be undone"));
        break;
    case State::Deleted:
        m_bodyTitle->setText(QStringLiteral("Successfully Deleted"));
        m_bodyTitle->setStyleSheet(title.arg(Theme::cssColor(Theme::shade(Swatch::Green, 700))));
        // Back to plain text after the HTML of the question, so the name goes in here without
        // escaping.
        m_bodyText->setTextFormat(Qt::PlainText);
        m_bodyText->setText(quoted(m_name) + QStringLiteral(" has been permanently deleted"));
        m_bodyText->setStyleSheet(text.arg(Theme::cssColor(Theme::shade(Swatch::Grey, 700))));
        break;
    case State::Failed:
        m_bodyTitle->setText(QStringLiteral("Deletion Failed"));
        m_bodyTitle->setStyleSheet(title.arg(Theme::cssColor(Theme::shade(Swatch::Red, 700))));
        m_bodyText->setTextFormat(Qt::PlainText);
        // A failure of the store says why, in the program's words.
        m_bodyText->setText(m_failure.isEmpty()
                                ? QStringLiteral("Unable to delete ") + quoted(m_name) + QStringLiteral(". Please try again.")
                                : m_failure);
        m_bodyText->setStyleSheet(text.arg(Theme::cssColor(Theme::shade(Swatch::Grey, 700))));
        break;
    }
}

// Redraws all icons and the badge for the current state. The warning's alignment is absolute, so
// Qt does not mirror it; the side is worked out here from the layout direction, and this has to
// run again when that changes.
void DeleteAlert::refreshIcons()
{
    // The English-only warning keeps to the leading side in Arabic too.
    m_warningText->setAlignment(Qt::AlignVCenter | Qt::AlignAbsolute |
                                (layoutDirection() == Qt::RightToLeft ? Qt::AlignRight : Qt::AlignLeft));
    // The pixmaps are drawn for the screen's pixel ratio, so that they stay sharp on a scaled
    // display.
    const qreal dpr = devicePixelRatio();
    m_headerIcon->setPixmap(Glyphs::pixmap(Glyph::Warning, Qt::white, 24, dpr));
    m_close->setIcon(Glyphs::icon(Glyph::Close, Qt::white, 18));
    m_warningIcon->setPixmap(Glyphs::pixmap(Glyph::Warning, Theme::shade(Swatch::Amber, 800), 20, dpr));
    switch (m_state) {
    case State::Waiting:
    case State::Deleting:
        m_badge->setStyleSheet(roundBadgeCss(Theme::shade(Swatch::Red, 50)));
        m_badge->setPixmap(Glyphs::pixmap(Glyph::Delete, Theme::shade(Swatch::Red, 600), 36, dpr));
        break;
    case State::Deleted:
        m_badge->setStyleSheet(roundBadgeCss(Theme::shade(Swatch::Green, 50)));
        m_badge->setPixmap(Glyphs::pixmap(Glyph::CheckCircle, Theme::shade(Swatch::Green, 600), 40, dpr));
        break;
    case State::Failed:
        m_badge->setStyleSheet(roundBadgeCss(Theme::shade(Swatch::Red, 50)));
        m_badge->setPixmap(Glyphs::pixmap(Glyph::Error, Theme::shade(Swatch::Red, 600), 40, dpr));
        break;
    }
}

// Setting the layout direction after construction arrives here, and the side chosen for the
// warning text is worked out anew.
void DeleteAlert::changeEvent(QEvent *event)
{
    OverlayDialog::changeEvent(event);
    if (event->type() == QEvent::LayoutDirectionChange)
        refreshIcons();
}
