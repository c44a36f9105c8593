/*
 * Joins a text field with a floating list of matches. Typing restarts a short timer; when it
 * fires, runFilter() recomputes the matches, and matchCount(), matchText() or matchRow() describe
 * them to the list. The list is a card placed on the window itself, built by openDropdown(),
 * filled by rebuildList() and set beside the field by placeList(). m_open stays true while the
 * closing animation plays and m_closing marks that stretch, so code that wants a usable list tests
 * both. Choosing a row goes through selectRow() to choose().
 */
#include "widgets/searchable_dropdown.h"

#include "l10n/s.h"
#include "utils/plain_text.h"
#include "widgets/theme.h"
#include "widgets/glyphs.h"
#include "widgets/line_icons.h"
#include "widgets/overlay_dialog.h"
#include "widgets/pointer_press.h"

#include <QAbstractSpinBox>
#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QEvent>
#include <QFrame>
#include <QGraphicsOpacityEffect>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPlainTextEdit>
#include <QScrollArea>
#include <QStyle>
#include <QTextEdit>
#include <QTimer>
#include <QVBoxLayout>
#include <QVariantAnimation>

#include <algorithm>

namespace {

// Hears every press of the application while the list is open.
class PressWatch : public QObject
{
public:
    PressWatch(QObject *parent, std::function<void(QObject *)> onPress) : QObject(parent), m_onPress(std::move(onPress)) {}

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        // Judged where it landed: handed on to the window, a press on the list (its "No
        // results") was taken for one beside it.
        if (event->type() == QEvent::MouseButtonPress && PointerPress::landedOn(watched, event))
            m_onPress(watched);
        // The press is never swallowed, so the widget under it still acts on it.
        return false;
    }

private:
    std::function<void(QObject *)> m_onPress;
};

// One row of the list: hover tint, a click chooses it.
class DropdownRow : public QFrame
{
public:
    DropdownRow(int index, std::function<void(int)> onHover, std::function<void(int)> onClick)
        : m_index(index), m_onHover(std::move(onHover)), m_onClick(std::move(onClick))
    {
        setObjectName(QStringLiteral("dropdownRow"));
        setFocusPolicy(Qt::NoFocus);
        setCursor(Qt::PointingHandCursor);
        setMinimumHeight(SearchableDropdown::kRowHeight);
        setHovered(false);
    }

    // The divider above a row is the row's own top edge: the rows together are exactly
    // their heights, and the list that holds them needs no scroll bar.
    void setHovered(bool hovered)
    {
        // Row 0 gets no top border, so the list does not begin with a divider.
        setStyleSheet(QStringLiteral("QFrame#dropdownRow { background: %1; border: none; %2 }")
                          .arg(hovered ? Theme::cssColor(QColor(0, 0, 0, 10)) : QStringLiteral("transparent"),
                               m_index > 0 ? QStringLiteral("border-top: 1px solid %1;")
                                                 .arg(Theme::cssColor(Theme::shade(Theme::Swatch::Grey, 200)))
                                           : QString()));
    }

protected:
    void enterEvent(QEnterEvent *) override { m_onHover(m_index); }
    // -1 stands for no row: highlightRow() then clears the tint from all of them.
    void leaveEvent(QEvent *) override { m_onHover(-1); }
    void mouseReleaseEvent(QMouseEvent *event) override
    {
        // Only a release inside the row chooses it, so dragging off the row before letting go
        // cancels the click.
        if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint()))
            m_onClick(m_index);
    }
    // Accepting the press makes the row the receiver of the release that follows; an ignored press
    // would pass to the parent and the click would be lost.
    void mousePressEvent(QMouseEvent *event) override { event->accept(); }

private:
    int m_index;
    std::function<void(int)> m_onHover;
    std::function<void(int)> m_onClick;
};

QString defaultFieldStyle()
{
    // The focused border is a pixel thicker and the padding a pixel smaller (1 + 9 = 2 + 8), so
    // the text does not shift when the field gains focus.
    return QStringLiteral("QLineEdit { background: white; border: 1px solid %1; border-radius: 8px; padding: 9px 10px;"
                          " font-size: 14px; }"
                          "QLineEdit:focus { border: 2px solid %2; padding: 8px 9px; }")
        .arg(Theme::cssColor(Theme::shade(Theme::Swatch::Grey, 300)), Theme::cssColor(Theme::primary));
}

} // namespace

