/*
 * Builds the employee dialog, checks what was typed and hands it to the account helper to be
 * stored. The constructor lays out header, scrolled fields and footer, fills the fields when an
 * employee is given, and ends with retranslate(), which writes the captions. save() then works in
 * a fixed order: runChecks(), setSaving(true), store(), and after that either saved() and closing
 * or a return to the editable form. m_saving keeps a second save out, and m_checked lets a
 * language change redo the messages already shown.
 */
#include "screens/finance/employee_form.h"

#include "l10n/s.h"
#include "providers/app_provider.h"
#include "services/database_service.h"
#include "services/helpers/account_helper.h"
#include "services/save_failure.h"
#include "utils/amount_text.h"
#include "utils/double_actions.h"
#include "widgets/dialog_header.h"
#include "widgets/dialog_scroll_area.h"
#include "widgets/form_parts.h"
#include "widgets/line_icons.h"
#include "widgets/spinner.h"
#include "widgets/theme.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QVBoxLayout>

#include <iterator>
#include <optional>
#include <stdexcept>
#include <utility>

using Theme::Swatch;

namespace {

// Gives nothing for a blank text, so a detail left empty is passed on as absent and not as an
// empty string: "  " gives nullopt and " 71 " gives "71".
std::optional<QString> employeeText(const QLineEdit *field)
{
    const QString text = field->text().trimmed();
    return text.isEmpty() ? std::nullopt : std::optional<QString>(text);
}

} // namespace

