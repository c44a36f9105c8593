/*
 * Lets the user add or edit one printer, test it and store it. The members m_address, m_type,
 * m_primary and m_selected hold the state: the controls call setters, which change a member and
 * then let a refresh method redraw the widgets from it. The constructor fills these members,
 * builds header, body and footer, and ends with retranslate(), which runs the refreshes. Saving
 * goes from validate() through buildPrinter() to the printer helper, and printerSaved follows once
 * the dialog has closed.
 */
#include "screens/settings/printer_form.h"

#include "l10n/s.h"
#include "providers/app_provider.h"
#include "screens/settings/category_selection_dialog.h"
#include "screens/settings/printer_check.h"
#include "services/database_service.h"
#include "services/helpers/pos_printer_helper.h"
#include "services/save_failure.h"
#include "utils/bson_id.h"
#include "utils/log_categories.h"
#include "widgets/floating_message.h"
#include "widgets/form_parts.h"
#include "widgets/printing_icons.h"
#include "widgets/settings_switch.h"
#include "widgets/spinner.h"
#include "widgets/theme.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPointer>
#include <QPushButton>
#include <QScrollArea>
#include <QVBoxLayout>

using Theme::Swatch;

namespace {
// Limits the chips only: with five categories chosen the text says 5 and three chips follow.
constexpr int kShownChips = 3;
const QColor kGrey = Theme::shade(Swatch::Grey, 600);

QString titleCss()
{
    return QStringLiteral("color: %1; font-size: 14px; font-weight: 600;").arg(Theme::cssColor(Theme::shade(Swatch::Grey, 800)));
}

// Returns the first match. An id that is not in the list gives an empty string, so its chip
// appears blank, kept visible by the chip's minimum width.
QString categoryName(const std::vector<Category> &categories, const QString &id)
{
    for (const Category &c : categories)
        if (c.id == id)
            return c.displayName();
    return {};
}
} // namespace

// The members are filled before any widget is built, because the refresh methods read them.
// Assigning them directly keeps the stored categories of an edited printer, which a call to
// setPrimary() would clear.
PrinterForm::PrinterForm(AppProvider &app, std::optional<PosPrinter> printer, std::vector<Category> categories,
                         SystemPrinters::Lister lister, QWidget *parent)
    : OverlayDialog(parent)
    , m_app(app)
    , m_printer(std::move(printer))
    , m_categories(std::move(categories))
    , m_lister(std::move(lister))
{
    setObjectName(QStringLiteral("printerForm"));
    setCardWidthRange(500, 600);
    if (m_printer) {
        m_address = m_printer->address;
        m_type = m_printer->type;
        m_primary = m_printer->isPrimary;
        // A printer without categories is stored with one empty id: it is no category.
        m_selected = m_printer->categories;
        m_selected.removeAll(QString());
    } else {
        m_type = QStringLiteral("80mm");
    }

    m_scroll = new QScrollArea;
    auto *scroll = m_scroll;
    scroll->setObjectName(QStringLiteral("printerFormScroll"));
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_bodyWidget = buildBody();
    scroll->setWidget(m_bodyWidget);
    scroll->setStyleSheet(QStringLiteral("QScrollArea, #printerFormBody { background: white; }"));
    auto *layout = new QVBoxLayout(card());
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(buildHeader());
    layout->addWidget(scroll, 1);
    layout->addWidget(buildFooter());
    card()->setMaximumHeight(700);

    if (m_printer)
        m_name->setText(m_printer->name);
    // Must come last: it writes to widgets that buildHeader(), buildBody() and buildFooter()
    // create.
    retranslate();
}

