/*
 * Shows what a pending catalog file holds and lets only an administrator go on to its preview. The
 * constructor loads the users at once and queues loadHeader(), which fills either m_header or
 * m_error. authenticate() checks that the fields are filled, waits kCheckDelayMs and hands over to
 * finishCheck(), which reports a wrong password, refuses a user who is no administrator, or signs
 * in and replaces the route. These steps only change flags and then call refresh(), which derives
 * visibility, texts and the card's place from them, so a change of state needs a refresh() after
 * it.
 */
#include "screens/catalog/import_auth_screen.h"

#include "l10n/s.h"
#include "providers/app_provider.h"
#include "screens/catalog/catalog_file_parts.h"
#include "screens/router.h"
#include "services/database_service.h"
#include "services/helpers/user_helper.h"
#include "widgets/divider.h"
#include "widgets/form_parts.h"
#include "widgets/shell_icons.h"
#include "widgets/spinner.h"
#include "widgets/theme.h"
#include "widgets/title_bar.h"
#include "widgets/title_bar_links.h"

#include <QAction>
#include <QComboBox>
#include <QEvent>
#include <QCoreApplication>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QTimer>
#include <QVBoxLayout>

using Theme::Swatch;

namespace {

// One hook serves all screens. It starts as a call of QCoreApplication::exit() and setExitHook()
// never leaves it empty, so cancel() calls it without a test.
ImportAuthScreen::ExitHook &importExitHook()
{
    static ImportAuthScreen::ExitHook hook = [](int code) { QCoreApplication::exit(code); };
    return hook;
}

// Used for the large counts (26 px) and for the captions under them (13 px), which pass an empty
// name. The label has no parent until its layout is installed in the header box.
QLabel *importAuthFigure(const QString &name, const QColor &color, int size)
{
    auto *label = new QLabel;
    label->setObjectName(name);
    label->setAlignment(Qt::AlignCenter);
    label->setStyleSheet(QStringLiteral("color: %1; font-size: %2px; font-weight: 700; background: transparent;")
                             .arg(Theme::cssColor(color))
                             .arg(size));
    return label;
}

} // namespace

// An empty hook restores the default instead of being stored, since calling an empty std::function
// throws.
void ImportAuthScreen::setExitHook(ExitHook hook)
{
    importExitHook() = hook ? std::move(hook) : [](int code) { QCoreApplication::exit(code); };
}

