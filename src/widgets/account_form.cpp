/*
 * Builds a form for one account under a given parent and stores it through the account helper. The
 * parent's number fixes the kind, which picks the colour, the icon and the wording, while an
 * account passed in turns the form from adding to editing. Typing in the credit limit runs
 * refreshCredit(), which updates the notice and the Save button; save() checks the fields again
 * before built() makes an Account of them. The button and the texts follow m_saving,
 * m_creditAboveLimit and the held state of the limit's formatter, so a change to these needs
 * refreshSave() and retranslate() after it.
 */
#include "widgets/account_form.h"

#include "l10n/s.h"
#include "providers/app_provider.h"
#include "services/database_service.h"
#include "services/helpers/account_helper.h"
#include "services/helpers/document_support.h"
#include "services/helpers/list_filters.h"
#include "services/save_failure.h"
#include "utils/amount_limit.h"
#include "utils/amount_text.h"
#include "utils/double_actions.h"
#include "widgets/currency_input_formatter.h"
#include "widgets/dialog_header.h"
#include "widgets/form_parts.h"
#include "widgets/glyphs.h"
#include "widgets/line_icons.h"
#include "widgets/printing_icons.h"
#include "widgets/theme.h"

#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QRegularExpressionValidator>
#include <QVBoxLayout>

#include <stdexcept>

using Theme::Swatch;

namespace {
// A field of spaces alone comes back as an empty text.
QString trimmedOrEmpty(const QString &text) { return text.trimmed(); }
} // namespace