QWidget *PrinterForm::buildHeader()
{
    auto *header = new QFrame;
    header->setObjectName(QStringLiteral("printerFormHeader"));
    // The rule names the header by its object name, so the rounded corners and the background do
    // not spread to the labels inside it.
    header->setStyleSheet(QStringLiteral("#printerFormHeader { background: %1; border-top-left-radius: 12px; border-top-right-radius: 12px; }")
                              .arg(Theme::cssColor(Theme::primary)));
    m_headerIcon = new QLabel;
    m_headerIcon->setStyleSheet(QStringLiteral("background: transparent;"));
    m_headerTitle = new QLabel;
    m_headerTitle->setObjectName(QStringLiteral("formTitle"));
    m_headerTitle->setStyleSheet(QStringLiteral("color: white; font-size: 18px; font-weight: 700; background: transparent;"));
    m_close = new QPushButton;
    m_close->setObjectName(QStringLiteral("closeButton"));
    m_close->setFixedSize(32, 32);
    m_close->setCursor(Qt::PointingHandCursor);
    m_close->setStyleSheet(QStringLiteral("QPushButton { border: none; border-radius: 16px; background: rgba(255, 255, 255, 40); }"));
    m_close->setIcon(PrintingIcons::icon(PrintingIcon::Close, Qt::white, 18));
    connect(m_close, &QPushButton::clicked, this, [this] { done(NoValue); });
    auto *row = new QHBoxLayout(header);
    row->setContentsMargins(20, 14, 14, 14);
    row->setSpacing(10);
    row->addWidget(m_headerIcon);
    row->addWidget(m_headerTitle, 1);
    row->addWidget(m_close);
    return header;
}

// Builds one type card as a checkable button with three stacked labels. The labels stay empty
// here: refreshTypes() finds them by these object names and fills them in, so the names must match
// in both places.
QWidget *PrinterForm::typeCard(const QString &value)
{
    auto *card = new QPushButton;
    card->setObjectName(QStringLiteral("typeCard_") + value);
    card->setCursor(Qt::PointingHandCursor);
    card->setCheckable(true);
    card->setMinimumHeight(110);
    auto *layout = new QVBoxLayout(card);
    layout->setContentsMargins(12, 10, 12, 10);
    layout->setSpacing(4);
    for (const char *name : {"typeIcon", "typeLabel", "typeDescription"}) {
        auto *label = new QLabel;
        label->setObjectName(QLatin1String(name));
        label->setAlignment(Qt::AlignCenter);
        label->setWordWrap(true);
        label->setAttribute(Qt::WA_TransparentForMouseEvents);
        label->setStyleSheet(QStringLiteral("background: transparent;"));
        layout->addWidget(label);
    }
    connect(card, &QPushButton::clicked, this, [this, value] { setType(value); });
    return card;
}

