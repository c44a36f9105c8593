/*
 * Takes the entries of one voucher, previews it while it is typed and stores it on request. Edits
 * of the amount or note and choices in the pickers lead to refresh, which reads the widgets afresh
 * and sets the amount's message, the preview and the two buttons. The create method repeats the
 * checks, builds the voucher from the same widgets, stores it, empties the form and prints if
 * asked. Two flags steer this: m_processing blocks a second save while one runs, and
 * m_amountTouched holds back the amount's message until the user has typed or tried to save.
 */
#include "screens/finance/bond_screen.h"

#include "l10n/s.h"
#include "providers/app_provider.h"
#include "screens/finance/bond_preview_card.h"
#include "screens/router.h"
#include "services/database_service.h"
#include "services/helpers/bond_helper.h"
#include "services/helpers/document_support.h"
#include "services/save_failure.h"
#include "utils/amount_limit.h"
#include "utils/amount_text.h"
#include "utils/date_time.h"
#include "widgets/currency_input_formatter.h"
#include "widgets/entry_refusal.h"
#include "widgets/currency_label.h"
#include "widgets/floating_message.h"
#include "widgets/form_parts.h"
#include "widgets/list_row_parts.h"
#include "widgets/printing_icons.h"
#include "widgets/spinner.h"
#include "widgets/theme.h"
#include "widgets/title_bar.h"
#include "widgets/title_bar_links.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QScrollArea>
#include <QVBoxLayout>

using Theme::Swatch;

namespace {

// The icon and the text of a button side by side in its middle, in either direction
// (Fusion draws a right-to-left button's icon and text apart).
QLabel *bondButtonContent(QPushButton *button, const QIcon &icon, QWidget *extra = nullptr)
{
    // The returned text label lets refresh change the button's words later. The icon label is not
    // returned: refresh finds it by the name "buttonIcon" and uses the result unchecked, so the
    // name must stay the same in both places.
    auto *iconLabel = new QLabel;
    iconLabel->setObjectName(QStringLiteral("buttonIcon"));
    iconLabel->setPixmap(icon.pixmap(20, 20));
    auto *text = new QLabel;
    text->setObjectName(QStringLiteral("buttonText"));
    for (QLabel *label : {iconLabel, text}) {
        // The labels lie on top of the button; without this they would take the clicks and the
        // pointer meant for it.
        label->setAttribute(Qt::WA_TransparentForMouseEvents);
        label->setStyleSheet(QStringLiteral("background: transparent; color: white; font-size: 15px; font-weight: 700;"));
    }
    auto *layout = new QHBoxLayout(button);
    layout->setContentsMargins(12, 0, 12, 0);
    layout->setSpacing(8);
    layout->addStretch(1);
    // The extra widget stands just before the icon, so the spinner appears in the icon's place
    // once refresh hides the icon.
    if (extra)
        layout->addWidget(extra);
    layout->addWidget(iconLabel);
    layout->addWidget(text);
    layout->addStretch(1);
    return text;
}

QLabel *bondCardHeading(const QString &objectName)
{
    auto *label = new QLabel;
    label->setObjectName(objectName);
    label->setStyleSheet(QStringLiteral("font-size: 16px; font-weight: 700; color: %1; background: transparent; border: none;")
                             .arg(Theme::cssColor(Theme::primaryDark)));
    return label;
}

} // namespace

