/*
 * Shows messages side by side on one line, counts those that do not fit, and decides when each one
 * goes. Messages come in through add(), called directly or for an alert of the stack; arrange()
 * then picks from the newest back and sets their geometry. That resizes a message's text label, on
 * which fitText() cuts the text and shows or hides the mark. A message whose time is up passes
 * through expire(), which may hold it back, and leaves through remove(). Messages are held by
 * guarded pointers, as they can be deleted while still listed.
 */
#include "widgets/message_strip.h"

#include "l10n/s.h"
#include "services/alert_stack.h"
#include "widgets/glyphs.h"
#include "widgets/line_icons.h"
#include "widgets/theme.h"
#include "widgets/whole_message_panel.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QPushButton>
#include <QStyle>
#include <QTimer>
#include <QTransform>

using Theme::Swatch;

namespace {

constexpr int kMessageHeight = 26;
// Between two messages, and from the strip's ends.
constexpr int kGap = 8;
// The property of the strip a window is given when it keeps none: it holds the
// window's messages unseen.
const char *const kUnseen = "unseenStrip";

// The strip has room for one line: a message of several (a reason and what to do) is
// shown on one, its lines apart by a dash.
QString oneLine(const QString &text)
{
    // Empty lines are dropped, so "A", a blank line and "B" give "A — B" with a single dash.
    return text.contains(QLatin1Char('\n')) ? text.split(QLatin1Char('\n'), Qt::SkipEmptyParts).join(QStringLiteral(" — "))
                                             : text;
}

} // namespace

StripMessage::StripMessage(const QString &title, const QString &text, MessageKind kind, QWidget *parent)
    : QFrame(parent)
    , m_kind(kind)
    , m_title(title)
    , m_text(text)
    , m_symbol(MessageLook::symbol(kind, devicePixelRatioF()))
    , m_titleLabel(new QLabel(title, this))
    , m_textLabel(new QLabel(this))
    , m_whole(new QPushButton(this))
    , m_close(new QPushButton(this))
{
    setObjectName(QStringLiteral("stripMessage"));
    setFixedHeight(kMessageHeight);
    setAttribute(Qt::WA_StyledBackground);
    setStyleSheet(QStringLiteral("StripMessage { background: %1; border: 1px solid %2; border-radius: 8px; }")
                      .arg(Theme::cssColor(MessageLook::tint(kind, 50)), Theme::cssColor(MessageLook::tint(kind, 300))));
    setToolTip(title.isEmpty() ? text : title + QStringLiteral(": ") + text);

    // MessageLook::symbol() makes it without a parent, unlike the other parts, which get theirs in
    // the initialiser list.
    m_symbol->setParent(this);
    m_titleLabel->setObjectName(QStringLiteral("toastTitle"));
    m_titleLabel->setTextFormat(Qt::PlainText);
    m_titleLabel->setStyleSheet(QStringLiteral("color: %1; font-size: 14px; font-weight: 600; background: transparent; border: none;")
                                    .arg(Theme::cssColor(MessageLook::tint(kind, 800))));
    // A hidden label takes neither width nor spacing in the row, which is why wholeWidth() adds
    // both only for a title that is not empty.
    m_titleLabel->setHidden(title.isEmpty());
    m_textLabel->setObjectName(QStringLiteral("toastMessage"));
    m_textLabel->setTextFormat(Qt::PlainText);
    m_textLabel->setStyleSheet(QStringLiteral("color: %1; font-size: 14px; background: transparent; border: none;")
                                   .arg(Theme::cssColor(MessageLook::tint(kind, 700))));
    // The strip gives the text what room it has; the text is cut to it.
    m_textLabel->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    // The label's own width decides the cut, and clicks on the text land on the label, so the
    // label is watched and not the frame.
    m_textLabel->installEventFilter(this);
    // The mark that opens a cut text whole: a chevron pointing up, to where it opens.
    m_whole->setObjectName(QStringLiteral("toastWhole"));
    m_whole->setFocusPolicy(Qt::NoFocus);
    m_whole->setCursor(Qt::PointingHandCursor);
    m_whole->setFixedSize(20, 20);
    m_whole->setIconSize(QSize(16, 16));
    m_whole->setIcon(QIcon(LineIcons::pixmap(LineIcon::ExpandMore, MessageLook::tint(kind, 800), 16)
                               .transformed(QTransform().rotate(180))));
    m_whole->setToolTip(S::t("Read the whole message", "قراءة الرسالة كاملة"));
    m_whole->setStyleSheet(QStringLiteral("QPushButton { border: none; padding: 0; border-radius: 10px; background: %1; }"
                                          "QPushButton:hover { background: %2; }")
                               .arg(Theme::cssColor(MessageLook::tint(kind, 100)), Theme::cssColor(MessageLook::tint(kind, 200))));
    m_whole->hide();
    connect(m_whole, &QPushButton::clicked, this, &StripMessage::wholeRequested);
    m_close->setObjectName(QStringLiteral("toastClose"));
    // The keys stay where the user works (an open dialog's field).
    m_close->setFocusPolicy(Qt::NoFocus);
    m_close->setCursor(Qt::PointingHandCursor);
    m_close->setFixedSize(20, 20);
    m_close->setIconSize(QSize(12, 12));
    m_close->setIcon(Glyphs::icon(Glyph::Close, MessageLook::tint(kind, 600), 12));
    m_close->setStyleSheet(QStringLiteral("QPushButton { border: none; padding: 0; border-radius: 10px; background: transparent; }"
                                          "QPushButton:hover { background: %1; }")
                               .arg(Theme::cssColor(MessageLook::tint(kind, 100))));
    connect(m_close, &QPushButton::clicked, this, &StripMessage::closeClicked);

    auto *row = new QHBoxLayout(this);
    row->setContentsMargins(4, 0, 4, 0);
    row->setSpacing(8);
    row->addWidget(m_symbol);
    row->addWidget(m_titleLabel);
    row->addWidget(m_textLabel, 1);
    row->addWidget(m_whole);
    row->addWidget(m_close);
    // Has to follow the layout's creation, since it reads the layout's spacing. The label gets its
    // real width later, and its resize event then fits the text again.
    fitText();
}

