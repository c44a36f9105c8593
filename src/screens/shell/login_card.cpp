/*
 * Shows the sign-in card and runs one attempt at a time. login() checks the input, sets m_loading
 * and starts a delay; finishAttempt() then has the password checked and either pushes "/home" or
 * marks the password as wrong. The state is kept in a few flags that refresh() turns into visible
 * widgets; refresh() ends in retranslate(), and that in refreshIcons(). Code that changes a flag
 * therefore has to call refresh() afterwards, or the card goes on showing the old state. The users
 * come from setUsers(), and a position in the user box is the same position in m_users.
 */
#include "screens/shell/login_card.h"

#include "l10n/s.h"
#include "providers/app_provider.h"
#include "screens/router.h"
#include "services/database_service.h"
#include "services/helpers/user_helper.h"
#include "widgets/divider.h"
#include "widgets/glyphs.h"
#include "widgets/shell_icons.h"
#include "widgets/spinner.h"
#include "widgets/theme.h"

#include <QAction>
#include <QComboBox>
#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPushButton>
#include <QStyleOptionComboBox>
#include <QStylePainter>
#include <QTimer>
#include <QVBoxLayout>

using Theme::Swatch;

namespace {

QColor errorColor() { return Theme::shade(Swatch::Red, 700); }

// A round avatar holding the first character of the name in upper case.
QIcon avatar(const QString &name)
{
    constexpr int kSize = 28;
    // 56 by 56 real pixels at a ratio of 2 give a 28 by 28 drawing area, so the code below uses
    // logical sizes and the avatar stays sharp on dense screens.
    QPixmap pm(kSize * 2, kSize * 2);
    pm.setDevicePixelRatio(2.0);
    // A new pixmap holds undefined pixels; without the fill the corners outside the circle could
    // show them.
    pm.fill(Qt::transparent);
    QPainter painter(&pm);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(Theme::primary);
    painter.drawEllipse(QRectF(0, 0, kSize, kSize));
    QFont font = painter.font();
    font.setPixelSize(14);
    font.setBold(true);
    painter.setFont(font);
    painter.setPen(Qt::white);
    // An empty name gives an empty text, which leaves a plain disc.
    painter.drawText(QRectF(0, 0, kSize, kSize), Qt::AlignCenter, name.left(1).toUpper());
    return QIcon(pm);
}

// The user choice draws its avatar and the name itself, at the start side of its field.
// Qt 6.4's style sheet drawing of a combo box's label places the text by the painter's
// direction, which is left to right while the card is drawn through a graphics effect (its
// entrance): right to left, the name then stood left of the field and was cut ("in" for
// "Admin").
class UserChoice : public QComboBox
{
public:
    using QComboBox::QComboBox;

protected:
    void paintEvent(QPaintEvent *) override
    {
        QStylePainter painter(this);
        const Qt::LayoutDirection direction = layoutDirection();
        // The painter does not reliably carry the widget's direction, so it is set from the widget
        // before anything is drawn.
        painter.setLayoutDirection(direction);
        QStyleOptionComboBox option;
        initStyleOption(&option);
        const QIcon icon = option.currentIcon;
        const QString name = option.currentText;
        // Icon and name are kept aside and taken out of the option, so the style draws only the
        // frame and the arrow and the two cannot appear twice.
        option.currentIcon = QIcon();
        option.currentText.clear();
        painter.drawComplexControl(QStyle::CC_ComboBox, option);
        const QRect field = style()->subControlRect(QStyle::CC_ComboBox, &option, QStyle::SC_ComboBoxEditField, this);
        QRect text = field;
        if (!icon.isNull()) {
            // alignedRect() mirrors AlignLeft itself: the icon stands at the right end of the
            // field when the direction is right to left.
            icon.paint(&painter, QStyle::alignedRect(direction, Qt::AlignLeft | Qt::AlignVCenter, iconSize(), field));
            // The text area is worked out as if left to right, then mirrored within the field.
            // With a field 300 px wide and a 28 px icon, 36 px are taken off the start: the name
            // gets 36 to 300 left to right, and 0 to 264 right to left.
            text = QStyle::visualRect(direction, field, field.adjusted(iconSize().width() + 8, 0, 0, 0));
        }
        painter.setPen(palette().color(QPalette::Text));
        const Qt::Alignment start = direction == Qt::RightToLeft ? Qt::AlignRight : Qt::AlignLeft;
        // start already names the real side. Without AlignAbsolute the right-to-left painter would
        // swap left and right once more and put the name at the wrong end. A name wider than its
        // area is shortened with an ellipsis.
        painter.drawText(text, start | Qt::AlignVCenter | Qt::AlignAbsolute,
                         fontMetrics().elidedText(name, Qt::ElideRight, text.width()));
    }
};

} // namespace