// The order in the body matters. Both pickers must exist before buildForm puts them into their
// cards, and buildForm must have made the button texts before retranslate, whose closing refresh
// writes to them.
BondScreen::BondScreen(AppProvider &app, Router &router, QWidget *parent)
    : QWidget(parent)
    , m_app(app)
    , m_titleBar(new TitleBar(QString(), true, false, true, this))
    , m_fromHeading(bondCardHeading(QStringLiteral("fromHeading")))
    , m_toHeading(bondCardHeading(QStringLiteral("toHeading")))
    , m_amountHeading(bondCardHeading(QStringLiteral("amountHeading")))
    , m_noteHeading(bondCardHeading(QStringLiteral("noteHeading")))
    , m_from(nullptr)
    , m_to(nullptr)
    , m_amount(new QLineEdit)
    , m_amountSymbol(nullptr)
    , m_amountError(FormParts::errorLabel(QStringLiteral("amountError")))
    , m_note(new QPlainTextEdit)
    , m_save(new QPushButton)
    , m_print(new QPushButton)
    , m_spinner(new Spinner(Qt::white, 18))
    , m_preview(new BondPreviewCard(app))
{
    setObjectName(QStringLiteral("bondScreen"));
    TitleBarLinks::attach(*m_titleBar, app, router);

    // Offered from the cached chart as it is when the picker opens or its search changes.
    m_from = AccountPicker::create([this](const QString &search) {
        // m_to is still null when this function is made. It is read through the screen when the
        // function runs, so the picker follows the other side's present choice.
        return offeredAccounts(m_app.databaseService().accounts(), m_to->selected(), search);
    });
    m_to = AccountPicker::create([this](const QString &search) {
        return offeredAccounts(m_app.databaseService().accounts(), m_from->selected(), search);
    });
    m_from->setObjectName(QStringLiteral("fromPicker"));
    m_to->setObjectName(QStringLiteral("toPicker"));
    // Captions and hints are given as functions, so calling them again yields the text in the
    // language then in use.
    m_from->setCaption([] { return S::t("From Account", "من الحساب"); });
    m_to->setCaption([] { return S::t("To Account", "إلى الحساب"); });
    m_from->setHint([] { return S::t("From Account", "من الحساب"); });
    m_to->setHint([] { return S::t("To Account", "إلى الحساب"); });
    m_from->setBandColour(Theme::shade(Swatch::Red, 600));
    m_to->setBandColour(Theme::shade(Swatch::Green, 700));
    for (AccountPicker::Picker *picker : {m_from, m_to}) {
        picker->setCaptionShown(false);
        // A choice on one side clears the errors of both, because the message about the same
        // account stands on the to side but can be cured from either.
        picker->setOnChanged([this](const std::optional<Account> &) {
            m_from->setError(QString());
            m_to->setError(QString());
            refresh();
        });
    }

    auto *body = new QWidget;
    body->setObjectName(QStringLiteral("bondBody"));
    body->setAutoFillBackground(true);
    QPalette palette = body->palette();
    palette.setColor(QPalette::Window, Theme::shade(Swatch::Grey, 100));
    body->setPalette(palette);
    auto *scroll = new QScrollArea;
    scroll->setObjectName(QStringLiteral("bondFormScroll"));
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setWidgetResizable(true);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    scroll->setWidget(buildForm());
    auto *previewScroll = new QScrollArea;
    previewScroll->setFrameShape(QFrame::NoFrame);
    previewScroll->setWidgetResizable(true);
    previewScroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    previewScroll->setWidget(m_preview);
    // QScrollArea::setWidget turns on the background filling of the widget it is given, so this
    // loop has to come after both setWidget calls. Otherwise the grey of the body would be painted
    // over.
    for (QScrollArea *area : {scroll, previewScroll}) {
        area->setStyleSheet(QStringLiteral("QScrollArea { background: transparent; }"));
        area->viewport()->setAutoFillBackground(false);
        area->widget()->setAutoFillBackground(false);
    }
    auto *bodyLayout = new QHBoxLayout(body);
    bodyLayout->setContentsMargins(20, 16, 20, 16);
    bodyLayout->setSpacing(20);
    // Spare width is shared 3 to 2: of 1000 pixels the form gets about 600 and the preview 400.
    bodyLayout->addWidget(scroll, 3);
    bodyLayout->addWidget(previewScroll, 2);

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(m_titleBar);
    layout->addWidget(body, 1);

    connect(m_amount, &QLineEdit::textChanged, this, [this] { refresh(); });
    // textEdited comes from the user's typing and not from setText, unlike textChanged above. So
    // resetForm can put "0.00" back without marking the field as touched.
    connect(m_amount, &QLineEdit::textEdited, this, [this] { m_amountTouched = true; });
    connect(m_note, &QPlainTextEdit::textChanged, this, [this] { refresh(); });
    connect(m_save, &QPushButton::clicked, this, [this] { create(Mode::Save); });
    connect(m_print, &QPushButton::clicked, this, [this] { create(Mode::Print); });
    retranslate();
}