// Adds up the row as it stands without the mark, which is hidden when the text fits. Margins 4 +
// 4, symbol 20 + 8 and close mark 20 + 8 make 64; a title 50 px wide adds 58 and a text of 100 px
// adds 104, so 226 in all.
int StripMessage::wholeWidth() const
{
    const QMargins margins = layout()->contentsMargins();
    const int spacing = layout()->spacing();
    int width = margins.left() + margins.right() + m_symbol->width() + spacing + m_close->width() + spacing;
    if (!m_title.isEmpty()) {
        // The style sheet's font is applied on polishing; measured before that, a label not yet
        // shown would give the widths of its default font.
        m_titleLabel->ensurePolished();
        width += m_titleLabel->fontMetrics().horizontalAdvance(m_title) + spacing;
    }
    m_textLabel->ensurePolished();
    // A pixel either side for the text's rounding.
    return width + m_textLabel->fontMetrics().horizontalAdvance(oneLine(m_text)) + 4;
}

QString StripMessage::shownText() const
{
    return m_textLabel->text();
}

bool StripMessage::isCut() const
{
    // Asks whether the mark itself was hidden, not whether it is visible on screen, so the answer
    // also holds while the strip or its window is not shown.
    return !m_whole->isHidden();
}

bool StripMessage::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_textLabel) {
        if (event->type() == QEvent::Resize)
            fitText();
        else if (event->type() == QEvent::MouseButtonRelease && isCut()
                 && static_cast<QMouseEvent *>(event)->button() == Qt::LeftButton)
            Q_EMIT wholeRequested();
    }
    return QFrame::eventFilter(watched, event);
}