AccountForm::AccountForm(AppProvider &app, const Account &parentAccount, std::optional<Account> account,
                         QWidget *parent)
    : OverlayDialog(parent)
    , m_app(app)
    , m_parent(parentAccount)
    , m_account(std::move(account))
    , m_kind(kindOf(parentAccount))
    , m_title(new QLabel)
    , m_parentCaption(new QLabel)
    , m_parentName(new QLabel)
    , m_nameLabel(FormParts::caption())
    , m_name(new QLineEdit)
    , m_nameError(FormParts::errorLabel(QStringLiteral("nameError")))
    , m_phoneLabel(FormParts::caption())
    , m_phone(new QLineEdit)
    , m_taxNoLabel(FormParts::caption())
    , m_taxNo(new QLineEdit)
    , m_addressLabel(FormParts::caption())
    , m_address(new QPlainTextEdit)
    , m_creditLabel(FormParts::caption())
    , m_creditLimit(new QLineEdit)
    , m_creditError(FormParts::errorLabel(QStringLiteral("creditLimitError")))
    , m_cancel(new QPushButton)
    , m_save(new QPushButton)
{
    setObjectName(QStringLiteral("accountForm"));
    setCardWidthRange(500, 600);
    setOpeningAnimation(400, QEasingCurve::OutCubic, 1.0, 0, QEasingCurve::Linear);
    card()->setMaximumHeight(550);
    // The selector names the card, which keeps the white ground and round corners off the frames
    // inside it, such as parentBox.
    card()->setStyleSheet(QStringLiteral("QFrame#dialogCard { background: white; border-radius: 16px; }"));
    const QColor colour = kindColour();

    // Header.
    auto *headerIcon = new QLabel;
    // Neutral leaves the switch and gets the supplier's picture. With no default label, a compiler
    // can warn when a Kind is added and not handled here.
    const auto kindPixmap = [this](const QColor &c, int size) {
        switch (m_kind) {
        case Kind::Customer:
            return Glyphs::pixmap(Glyph::Person, c, size);
        case Kind::Supplier:
            return PrintingIcons::pixmap(PrintingIcon::Business, c, size);
        case Kind::Neutral:
            break;
        }
        return PrintingIcons::pixmap(PrintingIcon::Business, c, size);
    };
    headerIcon->setPixmap(isEditing() ? LineIcons::pixmap(LineIcon::Edit, Qt::white, 24) : kindPixmap(Qt::white, 24));
    m_title->setObjectName(QStringLiteral("dialogTitle"));
    auto *close = new QPushButton;
    QFrame *header = DialogHeader::build(QStringLiteral("accountHeader"), colour, colour, headerIcon, m_title, close,
                                         {.roundCloseMark = true, .flat = true});

    // The parent account.
    auto *parentBox = new QFrame;
    parentBox->setObjectName(QStringLiteral("parentBox"));
    QColor tint = colour;
    // 24 of 255 is about 9 percent: a faint wash of the kind's colour behind the parent's name.
    tint.setAlpha(24);
    parentBox->setStyleSheet(QStringLiteral("QFrame#parentBox { background: %1; border-radius: 10px; }").arg(Theme::cssColor(tint)));
    auto *parentIcon = new QLabel;
    parentIcon->setPixmap(kindPixmap(colour, 22));
    m_parentCaption->setStyleSheet(QStringLiteral("font-size: 12px; color: %1; background: transparent;")
                                       .arg(Theme::cssColor(Theme::shade(Swatch::Grey, 700))));
    m_parentName->setObjectName(QStringLiteral("parentName"));
    m_parentName->setStyleSheet(QStringLiteral("font-size: 15px; font-weight: 700; background: transparent;"));
    auto *parentTexts = new QVBoxLayout;
    parentTexts->setSpacing(0);
    parentTexts->addWidget(m_parentCaption);
    parentTexts->addWidget(m_parentName);
    auto *parentLayout = new QHBoxLayout(parentBox);
    parentLayout->setContentsMargins(12, 8, 12, 8);
    parentLayout->setSpacing(10);
    parentLayout->addWidget(parentIcon);
    parentLayout->addLayout(parentTexts, 1);

    // Fields.
    m_name->setObjectName(QStringLiteral("nameField"));
    m_phone->setObjectName(QStringLiteral("phoneField"));
    m_phone->setInputMethodHints(Qt::ImhDialableCharactersOnly);
    m_taxNo->setObjectName(QStringLiteral("taxNoField"));
    // The pattern has to match the whole text, so only ASCII digits can be typed; "*" lets the
    // field stay empty, as the tax number is optional.
    m_taxNo->setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9]*")), m_taxNo));
    m_address->setObjectName(QStringLiteral("addressField"));
    // Tab goes on to the next field instead of putting a tab character into the address.
    m_address->setTabChangesFocus(true);
    m_address->setFixedHeight(58);
    m_creditLimit->setObjectName(QStringLiteral("creditLimitField"));
    // Digits, grouping and point keep their left-to-right order when the rest of the form is laid
    // out for Arabic.
    m_creditLimit->setLayoutDirection(Qt::LeftToRight);
    m_creditLimit->setFixedWidth(250);
    // A limit is typed as the amount it is: "100000" is 100,000.00.
    auto *creditEntry = CurrencyInputFormatter::attach(m_creditLimit, CurrencyInputFormatter::Sign::Refused,
                                                       CurrencyInputFormatter::Entry::AsTyped);
    // Digits typed after a refused key are no limit, and a limit above the amounts the
    // program takes is none either: said under the field as it is typed, Save disabled.
    connect(creditEntry, &CurrencyInputFormatter::heldChanged, this, &AccountForm::refreshCredit);
    // textEdited comes from the user's typing and not from setText(), so filling the field further
    // down does not run the check through this connection.
    connect(m_creditLimit, &QLineEdit::textEdited, this, &AccountForm::refreshCredit);
    for (QWidget *w : std::initializer_list<QWidget *>{m_name, m_phone, m_taxNo, m_address, m_creditLimit})
        w->setStyleSheet(FormParts::fieldsCss());
    // The notices have their places from the start: the card keeps its size and its fields
    // their places as one comes while the clerk types (the limit's is two lines: why and
    // what to do).
    for (QLabel *notice : {m_nameError, m_creditError})
        notice->setWordWrap(true);
    FormParts::keepRoom(m_nameError, 1);
    FormParts::keepRoom(m_creditError, 2);

    if (m_account) {
        m_name->setText(m_account->name);
        // Phone, tax number and address may be absent in the stored account; an absent one shows
        // as an empty field.
        m_phone->setText(m_account->phone.value_or(QString()));
        m_taxNo->setText(m_account->taxNo.value_or(QString()));
        m_address->setPlainText(m_account->address.value_or(QString()));
        m_creditLimit->setText(DoubleActions::formatCurrency(m_account->creditLimit));
    } else {
        // The limit is a required field, so a new account starts with a valid one instead of an
        // empty text that save() would refuse.
        m_creditLimit->setText(QStringLiteral("0.00"));
    }

    auto *grid = new QGridLayout;
    grid->setHorizontalSpacing(12);
    grid->setVerticalSpacing(4);
    grid->addWidget(m_phoneLabel, 0, 0);
    grid->addWidget(m_taxNoLabel, 0, 1);
    grid->addWidget(m_phone, 1, 0);
    grid->addWidget(m_taxNo, 1, 1);

    auto *creditRow = new QHBoxLayout;
    creditRow->setSpacing(8);
    creditRow->addWidget(m_creditLimit);
    creditRow->addWidget(FormParts::currencyMark(app.currency()));
    creditRow->addStretch(1);

    m_cancel->setIcon(QIcon());
    m_save->setIcon(PrintingIcons::icon(PrintingIcon::Save, Qt::white, 18));
    QHBoxLayout *footer = FormParts::footer(m_cancel, m_save, {.saveDisabled = Theme::shade(Swatch::Grey, 400)});
    // A widget holds one style sheet and the last one set wins, so this comes after footer() has
    // been given the button. The hover colour, darker(115), has its brightness divided by 1.15,
    // which leaves about 87 percent.
    m_save->setStyleSheet(QStringLiteral("QPushButton { background: %1; color: white; border: none; border-radius: 8px;"
                                         " font-size: 14px; font-weight: 700; padding: 6px 14px; min-height: 32px; }"
                                         "QPushButton:hover { background: %2; }"
                                         "QPushButton:disabled { background: %3; }")
                              .arg(Theme::cssColor(colour), Theme::cssColor(colour.darker(115)),
                                   Theme::cssColor(Theme::shade(Swatch::Grey, 400))));
    for (QPushButton *button : {m_cancel, m_save}) {
        // An auto-default button can be pressed by Enter typed in a dialog's field, which would
        // store or cancel a form still being filled in.
        button->setAutoDefault(false);
        button->setCursor(Qt::PointingHandCursor);
    }

    auto *body = new QVBoxLayout;
    body->setContentsMargins(20, 16, 20, 18);
    body->setSpacing(4);
    body->addWidget(parentBox);
    body->addSpacing(10);
    body->addWidget(m_nameLabel);
    body->addWidget(m_name);
    body->addWidget(m_nameError);
    body->addSpacing(8);
    body->addLayout(grid);
    body->addSpacing(8);
    body->addWidget(m_addressLabel);
    body->addWidget(m_address);
    body->addSpacing(8);
    body->addWidget(m_creditLabel);
    body->addLayout(creditRow);
    body->addWidget(m_creditError);
    body->addSpacing(14);
    body->addLayout(footer);

    // Setting the layout on the card makes the card the parent of the widgets in it and in the
    // layouts nested below. A field created above but added to no layout would be neither shown
    // nor deleted with the dialog.
    auto *layout = new QVBoxLayout(card());
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(header);
    layout->addLayout(body);

    connect(close, &QPushButton::clicked, this, [this] { done(NoValue); });
    connect(m_cancel, &QPushButton::clicked, this, [this] { done(NoValue); });
    connect(m_save, &QPushButton::clicked, this, &AccountForm::save);
    // The captions have no text until this call. It comes last because it reads the kind, the
    // account being edited and the formatter attached to the limit.
    retranslate();
}

