/*
 * Turns a sale's lines, an optional customer and free notes into one stored quotation. The
 * constructor lays out the form and computes the summary; after that m_customer is kept current by
 * the dropdown's callbacks and by setCustomer(). Saving runs in a fixed order: save() locks the
 * buttons, built() assembles the record, PricePreviewHelper::refusal() may reject it, and
 * createPreview() stores it. Only a stored record leads to saved() and a close with True. m_saving
 * is the shared flag that blocks a second save and tells retranslate() to leave the button's busy
 * text alone.
 */
#include "screens/selling/price_preview_save_dialog.h"

#include "l10n/s.h"
#include "services/save_failure.h"
#include "utils/plain_text.h"
#include "models/price_preview_item.h"
#include "models/sell_item_list.h"
#include "providers/app_provider.h"
#include "services/database_service.h"
#include "services/helpers/price_preview_helper.h"
#include "utils/date_time.h"
#include "utils/double_actions.h"
#include "widgets/dialog_header.h"
#include "widgets/floating_message.h"
#include "widgets/glyphs.h"
#include "widgets/printing_icons.h"
#include "widgets/searchable_dropdown.h"
#include "widgets/summary_box.h"
#include "widgets/theme.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QVBoxLayout>

#include <stdexcept>

using Theme::Swatch;