void StripMessage::fitText()
{
    m_textLabel->ensurePolished();
    // The room the text has without the mark: it shows only when the text does not fit.
    const int markRoom = m_whole->width() + layout()->spacing();
    // Adding the mark's room back makes the answer the same whether the mark is up or not;
    // otherwise showing it would narrow the label, hiding it would widen it, and the two could
    // alternate. With the mark up (20 + 8) and the label at 172, the room is 200: a text of 190 is
    // shown whole, one of 210 is cut to 172.
    const int room = m_textLabel->width() + (m_whole->isHidden() ? 0 : markRoom);
    // The same one-line form that wholeWidth() measures; if the two differed, a message given its
    // whole width could still come out cut.
    const QString line = oneLine(m_text);
    const QFontMetrics metrics = m_textLabel->fontMetrics();
    const bool cut = room < metrics.horizontalAdvance(line);
    m_whole->setHidden(!cut);
    m_textLabel->setCursor(cut ? Qt::PointingHandCursor : Qt::ArrowCursor);
    const QString shown = cut ? metrics.elidedText(line, Qt::ElideRight, room - markRoom) : line;
    if (shown != m_textLabel->text())
        m_textLabel->setText(shown);
}

// --- the strip ---

MessageStrip::MessageStrip(QWidget *parent)
    : QFrame(parent)
    , m_count(new QLabel(this))
{
    setObjectName(QStringLiteral("messageStrip"));
    setFixedHeight(kHeight);
    setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Fixed);
    setAttribute(Qt::WA_StyledBackground);
    setStyleSheet(QStringLiteral("MessageStrip { background: %1; border: none; border-top: 1px solid %2; }")
                      .arg(Theme::cssColor(Theme::shade(Swatch::Grey, 50)), Theme::cssColor(Theme::shade(Swatch::Grey, 300))));
    m_count->setObjectName(QStringLiteral("messageCount"));
    m_count->setAlignment(Qt::AlignCenter);
    m_count->setStyleSheet(QStringLiteral("QLabel { color: %1; background: %2; border-radius: 10px; font-size: 13px;"
                                          " font-weight: 600; padding: 0 8px; }")
                               .arg(Theme::cssColor(Theme::shade(Swatch::Grey, 800)),
                                    Theme::cssColor(Theme::shade(Swatch::Grey, 200))));
    m_count->setCursor(Qt::PointingHandCursor);
    // A QLabel has no clicked signal, so eventFilter() watches for the mouse release.
    m_count->installEventFilter(this);
    m_count->hide();
}

MessageStrip *MessageStrip::of(const QWidget *near, bool make)
{
    QWidget *window = near ? near->window() : nullptr;
    if (!window)
        return nullptr;
    const QList<MessageStrip *> strips = window->findChildren<MessageStrip *>(QString(), Qt::FindDirectChildrenOnly);
    // A strip the window really keeps wins over an unseen one, even if the unseen one was made
    // first.
    for (MessageStrip *strip : strips) {
        if (!strip->property(kUnseen).toBool())
            return strip;
    }
    // An unseen strip made earlier is used again, so the window's messages stay together. With no
    // strip at all and make false, value(0) gives null.
    if (!strips.isEmpty() || !make)
        return strips.value(0);
    auto *unseen = new MessageStrip(window);
    // The mark keeps this strip out of keptBy(), which then reports no height for it, and lets
    // of() prefer a real one.
    unseen->setProperty(kUnseen, true);
    unseen->hide();
    return unseen;
}

int MessageStrip::keptBy(const QWidget *window)
{
    if (!window)
        return 0;
    for (const MessageStrip *strip : window->findChildren<MessageStrip *>(QString(), Qt::FindDirectChildrenOnly)) {
        if (!strip->property(kUnseen).toBool())
            return kHeight;
    }
    return 0;
}