// openedFromSettings is only kept here; it decides in cancel() between going back and ending the
// program.
ImportAuthScreen::ImportAuthScreen(AppProvider &app, Router &router, bool openedFromSettings, QWidget *parent)
    : QWidget(parent), m_app(app), m_router(router), m_openedFromSettings(openedFromSettings)
{
    setObjectName(QStringLiteral("importAuthScreen"));
    m_titleBar = new TitleBar(QString(), false, false, false, this);
    TitleBarLinks::attach(*m_titleBar, app, router);

    m_body = new QWidget(this);
    m_body->setObjectName(QStringLiteral("importAuthBody"));
    // A plain child widget paints no background by itself; with this flag it is filled with the
    // palette's Window colour, set just below.
    m_body->setAutoFillBackground(true);
    QPalette pal = m_body->palette();
    pal.setColor(QPalette::Window, Theme::shade(Swatch::Grey, 100));
    m_body->setPalette(pal);
    // No layout places the card inside the body, so the body's resizes are watched and placeCard()
    // sets the geometry by hand.
    m_body->installEventFilter(this);

    m_card = CatalogFileParts::card(QStringLiteral("importAuthCard"));
    m_scroll = new QScrollArea(m_body);
    m_scroll->setObjectName(QStringLiteral("importAuthScroll"));
    m_scroll->setWidgetResizable(true);
    m_scroll->setFrameShape(QFrame::NoFrame);
    // placeCard() chooses the card's width from the window's, so only the height is meant to
    // scroll.
    m_scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_scroll->setStyleSheet(QStringLiteral("QScrollArea { background: transparent; }"));
    // The scroll area takes ownership of the card and, being resizable, stretches it to its
    // viewport.
    m_scroll->setWidget(m_card);

    m_symbol = new QLabel;
    m_symbol->setAlignment(Qt::AlignCenter);
    m_symbol->setStyleSheet(QStringLiteral("background: transparent; border: none;"));
    m_heading = new QLabel;
    m_heading->setObjectName(QStringLiteral("importAuthHeading"));
    m_heading->setAlignment(Qt::AlignCenter);
    m_heading->setStyleSheet(QStringLiteral("color: %1; font-size: 22px; font-weight: 700; background: transparent; border: none;")
                                 .arg(Theme::cssColor(Theme::primaryDark)));

    m_loadingSpinner = new Spinner(Theme::primary, 32);
    m_loadingSpinner->setObjectName(QStringLiteral("importAuthLoading"));

    // Both parts are kept: refresh() shows or hides the frame, retranslate() sets the text.
    const CatalogFileParts::ErrorBox error = CatalogFileParts::ErrorBox::build(QStringLiteral("importAuthError"));
    m_errorBox = error.frame;
    m_errorText = error.text;

    m_headerBox = new QFrame;
    m_headerBox->setObjectName(QStringLiteral("importAuthHeader"));
    m_headerBox->setStyleSheet(QStringLiteral("#importAuthHeader { background: %1; border: 1px solid %2; border-radius: 12px; }")
                                   .arg(Theme::cssColor(Theme::shade(Swatch::Blue, 50)),
                                        Theme::cssColor(Theme::shade(Swatch::Blue, 100))));
    m_exportedFrom = new QLabel;
    m_exportedFrom->setObjectName(QStringLiteral("importAuthExportedFrom"));
    m_exportedOn = new QLabel;
    m_exportedOn->setObjectName(QStringLiteral("importAuthExportedOn"));
    for (QLabel *line : {m_exportedFrom, m_exportedOn})
        line->setStyleSheet(QStringLiteral("color: %1; font-size: 14px; background: transparent; border: none;")
                                .arg(Theme::cssColor(Theme::shade(Swatch::Grey, 800))));
    auto *rule = Divider::line(Theme::shade(Swatch::Blue, 100));
    m_categoriesCount = importAuthFigure(QStringLiteral("importAuthCategories"), Theme::shade(Swatch::Blue, 700), 26);
    m_categoriesLabel = importAuthFigure(QString(), Theme::shade(Swatch::Grey, 700), 13);
    m_itemsCount = importAuthFigure(QStringLiteral("importAuthItems"), Theme::shade(Swatch::Green, 700), 26);
    m_itemsLabel = importAuthFigure(QString(), Theme::shade(Swatch::Grey, 700), 13);
    auto *figures = new QHBoxLayout;
    // Each count stands above its caption, and the equal stretch gives both columns half the
    // width.
    for (const auto &[count, label] : {std::pair{m_categoriesCount, m_categoriesLabel}, std::pair{m_itemsCount, m_itemsLabel}}) {
        auto *column = new QVBoxLayout;
        column->setSpacing(2);
        column->addWidget(count);
        column->addWidget(label);
        figures->addLayout(column, 1);
    }
    auto *headerLayout = new QVBoxLayout(m_headerBox);
    headerLayout->setContentsMargins(16, 14, 16, 14);
    headerLayout->setSpacing(8);
    headerLayout->addWidget(m_exportedFrom);
    headerLayout->addWidget(m_exportedOn);
    headerLayout->addWidget(rule);
    headerLayout->addLayout(figures);

    const QString labelCss = QStringLiteral("color: %1; font-size: 13px; font-weight: 600; background: transparent; border: none;")
                                 .arg(Theme::cssColor(Theme::primary));
    m_userLabel = new QLabel;
    m_userLabel->setStyleSheet(labelCss);
    m_userBox = new QComboBox;
    m_userBox->setObjectName(QStringLiteral("importUserSelector"));
    m_userBox->setMinimumHeight(44);
    m_userError = FormParts::errorLabel(QStringLiteral("importUserError"));
    m_passwordLabel = new QLabel;
    m_passwordLabel->setStyleSheet(labelCss);
    m_password = new QLineEdit;
    m_password->setObjectName(QStringLiteral("importPasswordField"));
    m_password->setEchoMode(QLineEdit::Password);
    m_password->setMinimumHeight(44);
    m_password->setStyleSheet(QStringLiteral("QLineEdit { %1 font-size: 15px; }").arg(FormParts::outlinedEditorCss()));
    m_password->addAction(ShellIcons::icon(ShellIcon::Lock, Theme::primary, 20), QLineEdit::LeadingPosition);
    // The icon stays empty here because it depends on m_passwordHidden; retranslate() picks it.
    m_eyeAction = m_password->addAction(QIcon(), QLineEdit::TrailingPosition);
    m_eyeAction->setObjectName(QStringLiteral("importTogglePassword"));
    // Only the flag is turned over here. refresh() sets the echo mode from it and the matching
    // icon, so the two can't disagree.
    connect(m_eyeAction, &QAction::triggered, this, [this] {
        m_passwordHidden = !m_passwordHidden;
        refresh();
    });
    connect(m_password, &QLineEdit::returnPressed, this, &ImportAuthScreen::authenticate);
    m_passwordError = FormParts::errorLabel(QStringLiteral("importPasswordError"));

    m_authenticate = new QPushButton;
    m_authenticate->setObjectName(QStringLiteral("importAuthenticateButton"));
    m_authenticate->setFixedHeight(50);
    m_authenticate->setCursor(Qt::PointingHandCursor);
    m_authenticate->setStyleSheet(QStringLiteral("QPushButton { background: %1; color: white; border: none; border-radius: 10px;"
                                                 " font-size: 16px; font-weight: 700; padding: 6px 14px; }"
                                                 "QPushButton:disabled { background: %2; }")
                                      .arg(Theme::cssColor(Theme::primary), Theme::cssColor(Theme::shade(Swatch::Grey, 400))));
    connect(m_authenticate, &QPushButton::clicked, this, &ImportAuthScreen::authenticate);
    // The spinner sits inside the button, centred by the button's own layout. While a check runs
    // the button's text is emptied, so the two don't overlap.
    m_checkSpinner = new Spinner(Qt::white, 24, m_authenticate);
    m_checkSpinner->setObjectName(QStringLiteral("importAuthChecking"));
    auto *buttonLayout = new QHBoxLayout(m_authenticate);
    buttonLayout->setContentsMargins(0, 0, 0, 0);
    buttonLayout->addStretch(1);
    buttonLayout->addWidget(m_checkSpinner);
    buttonLayout->addStretch(1);
    m_cancel = new QPushButton;
    m_cancel->setObjectName(QStringLiteral("importCancelButton"));
    m_cancel->setFlat(true);
    m_cancel->setCursor(Qt::PointingHandCursor);
    m_cancel->setStyleSheet(QStringLiteral("QPushButton { color: %1; border: none; background: transparent; font-size: 14px;"
                                           " font-weight: 600; padding: 6px 14px; }")
                                .arg(Theme::cssColor(Theme::shade(Swatch::Grey, 700))));
    connect(m_cancel, &QPushButton::clicked, this, &ImportAuthScreen::cancel);

    auto *layout = new QVBoxLayout(m_card);
    layout->setContentsMargins(28, 26, 28, 22);
    layout->setSpacing(8);
    layout->addWidget(m_symbol);
    layout->addWidget(m_heading);
    layout->addSpacing(10);
    // Spinner, error box and header box follow each other, but refresh() shows at most one of
    // them. Hidden widgets take no room, so they seem to share one place.
    layout->addWidget(m_loadingSpinner, 0, Qt::AlignHCenter);
    layout->addWidget(m_errorBox);
    layout->addWidget(m_headerBox);
    layout->addSpacing(10);
    layout->addWidget(m_userLabel);
    layout->addWidget(m_userBox);
    layout->addWidget(m_userError);
    layout->addSpacing(4);
    layout->addWidget(m_passwordLabel);
    layout->addWidget(m_password);
    layout->addWidget(m_passwordError);
    layout->addSpacing(10);
    layout->addWidget(m_authenticate);
    layout->addWidget(m_cancel, 0, Qt::AlignHCenter);

    auto *outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->setSpacing(0);
    outer->addWidget(m_titleBar);
    outer->addWidget(m_body, 1);

    // Until a user exists every change of the application state asks the store again.
    connect(&app, &AppProvider::changed, this, [this] {
        // A list that is already filled is left alone: loading it again would clear the box and
        // set the choice back to the first user.
        if (m_users.empty())
            loadUsers();
    });
    loadUsers();
    // While the file is read the card shows its spinner only: no box of a header or an
    // error not known yet.
    refresh();
    // The header is read after the first frame, off the interface thread.
    QTimer::singleShot(0, this, &ImportAuthScreen::loadHeader);
}