// The employee parameter is moved into m_employee here, so the constructor's body has to read the
// member and not the parameter.
EmployeeForm::EmployeeForm(AppProvider &app, std::optional<Employee> employee, QWidget *parent)
    : OverlayDialog(parent)
    , m_app(app)
    , m_employee(std::move(employee))
    , m_title(new QLabel)
    , m_basicTitle(FormParts::sectionTitle())
    , m_salaryTitle(FormParts::sectionTitle())
    , m_nameLabel(FormParts::caption())
    , m_name(new QLineEdit)
    , m_nameError(FormParts::errorLabel(QStringLiteral("nameError")))
    , m_idCardLabel(FormParts::caption())
    , m_idCard(new QLineEdit)
    , m_idCardError(FormParts::errorLabel(QStringLiteral("idCardError")))
    , m_phoneLabel(FormParts::caption())
    , m_phone(new QLineEdit)
    , m_addressLabel(FormParts::caption())
    , m_address(new QLineEdit)
    , m_salaryLabel(FormParts::caption())
    , m_salary(FormParts::amountField(QStringLiteral("salaryField")))
    , m_salaryError(FormParts::errorLabel(QStringLiteral("salaryError")))
    , m_advanceLabel(FormParts::caption())
    , m_advanceLimit(FormParts::amountField(QStringLiteral("advanceLimitField")))
    , m_advanceError(FormParts::errorLabel(QStringLiteral("advanceLimitError")))
    , m_cancel(new QPushButton)
    , m_save(new QPushButton)
    , m_saveText(new QLabel)
    , m_spinner(new Spinner(Qt::white, 18))
{
    setObjectName(QStringLiteral("employeeForm"));
    setOpeningAnimation(300, QEasingCurve::OutCubic, 0.95, 300, QEasingCurve::OutCubic);
    card()->setMaximumHeight(kMaxHeight);
    card()->setStyleSheet(QStringLiteral("QFrame#dialogCard { background: white; border-radius: 16px; }"));

    // Header.
    auto *headerIcon = new QLabel;
    headerIcon->setPixmap(LineIcons::pixmap(LineIcon::PersonAdd, Qt::white, 26));
    m_title->setObjectName(QStringLiteral("dialogTitle"));
    auto *close = new QPushButton;
    QFrame *header = DialogHeader::build(QStringLiteral("employeeHeader"), Theme::primary, Theme::accent, headerIcon, m_title,
                                         close, {.spacing = 12, .roundCloseMark = true});

    // Fields.
    m_name->setObjectName(QStringLiteral("nameField"));
    m_idCard->setObjectName(QStringLiteral("idCardField"));
    m_phone->setObjectName(QStringLiteral("phoneField"));
    m_phone->setInputMethodHints(Qt::ImhDialableCharactersOnly);
    m_address->setObjectName(QStringLiteral("addressField"));
    // A salary or a limit is never negative: their fields refuse the minus sign as it is typed.
    for (QLineEdit *field : {m_name, m_idCard, m_phone, m_address, m_salary, m_advanceLimit})
        field->setStyleSheet(FormParts::fieldsCss());
    // The salary account carries more than its field names say: taxNo holds the identity card
    // number and creditLimit the salary. The advance limit is the creditLimit of the other
    // account, so its field stays empty for an employee without one.
    if (m_employee) {
        const Account &salary = m_employee->account;
        m_name->setText(salary.name);
        m_idCard->setText(salary.taxNo.value_or(QString()));
        m_phone->setText(salary.phone.value_or(QString()));
        m_address->setText(salary.address.value_or(QString()));
        m_salary->setText(DoubleActions::formatCurrency(salary.creditLimit));
        if (m_employee->advanceAccount)
            m_advanceLimit->setText(DoubleActions::formatCurrency(m_employee->advanceAccount->creditLimit));
    }

    // Room for each refusal under its field, kept while there is none.
    for (QLabel *error : {m_nameError, m_idCardError})
        FormParts::keepRoom(error, 1);
    for (QLabel *error : {m_salaryError, m_advanceError})
        FormParts::keepRoom(error, 2);
    auto *nameRow = new QHBoxLayout;
    nameRow->setSpacing(12);
    // The stretch factors 2 and 1 give the name about two thirds of the row; the two rows below
    // are split evenly.
    nameRow->addLayout(FormParts::fieldColumn(m_nameLabel, m_name, m_nameError), 2);
    nameRow->addLayout(FormParts::fieldColumn(m_idCardLabel, m_idCard, m_idCardError), 1);
    auto *contactRow = new QHBoxLayout;
    contactRow->setSpacing(12);
    contactRow->addLayout(FormParts::fieldColumn(m_phoneLabel, m_phone), 1);
    contactRow->addLayout(FormParts::fieldColumn(m_addressLabel, m_address), 1);
    auto *moneyRow = new QHBoxLayout;
    moneyRow->setSpacing(12);
    moneyRow->addLayout(FormParts::fieldColumn(m_salaryLabel, m_salary, m_salaryError, FormParts::currencyMark(app.currency())),
                        1);
    moneyRow->addLayout(
        FormParts::fieldColumn(m_advanceLabel, m_advanceLimit, m_advanceError, FormParts::currencyMark(app.currency())), 1);

    auto *body = new QWidget;
    body->setObjectName(QStringLiteral("employeeBody"));
    body->setStyleSheet(QStringLiteral("QWidget#employeeBody { background: white; }"));
    auto *bodyLayout = new QVBoxLayout(body);
    bodyLayout->setContentsMargins(22, 16, 22, 12);
    bodyLayout->setSpacing(10);
    bodyLayout->addWidget(m_basicTitle);
    bodyLayout->addLayout(nameRow);
    bodyLayout->addLayout(contactRow);
    bodyLayout->addSpacing(6);
    bodyLayout->addWidget(m_salaryTitle);
    bodyLayout->addLayout(moneyRow);
    // Takes up spare height, so the rows stay together at the top when the body is taller than
    // they need.
    bodyLayout->addStretch(1);
    // Asks for the whole body: the card opens as tall as its fields and their refusals.
    auto *scroll = new DialogScrollArea(body);
    scroll->setObjectName(QStringLiteral("employeeScroll"));

    // Footer: the primary button shows a turning arc in place of its label while saving.
    QHBoxLayout *footer = FormParts::footer(m_cancel, m_save,
                                            {.row = {FormParts::FooterWidths::SaveWider, QMargins(22, 10, 22, 18)},
                                             .saveDisabled = Theme::shade(Swatch::Grey, 400)});
    m_saveText->setObjectName(QStringLiteral("saveText"));
    // Label and spinner lie on top of the save button. Mouse events pass through them as if they
    // were not there, so a press on the words counts as a press on m_save.
    m_saveText->setAttribute(Qt::WA_TransparentForMouseEvents);
    m_saveText->setStyleSheet(QStringLiteral("background: transparent; color: white; font-size: 15px; font-weight: 700;"));
    m_spinner->setAttribute(Qt::WA_TransparentForMouseEvents);
    m_spinner->hide();
    auto *saveLayout = new QHBoxLayout(m_save);
    saveLayout->setContentsMargins(12, 0, 12, 0);
    saveLayout->addStretch(1);
    saveLayout->addWidget(m_spinner);
    saveLayout->addWidget(m_saveText);
    saveLayout->addStretch(1);
    // Without auto-default neither button becomes the one that Enter presses from a text field in
    // a dialog.
    for (QPushButton *button : {m_cancel, m_save})
        button->setAutoDefault(false);

    auto *layout = new QVBoxLayout(card());
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(header);
    layout->addWidget(scroll, 1);
    layout->addLayout(footer);

    // Closing and cancelling end alike with NoValue and emit no saved(). setSaving() leaves both
    // of these buttons enabled, which is one reason why save() asks isClosed() again after
    // storing.
    connect(close, &QPushButton::clicked, this, [this] { done(NoValue); });
    connect(m_cancel, &QPushButton::clicked, this, [this] { done(NoValue); });
    connect(m_save, &QPushButton::clicked, this, &EmployeeForm::save);
    retranslate();
}

