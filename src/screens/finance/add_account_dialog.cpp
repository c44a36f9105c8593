/*
 * Builds a scrolling form for one new account under a fixed parent, checks what was typed and
 * passes the result to the database service. The constructor lays out every widget without text,
 * then showSections() and retranslate() bring it to its first state. From there save() drives the
 * work in a fixed order: runChecks(), setSaving(true), built(), the store call, and then either
 * saved() with done(True) or back to an editable form. Two flags tie the methods together:
 * m_saving blocks a second save and selects the button's text, and m_checked lets retranslate()
 * word the error messages again once checks have run.
 */
#include "screens/finance/add_account_dialog.h"

#include "l10n/s.h"
#include "models/account_numbers.h"
#include "providers/app_provider.h"
#include "services/database_service.h"
#include "services/balance_engine.h"
#include "services/helpers/account_helper.h"
#include "services/opening_balances.h"
#include "services/save_failure.h"
#include "utils/amount_text.h"
#include "widgets/dialog_header.h"
#include "widgets/form_parts.h"
#include "widgets/line_icons.h"
#include "widgets/printing_icons.h"
#include "widgets/theme.h"

#include <QCheckBox>
#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QScrollArea>
#include <QVBoxLayout>

#include <stdexcept>

using Theme::Swatch;

namespace {

// Returns a frame without a parent; the layout it is later added to gives it one and so takes over
// its ownership. Adding `content` to the section's layout also moves the widgets already placed in
// it into the frame.
QFrame *addAccountSection(QLabel *title, QLayout *content)
{
    auto *section = new QFrame;
    section->setObjectName(QStringLiteral("accountSection"));
    // The selector names the object because QLabel derives from QFrame: a plain QFrame rule would
    // draw this border around every label in the section too. A caller that renames the frame
    // therefore has to change the selector as well.
    section->setStyleSheet(QStringLiteral("QFrame#accountSection { background: %1; border: 1px solid %2; border-radius: 12px; }")
                               .arg(Theme::cssColor(Theme::shade(Swatch::Grey, 50)), Theme::cssColor(Theme::shade(Swatch::Grey, 200))));
    auto *layout = new QVBoxLayout(section);
    layout->setContentsMargins(16, 12, 16, 14);
    layout->setSpacing(10);
    layout->addWidget(title);
    layout->addLayout(content);
    return section;
}

} // namespace

