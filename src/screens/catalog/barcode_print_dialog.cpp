/*
 * Lets the user pick a unit of an item, a printer, a number of copies and a label size, shows the
 * label as it is set up, and sends a PDF of it to the printer. The constructor reads the stored
 * printer and size, builds the widgets and ends in retranslate(). From then on the setters change
 * a member and call refresh(), which brings the widgets and the LabelPreview in line with the
 * members. print() works from the same members, not from the widgets, and stores the printer and
 * size once the job was accepted.
 */
#include "screens/catalog/barcode_print_dialog.h"

#include "documents/doc_barcode.h"
#include "documents/invoice_80.h"
#include "l10n/s.h"
#include "models/display_name.h"
#include "providers/app_provider.h"
#include "utils/app_paths.h"
#include "utils/bson_id.h"
#include "utils/double_actions.h"
#include "utils/local_shared.h"
#include "utils/log_categories.h"
#include "widgets/dialog_header.h"
#include "widgets/divider.h"
#include "widgets/floating_message.h"
#include "widgets/form_parts.h"
#include "widgets/glyphs.h"
#include "widgets/line_icons.h"
#include "widgets/settings_switch.h"
#include "widgets/theme.h"

#include <QButtonGroup>
#include <QCalendarWidget>
#include <QComboBox>
#include <QDebug>
#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPainter>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollArea>
#include <QScreen>
#include <QSlider>
#include <QVBoxLayout>

#include <zint.h>

#include <algorithm>
#include <cmath>
#include <exception>

using Theme::Swatch;

namespace {

// The settings read when the dialog opens and written back after a print that was accepted.
const QString kPrinterAddress = QStringLiteral("printerAddress");
const QString kBarcodeWidth = QStringLiteral("barcodeWidth");
const QString kBarcodeHeight = QStringLiteral("barcodeHeight");

// Shared by the unit cards and the preview, so both show a price with the same two decimals.
QString labelPrice(double price)
{
    return DoubleActions::toFixed(price, 2);
}

QLabel *labelSectionTitle()
{
    auto *label = new QLabel;
    label->setStyleSheet(QStringLiteral("font-size: 15px; font-weight: 700;"));
    return label;
}

QPushButton *labelRoundButton(const QString &name, const QString &text)
{
    auto *button = new QPushButton(text);
    button->setObjectName(name);
    button->setFixedSize(36, 36);
    button->setCursor(Qt::PointingHandCursor);
    // The radius is half of the fixed 36 pixels, which makes the button a circle. The first colour
    // serves both the border and the text of a disabled button.
    button->setStyleSheet(QStringLiteral("QPushButton { border: 1px solid %1; border-radius: 18px; background: white;"
                                         " font-size: 18px; font-weight: 700; color: %2; }"
                                         "QPushButton:disabled { color: %1; }")
                              .arg(Theme::cssColor(Theme::shade(Swatch::Grey, 300)), Theme::cssColor(Theme::primary)));
    return button;
}

} // namespace

// --- LabelPreview ------------------------------------------------------------------------

LabelPreview::LabelPreview(QWidget *parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("labelPreview"));
}

void LabelPreview::setContent(const std::optional<Content> &content)
{
    m_content = content;
    // The size hint follows the label's size, so the layout has to ask for it again; update()
    // alone would repaint in the old space.
    updateGeometry();
    update();
}

// The label in screen pixels, scaled from its millimetres. Without content it is an invalid
// QSizeF, -1 by -1, which sizeHint() turns into a small positive size.
QSizeF LabelPreview::labelSize() const
{
    if (!m_content)
        return {};
    return {m_content->widthMm * kPixelsPerMm, m_content->heightMm * kPixelsPerMm};
}

// Three tenths of the label's height in millimetres, held between 6 and 12: a 25 mm label gives
// 7.5, a 10 mm one 6 instead of 3, a 50 mm one 12 instead of 15.
double LabelPreview::textSize() const
{
    return m_content ? std::clamp(m_content->heightMm * 0.3, 6.0, 12.0) : 0;
}

QSize LabelPreview::sizeHint() const
{
    const QSizeF size = labelSize();
    // The two extra pixels leave room for the outline, which paintEvent() starts one pixel from
    // the top. The height does not go below 60, also without content.
    return QSize(int(std::ceil(size.width())) + 2, std::max(60, int(std::ceil(size.height())) + 2));
}