QWidget *PrinterForm::buildBody()
{
    auto *body = new QWidget;
    body->setObjectName(QStringLiteral("printerFormBody"));
    auto *layout = new QVBoxLayout(body);
    layout->setContentsMargins(20, 18, 20, 18);
    layout->setSpacing(10);

    m_nameLabel = new QLabel;
    m_name = new QLineEdit;
    m_name->setObjectName(QStringLiteral("nameField"));
    m_name->setMinimumHeight(40);
    m_name->setStyleSheet(QStringLiteral("QLineEdit { %1 }").arg(FormParts::outlinedEditorCss()));
    m_name->addAction(PrintingIcons::icon(PrintingIcon::Printer, Theme::primary, 20), QLineEdit::LeadingPosition);
    m_nameError = FormParts::errorLabel(QStringLiteral("nameError"));
    layout->addWidget(m_nameLabel);
    layout->addWidget(m_name);
    layout->addWidget(m_nameError);
    layout->addSpacing(6);

    m_addressTitle = new QLabel;
    m_test = new QPushButton;
    m_test->setObjectName(QStringLiteral("testButton"));
    m_test->setCursor(Qt::PointingHandCursor);
    m_test->setIcon(PrintingIcons::icon(PrintingIcon::Printer, Theme::primary, 18));
    m_test->setStyleSheet(QStringLiteral("QPushButton { background: %1; color: %2; border: none; border-radius: 8px; padding: 6px 14px;"
                                         " font-weight: 600; }")
                              .arg(Theme::cssColor(Theme::shade(Swatch::Blue, 50)), Theme::cssColor(Theme::primary)));
    connect(m_test, &QPushButton::clicked, this, &PrinterForm::testPrinter);
    auto *addressRow = new QHBoxLayout;
    addressRow->addWidget(m_addressTitle, 1);
    addressRow->addWidget(m_test);
    layout->addLayout(addressRow);
    m_choiceLabel = new QLabel;
    m_choiceLabel->setStyleSheet(QStringLiteral("color: %1; font-size: 12px;").arg(Theme::cssColor(kGrey)));
    m_choice = new QComboBox;
    m_choice->setObjectName(QStringLiteral("systemPrinterChoice"));
    m_choice->setMinimumHeight(40);
    // The activated signal comes only when the user picks an entry, so setting the index in
    // selectCurrentPrinter() does not lead back here. The index is applied to m_systemPrinters,
    // which must keep the same order as the rows of the combo box.
    connect(m_choice, &QComboBox::activated, this, [this](int index) {
        if (index >= 0 && index < m_systemPrinters.size())
            setAddress(m_systemPrinters.at(index).address);
    });
    m_choiceError = FormParts::errorLabel(QStringLiteral("choiceError"));
    m_noPrinters = new QLabel;
    m_noPrinters->setObjectName(QStringLiteral("noSystemPrinters"));
    m_noPrinters->setWordWrap(true);
    m_noPrinters->setStyleSheet(QStringLiteral("color: %1; font-size: 12px;").arg(Theme::cssColor(Theme::shade(Swatch::Orange, 800))));
    auto *choiceRow = new QHBoxLayout;
    choiceRow->setSpacing(8);
    auto *computer = new QLabel;
    computer->setPixmap(PrintingIcons::pixmap(PrintingIcon::Computer, kGrey, 22, devicePixelRatioF()));
    choiceRow->addWidget(computer);
    choiceRow->addWidget(m_choice, 1);
    layout->addWidget(m_choiceLabel);
    layout->addLayout(choiceRow);
    layout->addWidget(m_choiceError);
    layout->addWidget(m_noPrinters);
    layout->addSpacing(6);

    m_typeTitle = new QLabel;
    m_typeTitle->setStyleSheet(titleCss());
    layout->addWidget(m_typeTitle);
    // The cast holds because typeCard() creates a QPushButton, although it returns it as a
    // QWidget.
    m_card80 = static_cast<QPushButton *>(typeCard(QStringLiteral("80mm")));
    m_cardA4 = static_cast<QPushButton *>(typeCard(QStringLiteral("A4")));
    auto *cards = new QHBoxLayout;
    cards->setSpacing(12);
    cards->addWidget(m_card80, 1);
    cards->addWidget(m_cardA4, 1);
    layout->addLayout(cards);
    layout->addSpacing(6);

    m_primaryBox = new QFrame;
    m_primaryBox->setObjectName(QStringLiteral("primaryBox"));
    m_starIcon = new QLabel;
    m_primaryTitle = new QLabel;
    m_primaryTitle->setStyleSheet(titleCss() + QStringLiteral(" background: transparent;"));
    m_primaryHint = new QLabel;
    m_primaryHint->setWordWrap(true);
    m_primaryHint->setStyleSheet(QStringLiteral("color: %1; font-size: 12px; background: transparent;").arg(Theme::cssColor(kGrey)));
    m_primarySwitch = new SettingsSwitch;
    m_primarySwitch->setObjectName(QStringLiteral("primarySwitch"));
    m_primarySwitch->setOnColor(Theme::shade(Swatch::Amber, 700));
    // The clicked signal carries the new checked state and is not sent by setChecked(), so
    // refreshPrimary() can set the switch without starting a loop.
    connect(m_primarySwitch, &QAbstractButton::clicked, this, &PrinterForm::setPrimary);
    auto *texts = new QVBoxLayout;
    texts->setSpacing(2);
    texts->addWidget(m_primaryTitle);
    texts->addWidget(m_primaryHint);
    auto *primaryRow = new QHBoxLayout(m_primaryBox);
    primaryRow->setContentsMargins(12, 10, 12, 10);
    primaryRow->setSpacing(10);
    primaryRow->addWidget(m_starIcon);
    primaryRow->addLayout(texts, 1);
    primaryRow->addWidget(m_primarySwitch);
    layout->addWidget(m_primaryBox);

    m_categoriesSection = new QWidget;
    m_categoriesSection->setObjectName(QStringLiteral("categoriesSection"));
    auto *section = new QVBoxLayout(m_categoriesSection);
    section->setContentsMargins(0, 6, 0, 0);
    section->setSpacing(8);
    m_categoriesTitle = new QLabel;
    m_categoriesTitle->setStyleSheet(titleCss());
    auto *box = new QFrame;
    box->setObjectName(QStringLiteral("categoriesBox"));
    box->setStyleSheet(QStringLiteral("#categoriesBox { border: 1px solid %1; border-radius: 10px; }")
                           .arg(Theme::cssColor(Theme::shade(Swatch::Grey, 300))));
    m_categoriesIcon = new QLabel;
    m_categoriesIcon->setPixmap(PrintingIcons::pixmap(PrintingIcon::Category, Theme::primary, 22, devicePixelRatioF()));
    m_categoriesText = new QLabel;
    m_categoriesText->setObjectName(QStringLiteral("categoriesText"));
    m_chips = new QWidget;
    m_chips->setObjectName(QStringLiteral("categoryChips"));
    auto *chipRow = new QHBoxLayout(m_chips);
    chipRow->setContentsMargins(0, 0, 0, 0);
    chipRow->setSpacing(6);
    m_select = new QPushButton;
    m_select->setObjectName(QStringLiteral("selectCategoriesButton"));
    m_select->setCursor(Qt::PointingHandCursor);
    m_select->setStyleSheet(QStringLiteral("QPushButton { background: %1; color: white; border: none; border-radius: 8px;"
                                           " padding: 6px 16px; font-weight: 600; }")
                                .arg(Theme::cssColor(Theme::primary)));
    connect(m_select, &QPushButton::clicked, this, &PrinterForm::showCategorySelectionDialog);
    auto *boxTexts = new QVBoxLayout;
    boxTexts->setSpacing(6);
    boxTexts->addWidget(m_categoriesText);
    boxTexts->addWidget(m_chips);
    auto *boxRow = new QHBoxLayout(box);
    boxRow->setContentsMargins(12, 10, 12, 10);
    boxRow->setSpacing(10);
    boxRow->addWidget(m_categoriesIcon, 0, Qt::AlignTop);
    boxRow->addLayout(boxTexts, 1);
    boxRow->addWidget(m_select, 0, Qt::AlignVCenter);
    section->addWidget(m_categoriesTitle);
    section->addWidget(box);
    layout->addWidget(m_categoriesSection);
    layout->addStretch(1);
    return body;
}