// The match is on the whole number: "125" gives Customer, but a parent numbered "1251" is Neutral,
// although it begins the same.
AccountForm::Kind AccountForm::kindOf(const Account &parent)
{
    if (parent.accountNo == QLatin1String("125"))
        return Kind::Customer;
    if (parent.accountNo == QLatin1String("211"))
        return Kind::Supplier;
    return Kind::Neutral;
}

// One colour serves the header, the parent's box and the Save button; a Neutral parent gets the
// program's primary colour.
QColor AccountForm::kindColour() const
{
    switch (m_kind) {
    case Kind::Customer:
        return Theme::main(Swatch::Green);
    case Kind::Supplier:
        return Theme::main(Swatch::Blue);
    case Kind::Neutral:
        break;
    }
    return Theme::primary;
}

// Under "125" with three children the prefix is "1250" and the first try "12504"; if that is
// stored already, "12505" is tried, and so on. Under "12" with no children the prefix stays "12"
// and the result is "121". The search ends because the stored accounts are finite in number.
QString AccountForm::nextAccountNo(const AccountRows &accounts, const QString &parentNo)
{
    const QString prefix = parentNo.size() >= 3 ? parentNo + QLatin1Char('0') : parentNo;
    qint64 n = accounts.count(Filters::accountsUnder(parentNo)) + 1;
    // Count plus one is taken after a deletion, or by the sub-account dialog's numbers
    // ("125" + "010" is "1250" + "10"): step on to the first free number.
    while (accounts.count(Filters::accountNumbered(prefix + QString::number(n))) > 0)
        ++n;
    return prefix + QString::number(n);
}