// Copies the parent account but keeps only a reference to `accountList`, so the list must outlive
// the dialog. The picker's callback captures `this` and goes through relatedEntries(), which needs
// m_app; members are initialised in the order the class declares them, and m_app stands first.
AddAccountDialog::AddAccountDialog(AppProvider &app, const Account &parentAccount, const std::vector<Account> &accountList,
                                   QWidget *parent)
    : OverlayDialog(parent)
    , m_app(app)
    , m_parent(parentAccount)
    , m_accounts(accountList)
    , m_title(new QLabel)
    , m_parentName(new QLabel)
    , m_basicTitle(FormParts::sectionTitle(QStringLiteral("basicInfoTitle")))
    , m_nameLabel(FormParts::caption())
    , m_name(new QLineEdit)
    , m_nameError(FormParts::errorLabel(QStringLiteral("nameError")))
    , m_numberLabel(FormParts::caption())
    , m_number(new QLineEdit)
    , m_numberError(FormParts::errorLabel(QStringLiteral("numberError")))
    , m_primary(new QCheckBox)
    , m_primaryLine(new QLabel)
    , m_financial(nullptr)
    , m_financialTitle(FormParts::sectionTitle(QStringLiteral("financialTitle")))
    , m_openingLabel(FormParts::caption())
    // The opening balance keeps its sign; a limit or a salary is never negative.
    , m_opening(FormParts::amountField(QStringLiteral("openingBalanceField"), CurrencyInputFormatter::Sign::Allowed))
    , m_openingError(FormParts::errorLabel(QStringLiteral("openingBalanceError")))
    , m_secondLabel(FormParts::caption())
    , m_second(FormParts::amountField(QStringLiteral("secondAmountField")))
    , m_secondError(FormParts::errorLabel(QStringLiteral("secondAmountError")))
    , m_additional(nullptr)
    , m_additionalTitle(FormParts::sectionTitle(QStringLiteral("additionalTitle")))
    , m_contactRow(new QWidget)
    , m_phoneLabel(FormParts::caption())
    , m_phone(new QLineEdit)
    , m_taxNoLabel(FormParts::caption())
    , m_taxNo(new QLineEdit)
    , m_related(AccountPicker::create([this](const QString &search) { return relatedEntries(search); }))
    , m_addressBox(new QWidget)
    , m_addressLabel(FormParts::caption())
    , m_address(new QPlainTextEdit)
    , m_cancel(new QPushButton)
    , m_save(new QPushButton)
{
    setObjectName(QStringLiteral("addAccountDialog"));
    setOpeningAnimation(300, QEasingCurve::OutCubic, 0.95, 300, QEasingCurve::OutCubic);
    card()->setMaximumHeight(kMaxHeight);
    card()->setStyleSheet(QStringLiteral("QFrame#dialogCard { background: white; border-radius: 16px; }"));

    // Header: the title over the parent's name, and the close mark.
    auto *headerIcon = new QLabel;
    headerIcon->setPixmap(LineIcons::pixmap(LineIcon::Add, Qt::white, 26));
    m_title->setObjectName(QStringLiteral("dialogTitle"));
    // The name is account data, so it is shown as plain text; otherwise a name containing
    // something like "<b>" would be taken for markup.
    m_parentName->setTextFormat(Qt::PlainText);
    m_parentName->setText(m_parent.name);
    auto *close = new QPushButton;
    QFrame *header = DialogHeader::build(QStringLiteral("addAccountHeader"), Theme::primary, Theme::accent, headerIcon, m_title,
                                         close,
                                         {.subtitle = m_parentName,
                                          .subtitleName = "parentName",
                                          .subtitleAlpha = 220,
                                          .verticalMargin = 12,
                                          .spacing = 12,
                                          .roundCloseMark = true});

    // Fields.
    const QString editorCss = FormParts::fieldsCss()
                              + QStringLiteral("QLineEdit:read-only { background: %1; color: %2; }")
                                    .arg(Theme::cssColor(Theme::shade(Swatch::Grey, 100)),
                                         Theme::cssColor(Theme::shade(Swatch::Grey, 800)));
    m_name->setObjectName(QStringLiteral("nameField"));
    m_number->setObjectName(QStringLiteral("accountNoField"));
    // The user cannot edit the number, yet runChecks() still tests it, because the list it was
    // chosen against can change while the dialog is open.
    m_number->setReadOnly(true);
    // Keeps the number reading from the left when the rest of the dialog is laid out for Arabic.
    m_number->setLayoutDirection(Qt::LeftToRight);
    m_number->setText(nextAccountNo(m_parent.accountNo, m_accounts));
    m_primary->setObjectName(QStringLiteral("primarySwitch"));
    m_primary->setCursor(Qt::PointingHandCursor);
    m_primary->setStyleSheet(QStringLiteral("QCheckBox { font-size: 14px; font-weight: 600; spacing: 10px; }"
                                            "QCheckBox::indicator { width: 38px; height: 20px; border-radius: 10px;"
                                            " background: %1; border: none; }"
                                            "QCheckBox::indicator:checked { background: %2; }")
                                 .arg(Theme::cssColor(Theme::shade(Swatch::Grey, 400)), Theme::cssColor(Theme::primary)));
    m_primaryLine->setStyleSheet(QStringLiteral("font-size: 12px; color: %1;").arg(Theme::cssColor(Theme::shade(Swatch::Grey, 600))));
    m_phone->setObjectName(QStringLiteral("phoneField"));
    m_phone->setInputMethodHints(Qt::ImhDialableCharactersOnly);
    m_taxNo->setObjectName(QStringLiteral("taxNoField"));
    m_address->setObjectName(QStringLiteral("addressField"));
    // A plain text editor inserts a tab character by default; with this, Tab moves on to the next
    // field as it does in the line edits.
    m_address->setTabChangesFocus(true);
    m_address->setFixedHeight(58);
    m_related->setObjectName(QStringLiteral("relatedAccountPicker"));
    // These texts are given as functions instead of strings, so that S::t runs again, in the
    // language then in use, whenever the picker asks for them.
    m_related->setCaption([] { return S::t("Accounts", "الحسابات"); });
    m_related->setHint([] { return S::t("Account", "الحساب"); });
    m_related->setDialogTitle([] { return S::t("Account", "الحساب"); });
    // The element type is spelled out because the list mixes line edits with a plain text editor,
    // and a common type cannot be deduced from those.
    for (QWidget *w : std::initializer_list<QWidget *>{m_name, m_number, m_opening, m_second, m_phone, m_taxNo, m_address})
        w->setStyleSheet(editorCss);

    // Basic information.
    auto *basic = new QVBoxLayout;
    basic->setSpacing(8);
    auto *nameRow = new QHBoxLayout;
    nameRow->setSpacing(12);
    // The stretch factors 2 and 1 give the name about two thirds of the row and the number one
    // third.
    nameRow->addLayout(FormParts::fieldColumn(m_nameLabel, m_name, m_nameError), 2);
    nameRow->addLayout(FormParts::fieldColumn(m_numberLabel, m_number, m_numberError), 1);
    basic->addLayout(nameRow);
    auto *switchBox = new QVBoxLayout;
    switchBox->setSpacing(2);
    switchBox->addWidget(m_primary);
    switchBox->addWidget(m_primaryLine);
    basic->addLayout(switchBox);
    QFrame *basicSection = addAccountSection(m_basicTitle, basic);

    // Financial information.
    auto *money = new QHBoxLayout;
    money->setSpacing(12);
    money->addLayout(
        FormParts::fieldColumn(m_openingLabel, m_opening, m_openingError, FormParts::currencyMark(app.currency())), 1);
    money->addLayout(FormParts::fieldColumn(m_secondLabel, m_second, m_secondError, FormParts::currencyMark(app.currency())),
                     1);
    m_financial = addAccountSection(m_financialTitle, money);
    // The section's style sheet selects by object name, so the new name has to be put into the
    // selector too. With only the name changed, the rule would no longer match and the background
    // and border would be lost. The additional section is handled the same way.
    m_financial->setObjectName(QStringLiteral("financialSection"));
    m_financial->setStyleSheet(m_financial->styleSheet().replace(QStringLiteral("#accountSection"), QStringLiteral("#financialSection")));

    // Additional information.
    auto *contact = new QHBoxLayout(m_contactRow);
    contact->setContentsMargins(0, 0, 0, 0);
    contact->setSpacing(12);
    contact->addLayout(FormParts::fieldColumn(m_phoneLabel, m_phone), 1);
    contact->addLayout(FormParts::fieldColumn(m_taxNoLabel, m_taxNo), 1);
    auto *addressLayout = new QVBoxLayout(m_addressBox);
    addressLayout->setContentsMargins(0, 0, 0, 0);
    addressLayout->setSpacing(4);
    addressLayout->addWidget(m_addressLabel);
    addressLayout->addWidget(m_address);
    auto *more = new QVBoxLayout;
    more->setSpacing(10);
    more->addWidget(m_contactRow);
    more->addWidget(m_related);
    more->addWidget(m_addressBox);
    m_additional = addAccountSection(m_additionalTitle, more);
    m_additional->setObjectName(QStringLiteral("additionalSection"));
    m_additional->setStyleSheet(m_additional->styleSheet().replace(QStringLiteral("#accountSection"), QStringLiteral("#additionalSection")));
    // Decided once, since the parent does not change while the dialog lives. Under "125", "211" or
    // "511" the contact row and the address appear; under another parent, such as "124", the
    // additional section holds just the related account picker.
    const bool contacts = isShowingTaxNo() || isShowingIdNo();
    m_contactRow->setVisible(contacts);
    m_addressBox->setVisible(contacts);

    auto *sections = new QWidget;
    sections->setObjectName(QStringLiteral("accountSections"));
    sections->setStyleSheet(QStringLiteral("QWidget#accountSections { background: white; }"));
    auto *sectionsLayout = new QVBoxLayout(sections);
    sectionsLayout->setContentsMargins(20, 16, 20, 16);
    sectionsLayout->setSpacing(14);
    sectionsLayout->addWidget(basicSection);
    sectionsLayout->addWidget(m_financial);
    sectionsLayout->addWidget(m_additional);
    sectionsLayout->addStretch(1);
    // Only the sections scroll; header and footer stay in place when the content is taller than
    // the capped card allows. The content widget is resized with the viewport, so it follows the
    // available width and the horizontal bar can stay off.
    auto *scroll = new QScrollArea;
    scroll->setObjectName(QStringLiteral("accountScroll"));
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setWidgetResizable(true);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    scroll->setWidget(sections);

    // Buttons.
    m_save->setIcon(PrintingIcons::icon(PrintingIcon::Save, Qt::white, 18));
    QHBoxLayout *footer = FormParts::footer(m_cancel, m_save,
                                            {.row = {FormParts::FooterWidths::Equal, QMargins(20, 10, 20, 16)},
                                             .saveDisabled = Theme::shade(Swatch::Grey, 400)});
    // Qt can let Enter in a field press an auto-default button of a dialog; turning this off keeps
    // typing from triggering Save or Cancel.
    for (QPushButton *button : {m_cancel, m_save})
        button->setAutoDefault(false);

    auto *layout = new QVBoxLayout(card());
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(header);
    layout->addWidget(scroll, 1);
    layout->addLayout(footer);

    // Both ways out without saving end in NoValue, which a caller can tell apart from the True
    // that save() ends with.
    connect(close, &QPushButton::clicked, this, [this] { done(NoValue); });
    connect(m_cancel, &QPushButton::clicked, this, [this] { done(NoValue); });
    connect(m_save, &QPushButton::clicked, this, &AddAccountDialog::save);
    // toggled fires only when the state changes, so the starting state needs the direct call to
    // showSections() below.
    connect(m_primary, &QCheckBox::toggled, this, [this] { showSections(); });
    showSections();
    // The captions, placeholders and button texts get their first wording here. m_checked is still
    // false, so a newly opened form shows no error messages.
    retranslate();
}

