/*
 * Runs the customers and suppliers lists with one class, whose differences come from a
 * ContactKind. contactsSetup turns the kind into the settings of the base list page, which is told
 * to count before it fetches. filter describes the wanted accounts, fetch stores a page of them in
 * m_accounts, and row builds a widget from each stored record. Edit and delete start from closures
 * handed to those rows. The group account decides whether adding and editing are possible.
 */
#include "screens/contacts/contacts_screen.h"

#include "l10n/s.h"
#include "providers/app_provider.h"
#include "screens/contacts/contact_row.h"
#include "screens/router.h"
#include "services/database_service.h"
#include "services/helpers/account_helper.h"
#include "services/helpers/filter.h"
#include "services/helpers/list_filters.h"
#include "widgets/account_form.h"
#include "widgets/floating_message.h"
#include "widgets/line_icons.h"
#include "widgets/shell_icons.h"
#include "widgets/theme.h"

#include <QPainter>
#include <QPointer>

#include <stdexcept>

using Theme::Swatch;

// The static is built on the first call and lives until the program ends, so screens and rows can
// hold a plain reference to it.
const ContactKind &ContactKind::customers()
{
    // The values are matched to the fields by position. A field added in the middle of ContactKind
    // must be added at the same place here and in suppliers, or later values move to the wrong
    // field.
    static const ContactKind kind{QStringLiteral("customers"),
                                  QStringLiteral("125"),
                                  QStringLiteral("customers"),
                                  {"Customers", "العملاء"},
                                  {"Add Customer", "إضافة عميل"},
                                  {"Highest Balance", "أعلى رصيد"},
                                  {"Balance", "الرصيد"},
                                  "Edit Customer",
                                  "Delete Customer",
                                  false,
                                  false,
                                  Theme::primary,
                                  Theme::primaryDark,
                                  QColor(0xE3, 0xF2, 0xFD),
                                  Theme::primary,
                                  Theme::primaryDark,
                                  true};
    return kind;
}

const ContactKind &ContactKind::suppliers()
{
    // Here the two flags are true, which picks the briefcase and the building symbol, and the last
    // value turns the gradient background off.
    static const ContactKind kind{QStringLiteral("suppliers"),
                                  QStringLiteral("211"),
                                  QStringLiteral("suppliers"),
                                  {"Suppliers", "الموردين"},
                                  {"Add Supplier", "إضافة مورد"},
                                  {"Highest Amount", "أعلى مبلغ"},
                                  {"Debt", "دَين"},
                                  "Edit Supplier",
                                  "Delete Supplier",
                                  true,
                                  true,
                                  Theme::shade(Swatch::Blue, 600),
                                  Theme::shade(Swatch::Blue, 800),
                                  Theme::shade(Swatch::Blue, 50),
                                  Theme::shade(Swatch::Blue, 600),
                                  Theme::shade(Swatch::Blue, 800),
                                  false};
    return kind;
}

namespace {

ListPage::Setup contactsSetup(const ContactKind &kind)
{
    ListPage::Setup setup;
    // "customers" gives "customersScreen".
    setup.objectName = kind.objectPrefix + QStringLiteral("Screen");
    setup.pageSize = ContactsScreen::kPageSize;
    // The page reader answers a failure with no rows: the count comes first.
    setup.reading = ListPage::Reading::CountFirst;
    // Adds a choice that puts the largest balance first, under the kind's own label.
    setup.sorts.push_back({kind.topSort, ListOrder::BalanceDescending});
    const TextPair titles[5] = {{"Account", "الحساب"}, {"Phone", "هاتف"}, {"Address", "العنوان"},
                                {"Financial", "مالي"}, {"Actions", "الخيارات"}};
    // Titles and row weights share the index, so each heading is as wide in proportion as the
    // column under it. Index 4 holds the actions and is centred, as the row centres its buttons
    // between two stretches.
    for (int i = 0; i < 5; ++i)
        setup.columns.push_back({titles[i], ContactRow::kWeights[i], i == 4 ? Qt::AlignHCenter : Qt::AlignLeading});
    const TextPair plural = kind.title;
    setup.texts = {plural, kind.add, plural, {"Add", "إضافة"}, {},
                   {"Error loading data", "خطأ في تحميل البيانات"}};

    ListPage::Look &look = setup.look;
    look.parts = QStringLiteral("contacts");
    look.body = QColor(); // the screen paints its own background
    look.wideSearch = false;
    look.accent = kind.accent;
    look.badgeFill = kind.hoverTint;
    look.badgeText = kind.accentDark;
    look.addIcon = LineIcons::icon(kind.addIsBriefcase ? LineIcon::Briefcase : LineIcon::PersonAdd, Qt::white, 20);
    look.addState = "hover";
    look.addStateColour = kind.accentDark;
    // The gradient runs from left to right: x goes from 0 to 1 while y stays 0.
    look.headerFill = QStringLiteral("qlineargradient(x1:0, y1:0, x2:1, y2:0, stop:0 %1, stop:1 %2)")
                          .arg(Theme::cssColor(kind.headerFrom), Theme::cssColor(kind.headerTo));
    look.headerSide = 16;
    look.headerSpacing = 8;
    look.greyLoadingText = true;
    ListPage::Placeholder &empty = look.placeholder;
    empty.name = QStringLiteral("emptyState");
    const QColor symbol = Theme::shade(Swatch::Grey, 400);
    empty.symbol = kind.emptyIsBuilding ? ShellIcons::pixmap(ShellIcon::Business, symbol, 64)
                                        : LineIcons::pixmap(LineIcon::People, symbol, 64);
    empty.titleSize = 17;
    empty.spacing = 8;
    empty.gap = 0;
    empty.smallButton = true;
    return setup;
}

} // namespace

