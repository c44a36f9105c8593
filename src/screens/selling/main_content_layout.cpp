#include "screens/selling/main_content_layout.h"

#include "l10n/s.h"
#include "models/amount_summary.h"
#include "models/invoice_discount.h"
#include "models/sell_item_list.h"
#include "models/sell_tab.h"
#include "providers/app_provider.h"
#include "services/database_service.h"
#include "utils/double_actions.h"
#include "widgets/account_form.h"
#include "widgets/currency_input_formatter.h"
#include "widgets/currency_label.h"
#include "widgets/divider.h"
#include "widgets/line_icons.h"
#include "widgets/searchable_dropdown.h"
#include "widgets/summary_box.h"
#include "widgets/theme.h"

#include <QApplication>
#include <QEvent>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QStyle>
#include <QTimer>
#include <QVBoxLayout>

#include <cmath>
#include <memory>

using Theme::Swatch;

namespace {
// An amount of the summary: without its sign, minus zero as zero.
QString summaryAmount(double value)
{
    return DoubleActions::formatCurrency(std::fabs(value) + 0.0);
}

QWidget *customerRow(const Account &account, const QByteArray &currency)
{
    auto *row = new QWidget;
    auto *name = new QLabel(account.name);
    name->setObjectName(QStringLiteral("customerRowName"));
    name->setStyleSheet(QStringLiteral("font-size: 14px; font-weight: 600;"));
    const QString second = account.phone && !account.phone->isEmpty() ? *account.phone : account.taxNo.value_or(QString());
    // Both lines at the start side of the interface, whatever the script of the name.
    const Qt::Alignment start = QStyle::visualAlignment(QApplication::layoutDirection(), Qt::AlignLeft | Qt::AlignVCenter)
        | Qt::AlignAbsolute;
    name->setAlignment(start);
    auto *texts = new QVBoxLayout;
    texts->setSpacing(0);
    texts->addWidget(name);
    if (!second.isEmpty()) {
        auto *sub = new QLabel(second);
        sub->setAlignment(start);
        sub->setObjectName(QStringLiteral("customerRowSecond"));
        sub->setStyleSheet(QStringLiteral("font-size: 12px; color: %1;").arg(Theme::cssColor(Theme::shade(Swatch::Grey, 600))));
        texts->addWidget(sub);
    }
    auto *balance = new QLabel(DoubleActions::formatCurrency(account.balance));
    balance->setStyleSheet(QStringLiteral("font-weight: 700;"));
    // The list's row makes room for both lines (it is as tall as they ask).
    auto *layout = new QHBoxLayout(row);
    layout->setContentsMargins(0, 2, 0, 2);
    layout->addLayout(texts, 1);
    layout->addWidget(balance);
    layout->addWidget(CurrencyLabel::make(currency, Theme::shade(Swatch::Grey, 800), 14));
    for (QWidget *w : row->findChildren<QWidget *>())
        w->setAttribute(Qt::WA_TransparentForMouseEvents);
    return row;
}
} // namespace