int SearchableDropdown::estimatedHeight(int matchCount, int rowHeight)
{
    // Room for the "No results" row, which stands in for the matches when there are none.
    if (matchCount <= 0)
        return 80;
    rowHeight = std::max(rowHeight, kRowHeight);
    // The 16 is the space above and below the rows. With rows of 48 pixels, three matches that all
    // fit need 3 * 48 + 16 = 160; the 32 added further down is the height of the "+N more" line.
    int height = std::min(matchCount, kMaxRows) * rowHeight + 16;
    if (matchCount > kMaxRows)
        height += 32;
    // Taller rows raise the limit with them: the list holds as many rows either way.
    return std::min(height, kMaxListHeight * rowHeight / kRowHeight);
}

// Goes above only when the list does not fit below and does fit above. In a window 600 high
// without insets, a field 40 high at 400 leaves 144 below and 384 above, so a list of 160 opens
// above. When it fits on neither side it stays below.
bool SearchableDropdown::opensAbove(int fieldTop, int fieldHeight, int windowHeight, int estimated, int topInset,
                                    int bottomInset)
{
    const int below = windowHeight - fieldTop - fieldHeight - bottomInset - 16;
    const int above = fieldTop - topInset - 16;
    return estimated > below && estimated <= above;
}

QString SearchableDropdown::moreText(int matchCount)
{
    if (matchCount <= kMaxRows)
        return QString();
    const QString count = QStringLiteral("+") + QString::number(matchCount - kMaxRows);
    return S::t(count + QStringLiteral(" more"), count + QStringLiteral(" أخرى"));
}

QString SearchableDropdown::highlighted(const QString &text, const QString &query)
{
    // The match is looked for in lower-cased copies, and its position is then used in the original
    // text. For "Blue Pen" and "pe" it is 5, so "Pe" is marked with its own capital kept. Only the
    // first occurrence is marked.
    const QString needle = query.toLower();
    const int at = needle.isEmpty() ? -1 : text.toLower().indexOf(needle);
    // Lower-casing keeps the length for the scripts the program shows; guard anyway.
    if (at < 0 || at + needle.size() > text.size())
        return text.toHtmlEscaped();
    QColor tint = Theme::primary;
    tint.setAlpha(38);
    // The three pieces are escaped one by one because the label shows rich text: a name holding
    // "<" or "&" must appear as written, and escaping the joined string would destroy the span.
    return text.left(at).toHtmlEscaped() + QStringLiteral("<span style=\"font-weight:700; background-color:%1;\">")
               .arg(tint.name(QColor::HexArgb))
        + text.mid(at, needle.size()).toHtmlEscaped() + QStringLiteral("</span>")
        + text.mid(at + needle.size()).toHtmlEscaped();
}

SearchableDropdown::SearchableDropdown(QWidget *parent)
    : QWidget(parent)
    , m_label(new QLabel(this))
    , m_field(new QLineEdit(this))
    , m_searchTimer(new QTimer(this))
    , m_focusTimer(new QTimer(this))
    , m_animation(new QVariantAnimation(this))
{
    setObjectName(QStringLiteral("searchableDropdown"));
    m_label->setObjectName(QStringLiteral("dropdownLabel"));
    m_label->setStyleSheet(Theme::css(Theme::TextStyle::LabelMedium));
    m_label->hide();
    m_field->setObjectName(QStringLiteral("dropdownField"));
    m_field->setStyleSheet(defaultFieldStyle());
    m_field->installEventFilter(this);

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(4);
    layout->addWidget(m_label);
    layout->addWidget(m_field);

    m_clearAction = m_field->addAction(Glyphs::icon(Glyph::Close, Theme::shade(Theme::Swatch::Grey, 600), 20),
                                       QLineEdit::TrailingPosition);
    m_clearAction->setObjectName(QStringLiteral("dropdownClear"));
    m_clearAction->setVisible(false);
    connect(m_clearAction, &QAction::triggered, this, [this] { clearSelection(); });

    m_searchTimer->setSingleShot(true);
    m_searchTimer->setInterval(kSearchDelayMs);
    m_searchTimer->setObjectName(QStringLiteral("dropdownSearchTimer"));
    connect(m_searchTimer, &QTimer::timeout, this, [this] { onSearchTimer(); });
    m_focusTimer->setSingleShot(true);
    m_focusTimer->setInterval(kFocusLossDelayMs);
    // Focus that returns before the timer fires leaves the list as it is. The waiting search is
    // settled as part of closing, or it would fire later on a field the user has left.
    connect(m_focusTimer, &QTimer::timeout, this, [this] {
        if (m_field->hasFocus())
            return;
        settleSearch();
        closeDropdown();
    });
    // The signal also comes from setText(), so changes made by the code itself are told from
    // typing by m_quiet.
    connect(m_field, &QLineEdit::textChanged, this, [this] { onTextChanged(); });

    m_animation->setDuration(kAnimationMs);
    m_animation->setStartValue(0.0);
    m_animation->setEndValue(1.0);
    m_animation->setEasingCurve(QEasingCurve::OutCubic);
    connect(m_animation, &QVariantAnimation::valueChanged, this,
            [this](const QVariant &value) { applyAnimation(value.toReal()); });
    // The card goes only once a backward run has ended with m_closing still set. A list reopened
    // in the meantime has cleared m_closing and runs forward, so it keeps its card.
    connect(m_animation, &QVariantAnimation::finished, this, [this] {
        if (m_animation->direction() == QAbstractAnimation::Backward && m_closing) {
            m_closing = false;
            removeOverlay();
            m_open = false;
        }
    });
}