LoginCard::LoginCard(AppProvider &app, Router &router, QWidget *parent)
    : QFrame(parent)
    , m_app(app)
    , m_router(router)
{
    setObjectName(QStringLiteral("loginCard"));
    setMaximumWidth(450);
    setMinimumWidth(340);
    // Only the shadow and the rounded card are painted, so the rest of the rectangle has to let
    // the background through.
    setAttribute(Qt::WA_TranslucentBackground);

    m_headingIcon = new QLabel(this);
    m_heading = new QLabel(this);
    m_heading->setObjectName(QStringLiteral("loginHeading"));
    m_heading->setStyleSheet(QStringLiteral("color: %1; font-size: 28px; font-weight: 700;").arg(Theme::cssColor(Theme::primaryDark)));
    auto *headingRow = new QHBoxLayout;
    headingRow->setSpacing(12);
    headingRow->addStretch(1);
    headingRow->addWidget(m_headingIcon);
    headingRow->addWidget(m_heading);
    headingRow->addStretch(1);

    m_userBox = new UserChoice(this);
    m_userBox->setObjectName(QStringLiteral("userSelector"));
    m_userBox->setIconSize(QSize(28, 28));
    m_userBox->setMinimumHeight(52);
    // The transparent 2 px border takes the same room as the focus border, so the content does not
    // jump when the box gets the focus.
    m_userBox->setStyleSheet(QStringLiteral("QComboBox { background: %1; border: 2px solid transparent; border-radius: 8px;"
                                            " padding: 4px 12px; font-size: 16px; color: %2; }"
                                            "QComboBox:focus { border: 2px solid %3; }"
                                            "QComboBox::drop-down { border: none; width: 28px; }")
                                 .arg(Theme::cssColor(Theme::primaryLight), Theme::cssColor(QColor(0, 0, 0, 222)),
                                      Theme::cssColor(Theme::accent)));

    m_passwordLabel = new QLabel(this);
    m_passwordLabel->setObjectName(QStringLiteral("passwordLabel"));
    m_password = new QLineEdit(this);
    m_password->setObjectName(QStringLiteral("passwordField"));
    m_password->setEchoMode(QLineEdit::Password);
    m_password->setMinimumHeight(52);
    // The three actions start with empty icons, because their colour depends on the error state;
    // refreshIcons() fills them in.
    m_lockAction = m_password->addAction(QIcon(), QLineEdit::LeadingPosition);
    m_errorAction = m_password->addAction(QIcon(), QLineEdit::TrailingPosition);
    m_errorAction->setObjectName(QStringLiteral("passwordErrorIcon"));
    m_eyeAction = m_password->addAction(QIcon(), QLineEdit::TrailingPosition);
    m_eyeAction->setObjectName(QStringLiteral("togglePasswordAction"));
    // refresh() carries the flag to the echo mode, the icon and the tooltip together, so the three
    // cannot disagree.
    connect(m_eyeAction, &QAction::triggered, this, [this] {
        m_passwordHidden = !m_passwordHidden;
        refresh();
    });
    // Enter takes the same way as the button. Disabling the button during an attempt does not stop
    // this signal, which is why login() tests m_loading itself.
    connect(m_password, &QLineEdit::returnPressed, this, &LoginCard::login);
    m_required = new QLabel(this);
    m_required->setObjectName(QStringLiteral("passwordRequired"));
    m_required->setStyleSheet(QStringLiteral("color: %1; font-size: 12px; padding-left: 12px; padding-right: 12px;")
                                  .arg(Theme::cssColor(errorColor())));

    m_loginButton = new QPushButton(this);
    m_loginButton->setObjectName(QStringLiteral("loginButton"));
    m_loginButton->setFixedHeight(60);
    m_loginButton->setCursor(Qt::PointingHandCursor);
    m_loginButton->setStyleSheet(QStringLiteral("QPushButton { background: %1; color: white; border: none; border-radius: 12px;"
                                                " font-size: 18px; font-weight: 700; padding: 6px 14px; }"
                                                "QPushButton:hover { background: %2; }"
                                                "QPushButton:disabled { background: %3; }")
                                     .arg(Theme::cssColor(Theme::primary), Theme::cssColor(Theme::shade(Swatch::Blue, 800)),
                                          Theme::cssColor(Theme::shade(Swatch::Blue, 300))));
    connect(m_loginButton, &QPushButton::clicked, this, &LoginCard::login);
    // Symbol and caption are laid out by the button itself: Fusion right to left would
    // push an icon and a text to opposite ends.
    m_buttonIcon = new QLabel(m_loginButton);
    m_buttonText = new QLabel(m_loginButton);
    m_buttonText->setObjectName(QStringLiteral("loginButtonText"));
    m_buttonText->setStyleSheet(QStringLiteral("color: white; font-size: 18px; font-weight: 700; background: transparent;"));
    m_spinner = new Spinner(Qt::white, 28, m_loginButton);
    m_spinner->setObjectName(QStringLiteral("loginSpinner"));
    m_spinner->hide();
    // The parts lie on top of the button; letting mouse events through them makes the whole
    // surface act as one button.
    for (QWidget *part : {static_cast<QWidget *>(m_buttonIcon), static_cast<QWidget *>(m_buttonText),
                          static_cast<QWidget *>(m_spinner)})
        part->setAttribute(Qt::WA_TransparentForMouseEvents);
    // The stretches at both ends centre whatever is visible. Hidden parts take no room, so during
    // an attempt the spinner stands alone in the middle.
    auto *buttonLayout = new QHBoxLayout(m_loginButton);
    buttonLayout->setContentsMargins(0, 0, 0, 0);
    buttonLayout->setSpacing(10);
    buttonLayout->addStretch(1);
    buttonLayout->addWidget(m_buttonIcon);
    buttonLayout->addWidget(m_buttonText);
    buttonLayout->addWidget(m_spinner);
    buttonLayout->addStretch(1);

    m_errorPanel = new QFrame(this);
    m_errorPanel->setObjectName(QStringLiteral("loginErrorPanel"));
    // The id selector keeps the border on the panel. A rule without it would also reach the labels
    // inside, each of which would get a frame of its own.
    m_errorPanel->setStyleSheet(QStringLiteral("#loginErrorPanel { background: %1; border: 1px solid %2; border-radius: 12px; }")
                                    .arg(Theme::cssColor(Theme::shade(Swatch::Red, 50)), Theme::cssColor(Theme::shade(Swatch::Red, 200))));
    m_errorIcon = new QLabel(m_errorPanel);
    m_errorTitle = new QLabel(m_errorPanel);
    m_errorTitle->setObjectName(QStringLiteral("loginErrorTitle"));
    m_errorTitle->setStyleSheet(QStringLiteral("color: %1; font-size: 15px; font-weight: 700;").arg(Theme::cssColor(errorColor())));
    m_errorText = new QLabel(m_errorPanel);
    m_errorText->setObjectName(QStringLiteral("loginErrorText"));
    m_errorText->setWordWrap(true);
    m_errorText->setStyleSheet(QStringLiteral("color: %1; font-size: 13px;").arg(Theme::cssColor(Theme::shade(Swatch::Red, 900))));
    auto *errorTexts = new QVBoxLayout;
    errorTexts->setSpacing(4);
    errorTexts->addWidget(m_errorTitle);
    errorTexts->addWidget(m_errorText);
    auto *errorRow = new QHBoxLayout(m_errorPanel);
    errorRow->setContentsMargins(16, 14, 16, 14);
    errorRow->setSpacing(12);
    // Keeps the icon beside the title when the message wraps onto more lines.
    errorRow->addWidget(m_errorIcon, 0, Qt::AlignTop);
    errorRow->addLayout(errorTexts, 1);

    // Made without a parent here; it becomes a child of the card when it is added to the card's
    // layout below.
    auto *divider = Divider::line();
    m_helpIcon = new QLabel(this);
    m_helpText = new QLabel(this);
    m_helpText->setStyleSheet(QStringLiteral("color: %1; font-size: 14px;").arg(Theme::cssColor(Theme::shade(Swatch::Grey, 700))));
    m_supportButton = new QPushButton(this);
    m_supportButton->setObjectName(QStringLiteral("contactSupportButton"));
    m_supportButton->setCursor(Qt::PointingHandCursor);
    m_supportButton->setFlat(true);
    m_supportButton->setStyleSheet(QStringLiteral("QPushButton { color: %1; border: none; background: transparent;"
                                                  " font-size: 14px; font-weight: 600; padding: 6px 14px; }"
                                                  "QPushButton:hover { background: %2; border-radius: 8px; }")
                                       .arg(Theme::cssColor(Theme::primary), Theme::cssColor(Theme::shade(Swatch::Blue, 50))));
    // The card only passes the wish on. Its caption changes when setSupportOpen() is called, not
    // on the click itself.
    connect(m_supportButton, &QPushButton::clicked, this, &LoginCard::supportToggleRequested);
    auto *helpRow = new QHBoxLayout;
    helpRow->setSpacing(8);
    helpRow->addStretch(1);
    helpRow->addWidget(m_helpIcon);
    helpRow->addWidget(m_helpText);
    helpRow->addStretch(1);

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(40, 40, 40, 40);
    layout->setSpacing(0);
    layout->addLayout(headingRow);
    layout->addSpacing(40);
    layout->addWidget(m_userBox);
    layout->addSpacing(24);
    layout->addWidget(m_passwordLabel);
    layout->addSpacing(6);
    layout->addWidget(m_password);
    // The fixed spacings remain when the label between them is hidden: field and button are then 4
    // + 28 = 32 px apart. Likewise 20 + 24 = 44 px stay between button and divider without the
    // error panel.
    layout->addSpacing(4);
    layout->addWidget(m_required);
    layout->addSpacing(28);
    layout->addWidget(m_loginButton);
    layout->addSpacing(20);
    layout->addWidget(m_errorPanel);
    layout->addSpacing(24);
    layout->addWidget(divider);
    layout->addSpacing(16);
    layout->addLayout(helpRow);
    layout->addSpacing(4);
    layout->addWidget(m_supportButton, 0, Qt::AlignHCenter);

    // Hides the spinner, the "required" line and the error panel, and sets the captions and icons.
    // It touches nearly every widget, so it must come after all of them are made.
    refresh();
}