QWidget *BondScreen::card(const QString &objectName, QLabel *heading, QWidget *content)
{
    auto *frame = new QFrame;
    frame->setObjectName(objectName);
    // The rule names the frame by its object name, as in "QFrame#fromCard". A QLabel is a QFrame
    // too, so a rule for plain QFrame would draw a border round the heading as well.
    frame->setStyleSheet(QStringLiteral("QFrame#%1 { background: white; border: 1px solid %2; border-radius: 14px; }")
                             .arg(objectName, Theme::cssColor(Theme::shade(Swatch::Grey, 300))));
    auto *layout = new QVBoxLayout(frame);
    layout->setContentsMargins(18, 14, 18, 16);
    layout->setSpacing(10);
    layout->addWidget(heading);
    layout->addWidget(content);
    return frame;
}

// Meant to run once, from the constructor: it places widgets that are already members and makes
// the remaining ones, m_amountRefusal, m_amountSymbol and the two button texts.
QWidget *BondScreen::buildForm()
{
    m_amount->setObjectName(QStringLiteral("amountField"));
    // Keeps the amount running left to right when the rest of the screen is laid out for Arabic.
    m_amount->setLayoutDirection(Qt::LeftToRight);
    // Set before the formatter is attached and before the constructor connects textChanged, so
    // refresh does not run on a half-built form.
    m_amount->setText(QStringLiteral("0.00"));
    m_amount->setInputMethodHints(Qt::ImhFormattedNumbersOnly);
    m_amount->setStyleSheet(QStringLiteral("QLineEdit { %1 min-height: 36px; font-size: 18px; font-weight: 600; }")
                                .arg(FormParts::outlinedEditorCss()));
    // A voucher's amount is never negative: the minus sign is refused as it is typed.
    // What the field does not take is told under it, where its other messages stand.
    auto *formatter = CurrencyInputFormatter::attach(m_amount);
    formatter->setTellsRefusals(false);
    m_amountRefusal = new RefusalNote(m_amount);
    // A refused entry goes from the formatter to the note, and the note's change runs refresh,
    // which puts the reason under the field. Text that the formatter holds back reports separately
    // through heldChanged.
    connect(formatter, &CurrencyInputFormatter::refused, m_amountRefusal, &RefusalNote::hold);
    connect(m_amountRefusal, &RefusalNote::changed, this, [this] { refresh(); });
    connect(formatter, &CurrencyInputFormatter::heldChanged, this, [this] { refresh(); });
    m_amountSymbol = CurrencyLabel::make(m_app.currency(), Theme::shade(Swatch::Grey, 700), 22);
    auto *amountBox = new QWidget;
    auto *amountRow = new QHBoxLayout;
    amountRow->setSpacing(8);
    amountRow->addWidget(m_amount, 1);
    amountRow->addWidget(m_amountSymbol);
    auto *amountLayout = new QVBoxLayout(amountBox);
    amountLayout->setContentsMargins(0, 0, 0, 0);
    amountLayout->setSpacing(4);
    amountLayout->addLayout(amountRow);
    amountLayout->addWidget(m_amountError);

    m_note->setObjectName(QStringLiteral("noteField"));
    // The Tab key moves on to the next field instead of entering a tab into the note.
    m_note->setTabChangesFocus(true);
    const int line = m_note->fontMetrics().lineSpacing();
    // Room for three to five lines: with a line spacing of 17 the height stays between 71 and 105
    // pixels, and a longer note scrolls.
    m_note->setMinimumHeight(3 * line + 20);
    m_note->setMaximumHeight(5 * line + 20);
    m_note->setStyleSheet(QStringLiteral("QPlainTextEdit { %1 }").arg(FormParts::outlinedEditorCss()));

    m_save->setObjectName(QStringLiteral("saveButton"));
    m_print->setObjectName(QStringLiteral("savePrintButton"));
    m_spinner->setAttribute(Qt::WA_TransparentForMouseEvents);
    m_spinner->hide();
    m_saveText = bondButtonContent(m_save, PrintingIcons::icon(PrintingIcon::Save, Qt::white, 20), m_spinner);
    m_printText = bondButtonContent(m_print, PrintingIcons::icon(PrintingIcon::Printer, Qt::white, 20));
    // The places are, in order, the normal background, the hover background, and the background
    // and text colour when disabled. The disabled rule comes last, so it wins over hover.
    const QString buttonCss = QStringLiteral("QPushButton { background: %1; color: white; border: none; border-radius: 12px;"
                                             " font-size: 15px; font-weight: 700; padding: 6px 16px; min-height: 44px; }"
                                             "QPushButton:hover { background: %2; }"
                                             "QPushButton:disabled { background: %3; color: %4; }");
    m_save->setStyleSheet(buttonCss.arg(Theme::cssColor(Theme::primary), Theme::cssColor(Theme::primaryDark),
                                        Theme::cssColor(Theme::shade(Swatch::Grey, 300)),
                                        Theme::cssColor(Theme::shade(Swatch::Grey, 600))));
    m_print->setStyleSheet(buttonCss.arg(Theme::cssColor(Theme::shade(Swatch::Green, 700)),
                                         Theme::cssColor(Theme::shade(Swatch::Green, 900)),
                                         Theme::cssColor(Theme::shade(Swatch::Grey, 300)),
                                         Theme::cssColor(Theme::shade(Swatch::Grey, 600))));
    for (QPushButton *button : {m_save, m_print}) {
        button->setCursor(Qt::PointingHandCursor);
        // In a dialog an auto-default button can be pressed by the Enter key; this keeps Enter in
        // a field from storing a voucher there.
        button->setAutoDefault(false);
    }
    auto *buttons = new QHBoxLayout;
    buttons->setSpacing(14);
    buttons->addWidget(m_save, 1);
    buttons->addWidget(m_print, 1);

    auto *form = new QWidget;
    form->setObjectName(QStringLiteral("bondForm"));
    auto *layout = new QVBoxLayout(form);
    layout->setContentsMargins(0, 0, 6, 0);
    layout->setSpacing(14);
    layout->addWidget(card(QStringLiteral("fromCard"), m_fromHeading, m_from));
    layout->addWidget(card(QStringLiteral("toCard"), m_toHeading, m_to));
    layout->addWidget(card(QStringLiteral("amountCard"), m_amountHeading, amountBox));
    layout->addWidget(card(QStringLiteral("noteCard"), m_noteHeading, m_note));
    layout->addLayout(buttons);
    layout->addStretch(1);
    return form;
}