// The card belongs to the window, not to this widget, so it would outlive the control if it were
// not removed here.
SearchableDropdown::~SearchableDropdown()
{
    m_field->removeEventFilter(this);
    m_searchTimer->stop();
    m_animation->stop();
    removeOverlay();
}

void SearchableDropdown::setHintText(const QString &hint)
{
    m_field->setPlaceholderText(hint);
}

void SearchableDropdown::setLabelText(const QString &label)
{
    m_labelText = label;
    m_label->setText(label);
    m_label->setVisible(!label.isEmpty());
}

void SearchableDropdown::setPrefixIcon(const QIcon &icon)
{
    // removeAction() only detaches the action from the field, so the old one is deleted as well. A
    // null icon leaves the field without a prefix.
    if (m_prefixAction) {
        m_field->removeAction(m_prefixAction);
        delete m_prefixAction;
        m_prefixAction = nullptr;
    }
    if (!icon.isNull())
        m_prefixAction = m_field->addAction(icon, QLineEdit::LeadingPosition);
}

void SearchableDropdown::setFieldStyleSheet(const QString &styleSheet)
{
    // An empty style sheet brings back the default look.
    m_customStyle = !styleSheet.isEmpty();
    m_field->setStyleSheet(m_customStyle ? styleSheet : defaultFieldStyle());
}

QString SearchableDropdown::text() const
{
    return m_field->text();
}

int SearchableDropdown::shownRowCount() const
{
    // A list that is closing still counts its rows, since m_open turns false only at the end of
    // the animation.
    return m_open ? std::min(matchCount(), kMaxRows) : 0;
}

QFrame *SearchableDropdown::listCard() const
{
    return m_card;
}

void SearchableDropdown::retranslate()
{
    // A closed list needs nothing here: its texts are made anew when it opens.
    if (m_open && !m_closing)
        rebuildList();
}

void SearchableDropdown::refilter()
{
    // The order matters: the new match count decides the height and the side, and rebuildList()
    // relies on both when it places the card and the "+N more" line.
    runFilter(m_field->text());
    if (m_open && !m_closing) {
        calculatePosition();
        rebuildList();
    }
}

void SearchableDropdown::setFieldTextQuietly(const QString &text)
{
    m_quiet = true;
    m_field->setText(text);
    m_quiet = false;
    // Text put in by the code is not a search, so Enter must not pick the first match for it.
    m_typed = false;
    // Called here as well because setText() with an unchanged text emits no signal, while the
    // selection behind the button may have changed.
    updateClearButton();
}

void SearchableDropdown::showSelection()
{
    setFieldTextQuietly(selectionText());
}

void SearchableDropdown::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    // Only the first show fills the field; when the control is hidden and shown again, it keeps
    // what was typed.
    if (!m_initialised) {
        m_initialised = true;
        showSelection();
    }
}