// Replaces the whole list and preselects the first user, so an earlier choice is lost. The box is
// filled in the order of m_users, which selectedUser() relies on; two users with the same name are
// still told apart by position.
void LoginCard::setUsers(const std::vector<User> &users)
{
    m_users = users;
    m_userBox->clear();
    for (const User &user : m_users)
        m_userBox->addItem(avatar(user.name), user.name);
    m_userBox->setCurrentIndex(m_users.empty() ? -1 : 0);
}

// Gives a copy, so the result outlives a later setUsers(). Empty when nothing is selected, as with
// an empty list, where the index is -1.
std::optional<User> LoginCard::selectedUser() const
{
    const int index = m_userBox->currentIndex();
    if (index < 0 || index >= int(m_users.size()))
        return std::nullopt;
    return m_users[size_t(index)];
}

void LoginCard::focusPassword()
{
    m_password->setFocus(Qt::OtherFocusReason);
}

void LoginCard::setSupportOpen(bool open)
{
    m_supportOpen = open;
    // Only the caption of the support button depends on this flag, so the full refresh() is not
    // needed.
    retranslate();
}

// Only records the result; the line under the field appears with the next refresh(). The text is
// not trimmed, so a single space counts as filled in.
bool LoginCard::validate()
{
    m_showRequired = m_password->text().isEmpty();
    return !m_showRequired;
}