QWidget *PrinterForm::buildFooter()
{
    auto *footer = new QWidget;
    m_cancel = new QPushButton;
    m_save = new QPushButton;
    footer->setLayout(FormParts::footer(m_cancel, m_save,
                                        {.row = {FormParts::FooterWidths::SaveWider, QMargins(20, 12, 20, 16)},
                                         .padded = false,
                                         .saveDisabled = Theme::shade(Swatch::Blue, 300)}));
    connect(m_cancel, &QPushButton::clicked, this, [this] { done(NoValue); });
    connect(m_save, &QPushButton::clicked, this, &PrinterForm::save);
    return footer;
}

// The form goes by m_address; the combo box only mirrors it. An address that no listed printer has
// is still kept, for the test and for the next listing, while the choice shows nothing.
void PrinterForm::setAddress(const QString &address)
{
    m_address = address;
    selectCurrentPrinter();
}

// Brings the combo box in line with m_address. The loop stops at the first match, so of two
// printers with the same address the upper one shows. Without a match the index is -1 and the
// placeholder appears.
void PrinterForm::selectCurrentPrinter()
{
    // Only an exact match shows as the choice's value.
    int current = -1;
    for (int i = 0; i < m_systemPrinters.size() && current < 0; ++i)
        if (m_systemPrinters.at(i).address == m_address)
            current = i;
    m_choice->setCurrentIndex(current);
}