bool SearchableDropdown::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_field) {
        switch (event->type()) {
        case QEvent::FocusIn:
            m_focusTimer->stop();
            // With an empty field, hasItems() decides whether focus alone opens the list;
            // openDropdown() still refuses when nothing matches.
            if (!m_field->text().isEmpty() || hasItems())
                openDropdown();
            break;
        case QEvent::FocusOut:
            m_focusTimer->start();
            break;
        case QEvent::MouseButtonPress:
            // A click in a field that already has the focus brings no FocusIn, so the press itself
            // reopens a list closed with Escape.
            if (!m_open && matchCount() > 0)
                openDropdown();
            break;
        case QEvent::KeyPress:
            // Keys that handleKey() uses stop here; the rest go on to the field for editing.
            if (handleKey(static_cast<QKeyEvent *>(event)))
                return true;
            break;
        default:
            break;
        }
    } else if (m_card && watched == m_card->parentWidget() && event->type() == QEvent::Resize) {
        // The rectangles kept by fieldsBeside() are in window coordinates and go stale when the
        // window lays itself out again. A new height can also change the side the list takes.
        m_fieldsBeside.reset();
        calculatePosition();
        placeList();
    } else if (m_card && (event->type() == QEvent::Move || event->type() == QEvent::Resize
                           || event->type() == QEvent::Show || event->type() == QEvent::Hide)) {
        // The field moved within the window (a scrolled or resized ancestor): follow it.
        m_fieldsBeside.reset();
        // The list keeps its side while the field moves; only its position and visibility are
        // brought up to date.
        placeList();
    }
    return QWidget::eventFilter(watched, event);
}

void SearchableDropdown::onTextChanged()
{
    updateClearButton();
    if (m_quiet)
        return;
    // A pasted text keeps no control characters: they would stay invisible in the field
    // and find nothing.
    const QString text = m_field->text();
    if (PlainText::hasControl(text)) {
        // Worked out from the old text, before setText() moves the cursor to the end. m_quiet
        // keeps the change made here from entering this method a second time.
        const int cursor = PlainText::keptBefore(text, m_field->cursorPosition());
        m_quiet = true;
        m_field->setText(PlainText::clean(text));
        m_field->setCursorPosition(cursor);
        m_quiet = false;
    }
    m_typed = true;
    // Starting a running timer begins its wait again, so the search runs kSearchDelayMs after the
    // last edit and not once per key.
    m_searchTimer->start();
}

bool SearchableDropdown::handleKey(QKeyEvent *event)
{
    const int key = event->key();
    // A list that is closing counts as closed, so an arrow key reopens it and Escape passes on to
    // whatever else listens for it.
    const bool listed = m_open && !m_closing;
    switch (key) {
    case Qt::Key_Escape:
        // Escape closes the list, and does nothing more.
        if (!listed)
            return false;
        closeDropdown();
        return true;
    case Qt::Key_Down:
    case Qt::Key_Up: {
        // A waiting search runs first, so that the arrows move over the matches of the text now in
        // the field.
        if (m_searchTimer->isActive()) {
            m_searchTimer->stop();
            onSearchTimer();
        }
        if (!listed) {
            openDropdown();
            // The key that opens the list highlights nothing yet. With no matches there is no list
            // to open, and the key is left to the field.
            return matchCount() > 0;
        }
        const int rows = std::min(matchCount(), kMaxRows);
        if (rows == 0)
            return true;
        // With five rows and none highlighted, Down goes to row 0 and Up to row 4. The clamp below
        // stops at the ends: Down on row 4 stays there and does not wrap round.
        int next = m_hoveredIndex < 0 ? (key == Qt::Key_Down ? 0 : rows - 1)
                                      : m_hoveredIndex + (key == Qt::Key_Down ? 1 : -1);
        highlightRow(std::clamp(next, 0, rows - 1));
        return true;
    }
    case Qt::Key_Return:
    case Qt::Key_Enter: {
        // The highlighted row, or the first match of a text typed since the list last
        // showed a choice; otherwise Enter is left to others.
        const bool pending = m_searchTimer->isActive();
        if (pending) {
            m_searchTimer->stop();
            // Rebuilding an open list drops its highlight, so Enter on a search still waiting
            // takes the first match of the new text and not a row highlighted for the old one.
            refilter();
        }
        // A pending search is enough even when no list is showing: text typed quickly and followed
        // by Enter, as a scanner does it, still chooses its first match.
        if (!(listed || pending) || matchCount() == 0)
            return false;
        if (m_hoveredIndex >= 0 && m_hoveredIndex < matchCount()) {
            selectRow(m_hoveredIndex);
            return true;
        }
        if (m_typed) {
            selectRow(0);
            return true;
        }
        return false;
    }
    default:
        return false;
    }
}