// Draws from top to bottom with y as the running position: shop name, item name, bar code, price.
// A part that is left out takes no line, so what follows moves up.
void LabelPreview::paintEvent(QPaintEvent *)
{
    if (!m_content)
        return;
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QSizeF size = labelSize();
    const QRectF box((width() - size.width()) / 2, 1, size.width(), size.height());
    painter.setPen(QPen(Theme::shade(Swatch::Grey, 400), 1));
    painter.setBrush(Qt::white);
    painter.drawRect(box);
    // Set after the outline is drawn, so that the outline stays whole while texts and bars too
    // tall for the label are cut at its edge.
    painter.setClipRect(box);
    const QRectF inner = box.adjusted(4, 4, -4, -4);
    const double s = textSize();
    double y = inner.top();
    // Draws one centred line, shortened with an ellipsis when it is too wide, and moves y below
    // it. The size is rounded to whole pixels and kept at 1 or more: on a 25 mm label the shop
    // name's 8.5 becomes 9.
    auto line = [&](const QString &text, double pointSize) {
        QFont font = painter.font();
        font.setPixelSize(std::max(1, int(std::round(pointSize))));
        font.setBold(true);
        painter.setFont(font);
        const QFontMetricsF metrics(font);
        painter.setPen(Qt::black);
        painter.drawText(QRectF(inner.left(), y, inner.width(), metrics.height()), Qt::AlignCenter,
                         metrics.elidedText(text, Qt::ElideRight, inner.width()));
        y += metrics.height();
    };
    if (!m_content->shopName.isEmpty())
        line(m_content->shopName, s + 1);
    if (!m_content->itemName.isEmpty())
        line(m_content->itemName, s + 2);
    y += 2;
    // Leaves 8 pixels on either side of the code; the lower bound keeps the width positive on a
    // very narrow label.
    const double codeWidth = std::max(10.0, size.width() - 16);
    // The bars get two fifths of the label's height: 10 mm of a 25 mm label.
    const double codeHeight = m_content->heightMm * 0.4 * kPixelsPerMm;
    try {
        DocBarcode code(BARCODE_CODE128, m_content->serial.toLatin1(), codeWidth, codeHeight, s, 1);
        // The measured size may differ from the one asked for, so the code is centred by it and y
        // moves on by its height.
        const QSizeF measured = code.measure(codeWidth);
        code.paint(painter, QRectF(box.left() + (size.width() - measured.width()) / 2, y, measured.width(), measured.height()));
        y += measured.height();
    } catch (const std::exception &) {
        // A serial that cannot be made into a Code 128 picture is written as text, so the
        // exception does not leave the paint event.
        line(m_content->serial, s);
    }
    y += 2;
    if (m_content->price)
        line(labelPrice(*m_content->price) + QStringLiteral(" ") + S::t("Currency", "العملة"), s);
}

// --- BarcodePrintDialog ----------------------------------------------------------------------