void LoginCard::login()
{
    if (m_loading)
        return;
    // Both checks run before either result is used, so an empty password and a missing user are
    // reported by the same press.
    const bool valid = validate();
    const std::optional<User> user = selectedUser();
    if (valid && user) {
        // Takes back the mark of the previous failure while the new attempt runs.
        m_wrongPassword = false;
        // From here until finishAttempt() clears it, further clicks and Enter presses are ignored.
        // The timer's handler holds its own copy of the user, so changing the box during the delay
        // does not change whom the attempt is for.
        m_loading = true;
        // The timer belongs to the card: a closed screen makes no comparison.
        QTimer::singleShot(m_attemptDelayMs, this, [this, user = *user] { finishAttempt(user); });
    }
    if (!user)
        m_noUser = true;
    // Needed on both ways: it shows the spinner when an attempt has started, and the messages when
    // none has.
    refresh();
}

void LoginCard::finishAttempt(const User &user)
{
    // The password is read from the field now, at the end of the delay, while the user was fixed
    // when the attempt began. An empty result means the sign-in was refused.
    std::optional<User> signedIn = m_app.databaseService().userHelper().authenticate(user.username, m_password->text());
    if (signedIn) {
        // Set before the push, because the home screen reads this user's roles when it is
        // constructed.
        m_app.setUser(*signedIn);
        // The screen stays beneath the home screen: leave nothing typed behind.
        m_password->clear();
        // The button is made usable again before the push, so the card is ready when the user
        // comes back to it.
        m_loading = false;
        refresh();
        m_router.push(QStringLiteral("/home"));
        return;
    }
    // login() has already cleared the "required" flag for this attempt, so emptying the field here
    // does not bring that line up beside the error.
    m_password->clear();
    m_wrongPassword = true;
    m_loading = false;
    refresh();
    // Puts the cursor back into the emptied field, ready for the next try.
    focusPassword();
}