MainContentLayout::MainContentLayout(AppProvider &app, QWidget *linesTable, Callbacks callbacks, QWidget *parent)
    : QWidget(parent)
    , m_app(app)
    , m_callbacks(std::move(callbacks))
    , m_linesTable(linesTable)
    , m_customerField(nullptr)
    , m_addCustomer(new QPushButton)
    , m_subtotalLabel(new QLabel)
    , m_subtotalValue(new QLabel)
    , m_discountRow(new QWidget)
    , m_discountLabel(new QLabel)
    , m_discountField(new QLineEdit)
    , m_discountNote(new QLabel)
    , m_discountValue(new QLabel)
    , m_discountMessage(new QLabel)
    , m_discountRoom(new QWidget)
    , m_taxLabel(new QLabel)
    , m_taxValue(new QLabel)
    , m_totalLabel(new QLabel)
    , m_totalValue(new QLabel)
{
    setObjectName(QStringLiteral("mainContentLayout"));
    // The screen's faint logo stays out from behind the customer row and the totals.
    setAutoFillBackground(true);
    QPalette ground = palette();
    ground.setColor(QPalette::Window, Theme::shade(Swatch::Grey, 50));
    setPalette(ground);

    // Customer row.
    m_customerField = new DynamicSearchableDropdown<Account>(
        customerChoices(app), &Account::matching, [](const Account &a) { return a.name; });
    m_customerField->setObjectName(QStringLiteral("customerPicker"));
    QColor fill = Theme::primary;
    fill.setAlpha(26);
    m_customerField->setFieldStyleSheet(QStringLiteral("QLineEdit { background: %1; border: 1px solid %2; border-radius: 10px;"
                                                       " padding: 6px 10px; font-size: 14px; }")
                                            .arg(Theme::cssColor(fill), Theme::cssColor(Theme::shade(Swatch::Grey, 300))));
    m_customerField->setItemBuilder([this](const Account &a) { return customerRow(a, m_app.currency()); });
    m_customerField->setOnChanged([this](const Account &a) {
        if (m_callbacks.onCustomerChanged)
            m_callbacks.onCustomerChanged(a);
    });
    m_customerField->setOnClear([this] {
        if (m_callbacks.onCustomerChanged)
            m_callbacks.onCustomerChanged(std::nullopt);
    });
    m_addCustomer->setObjectName(QStringLiteral("addCustomerButton"));
    m_addCustomer->setIcon(LineIcons::icon(LineIcon::PersonAdd, Qt::white, 18));
    m_addCustomer->setFixedHeight(40);
    m_addCustomer->setCursor(Qt::PointingHandCursor);
    m_addCustomer->setFocusPolicy(Qt::NoFocus);
    m_addCustomer->setStyleSheet(QStringLiteral("QPushButton { background: %1; color: white; border: none; border-radius: 10px;"
                                                " font-weight: 700; padding: 4px 14px; }"
                                                "QPushButton:disabled { background: %2; }")
                                     .arg(Theme::cssColor(Theme::primary), Theme::cssColor(Theme::shade(Swatch::Grey, 400))));
    auto *customerRow = new QWidget;
    customerRow->setObjectName(QStringLiteral("customerRow"));
    auto *customerLayout = new QHBoxLayout(customerRow);
    customerLayout->setContentsMargins(0, 0, 0, 0);
    customerLayout->setSpacing(8);
    customerLayout->addWidget(m_customerField, 1);
    customerLayout->addWidget(m_addCustomer);

    // Summary box. The Discount row comes and goes with what the lines allow (refreshSummary);
    // the box keeps the height it has with all its rows, the rows from its top and the room
    // of a hidden Discount row at its end, under the total. So the customer row above it
    // stands in one place on every tab: a box that shrank moved it down, where a click meant
    // for the customer field fell on the lines table.
    auto *summary = new SummaryBox(QStringLiteral("summaryBox"), {.background = Theme::shade(Swatch::Grey, 50),
                                                                  .margins = QMargins(16, 10, 16, 10),
                                                                  .spacing = 6});
    const QByteArray &currency = app.currency();
    m_discountField->setObjectName(QStringLiteral("invoiceDiscountField"));
    m_discountField->setFixedSize(150, 40);
    m_discountField->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    m_discountField->setLayoutDirection(Qt::LeftToRight);
    m_discountField->installEventFilter(this);
    auto *discountEntry = CurrencyInputFormatter::attach(m_discountField);
    connect(discountEntry, &CurrencyInputFormatter::heldChanged, this, [this] { validate(); });
    // The row: the label, the field where the cashier types what comes off the total (tax
    // included, as the customer pays it), and at the end, in the column of the other
    // figures, the discount without its tax, so that Subtotal - Discount + Tax = Total.
    auto *discountLayout = new QHBoxLayout(m_discountRow);
    discountLayout->setContentsMargins(0, 0, 0, 0);
    discountLayout->setSpacing(6);
    m_discountLabel->setStyleSheet(QStringLiteral("font-size: 14px; font-weight: 500; background: transparent;"));
    m_discountNote->setObjectName(QStringLiteral("invoiceDiscountNote"));
    m_discountNote->setStyleSheet(QStringLiteral("font-size: 12px; color: %1; background: transparent;")
                                      .arg(Theme::cssColor(Theme::shade(Swatch::Grey, 600))));
    m_discountValue->setObjectName(QStringLiteral("discountValue"));
    m_discountValue->setStyleSheet(QStringLiteral("font-size: 14px; font-weight: 700; color: %1; background: transparent;")
                                       .arg(Theme::cssColor(Theme::shade(Swatch::Grey, 900))));
    discountLayout->addWidget(m_discountLabel);
    discountLayout->addSpacing(6);
    discountLayout->addWidget(m_discountField);
    discountLayout->addWidget(CurrencyLabel::make(currency, Theme::shade(Swatch::Grey, 700), 14));
    // A refused discount says why in the row itself, in place of "incl. tax", within the
    // field's height: a line of its own under the row moved the whole panel.
    m_discountMessage->setObjectName(QStringLiteral("invoiceDiscountMessage"));
    m_discountMessage->setWordWrap(true);
    m_discountMessage->setAlignment(Qt::AlignLeading | Qt::AlignVCenter);
    m_discountMessage->setMaximumHeight(m_discountField->height());
    m_discountMessage->setStyleSheet(QStringLiteral("font-size: 12px; font-weight: 600; color: %1; background: transparent;")
                                         .arg(Theme::cssColor(Theme::shade(Swatch::Red, 700))));
    m_discountMessage->hide();
    // One of the two shows and takes the room up to the figure at the end.
    m_discountNote->setAlignment(Qt::AlignLeading | Qt::AlignVCenter);
    discountLayout->addWidget(m_discountNote, 1);
    discountLayout->addWidget(m_discountMessage, 1);
    discountLayout->addWidget(m_discountValue);
    discountLayout->addWidget(CurrencyLabel::make(currency, Theme::shade(Swatch::Grey, 900), 14));
    setDiscountLook(true);

    QVBoxLayout *summaryLayout = summary->rows();
    summary->addAmountRow(m_subtotalLabel, m_subtotalValue, QStringLiteral("subtotalValue"), false, currency);
    summaryLayout->addWidget(m_discountRow);
    summary->addAmountRow(m_taxLabel, m_taxValue, QStringLiteral("taxValue"), false, currency);
    summaryLayout->addWidget(Divider::line());
    summary->addAmountRow(m_totalLabel, m_totalValue, QStringLiteral("totalValue"), true, currency);
    m_discountRoom->setObjectName(QStringLiteral("discountRowRoom"));
    // The row is as high as its field (its message wraps within it), and so is its room.
    m_discountRow->setFixedHeight(m_discountField->height());
    m_discountRoom->setFixedHeight(m_discountField->height());
    summaryLayout->addWidget(m_discountRoom);

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(8);
    if (m_linesTable)
        layout->addWidget(m_linesTable, 1);
    layout->addWidget(Divider::line());
    layout->addWidget(customerRow);
    layout->addWidget(Divider::line());
    layout->addWidget(summary);

    connect(m_addCustomer, &QPushButton::clicked, this, &MainContentLayout::addCustomer);
    connect(m_discountField, &QLineEdit::textEdited, this, &MainContentLayout::onDiscountEdited);
    connect(&m_app.databaseService(), &DatabaseService::accountsChanged, this, [this] {
        m_customerField->setItems(customerChoices(m_app));
        m_addCustomer->setEnabled(m_app.customers().has_value());
    });
    retranslate();
    showTab(nullptr);
}