QString AddAccountDialog::nextAccountNo(const QString &parentNo, const std::vector<Account> &accounts)
{
    return AccountNumbers::nextSubAccountNo(parentNo, accounts);
}

// Compares the whole number of the direct parent, not a prefix: a parent numbered "125" matches,
// one numbered "125001" does not.
bool AddAccountDialog::isShowingTaxNo() const
{
    return m_parent.accountNo == QLatin1String("125") || m_parent.accountNo == QLatin1String("211");
}

// Besides showing the contact fields, this changes the meaning of two shared inputs: m_taxNo then
// takes the identity card number and m_second the salary. built() stores them in taxNo and
// creditLimit in either case, so code reading those members has to consider the parent.
bool AddAccountDialog::isShowingIdNo() const
{
    return m_parent.accountNo == QLatin1String("511");
}

// Takes 90 percent of the available width, cut to a whole number, but at least 320. With 1000
// available the card gets 900; with 300 the product is 270 and the floor of 320 applies.
int AddAccountDialog::cardWidthFor(int availableWidth) const
{
    return qMax(320, int(availableWidth * 0.9));
}

// Supplies the picker's list for a search text. It asks the service for its accounts on each call
// instead of using m_accounts. The match is on the name only and ignores case, and an empty search
// lets all the eligible accounts through.
std::vector<Account> AddAccountDialog::relatedEntries(const QString &search) const
{
    std::vector<Account> out;
    for (const Account &a : m_app.databaseService().accounts()) {
        // An account without an id cannot be referred to, as built() stores only the id of the
        // choice; group accounts are not offered either.
        if (!a.id || a.isPrimary)
            continue;
        if (search.isEmpty() || a.name.contains(search, Qt::CaseInsensitive))
            out.push_back(a);
    }
    return out;
}