// A click flips a checkable button, so clicking the chosen card would leave it unchecked. The
// refresh sets both cards from m_type again, which keeps the chosen one marked.
void PrinterForm::setType(const QString &type)
{
    m_type = type;
    refreshTypes();
}

// Switching on and off again does not bring the earlier categories back: three chosen before are
// none afterwards. The categories are refreshed as well, since the chips and the count would still
// show the old selection.
void PrinterForm::setPrimary(bool primary)
{
    // Either way the selection starts again.
    m_primary = primary;
    m_selected.clear();
    refreshPrimary();
    refreshCategories();
}

void PrinterForm::setSelectedCategories(const QStringList &ids)
{
    m_selected = ids;
    refreshCategories();
}

// Asks the lister again on each call. A missing lister, or one that throws a standard exception,
// gives an empty list with the hint shown, so the form still opens. m_address is not touched.
void PrinterForm::refreshPrinters()
{
    try {
        m_systemPrinters = m_lister ? m_lister() : QList<SystemPrinter>();
    } catch (const std::exception &e) {
        qCWarning(lcSettings, "Error listing printers: %s", e.what());
        m_systemPrinters.clear();
    }
    m_choice->clear();
    for (const SystemPrinter &printer : std::as_const(m_systemPrinters))
        m_choice->addItem(printer.displayName, printer.address);
    // Refilling loses the choice, and a combo box may make its first new entry current by itself.
    // Setting the index from m_address corrects both; without it a new form could show a printer
    // that m_address does not hold.
    selectCurrentPrinter();
    m_noPrinters->setVisible(m_systemPrinters.isEmpty());
}

// Redraws both cards from m_type. The comparison is exact, so a stored type other than "80mm" or
// "A4" marks neither card and is kept until a card is clicked.
void PrinterForm::refreshTypes()
{
    const qreal dpr = devicePixelRatioF();
    for (QPushButton *card : {m_card80, m_cardA4}) {
        const bool a4 = card == m_cardA4;
        const bool chosen = m_type == (a4 ? QStringLiteral("A4") : QStringLiteral("80mm"));
        const QColor tint = chosen ? Theme::primary : kGrey;
        card->setChecked(chosen);
        card->setStyleSheet(QStringLiteral("QPushButton { background: %1; border: %2px solid %3; border-radius: 10px; }")
                                .arg(Theme::cssColor(chosen ? Theme::shade(Swatch::Blue, 50) : QColor(Qt::white)))
                                .arg(chosen ? 2 : 1)
                                .arg(Theme::cssColor(chosen ? Theme::primary : Theme::shade(Swatch::Grey, 300))));
        QPixmap icon = PrintingIcons::pixmap(a4 ? PrintingIcon::Document : PrintingIcon::Receipt, tint, 30, dpr);
        if (chosen) {
            // The chosen card carries a check mark beside its symbol.
            QPixmap both(QSize(64, 30) * dpr);
            // The pixmap measures 64 by 30 logical units, which at a ratio of 2 is 128 by 60
            // pixels. With the ratio set before painting, the coordinates below count in logical
            // units too.
            both.setDevicePixelRatio(dpr);
            both.fill(Qt::transparent);
            QPainter painter(&both);
            // The symbol is 30 wide and starts at 17, so its middle lies at 32, the middle of the
            // 64. The mark takes the space from 46 to 64 without pushing the symbol aside.
            painter.drawPixmap(17, 0, icon);
            painter.drawPixmap(46, 0, PrintingIcons::pixmap(PrintingIcon::Check, Theme::shade(Swatch::Green, 600), 18, dpr));
            painter.end();
            icon = both;
        }
        card->findChild<QLabel *>(QStringLiteral("typeIcon"))->setPixmap(icon);
        auto *label = card->findChild<QLabel *>(QStringLiteral("typeLabel"));
        label->setText(a4 ? S::t("A4 Document", "مستند A4") : S::t("80mm Receipt", "إيصال 80 مم"));
        label->setStyleSheet(QStringLiteral("background: transparent; font-size: 14px; font-weight: 700; color: %1;").arg(Theme::cssColor(tint)));
        auto *description = card->findChild<QLabel *>(QStringLiteral("typeDescription"));
        description->setText(a4 ? S::t("Full page document printer", "طابعة صفحة كاملة")
                                : S::t("Standard thermal receipt printer", "طابعة إيصالات حرارية قياسية"));
        description->setStyleSheet(QStringLiteral("background: transparent; font-size: 12px; color: %1;").arg(Theme::cssColor(kGrey)));
    }
}