void LoginCard::refresh()
{
    m_password->setEchoMode(m_passwordHidden ? QLineEdit::Password : QLineEdit::Normal);
    m_required->setVisible(m_showRequired);
    m_errorAction->setVisible(m_wrongPassword);
    const QColor border = m_wrongPassword ? errorColor() : Theme::accent;
    // The style sheet is replaced as a whole, so leaving the border out of the second text is what
    // removes the red frame again.
    m_password->setStyleSheet(m_wrongPassword
                                  ? QStringLiteral("QLineEdit { border: 2px solid %1; font-size: 16px; }").arg(Theme::cssColor(border))
                                  : QStringLiteral("QLineEdit { font-size: 16px; }"));
    m_passwordLabel->setStyleSheet(QStringLiteral("color: %1; font-size: 13px; font-weight: 600;")
                                       .arg(Theme::cssColor(m_wrongPassword ? errorColor() : Theme::primary)));
    m_loginButton->setEnabled(!m_loading);
    m_spinner->setVisible(m_loading);
    m_buttonIcon->setVisible(!m_loading);
    m_buttonText->setVisible(!m_loading);
    // One panel serves both failures; retranslate() picks the text, and a wrong password comes
    // first if both flags are set.
    m_errorPanel->setVisible(m_wrongPassword || m_noUser);
    // Also brings the icons up to date, since their colours follow m_wrongPassword.
    retranslate();
}