// Goes by the start of the account number alone: "1210005" counts, "1230001" does not. A side not
// yet chosen counts as neither cash nor bank.
bool BondScreen::isCashOrBank(const std::optional<Account> &side)
{
    return side && (side->accountNo.startsWith(QLatin1String("122")) || side->accountNo.startsWith(QLatin1String("121")));
}

// From "1211" to "4100" is outgoing, the reverse incoming. Two cash or bank accounts give a
// transfer, and so do two others. An unchosen side counts as not cash, so the preview may already
// say incoming when just a cash account on the to side is chosen.
QString BondScreen::bondTypeFor(const std::optional<Account> &from, const std::optional<Account> &to)
{
    const bool fromCash = isCashOrBank(from);
    const bool toCash = isCashOrBank(to);
    if (!fromCash && toCash)
        return QStringLiteral("incoming");
    if (fromCash && !toCash)
        return QStringLiteral("outgoing");
    return QStringLiteral("transfer");
}

QString BondScreen::bondTypeTranslation(const QString &type)
{
    // These words match those of kBondTypes in the voucher row, so that a voucher reads the same
    // here and in the list.
    if (type == QLatin1String("incoming"))
        return S::t("Receipt voucher", "سند قبض");
    if (type == QLatin1String("outgoing"))
        return S::t("Bill of exchange", "سند صرف");
    return S::t("Transfer", "تحويل");
}

