/*
 * Shows a list of messages as a card above the message strip and closes it on an outside press.
 * open() stores the messages, builds one row for each and starts watching the application's
 * events; place() must follow it, since a hidden card only remembers its position. drop() rebuilds
 * the rows from what is left, and dismiss() is the single way out: the close mark, an outside
 * press and the last dropped message all end there.
 */
#include "widgets/whole_message_panel.h"

#include "widgets/glyphs.h"
#include "widgets/pointer_press.h"
#include "widgets/theme.h"

#include <QApplication>
#include <QEvent>
#include <QGraphicsDropShadowEffect>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QStyle>
#include <QVBoxLayout>

#include <algorithm>

using Theme::Swatch;

WholeMessagePanel::WholeMessagePanel(QWidget *window, const QWidget *strip)
    : QFrame(window)
    , m_strip(strip)
    , m_rows(new QVBoxLayout)
    , m_close(new QPushButton(this))
{
    setObjectName(QStringLiteral("wholeMessages"));
    setAttribute(Qt::WA_StyledBackground);
    setFocusPolicy(Qt::NoFocus);
    // The selector names the class, so the labels and rows inside, which are frames too, do not
    // take this border.
    setStyleSheet(QStringLiteral("WholeMessagePanel { background: white; border: 1px solid %1; border-radius: 10px; }")
                      .arg(Theme::cssColor(Theme::shade(Swatch::Grey, 300))));
    auto *shadow = new QGraphicsDropShadowEffect(this);
    shadow->setBlurRadius(18);
    shadow->setOffset(0, 3);
    shadow->setColor(QColor(0, 0, 0, 60));
    setGraphicsEffect(shadow);

    m_close->setObjectName(QStringLiteral("wholeMessagesClose"));
    m_close->setFocusPolicy(Qt::NoFocus);
    m_close->setCursor(Qt::PointingHandCursor);
    m_close->setFixedSize(24, 24);
    m_close->setIconSize(QSize(14, 14));
    m_close->setIcon(Glyphs::icon(Glyph::Close, Theme::shade(Swatch::Grey, 700), 14));
    m_close->setStyleSheet(QStringLiteral("QPushButton { border: none; padding: 0; border-radius: 12px; background: transparent; }"
                                          "QPushButton:hover { background: %1; }")
                               .arg(Theme::cssColor(Theme::shade(Swatch::Grey, 200))));
    connect(m_close, &QPushButton::clicked, this, &WholeMessagePanel::dismiss);

    m_rows->setContentsMargins(0, 0, 0, 0);
    m_rows->setSpacing(6);
    auto *layout = new QHBoxLayout(this);
    layout->setContentsMargins(10, 10, 6, 10);
    layout->setSpacing(6);
    layout->addLayout(m_rows, 1);
    layout->addWidget(m_close, 0, Qt::AlignTop);
    // A child made before its window is shown would appear along with it unless hidden here.
    hide();
}

void WholeMessagePanel::open(const QList<Message> &messages)
{
    m_messages = messages;
    build();
    // Opening again while it shows replaces the messages but keeps the one filter already
    // installed.
    if (!m_watching) {
        // Hears every press of the program while it shows.
        m_watching = true;
        qApp->installEventFilter(this);
    }
    show();
    raise();
}

void WholeMessagePanel::build()
{
    // takeAt() hands over the layout item but not the widget in it, so both are deleted; deleting
    // the row takes its labels along.
    while (QLayoutItem *item = m_rows->takeAt(0)) {
        delete item->widget();
        delete item;
    }
    for (const Message &message : std::as_const(m_messages)) {
        const MessageKind kind = message.kind;
        auto *row = new QFrame;
        row->setObjectName(QStringLiteral("wholeMessage"));
        row->setStyleSheet(QStringLiteral("QFrame#wholeMessage { background: %1; border: 1px solid %2; border-radius: 8px; }")
                               .arg(Theme::cssColor(MessageLook::tint(kind, 50)), Theme::cssColor(MessageLook::tint(kind, 300))));
        // Wrapped to the panel's width, in the kind's shade.
        const auto label = [kind](const QString &text, const char *name, int shade, const QString &weight) {
            auto *label = new QLabel(text);
            label->setObjectName(QLatin1String(name));
            // Plain text keeps a message that contains "<" or "&" from being read as markup.
            label->setTextFormat(Qt::PlainText);
            label->setWordWrap(true);
            label->setStyleSheet(QStringLiteral("color: %1; font-size: 14px;%2 background: transparent; border: none;")
                                     .arg(Theme::cssColor(MessageLook::tint(kind, shade)), weight));
            return label;
        };
        auto *texts = new QVBoxLayout;
        texts->setSpacing(2);
        if (!message.title.isEmpty())
            texts->addWidget(label(message.title, "wholeMessageTitle", 800, QStringLiteral(" font-weight: 600;")));
        // Its lines as it has them: a reason, then what to do.
        texts->addWidget(label(message.text, "wholeMessageText", 700, QString()));
        auto *layout = new QHBoxLayout(row);
        layout->setContentsMargins(8, 8, 10, 8);
        layout->setSpacing(8);
        layout->addWidget(MessageLook::symbol(kind, devicePixelRatioF()), 0, Qt::AlignTop);
        layout->addLayout(texts, 1);
        m_rows->addWidget(row);
    }
}