// Only changes visibility. Text typed into a section stays in its fields, so switching the box on
// and off again brings the earlier input back.
void AddAccountDialog::showSections()
{
    const bool primary = m_primary->isChecked();
    m_financial->setVisible(!primary);
    m_additional->setVisible(!primary);
}

// Turns the fields into an Account without storing it. It throws when an amount cannot be read, so
// it has to be called where exceptions are caught, as save() does inside its try block.
Account AddAccountDialog::built() const
{
    // The opening balance is read with its sign, the second amount without one, in line with how
    // the two fields were created.
    const std::optional<double> opening = AmountText::readSigned(m_opening->text());
    const std::optional<double> second = AmountText::read(m_second->text());
    if (!opening || !second)
        throw std::invalid_argument("An amount is not a number");
    const QString address = m_address->toPlainText().trimmed();
    Account a;
    a.accountNo = m_number->text();
    a.name = m_name->text().trimmed();
    a.isGeneral = false;
    a.isPrimary = m_primary->isChecked();
    // Type and subtype are not asked for in the form; the new account takes over those of its
    // parent.
    a.type = m_parent.type;
    a.subType = m_parent.subType;
    a.balance = *opening;
    a.creditLimit = *second;
    a.phone = m_phone->text().trimmed();
    a.taxNo = m_taxNo->text().trimmed();
    // An address left blank is stored as no value rather than as an empty string. Phone and tax
    // number are assigned as trimmed text even when nothing was typed.
    a.address = address.isEmpty() ? std::nullopt : std::optional<QString>(address);
    a.parentNo = m_parent.accountNo;
    a.relatedTo = m_related->selected() ? m_related->selected()->id : std::nullopt;
    a.syncStatus = 0;
    return a;
}

