#pragma once

#include <QString>
#include <QtCore/qnamespace.h>

#include <optional>

class QWidget;

// Types `text` into `target` as a keyboard does, one key press and release per
// character through Qt Test: an ASCII character as its own key (QTest::keyClick), any
// other (an Arabic letter) as Qt::Key_unknown carrying the character, as QTest::keyClicks
// cannot. Then the key `then` when given (Qt::Key_Return ends a code a scanner types).
//     typeKeys(screen()->actionButtons(), QStringLiteral("111"), Qt::Key_Return);
void typeKeys(QWidget *target, const QString &text, std::optional<Qt::Key> then = std::nullopt);
