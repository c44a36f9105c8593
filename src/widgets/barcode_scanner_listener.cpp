#include "widgets/barcode_scanner_listener.h"

#include <QAbstractSpinBox>
#include <QApplication>
#include <QDialog>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QScopedValueRollback>
#include <QTextEdit>
#include <QTimer>

namespace {
bool isTextField(const QWidget *widget)
{
    return qobject_cast<const QLineEdit *>(widget) || qobject_cast<const QTextEdit *>(widget)
        || qobject_cast<const QPlainTextEdit *>(widget) || qobject_cast<const QAbstractSpinBox *>(widget);
}

bool insideDialog(const QWidget *widget)
{
    for (const QWidget *w = widget; w; w = w->parentWidget()) {
        if (qobject_cast<const QDialog *>(w))
            return true;
    }
    return false;
}

// The line a text field edits: its own, or a spin box's.
QLineEdit *lineOf(QWidget *field)
{
    if (auto *line = qobject_cast<QLineEdit *>(field))
        return line;
    if (qobject_cast<QAbstractSpinBox *>(field))
        return field->findChild<QLineEdit *>();
    return nullptr;
}

// Keys a scanner presses between the characters of a code (Shift for a capital) and that
// change no text by themselves.
bool isModifierKey(int key)
{
    switch (key) {
    case Qt::Key_Shift:
    case Qt::Key_Control:
    case Qt::Key_Alt:
    case Qt::Key_AltGr:
    case Qt::Key_Meta:
    case Qt::Key_Super_L:
    case Qt::Key_Super_R:
    case Qt::Key_Hyper_L:
    case Qt::Key_Hyper_R:
    case Qt::Key_CapsLock:
    case Qt::Key_NumLock:
        return true;
    default:
        return false;
    }
}
} // namespace

BarcodeScannerListener::BarcodeScannerListener(QWidget *screen)
    : QObject(screen), m_screen(screen), m_quiet(new QTimer(this)), m_hold(new QTimer(this))
{
    m_clock.start();
    m_quiet->setSingleShot(true);
    connect(m_quiet, &QTimer::timeout, this, &BarcodeScannerListener::onQuiet);
    m_hold->setSingleShot(true);
    m_hold->setTimerType(Qt::PreciseTimer);
    connect(m_hold, &QTimer::timeout, this, &BarcodeScannerListener::onHold);
    qApp->installEventFilter(this);
}

BarcodeScannerListener::~BarcodeScannerListener()
{
    qApp->removeEventFilter(this);
}

QString BarcodeScannerListener::held() const
{
    QString text;
    for (const HeldKey &key : m_run.held)
        text += key.text;
    return text;
}

bool BarcodeScannerListener::eventFilter(QObject *watched, QEvent *event)
{
    // A held character on its way in.
    if (event == m_replaying)
        return false;
    const QEvent::Type type = event->type();
    if (type == QEvent::MouseButtonPress && m_run.receiver) {
        // A press may move the field's cursor or the focus: what was typed before it
        // goes in first, and no code goes on across it.
        endRun();
        return false;
    }
    if (type != QEvent::KeyPress || !m_screen)
        return false;
    // Keys aimed anywhere in the screen's window count, not only inside the screen: a
    // control that gave up the focus (a picked suggestion) leaves the keys to the window,
    // a click on a toast gives them to the toast, and a dialog of the screen is a child
    // of the window.
    auto *receiver = qobject_cast<QWidget *>(watched);
    QWidget *window = m_screen->window();
    if (!receiver || (receiver != window && !window->isAncestorOf(receiver)))
        return false;
    if (m_activeCheck && !m_activeCheck()) {
        endRun();
        return false;
    }
    return handleKey(receiver, static_cast<QKeyEvent *>(event));
}