// Rows are added in the order of m_users, so row number and list index agree. selectedUser()
// relies on that, and two users with the same name are still told apart.
void ImportAuthScreen::loadUsers()
{
    m_users = m_app.databaseService().rows().users().find();
    m_userBox->clear();
    for (const User &user : m_users)
        m_userBox->addItem(user.name);
    // The first user is chosen beforehand; with no users the index is -1, which selectedUser()
    // reports as no choice.
    m_userBox->setCurrentIndex(m_users.empty() ? -1 : 0);
}

// Ends in one of three ways: no pending path, a header that was read, or a failure to read it.
// Each one clears m_loading and refreshes, or the spinner would turn on without end.
void ImportAuthScreen::loadHeader()
{
    const std::optional<QString> path = m_app.pendingImportFile();
    if (!path) {
        m_error = QStringLiteral("Exception: No import file specified");
        m_loading = false;
        refresh();
        return;
    }
    // Passing this as context runs the continuation in the screen's thread, where widgets may be
    // touched, and drops it if the screen is destroyed first. It takes the future rather than the
    // metadata so that it also runs after a failed read.
    CatalogFileParts::readHeader(*path).then(this, [this](QFuture<ExportMetadata> done) {
        try {
            // result() throws again what the reading threw, which is how a failure reaches the
            // handler below.
            m_header = done.result();
        } catch (const std::exception &e) {
            m_error = CatalogFileParts::failureText(e);
        }
        m_loading = false;
        refresh();
    });
}

