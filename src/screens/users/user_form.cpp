/*
 * Builds the dialog that adds a user or edits an existing one, and stores the result through
 * UserHelper. The constructor first settles what may be changed, then builds header, fields and
 * privilege tiles, and lets retranslate() fill in the texts. Clicks on privileges change only
 * m_selected; refreshSelection() then redraws counters, tiles and chips from it. save() checks the
 * input, copies the fields and m_selected into a User, hands that to the helper and, on success,
 * emits saved and closes with True. m_saving blocks a second save while one runs.
 */
#include "screens/users/user_form.h"

#include "l10n/s.h"
#include "l10n/text_pair.h"
#include "providers/app_provider.h"
#include "services/database_service.h"
#include "services/helpers/user_helper.h"
#include "services/save_failure.h"
#include "widgets/button_spinner.h"
#include "widgets/dialog_header.h"
#include "widgets/floating_message.h"
#include "widgets/form_parts.h"
#include "widgets/glyphs.h"
#include "widgets/line_icons.h"
#include "widgets/spinner.h"
#include "widgets/theme.h"

#include <QAction>
#include <QCoreApplication>
#include <QEvent>
#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QVBoxLayout>

#include <array>
#include <exception>

using Theme::Swatch;

namespace {

// The same key stands in the administration category below, so this form can also grant the right
// that save() demands of the signed-in user.
const QString kUserManage = QStringLiteral("userManage");

// The focus rule takes one pixel off each padding because its border is one pixel thicker: 1 + 9
// equals 2 + 8 vertically and 1 + 10 equals 2 + 9 horizontally. The text therefore stays put when
// a field gains focus.
QString fieldCss()
{
    return QStringLiteral("QLineEdit { background: %1; border: 1px solid %2; border-radius: 8px; padding: 9px 10px;"
                          " font-size: 14px; }"
                          "QLineEdit:focus { border: 2px solid %3; padding: 8px 9px; }")
        .arg(Theme::cssColor(Theme::shade(Swatch::Grey, 50)), Theme::cssColor(Theme::shade(Swatch::Grey, 300)),
             Theme::cssColor(Theme::primary));
}

// An empty message hides the label. Whether the label is hidden is also what validate() and
// revealFirstError() read as "this field is valid", so messages should be set through here.
void showError(QLabel *label, const QString &message)
{
    label->setText(message);
    label->setVisible(!message.isEmpty());
}

// Primary colour for a category with at least one selected key, grey for none. The radius of 13 is
// half the 26 pixel badge made in buildCategory(), which turns the square into a circle.
QString badgeCss(bool active)
{
    const QColor fill = active ? Theme::primary : Theme::shade(Swatch::Grey, 400);
    return QStringLiteral("QLabel { background: %1; color: white; border-radius: 13px; font-weight: 700;"
                          " font-size: 12px; }")
        .arg(Theme::cssColor(fill));
}

} // namespace

// Fixes the order of tiles and of the chips inside them. The strings are keys, not captions: they
// are looked up by categoryName() and translate() and end up in the names of the widgets. A new
// key needs an entry here and in translate(), and must be in User::permissionKeys() too, since the
// "Select All" logic counts against that list.
const std::vector<UserForm::Category> &UserForm::roleCategories()
{
    static const std::vector<Category> categories = {
        {QStringLiteral("salesAndTransactions"),
         {QStringLiteral("sell"), QStringLiteral("sellIntoMinus"), QStringLiteral("sellEdit"), QStringLiteral("sales")}},
        {QStringLiteral("purchasing"), {QStringLiteral("buy"), QStringLiteral("purchases")}},
        {QStringLiteral("financial"), {QStringLiteral("catch_receipt"), QStringLiteral("receipt"), QStringLiteral("bonds")}},
        {QStringLiteral("management"), {QStringLiteral("customers"), QStringLiteral("suppliers"), QStringLiteral("reports")}},
        {QStringLiteral("administration"),
         {QStringLiteral("posManage"), QStringLiteral("userManage"), QStringLiteral("inventoryManage"),
          QStringLiteral("settingsManage")}},
        {QStringLiteral("sessionControl"), {QStringLiteral("closeSession")}},
    };
    return categories;
}