void MessageStrip::showAlertsOf(AlertStack &stack)
{
    // The handlers go through this guarded pointer, not the reference, which may no longer be
    // valid when a close mark is clicked. It holds a single stack, so a second call would point
    // the handlers of the first at the new one.
    m_stack = &stack;
    stack.setOverlay(this);
    connect(&stack, &AlertStack::alertShown, this, [this](const QString &id) {
        if (!m_stack)
            return;
        const MessageData data = m_stack->message(id);
        auto *message = new StripMessage(data.title, data.message,
                                         m_stack->isError(id) ? MessageKind::Error : MessageKind::Warning);
        message->setObjectName(QStringLiteral("toast"));
        message->setProperty("alertId", id);
        m_alerts.insert(id, message);
        // By hand it goes at once; its time up, once it is no longer read.
        connect(message, &StripMessage::closeClicked, this, [this, id, message] {
            // Taken out of the hash before the stack is told, so that an alertRemoved for this id
            // finds nothing to expire.
            m_alerts.remove(id);
            remove(message);
            if (m_stack)
                m_stack->removeAlert(id);
        });
        add(message);
    });
    connect(&stack, &AlertStack::alertRemoved, this, [this](const QString &id) {
        // From here alert() returns null for the id, although the message may stay up a while if
        // it is cut or being read.
        if (StripMessage *message = m_alerts.take(id))
            expire(message);
    });
}

void MessageStrip::add(StripMessage *message)
{
    // Reparenting leaves the message hidden; arrange() shows it if there is room. A message must
    // be added only once, or it would be listed and connected twice.
    message->setParent(this);
    m_messages.append(message);
    connect(message, &StripMessage::wholeRequested, this, [this, message] { openWhole({message}, message); });
    arrange();
}

void MessageStrip::remove(StripMessage *message)
{
    if (!message)
        return;
    // The object lives until the event loop deletes it, so the guarded pointers do not clear yet;
    // left in the list, it would be shown again by arrange(). It leaves m_expired before the panel
    // drops it, so releaseExpired() cannot pick it up a second time.
    m_messages.removeAll(message);
    m_expired.removeAll(message);
    if (m_whole)
        m_whole->drop(message);
    message->hide();
    // Deleted later and not at once, because this can run inside a signal of the message itself,
    // as when its close mark is clicked.
    message->deleteLater();
    arrange();
}

void MessageStrip::expire(StripMessage *message)
{
    // A message already removed but not yet deleted can still arrive here from its timer; it is no
    // longer listed, so nothing happens.
    if (!message || !m_messages.contains(message))
        return;
    // A message being read is set aside in m_expired, once, and goes through releaseExpired() when
    // the panel closes.
    if (isRead(message)) {
        if (!m_expired.contains(message))
            m_expired.append(message);
        return;
    }
    // A cut message has more to read, and its mark to reach: it stays a while longer.
    if (message->isCut() && !message->property("lingered").toBool()) {
        // The property allows the delay once: the first call sets it and returns, and the call
        // 4000 ms later goes on to remove(), unless the message is then being read. With the
        // message as its context, the timer does not fire after the message is deleted.
        message->setProperty("lingered", true);
        QTimer::singleShot(kMoreTimeMs, message, [this, message] { expire(message); });
        return;
    }
    remove(message);
}

bool MessageStrip::isRead(const StripMessage *message) const
{
    return m_whole && m_whole->shows(message);
}

void MessageStrip::releaseExpired()
{
    // Works on a copy, because remove() takes entries out of m_expired during the loop.
    const QList<QPointer<StripMessage>> expired = m_expired;
    for (const QPointer<StripMessage> &message : expired) {
        if (message && !isRead(message))
            remove(message);
    }
    m_expired.removeAll(nullptr);
}

