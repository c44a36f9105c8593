#include "widgets/whole_message_panel.h"

#include "widgets/glyphs.h"
#include "widgets/message_strip.h"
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

WholeMessagePanel::WholeMessagePanel(QWidget *window)
    : QFrame(window)
    , m_rows(new QVBoxLayout)
    , m_close(new QPushButton(this))
{
    setObjectName(QStringLiteral("wholeMessages"));
    setAttribute(Qt::WA_StyledBackground);
    setFocusPolicy(Qt::NoFocus);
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
    hide();
}

void WholeMessagePanel::open(const QList<StripMessage *> &messages)
{
    m_messages.clear();
    for (StripMessage *message : messages)
        m_messages.append(message);
    build();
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
    while (QLayoutItem *item = m_rows->takeAt(0)) {
        delete item->widget();
        delete item;
    }
    for (const QPointer<StripMessage> &message : std::as_const(m_messages)) {
        if (!message)
            continue;
        const MessageKind kind = message->kind();
        auto *row = new QFrame;
        row->setObjectName(QStringLiteral("wholeMessage"));
        row->setStyleSheet(QStringLiteral("QFrame#wholeMessage { background: %1; border: 1px solid %2; border-radius: 8px; }")
                               .arg(Theme::cssColor(StripMessage::tint(kind, 50)), Theme::cssColor(StripMessage::tint(kind, 300))));
        auto *texts = new QVBoxLayout;
        texts->setSpacing(2);
        if (!message->title().isEmpty()) {
            auto *title = new QLabel(message->title());
            title->setObjectName(QStringLiteral("wholeMessageTitle"));
            title->setTextFormat(Qt::PlainText);
            title->setWordWrap(true);
            title->setStyleSheet(QStringLiteral("color: %1; font-size: 14px; font-weight: 600; background: transparent; border: none;")
                                     .arg(Theme::cssColor(StripMessage::tint(kind, 800))));
            texts->addWidget(title);
        }
        // Its lines as it has them: a reason, then what to do.
        auto *text = new QLabel(message->text());
        text->setObjectName(QStringLiteral("wholeMessageText"));
        text->setTextFormat(Qt::PlainText);
        text->setWordWrap(true);
        text->setStyleSheet(QStringLiteral("color: %1; font-size: 14px; background: transparent; border: none;")
                                .arg(Theme::cssColor(StripMessage::tint(kind, 700))));
        texts->addWidget(text);
        auto *layout = new QHBoxLayout(row);
        layout->setContentsMargins(8, 8, 10, 8);
        layout->setSpacing(8);
        layout->addWidget(StripMessage::symbolLabel(kind, devicePixelRatioF()), 0, Qt::AlignTop);
        layout->addLayout(texts, 1);
        m_rows->addWidget(row);
    }
}

void WholeMessagePanel::place(int trailing, int stripTop)
{
    m_trailing = trailing;
    m_stripTop = stripTop;
    QWidget *window = parentWidget();
    if (!window || isHidden())
        return;
    const int width = std::min(kWidth, window->width() - 2 * kMargin);
    layout()->activate();
    const int wanted = layout()->hasHeightForWidth() ? layout()->totalHeightForWidth(width) : sizeHint().height();
    const int height = std::min(wanted, stripTop - 2 * kMargin);
    // Its trailing edge where it was asked, within the window.
    const int end = std::clamp(trailing, kMargin + width, window->width() - kMargin);
    const QRect logical(end - width, stripTop - kMargin - height, width, height);
    setGeometry(QStyle::visualRect(window->layoutDirection(), window->rect(), logical));
}

QList<StripMessage *> WholeMessagePanel::messages() const
{
    QList<StripMessage *> shown;
    for (const QPointer<StripMessage> &message : m_messages)
        if (message)
            shown.append(message);
    return shown;
}

bool WholeMessagePanel::shows(const StripMessage *message) const
{
    return !isHidden() && message && messages().contains(const_cast<StripMessage *>(message));
}

void WholeMessagePanel::drop(StripMessage *message)
{
    if (!m_messages.removeAll(message))
        return;
    if (messages().isEmpty()) {
        dismiss();
        return;
    }
    build();
    place(m_trailing, m_stripTop);
}

void WholeMessagePanel::dismiss()
{
    if (m_watching) {
        qApp->removeEventFilter(this);
        m_watching = false;
    }
    const bool wasOpen = !isHidden();
    hide();
    m_messages.clear();
    if (wasOpen)
        Q_EMIT closed();
}

bool WholeMessagePanel::eventFilter(QObject *watched, QEvent *event)
{
    if (m_watching && event->type() == QEvent::MouseButtonPress) {
        auto *widget = qobject_cast<QWidget *>(watched);
        if (!PointerPress::landedOn(widget, event))
            return QFrame::eventFilter(watched, event);
        // A press on it, or on the strip (whose marks open and close it), is theirs; any
        // other closes it and goes on.
        bool mine = widget == this || isAncestorOf(widget);
        for (QWidget *w = widget; w && !mine; w = w->parentWidget())
            mine = qobject_cast<MessageStrip *>(w) != nullptr;
        if (!mine)
            dismiss();
    }
    return QFrame::eventFilter(watched, event);
}