void SearchableDropdown::pressedElsewhere(QObject *target)
{
    auto *widget = qobject_cast<QWidget *>(target);
    // Presses in other windows do not concern the list.
    if (!widget || !m_card || widget->window() != m_card->window())
        return;
    // The field and the buttons inside it handle their own presses; closing here would work
    // against the opening in eventFilter().
    if (widget == m_field || m_field->isAncestorOf(widget))
        return;
    if (widget == m_card || m_card->isAncestorOf(widget)) {
        // "No results" holds nothing to pick: a click on it puts it away, and the field
        // keeps the keys (the window took them with the press) for the name typed again.
        if (matchCount() == 0) {
            settleSearch();
            closeDropdown();
            m_field->setFocus(Qt::MouseFocusReason);
        }
        return;
    }
    // What was clicked does what it does (a button opens its dialog); the list goes, and
    // so does the focus unless the click gave it to something else, so that the keys
    // typed next (a scanner's) reach the screen.
    if (m_field->hasFocus())
        m_field->clearFocus();
    settleSearch();
    closeDropdown();
}

void SearchableDropdown::onSearchTimer()
{
    // An open list is rebuilt even when nothing matches and then shows "No results"; a closed one
    // opens only when there is something to show.
    refilter();
    if (!m_open && matchCount() > 0)
        openDropdown();
}

void SearchableDropdown::settleSearch()
{
    // A search still waiting for the typing to pause would open the list again once it
    // ran: it runs now, and the list stays closed.
    if (!m_searchTimer->isActive())
        return;
    m_searchTimer->stop();
    runFilter(m_field->text());
}

void SearchableDropdown::clearSelection()
{
    // A search still waiting would otherwise run after the clearing.
    m_searchTimer->stop();
    setFieldTextQuietly(QString());
    // The control may be destroyed during clearRequested(), so no member is touched after it until
    // this pointer has been checked.
    QPointer<SearchableDropdown> self(this);
    clearRequested();
    if (!self)
        return;
    runFilter(QString());
    if (m_open && !m_closing) {
        calculatePosition();
        rebuildList();
    }
    // Read before setFocus(), which would make the answer useless.
    const bool hadFocus = m_field->hasFocus();
    m_field->setFocus(Qt::OtherFocusReason);
    // Focusing an already focused field gives no focus event: open as gaining it would.
    if (hadFocus && hasItems())
        openDropdown();
    // Asked again because the first update, made with the text, came before clearRequested() and
    // could still see the old selection.
    updateClearButton();
}

void SearchableDropdown::updateClearButton()
{
    m_clearAction->setVisible(!m_field->text().isEmpty() || hasSelection());
}

void SearchableDropdown::openDropdown()
{
    if (m_closing) {
        // Reopened while the closing animation plays: turn it round.
        m_closing = false;
        // A running animation that changes direction goes on from its current value, so the card
        // neither jumps nor has to be built again.
        m_animation->setDirection(QAbstractAnimation::Forward);
        if (m_animation->state() != QAbstractAnimation::Running)
            m_animation->start();
        return;
    }
    if (m_open || matchCount() == 0)
        return;
    QWidget *host = window();
    if (!host)
        return;
    // Rectangles kept from an earlier opening may no longer be true, and calculatePosition() reads
    // them next.
    m_fieldsBeside.reset();
    calculatePosition();
    m_open = true;
    removeOverlay();
    // As a child of the window the card can lie over the widgets around the field and is not
    // clipped by the field's own parents.
    m_card = new QFrame(host);
    host->installEventFilter(this);
    // A press anywhere else in the window closes the list and goes where it was aimed.
    qApp->installEventFilter(new PressWatch(m_card, [this](QObject *target) { pressedElsewhere(target); }));
    // The field moves in the window whenever one of its ancestors moves, for instance when a page
    // is scrolled, so the whole chain up to the window is watched. removeOverlay() walks the same
    // chain to undo this.
    for (QWidget *w = parentWidget(); w && w != host; w = w->parentWidget())
        w->installEventFilter(this);

    m_card->setObjectName(QStringLiteral("dropdownCard"));
    m_card->setStyleSheet(QStringLiteral("QFrame#dropdownCard { background: white; border: 1px solid %1;"
                                         " border-radius: 8px; }")
                              .arg(Theme::cssColor(Theme::shade(Theme::Swatch::Grey, 300))));
    auto *effect = new QGraphicsOpacityEffect(m_card);
    effect->setOpacity(0.0);
    m_card->setGraphicsEffect(effect);
    rebuildList();
    m_card->raise();
    placeList();
    // The last closing left the direction backward, so it is set before the start.
    m_animation->setDirection(QAbstractAnimation::Forward);
    m_animation->start();
}

