/*
 * Sorts a field's events into typed, not typed and neither, without keeping state; the platform's
 * paste shortcut is the one key press that counts as not typed.
 */
#include "widgets/typed_edit.h"

#include <QKeyEvent>

namespace TypedEdit {

std::optional<bool> typingAfter(const QEvent *event)
{
    switch (event->type()) {
    case QEvent::KeyPress:
        return !static_cast<const QKeyEvent *>(event)->matches(QKeySequence::Paste);
    case QEvent::InputMethod:
        return true;
    case QEvent::KeyRelease:
    case QEvent::FocusOut:
    case QEvent::MouseButtonPress:
    case QEvent::ContextMenu:
        return false;
    default:
        return std::nullopt;
    }
}

} // namespace TypedEdit