// An unknown category comes back as its raw key, so a tile added without a caption here still
// shows something.
QString UserForm::categoryName(const QString &category)
{
    if (category == QLatin1String("salesAndTransactions"))
        return S::t("Sales & Transactions", "المبيعات والمعاملات");
    if (category == QLatin1String("purchasing"))
        return S::t("Purchasing", "المشتريات");
    if (category == QLatin1String("financial"))
        return S::t("Financial", "مالي");
    if (category == QLatin1String("management"))
        return S::t("Management", "الإدارة");
    if (category == QLatin1String("administration"))
        return S::t("Administration", "الإدارة");
    if (category == QLatin1String("sessionControl"))
        return S::t("Session Control", "التحكم في الجلسات");
    return category;
}

// Looks the key up in a fixed table, comparing exactly and with regard to case. The table keeps
// both languages, so it can be static while the choice between them is made on each call. A key
// without an entry is returned unchanged.
QString UserForm::translate(const QString &key)
{
    struct Label
    {
        const char *key;
        TextPair text;
    };
    static const Label labels[] = {
        {"sell", {"Sell", "بيع"}},
        {"sellIntoMinus", {"Sell Into Minus", "بيع بكمية ناقص"}},
        {"sellEdit", {"Edit Sell", "تعديل بيع"}},
        {"sales", {"Sales", "مبيعات"}},
        {"buy", {"Buy", "شراء"}},
        {"purchases", {"Purchases", "مشتريات"}},
        {"catch_receipt", {"Receipt voucher", "سند قبض"}},
        {"receipt", {"Bill of exchange", "سند صرف"}},
        {"bonds", {"Bonds", "السندات"}},
        {"customers", {"Customers", "العملاء"}},
        {"suppliers", {"Suppliers", "الموردين"}},
        {"reports", {"Reports", "التقارير"}},
        {"posManage", {"Points Of Sell Management", "إدارة نقاط البيع"}},
        {"userManage", {"Users Management", "إدارة المستخدمين"}},
        {"inventoryManage", {"Inventory Management", "إدارة المخزون"}},
        {"settingsManage", {"Settings Management", "إدارة الإعدادات"}},
        {"closeSession", {"End Shift", "إغلاق الجلسة"}},
    };
    for (const Label &label : labels) {
        if (key == QLatin1String(label.key))
            return label.text.shown();
    }
    return key;
}

// Like the two checks below, returns an empty string for valid input, which showError() turns into
// a hidden label. A name of blanks alone counts as missing.
QString UserForm::nameError(const QString &name)
{
    return name.trimmed().isEmpty() ? S::t("Field is required", "الحقل مطلوب") : QString();
}

// Length is measured after trimming, in line with save(), which stores the trimmed text: "  ab "
// counts as 2 characters and is refused, " abc " counts as 3 and passes.
QString UserForm::usernameError(const QString &username)
{
    const QString trimmed = username.trimmed();
    if (trimmed.isEmpty())
        return S::t("Field is required", "الحقل مطلوب");
    if (trimmed.size() < 3)
        return S::t("Username must be at least 3 characters", "اسم المستخدم يجب أن يكون 3 أحرف على الأقل");
    return QString();
}

// An empty password is accepted only when editing, where save() takes it as "keep the present
// one". Anything typed must have 4 characters in both cases. Nothing is trimmed here or in save(),
// so blanks count as characters.
QString UserForm::passwordError(const QString &password, bool editing)
{
    if (password.isEmpty())
        return editing ? QString() : S::t("Field is required", "الحقل مطلوب");
    if (password.size() < 4)
        return S::t("Password must be at least 4 characters", "كلمة المرور يجب أن تكون 4 أحرف على الأقل");
    return QString();
}