bool BarcodeScannerListener::handleKey(QWidget *receiver, QKeyEvent *event)
{
    const int key = event->key();
    const bool enter = key == Qt::Key_Return || key == Qt::Key_Enter;
    QWidget *focus = QApplication::focusWidget();
    const bool inField = focus && isTextField(focus) && (focus == receiver || focus->isAncestorOf(receiver));
    const bool inDialog = insideDialog(receiver) || insideDialog(focus);
    const QString text = event->text();
    const bool character = !text.isEmpty() && text.at(0).isPrint()
        && !(event->modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier));

    // Shift between a code's characters neither ends nor lets in what is held.
    if (isModifierKey(key))
        return false;
    const bool takesCodes = inField && focus->property(kTakesCodes).toBool();
    // A key held down repeats at a typist's keyboard, never at a scanner.
    if ((inField || inDialog) && (character || enter) && event->timestamp() != 0 && !event->isAutoRepeat()
        && !takesCodes)
        return handleRunKey(receiver, event, enter, inDialog);
    // Whatever else comes, what was held goes in before it.
    endRun();

    if (!character && !enter) {
        // A dialog's keys are the dialog's.
        if (inDialog)
            return false;
        // Escape belongs to a focused text field or an open list (it closes the list and
        // nothing more); function keys act wherever the focus is.
        // (An Escape a field ignores reaches its parents too: the focus decides.)
        const bool fieldHasFocus = focus && isTextField(focus) && m_screen->isAncestorOf(focus);
        if (key == Qt::Key_Escape && (fieldHasFocus || QApplication::activePopupWidget()))
            return false;
        return m_keyHandler && m_keyHandler(key);
    }
    if (inField || inDialog) {
        if (enter && !inDialog)
            postFieldSubmitted();
        return false;
    }

    const Press press{quint64(event->timestamp()), m_clock.elapsed()};
    const bool late = !m_last || apart(*m_last, press);
    m_last = press;
    if (late)
        m_buffer.clear();
    if (enter) {
        m_quiet->stop();
        const QString code = m_buffer;
        m_buffer.clear();
        if (!code.isEmpty())
            Q_EMIT scanned(code);
        return true;
    }
    if (m_buffer.isEmpty())
        m_firstKey = key;
    m_buffer += text;
    startQuiet(kBufferMs);
    return true;
}

bool BarcodeScannerListener::handleRunKey(QWidget *receiver, QKeyEvent *event, bool enter, bool inDialog)
{
    const quint64 stamp = event->timestamp();
    // A time that went back (another device's clock) starts over as a long pause does.
    const bool follows = m_run.receiver == receiver && stamp >= m_run.lastStamp
        && stamp - m_run.lastStamp <= quint64(kScanGapMs);
    if (!follows)
        endRun();
    if (enter) {
        const qsizetype length = m_run.letIn.size() + qsizetype(m_run.held.size());
        if (follows && length >= kMinCodeLength) {
            // A scan: its characters never stay in the field, nor does its Enter reach it.
            const QString code = m_run.letIn + held();
            m_run.held.clear();
            m_hold->stop();
            takeBack();
            m_run = Run();
            Q_EMIT scanned(code);
            return true;
        }
        // A person's Enter: the field or dialog has it after what it held.
        endRun();
        if (!inDialog)
            postFieldSubmitted();
        return false;
    }
    m_run.receiver = receiver;
    m_run.lastStamp = stamp;
    m_run.held.push_back({event->key(), event->modifiers(), event->text(), stamp});
    startHold(kHoldMs);
    return true;
}

void BarcodeScannerListener::releaseHeld()
{
    m_hold->stop();
    if (m_run.held.empty())
        return;
    const std::vector<HeldKey> keys = std::move(m_run.held);
    m_run.held.clear();
    QWidget *receiver = m_run.receiver;
    if (!receiver)
        return;
    if (m_run.letIn.isEmpty()) {
        // What the field holds before the run's first key goes in, to give back should
        // the run turn out a scan.
        if (QLineEdit *line = lineOf(receiver)) {
            m_run.before = FieldState{line->text(), line->cursorPosition(), line->selectionStart(),
                                      int(line->selectedText().size())};
        } else if (auto *plain = qobject_cast<QPlainTextEdit *>(receiver)) {
            m_run.before = FieldState{plain->toPlainText(), plain->textCursor().position()};
        } else if (auto *rich = qobject_cast<QTextEdit *>(receiver)) {
            m_run.before = FieldState{rich->toPlainText(), rich->textCursor().position()};
        }
    }
    for (const HeldKey &held : keys) {
        m_run.letIn += held.text;
        // The key as it was pressed; its release has gone by already, and changes nothing.
        QKeyEvent press(QEvent::KeyPress, held.key, held.modifiers, held.text);
        press.setTimestamp(held.stamp);
        const QScopedValueRollback<const QEvent *> replaying(m_replaying, &press);
        QCoreApplication::sendEvent(receiver, &press);
        if (!m_run.receiver)
            break;
    }
}