// Makes the record to store from the fields and writes nothing itself. An edit starts from the
// account the form was opened with, so what the form does not show, such as id, number and parent,
// is carried over. The name is not checked here: save() has to do that first.
Account AccountForm::built() const
{
    // save() refuses an empty limit, but a filled field without a readable amount gets this far.
    // The exception then ends in save()'s catch, before the helper is called.
    const std::optional<double> creditLimit = AmountText::read(m_creditLimit->text());
    if (!creditLimit)
        throw std::invalid_argument("Credit limit is not a number");
    const QString address = trimmedOrEmpty(m_address->toPlainText());
    Account a = m_account.value_or(Account{});
    a.name = trimmedOrEmpty(m_name->text());
    a.isGeneral = false;
    // Set on an edit as well: the account takes the type and subtype of the parent given to the
    // form, whatever it held before.
    a.type = m_parent.type;
    a.subType = m_parent.subType;
    a.creditLimit = *creditLimit;
    // An empty phone or tax number is stored as an empty text, while an empty address becomes an
    // absent value.
    a.phone = trimmedOrEmpty(m_phone->text());
    a.taxNo = trimmedOrEmpty(m_taxNo->text());
    a.address = address.isEmpty() ? std::nullopt : std::optional<QString>(address);
    a.syncStatus = 0;
    // Only a new account gets a number, a parent and a zero balance. An edit leaves number and
    // parent alone, so it never moves the account under m_parent.
    if (!m_account) {
        a.id = std::nullopt;
        a.accountNo = nextAccountNo(m_app.databaseService().rows().accounts(), m_parent.accountNo);
        a.isPrimary = false;
        a.balance = 0;
        a.parentNo = m_parent.accountNo;
        a.relatedTo = std::nullopt;
    }
    // An edit never moves a balance: updateAccount keeps the stored one.
    return a;
}

// A field without a formatter attached counts as not held.
bool AccountForm::creditHeld() const
{
    const CurrencyInputFormatter *entry = CurrencyInputFormatter::of(m_creditLimit);
    return entry && entry->typedOverRefusal();
}

// The flag is set first because the notice, the button and the words all read it. An empty or
// unreadable text gives no limit, so the flag is cleared and the notice hides unless keys are
// held; that the limit is missing is said only by save().
void AccountForm::refreshCredit()
{
    const std::optional<double> limit = AmountText::read(m_creditLimit->text());
    m_creditAboveLimit = limit && !AmountLimit::within(*limit);
    m_creditError->setVisible(m_creditAboveLimit || creditHeld());
    refreshSave();
    retranslate();
}

// A missing name or limit does not disable Save: the clerk can press it and save() then shows
// which field is missing. Whoever changes one of these three conditions has to call this again.
void AccountForm::refreshSave()
{
    m_save->setEnabled(!m_saving && !creditHeld() && !m_creditAboveLimit);
}

// Checks, builds, stores and reports in one pass. A refused field returns with its notice showing
// and nothing stored; a failed store unlocks the form with the entries still in it; a successful
// one emits saved() and closes.
void AccountForm::save()
{
    // This is a public slot, so it can be called without the button; the disabled state of Save
    // alone would not stop a second run.
    if (m_saving || isClosed() || creditHeld())
        return;
    // Name and limit are both examined before the return below, so that a form with two mistakes
    // shows both notices at once.
    const bool nameMissing = m_name->text().trimmed().isEmpty();
    const bool creditMissing = m_creditLimit->text().trimmed().isEmpty();
    // A limit beyond the amounts the program takes is refused here, with the helpers' words.
    const std::optional<double> limit = creditMissing ? std::nullopt : AmountText::read(m_creditLimit->text());
    m_creditAboveLimit = limit && !AmountLimit::within(*limit);
    m_nameError->setVisible(nameMissing);
    m_creditError->setVisible(creditMissing || m_creditAboveLimit);
    retranslate();
    if (nameMissing || creditMissing || m_creditAboveLimit)
        return;

    // Locks the form before the store: from here a further save() returns at once and Cancel is
    // disabled.
    setSaving(true);
    // Turns null if the form is deleted before the store returns, which a plain this could not
    // tell.
    QPointer<AccountForm> alive(this);
    Saved<Account> stored;
    QString failure;
    try {
        const Account account = built();
        AccountHelper &helper = m_app.databaseService().accountHelper();
        stored = m_account ? helper.updateAccount(account) : helper.createAccount(account);
        // The helper's refusal, in its words.
        if (stored.refusal())
            failure = stored.refusal()->text;
    } catch (const std::exception &error) {
        // built() runs inside the try too, so an unreadable limit is reported the same way as an
        // error from the store.
        failure = SaveFailure::textOr(error, SaveFailure::refused());
    }
    // Nothing of a deleted form may be touched, and a closed one has nobody left to tell. The
    // account may be stored by then even so, and saved() is not emitted for it.
    if (!alive || isClosed())
        return;
    if (FormParts::announceSave(this, failure, stored.has_value())) {
        // The signal goes out before done(), so its receivers get the account while the form is
        // still open. m_saving stays true on this path, which keeps a late save() from storing the
        // account twice.
        Q_EMIT saved(*stored);
        done(True);
        return;
    }
    setSaving(false);
}