void SearchableDropdown::closeDropdown()
{
    if (!m_open || m_closing)
        return;
    // Closing only begins here: the card and m_open last until the animation's finished handler.
    // An opening still under way turns round from where it stands.
    m_closing = true;
    m_hoveredIndex = -1;
    m_animation->setDirection(QAbstractAnimation::Backward);
    if (m_animation->state() != QAbstractAnimation::Running)
        m_animation->start();
}

void SearchableDropdown::removeOverlay()
{
    if (m_card) {
        if (QWidget *host = m_card->parentWidget()) {
            host->removeEventFilter(this);
            for (QWidget *w = parentWidget(); w && w != host; w = w->parentWidget())
                w->removeEventFilter(this);
        }
        // Deleting the card also deletes the PressWatch, its child, which ends the watch over the
        // application's presses. The rows' layout goes too, hence the pointer reset below.
        delete m_card.data();
    }
    m_card = nullptr;
    m_rowsLayout = nullptr;
}

void SearchableDropdown::calculatePosition()
{
    QWidget *host = window();
    // Before the field has been laid out its geometry means nothing, so the earlier height and
    // side are kept.
    if (!host || m_field->width() <= 0 || !m_field->testAttribute(Qt::WA_WState_Created))
        return;
    m_estimated = estimatedHeight(matchCount(), m_rowHeight);
    const QPoint origin = m_field->mapTo(host, QPoint(0, 0));
    const int top = origin.y();
    m_showAbove = opensAbove(top, m_field->height(), host->height(), m_estimated);
    // The list covers no field it does not belong to (the Discount field under the
    // customer's): where the side it takes would stand over one and the other side, with
    // room for it, over none, it takes the other; a list that shrank to "No results"
    // stays on the side it opened on when that side covers nothing.
    const QRect below(origin.x(), top + m_field->height() + 8, m_field->width(), m_estimated);
    // Both rectangles match where placeList() puts the card at the end of its slide, 8 pixels away
    // from the field.
    const QRect above(origin.x(), top - m_estimated - 8, m_field->width(), m_estimated);
    // For a field 40 high at 300 in a window of 700 and a list of 160, below covers 348 to 508 and
    // above 132 to 292. Below has room and is the first choice, but if another field stands at 360
    // and none above, the list goes above.
    const bool roomAbove = m_estimated <= top - 16;
    const bool roomBelow = m_estimated <= host->height() - top - m_field->height() - 16;
    if (!m_showAbove && roomAbove && coversAField(below) && !coversAField(above))
        m_showAbove = true;
    else if (m_showAbove && roomBelow && coversAField(above) && !coversAField(below))
        m_showAbove = false;
}

bool SearchableDropdown::coversAField(const QRect &place)
{
    const std::vector<QRect> &fields = fieldsBeside();
    return std::any_of(fields.begin(), fields.end(), [&place](const QRect &field) { return field.intersects(place); });
}

const std::vector<QRect> &SearchableDropdown::fieldsBeside()
{
    // The search through the window's widgets is done once and kept until an opening, a resize or
    // a move resets it.
    if (m_fieldsBeside)
        return *m_fieldsBeside;
    QWidget *host = window();
    // The fields beside it: those of its own dialog, or of the screen when it is on one.
    const auto layerOf = [host](const QWidget *widget) -> const QWidget * {
        for (const QWidget *w = widget; w && w != host; w = w->parentWidget())
            if (qobject_cast<const OverlayDialog *>(w))
                return w;
        return host;
    };
    // A dialog lies over the screen inside the same window, so fields of another layer are left
    // out: covering one of those does not hinder the user here.
    const QWidget *layer = layerOf(this);
    // Filled in place, so that a window without other fields is remembered too, as an empty list.
    std::vector<QRect> &fields = m_fieldsBeside.emplace();
    for (const QWidget *widget : host->findChildren<QWidget *>()) {
        const bool field = qobject_cast<const QLineEdit *>(widget) || qobject_cast<const QAbstractSpinBox *>(widget)
                           || qobject_cast<const QTextEdit *>(widget) || qobject_cast<const QPlainTextEdit *>(widget)
                           || qobject_cast<const QComboBox *>(widget);
        // Its own field, the card's contents, and fields hidden or disabled do not count: nobody
        // can be typing in them beside the open list.
        if (!field || widget == m_field || isAncestorOf(widget) || (m_card && m_card->isAncestorOf(widget))
            || !widget->isVisible() || !widget->isEnabled() || layerOf(widget) != layer)
            continue;
        fields.emplace_back(widget->mapTo(host, QPoint(0, 0)), widget->size());
    }
    return fields;
}