BarcodePrintDialog::BarcodePrintDialog(AppProvider &app, std::vector<ItemUnit> units, const QString &itemName,
                                       QWidget *parent, SystemPrinters::Lister printers)
    : OverlayDialog(parent), m_app(app), m_units(std::move(units)), m_itemName(itemName),
      m_lister(printers ? std::move(printers) : SystemPrinters::Lister(&SystemPrinters::list))
{
    setObjectName(QStringLiteral("barcodePrintDialog"));
    setCardWidthRange(360, 800);
    setOpeningAnimation(300, QEasingCurve::OutCubic, 0.95, 300, QEasingCurve::OutCubic);
    card()->setStyleSheet(QStringLiteral("QFrame#dialogCard { background: white; border-radius: 16px; }"));

    const LocalShared &settings = m_app.settings();
    m_printer = settings.getString(kPrinterAddress);
    // Sizes that were not stored start at 50 by 25 mm. Stored ones are brought into the ranges the
    // sliders cover, so a stored width of 150 opens as 100.
    m_widthMm = std::clamp(settings.getDouble(kBarcodeWidth).value_or(50.0), 20.0, 100.0);
    m_heightMm = std::clamp(settings.getDouble(kBarcodeHeight).value_or(25.0), 10.0, 50.0);
    // The first unit is chosen at the start, so its preview shows at once.
    if (!m_units.empty())
        m_unit = 0;
    // Read once, before buildPrinterField() fills the choice from it; a printer added while the
    // dialog is open does not appear.
    m_printers = m_lister();

    auto *icon = new QLabel;
    icon->setPixmap(LineIcons::pixmap(LineIcon::Sort, Qt::white, 24));
    auto *titles = new QWidget;
    auto *titlesLayout = new QVBoxLayout(titles);
    titlesLayout->setContentsMargins(0, 0, 0, 0);
    titlesLayout->setSpacing(0);
    m_title = new QLabel;
    m_title->setObjectName(QStringLiteral("formTitle"));
    m_subtitle = new QLabel(m_itemName);
    m_subtitle->setStyleSheet(QStringLiteral("color: white; font-size: 12px; background: transparent;"));
    m_close = new QPushButton;
    m_close->setIcon(Glyphs::icon(Glyph::Close, Qt::white, 20));
    m_close->setCursor(Qt::PointingHandCursor);
    m_close->setStyleSheet(QStringLiteral("QPushButton { border: none; border-radius: 16px; background: rgba(255, 255, 255, 40); }"));
    connect(m_close, &QPushButton::clicked, this, [this] { done(NoValue); });
    QFrame *header = DialogHeader::build(QStringLiteral("barcodeHeader"), Theme::primary, Theme::primaryDark, icon, m_title,
                                         m_close, 12);
    // The header was built with the title alone in its row. The title is moved into a column with
    // the item's name, and the column takes the title's place.
    if (auto *headerLayout = qobject_cast<QBoxLayout *>(header->layout())) {
        // The item's name under the title.
        const int at = headerLayout->indexOf(m_title);
        headerLayout->removeWidget(m_title);
        titlesLayout->addWidget(m_title);
        titlesLayout->addWidget(m_subtitle);
        headerLayout->insertWidget(at, titles, 1);
    }

    auto *content = new QWidget;
    content->setObjectName(QStringLiteral("barcodeBody"));
    content->setStyleSheet(QStringLiteral("QWidget#barcodeBody { background: white; }"));
    auto *body = new QVBoxLayout(content);
    body->setContentsMargins(24, 16, 24, 12);
    body->setSpacing(12);
    m_unitsTitle = labelSectionTitle();
    body->addWidget(m_unitsTitle);
    body->addWidget(buildPrinterField());
    body->addWidget(buildUnits());
    m_settingsTitle = labelSectionTitle();
    body->addWidget(m_settingsTitle);
    body->addWidget(buildSettings());
    m_previewTitle = labelSectionTitle();
    body->addWidget(m_previewTitle);
    m_preview = new LabelPreview;
    // Shares the preview's box; refresh() shows one of the two, depending on whether a unit is
    // selected.
    m_noUnit = new QLabel;
    m_noUnit->setObjectName(QStringLiteral("noUnitPreview"));
    m_noUnit->setAlignment(Qt::AlignCenter);
    m_noUnit->setFixedHeight(150);
    m_noUnit->setStyleSheet(QStringLiteral("QLabel { background: %1; border-radius: 8px; color: %2; }")
                                .arg(Theme::cssColor(Theme::shade(Swatch::Grey, 200)),
                                     Theme::cssColor(Theme::shade(Swatch::Grey, 700))));
    auto *previewBox = new QFrame;
    previewBox->setObjectName(QStringLiteral("previewBox"));
    previewBox->setStyleSheet(QStringLiteral("QFrame#previewBox { background: %1; border-radius: 8px; }")
                                  .arg(Theme::cssColor(Theme::shade(Swatch::Grey, 100))));
    auto *previewLayout = new QVBoxLayout(previewBox);
    previewLayout->addWidget(m_preview, 0, Qt::AlignCenter);
    previewLayout->addWidget(m_noUnit);
    body->addWidget(previewBox);
    body->addStretch(1);
    auto *scroll = new QScrollArea;
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    scroll->setWidget(content);
    scroll->setMinimumHeight(420);

    m_cancel = new QPushButton;
    m_print = new QPushButton;
    QHBoxLayout *footer = FormParts::footer(
        m_cancel, m_print,
        {.row = {FormParts::FooterWidths::SaveWider, QMargins(24, 8, 24, 16)}, .saveDisabled = Theme::primaryLight});
    m_print->setObjectName(QStringLiteral("printButton"));
    connect(m_cancel, &QPushButton::clicked, this, [this] { done(NoValue); });
    connect(m_print, &QPushButton::clicked, this, [this] { print(); });

    auto *layout = new QVBoxLayout(card());
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(header);
    layout->addWidget(scroll, 1);
    layout->addLayout(footer);
    card()->setMaximumHeight(700);
    // Comes last because it writes into the labels and buttons made above and then calls
    // refresh(), which also needs the preview, the sliders and the print button.
    retranslate();
}