// Flag, buttons and the "Saving..." text change together here; setting m_saving directly would
// leave the others behind.
void AccountForm::setSaving(bool saving)
{
    m_saving = saving;
    m_cancel->setEnabled(!saving);
    refreshSave();
    retranslate();
}

// Writes the texts for the current language and state, and can be repeated at will. It serves
// state changes as well as language changes, since the limit's notice and the Save button have
// words that depend on the flags.
void AccountForm::retranslate()
{
    QString word;
    switch (m_kind) {
    case Kind::Customer:
        word = S::t("Customer", "عميل");
        break;
    case Kind::Supplier:
        word = S::t("Supplier", "المورد");
        break;
    case Kind::Neutral:
        word = S::t("Account Type", "نوع الحساب");
        break;
    }
    // The English prefix of the title is kept in Arabic too; there the title reads right to
    // left from it ("Add" first, at the right) and stands at the right.
    const QString title = (isEditing() ? QStringLiteral("Update ") : QStringLiteral("Add ")) + word;
    // The title starts with Latin letters, which would make its line run left to right. U+200F, an
    // invisible right-to-left mark, comes before them as the first strong character and sets the
    // direction.
    m_title->setText(S::t(title, QChar(0x200F) + title));
    m_parentCaption->setText(S::t("Parent Account", "الحساب الرئيسي"));
    // A name wider than 420 pixels is cut with an ellipsis so that it does not stretch the card;
    // the tooltip has it whole.
    m_parentName->setText(fontMetrics().elidedText(m_parent.name, Qt::ElideRight, 420));
    m_parentName->setToolTip(m_parent.name);
    // Under its caption whatever script the name is in (an Arabic name in an English form).
    m_parentName->setAlignment(Qt::AlignAbsolute | Qt::AlignVCenter
                               | (S::layoutDirection() == Qt::RightToLeft ? Qt::AlignRight : Qt::AlignLeft));
    m_nameLabel->setText(S::t("Name", "الإسم") + QStringLiteral(" *"));
    m_nameError->setText(S::t("Name is required", "الاسم مطلوب"));
    m_phoneLabel->setText(S::t("Phone", "هاتف"));
    m_taxNoLabel->setText(S::t("Tax No", "رقم الضريبة"));
    m_addressLabel->setText(S::t("Address", "العنوان"));
    m_address->setPlaceholderText(S::t("Enter complete address", "أدخل العنوان الكامل"));
    m_creditLabel->setText(S::t("Credit Limit", "حد الائتمان") + QStringLiteral(" *"));
    // A held entry goes before the other two reasons, since the text in the field is then not what
    // the clerk meant to type. The words are set even while the notice is hidden; "required" is
    // what remains when neither other reason applies.
    if (const CurrencyInputFormatter *entry = CurrencyInputFormatter::of(m_creditLimit); entry && entry->typedOverRefusal())
        m_creditError->setText(entry->heldReason());
    else
        m_creditError->setText(!m_creditAboveLimit ? S::t("Credit limit is required", "حد الائتمان مطلوب")
                                                   : DocumentSupport::amountLimitText());
    m_cancel->setText(S::t("Cancel", "إلغاء"));
    if (m_saving)
        m_save->setText(S::t("Saving...", "جارِ الحفظ..."));
    else
        m_save->setText(isEditing() ? S::t("Update", "تحديث") : S::t("Save", "حفظ"));
}