void WholeMessagePanel::place(int trailing, int stripTop)
{
    // Kept even while hidden, so that drop() can place the card again without being told the
    // edges.
    m_trailing = trailing;
    m_stripTop = stripTop;
    QWidget *window = parentWidget();
    if (!window || isHidden())
        return;
    const int width = std::min(kWidth, window->width() - 2 * kMargin);
    layout()->activate();
    // The texts wrap, so the height depends on the width and has to be worked out for the width
    // just chosen.
    const int wanted = layout()->hasHeightForWidth() ? layout()->totalHeightForWidth(width) : sizeHint().height();
    // With the strip at 600 the card is at most 584 high, which puts its top at 8; longer content
    // does not push it out of the window.
    const int height = std::min(wanted, stripTop - 2 * kMargin);
    // Its trailing edge where it was asked, within the window.
    const int end = std::clamp(trailing, kMargin + width, window->width() - kMargin);
    // In a window 800 wide the card is 520 wide, so a trailing edge asked at 300 is moved to 528
    // and the left edge stands at 8. The width is at most the window's less both margins, which
    // keeps the lower bound of the clamp from passing the upper one.
    const QRect logical(end - width, stripTop - kMargin - height, width, height);
    // The sums above run left to right; in a right-to-left window 800 wide, a left edge of 8
    // becomes 272.
    setGeometry(QStyle::visualRect(window->layoutDirection(), window->rect(), logical));
}

QList<const QObject *> WholeMessagePanel::shown() const
{
    QList<const QObject *> shown;
    for (const Message &message : m_messages)
        shown.append(message.shown);
    return shown;
}

bool WholeMessagePanel::shows(const QObject *message) const
{
    // Message::shown is null by default, so a null argument is refused before it could match such
    // an entry.
    return !isHidden() && message && shown().contains(message);
}

void WholeMessagePanel::drop(const QObject *message)
{
    const qsizetype before = m_messages.size();
    m_messages.removeIf([message](const Message &m) { return m.shown == message; });
    if (m_messages.size() == before)
        return;
    if (m_messages.isEmpty()) {
        dismiss();
        return;
    }
    build();
    place(m_trailing, m_stripTop);
}

void WholeMessagePanel::dismiss()
{
    // Qt allows a filter to be removed while it is handling an event, as happens when
    // eventFilter() calls this.
    if (m_watching) {
        qApp->removeEventFilter(this);
        m_watching = false;
    }
    // Read before hide(), so that dismissing a card already closed emits nothing. The messages are
    // cleared before the signal, and a slot of closed() finds shown() empty.
    const bool wasOpen = !isHidden();
    hide();
    m_messages.clear();
    if (wasOpen)
        Q_EMIT closed();
}

bool WholeMessagePanel::eventFilter(QObject *watched, QEvent *event)
{
    if (m_watching && event->type() == QEvent::MouseButtonPress) {
        // A filter on the application is also offered events of objects that are not widgets, such
        // as the native window's; the cast then gives null.
        auto *widget = qobject_cast<QWidget *>(watched);
        if (!PointerPress::landedOn(widget, event))
            return QFrame::eventFilter(watched, event);
        // A press on it, or on the strip (whose marks open and close it), is theirs; any
        // other closes it and goes on.
        const bool mine = widget == this || isAncestorOf(widget) || (m_strip && (widget == m_strip || m_strip->isAncestorOf(widget)));
        if (!mine)
            dismiss();
    }
    return QFrame::eventFilter(watched, event);
}