QWidget *BarcodePrintDialog::buildPrinterField()
{
    auto *box = new QWidget;
    auto *layout = new QVBoxLayout(box);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(4);
    m_printerTitle = new QLabel;
    m_printerTitle->setStyleSheet(QStringLiteral("font-weight: 600;"));
    m_printerChoice = new QComboBox;
    m_printerChoice->setObjectName(QStringLiteral("printerChoice"));
    m_printerChoice->setMinimumHeight(40);
    // The user sees the display name; the address travels as item data and is what m_printer holds
    // and refresh() compares.
    for (const SystemPrinter &printer : m_printers)
        m_printerChoice->addItem(printer.displayName, printer.address);
    // activated() reports a choice by the user and not setCurrentIndex(), so refresh() can set the
    // index without coming back here.
    connect(m_printerChoice, &QComboBox::activated, this,
            [this](int index) { setPrinterAddress(m_printerChoice->itemData(index).toString()); });
    layout->addWidget(m_printerTitle);
    layout->addWidget(m_printerChoice);
    return box;
}

// Builds one card per unit. The cards, names and texts are stored in the order of m_units, and the
// other methods rely on the same index fitting all of these lists.
QWidget *BarcodePrintDialog::buildUnits()
{
    auto *box = new QWidget;
    auto *layout = new QVBoxLayout(box);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(6);
    m_unitGroup = new QButtonGroup(this);
    for (size_t i = 0; i < m_units.size(); ++i) {
        auto *card = new QFrame;
        // The number makes the name unique, so the style sheet that refresh() writes for a card
        // matches that card alone.
        card->setObjectName(QStringLiteral("unitCard_%1").arg(i));
        auto *radio = new QRadioButton;
        radio->setObjectName(QStringLiteral("unitRadio"));
        // The button's id is the unit's index, which lets idClicked() go straight to selectUnit()
        // and refresh() find the radio again.
        m_unitGroup->addButton(radio, int(i));
        auto *name = new QLabel;
        name->setObjectName(QStringLiteral("unitName"));
        m_unitNames.push_back(name);
        name->setStyleSheet(QStringLiteral("font-weight: 700; background: transparent;"));
        auto *text = new QLabel;
        text->setObjectName(QStringLiteral("unitText"));
        text->setStyleSheet(QStringLiteral("color: %1; background: transparent;").arg(Theme::cssColor(Theme::shade(Swatch::Grey, 700))));
        m_unitTexts.push_back(text);
        auto *texts = new QVBoxLayout;
        texts->setSpacing(2);
        texts->addWidget(name);
        texts->addWidget(text);
        auto *row = new QHBoxLayout(card);
        row->setContentsMargins(10, 6, 10, 6);
        row->addWidget(radio);
        row->addLayout(texts, 1);
        card->setCursor(Qt::PointingHandCursor);
        // Makes the whole card a target for the mouse: eventFilter() selects the unit when the
        // button is released on it.
        card->installEventFilter(this);
        layout->addWidget(card);
        m_unitCards.push_back(card);
    }
    connect(m_unitGroup, &QButtonGroup::idClicked, this, [this](int id) { selectUnit(id); });
    return box;
}