// Nine tenths of the available width, but at least 320: 1000 gives 900, while 300 would give 270
// and is raised to 320, wider than what is available.
int EmployeeForm::cardWidthFor(int availableWidth) const
{
    return qMax(320, int(availableWidth * 0.9));
}

// A hidden label counts as no message, whatever text it still holds, and so does an unknown field
// name. isHidden() is asked and not isVisible(), because the latter is also false for a label
// whose dialog is not on screen yet.
QString EmployeeForm::fieldError(const QString &field) const
{
    const QLabel *label = field == QLatin1String("name")       ? m_nameError
                          : field == QLatin1String("idCard")   ? m_idCardError
                          : field == QLatin1String("salary")   ? m_salaryError
                          : field == QLatin1String("advanceLimit") ? m_advanceError
                                                                   : nullptr;
    return label && !label->isHidden() ? label->text() : QString();
}

// Checks all four fields on each run and does not stop at the first refusal, so the user sees
// everything that needs correcting at once.
bool EmployeeForm::runChecks()
{
    m_checked = true;
    const QString required = S::t("Field is required", "الحقل مطلوب");
    // A text of blanks is as empty as no text: it would store a nameless employee.
    const std::pair<QLineEdit *, QLabel *> checked[] = {
        {m_name, m_nameError}, {m_idCard, m_idCardError}, {m_salary, m_salaryError}, {m_advanceLimit, m_advanceError}};
    // Runs parallel to the array above: refusals[i] belongs to checked[i], and an empty text means
    // that the field passed. A new field needs an entry at the same place in both.
    const QString refusals[] = {m_name->text().trimmed().isEmpty() ? required : QString(),
                                m_idCard->text().trimmed().isEmpty() ? required : QString(),
                                FormParts::amountError(m_salary), FormParts::amountError(m_advanceLimit)};
    std::optional<size_t> first;
    // showError() has to stand before the test of first: the other way round, the short circuit
    // would skip it for the fields after the first refusal. With a good name, a blank card number
    // and a bad salary, first becomes 1, both messages are shown and the card number is brought
    // into view.
    for (size_t i = 0; i < std::size(checked); ++i)
        if (FormParts::showError(checked[i].second, refusals[i]) && !first)
            first = i;
    // The first refusal is read where it stands, with its field.
    if (first)
        FormParts::bringIntoView(checked[*first].first, checked[*first].second);
    return !first;
}