void SearchableDropdown::rebuildList()
{
    if (!m_card)
        return;
    // The old layout has to go first, since a widget that still has a layout does not accept
    // another. Deleting a layout leaves its widgets alive, so the loop below deletes those.
    delete m_card->layout();
    // Direct children only: deleting one deletes everything inside it, and a list of all
    // descendants would then hold dead pointers. The PressWatch is no widget and stays.
    for (QWidget *child : m_card->findChildren<QWidget *>(Qt::FindDirectChildrenOnly))
        delete child;
    m_rowsLayout = nullptr;
    m_hoveredIndex = -1;

    // With the card's 1-pixel border, 8 pixels above and below: the estimated height
    // leaves each row its 48 pixels (1, 8, 1, 8 left them 46 and a scroll bar).
    auto *layout = new QVBoxLayout(m_card);
    layout->setContentsMargins(0, 7, 0, 7);
    layout->setSpacing(0);
    const int count = matchCount();
    // Reached when an open list loses its last match. m_rowsLayout stays null on this path, which
    // turns highlightRow() into a no-op.
    if (count == 0) {
        auto *row = new QWidget;
        row->setObjectName(QStringLiteral("noResults"));
        auto *rowLayout = new QHBoxLayout(row);
        rowLayout->setContentsMargins(16, 12, 16, 12);
        auto *icon = new QLabel;
        icon->setPixmap(LineIcons::pixmap(LineIcon::SearchOff, Theme::shade(Theme::Swatch::Grey, 500), 20));
        auto *text = new QLabel(S::t("No results found", "لا توجد نتائج"));
        text->setObjectName(QStringLiteral("noResultsText"));
        text->setStyleSheet(QStringLiteral("color: %1; border: none;").arg(Theme::cssColor(Theme::shade(Theme::Swatch::Grey, 600))));
        rowLayout->addWidget(icon);
        rowLayout->addWidget(text, 1);
        layout->addWidget(row);
        placeList();
        return;
    }

    QLabel *more = nullptr;
    if (count > kMaxRows) {
        more = new QLabel(moreText(count));
        more->setObjectName(QStringLiteral("dropdownMore"));
        more->setAlignment(Qt::AlignCenter);
        more->setFixedHeight(32);
        more->setStyleSheet(QStringLiteral("color: %1; font-style: italic; border: none;")
                                .arg(Theme::cssColor(Theme::shade(Theme::Swatch::Grey, 600))));
    }
    auto *scroll = new QScrollArea;
    scroll->setObjectName(QStringLiteral("dropdownScroll"));
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setWidgetResizable(true);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    scroll->setFocusPolicy(Qt::NoFocus);
    scroll->setStyleSheet(QStringLiteral("QScrollArea { background: transparent; border: none; }"));
    auto *rows = new QWidget;
    rows->setObjectName(QStringLiteral("dropdownRows"));
    rows->setStyleSheet(QStringLiteral("QWidget#dropdownRows { background: white; }"));
    m_rowsLayout = new QVBoxLayout(rows);
    m_rowsLayout->setContentsMargins(0, 0, 0, 0);
    m_rowsLayout->setSpacing(0);
    const int shown = std::min(count, kMaxRows);
    QList<QWidget *> built;
    for (int i = 0; i < shown; ++i) {
        built.append(buildRow(i));
        m_rowsLayout->addWidget(built.back());
    }
    m_rowsLayout->addStretch(1);
    scroll->setWidget(rows);
    layout->addWidget(scroll, 1);

    // Every row as tall as the tallest content asks (a caller's row of two lines, a
    // larger script), never under kRowHeight; the list and its placement follow.
    rows->ensurePolished();
    int rowHeight = kRowHeight;
    for (QWidget *row : std::as_const(built))
        rowHeight = std::max(rowHeight, row->sizeHint().height());
    // With content asking for 40 and 56 pixels and a kRowHeight of 48, both rows become 56 high.
    for (QWidget *row : std::as_const(built))
        row->setFixedHeight(rowHeight);
    // The place was worked out with the former row height. It is done again before the "+N more"
    // line goes in, because a taller list may change sides.
    if (rowHeight != m_rowHeight) {
        m_rowHeight = rowHeight;
        calculatePosition();
    }
    // The line stands at the end away from the field: first when the list is above, after the
    // scroll area when it is below.
    if (more)
        layout->insertWidget(m_showAbove ? 0 : 1, more);
    placeList();
}