UserForm::UserForm(AppProvider &app, std::optional<User> user, QWidget *parent)
    : OverlayDialog(parent), m_app(app), m_user(std::move(user))
{
    setObjectName(QStringLiteral("userForm"));
    setCardWidthRange(500, 600);
    setOpeningAnimation(400, QEasingCurve::InOutCubic, 1.0, 0, QEasingCurve::Linear);
    card()->setStyleSheet(QStringLiteral("QFrame#dialogCard { background: white; border-radius: 16px; }"));
    // These members must be settled before the widgets are built: m_showPrivileges decides whether
    // the section exists, buildCategory() reads m_selected to open tiles, and mayChange() reads
    // m_locked to enable chips.
    if (m_user) {
        m_selected = m_user->roles;
        const auto &signedIn = m_app.user();
        // Users do not see the privileges of their own account: signed in as id 3, editing user 3
        // hides the section and editing user 5 leaves it. The id is tested for presence first,
        // because two absent ids would compare as equal.
        m_showPrivileges = !(signedIn && signedIn->id && m_user->id == signedIn->id);
        // An administrator's account opened by someone who is not one, or with nobody signed in,
        // is locked: the fields and "Select All" are disabled below, and mayChange() refuses each
        // key.
        m_locked = m_user->isAdministrator() && !(signedIn && signedIn->isAdministrator());
    }

    auto *content = new QWidget;
    content->setObjectName(QStringLiteral("userFormBody"));
    content->setStyleSheet(QStringLiteral("QWidget#userFormBody { background: white; }"));
    auto *body = new QVBoxLayout(content);
    body->setContentsMargins(24, 20, 24, 12);
    body->setSpacing(14);
    body->addWidget(buildFields());
    if (m_showPrivileges)
        body->addWidget(buildPrivileges());
    body->addStretch(1);
    auto *scroll = new QScrollArea;
    scroll->setObjectName(QStringLiteral("userFormScroll"));
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // The scroll area takes ownership of content here, which was created without a parent.
    scroll->setWidget(content);
    // Without the privileges there is little to show, so the smaller minimum keeps the card from
    // having a large blank area.
    scroll->setMinimumHeight(m_showPrivileges ? 520 : 220);

    m_cancel = new QPushButton;
    m_save = new QPushButton;
    m_saveSpinner = new ButtonSpinner(m_save, this);
    QHBoxLayout *footer = FormParts::footer(m_cancel, m_save,
                                            {.row = {FormParts::FooterWidths::SaveWider, QMargins(24, 8, 24, 20)},
                                             .saveDisabled = Theme::primaryLight});

    auto *layout = new QVBoxLayout(card());
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(buildHeader());
    layout->addWidget(scroll, 1);
    layout->addLayout(footer);
    // The scroll area is the only stretching part of this layout, so when the form needs more than
    // this height it scrolls while header and footer stay in place.
    card()->setMaximumHeight(750);

    // The buttons are connected only now because m_close comes from buildHeader(). Unlike Cancel,
    // this one does not look at m_saving, so save() has to ask isClosed() again after calling the
    // helper.
    connect(m_close, &QPushButton::clicked, this, [this] { done(NoValue); });
    connect(m_cancel, &QPushButton::clicked, this, [this] {
        if (!m_saving)
            done(NoValue);
    });
    connect(m_save, &QPushButton::clicked, this, [this] { save(); });

    if (m_user) {
        m_name->setText(m_user->name);
        m_username->setText(m_user->username);
    }
    for (QLineEdit *field : {m_name, m_username, m_password})
        field->setEnabled(!m_locked);
    // Null when buildPrivileges() was not called, as for one's own account.
    if (m_selectAll)
        m_selectAll->setEnabled(!m_locked);
    // Has to come last: it writes to widgets made by all the build methods, and through
    // refreshSelection() gives the chips and badges their first text and style.
    retranslate();
}

// The one test for changing a key, used to enable chips and repeated in toggleKey() and
// toggleAll(). It fails for a locked form and when nobody is signed in; otherwise UserHelper
// decides from the signed-in user's rights.
bool UserForm::mayChange(const QString &key) const
{
    const auto &signedIn = m_app.user();
    return !m_locked && signedIn && UserHelper::mayChangeKey(*signedIn, key);
}

QWidget *UserForm::buildHeader()
{
    m_headerIcon = new QLabel;
    m_headerIcon->setPixmap(LineIcons::pixmap(m_user ? LineIcon::Edit : LineIcon::PersonAdd, Qt::white, 24));
    m_title = new QLabel;
    m_title->setObjectName(QStringLiteral("formTitle"));
    m_close = new QPushButton;
    m_close->setIcon(Glyphs::icon(Glyph::Close, Qt::white, 20));
    m_close->setCursor(Qt::PointingHandCursor);
    m_close->setStyleSheet(QStringLiteral("QPushButton { border: none; border-radius: 16px; background: rgba(255, 255, 255, 40); }"));
    return DialogHeader::build(QStringLiteral("userFormHeader"), Theme::primary, Theme::primaryDark, m_headerIcon, m_title,
                               m_close, 14);
}