// Returns a copy, so the caller keeps its user even if m_users is loaded again.
std::optional<User> ImportAuthScreen::selectedUser() const
{
    const int index = m_userBox->currentIndex();
    // With three users the indexes 0 to 2 are valid; -1, an empty choice, gives no user.
    if (index < 0 || index >= int(m_users.size()))
        return std::nullopt;
    return m_users[size_t(index)];
}

// Runs the first half of a check: the fields are tested at once and the password only after the
// delay, in finishCheck().
void ImportAuthScreen::authenticate()
{
    // The button is disabled during a check, but Enter in the password field still arrives here.
    // The test keeps it to one pending timer at a time.
    if (m_checking)
        return;
    const std::optional<User> user = selectedUser();
    // Both flags are set anew on each try, so a field filled since loses its message, and two
    // empty fields show both messages together.
    m_noUserShown = !user;
    m_passwordRequiredShown = m_password->text().isEmpty();
    if (m_noUserShown || m_passwordRequiredShown) {
        refresh();
        return;
    }
    // The state changes before the timer starts, so the spinner shows during the wait and the
    // message of an earlier wrong password is gone.
    m_checking = true;
    m_passwordWrong = false;
    refresh();
    // With this as context the timer's call is dropped if the screen is destroyed within the
    // delay. The user is copied into the lambda, so a new choice in the box meanwhile doesn't
    // change who is checked.
    QTimer::singleShot(kCheckDelayMs, this, [this, user = *user] { finishCheck(user); });
}

// The user is the one chosen when the check began; the password is read from the field as it
// stands now.
void ImportAuthScreen::finishCheck(const User &user)
{
    const std::optional<User> signedIn =
        m_app.databaseService().userHelper().authenticate(user.username, m_password->text());
    // The field is emptied and focused for another try. m_checking is cleared before refresh(), or
    // the button would stay disabled with its spinner turning.
    if (!signedIn) {
        m_password->clear();
        m_passwordWrong = true;
        m_checking = false;
        refresh();
        m_password->setFocus(Qt::OtherFocusReason);
        return;
    }
    // The password was right but the user may not import. setUser() is not reached, so the
    // application's user stays as it was; the refusal takes the header's place and disables the
    // button.
    if (!signedIn->isAdministrator()) {
        m_refused = true;
        m_checking = false;
        refresh();
        return;
    }
    // The user is set before the route changes, so the preview opens with the administrator signed
    // in. m_checking stays true, which makes authenticate() ignore a further Enter, and replace()
    // comes last because this screen is left with it.
    m_password->clear();
    m_app.setUser(*signedIn);
    m_router.replace(QStringLiteral("/import-preview"));
}

// The pending file is dropped first on both ways out. The default hook returns here, as
// QCoreApplication::exit() only asks the event loop to stop.
void ImportAuthScreen::cancel()
{
    m_app.clearPendingImportFile();
    if (m_openedFromSettings)
        m_router.pop();
    else
        importExitHook()(0);
}

// Visibility is set first, then the texts, then the geometry: the card's height depends on which
// widgets show and how long their texts are, so placeCard() has to come last.
void ImportAuthScreen::refresh()
{
    m_loadingSpinner->setVisible(m_loading);
    m_errorBox->setVisible(!m_loading && errorText().has_value());
    // An error wins over a header that was read. After a refusal m_header is still set, but the
    // box is hidden.
    m_headerBox->setVisible(!m_loading && !errorText() && m_header.has_value());
    m_authenticate->setEnabled(!m_checking && !errorText());
    m_checkSpinner->setVisible(m_checking);
    m_userError->setVisible(m_noUserShown);
    m_passwordError->setVisible(m_passwordRequiredShown || m_passwordWrong);
    m_password->setEchoMode(m_passwordHidden ? QLineEdit::Password : QLineEdit::Normal);
    retranslate();
    placeCard();
}