std::vector<Account> MainContentLayout::customerChoices(const AppProvider &app)
{
    std::vector<Account> out;
    const std::optional<Account> group = app.customers();
    if (!group)
        return out;
    for (const Account &a : app.databaseService().accounts()) {
        if (a.parentNo == group->accountNo)
            out.push_back(a);
    }
    return out;
}

void MainContentLayout::showTab(const SellTab *tab)
{
    const bool otherTab = tab != m_tab;
    m_tab = tab;
    m_customerField->setItems(customerChoices(m_app));
    // A redraw of the same tab (a line added) leaves a name typed and not picked yet as
    // it is; a customer chosen or cleared, another tab or a tab emptied (sold, reset)
    // shows its own.
    const std::optional<Account> customer = tab ? tab->customer() : std::nullopt;
    const std::optional<Account> &shown = m_customerField->selectedItem();
    const bool emptied = !tab || (tab->sellItems().isEmpty() && !customer);
    if (otherTab || emptied || customer.has_value() != shown.has_value()
        || (customer && (customer->id != shown->id || customer->name != shown->name)))
        m_customerField->setSelectedItem(customer);
    m_addCustomer->setEnabled(m_app.customers().has_value());
    // The field is rewritten only for another amount: an emptied field stays empty when
    // a line added leaves the discount at 0.00.
    const QString text = tab ? tab->discountText() : QString();
    if (m_discountField->text() != text
        && (otherTab || InvoiceDiscount::read(m_discountField->text()).value_or(0) != InvoiceDiscount::read(text).value_or(0)))
        m_discountField->setText(text);
    m_discountField->setCursorPosition(int(m_discountField->text().size()));
    if (!tab)
        m_typed = false;
    // validate() refreshes the summary itself, after the field's look.
    if (m_typed)
        validate();
    else
        refreshSummary();
}

AmountSummary MainContentLayout::summaryOf(const QList<SellItem> &lines)
{
    return SellItemList::summary(lines);
}

void MainContentLayout::refreshSummary()
{
    const QList<SellItem> lines = m_tab ? m_tab->sellItems() : QList<SellItem>();
    // The figures the sale stores, the discount without its tax: on screen Subtotal -
    // Discount + Tax = Total, the subtotal being the lines' net amount whatever is typed.
    const AmountSummary summary = summaryOf(lines);
    m_subtotalValue->setText(summaryAmount(AmountSummary::amount(summary.subtotal)));
    m_discountValue->setText(summaryAmount(AmountSummary::amount(summary.discount)));
    m_taxValue->setText(summaryAmount(AmountSummary::amount(summary.tax)));
    m_totalValue->setText(summaryAmount(AmountSummary::amount(summary.total)));
    // Shown while the lines allow a discount, while one is in the total and while the
    // field holds one (a field that refuses checkout stays on screen).
    const std::optional<double> typed = InvoiceDiscount::read(m_discountField->text());
    const bool shown = SellItemList::totalAllowedDisc(lines) > 0 || summary.discount != 0 || typed.value_or(0) != 0
        || !m_discountValid;
    // The one going first: showing a widget lays its box out at once, never with both.
    QWidget *going = shown ? m_discountRoom : m_discountRow;
    QWidget *coming = shown ? m_discountRow : m_discountRoom;
    going->hide();
    coming->show();
}

