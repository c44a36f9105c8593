/*
 * Puts a one-time label over the bottom of a window, as a child of that window. show() builds,
 * places and raises it, then leaves it to a timer; it is placed once and does not follow a later
 * resize.
 */
#include "widgets/floating_snack_bar.h"

#include "app/theme.h"

#include <QTimer>

FloatingSnackBar *FloatingSnackBar::show(QWidget *anchor, const QString &text, bool success)
{
    if (!anchor || !anchor->window())
        return nullptr;
    auto *bar = new FloatingSnackBar(anchor->window(), text, success);
    bar->place();
    // The static show() hides the one of QLabel, so the base is named.
    bar->QLabel::show();
    bar->raise();
    QTimer::singleShot(kShowMs, bar, &QObject::deleteLater);
    return bar;
}

FloatingSnackBar::FloatingSnackBar(QWidget *window, const QString &text, bool success)
    : QLabel(window), m_success(success)
{
    setObjectName(QStringLiteral("floatingSnackBar"));
    const QColor fill = success ? Theme::shade(Theme::Swatch::Green, 600) : Theme::shade(Theme::Swatch::Red, 600);
    const QString icon = success ? QStringLiteral("✓") : QStringLiteral("⚠");
    setText(icon + QStringLiteral("  ") + text);
    // Angle brackets in a message are shown as they are, not read as markup.
    setTextFormat(Qt::PlainText);
    setAlignment(Qt::AlignCenter);
    setStyleSheet(QStringLiteral("QLabel { background: %1; color: white; border-radius: 8px; padding: 12px 20px;"
                                 " font-size: 14px; font-weight: 600; }")
                      .arg(Theme::cssColor(fill)));
    setAttribute(Qt::WA_TransparentForMouseEvents);
}

void FloatingSnackBar::place()
{
    adjustSize();
    QWidget *host = parentWidget();
    // In a host 300 wide, a text of 200 is first widened to 280, then cut to 260.
    const int width = qMin(qMax(sizeHint().width(), 280), host->width() - 40);
    resize(width, sizeHint().height());
    move((host->width() - width) / 2, host->height() - height() - 24);
}
