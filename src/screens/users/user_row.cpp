/*
 * Builds one row of the users table as a fixed tree of widgets, all made in the constructor from
 * the given user. The texts are never refreshed afterwards, so a changed user needs a new row.
 * Clicks leave through the two callbacks, which the button connections hold as copies. Only the
 * background changes later: the constructor and both hover handlers end in the same function,
 * which works the colour out from the row's index and the hover flag.
 */
#include "screens/users/user_row.h"

#include "widgets/glyphs.h"
#include "widgets/line_icons.h"
#include "widgets/theme.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPushButton>

using Theme::Swatch;

// The users screen builds its column headers from this same array, so a weight changed here moves
// headers and cells together. Both sides index it from 0 to 5.
const int UserRow::kWeights[6] = {3, 2, 2, 2, 1, 2};

namespace {

// A one-line label that cuts a text too long for it with an ellipsis.
class ElidedLabel : public QLabel
{
public:
    using QLabel::QLabel;

protected:
    // The cut is worked out at each paint from the current width, so it follows a resize, while
    // text() keeps the full name. This replaces QLabel's own painting: a pixmap or rich text set
    // on this label would not appear.
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        painter.setPen(palette().color(QPalette::WindowText));
        const QString shown = fontMetrics().elidedText(text(), Qt::ElideRight, contentsRect().width());
        // The side is already chosen from the layout direction. AlignAbsolute stops the painter
        // from mirroring it a second time, which would put right-to-left text back on the left.
        const Qt::Alignment side = Qt::AlignAbsolute | Qt::AlignVCenter
            | (layoutDirection() == Qt::RightToLeft ? Qt::AlignRight : Qt::AlignLeft);
        painter.drawText(contentsRect(), int(side), shown);
    }
};

// The button has no parent until a layout takes it in. Its background is the tint at alpha 30 of
// 255, about 12 percent; HexArgb keeps that alpha in the style sheet, so #ff0000 becomes
// #1eff0000.
QPushButton *actionButton(const QString &name, const QIcon &icon, const QString &tip, const QColor &tint)
{
    auto *button = new QPushButton;
    button->setObjectName(name);
    button->setIcon(icon);
    button->setIconSize(QSize(18, 18));
    button->setToolTip(tip);
    button->setFixedSize(34, 34);
    button->setCursor(Qt::PointingHandCursor);
    QColor fill = tint;
    fill.setAlpha(30);
    button->setStyleSheet(QStringLiteral("QPushButton { background: %1; border: none; border-radius: 8px; }")
                              .arg(fill.name(QColor::HexArgb)));
    return button;
}

QLabel *pill(const QString &name, const QString &text, const QColor &fill, const QColor &color)
{
    auto *label = new QLabel(text);
    label->setObjectName(name);
    label->setTextFormat(Qt::PlainText);
    label->setAlignment(Qt::AlignCenter);
    label->setStyleSheet(QStringLiteral("QLabel { background: %1; color: %2; border-radius: 10px; padding: 2px 10px;"
                                        " font-size: 12px; font-weight: 700; }")
                             .arg(fill.name(QColor::HexArgb), Theme::cssColor(color)));
    return label;
}

// The box takes the column's stretch while the content keeps its own size and is placed inside by
// the alignment. The 4 px at each side are the only gap between columns, as the row's layout has
// no spacing.
QWidget *cell(QWidget *content, Qt::Alignment alignment)
{
    auto *box = new QWidget;
    auto *layout = new QHBoxLayout(box);
    layout->setContentsMargins(4, 0, 4, 0);
    layout->addWidget(content, 0, alignment);
    return box;
}

} // namespace