QWidget *BarcodePrintDialog::buildSettings()
{
    auto *box = new QFrame;
    box->setObjectName(QStringLiteral("printSettings"));
    box->setStyleSheet(QStringLiteral("QFrame#printSettings { border: 1px solid %1; border-radius: 10px; }")
                           .arg(Theme::cssColor(Theme::shade(Swatch::Grey, 300))));
    auto *layout = new QVBoxLayout(box);
    layout->setContentsMargins(14, 10, 14, 10);
    layout->setSpacing(8);

    m_quantityLabel = new QLabel;
    m_minus = labelRoundButton(QStringLiteral("minusButton"), QStringLiteral("−"));
    m_plus = labelRoundButton(QStringLiteral("plusButton"), QStringLiteral("+"));
    m_copiesField = new QLineEdit(QStringLiteral("1"));
    m_copiesField->setObjectName(QStringLiteral("copiesField"));
    m_copiesField->setAlignment(Qt::AlignCenter);
    m_copiesField->setFixedWidth(80);
    connect(m_minus, &QPushButton::clicked, this, [this] { changeCopies(-1); });
    connect(m_plus, &QPushButton::clicked, this, [this] { changeCopies(1); });
    // textEdited() is sent for typing but not for setText(), so the number changeCopies() writes
    // into the field is not parsed again.
    connect(m_copiesField, &QLineEdit::textEdited, this, [this](const QString &text) { setCopiesText(text); });
    auto *quantity = new QHBoxLayout;
    quantity->addWidget(m_quantityLabel, 1);
    quantity->addWidget(m_minus);
    quantity->addWidget(m_copiesField);
    quantity->addWidget(m_plus);
    layout->addLayout(quantity);
    auto *divider = Divider::line();
    layout->addWidget(divider);

    // Takes the member pointers by reference and fills them, so that the connections below and
    // retranslate() can reach the widgets.
    auto addSwitch = [&](QLabel *&label, SettingsSwitch *&toggle, const QString &name, bool on) {
        label = new QLabel;
        toggle = new SettingsSwitch;
        toggle->setObjectName(name);
        toggle->setChecked(on);
        auto *row = new QHBoxLayout;
        row->addWidget(label, 1);
        row->addWidget(toggle);
        layout->addLayout(row);
    };
    addSwitch(m_showNameLabel, m_showNameSwitch, QStringLiteral("showNameSwitch"), m_showName);
    addSwitch(m_showPriceLabel, m_showPriceSwitch, QStringLiteral("showPriceSwitch"), m_showPrice);
    addSwitch(m_showDatesLabel, m_showDatesSwitch, QStringLiteral("showDatesSwitch"), m_showDates);
    connect(m_showNameSwitch, &SettingsSwitch::clicked, this, [this](bool on) {
        m_showName = on;
        refresh();
    });
    connect(m_showPriceSwitch, &SettingsSwitch::clicked, this, [this](bool on) {
        m_showPrice = on;
        refresh();
    });
    // Goes through setShowDates() because this switch also has to show or hide the date tiles.
    connect(m_showDatesSwitch, &SettingsSwitch::clicked, this, [this](bool on) { setShowDates(on); });

    m_dates = new QWidget;
    auto *datesLayout = new QVBoxLayout(m_dates);
    datesLayout->setContentsMargins(0, 0, 0, 0);
    auto *tiles = new QHBoxLayout;
    m_productionTile = new QPushButton;
    m_productionTile->setObjectName(QStringLiteral("productionDateTile"));
    m_expiryTile = new QPushButton;
    m_expiryTile->setObjectName(QStringLiteral("expiryDateTile"));
    for (QPushButton *tile : {m_productionTile, m_expiryTile}) {
        tile->setMinimumHeight(40);
        tile->setIcon(LineIcons::icon(LineIcon::Calendar, Theme::primary, 18));
        tile->setStyleSheet(QStringLiteral("QPushButton { border: 1px solid %1; border-radius: 8px; background: white;"
                                           " padding: 6px 12px; }")
                                .arg(Theme::cssColor(Theme::shade(Swatch::Grey, 300))));
        tiles->addWidget(tile, 1);
    }
    connect(m_productionTile, &QPushButton::clicked, this, [this] { pickDate(true); });
    connect(m_expiryTile, &QPushButton::clicked, this, [this] { pickDate(false); });
    m_calendar = new QCalendarWidget;
    m_calendar->setObjectName(QStringLiteral("datePicker"));
    m_calendar->setDateRange(QDate(2000, 1, 1), QDate(2100, 1, 1));
    m_calendar->hide();
    // Sent on a double click or Enter, not on a single click, so the user can move through the
    // days first. m_pickingProduction, set by pickDate(), tells which of the two dates the one
    // calendar is filling.
    connect(m_calendar, &QCalendarWidget::activated, this, [this](const QDate &date) {
        m_calendar->hide();
        if (m_pickingProduction)
            setProductionDate(date);
        else
            setExpiryDate(date);
    });
    datesLayout->addLayout(tiles);
    // The calendar sits inside m_dates, so turning the dates off hides it together with the tiles.
    datesLayout->addWidget(m_calendar);
    m_dates->hide();
    layout->addWidget(m_dates);

    // Builds a slider that counts in steps of 2 mm: a range of 20 to 100 mm becomes 10 to 50, and
    // a current value of 50 mm becomes 25.
    auto addSlider = [&](QLabel *&label, QSlider *&slider, QLabel *&value, const QString &name, int minimum, int maximum,
                         double current) {
        label = new QLabel;
        slider = new QSlider(Qt::Horizontal);
        slider->setObjectName(name);
        slider->setRange(minimum / 2, maximum / 2); // 2 mm a step
        slider->setValue(int(std::lround(current / 2)));
        value = new QLabel;
        value->setAlignment(Qt::AlignCenter);
        layout->addWidget(label);
        layout->addWidget(slider);
        layout->addWidget(value);
    };
    addSlider(m_widthLabel, m_widthSlider, m_widthValue, QStringLiteral("widthSlider"), 20, 100, m_widthMm);
    addSlider(m_heightLabel, m_heightSlider, m_heightValue, QStringLiteral("heightSlider"), 10, 50, m_heightMm);
    // Connected after both sliders have their values. Otherwise setting them would reach refresh()
    // through setLabelSize() before the preview exists. The steps are turned back into millimetres
    // here, and the other dimension is passed on unchanged.
    connect(m_widthSlider, &QSlider::valueChanged, this, [this](int steps) { setLabelSize(steps * 2.0, m_heightMm); });
    connect(m_heightSlider, &QSlider::valueChanged, this, [this](int steps) { setLabelSize(m_widthMm, steps * 2.0); });
    return box;
}