void MessageStrip::openWhole(const QList<StripMessage *> &messages, const QWidget *from)
{
    QWidget *window = this->window();
    if (!window || messages.isEmpty())
        return;
    QList<WholeMessagePanel::Message> whole;
    QList<const QObject *> shown;
    for (const StripMessage *message : messages) {
        whole.append({message, message->title(), message->text(), message->kind()});
        shown.append(message);
    }
    // The same messages in the same order, with the panel still open, mean a second click on the
    // same opener, so the panel closes.
    if (m_whole && !m_whole->isHidden() && m_whole->shown() == shown) {
        m_whole->dismiss();
        return;
    }
    // The panel is made on first use and then kept. The window's event filter comes with it, as
    // resizes matter only once there is a panel to place.
    if (!m_whole) {
        m_whole = new WholeMessagePanel(window, this);
        connect(m_whole, &WholeMessagePanel::closed, this, &MessageStrip::releaseExpired);
        window->installEventFilter(this);
    }
    // Remembered so that the panel can be placed again after a resize or a change of direction.
    m_wholeFrom = from;
    m_whole->open(whole);
    // Has to come after open(), since placeWhole() returns at once while the panel is hidden.
    placeWhole();
}

WholeMessagePanel *MessageStrip::wholePanel() const
{
    return m_whole && !m_whole->isHidden() ? m_whole.data() : nullptr;
}

void MessageStrip::placeWhole()
{
    QWidget *window = this->window();
    if (!m_whole || m_whole->isHidden() || !window)
        return;
    // The trailing edge of what opened it, in the window's direction.
    const QWidget *from = m_wholeFrom && m_wholeFrom->isVisible() ? m_wholeFrom.data() : static_cast<const QWidget *>(this);
    // If the opener is gone or out of view, the strip stands in for it.
    const QRect shown(from->mapTo(window, QPoint(0, 0)), from->size());
    // Turns the position into a distance from the leading side. In a right-to-left window 1000 px
    // wide, an opener at x 8 and 200 wide becomes 792 to 991, so its trailing edge is at 992.
    const QRect logical = QStyle::visualRect(window->layoutDirection(), window->rect(), shown);
    // QRect::right() is the last pixel inside, hence the + 1. For the strip itself the gap is
    // taken off, to line up with the edge where the newest message ends.
    m_whole->place(from == this ? logical.right() + 1 - kGap : logical.right() + 1, mapTo(window, QPoint(0, 0)).y());
}

QList<StripMessage *> MessageStrip::counted() const
{
    // arrange() leaves messages out from the oldest on, so the counted ones are the first
    // m_countedOut of the list.
    return messages().mid(0, m_countedOut);
}

QList<StripMessage *> MessageStrip::messages() const
{
    QList<StripMessage *> up;
    for (const QPointer<StripMessage> &message : m_messages) {
        if (message)
            up.append(message);
    }
    return up;
}

QList<StripMessage *> MessageStrip::inView() const
{
    QList<StripMessage *> shown;
    for (StripMessage *message : messages()) {
        // Tests the message's own hidden flag, so a strip that is itself not shown still reports
        // which messages it has room for.
        if (!message->isHidden())
            shown.append(message);
    }
    return shown;
}

void MessageStrip::resizeEvent(QResizeEvent *event)
{
    QFrame::resizeEvent(event);
    arrange();
    placeWhole();
}

void MessageStrip::changeEvent(QEvent *event)
{
    QFrame::changeEvent(event);
    // A change of direction resizes nothing, yet the places are mirrored, so both are worked out
    // again.
    if (event->type() == QEvent::LayoutDirectionChange) {
        arrange();
        placeWhole();
    }
}

bool MessageStrip::eventFilter(QObject *watched, QEvent *event)
{
    // Serves two watched objects: the count, whose click opens the counted messages, and the
    // window. The window matters because a change of its height alone moves the strip without
    // resizing it, which resizeEvent() would not notice.
    if (watched == m_count && event->type() == QEvent::MouseButtonRelease
        && static_cast<QMouseEvent *>(event)->button() == Qt::LeftButton)
        openWhole(counted(), m_count);
    else if (m_whole && watched == window() && event->type() == QEvent::Resize)
        placeWhole();
    return QFrame::eventFilter(watched, event);
}

