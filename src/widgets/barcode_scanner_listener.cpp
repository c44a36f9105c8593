#include "widgets/barcode_scanner_listener.h"

#include <QAbstractSpinBox>
#include <QApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTextEdit>
#include <QTimer>

namespace {
bool isTextField(const QWidget *widget)
{
    return qobject_cast<const QLineEdit *>(widget) || qobject_cast<const QTextEdit *>(widget)
        || qobject_cast<const QPlainTextEdit *>(widget) || qobject_cast<const QAbstractSpinBox *>(widget);
}
} // namespace

BarcodeScannerListener::BarcodeScannerListener(QWidget *screen)
    : QObject(screen), m_screen(screen), m_quiet(new QTimer(this))
{
    m_clock.start();
    m_quiet->setSingleShot(true);
    connect(m_quiet, &QTimer::timeout, this, &BarcodeScannerListener::onQuiet);
    qApp->installEventFilter(this);
}

BarcodeScannerListener::~BarcodeScannerListener()
{
    qApp->removeEventFilter(this);
}

bool BarcodeScannerListener::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() != QEvent::KeyPress || !m_screen)
        return false;
    // Keys aimed anywhere in the screen's window count, not only inside the screen: a
    // control that gave up the focus (a picked suggestion) leaves the keys to the window,
    // and a click on a toast gives them to the toast.
    auto *receiver = qobject_cast<QWidget *>(watched);
    QWidget *window = m_screen->window();
    if (!receiver || (receiver != window && !window->isAncestorOf(receiver)))
        return false;
    if (m_activeCheck && !m_activeCheck())
        return false;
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
        if (enter) {
            QPointer<BarcodeScannerListener> self(this);
            QTimer::singleShot(0, this, [self] {
                if (self)
                    Q_EMIT self->fieldSubmitted();
            });
        }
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