// Runs all checks in one pass and sets or clears the message of each checked field. The results
// are joined with |= because || would stop at the first failure and leave later fields with
// outdated messages. Setting m_checked makes retranslate() call this again, so it must not call
// retranslate() itself.
bool AddAccountDialog::runChecks()
{
    m_checked = true;
    bool failed = false;
    // A name made of spaces counts as empty, because built() trims it in the same way before
    // storing.
    failed |= FormParts::showError(m_nameError,
                                   m_name->text().trimmed().isEmpty() ? S::t("Field is required", "الحقل مطلوب") : QString());
    QString numberMessage;
    if (m_number->text().isEmpty()) {
        numberMessage = S::t("Account number is required", "رقم الحساب مطلوب");
    } else {
        // The number was picked when the dialog was built, so an account added to the list since
        // then may have taken it. The comparison is on the exact text.
        for (const Account &a : m_accounts) {
            if (a.accountNo == m_number->text()) {
                numberMessage = S::t("Account number already exists", "رقم الحساب موجود بالفعل");
                break;
            }
        }
    }
    failed |= FormParts::showError(m_numberError, numberMessage);
    const bool primary = m_primary->isChecked(); // a primary account has no amounts
    // The capital account matters only once the amount itself is in order, so an unreadable amount
    // keeps its own message. The comparison is made in cents: "0.00" passes without a capital
    // account, while "50" is refused with noCapitalAccount() when posting is not possible.
    QString openingMessage = primary ? QString() : FormParts::amountError(m_opening, true);
    // A typed balance is posted against the capital account.
    if (!primary && openingMessage.isEmpty() && !OpeningBalances::canPost(m_app.databaseService().accountChart())
        && BalanceEngine::toCents(AmountText::readSigned(m_opening->text()).value_or(0)) != 0)
        openingMessage = OpeningBalances::noCapitalAccount();
    failed |= FormParts::showError(m_openingError, openingMessage);
    // For a primary account an empty message is passed, which also replaces one left from a check
    // made before the box was ticked.
    failed |= FormParts::showError(m_secondError, primary ? QString() : FormParts::amountError(m_second));
    return !failed;
}