// The dialog holds its own list of lines, so the summary computed here and the record made later
// by built() rest on the same data. AppProvider is held by reference and has to outlive the
// dialog. The customer field starts as a null pointer because it is created in the body, together
// with its choices and its filter.
PricePreviewSaveDialog::PricePreviewSaveDialog(AppProvider &app, const QList<SellItem> &lines,
                                               const std::optional<Account> &customer, QWidget *parent)
    : OverlayDialog(parent)
    , m_app(app)
    , m_lines(lines)
    , m_customer(customer)
    , m_title(new QLabel)
    , m_customerLabel(new QLabel)
    , m_customerField(nullptr)
    , m_notesLabel(new QLabel)
    , m_notes(new QPlainTextEdit)
    , m_itemsLabel(new QLabel)
    , m_itemsValue(new QLabel)
    , m_totalLabel(new QLabel)
    , m_totalValue(new QLabel)
    , m_cancel(new QPushButton)
    , m_save(new QPushButton)
{
    setObjectName(QStringLiteral("pricePreviewSaveDialog"));
    setCardWidthRange(420, 500);
    card()->setStyleSheet(QStringLiteral("QFrame#dialogCard { background: white; border-radius: 16px; }"));

    auto *headerIcon = new QLabel;
    headerIcon->setPixmap(PrintingIcons::pixmap(PrintingIcon::Document, Qt::white, 24));
    m_title->setObjectName(QStringLiteral("dialogTitle"));
    auto *close = new QPushButton;
    QFrame *header = DialogHeader::build(QStringLiteral("previewHeader"), Theme::primary, Theme::primary, headerIcon,
                                         m_title, close, {.roundCloseMark = true});

    const auto caption = [](QLabel *label) {
        label->setStyleSheet(QStringLiteral("font-size: 13px; font-weight: 600; color: %1;")
                                 .arg(Theme::cssColor(Theme::shade(Swatch::Grey, 800))));
    };
    caption(m_customerLabel);
    caption(m_notesLabel);

    // The choices are read once, while the dialog is being built; accounts added later do not
    // appear in an open dialog. The second argument filters them for a typed query, the third
    // gives the text that stands for an account.
    m_customerField = new DynamicSearchableDropdown<Account>(
        customerChoices(app),
        [](const QString &query, const std::vector<Account> &items) {
            if (query.isEmpty())
                return items;
            // Both sides are lower-cased, so the match ignores case, and a hit anywhere in the
            // name or the account number is enough: "10" finds an account numbered 1103.
            const QString q = query.toLower();
            std::vector<Account> out;
            for (const Account &a : items) {
                if (a.name.toLower().contains(q) || a.accountNo.toLower().contains(q))
                    out.push_back(a);
            }
            return out;
        },
        [](const Account &a) { return a.name; });
    m_customerField->setObjectName(QStringLiteral("customerField"));
    m_customerField->setPrefixIcon(Glyphs::icon(Glyph::Person, Theme::shade(Swatch::Grey, 700), 20));
    // m_customer already holds this customer, so the field only has to display it. The two
    // callbacks installed next carry later changes back into m_customer, which is what built()
    // reads; the field itself is not asked when saving.
    m_customerField->setSelectedItem(m_customer);
    m_customerField->setOnChanged([this](const Account &a) { m_customer = a; });
    m_customerField->setOnClear([this] { m_customer = std::nullopt; });

    m_notes->setObjectName(QStringLiteral("notesField"));
    // Tab moves on to the next control instead of typing a tab character into the notes.
    m_notes->setTabChangesFocus(true);
    m_notes->setFixedHeight(78);
    m_notes->setStyleSheet(QStringLiteral("QPlainTextEdit { border: 1px solid %1; border-radius: 8px; padding: 4px 8px; background: white; }")
                               .arg(Theme::cssColor(Theme::shade(Swatch::Grey, 400))));

    auto *summary = new SummaryBox(QStringLiteral("summaryBox"), {.background = Theme::shade(Swatch::Grey, 100),
                                                                  .radius = 10,
                                                                  .margins = QMargins(14, 10, 14, 10)});
    m_itemsValue->setObjectName(QStringLiteral("itemsValue"));
    m_totalValue->setObjectName(QStringLiteral("totalValue"));
    for (QLabel *l : {m_itemsLabel, m_itemsValue, m_totalLabel, m_totalValue})
        l->setStyleSheet(QStringLiteral("font-size: 14px; font-weight: 600; background: transparent;"));
    // This counts lines, so a sale with three SellItem entries shows 3. It is set once, as m_lines
    // does not change after construction.
    m_itemsValue->setText(QString::number(lines.size()));
    // The same function supplies the stored total in built(). Only the text shown here is cut to
    // two decimals; the record takes the number as it is calculated.
    m_totalValue->setText(DoubleActions::toFixed(SellItemList::totalInvoice(lines), 2));
    summary->addRow(m_itemsLabel, m_itemsValue);
    summary->addRow(m_totalLabel, m_totalValue);

    m_cancel->setObjectName(QStringLiteral("cancelButton"));
    m_save->setObjectName(QStringLiteral("saveButton"));
    m_cancel->setStyleSheet(QStringLiteral("QPushButton { background: white; color: %1; border: 1px solid %2; border-radius: 8px;"
                                           " font-size: 14px; font-weight: 600; padding: 6px 14px; min-height: 30px; }"
                                           "QPushButton:disabled { color: %2; }")
                                .arg(Theme::cssColor(Theme::shade(Swatch::Grey, 800)), Theme::cssColor(Theme::shade(Swatch::Grey, 400))));
    m_save->setStyleSheet(QStringLiteral("QPushButton { background: %1; color: white; border: none; border-radius: 8px;"
                                         " font-size: 14px; font-weight: 700; padding: 6px 14px; min-height: 30px; }"
                                         "QPushButton:disabled { background: %2; }")
                              .arg(Theme::cssColor(Theme::primary), Theme::cssColor(Theme::shade(Swatch::Grey, 400))));
    // With auto-default on, Enter pressed elsewhere in a QDialog could click one of these buttons.
    // Turning it off leaves saving and cancelling to a deliberate click or key press on the
    // button.
    for (QPushButton *button : {m_cancel, m_save}) {
        button->setAutoDefault(false);
        button->setCursor(Qt::PointingHandCursor);
    }
    auto *footer = new QHBoxLayout;
    footer->setSpacing(12);
    footer->addStretch(1);
    footer->addWidget(m_cancel);
    footer->addWidget(m_save);

    auto *body = new QVBoxLayout;
    body->setContentsMargins(20, 16, 20, 18);
    body->setSpacing(6);
    body->addWidget(m_customerLabel);
    body->addWidget(m_customerField);
    body->addSpacing(8);
    body->addWidget(m_notesLabel);
    body->addWidget(m_notes);
    body->addSpacing(8);
    body->addWidget(summary);
    body->addSpacing(10);
    body->addLayout(footer);

    // The widgets were created without a parent. Adding the header and the body to a layout
    // installed on the card makes the card their parent, so they are deleted together with it.
    auto *layout = new QVBoxLayout(card());
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(header);
    layout->addLayout(body);

    // Both ways out end with NoValue, while a successful save ends with True, so a caller can tell
    // the two apart by the result.
    connect(close, &QPushButton::clicked, this, [this] { done(NoValue); });
    connect(m_cancel, &QPushButton::clicked, this, [this] { done(NoValue); });
    connect(m_save, &QPushButton::clicked, this, &PricePreviewSaveDialog::save);
    retranslate();
}

// Picks the accounts whose parentNo equals the number of the customers group. Only direct children
// qualify: with a group numbered 12, an account whose parent is 12 is offered and one whose parent
// is 1201 is not. Without a customers group the list is empty and the dialog still works, as the
// customer is optional.
std::vector<Account> PricePreviewSaveDialog::customerChoices(const AppProvider &app)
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

// Sets the member and the field together, because built() reads the first and the user sees the
// second. An empty optional removes the customer from both.
void PricePreviewSaveDialog::setCustomer(const std::optional<Account> &customer)
{
    m_customer = customer;
    m_customerField->setSelectedItem(customer);
}