// The refusal is translated at each call, so it follows a change of language, while m_error is
// given back as it was stored.
std::optional<QString> ImportAuthScreen::errorText() const
{
    // The refusal takes the place of the header; a file that failed to load stays.
    if (m_error)
        return m_error;
    if (m_refused)
        return S::t("Only administrators can import data", "المسؤولون فقط يمكنهم استيراد البيانات");
    return std::nullopt;
}

// The resize is only observed: the base class's answer is returned, so the body still handles the
// event itself.
bool ImportAuthScreen::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_body && event->type() == QEvent::Resize)
        placeCard();
    return QWidget::eventFilter(watched, event);
}

// Sets the fixed texts and also those that depend on the state, which is why refresh() calls it
// after every change and not just a change of language.
void ImportAuthScreen::retranslate()
{
    m_titleBar->setName(S::t("Import File", "ملف الاستيراد"));
    m_symbol->setPixmap(CatalogFileParts::transferSymbol(true, Theme::primary, 56, devicePixelRatioF()));
    m_heading->setText(S::t("Authenticate to Import", "المصادقة للاستيراد"));
    // Without an error the label keeps its old text, which does no harm because refresh() hides
    // the box.
    if (const auto text = errorText())
        m_errorText->setText(*text);
    if (m_header) {
        const QString from = S::t("Exported from", "مصدر من") + QStringLiteral(": ") + m_header->shopName;
        // A long shop name is cut with an ellipsis at 420 pixels, measured in the label's own
        // font, so it can't widen the card. The tooltip has the full name.
        m_exportedFrom->setText(m_exportedFrom->fontMetrics().elidedText(from, Qt::ElideRight, 420));
        m_exportedFrom->setToolTip(m_header->shopName);
        m_exportedOn->setText(S::t("Exported on", "تاريخ التصدير") + QStringLiteral(": ")
                              + CatalogFileParts::exportedOn(m_header->exportedAt));
        m_categoriesCount->setText(QString::number(m_header->categoriesCount));
        m_itemsCount->setText(QString::number(m_header->itemsCount));
    }
    m_categoriesLabel->setText(S::t("Categories", "التصنيفات"));
    m_itemsLabel->setText(S::t("Items", "المنتجات"));
    m_userLabel->setText(S::t("User", "المستخدم"));
    m_userError->setText(S::t("Please select a user", "الرجاء اختيار مستخدم"));
    m_passwordLabel->setText(S::t("Password", "كلمة المرور"));
    // One label serves two messages, and the empty field wins. After a wrong password the field is
    // cleared; pressing Authenticate again leaves m_passwordWrong set, yet the text reads
    // "Password is required".
    m_passwordError->setText(m_passwordWrong && !m_passwordRequiredShown ? S::t("Incorrect password", "كلمة مرور غير صحيحة")
                                                                         : S::t("Password is required", "كلمة المرور مطلوبة"));
    m_eyeAction->setIcon(ShellIcons::icon(m_passwordHidden ? ShellIcon::EyeOff : ShellIcon::Eye, Theme::primary, 20));
    m_authenticate->setText(m_checking ? QString() : S::t("Authenticate", "مصادقة"));
    m_cancel->setText(S::t("Cancel", "إلغاء"));
}

void ImportAuthScreen::placeCard()
{
    // 500 wide when the window is wider than 600, else nine tenths of it; as tall as its
    // content within the window less a margin, the content scrolling beyond that. A
    // message that appears (a wrong password) grows the card into the free space
    // instead of pushing "Cancel" out of sight.
    const int width = this->width() > 600 ? 500 : this->width() * 9 / 10;
    // A card with wrapping texts gets taller as it gets narrower, so its height is asked for the
    // chosen width; the size hint serves when the height doesn't depend on the width.
    const int content = m_card->hasHeightForWidth() ? m_card->heightForWidth(width) : m_card->sizeHint().height();
    // A body 20 high would give 20 - 32 = -12, so the room is held at zero or more.
    const int room = qMax(0, m_body->height() - 2 * kCardMargin);
    const int height = qMin(content + 2, room);
    // Centres the card in the body. With a body 700 high the room is 668: content of 520 gives a
    // height of 522 and a top of 89, while content of 800 is held at 668 with a top of 16 and
    // scrolls. A window 500 wide gives a width of 450 and a left edge of 25.
    m_scroll->setGeometry((m_body->width() - width) / 2, (m_body->height() - height) / 2, width, height);
}