UserRow::UserRow(const User &user, int index, std::function<void()> onEdit, std::function<void()> onDelete,
                 QWidget *parent)
    : QFrame(parent), m_user(user), m_index(index)
{
    // Must be set before refreshBackground() runs, which builds its style selector from this name.
    // The index keeps the names of the rows apart.
    setObjectName(QStringLiteral("userRow_%1").arg(index));
    setMinimumHeight(56);

    // An empty name shows "U"; otherwise the first character in upper case, so "sara" gives "S".
    auto *badge = new QLabel(user.name.isEmpty() ? QStringLiteral("U") : user.name.left(1).toUpper());
    badge->setObjectName(QStringLiteral("initialBadge"));
    badge->setFixedSize(34, 34);
    badge->setAlignment(Qt::AlignCenter);
    // A radius of 17 is half the fixed 34 px side, which makes the badge a circle.
    badge->setStyleSheet(QStringLiteral("QLabel { background: %1; color: %2; border-radius: 17px; font-weight: 700; }")
                             .arg(Theme::cssColor(Theme::primaryLight), Theme::cssColor(Theme::primaryDark)));
    auto *name = new ElidedLabel;
    name->setObjectName(QStringLiteral("nameLabel"));
    name->setTextFormat(Qt::PlainText);
    name->setStyleSheet(QStringLiteral("font-weight: 600; font-size: 14px;"));
    name->setText(user.name);
    name->setMinimumWidth(40);
    // Ignored drops the text's own width from the layout, so a long name is cut instead of
    // widening its column and pushing the row out of line with the headers. The stretch of 1 below
    // then gives the label what the badge leaves.
    name->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    name->setToolTip(user.name);
    auto *nameCell = new QWidget;
    auto *nameLayout = new QHBoxLayout(nameCell);
    nameLayout->setContentsMargins(8, 0, 4, 0);
    nameLayout->setSpacing(10);
    nameLayout->addWidget(badge);
    nameLayout->addWidget(name, 1);

    auto *username = new QLabel(QStringLiteral("@") + user.username);
    username->setObjectName(QStringLiteral("usernameLabel"));
    // A user name that contains markup is shown character by character.
    username->setTextFormat(Qt::PlainText);
    username->setStyleSheet(QStringLiteral("color: %1;").arg(Theme::cssColor(Theme::shade(Swatch::Grey, 700))));

    auto *passwordBox = new QWidget;
    auto *passwordLayout = new QHBoxLayout(passwordBox);
    passwordLayout->setContentsMargins(0, 0, 0, 0);
    passwordLayout->setSpacing(6);
    auto *lock = new QLabel;
    lock->setPixmap(LineIcons::pixmap(LineIcon::Lock, Theme::shade(Swatch::Grey, 500), 16));
    // Eight bullets whatever the password is, so neither its text nor its length shows.
    auto *dots = new QLabel(QString(8, QChar(0x2022)));
    dots->setObjectName(QStringLiteral("passwordLabel"));
    passwordLayout->addWidget(lock);
    passwordLayout->addWidget(dots);

    auto *roles = pill(QStringLiteral("rolesBadge"), QString::number(user.roles.size()), Theme::shade(Swatch::Blue, 50),
                       Theme::primaryDark);
    const bool admin = user.isAdministrator();
    auto *status = pill(QStringLiteral("statusBadge"), admin ? QStringLiteral("ADMIN") : QStringLiteral("USER"),
                        admin ? Theme::shade(Swatch::Orange, 100) : Theme::shade(Swatch::Green, 100),
                        admin ? Theme::shade(Swatch::Orange, 800) : Theme::shade(Swatch::Green, 800));

    auto *actions = new QWidget;
    auto *actionsLayout = new QHBoxLayout(actions);
    actionsLayout->setContentsMargins(0, 0, 0, 0);
    actionsLayout->setSpacing(8);
    auto *edit = actionButton(QStringLiteral("editButton"), LineIcons::icon(LineIcon::Edit, Theme::primary, 18),
                              QStringLiteral("Edit User"), Theme::primary);
    // The callback is captured by value because the constructor's parameter is gone by the time of
    // a click. Calling an empty std::function throws, hence the test.
    connect(edit, &QPushButton::clicked, this, [onEdit] {
        if (onEdit)
            onEdit();
    });
    actionsLayout->addWidget(edit);
    // The test is made once here, so the click handler can call onDelete without asking again.
    if (onDelete) {
        auto *remove = actionButton(QStringLiteral("deleteButton"), Glyphs::icon(Glyph::Delete, Theme::main(Swatch::Red), 18),
                                    QStringLiteral("Delete User"), Theme::main(Swatch::Red));
        connect(remove, &QPushButton::clicked, this, [onDelete] { onDelete(); });
        actionsLayout->addWidget(remove);
    }

    // With no spacing, the width inside the margins is shared by weight, 12 parts in all: a row
    // 1216 px wide has 1200 left, so the name gets 300 and the status 100, as long as no cell
    // needs more.
    auto *layout = new QHBoxLayout(this);
    layout->setContentsMargins(8, 6, 8, 6);
    layout->setSpacing(0);
    layout->addWidget(nameCell, kWeights[0]);
    layout->addWidget(cell(username, Qt::AlignCenter), kWeights[1]);
    layout->addWidget(cell(passwordBox, Qt::AlignCenter), kWeights[2]);
    layout->addWidget(cell(roles, Qt::AlignCenter), kWeights[3]);
    layout->addWidget(cell(status, Qt::AlignCenter), kWeights[4]);
    layout->addWidget(cell(actions, Qt::AlignCenter), kWeights[5]);
    refreshBackground();
}

// Moving on to a button inside the row sends the row no leave event, so the highlight stays while
// the pointer is over its children.
void UserRow::enterEvent(QEnterEvent *event)
{
    QFrame::enterEvent(event);
    m_hovered = true;
    refreshBackground();
}

void UserRow::leaveEvent(QEvent *event)
{
    QFrame::leaveEvent(event);
    m_hovered = false;
    refreshBackground();
}

void UserRow::refreshBackground()
{
    // Recomputed from the index each time, so nothing has to be restored after a hover: row 3 is
    // grey, turns blue under the pointer and is grey again afterwards.
    QColor fill = m_index % 2 == 0 ? QColor(Qt::white) : Theme::shade(Swatch::Grey, 50);
    if (m_hovered)
        fill = Theme::shade(Swatch::Blue, 50);
    // The selector names this row because QLabel is a QFrame too: a plain QFrame rule would draw
    // the border under each label as well.
    setStyleSheet(QStringLiteral("QFrame#%1 { background: %2; border-bottom: 1px solid %3; }")
                      .arg(objectName(), Theme::cssColor(fill), Theme::cssColor(Theme::shade(Swatch::Grey, 200))));
}