bool BarcodePrintDialog::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::MouseButtonRelease) {
        for (size_t i = 0; i < m_unitCards.size(); ++i)
            if (watched == m_unitCards[i]) {
                selectUnit(int(i));
                // The release is used up here; other events go on to the base class.
                return true;
            }
    }
    return OverlayDialog::eventFilter(watched, event);
}

// Gives a copy of the chosen unit, or none when the index lies outside the list, as with an item
// without units.
std::optional<ItemUnit> BarcodePrintDialog::selectedUnit() const
{
    if (m_unit < 0 || m_unit >= int(m_units.size()))
        return std::nullopt;
    return m_units[size_t(m_unit)];
}

// Needs a unit and a printer address that is not empty. refresh() enables the print button by it,
// and print() asks again before it reads m_printer.
bool BarcodePrintDialog::mayPrint() const
{
    return selectedUnit() && m_printer && !m_printer->isEmpty();
}

void BarcodePrintDialog::selectUnit(int index)
{
    if (index < 0 || index >= int(m_units.size()))
        return;
    m_unit = index;
    refresh();
}

// Changes the choice for this dialog; the setting is written by print().
void BarcodePrintDialog::setPrinterAddress(const QString &address)
{
    m_printer = address;
    refresh();
}

void BarcodePrintDialog::setCopiesText(const QString &text)
{
    bool ok = false;
    const int value = text.trimmed().toInt(&ok);
    // Text that is no number from 1 to 500 leaves the last accepted count in place: clearing the
    // field after typing 12 keeps 12. The field itself is not rewritten, so the user can go on
    // typing.
    if (ok && value > 0 && value <= 500) // one print holds at most 500 labels
        m_copies = value;
    refresh();
}

void BarcodePrintDialog::changeCopies(int step)
{
    // The clamp keeps the count in the range setCopiesText() accepts: a step up from 500 stays at
    // 500, a step down from 1 stays at 1.
    m_copies = std::clamp(m_copies + step, 1, 500);
    m_copiesField->setText(QString::number(m_copies));
    refresh();
}

// Dates already picked are kept while the switch is off; print() leaves them out then, and they
// are back when it is turned on again.
void BarcodePrintDialog::setShowDates(bool on)
{
    m_showDates = on;
    m_showDatesSwitch->setChecked(on);
    m_dates->setVisible(on);
    refresh();
}

void BarcodePrintDialog::setProductionDate(const QDate &date)
{
    m_production = date;
    refresh();
}

void BarcodePrintDialog::setExpiryDate(const QDate &date)
{
    m_expiry = date;
    refresh();
}

// Opens the calendar for one of the two dates. Nothing is stored until a day is activated in it,
// so leaving it alone keeps the date as it was.
void BarcodePrintDialog::pickDate(bool production)
{
    m_pickingProduction = production;
    const std::optional<QDate> &current = production ? m_production : m_expiry;
    const QDate today = QDate::currentDate();
    // Starts at the date already set; without one, at today for the production date and 365 days
    // later for the expiry date.
    m_calendar->setSelectedDate(current ? *current : (production ? today : today.addDays(365)));
    m_calendar->show();
}