std::vector<Account> BondScreen::offeredAccounts(const std::vector<Account> &chart, const std::optional<Account> &otherSide,
                                                 const QString &search)
{
    std::vector<Account> out;
    for (const Account &a : chart) {
        // The other side is left out by account number, whereas isValid and create compare ids.
        // Those later checks are still needed, as a selection can be set without going through
        // this list.
        if (a.isPrimary || (otherSide && a.accountNo == otherSide->accountNo))
            continue;
        // A missing phone or tax number is treated as empty text, which cannot contain a search
        // that is not empty. So such an account is found by its number or name alone.
        if (search.isEmpty() || a.accountNo.contains(search) || a.name.contains(search)
            || a.phone.value_or(QString()).contains(search) || a.taxNo.value_or(QString()).contains(search))
            out.push_back(a);
    }
    return out;
}

QString BondScreen::bondType() const
{
    return bondTypeFor(m_from->selected(), m_to->selected());
}

bool BondScreen::isValid() const
{
    const auto &from = m_from->selected();
    const auto &to = m_to->selected();
    // The ids are optional, and two missing ones compare equal. Two accounts without an id are
    // therefore refused as the same account.
    if (!from || !to || from->id == to->id)
        return false;
    if (!CurrencyInputFormatter::heldReasonOf(m_amount).isEmpty())
        return false;
    const std::optional<double> amount = AmountText::read(m_amount->text());
    return !m_amount->text().isEmpty() && amount && *amount > 0 && AmountLimit::within(*amount);
}

// The first failing check gives the text: a reason held by the formatter, an empty field, an
// unreadable amount or one not above 0, then the limit. "0.00" thus reads as an incorrect amount.
// The tests mirror those in isValid; if they drift apart, the buttons and the message will
// disagree.
QString BondScreen::amountMessage() const
{
    if (const QString held = CurrencyInputFormatter::heldReasonOf(m_amount); !held.isEmpty())
        return held;
    if (m_amount->text().isEmpty())
        return S::t("Field is required", "الحقل مطلوب");
    const std::optional<double> amount = AmountText::read(m_amount->text());
    if (!amount || !(*amount > 0))
        return S::t("Incorrect Amount", "مبلغ غير صحيح");
    if (!AmountLimit::within(*amount))
        return DocumentSupport::amountLimitText();
    return QString();
}

QString BondScreen::saveText() const
{
    return m_saveText->text();
}

QString BondScreen::printText() const
{
    return m_printText->text();
}

QString BondScreen::amountError() const
{
    // isHidden tells whether the label itself was hidden. isVisible would also be false while the
    // whole screen is not shown, and the message would seem to be missing.
    return m_amountError->isHidden() ? QString() : m_amountError->text();
}