QWidget *UserForm::buildFields()
{
    auto *box = new QWidget;
    auto *grid = new QVBoxLayout(box);
    grid->setContentsMargins(0, 0, 0, 0);
    grid->setSpacing(12);

    // Creates label, input and message for one field and hands them back through the reference
    // parameters. The label's object name is derived from errorName, which must therefore end in
    // "Error": "nameError" loses its last 5 characters and becomes "nameLabel".
    auto makeField = [](const QString &name, QLabel *&label, QLineEdit *&field, QLabel *&error, const QString &errorName) {
        label = new QLabel;
        label->setObjectName(errorName.chopped(5) + QStringLiteral("Label"));
        label->setStyleSheet(QStringLiteral("color: %1; font-size: 13px; font-weight: 600;")
                                 .arg(Theme::cssColor(Theme::shade(Swatch::Grey, 800))));
        field = new QLineEdit;
        field->setObjectName(name);
        field->setStyleSheet(fieldCss());
        error = FormParts::errorLabel(errorName);
    };
    makeField(QStringLiteral("nameField"), m_nameLabel, m_name, m_nameError, QStringLiteral("nameError"));
    makeField(QStringLiteral("usernameField"), m_usernameLabel, m_username, m_usernameError, QStringLiteral("usernameError"));
    makeField(QStringLiteral("passwordField"), m_passwordLabel, m_password, m_passwordError, QStringLiteral("passwordError"));
    // Side by side in rows of one grid: a message under one field, or a label of another
    // script, moves neither field out of line with the other.
    auto *pair = new QGridLayout;
    pair->setHorizontalSpacing(12);
    pair->setVerticalSpacing(4);
    pair->setColumnStretch(0, 1);
    pair->setColumnStretch(1, 1);
    // Each inner array is one column from top to bottom: caption, input, message. The loops place
    // entry [column][row] at grid cell (row, column), so both inputs share row 1.
    const std::array<std::array<QWidget *, 3>, 2> columns = {{{m_nameLabel, m_name, m_nameError},
                                                              {m_usernameLabel, m_username, m_usernameError}}};
    for (int column = 0; column < 2; ++column) {
        for (int row = 0; row < 3; ++row)
            pair->addWidget(columns[size_t(column)][size_t(row)], row, column, Qt::AlignTop);
    }
    grid->addLayout(pair);
    auto *password = new QVBoxLayout;
    password->setSpacing(4);
    for (QWidget *part : {static_cast<QWidget *>(m_passwordLabel), static_cast<QWidget *>(m_password),
                          static_cast<QWidget *>(m_passwordError)})
        password->addWidget(part);
    grid->addLayout(password);
    m_password->setEchoMode(QLineEdit::Password);
    // The crossed-out eye goes with the hidden text set one step earlier. togglePasswordHidden()
    // flips m_passwordHidden first and derives both from it, so the flag has to start out as true.
    m_eye = m_password->addAction(LineIcons::icon(LineIcon::EyeOff, Theme::shade(Swatch::Grey, 600), 20),
                                  QLineEdit::TrailingPosition);
    m_eye->setObjectName(QStringLiteral("togglePassword"));
    connect(m_eye, &QAction::triggered, this, [this] { togglePasswordHidden(); });
    return box;
}

void UserForm::togglePasswordHidden()
{
    m_passwordHidden = !m_passwordHidden;
    m_password->setEchoMode(m_passwordHidden ? QLineEdit::Password : QLineEdit::Normal);
    m_eye->setIcon(LineIcons::icon(m_passwordHidden ? LineIcon::EyeOff : LineIcon::Eye, Theme::shade(Swatch::Grey, 600), 20));
}

QWidget *UserForm::buildPrivileges()
{
    auto *section = new QWidget;
    section->setObjectName(QStringLiteral("privilegesSection"));
    auto *layout = new QVBoxLayout(section);
    layout->setContentsMargins(0, 6, 0, 0);
    layout->setSpacing(8);

    m_privilegesTitle = new QLabel;
    m_privilegesTitle->setStyleSheet(Theme::css(Theme::TextStyle::TitleMedium));
    m_countBadge = new QLabel;
    m_countBadge->setObjectName(QStringLiteral("selectedCount"));
    m_countBadge->setStyleSheet(QStringLiteral("QLabel { background: %1; color: %2; border-radius: 10px; padding: 2px 10px;"
                                               " font-size: 12px; font-weight: 600; }")
                                    .arg(Theme::cssColor(Theme::primaryLight), Theme::cssColor(Theme::primaryDark)));
    m_selectAll = new QPushButton;
    m_selectAll->setObjectName(QStringLiteral("selectAllButton"));
    m_selectAll->setCursor(Qt::PointingHandCursor);
    m_selectAll->setStyleSheet(QStringLiteral("QPushButton { border: none; background: transparent; color: %1;"
                                              " font-weight: 600; padding: 4px 10px; }")
                                   .arg(Theme::cssColor(Theme::primary)));
    connect(m_selectAll, &QPushButton::clicked, this, [this] { toggleAll(); });
    auto *heading = new QHBoxLayout;
    heading->addWidget(m_privilegesTitle);
    heading->addWidget(m_countBadge);
    heading->addStretch(1);
    heading->addWidget(m_selectAll);
    layout->addLayout(heading);

    // buildCategory() also appends to m_tiles, so the tiles there have the same order as on
    // screen.
    for (const Category &category : roleCategories())
        layout->addWidget(buildCategory(category));
    return section;
}