// Takes the size in millimetres, brings it into range and moves both sliders to the nearest step.
void BarcodePrintDialog::setLabelSize(double widthMm, double heightMm)
{
    m_widthMm = std::clamp(widthMm, 20.0, 100.0);
    m_heightMm = std::clamp(heightMm, 10.0, 50.0);
    // Without the blockers a moved slider would call this method again with its rounded value: a
    // stored width of 51 mm puts the slider at step 26, which would come back as 52 mm. With them
    // the exact width stays until the user moves that slider.
    const QSignalBlocker blockWidth(m_widthSlider);
    const QSignalBlocker blockHeight(m_heightSlider);
    m_widthSlider->setValue(int(std::lround(m_widthMm / 2)));
    m_heightSlider->setValue(int(std::lround(m_heightMm / 2)));
    refresh();
}

// Writes the current members into the widgets. It may run any number of times, since it changes no
// choice itself.
void BarcodePrintDialog::refresh()
{
    for (size_t i = 0; i < m_unitCards.size(); ++i) {
        const bool selected = int(i) == m_unit;
        if (auto *radio = qobject_cast<QRadioButton *>(m_unitGroup->button(int(i))))
            radio->setChecked(selected);
        // The selected card gets a thicker border and a tinted background. The selector carries
        // the card's number, matching the name given in buildUnits().
        m_unitCards[i]->setStyleSheet(QStringLiteral("QFrame#unitCard_%1 { border: %2px solid %3; border-radius: 10px; background: %4; }")
                                          .arg(i)
                                          .arg(selected ? 2 : 1)
                                          .arg(Theme::cssColor(selected ? Theme::primary : Theme::shade(Swatch::Grey, 300)),
                                               Theme::cssColor(selected ? Theme::shade(Swatch::Blue, 50) : QColor(Qt::white))));
    }
    // Stays at -1 when no printer is set or its address is not in the list; the choice then shows
    // its placeholder, while m_printer is left as it is.
    int shown = -1;
    for (int i = 0; i < m_printerChoice->count(); ++i)
        if (m_printer && m_printerChoice->itemData(i).toString() == *m_printer)
            shown = i;
    m_printerChoice->setCurrentIndex(shown);
    // Off at one copy, where a step down would change nothing.
    m_minus->setEnabled(m_copies >= 2);
    m_widthValue->setText(QString::number(std::lround(m_widthMm)) + QStringLiteral(" mm"));
    m_heightValue->setText(QString::number(std::lround(m_heightMm)) + QStringLiteral(" mm"));
    const QString none = S::t("Select", "اختيار");
    m_productionTile->setText(S::t("Production Date", "تاريخ الإنتاج") + QStringLiteral(": ")
                              + (m_production ? m_production->toString(QStringLiteral("yyyy-MM-dd")) : none));
    m_expiryTile->setText(S::t("Expire Date", "تاريخ الإنتهاء") + QStringLiteral(": ")
                          + (m_expiry ? m_expiry->toString(QStringLiteral("yyyy-MM-dd")) : none));
    const auto unit = selectedUnit();
    if (unit) {
        LabelPreview::Content content;
        const auto &device = m_app.device();
        // Without device details the shop name is empty, and the preview leaves its line out.
        // print() passes the same empty name.
        content.shopName = device ? device->shopName : QString();
        content.itemName = m_showName ? m_itemName : QString();
        content.serial = unit->serialNo;
        // The price stays unset when its switch is off, which differs from a price of zero: that
        // one is drawn as a line.
        if (m_showPrice)
            content.price = unit->price;
        content.widthMm = m_widthMm;
        content.heightMm = m_heightMm;
        m_preview->setContent(content);
    } else {
        m_preview->setContent(std::nullopt);
    }
    m_preview->setVisible(unit.has_value());
    m_noUnit->setVisible(!unit);
    m_print->setEnabled(mayPrint());
}