// Works everything out anew from m_messages, so it can follow an addition, a removal or a resize
// alike. It first chooses what fits, then makes room for the count, and only then hides, places
// and shows.
void MessageStrip::arrange()
{
    m_messages.removeAll(nullptr);
    const QList<StripMessage *> up = messages();
    // A strip 600 px wide has 584 to fill. One narrower than 176 is still treated as having 160,
    // so the newest message keeps a readable width.
    const int room = qMax(kLeastWidth, width() - 2 * kGap);
    // From the newest back, whole, while they fit; the newest always, cut to the room if
    // it must be. What is left over is counted.
    QList<std::pair<StripMessage *, int>> shown;
    int used = 0;
    qsizetype first = up.size();
    // With 584 to fill and widths of 226, 200 and 180 from the newest back, the first two use 226
    // + 8 + 200 = 434; the third would need 622, so it is counted. The loop stops there even if a
    // still older one would fit, which keeps the counted messages an unbroken run of the oldest.
    for (qsizetype i = up.size() - 1; i >= 0; --i) {
        const int whole = up[i]->wholeWidth();
        if (shown.isEmpty()) {
            shown.prepend({up[i], qMin(whole, room)});
        } else if (used + kGap + whole <= room) {
            shown.prepend({up[i], whole});
        } else {
            break;
        }
        used += shown.first().second + (shown.size() > 1 ? kGap : 0);
        first = i;
    }
    m_countedOut = int(first);
    if (m_countedOut > 0) {
        m_count->setText(QStringLiteral("+%1").arg(m_countedOut));
        QStringList texts;
        for (qsizetype i = 0; i < first; ++i)
            texts.append(up[i]->toolTip());
        m_count->setToolTip(texts.join(QLatin1Char('\n')));
        m_count->adjustSize();
        const int counted = m_count->sizeHint().width() + kGap;
        // The count takes the room of the oldest shown beside the newest, else from the newest.
        while (shown.size() > 1 && used + counted > room) {
            // If the room were 460, those 434 and a count taking 44 would be too much: the older
            // message gives back 200 + 8, leaving 226 in use and one more counted.
            used -= shown.first().second + kGap;
            shown.removeFirst();
            ++m_countedOut;
        }
        // Only the newest is left at this point. Filling 584 on its own, it shrinks to 540 beside
        // a count taking 44, but not below kLeastWidth.
        if (used + counted > room)
            shown.first().second = qMax(kLeastWidth, room - counted);
        // Written again because the loop above may have counted out more messages.
        m_count->setText(QStringLiteral("+%1").arg(m_countedOut));
        texts.clear();
        for (qsizetype i = 0; i < m_countedOut; ++i)
            texts.append(up[i]->toolTip());
        m_count->setToolTip(texts.join(QLatin1Char('\n')));
    }
    for (qsizetype i = 0; i < m_countedOut; ++i)
        up[i]->hide();
    // Laid from the trailing end, the newest there; mirrored right to left.
    const int top = (height() - kMessageHeight + 1) / 2;
    // Positions are reckoned left to right and mirrored afterwards. In a strip 600 wide the
    // trailing end is 592: a newest message of 226 starts at 366, the next, 200 wide, ends at 358
    // and starts at 158, and a count would end at 150. Right to left, the newest starts at 8
    // instead.
    int end = width() - kGap;
    for (qsizetype i = shown.size() - 1; i >= 0; --i) {
        auto [message, messageWidth] = shown[i];
        const QRect logical(end - messageWidth, top, messageWidth, kMessageHeight);
        message->setGeometry(QStyle::visualRect(layoutDirection(), rect(), logical));
        message->show();
        end = logical.left() - kGap;
    }
    if (m_countedOut > 0) {
        // At 20 px high, twice the 10 px radius in its style sheet, the count has fully round
        // ends.
        const QSize count(m_count->sizeHint().width(), 20);
        const QRect logical(end - count.width(), (height() - count.height() + 1) / 2, count.width(), count.height());
        m_count->setGeometry(QStyle::visualRect(layoutDirection(), rect(), logical));
        m_count->show();
    } else {
        m_count->hide();
    }
}