Filter ContactsScreen::buildFilter(const std::optional<QString> &groupNo, const QString &search)
{
    return Filters::contactsMatching(groupNo, search);
}

ContactsScreen::ContactsScreen(const ContactKind &kind, AppProvider &app, Router &router, QWidget *parent)
    : ListPage(app, &router, contactsSetup(kind), parent), m_kind(kind)
{
}

// Any number other than "125" is answered with the suppliers account, so a third kind would need
// its own branch here.
std::optional<Account> ContactsScreen::group() const
{
    return m_kind.groupNo == QLatin1String("125") ? app().customers() : app().suppliers();
}

Filter ContactsScreen::filter() const
{
    // A missing group account is passed on as no number instead of being left out of the
    // condition, so the list does not widen to accounts of other groups.
    const std::optional<Account> groupAccount = group();
    return buildFilter(groupAccount ? std::optional<QString>(groupAccount->accountNo) : std::nullopt, searchText());
}

// The base page was given an invalid body colour in contactsSetup, so the whole area is painted
// here: a diagonal gradient or plain light grey, as the kind says.
void ContactsScreen::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    if (m_kind.gradientBackground) {
        QLinearGradient gradient(rect().topLeft(), rect().bottomRight());
        gradient.setColorAt(0, QColor(0xF3, 0xF8, 0xFE));
        gradient.setColorAt(1, QColor(0xE3, 0xF2, 0xFD));
        painter.fillRect(rect(), gradient);
    } else {
        painter.fillRect(rect(), Theme::shade(Swatch::Grey, 50));
    }
}

int ContactsScreen::fetch(const Filter &filter, const ListOptions &options)
{
    // Remembered for the rows of this page, so that row does not look up the group again for each
    // of them.
    m_editable = group().has_value();
    m_accounts = app().databaseService().rows().accounts().find(filter, options);
    // The page query reports its own failure as no rows (it is read only where the count
    // found some).
    if (m_accounts.empty())
        throw std::runtime_error("the page of accounts could not be read");
    return int(m_accounts.size());
}

int ContactsScreen::count(const Filter &filter)
{
    return app().databaseService().rows().accounts().count(filter);
}

QWidget *ContactsScreen::row(int index)
{
    // A copy, because the closures below outlive this call and m_accounts may be cleared or
    // refilled while they exist.
    const Account account = m_accounts[size_t(index)];
    // Stays empty without a group account, and ContactRow then leaves out its edit button.
    std::function<void()> onEdit;
    if (m_editable)
        onEdit = [this, account] { openForm(account); };
    return new ContactRow(account, index, m_kind, onEdit, [this, account] { confirmDelete(account); });
}

AccountForm *ContactsScreen::openForm(const std::optional<Account> &account)
{
    // Read again at the time of opening, because the group may have changed since the page was
    // loaded. Without it no form opens and the caller gets null.
    const std::optional<Account> parent = group();
    if (!parent)
        return nullptr;
    // The form belongs to the window, not to this page, and an empty account makes it a form for a
    // new one.
    auto *form = new AccountForm(app(), *parent, account, window());
    // Connected before the form opens, so that its closing cannot be missed.
    reloadWhenClosed(form, false);
    form->open();
    return form;
}

// False when nobody is signed in. The user is looked up on each call, so the answer follows a
// change of user.
bool ContactsScreen::mayDelete() const
{
    const auto &user = app().user();
    return user && user->hasPermission(m_kind.permission);
}

// First asks the helper whether the account may go, then opens the confirmation, whose closure
// does the deletion. Null tells the caller that no confirmation was opened.
DeleteAlert *ContactsScreen::confirmDelete(const Account &account)
{
    AccountHelper &helper = app().databaseService().accountHelper();
    std::optional<QString> refusal;
    // A check that fails with an exception counts as a refusal: an account whose state is unknown
    // is not offered for deletion.
    try {
        refusal = helper.deletionRefusal(account);
    } catch (const std::exception &error) {
        refusal = QString::fromUtf8(error.what());
    }
    if (refusal) {
        FloatingMessage::show(this, S::t("This account has a balance or transactions and cannot be deleted",
                                         "لا يمكن حذف حساب له رصيد أو حركات"),
                              FloatingMessage::Kind::Error);
        return nullptr;
    }
    // The pointer turns null if the screen is destroyed before the closure runs, which then
    // reports false without touching it. The account is captured by value for the same reason: the
    // stored page may be gone.
    QPointer<ContactsScreen> screen = this;
    return confirmDeletion(account.name, [screen, account] {
        if (!screen)
            return false;
        // The right is the one of whoever is signed in when it runs.
        if (!screen->mayDelete()) {
            FloatingMessage::show(screen, S::t("You do not have permission to do this", "ليس لديك صلاحية للقيام بهذا"),
                                  FloatingMessage::Kind::Error);
            return false;
        }
        // The closure's answer tells the confirmation whether the deletion worked; a result of 0
        // counts as a failure.
        return screen->app().databaseService().accountHelper().deleteAccount(account) > 0;
    });
}
