#include "widgets/barcode_scanner_listener.h"

#include <QAbstractSpinBox>
#include <QApplication>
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
    for (const HeldKey &key : m_held)
        text += key.text;
    return text;
}

bool BarcodeScannerListener::eventFilter(QObject *watched, QEvent *event)
{
    // A held character on its way into its field.
    if (event == m_replaying)
        return false;
    const QEvent::Type type = event->type();
    if (type == QEvent::MouseButtonPress && !m_held.empty()) {
        // A press may move the field's cursor or the focus: what was typed before it
        // goes in first.
        releaseHeld();
        return false;
    }
    if (type != QEvent::KeyPress || !m_screen)
        return false;
    // Keys aimed anywhere in the screen's window count, not only inside the screen: a
    // control that gave up the focus (a picked suggestion) leaves the keys to the window,
    // and a click on a toast gives them to the toast.
    auto *receiver = qobject_cast<QWidget *>(watched);
    QWidget *window = m_screen->window();
    if (!receiver || (receiver != window && !window->isAncestorOf(receiver)))
        return false;
    if (m_activeCheck && !m_activeCheck()) {
        releaseHeld();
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
    const QString text = event->text();
    const bool character = !text.isEmpty() && text.at(0).isPrint()
        && !(event->modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier));

    // Shift between a code's characters neither ends nor lets in what is held.
    if (isModifierKey(key))
        return false;
    if (inField && (character || enter) && event->timestamp() != 0 && !focus->property(kTakesCodes).toBool())
        return handleFieldKey(receiver, event, enter);
    // Whatever else comes, what a field held goes in before it.
    releaseHeld();

    if (!character && !enter) {
        // Escape belongs to a focused text field or an open list (it closes the list and
        // nothing more); function keys act wherever the focus is.
        // (An Escape a field ignores reaches its parents too: the focus decides.)
        const bool fieldHasFocus = focus && isTextField(focus) && m_screen->isAncestorOf(focus);
        if (key == Qt::Key_Escape && (fieldHasFocus || QApplication::activePopupWidget()))
            return false;
        return m_keyHandler && m_keyHandler(key);
    }
    if (inField) {
        if (enter)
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

bool BarcodeScannerListener::handleFieldKey(QWidget *field, QKeyEvent *event, bool enter)
{
    const quint64 stamp = event->timestamp();
    const HeldKey *last = m_held.empty() ? nullptr : &m_held.back();
    // A time that went back (another device's clock) starts over as a long pause does.
    const bool follows = last && last->field == field && stamp >= last->stamp && stamp - last->stamp <= quint64(kScanGapMs);
    if (!follows)
        releaseHeld();
    if (enter) {
        if (follows && m_held.size() >= size_t(kMinCodeLength)) {
            // A scan: its characters never reach the field.
            const QString code = held();
            m_held.clear();
            m_hold->stop();
            Q_EMIT scanned(code);
            return true;
        }
        // A person's Enter: the field has it after what it held.
        releaseHeld();
        postFieldSubmitted();
        return false;
    }
    m_held.push_back({field, event->key(), event->modifiers(), event->text(), stamp});
    startHold(m_held.size() >= 2 ? kBurstHoldMs : kHoldMs);
    return true;
}

void BarcodeScannerListener::releaseHeld()
{
    m_hold->stop();
    if (m_held.empty())
        return;
    const std::vector<HeldKey> keys = std::move(m_held);
    m_held.clear();
    for (const HeldKey &held : keys) {
        if (!held.field)
            continue;
        // The key as it was pressed; its release has gone by already, and changes nothing.
        QKeyEvent press(QEvent::KeyPress, held.key, held.modifiers, held.text);
        press.setTimestamp(held.stamp);
        const QScopedValueRollback<const QEvent *> replaying(m_replaying, &press);
        QCoreApplication::sendEvent(held.field, &press);
    }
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

void BarcodeScannerListener::startHold(int ms)
{
    m_holdDue = m_clock.elapsed() + ms;
    m_hold->start(ms);
}

void BarcodeScannerListener::onHold()
{
    // As the quiet time: a scanner's next key may be waiting behind what held the thread.
    if (m_clock.elapsed() - m_holdDue > kLateMs) {
        startHold(kRecheckMs);
        return;
    }
    // Nothing followed in time: typed by hand.
    releaseHeld();
}