QWidget *UserForm::buildCategory(const Category &category)
{
    auto *tile = new QFrame;
    tile->setObjectName(QStringLiteral("tile_") + category.first);
    // The rule names this one frame. A bare QFrame selector would also put the border around the
    // labels inside, since QLabel derives from QFrame.
    tile->setStyleSheet(QStringLiteral("QFrame#tile_%1 { border: 1px solid %2; border-radius: 10px; background: white; }")
                            .arg(category.first, Theme::cssColor(Theme::shade(Swatch::Grey, 300))));
    auto *layout = new QVBoxLayout(tile);
    layout->setContentsMargins(10, 6, 10, 6);
    layout->setSpacing(6);

    // The values follow the order in which Tile declares its members, and three neighbours are all
    // QLabel pointers, so a swap there would still compile. The widgets have no parent yet; the
    // layouts below give them one.
    Tile entry{category.first, category.second, new QPushButton, new QLabel, new QLabel, new QLabel, new QWidget, {}};
    entry.header->setObjectName(QStringLiteral("category_") + category.first);
    entry.header->setCursor(Qt::PointingHandCursor);
    entry.header->setFlat(true);
    // A push button works out its size from its own text and icon, not from a layout placed on it,
    // so the height needed by the two lines of text is set by hand.
    entry.header->setMinimumHeight(48);
    entry.header->setStyleSheet(QStringLiteral("QPushButton { border: none; background: transparent; text-align: left; }"));
    entry.badge->setObjectName(QStringLiteral("badge_") + category.first);
    entry.badge->setFixedSize(26, 26);
    entry.badge->setAlignment(Qt::AlignCenter);
    entry.title->setStyleSheet(QStringLiteral("font-weight: 600; font-size: 14px; background: transparent;"));
    entry.subtitle->setObjectName(QStringLiteral("subtitle_") + category.first);
    entry.subtitle->setStyleSheet(QStringLiteral("color: %1; font-size: 12px; background: transparent;")
                                      .arg(Theme::cssColor(Theme::shade(Swatch::Grey, 600))));
    auto *texts = new QVBoxLayout;
    texts->setSpacing(0);
    texts->addWidget(entry.title);
    texts->addWidget(entry.subtitle);
    auto *arrow = new QLabel;
    arrow->setPixmap(LineIcons::pixmap(LineIcon::ExpandMore, Theme::shade(Swatch::Grey, 600), 20));
    auto *headerLayout = new QHBoxLayout(entry.header);
    headerLayout->setContentsMargins(4, 2, 4, 2);
    headerLayout->setSpacing(10);
    headerLayout->addWidget(entry.badge);
    headerLayout->addLayout(texts, 1);
    headerLayout->addWidget(arrow);
    // The labels lie on top of the header button and would receive the mouse themselves. Letting
    // events through makes the whole header clickable.
    for (QWidget *w : {static_cast<QWidget *>(entry.badge), static_cast<QWidget *>(entry.title),
                       static_cast<QWidget *>(entry.subtitle), static_cast<QWidget *>(arrow)})
        w->setAttribute(Qt::WA_TransparentForMouseEvents);

    entry.body->setObjectName(QStringLiteral("body_") + category.first);
    auto *chips = new QHBoxLayout(entry.body);
    chips->setContentsMargins(0, 0, 0, 4);
    chips->setSpacing(6);
    for (const QString &key : category.second) {
        auto *chip = new QPushButton;
        chip->setObjectName(QStringLiteral("key_") + key);
        chip->setCursor(Qt::PointingHandCursor);
        chip->setEnabled(mayChange(key)); // a key the signed-in user lacks is shown, not given
        // The key is captured by value because the loop's reference must not be relied on when the
        // click comes later.
        connect(chip, &QPushButton::clicked, this, [this, key] { toggleKey(key); });
        chips->addWidget(chip);
        // Chips are added in the order of the category's keys, one per key. refreshSelection()
        // depends on this when it pairs chips[i] with keys[i].
        entry.chips.push_back(chip);
    }
    chips->addStretch(1);
    // A tile starts open when the user already holds one of its keys. With only "sell" selected,
    // the sales tile is open and the others are closed.
    bool anySelected = false;
    for (const QString &key : category.second)
        anySelected = anySelected || m_selected.contains(key);
    entry.body->setVisible(anySelected);
    // The pointer is copied out because entry is a local that ends with this method, while the
    // widget lives on. Using body as the context also drops the connection when body is destroyed.
    QWidget *body = entry.body;
    connect(entry.header, &QPushButton::clicked, body, [body] { body->setVisible(!body->isVisible()); });

    layout->addWidget(entry.header);
    layout->addWidget(entry.body);
    // Tile is copied, but its members are pointers, so the copy refers to the same widgets that
    // the tile on screen owns.
    m_tiles.push_back(entry);
    return tile;
}