void PrinterForm::refreshPrimary()
{
    const QColor amber = Theme::shade(Swatch::Amber, 700);
    m_primarySwitch->setChecked(m_primary);
    m_starIcon->setPixmap(PrintingIcons::pixmap(m_primary ? PrintingIcon::Star : PrintingIcon::StarOutline,
                                                m_primary ? amber : kGrey, 26, devicePixelRatioF()));
    m_primaryBox->setStyleSheet(QStringLiteral("#primaryBox { background: %1; border: 1px solid %2; border-radius: 10px; }")
                                    .arg(Theme::cssColor(m_primary ? Theme::shade(Swatch::Amber, 50) : Theme::shade(Swatch::Grey, 50)),
                                         Theme::cssColor(m_primary ? Theme::shade(Swatch::Amber, 300) : Theme::shade(Swatch::Grey, 300))));
    // The selection applies only to a printer that is not primary, so the section goes away with
    // the switch on. That changes the height of the body, which is why it is measured again.
    m_categoriesSection->setVisible(!m_primary);
    fitBody();
}

void PrinterForm::fitBody()
{
    // The body shows whole up to the dialog's height of 700 (header and footer
    // included); beyond that it scrolls.
    m_bodyWidget->adjustSize();
    // The limit of 560 leaves 140 of the 700 for header and footer. A body of 400 asks for 412;
    // one of 600 would ask for 612, is held at 560 and scrolls.
    m_scroll->setMinimumHeight(qMin(m_bodyWidget->sizeHint().height() + 12, 560));
}

void PrinterForm::refreshCategories()
{
    m_categoriesText->setText(m_selected.isEmpty()
                                  ? S::t("No categories selected", "لم يتم اختيار فئات")
                                  : QString::number(m_selected.size()) + QLatin1Char(' ') + S::t("categories selected", "فئات مختارة"));
    auto *row = static_cast<QHBoxLayout *>(m_chips->layout());
    // takeAt() hands over the layout item but not the widget in it, so the two are freed
    // separately. The stretch at the end of the row is an item without a widget, hence the check.
    while (QLayoutItem *item = row->takeAt(0)) {
        if (QWidget *old = item->widget()) {
            old->hide();
            // deleteLater() frees the old chip only once control is back in the event loop. Until
            // then it is still a child of m_chips, so it is hidden and loses its name, and a
            // search by name finds just the new chips.
            old->setObjectName(QString());
            old->deleteLater();
        }
        delete item;
    }
    for (int i = 0; i < qMin(kShownChips, int(m_selected.size())); ++i) {
        auto *chip = new QLabel(categoryName(m_categories, m_selected.at(i)));
        chip->setObjectName(QStringLiteral("categoryChip"));
        chip->setTextFormat(Qt::PlainText);
        chip->setMinimumWidth(24);
        chip->setStyleSheet(QStringLiteral("#categoryChip { background: %1; color: %2; border-radius: 10px; padding: 2px 10px; font-size: 12px; }")
                                .arg(Theme::cssColor(Theme::shade(Swatch::Blue, 50)), Theme::cssColor(Theme::primaryDark)));
        row->addWidget(chip);
    }
    row->addStretch(1);
    m_chips->setVisible(!m_selected.isEmpty());    fitBody();
}

void PrinterForm::refreshSaving()
{
    m_save->setEnabled(!m_saving);
    m_cancel->setEnabled(!m_saving);
    if (m_saving) {
        m_save->setIcon(QIcon(Spinner::frame(Qt::white, 16, 0)));
        m_save->setText(S::t("Saving...", "جارِ الحفظ..."));
    } else {
        m_save->setIcon(QIcon());
        m_save->setText(isEditing() ? S::t("Update", "تحديث") : S::t("Save", "حفظ"));
    }
}