void BondScreen::refresh()
{
    // Until the field is touched the message stays empty, so a fresh form with "0.00" shows no
    // error although its buttons are disabled.
    const QString message = m_amountTouched ? amountMessage() : QString();
    const QString refusal = m_amountRefusal ? m_amountRefusal->reason() : QString();
    // What the field has just refused comes before the general message, since it explains the
    // latest key press.
    m_amountError->setText(refusal.isEmpty() ? message : refusal);
    m_amountError->setVisible(!m_amountError->text().isEmpty());

    BondPreviewCard::Content content;
    content.caption = bondTypeTranslation(bondType());
    // The number is a forecast, asked for on every refresh and asked for again by create. If it
    // cannot be read, the preview shows a placeholder and typing goes on.
    try {
        content.serialNo = m_app.databaseService().bondHelper().nextSerialNo();
    } catch (const std::exception &) {
        content.serialNo = BondPreviewCard::kPlaceholder;
    }
    const QDateTime now = DateTimes::now();
    content.date = QLocale::c().toString(now, QStringLiteral("yyyy-MM-dd ")) + ListRowParts::clockText(now.time());
    if (m_from->selected())
        content.from = m_from->selected()->name;
    if (m_to->selected())
        content.to = m_to->selected()->name;
    // An amount the field refuses (above the bound, nothing) is no voucher's amount.
    if (message.isEmpty() && !m_amount->text().isEmpty() && AmountText::read(m_amount->text()))
        content.amount = m_amount->text();
    content.user = m_app.user() ? m_app.user()->name : QString();
    content.note = m_note->toPlainText();
    m_preview->show(content);

    // Both conditions are needed: a complete form must still not be saved a second time while the
    // first save runs.
    const bool enabled = isValid() && !m_processing;
    m_save->setEnabled(enabled);
    m_print->setEnabled(enabled);
    // While a save runs the first button shows a turning arc and "Processing..." in
    // place of its icon and text.
    m_saveText->setText(m_processing ? S::t("Processing...", "جارٍ المعالجة...") : S::t("Save", "حفظ"));
    m_save->findChild<QLabel *>(QStringLiteral("buttonIcon"))->setVisible(!m_processing);
    m_spinner->setVisible(m_processing);
    m_printText->setText(S::t("Save & Print", "حفظ وطباعة"));
    m_save->setAccessibleName(m_saveText->text());
    m_print->setAccessibleName(m_printText->text());
}

void BondScreen::retranslate()
{
    m_titleBar->setName(S::t("Bond", "سند"));
    m_fromHeading->setText(S::t("From Account", "من الحساب"));
    m_toHeading->setText(S::t("To Account", "إلى الحساب"));
    m_amountHeading->setText(S::t("Amount", "المبلغ"));
    m_noteHeading->setText(S::t("Note", "ملحوظة"));
    m_note->setPlaceholderText(S::t("Note", "ملحوظة"));
    m_from->retranslate();
    m_to->retranslate();
    m_preview->retranslate();
    // A picker keeps its error as finished text, so the reason has to be worked out again to word
    // it in the new language. A picker without an error is left alone, so changing the language
    // brings up no new complaint.
    const auto refreshError = [this](AccountPicker::Picker *picker, bool sameAccount) {
        if (picker->error().isEmpty())
            return;
        picker->setError(sameAccount ? S::t("Cannot transfer to the same account", "لا يمكن التحويل إلى نفس الحساب")
                                     : S::t("Field is required", "الحقل مطلوب"));
    };
    const bool same = m_from->selected() && m_to->selected() && m_from->selected()->id == m_to->selected()->id;
    // The from side gets no message about the same account; create puts that one on the to side.
    refreshError(m_from, false);
    refreshError(m_to, same);
    refresh();
}

void BondScreen::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    // A widget gets a show event each time it is shown again. The focus is set the first time
    // only, so coming back leaves the cursor where the user had it.
    if (m_shownOnce)
        return;
    m_shownOnce = true;
    m_amount->setFocus();
    m_amount->setCursorPosition(int(m_amount->text().size()));
}

void BondScreen::resetForm()
{
    m_from->setSelected(std::nullopt);
    m_to->setSelected(std::nullopt);
    m_from->setError(QString());
    m_to->setError(QString());
    // The next voucher's accounts are searched afresh.
    m_from->clearSearch();
    m_to->clearSearch();
    // Cleared before setText, because that call runs refresh through textChanged. With the flag
    // still set, the emptied form would complain about its own "0.00".
    m_amountTouched = false;
    m_amount->setText(QStringLiteral("0.00"));
    m_note->clear();
}