// Flips one key in m_selected and redraws. Testing contains() before appending keeps a key from
// being entered twice, which matters because refreshSelection() shows the size of the list as the
// number selected.
void UserForm::toggleKey(const QString &key)
{
    if (!mayChange(key))
        return;
    if (m_selected.contains(key))
        m_selected.removeAll(key);
    else
        m_selected.append(key);
    refreshSelection();
}

// Works on the keys the signed-in user may change. If that is the full list, the selection becomes
// everything, or nothing when everything was selected. Otherwise only those keys move: with "sell"
// and "sales" changeable and "sell" and "buy" selected, the first click adds "sales", and the next
// removes "sell" and "sales" but leaves "buy". In a locked form no key is changeable and the
// selection stays as it is.
void UserForm::toggleAll()
{
    QStringList changeable;
    for (const QString &key : User::permissionKeys())
        if (mayChange(key))
            changeable << key;
    if (changeable.size() == User::permissionKeys().size()) {
        if (m_selected.size() == User::permissionKeys().size())
            m_selected.clear();
        else
            m_selected = User::permissionKeys();
    } else {
        // Only the keys the signed-in user holds follow; the others keep their state.
        bool allSelected = true;
        for (const QString &key : changeable)
            allSelected = allSelected && m_selected.contains(key);
        for (const QString &key : changeable) {
            if (allSelected)
                m_selected.removeAll(key);
            else if (!m_selected.contains(key))
                m_selected << key;
        }
    }
    refreshSelection();
}