bool MainContentLayout::validate()
{
    const QList<SellItem> lines = m_tab ? m_tab->sellItems() : QList<SellItem>();
    const double maximum = SellItemList::totalAllowedDisc(lines);
    const QString text = m_discountField->text();
    // Digits typed after a refused key are no discount.
    const QString held = CurrencyInputFormatter::heldReasonOf(m_discountField);
    const bool valid = held.isEmpty() && InvoiceDiscount::isValid(text, maximum);
    setDiscountLook(valid);
    if (valid)
        m_discountMessage->clear();
    else if (!held.isEmpty())
        m_discountMessage->setText(held);
    else if (const std::optional<double> amount = InvoiceDiscount::read(text); amount && *amount >= 0)
        m_discountMessage->setText(S::t("Discount Exceeds Maximum", "الخصم يتجاوز الحد الأقصى") + QStringLiteral(": ")
                                   + summaryAmount(maximum));
    else
        m_discountMessage->setText(S::t("Invalid Discount Amount", "قيمة الخصم غير صالحة"));
    m_discountMessage->setVisible(!valid);
    m_discountNote->setVisible(valid);
    refreshSummary();
    return valid;
}

void MainContentLayout::setDiscountLook(bool valid)
{
    m_discountValid = valid;
    m_discountField->setProperty("invalid", !valid);
    m_discountField->setStyleSheet(QStringLiteral("QLineEdit { border: %1px solid %2; border-radius: 8px; padding: 4px 8px;"
                                                  " font-size: 15px; font-weight: 700; background: white; }")
                                       .arg(valid ? 1 : 2)
                                       .arg(Theme::cssColor(valid ? Theme::shade(Swatch::Grey, 400) : Theme::shade(Swatch::Red, 700))));
}

void MainContentLayout::onDiscountEdited(const QString &)
{
    if (!m_tab)
        return;
    m_typed = true;
    // The formatter has rewritten the text by now. Digits typed after a refused key are
    // no discount: the lines keep the one before.
    const QString text = m_discountField->text();
    if (!validate() && !CurrencyInputFormatter::heldReasonOf(m_discountField).isEmpty())
        return;
    if (m_callbacks.onInvoiceDiscount)
        m_callbacks.onInvoiceDiscount(text);
}

bool MainContentLayout::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_discountField && event->type() == QEvent::FocusOut && m_callbacks.onDiscountUpdated)
        m_callbacks.onDiscountUpdated();
    return QWidget::eventFilter(watched, event);
}

void MainContentLayout::addCustomer()
{
    const std::optional<Account> group = m_app.customers();
    if (!group)
        return;
    auto *form = new AccountForm(m_app, *group, std::nullopt, this);
    auto stored = std::make_shared<bool>(false);
    connect(form, &AccountForm::saved, this, [this, stored](const Account &account) {
        *stored = true;
        if (m_callbacks.onCustomerChanged)
            m_callbacks.onCustomerChanged(account);
    });
    // Once the form that stored a customer is gone, the picker gives up the focus and its
    // list, as after a customer chosen from the list: the field got the focus back from the
    // form and would take the next scanned code as a search.
    connect(form, &OverlayDialog::closedWith, this, [this, stored](std::optional<bool>) {
        if (!*stored)
            return;
        QPointer<MainContentLayout> self(this);
        QTimer::singleShot(0, this, [self] {
            if (self && self->m_customerField->field()->hasFocus())
                self->m_customerField->field()->clearFocus();
        });
    });
    form->open();
}

void MainContentLayout::retranslate()
{
    m_customerField->setHintText(S::t("Customer", "عميل"));
    m_customerField->retranslate();
    m_addCustomer->setText(S::t("Add Customer", "إضافة عميل"));
    m_subtotalLabel->setText(S::t("Subtotal", "المجموع الفرعي"));
    m_discountLabel->setText(S::t("Discount", "تخفيض"));
    m_discountNote->setText(S::t("incl. tax", "شامل الضريبة"));
    if (!m_discountValid)
        validate();
    m_taxLabel->setText(S::t("Tax", "الضريبة"));
    m_totalLabel->setText(S::t("Total Price", "إجمالي الفاتورة"));
}