std::optional<Bond> BondScreen::create(Mode mode)
{
    // The disabled buttons do not cover this case alone, since create is a public slot and can be
    // called directly.
    if (m_processing)
        return std::nullopt;
    // The form's checks: both sides, two different accounts, an amount above 0.
    const auto &from = m_from->selected();
    // Both sides are bound by reference to what the pickers hold, and resetForm empties the
    // pickers. Use them before that call, not after it.
    const auto &to = m_to->selected();
    const QString required = S::t("Field is required", "الحقل مطلوب");
    m_from->setError(from ? QString() : required);
    if (!to)
        m_to->setError(required);
    else if (from && from->id == to->id)
        m_to->setError(S::t("Cannot transfer to the same account", "لا يمكن التحويل إلى نفس الحساب"));
    else
        m_to->setError(QString());
    // Counts the attempt as touching the field, so the amount's message appears even if nothing
    // was typed.
    m_amountTouched = true;
    refresh();
    if (!m_from->error().isEmpty() || !m_to->error().isEmpty() || !amountMessage().isEmpty())
        return std::nullopt;

    m_processing = true;
    // Run before the storing begins, so that both buttons are disabled and the first one is set to
    // "Processing...".
    refresh();
    // Turns null if the screen is destroyed meanwhile; the messages and the form's reset ask it
    // first.
    QPointer<BondScreen> alive(this);
    std::optional<Bond> stored;
    try {
        const User *user = m_app.user() ? &*m_app.user() : nullptr;
        Bond bond;
        // Taken anew and not from the preview, whose number may be out of date by now.
        bond.serialNo = m_app.databaseService().bondHelper().nextSerialNo();
        bond.fromAccount = from->id.value_or(QString());
        bond.fromName = from->name;
        bond.toAccount = to->id.value_or(QString());
        bond.toName = to->name;
        // The checks above have turned away an amount that cannot be read, so the 0 merely
        // completes the expression.
        bond.price = AmountText::read(m_amount->text()).value_or(0);
        bond.type = bondType();
        bond.user = user ? user->id.value_or(QString()) : QString();
        bond.userName = user ? user->name : QString();
        const QString note = m_note->toPlainText();
        // An empty note is stored as no note, not as empty text.
        bond.note = note.isEmpty() ? std::nullopt : std::optional<QString>(note);
        bond.createdAt = DateTimes::now();
        bond.syncStatus = 0;
        // Copied from createdAt and not read from the clock again, so a new voucher carries two
        // equal times.
        bond.lastModified = bond.createdAt;
        stored = m_app.databaseService().bondHelper().createBond(bond);
        // The form is emptied just when a voucher came back. After an exception the entries stay,
        // so the user can try again without typing them anew.
        if (stored && alive) {
            FloatingMessage::show(this, S::t("Bond created successfully", "تم إنشاء السند بنجاح"),
                                  FloatingMessage::Kind::Success);
            resetForm();
        }
    } catch (const std::exception &error) {
        // The handler does not return, so control reaches the lines below that end the processing
        // state. Without them the buttons would stay disabled after a failed save.
        if (alive)
            FloatingMessage::show(this, SaveFailure::textOr(error, [](const std::exception &refusal) {
                return S::t("Error creating bond: ", "خطأ في إنشاء السند: ") + QString::fromUtf8(refusal.what());
            }), FloatingMessage::Kind::Error, FloatingMessage::kUntilClosed);
    }
    // Printing runs on without the screen; a print that does not come out is reported
    // after the saved message.
    if (stored && mode == Mode::Print)
        m_app.printBond(*stored);
    if (!alive)
        return stored;
    // Must precede refresh, which works out the buttons, the spinner and the first button's text
    // from this flag.
    m_processing = false;
    refresh();
    return stored;
}