void BarcodeScannerListener::endRun()
{
    releaseHeld();
    m_run = Run();
}

void BarcodeScannerListener::takeBack()
{
    if (m_run.letIn.isEmpty() || !m_run.receiver || !m_run.before)
        return;
    ++m_takenBack;
    const FieldState &before = *m_run.before;
    QWidget *receiver = m_run.receiver;
    if (QLineEdit *line = lineOf(receiver)) {
        // Put back as the program puts a text (an amount field forgets a key of the code it
        // refused) and told as an edit, so that what follows the field's edits (a discount
        // spread over the lines) is as it was too.
        line->setText(before.text);
        Q_EMIT line->textEdited(before.text);
        if (before.selectionStart >= 0)
            line->setSelection(before.selectionStart, before.selectionLength);
        else
            line->setCursorPosition(before.cursor);
        return;
    }
    const auto restore = [&before](auto *edit) {
        edit->setPlainText(before.text);
        QTextCursor cursor = edit->textCursor();
        cursor.setPosition(std::min(before.cursor, int(before.text.size())));
        edit->setTextCursor(cursor);
    };
    if (auto *plain = qobject_cast<QPlainTextEdit *>(receiver))
        restore(plain);
    else if (auto *rich = qobject_cast<QTextEdit *>(receiver))
        restore(rich);
}

void BarcodeScannerListener::postFieldSubmitted()
{
    QPointer<BarcodeScannerListener> self(this);
    QTimer::singleShot(0, this, [self] {
        if (self)
            Q_EMIT self->fieldSubmitted();
    });
}

bool BarcodeScannerListener::apart(const Press &before, const Press &after)
{
    if (before.stamp != 0 && after.stamp != 0) {
        // A time that went back (another device's clock) starts over as a long pause does.
        return after.stamp < before.stamp || after.stamp - before.stamp > quint64(kBufferMs);
    }
    return after.handled - before.handled > kBufferMs;
}

void BarcodeScannerListener::startQuiet(int ms)
{
    m_quietDue = m_clock.elapsed() + ms;
    m_quiet->start(ms);
}

void BarcodeScannerListener::onQuiet()
{
    // The thread reached the quiet time late: keys pressed in time may still be waiting
    // behind the work that held it up. They come first; then look again.
    if (m_clock.elapsed() - m_quietDue > kLateMs) {
        startQuiet(kRecheckMs);
        return;
    }
    // Nothing followed within the buffer time: a key pressed by hand, not a code.
    if (m_buffer.size() == 1)
        Q_EMIT singleKey(m_firstKey, m_buffer);
    m_buffer.clear();
}

void BarcodeScannerListener::startHold(int ms, bool recheck)
{
    if (!recheck)
        m_holdRechecked = false;
    m_holdDue = m_clock.elapsed() + ms;
    m_hold->start(ms);
}

void BarcodeScannerListener::onHold()
{
    // As the quiet time: a scanner's next key may be waiting behind what held the thread;
    // it has its turn once, then what is held goes in (a key later still is taken back
    // with its code).
    if (!m_holdRechecked && m_clock.elapsed() - m_holdDue > kLateMs) {
        m_holdRechecked = true;
        startHold(kRecheckMs, true);
        return;
    }
    // Nothing followed in time: typed by hand, or a scanner's next key is late; it goes
    // in, and the run goes on in case it was a scanner's.
    releaseHeld();
}