// Sets the fixed texts and then runs the refreshes, which write texts of their own, such as the
// card captions and the category count. The entered name and the chosen values stay as they are,
// so running it again loses no input.
void PrinterForm::retranslate()
{
    m_headerIcon->setPixmap(PrintingIcons::pixmap(isEditing() ? PrintingIcon::Edit : PrintingIcon::Add, Qt::white, 24, devicePixelRatioF()));
    m_headerTitle->setText(isEditing() ? S::t("Edit Printer", "تعديل الطابعة") : S::t("Add Printer", "إضافة طابعة"));
    // The star has its own colour, so the two captions that carry it are rich text. That is why
    // they are escaped: an ampersand or angle bracket in a translation would otherwise be read as
    // markup.
    const QString star = QStringLiteral("<span style=\"color: %1\"> *</span>").arg(Theme::cssColor(Theme::shade(Swatch::Red, 700)));
    m_nameLabel->setText(QStringLiteral("<span style=\"font-size: 14px; font-weight: 600; color: #424242\">%1</span>%2")
                             .arg(S::t("Name", "الإسم").toHtmlEscaped(), star));
    m_addressTitle->setText(QStringLiteral("<span style=\"font-size: 14px; font-weight: 600; color: #424242\">%1</span>%2")
                                .arg(S::t("Printer Address", "عنوان الطابعة").toHtmlEscaped(), star));
    m_test->setText(S::t("Test", "اختبار"));
    m_choiceLabel->setText(S::t("Select System Printer", "اختر طابعة النظام"));
    m_choice->setPlaceholderText(S::t("Select System Printer", "اختر طابعة النظام"));
    m_noPrinters->setText(S::t("No system printers found: install the printer in CUPS first",
                               "لم يتم العثور على طابعات في النظام: ثبّت الطابعة في CUPS أولاً"));
    m_typeTitle->setText(S::t("Printer Type", "نوع الطابعة"));
    m_primaryTitle->setText(S::t("Primary Printer", "الطابعة الرئيسية"));
    m_primaryHint->setText(S::t("Set as the default printer for this system", "تعيين كطابعة افتراضية لهذا النظام"));
    m_categoriesTitle->setText(S::t("Categories", "الفئات"));
    m_select->setText(S::t("Select", "اختيار"));
    m_cancel->setText(S::t("Cancel", "إلغاء"));
    for (QLabel *error : {m_nameError, m_choiceError})
        error->setText(S::t("Field is required", "الحقل مطلوب"));
    // The refreshes come after the texts because fitBody() measures the body, and its height
    // depends on how the texts wrap.
    refreshPrinters();
    refreshTypes();
    refreshPrimary();
    refreshCategories();
    refreshSaving();
}

// The selection changes only when the dialog sends selectionDone, and the ids it brings then
// replace the old list as a whole. An error while the dialog is being set up becomes a message,
// and the form stays usable.
void PrinterForm::showCategorySelectionDialog()
{
    try {
        auto *dialog = new CategorySelectionDialog(m_categories, m_selected, this);
        connect(dialog, &CategorySelectionDialog::selectionDone, this, &PrinterForm::setSelectedCategories);
        dialog->open();
    } catch (const std::exception &e) {
        message(S::t("Error loading categories", "خطأ في تحميل الفئات") + QStringLiteral(": ") + SaveFailure::readText(e),
                int(FloatingMessage::Kind::Error));
    }
}

// Here kind is a FloatingMessage::Kind passed as an int. save() depends on the choice of window:
// it closes the dialog first, so its success message lands on the opener. Without an opener the
// dialog itself remains the host.
void PrinterForm::message(const QString &text, int kind)
{
    // While the dialog is up its own window shows the message; once it closes, the opener's.
    QWidget *host = isClosed() && opener() ? opener() : this;
    // A failure stays until it is read.
    const auto shown = FloatingMessage::Kind(kind);
    FloatingMessage::show(host, text, shown,
                          shown == FloatingMessage::Kind::Error ? FloatingMessage::kUntilClosed : FloatingMessage::kLifetimeMs);
}

