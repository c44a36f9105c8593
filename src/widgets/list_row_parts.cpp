/*
 * Builds the labels, symbols and buttons of list rows, formats their dates and times, and forces a
 * scroll area's waiting layout to run. The widgets are made without a parent, so the caller has to
 * place them where something will own them. dateTimeText() goes through clockText() for the
 * twelve-hour form, and both format with the C locale, which keeps the digits Latin in either
 * language.
 */
#include "widgets/list_row_parts.h"

#include "l10n/s.h"
#include "widgets/currency_symbol.h"
#include "widgets/face_button.h"
#include "widgets/static_label.h"
#include "widgets/theme.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QLabel>
#include <QLocale>
#include <QPushButton>
#include <QScrollArea>
#include <QTime>

namespace ListRowParts {

QLabel *label(const QString &text, const QString &css, const QString &objectName)
{
    auto *label = new StaticLabel(text);
    // The rule is appended to css, so css must be bare declarations with the last one closed by a
    // semicolon. Coming last, it also wins over a background set in css.
    label->setStyleSheet(css + QStringLiteral(" background: transparent;"));
    if (!objectName.isEmpty())
        label->setObjectName(objectName);
    return label;
}

void alignLeading(QLabel *label)
{
    // Without AlignAbsolute Qt would swap left and right itself in a right-to-left widget and undo
    // the side chosen here.
    label->setAlignment(Qt::AlignAbsolute | Qt::AlignVCenter
                        | (S::layoutDirection() == Qt::RightToLeft ? Qt::AlignRight : Qt::AlignLeft));
}

QLabel *currencySymbol(const QColor &colour)
{
    auto *symbol = new QLabel;
    symbol->setPixmap(CurrencySymbol::pixmap(14, colour));
    symbol->setStyleSheet(QStringLiteral("background: transparent;"));
    return symbol;
}

QPushButton *actionButton(const QString &objectName, const QIcon &icon, const QColor &colour)
{
    auto *button = new FaceButton;
    button->setObjectName(objectName);
    button->setIcon(icon);
    button->setIconSize(QSize(20, 20));
    button->setFixedSize(36, 36);
    button->setCursor(Qt::PointingHandCursor);
    QColor tint = colour;
    tint.setAlpha(30);
    button->setLook({tint, colour.lighter(170), 8, colour});
    return button;
}

QString clockText(const QTime &time)
{
    // "AP" makes "hh" count on the twelve-hour clock; its "AM"/"PM" gives way to the language's.
    const QString clock = QLocale::c().toString(time, QStringLiteral("hh:mm AP"));
    // The first six characters are the time and its space: 19:05 formats as "07:05 PM", "07:05 "
    // is kept and the marker follows.
    return clock.left(6) + (time.hour() < 12 ? S::t("AM", "ص") : S::t("PM", "م"));
}

QString dateTimeText(const QDateTime &at, EnglishClock english, const QString &gap)
{
    const QString date = QLocale::c().toString(at.date(), QStringLiteral("yyyy-MM-dd"));
    const bool twentyFour = english == EnglishClock::TwentyFourHour && S::of().isEnglish();
    return date + gap + (twentyFour ? QLocale::c().toString(at.time(), QStringLiteral("HH:mm")) : clockText(at.time()));
}

void layOutNow(QScrollArea *scroll)
{
    // Layout comes first so that the queued call meets the rows at their new size; what that call
    // changes posts new layout requests, which the next pass delivers. The null receiver delivers
    // the requests of other widgets too.
    for (int pass = 0; pass < 3; ++pass) {
        QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
        QCoreApplication::sendPostedEvents(scroll, QEvent::MetaCall);
    }
    QCoreApplication::sendPostedEvents(nullptr, QEvent::UpdateLater);
}

} // namespace ListRowParts