// Redraws everything that depends on m_selected. It runs after each toggle, at the end of
// retranslate() and on a change of layout direction, so texts, colours and alignment are all set
// anew each time.
void UserForm::refreshSelection()
{
    // The badge is null if the section was not built, and also when a direction change arrives
    // before the constructor has got that far.
    if (!m_showPrivileges || !m_countBadge)
        return;
    const int total = int(User::permissionKeys().size());
    m_countBadge->setText(QString::number(m_selected.size()) + QStringLiteral(" selected"));
    // The caption changes only when every permission key is selected. It goes by the full list,
    // not by the keys the signed-in user may change.
    m_selectAll->setText(m_selected.size() == total ? S::t("Deselect All", "إلغاء تحديد الكل")
                                                    : S::t("Select All", "تحديد الكل"));
    for (Tile &tile : m_tiles) {
        int count = 0;
        for (size_t i = 0; i < tile.chips.size(); ++i) {
            const QString &key = tile.keys[int(i)];
            const bool selected = m_selected.contains(key);
            count += selected ? 1 : 0;
            QPushButton *chip = tile.chips[i];
            chip->setText(translate(key));
            chip->setProperty("selected", selected);
            chip->setIcon(LineIcons::icon(selected ? LineIcon::CheckBox : LineIcon::CheckBoxBlank,
                                          selected ? Theme::primary : Theme::shade(Swatch::Grey, 500), 18));
            chip->setStyleSheet(QStringLiteral("QPushButton { border: 1px solid %1; border-radius: 16px; background: %2;"
                                               " padding: 6px 12px; font-size: 13px; color: %3; }")
                                    .arg(Theme::cssColor(selected ? Theme::primary : Theme::shade(Swatch::Grey, 300)),
                                         Theme::cssColor(selected ? Theme::shade(Swatch::Blue, 50) : QColor(Qt::white)),
                                         Theme::cssColor(selected ? Theme::primaryDark : Theme::shade(Swatch::Grey, 800))));
            // The extra rule is appended to the sheet just set above, which replaced the earlier
            // one, so repeated refreshes do not pile up copies. Being limited to :disabled, it
            // takes precedence over the general colours.
            if (!chip->isEnabled()) // a key the signed-in user cannot give reads as such
                chip->setStyleSheet(chip->styleSheet()
                                    + QStringLiteral("QPushButton:disabled { color: %1; background: %2; border-style: dashed; }")
                                          .arg(Theme::cssColor(Theme::shade(Swatch::Grey, 500)),
                                               Theme::cssColor(Theme::shade(Swatch::Grey, 100))));
        }
        tile.badge->setText(QString::number(count));
        tile.badge->setStyleSheet(badgeCss(count > 0));
        tile.title->setText(categoryName(tile.key));
        // Latin texts inside a right-to-left dialog keep to the reading side.
        const Qt::Alignment side = Qt::AlignAbsolute | Qt::AlignVCenter
            | (S::layoutDirection() == Qt::RightToLeft ? Qt::AlignRight : Qt::AlignLeft);
        // AlignAbsolute in side keeps Qt from mirroring left and right by itself in a
        // right-to-left layout, where the explicit choice would otherwise be turned round again.
        tile.title->setAlignment(side);
        tile.subtitle->setAlignment(side);
        tile.subtitle->setText(QStringLiteral("%1 of %2 selected").arg(count).arg(tile.keys.size()));
    }
}

// Sets all texts for the current language and the current state: add or edit, saving or not.
// setSaving() calls it too, to switch the caption of the save button. It does not touch what the
// user has typed.
void UserForm::retranslate()
{
    m_title->setText(m_user ? S::t("Update User", "تحديث المستخدم") : S::t("Add User", "إضافة مستخدم"));
    m_nameLabel->setText(S::t("Name", "الإسم") + QStringLiteral(" *"));
    m_usernameLabel->setText(QStringLiteral("Username *"));
    // Its words stay English: in Arabic it stands on the right, as the other captions do,
    // not on the left its Latin letters would give it.
    m_usernameLabel->setAlignment(Qt::AlignAbsolute | Qt::AlignVCenter
                                  | (S::layoutDirection() == Qt::RightToLeft ? Qt::AlignRight : Qt::AlignLeft));
    m_passwordLabel->setText(S::t("Password", "كلمة المرور") + QStringLiteral(" *"));
    if (m_privilegesTitle)
        m_privilegesTitle->setText(S::t("Privileges", "امتيازات"));
    m_cancel->setText(S::t("Cancel", "إلغاء"));
    if (m_saving)
        m_save->setText(S::t("Saving...", "جارِ الحفظ..."));
    else
        m_save->setText(m_user ? S::t("Update", "تحديث") : S::t("Save", "حفظ"));
    // Messages already shown follow the language.
    if (m_nameError->isVisible())
        showError(m_nameError, nameError(m_name->text()));
    if (m_usernameError->isVisible())
        showError(m_usernameError, usernameError(m_username->text()));
    if (m_passwordError->isVisible())
        showError(m_passwordError, passwordError(m_password->text(), isEditing()));
    refreshSelection();
}

// The tile captions carry a fixed left or right alignment, which Qt does not turn round when the
// direction changes, so they have to be aligned again.
void UserForm::changeEvent(QEvent *event)
{
    OverlayDialog::changeEvent(event);
    if (event->type() == QEvent::LayoutDirectionChange)
        refreshSelection();
}

// Runs all three checks before judging, so that every faulty field shows its message at once.
// isHidden() reports the label's own state; isVisible() would also be false whenever a parent is
// not on screen, and the input would then pass as valid.
bool UserForm::validate()
{
    showError(m_nameError, nameError(m_name->text()));
    showError(m_usernameError, usernameError(m_username->text()));
    showError(m_passwordError, passwordError(m_password->text(), isEditing()));
    return m_nameError->isHidden() && m_usernameError->isHidden() && m_passwordError->isHidden();
}