void EmployeeForm::save()
{
    // A call while a save is running, or after the form has closed, does nothing.
    if (m_saving || isClosed())
        return;
    if (!runChecks())
        return;

    setSaving(true);
    // The form may be deleted before store() returns. The guard is tested before any member is
    // used again, since touching one after that would be undefined behaviour.
    QPointer<EmployeeForm> alive(this);
    std::optional<Employee> stored;
    QString failure;
    // An error leaves stored empty and puts its wording into failure, so the code below handles
    // success and failure by the same path.
    try {
        stored = store();
    } catch (const std::exception &error) {
        failure = SaveFailure::textOr(error, SaveFailure::refused());
    }
    if (!alive)
        return;
    // saved() goes out before done(), so its receivers run before the form is told to close. The
    // return skips setSaving(false): after a success m_saving stays true and keeps further saves
    // out while the form closes.
    if (!isClosed() && FormParts::announceSave(this, failure, stored.has_value())) {
        Q_EMIT saved(*stored);
        done(True);
        return;
    }
    setSaving(false);
}

// Reads the amounts again from their texts, because runChecks() keeps only messages and no
// numbers. The exception for an unreadable amount ends in the catch of save() and is shown like
// any other failure.
Employee EmployeeForm::store()
{
    const std::optional<double> salary = AmountText::read(m_salary->text());
    const std::optional<double> advanceLimit = AmountText::read(m_advanceLimit->text());
    if (!salary || !advanceLimit)
        throw std::invalid_argument("An amount is not a number");
    AccountHelper::EmployeeDetails details;
    details.name = m_name->text().trimmed();
    details.idCard = employeeText(m_idCard);
    details.phone = employeeText(m_phone);
    details.address = employeeText(m_address);
    details.salary = *salary;
    details.advanceLimit = *advanceLimit;
    // m_employee is empty when adding and holds the record as it was opened when editing, which is
    // what tells the two cases apart.
    return m_app.databaseService().accountHelper().saveEmployee(details, m_employee);
}

// Both visibilities follow the one flag, so either the spinner or the label is shown on the
// button, not both.
void EmployeeForm::setSaving(bool saving)
{
    m_saving = saving;
    m_save->setEnabled(!saving);
    m_spinner->setVisible(saving);
    m_saveText->setVisible(!saving);
}

void EmployeeForm::retranslate()
{
    const QString title = isEditing() ? S::t("Update Employee", "تحديث بيانات الموظف") : S::t("Add Employee", "إضافة موظف");
    m_title->setText(title);
    m_saveText->setText(title);
    // The visible words belong to m_saveText, a separate label that is hidden while saving, so the
    // button gets the title as its own name for screen readers.
    m_save->setAccessibleName(title);
    m_basicTitle->setText(S::t("Basic Info", "المعلومات الأساسية"));
    m_salaryTitle->setText(S::t("Salary", "الراتب"));
    m_nameLabel->setText(S::t("Name", "الإسم"));
    m_name->setPlaceholderText(S::t("Enter account name", "أدخل اسم الحساب"));
    m_idCardLabel->setText(S::t("ID Card Number", "رقم بطاقة الهوية"));
    m_idCard->setPlaceholderText(S::t("ID Card Number", "رقم بطاقة الهوية"));
    m_phoneLabel->setText(S::t("Phone", "هاتف"));
    m_phone->setPlaceholderText(S::t("Contact phone number", "رقم الهاتف للتواصل"));
    m_addressLabel->setText(S::t("Address", "العنوان"));
    m_address->setPlaceholderText(S::t("Address", "العنوان"));
    m_salaryLabel->setText(S::t("Salary", "الراتب"));
    m_advanceLabel->setText(S::t("Advance Limit", "حد السلفة"));
    m_cancel->setText(S::t("Cancel", "إلغاء"));
    // Messages are worded when the checks run, so only another run can translate them. Before the
    // first run nothing is checked, and a language change does not show refusals on a form nobody
    // has tried to save.
    if (m_checked && !m_saving)
        runChecks(); // the messages shown, in the new language
}