// Writes the labels to a PDF, hands it to the printer and closes. On a failure the message appears
// over this dialog, which stays open with its choices so the user can try again.
void BarcodePrintDialog::print()
{
    const auto unit = selectedUnit();
    if (!unit || !mayPrint())
        return;
    try {
        const auto &device = m_app.device();
        // The generated id gives each print its own file, so a new one does not overwrite a file
        // still waiting for its job. printBarcodeFile() takes care of removing it.
        const QString file = AppPaths::supportFile(QStringLiteral("barcode-") + BsonId::generate() + QStringLiteral(".pdf"));
        // The sizes are passed in tenths of the millimetre values, so 50 by 25 mm becomes 5.0 by
        // 2.5. Name, price and dates are passed empty when their switch is off.
        Invoice80::createBarcode(unit->serialNo, device ? device->shopName : QString(), m_copies, m_app.currency(),
                                 m_showDates ? m_expiry : std::nullopt, m_heightMm / 10,
                                 m_showPrice ? std::optional<double>(unit->price) : std::nullopt, m_widthMm / 10,
                                 m_showName ? m_itemName : QString(), m_showDates ? m_production : std::nullopt, file);
        // A refusal is turned into an exception so that it takes the same way out as a document
        // that could not be written.
        if (!m_app.printBarcodeFile(file, *m_printer))
            throw std::runtime_error("The printer address was refused");
    } catch (const std::exception &error) {
        qCWarning(lcPrint).noquote() << "Error printing barcode:" << error.what();
        FloatingMessage::show(this, S::t("Error printing barcode", "خطأ في طباعة الباركود") + QStringLiteral(": ")
                                        + QString::fromUtf8(error.what()),
                              FloatingMessage::Kind::Error);
        return;
    }
    // Reached after the job was accepted, so a refused printer address does not become the stored
    // one.
    LocalShared &settings = m_app.settings();
    settings.setString(kPrinterAddress, *m_printer);
    settings.setDouble(kBarcodeWidth, m_widthMm);
    settings.setDouble(kBarcodeHeight, m_heightMm);
    // The message goes over the widget behind the dialog, because the dialog itself closes right
    // after it.
    QWidget *over = opener() ? opener() : parentWidget();
    if (over)
        FloatingMessage::show(over, S::t("Barcode printed successfully!", "تم طباعة الباركود بنجاح!"),
                              FloatingMessage::Kind::Success);
    done(NoValue);
}

// Sets the texts in the current language. The constructor uses it for the first texts too, so the
// builders leave these labels empty.
void BarcodePrintDialog::retranslate()
{
    m_title->setText(S::t("Print Barcode", "طباعة الباركود"));
    m_title->setStyleSheet(QStringLiteral("color: white; font-size: 16px; font-weight: 700; background: transparent;"));
    m_unitsTitle->setText(S::t("Select Unit", "اختر الوحدة"));
    m_printerTitle->setText(S::t("Printer Address", "عنوان الطابعة") + QStringLiteral(" *"));
    m_printerChoice->setPlaceholderText(S::t("Select System Printer", "اختر طابعة النظام"));
    // m_unitNames and m_units run in step, one label per unit, so the index fits both.
    for (size_t i = 0; i < m_unitNames.size(); ++i)
        m_unitNames[i]->setText(DisplayName::pick(m_units[i].name, m_units[i].nameEn));
    for (size_t i = 0; i < m_unitTexts.size(); ++i)
        m_unitTexts[i]->setText(S::t("Serial", "الرقم التسلسلي") + QStringLiteral(": ") + m_units[i].serialNo
                                + QStringLiteral("    ") + S::t("Price", "السعر") + QStringLiteral(": ")
                                + labelPrice(m_units[i].price));
    m_settingsTitle->setText(S::t("Print Settings", "إعدادات الطباعة"));
    m_quantityLabel->setText(S::t("Quantity", "كمية"));
    m_showNameLabel->setText(S::t("Show Item Name", "إظهار اسم العنصر"));
    m_showPriceLabel->setText(S::t("Show Price", "إظهار السعر"));
    m_showDatesLabel->setText(S::t("Show Dates", "إظهار التواريخ"));
    m_widthLabel->setText(S::t("Barcode Width", "عرض الباركود"));
    m_heightLabel->setText(S::t("Barcode Height", "ارتفاع الباركود"));
    m_previewTitle->setText(S::t("Preview", "معاينة"));
    m_noUnit->setText(S::t("Select a unit to preview barcode", "اختر وحدة لمعاينة الباركود"));
    m_cancel->setText(S::t("Cancel", "إلغاء"));
    m_print->setText(S::t("Print", "طباعه"));
    // The date tiles get their translated texts in refresh(), and setting the preview's content
    // again repaints its currency word.
    refresh();
}