QWidget *SearchableDropdown::buildRow(int index)
{
    auto *row = new DropdownRow(
        index, [this](int hovered) { highlightRow(hovered); }, [this](int chosen) { selectRow(chosen); });
    // highlightRow() reads this to tell the rows apart.
    row->setProperty("rowIndex", index);
    auto *layout = new QHBoxLayout(row);
    layout->setContentsMargins(16, 12, 16, 12);
    layout->setSpacing(8);
    // A null widget means the caller has no content of its own for this match, and the plain text
    // row below is built.
    if (QWidget *content = matchRow(index)) {
        // The caller's content brings its own margins: a row of two lines keeps its room.
        layout->setContentsMargins(16, 4, 16, 4);
        layout->addWidget(content, 1);
        return row;
    }
    auto *text = new QLabel(highlighted(matchText(index), m_field->text()));
    // At the start side of the interface, whatever the script of the text.
    text->setAlignment(QStyle::visualAlignment(QApplication::layoutDirection(), Qt::AlignLeft | Qt::AlignVCenter)
                       | Qt::AlignAbsolute);
    text->setObjectName(QStringLiteral("dropdownRowText"));
    text->setTextFormat(Qt::RichText);
    text->setStyleSheet(QStringLiteral("font-size: 14px; border: none; background: transparent;"));
    // The label lets the mouse through, so hover, press and release reach the row itself.
    text->setAttribute(Qt::WA_TransparentForMouseEvents);
    layout->addWidget(text, 1);
    // Only plain text rows get the mark; a row with the caller's content has returned above.
    if (matchIsSelected(index)) {
        auto *check = new QLabel;
        check->setObjectName(QStringLiteral("dropdownRowCheck"));
        check->setPixmap(Glyphs::pixmap(Glyph::Check, Theme::primary, 18));
        check->setAttribute(Qt::WA_TransparentForMouseEvents);
        layout->addWidget(check);
    }
    return row;
}

void SearchableDropdown::highlightRow(int index)
{
    m_hoveredIndex = index;
    if (!m_rowsLayout)
        return;
    // The cast relies on the object name: no other frame among the rows may be called
    // "dropdownRow".
    for (auto *r : m_rowsLayout->parentWidget()->findChildren<QFrame *>(QStringLiteral("dropdownRow")))
        static_cast<DropdownRow *>(r)->setHovered(r->property("rowIndex").toInt() == index);
}

void SearchableDropdown::placeList()
{
    if (!m_card)
        return;
    QWidget *host = m_card->parentWidget();
    const bool laidOut = m_field->width() > 0 && m_field->testAttribute(Qt::WA_WState_Created);
    const int width = laidOut ? m_field->width() : 200;
    const int height = laidOut ? m_field->height() : 56;
    const QPoint origin = m_field->mapTo(host, QPoint(0, 0));
    const int y = m_showAbove ? origin.y() - (m_estimated + 8) : origin.y() + height + 8;
    // Without a current value the card is placed as if the animation had ended.
    const qreal progress = m_animation->currentValue().isValid() ? m_animation->currentValue().toReal() : 1.0;
    // The card starts a tenth of its height nearer the field and slides away from it. At the start
    // of a 160 pixel list that is 16 pixels: down for a list above, up for one below.
    const int slide = qRound((1.0 - progress) * m_estimated / 10.0) * (m_showAbove ? 1 : -1);
    m_card->setGeometry(origin.x(), y + slide, width, m_estimated);
    m_card->setVisible(m_field->isVisible());
}

void SearchableDropdown::applyAnimation(qreal value)
{
    // Nothing to fade or move once the card is gone.
    if (!m_card)
        return;
    if (auto *effect = qobject_cast<QGraphicsOpacityEffect *>(m_card->graphicsEffect()))
        effect->setOpacity(value);
    placeList();
}

void SearchableDropdown::selectRow(int index)
{
    // The matches may have changed since the caller took its index.
    if (index < 0 || index >= matchCount())
        return;
    // A search left waiting would run after the choice and could open the list again.
    m_searchTimer->stop();
    // The caller's onChanged may replace this control.
    QPointer<SearchableDropdown> self(this);
    choose(index);
    if (!self)
        return;
    // Losing the focus starts the delayed closing as well; by then the list is closing or gone and
    // closeDropdown() returns at once.
    m_field->clearFocus();
    closeDropdown();
}