// Tests what the form holds now, not the stored printer, so nothing has to be saved first. Only an
// address is required: unlike in validate(), the name may be empty and the address need not belong
// to a listed printer.
void PrinterForm::testPrinter()
{
    if (m_address.trimmed().isEmpty()) {
        message(S::t("Please select printer address first", "يرجى اختيار عنوان الطابعة أولاً"), int(FloatingMessage::Kind::Warning));
        return;
    }
    try {
        QPointer<PrinterForm> self(this);
        // The answer may come after this method has returned, or before run() returns if the job
        // is refused. The catch below is there for errors such as a failed rendering, while a
        // failed job arrives as an answer.
        PrinterCheck::run(m_app, m_name->text().trimmed(), m_address, m_type, this, [self](const PrinterCheck::Answer &answer) {
            // A result that arrives after the form has closed is dropped; otherwise message()
            // would show it on the opener.
            if (!self || self->isClosed())
                return;
            self->message(PrinterCheck::message(answer),
                          int(answer.ok ? FloatingMessage::Kind::Success : FloatingMessage::Kind::Error));
        });
    } catch (const std::exception &e) {
        message(S::t("Error testing printer", "خطأ في اختبار الطابعة") + QStringLiteral(": ") + QString::fromUtf8(e.what()),
                int(FloatingMessage::Kind::Error));
    }
}

bool PrinterForm::validate()
{
    const bool nameMissing = m_name->text().trimmed().isEmpty();
    // Looks at the combo box and not at m_address: a stored address whose printer is no longer
    // listed has index -1, so a listed printer must be picked before the form can be saved.
    const bool choiceMissing = m_choice->currentIndex() < 0 || m_choice->currentData().toString().isEmpty();
    m_nameError->setVisible(nameMissing);
    m_choiceError->setVisible(choiceMissing);
    return !nameMissing && !choiceMissing;
}

// Collects the state for the helper. The name is trimmed just as in validate(), so after a passed
// check it cannot be empty; "  Bar " is stored as "Bar".
PosPrinter PrinterForm::buildPrinter() const
{
    PosPrinter printer;
    // Editing keeps the stored id, so the update refers to the same printer. A new printer gets
    // its id here, a fresh one on each call, so another try after a failure carries a different
    // id.
    printer.id = m_printer ? m_printer->id : std::optional<QString>(BsonId::generate());
    printer.name = m_name->text().trimmed();
    printer.address = m_address.trimmed();
    printer.type = m_type;
    printer.isPrimary = m_primary;
    printer.categories = m_selected;
    return printer;
}

// m_saving is set before the helper is called and blocks a second run while the first is under
// way. Success leaves by the return with the flag still set, as the form is closed by then. An
// exception is turned into a message here and does not reach the caller.
void PrinterForm::save()
{
    if (m_saving || !validate())
        return;
    m_saving = true;
    refreshSaving();
    try {
        PosPrinterHelper &helper = m_app.databaseService().posPrinterHelper();
        const PosPrinter printer = buildPrinter();
        const auto stored = isEditing() ? helper.updatePosPrinter(printer) : helper.createPosPrinter(printer);
        if (stored && !isClosed()) {
            // Closing comes first because message() looks at isClosed() to pick its window. The
            // signal goes last and carries the printer that the helper returned, not the one built
            // above.
            done(True);
            message(S::t("Saved successfully", "تم الحفظ بنجاح"), int(FloatingMessage::Kind::Success));
            Q_EMIT printerSaved(*stored);
            return;
        }
    } catch (const std::exception &e) {
        if (!SaveFailure::ofStore(e))
            qCWarning(lcSettings, "Error saving printer: %s", e.what());
        if (!isClosed())
            message(SaveFailure::textOr(e, SaveFailure::refused()), int(FloatingMessage::Kind::Error));
    }
    // Reached after an exception or an empty result: the form is still open with its input, and
    // the buttons work again for another try.
    if (!isClosed()) {
        m_saving = false;
        refreshSaving();
    }
}