// Stores the account and closes, or leaves the form open with its input intact. A refusal returned
// by the helper and an exception both end up in `failure`, so what follows has a single path for
// reporting them.
void AddAccountDialog::save()
{
    // Ignores a call that arrives while a save is under way or after the dialog has closed;
    // otherwise one form could create two accounts.
    if (m_saving || isClosed())
        return;
    if (!runChecks())
        return;

    // Has to come before the store call, as the flag it sets is what the guard above tests.
    setSaving(true);
    // Turns null if the dialog is destroyed during the store call. After that no member may be
    // touched, which is why it is tested before anything else below.
    QPointer<AddAccountDialog> alive(this);
    Saved<Account> stored;
    QString failure;
    try {
        stored = m_app.databaseService().accountHelper().createAccount(built());
        // The helper's refusal, in its words.
        if (stored.refusal())
            failure = stored.refusal()->text;
    } catch (const std::exception &error) {
        failure = SaveFailure::textOr(error, SaveFailure::refused());
    }
    if (!alive)
        return;
    // The dereference of `stored` below relies on announceSave() returning true only when the
    // result holds a value. A dialog that was closed in the meantime neither announces nor emits.
    if (!isClosed() && FormParts::announceSave(this, failure, stored.has_value())) {
        // Emitted before done(), so directly connected slots receive the account while the dialog
        // has not yet finished. The reference points to a local and is valid only during that
        // call.
        Q_EMIT saved(*stored);
        done(True);
        return;
    }
    // Makes the form usable again after a failure. Through retranslate() this also runs the checks
    // once more, so the field messages reflect the list as it stands after the attempt.
    setSaving(false);
}

// The flag must be set before retranslate() is called, which reads it to choose between
// "Saving..." and "Save" and to decide whether the checks run again.
void AddAccountDialog::setSaving(bool saving)
{
    m_saving = saving;
    m_save->setEnabled(!saving);
    retranslate();
}

// Sets every text that depends on the language and leaves the typed values alone, so it can be
// called at any time; the constructor and setSaving() use it as well.
void AddAccountDialog::retranslate()
{
    m_title->setText(S::t("Add New Account", "إضافة حساب جديد"));
    // Qt mirrors left and right alignment in a right-to-left layout. AlignAbsolute turns that off,
    // so the side chosen here is the side used: right for Arabic, left otherwise.
    m_parentName->setAlignment(Qt::AlignAbsolute | Qt::AlignVCenter
                               | (S::layoutDirection() == Qt::RightToLeft ? Qt::AlignRight : Qt::AlignLeft));
    m_basicTitle->setText(S::t("Basic Info", "المعلومات الأساسية"));
    m_nameLabel->setText(S::t("Account Name", "اسم الحساب"));
    m_name->setPlaceholderText(S::t("Enter account name", "أدخل اسم الحساب"));
    m_numberLabel->setText(S::t("Account No", "رقم الحساب"));
    m_number->setPlaceholderText(S::t("Auto-generated based on type", "يُولَّد تلقائيًا حسب النوع"));
    m_primary->setText(S::t("Primary Account", "الحساب الأساسي"));
    m_primaryLine->setText(S::t("Main account in category", "الحساب الرئيسي في الفئة"));
    m_financialTitle->setText(S::t("Financial Information", "المعلومات المالية"));
    m_openingLabel->setText(S::t("Opening Balance", "الرصيد الافتتاحي"));
    m_secondLabel->setText(isShowingIdNo() ? S::t("Salary", "الراتب") : S::t("Credit Limit", "حد الائتمان"));
    m_additionalTitle->setText(S::t("Additional Information", "معلومات إضافية"));
    m_phoneLabel->setText(S::t("Phone", "هاتف"));
    m_phone->setPlaceholderText(S::t("Contact phone number", "رقم الهاتف للتواصل"));
    // One input serves both purposes, so its label and placeholder must follow the same condition
    // as the salary caption above.
    if (isShowingIdNo()) {
        m_taxNoLabel->setText(S::t("ID Card Number", "رقم بطاقة الهوية"));
        m_taxNo->setPlaceholderText(S::t("Enter ID Card Number", "أدخل رقم بطاقة الهوية"));
    } else {
        m_taxNoLabel->setText(S::t("Tax No", "رقم الضريبة"));
        m_taxNo->setPlaceholderText(S::t("Tax identification number", "الرقم الضريبي"));
    }
    m_addressLabel->setText(S::t("Address", "العنوان"));
    m_address->setPlaceholderText(S::t("Address", "العنوان"));
    m_related->retranslate();
    // Skipped while saving: the checks have already passed by then, and running them again could
    // put up messages in the middle of the store call.
    if (m_checked && !m_saving)
        runChecks(); // the messages shown, in the new language
    m_cancel->setText(S::t("Cancel", "إلغاء"));
    m_save->setText(m_saving ? S::t("Saving...", "جارِ الحفظ...") : S::t("Save", "حفظ"));
}