void LoginCard::retranslate()
{
    m_heading->setText(S::t("Login", "تسجيل الدخول"));
    m_passwordLabel->setText(S::t("Password", "كلمة المرور"));
    m_required->setText(S::t("Field is required", "الحقل مطلوب"));
    m_buttonText->setText(S::t("Login", "تسجيل الدخول"));
    // The visible caption is a separate label and the button's own text is empty, so a screen
    // reader needs the name set here.
    m_loginButton->setAccessibleName(m_buttonText->text());
    // Names what a click will do, so it is the opposite of the current state: "Show password"
    // while the text is hidden.
    m_eyeAction->setToolTip(S::t(m_passwordHidden ? "Show password" : "Hide password",
                                 m_passwordHidden ? "إظهار كلمة المرور" : "إخفاء كلمة المرور"));
    // The error panel speaks English in both languages.
    if (m_wrongPassword) {
        m_errorTitle->setText(QStringLiteral("Authentication Failed"));
        m_errorText->setText(QStringLiteral("The password you entered is incorrect. Please try again."));
    } else {
        m_errorTitle->setText(QStringLiteral("User Not Found"));
        m_errorText->setText(QStringLiteral("No user found with this username. Please check and try again."));
    }
    m_helpText->setText(S::t("Need help signing in?", "تحتاج مساعدة في تسجيل الدخول؟"));
    m_supportButton->setText(m_supportOpen ? S::t("Hide Contact Info", "إخفاء معلومات الاتصال")
                                           : S::t("Contact Support", "الاتصال بالدعم"));
    refreshIcons();
}

// A pixmap on a label is fixed once drawn, so direction, colour and pixel ratio are read afresh on
// each call and the images made anew.
void LoginCard::refreshIcons()
{
    const Qt::LayoutDirection direction = layoutDirection();
    const qreal dpr = devicePixelRatioF();
    const QColor fieldColor = m_wrongPassword ? errorColor() : Theme::primary;
    m_headingIcon->setPixmap(ShellIcons::pixmap(ShellIcon::Login, Theme::primary, 30, false, direction, dpr));
    m_lockAction->setIcon(ShellIcons::icon(ShellIcon::Lock, fieldColor, 22));
    m_eyeAction->setIcon(ShellIcons::icon(m_passwordHidden ? ShellIcon::EyeOff : ShellIcon::Eye, fieldColor, 22));
    m_errorAction->setIcon(Glyphs::icon(Glyph::Error, errorColor(), 22));
    m_buttonIcon->setPixmap(ShellIcons::pixmap(ShellIcon::Login, Qt::white, 24, false, direction, dpr));
    m_errorIcon->setPixmap(Glyphs::pixmap(Glyph::Warning, errorColor(), 26, dpr));
    m_helpIcon->setPixmap(ShellIcons::pixmap(ShellIcon::Help, Theme::shade(Swatch::Grey, 600), 18, false, direction, dpr));
}

void LoginCard::changeEvent(QEvent *event)
{
    QFrame::changeEvent(event);
    // The label pixmaps were drawn for the old direction and would keep it; the layouts turn round
    // by themselves.
    if (event->type() == QEvent::LayoutDirectionChange)
        refreshIcons();
}

void LoginCard::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    // The whole shadow inside the widget, so that it fades out rather than ending in a
    // hard edge at the widget's border.
    constexpr int kElevation = 8;
    // The white card is smaller than the widget by the shadow's margins. The layout's 40 px are
    // measured from the widget's edge, so the shadow's room is part of them.
    const QRectF card = QRectF(rect()).marginsRemoved(Theme::shadowMargins(kElevation));
    Theme::paintShadow(painter, card, 24, kElevation);
    painter.setPen(Qt::NoPen);
    painter.setBrush(Qt::white);
    // Drawn after the shadow, which it covers in the middle, and with the same radius of 24, so
    // that the shadow follows the corners.
    painter.drawRoundedRect(card, 24, 24);
}
