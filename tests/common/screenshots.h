#pragma once

#include <QList>
#include <QSize>
#include <QString>

class QWidget;

// The folder SARVO_SCREENSHOTS names, where the tests leave pictures of the screens for
// looking at; empty when the variable is not set.
QString screenshotFolder();

// The window sizes the program must fit: 1366 x 768 and 1024 x 768.
inline const QList<QSize> kScreenSizes = {QSize(1366, 768), QSize(1024, 768)};

// Saves a picture of the widget in `folder` (made when missing) as <name>.png, after
// waiting `waitMs` for its opening animations (no wait when 0: the picture shows the
// moment). With `sizes`, one picture at each size instead, as <name>_<width>.png: the
// widget resized, its layouts given 100 ms to settle, then back at its own size.
// Without a folder (SARVO_SCREENSHOTS not set) it does nothing and does not wait.
//     saveScreenshot(m_window.get(), QStringLiteral("sell_en"));
//     saveScreenshot(form, QStringLiteral("users-form-add-en"), 900, QStringLiteral("/tmp"));
//     saveScreenshot(m_window.get(), QStringLiteral("ledger_en"), 700, screenshotFolder(), kScreenSizes);
void saveScreenshot(QWidget *widget, const QString &name, int waitMs = 450,
                    const QString &folder = screenshotFolder(), const QList<QSize> &sizes = {});