// Assembles a fresh record from the current form on each call and changes nothing in the dialog.
// It throws when there is no signed-in user or the user has no id; save() calls it inside its try
// block, and any other caller has to expect the exception too.
PricePreview PricePreviewSaveDialog::built() const
{
    const std::optional<User> &user = m_app.databaseService().user();
    if (!user || !user->id)
        throw std::runtime_error("No signed-in user");
    PricePreview p;
    // No number is assigned here. The one shown to the user after saving is read from the record
    // that createPreview() returns.
    p.previewNo = QString();
    // The name and tax number are written into the quotation beside the customer's id. Without a
    // customer these fields keep the defaults of PricePreview.
    if (m_customer) {
        p.customer = m_customer->id;
        p.customerName = m_customer->name;
        p.customerTaxNo = m_customer->taxNo;
    }
    p.user = *user->id;
    p.userName = user->name;
    p.tax = SellItemList::totalTax(m_lines);
    p.discount = SellItemList::totalDiscTaxInclusive(m_lines);
    p.total = SellItemList::totalInvoice(m_lines);
    // Notes keep their line ends and tabs, nothing else invisible.
    const QString notes = PlainText::clean(m_notes->toPlainText(), true).trimmed();
    // Notes made up of blanks and line ends are trimmed to nothing and stored as no notes at all,
    // not as an empty text.
    p.notes = notes.isEmpty() ? std::nullopt : std::optional<QString>(notes);
    p.createdAt = DateTimes::now();
    for (const SellItem &line : m_lines)
        p.items.append(PricePreviewItem::fromSellItem(line, QString()));
    return p;
}

// Stores the quotation and closes on success; a refusal, an error or a missing result leaves the
// dialog open with its contents, ready for another try. Calls made during a running save or after
// closing are ignored.
void PricePreviewSaveDialog::save()
{
    if (m_saving || isClosed())
        return;
    setSaving(true);
    // The pointer becomes null if the dialog is deleted while createPreview() is at work. The
    // checks further down test it before isClosed(), because isClosed() may not be called on a
    // deleted object.
    QPointer<PricePreviewSaveDialog> alive(this);
    try {
        const PricePreview preview = built();
        // Amounts the program does not take are refused here, in the helpers' words.
        if (const QString refusal = PricePreviewHelper::refusal(preview); !refusal.isEmpty()) {
            FloatingMessage::show(this, refusal, FloatingMessage::Kind::Error);
            setSaving(false);
            return;
        }
        const std::optional<PricePreview> stored = m_app.databaseService().pricePreviewHelper().createPreview(preview);
        if (!alive || isClosed())
            return;
        if (stored) {
            // The success message goes to the window behind, since this dialog closes a moment
            // later. The opener is preferred, the parent is the fallback, and with neither the
            // save still completes without a message.
            QWidget *host = opener() ? opener() : parentWidget();
            if (host)
                FloatingMessage::show(host,
                                      S::t("Price Preview", "عرض سعر") + QLatin1Char(' ') + stored->previewNo + QLatin1Char(' ')
                                          + S::t("Saved successfully", "تم الحفظ بنجاح"),
                                      FloatingMessage::Kind::Success);
            // Receivers get the stored record, number included, while the dialog is still open. A
            // directly connected slot must not delete the dialog, because done() is called on it
            // right afterwards.
            Q_EMIT saved(*stored);
            done(True);
            return;
        }
    } catch (const std::exception &error) {
        // Exceptions from built(), from the refusal check and from the store all arrive here. Once
        // the dialog is deleted or closed it can no longer carry a message, so the function just
        // returns.
        if (!alive || isClosed())
            return;
        FloatingMessage::show(this, SaveFailure::textOr(error, SaveFailure::refused()), FloatingMessage::Kind::Error, FloatingMessage::kUntilClosed);
    }
    // Reached after an error or when no record came back; the success and refusal paths have
    // returned before this point.
    setSaving(false);
}

// Switches the flag, both footer buttons and the button text together, so they cannot disagree.
// The header's close mark is not disabled, which is one reason why save() checks isClosed() after
// storing.
void PricePreviewSaveDialog::setSaving(bool saving)
{
    m_saving = saving;
    m_cancel->setEnabled(!saving);
    m_save->setEnabled(!saving);
    m_save->setText(saving ? QStringLiteral("…") : S::t("Save", "حفظ"));
}

// Sets the captions only; the item count and the total come from the constructor. While a save is
// running the button keeps its "…", and setSaving(false) later puts the translated word back.
void PricePreviewSaveDialog::retranslate()
{
    m_title->setText(S::t("Save Preview", "حفظ عرض السعر"));
    m_customerLabel->setText(S::t("Customer", "عميل"));
    m_customerField->setHintText(S::t("Customer", "عميل"));
    m_notesLabel->setText(S::t("Notes", "ملاحظات"));
    m_itemsLabel->setText(S::t("Items", "المنتجات"));
    m_totalLabel->setText(S::t("Total Price", "إجمالي الفاتورة"));
    m_cancel->setText(S::t("Cancel", "إلغاء"));
    if (!m_saving)
        m_save->setText(S::t("Save", "حفظ"));
    m_customerField->retranslate();
}

// The focus is requested after the base class has handled the event, so that whatever it does on
// showing comes first.
void PricePreviewSaveDialog::showEvent(QShowEvent *event)
{
    OverlayDialog::showEvent(event);
    m_notes->setFocus();
}