// Goes through the fields in screen order and stops at the first one with a message. It relies on
// validate() having just updated the labels, and does nothing if none is showing.
void UserForm::revealFirstError()
{
    const std::pair<QLineEdit *, QLabel *> fields[] = {
        {m_name, m_nameError}, {m_username, m_usernameError}, {m_password, m_passwordError}};
    for (const auto &[field, error] : fields) {
        if (error->isHidden())
            continue;
        // The messages just shown move the fields: place them before scrolling.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
        // Found by the object name given in the constructor; the two strings must stay the same or
        // the field is focused without this scrolling.
        if (auto *scroll = findChild<QScrollArea *>(QStringLiteral("userFormScroll")))
            scroll->ensureWidgetVisible(field);
        field->setFocus(Qt::OtherFocusReason);
        return;
    }
}

void UserForm::setSaving(bool saving)
{
    // Set before retranslate() is called at the end, which reads it to choose between "Saving..."
    // and the usual caption.
    m_saving = saving;
    m_cancel->setEnabled(!saving);
    m_save->setEnabled(!saving);
    if (saving) {
        m_saveSpinner->start();
        m_save->setIcon(QIcon(Spinner::frame(Qt::white, 16, 0)));
    } else {
        m_saveSpinner->stop();
        m_save->setIcon(QIcon());
    }
    retranslate();
}

// Each way out after setSaving(true) must either call setSaving(false) or leave the dialog closed;
// otherwise Cancel and Save stay disabled.
void UserForm::save()
{
    if (m_saving || isClosed())
        return;
    if (!validate()) {
        revealFirstError();
        return;
    }
    const auto &signedIn = m_app.user();
    if (!signedIn || !signedIn->hasPermission(kUserManage)) {
        FloatingMessage::show(this, S::t("You do not have permission to manage users", "ليس لديك صلاحية إدارة المستخدمين"),
                              FloatingMessage::Kind::Error, 3000);
        return;
    }
    setSaving(true);

    // Editing starts from a copy of the given user, so the id and whatever else the form does not
    // show are kept. A new user starts from a default User.
    User user = m_user.value_or(User{});
    user.name = m_name->text().trimmed();
    user.username = m_username->text().trimmed();
    // A password left blank while editing keeps the value the record came with. For a new user
    // validate() has already refused a blank one.
    user.password = (m_user && m_password->text().isEmpty()) ? m_user->password : m_password->text();
    user.roles = m_selected;
    user.lastModified = DateTimes::now();
    // The helper decides (with the rights the store holds for the signed-in user) and says why.
    Saved<User> stored;
    try {
        UserHelper &helper = m_app.databaseService().userHelper();
        if (m_user) {
            stored = helper.updateUser(user);
            const auto &current = m_app.user();
            // After editing one's own account the app is given the stored record, so that it does
            // not go on with the old name or username. An absent id is ruled out first, since two
            // absent ids would compare as equal.
            if (stored && !isClosed() && current && current->id && stored->id == current->id)
                m_app.setUser(stored);
        } else {
            stored = helper.createUser(user);
        }
    } catch (const std::exception &error) {
        if (!isClosed()) {
            // An exception leaves the dialog open with the input intact. The message stays until
            // it is closed, unlike a refusal, which shows for 3 seconds.
            FloatingMessage::show(this, SaveFailure::textOr(error, SaveFailure::refused()), FloatingMessage::Kind::Error,
                                  FloatingMessage::kUntilClosed);
            setSaving(false);
        }
        return;
    }
    // If the dialog was closed during the call, nothing more is shown, saved is not emitted and
    // done() is not called a second time.
    if (isClosed())
        return;
    // An empty result without an exception means the helper turned the change down. Its reason is
    // shown if it gave one, and the form becomes usable again.
    if (!stored) {
        if (stored.refusal())
            FloatingMessage::show(this, stored.refusal()->text, FloatingMessage::Kind::Error, 3000);
        setSaving(false);
        return;
    }
    m_stored = stored;
    // Shown on the opener where there is one, because this dialog closes a moment later and would
    // take the message with it.
    FloatingMessage::show(opener() ? opener() : this, S::t("Saved successfully", "تم الحفظ بنجاح"), FloatingMessage::Kind::Success, 3000);
    // m_stored is already set and the dialog is still open while the receivers of saved run;
    // done() comes after them.
    Q_EMIT saved(*stored);
    done(True);
}
