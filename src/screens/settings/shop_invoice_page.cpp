/*
 * Edits the shop's device record: logo, business details, contacts and note. The table m_fields
 * drives the form; fieldBlock gives a row its label, editor and error line, and text, setText,
 * validate and retranslate reach the editors through it. load copies the record into the editors
 * and into members such as m_contacts and m_logoPath. Picking a logo or changing contacts alters
 * only the members and the view; nothing is stored until saveChanges validates, writes the picked
 * logo, builds a new Device and updates the database, putting an overwritten logo file back if
 * that fails.
 */
#include "screens/settings/shop_invoice_page.h"

#include "l10n/s.h"
#include "models/device.h"
#include "providers/app_provider.h"
#include "screens/settings/contact_line_dialog.h"
#include "screens/settings/settings_card.h"
#include "services/database_service.h"
#include "services/helpers/device_helper.h"
#include "services/save_failure.h"
#include "utils/app_paths.h"
#include "utils/date_time.h"
#include "utils/log_categories.h"
#include "utils/logo_file.h"
#include "widgets/floating_message.h"
#include "widgets/held_number_field.h"
#include "widgets/form_parts.h"
#include "widgets/theme.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QImageReader>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QSaveFile>
#include <QTextDocument>
#include <QTextOption>
#include <QScrollArea>
#include <QVBoxLayout>

#include <stdexcept>

using Theme::Swatch;

namespace {
constexpr int kChipsPerRow = 3;
const QColor kGrey = Theme::shade(Swatch::Grey, 600);

QString buttonCss(const QColor &fill)
{
    return QStringLiteral("QPushButton { background: %1; color: white; border: none; border-radius: 8px; padding: 8px 18px;"
                          " font-size: 14px; font-weight: 700; }"
                          "QPushButton:disabled { background: %2; }")
        .arg(Theme::cssColor(fill), Theme::cssColor(Theme::shade(Swatch::Grey, 400)));
}

// A several-line field's lines start at the leading edge of the active language.
void applyDirection(QPlainTextEdit *edit)
{
    const Qt::LayoutDirection direction = S::layoutDirection();
    QTextOption option = edit->document()->defaultTextOption();
    option.setTextDirection(direction);
    // The side is already worked out from the language, so AlignAbsolute keeps Qt from mirroring
    // it a second time in right-to-left text.
    option.setAlignment(Qt::AlignAbsolute | (direction == Qt::RightToLeft ? Qt::AlignRight : Qt::AlignLeft));
    edit->document()->setDefaultTextOption(option);
}

std::optional<QString> nonEmpty(const QString &text)
{
    // "  " gives no value and " 12 " gives "12", so an optional field left blank is stored as
    // absent, not as an empty string.
    const QString trimmed = text.trimmed();
    return trimmed.isEmpty() ? std::nullopt : std::optional<QString>(trimmed);
}
} // namespace

ShopInvoicePage::ShopInvoicePage(AppProvider &app, QWidget *parent)
    : QWidget(parent)
    , m_app(app)
{
    setObjectName(QStringLiteral("shopInvoicePage"));
    // Each row holds the key, the caption in two languages, whether it is required, its number of
    // lines and three widget pointers that stay null until fieldBlock runs. The table must be
    // complete before the cards are built, as they look rows up by key.
    m_fields = {
        {"companyName", {"English Company Name", "إسم الشركة الإنجليزي"}, true, 1, nullptr, nullptr, nullptr},
        {"shopName", {"Shop Name", "اسم المتجر"}, true, 1, nullptr, nullptr, nullptr},
        {"shopNameEn", {"English Shop Name", "إسم المتجر الإنجليزي"}, false, 1, nullptr, nullptr, nullptr},
        {"address", {"Address", "العنوان"}, true, 2, nullptr, nullptr, nullptr},
        {"addressEn", {"English Address", "العنوان الإنجليزي"}, false, 2, nullptr, nullptr, nullptr},
        {"regNo", {"Commercial registration number", "رقم السجل التجاري"}, false, 1, nullptr, nullptr, nullptr},
        {"taxNo", {"Tax No", "رقم الضريبة"}, false, 1, nullptr, nullptr, nullptr},
        {"tax", {"Tax", "الضريبة"}, false, 1, nullptr, nullptr, nullptr},
        {"note", {"Note", "ملحوظة"}, false, 3, nullptr, nullptr, nullptr},
    };

    auto *column = new QWidget;
    column->setObjectName(QStringLiteral("shopInvoiceColumn"));
    auto *columnLayout = new QVBoxLayout(column);
    columnLayout->setContentsMargins(24, 24, 24, 24);
    columnLayout->setSpacing(20);
    columnLayout->addWidget(buildLogoCard());
    columnLayout->addWidget(buildDetailsCard());
    columnLayout->addWidget(buildContactsCard());
    columnLayout->addWidget(buildNoteCard());
    m_save = new QPushButton;
    m_save->setObjectName(QStringLiteral("saveButton"));
    m_save->setMinimumHeight(46);
    m_save->setCursor(Qt::PointingHandCursor);
    m_save->setStyleSheet(buttonCss(Theme::primary));
    connect(m_save, &QPushButton::clicked, this, &ShopInvoicePage::saveChanges);
    columnLayout->addWidget(m_save);
    columnLayout->addStretch(1);

    auto *scroll = new QScrollArea;
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    // The column is named by its id so that the transparent background does not spread to the
    // cards inside it.
    scroll->setStyleSheet(QStringLiteral("QScrollArea, #shopInvoiceColumn { background: transparent; }"));
    scroll->setWidget(column);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(scroll);

    // load() needs the editors, and retranslate() draws the logo and the contact chips from what
    // load() has read, so the order matters.
    load();
    retranslate();
}

QWidget *ShopInvoicePage::buildLogoCard()
{
    m_logoCard = new SettingsCard;
    m_logoBox = new QLabel;
    m_logoBox->setObjectName(QStringLiteral("logoBox"));
    m_logoBox->setFixedSize(150, 150);
    m_logoBox->setAlignment(Qt::AlignCenter);
    m_logoBox->setWordWrap(true);
    m_logoBox->setStyleSheet(QStringLiteral("#logoBox { border: 1px dashed %1; border-radius: 10px; background: %2; color: %3; }")
                                 .arg(Theme::cssColor(Theme::shade(Swatch::Grey, 400)),
                                      Theme::cssColor(Theme::shade(Swatch::Grey, 50)), Theme::cssColor(kGrey)));
    m_logoButton = new QPushButton;
    m_logoButton->setObjectName(QStringLiteral("logoButton"));
    m_logoButton->setCursor(Qt::PointingHandCursor);
    m_logoButton->setStyleSheet(buttonCss(Theme::primary));
    m_logoButton->setIcon(PrintingIcons::icon(PrintingIcon::Upload, Qt::white, 18));
    connect(m_logoButton, &QPushButton::clicked, this, &ShopInvoicePage::selectLogo);
    auto *row = new QHBoxLayout;
    row->setSpacing(20);
    row->addWidget(m_logoBox);
    row->addWidget(m_logoButton, 0, Qt::AlignVCenter);
    row->addStretch(1);
    m_logoCard->body()->addLayout(row);
    return m_logoCard;
}

QWidget *ShopInvoicePage::fieldBlock(Field &f)
{
    auto *block = new QWidget;
    auto *layout = new QVBoxLayout(block);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(4);
    f.label = new QLabel;
    // Rich text, because retranslate() puts the caption in a styled span and adds a red star for a
    // required field.
    f.label->setTextFormat(Qt::RichText);
    if (f.lines > 1) {
        auto *edit = new QPlainTextEdit;
        edit->setTabChangesFocus(true);
        // 22 px a line plus 16: the two-line addresses are 60 px high and the three-line note 82.
        edit->setFixedHeight(16 + f.lines * 22);
        edit->setStyleSheet(QStringLiteral("QPlainTextEdit { %1 }").arg(FormParts::outlinedEditorCss()));
        applyDirection(edit);
        f.editor = edit;
    } else {
        auto *edit = new QLineEdit;
        edit->setMinimumHeight(38);
        edit->setStyleSheet(QStringLiteral("QLineEdit { %1 }").arg(FormParts::outlinedEditorCss()));
        f.editor = edit;
    }
    f.editor->setObjectName(QLatin1String(f.key) + QStringLiteral("Field"));
    f.error = FormParts::errorLabel(QLatin1String(f.key) + QStringLiteral("Error"));
    layout->addWidget(f.label);
    layout->addWidget(f.editor);
    layout->addWidget(f.error);
    return block;
}

QWidget *ShopInvoicePage::buildDetailsCard()
{
    m_detailsCard = new SettingsCard;
    auto *grid = new QGridLayout;
    grid->setHorizontalSpacing(16);
    grid->setVerticalSpacing(12);
    grid->addWidget(fieldBlock(field("companyName")), 0, 0, 1, 2);
    grid->addWidget(fieldBlock(field("shopName")), 1, 0);
    grid->addWidget(fieldBlock(field("shopNameEn")), 1, 1);
    grid->addWidget(fieldBlock(field("address")), 2, 0, 1, 2);
    grid->addWidget(fieldBlock(field("addressEn")), 3, 0, 1, 2);
    grid->addWidget(fieldBlock(field("regNo")), 4, 0);
    grid->addWidget(fieldBlock(field("taxNo")), 4, 1);
    grid->addWidget(fieldBlock(field("tax")), 5, 0, 1, 2);
    m_detailsCard->body()->addLayout(grid);

    // The cast holds because the tax row has one line, for which fieldBlock makes a QLineEdit;
    // with more lines it would be a QPlainTextEdit.
    auto *tax = static_cast<QLineEdit *>(field("tax").editor);
    tax->setInputMethodHints(Qt::ImhFormattedNumbersOnly);
    // A key the rate refuses holds what is typed after it: "1e5" is no rate of 15 %.
    HeldNumberField::attach(tax, &ShopInvoicePage::taxText);
    return m_detailsCard;
}

QWidget *ShopInvoicePage::buildContactsCard()
{
    m_contactsCard = new SettingsCard;
    m_addContact = new QPushButton;
    m_addContact->setObjectName(QStringLiteral("addContactButton"));
    m_addContact->setCursor(Qt::PointingHandCursor);
    m_addContact->setStyleSheet(buttonCss(Theme::primary));
    m_addContact->setIcon(PrintingIcons::icon(PrintingIcon::Add, Qt::white, 18));
    connect(m_addContact, &QPushButton::clicked, this, &ShopInvoicePage::addContact);
    m_contactsCard->headerLayout()->addWidget(m_addContact);
    m_chips = new QWidget;
    m_chips->setObjectName(QStringLiteral("contactChips"));
    m_chipGrid = new QGridLayout(m_chips);
    m_chipGrid->setContentsMargins(0, 0, 0, 0);
    m_chipGrid->setSpacing(8);
    // Columns 0 to 2 hold chips; column 3 stays empty and absorbs the spare width, so the chips
    // stay together at the leading edge.
    m_chipGrid->setColumnStretch(kChipsPerRow, 1);
    m_contactsCard->body()->addWidget(m_chips);
    return m_contactsCard;
}

QWidget *ShopInvoicePage::buildNoteCard()
{
    m_noteCard = new SettingsCard;
    m_noteCard->body()->addWidget(fieldBlock(field("note")));
    return m_noteCard;
}

// Looks the row up by the key's characters, not its pointer, so equal literals from different
// places match. A key missing from the table throws instead of returning a made-up row.
ShopInvoicePage::Field &ShopInvoicePage::field(const char *key)
{
    for (Field &f : m_fields)
        if (qstrcmp(f.key, key) == 0)
            return f;
    throw std::logic_error("unknown field");
}

// fieldBlock makes one of two editor kinds, so what is not a QLineEdit is taken for a
// QPlainTextEdit. The text comes back as typed, spaces included.
QString ShopInvoicePage::text(const char *key)
{
    QWidget *editor = field(key).editor;
    if (auto *line = qobject_cast<QLineEdit *>(editor))
        return line->text();
    return static_cast<QPlainTextEdit *>(editor)->toPlainText();
}

void ShopInvoicePage::setText(const char *key, const QString &value)
{
    QWidget *editor = field(key).editor;
    if (auto *line = qobject_cast<QLineEdit *>(editor))
        line->setText(value);
    else
        static_cast<QPlainTextEdit *>(editor)->setPlainText(value);
}

const QStringList &ShopInvoicePage::logoExtensions()
{
    return LogoFile::extensions();
}

// Takes the format from the file's bytes, so a text file renamed to .png is refused, and so are
// empty bytes. The name's own suffix is kept, in lower case, when it is on the accepted list;
// otherwise the format decides: PNG bytes give "png" and JPEG bytes "jpg".
std::optional<QString> ShopInvoicePage::logoExtension(const QString &pickedPath, const QByteArray &bytes)
{
    QBuffer buffer;
    buffer.setData(bytes);
    buffer.open(QIODevice::ReadOnly);
    const QByteArray format = QImageReader::imageFormat(&buffer);
    if (format != "png" && format != "jpeg")
        return std::nullopt; // not a picture the documents can print
    const QString suffix = QFileInfo(pickedPath).suffix().toLower();
    if (logoExtensions().contains(suffix))
        return suffix;
    return format == "png" ? QStringLiteral("png") : QStringLiteral("jpg");
}

// Keeps the longest start of the input that reads as a rate: digits, an optional point and up to
// two decimals. "15.555" gives "15.55", "15." stays as it is so typing can go on, "1e5" gives "1",
// and ".5" gives an empty string.
QString ShopInvoicePage::taxText(const QString &typed)
{
    static const QRegularExpression pattern(QStringLiteral("^\\d+\\.?\\d{0,2}"));
    const auto match = pattern.match(typed);
    return match.hasMatch() ? match.captured(0) : QString();
}

QString ShopInvoicePage::realText(double value)
{
    // The shortest digits that read back as the same number. 15 comes out as "15" and gets ".0";
    // 15.5 has its point already; "1e+20", "inf" and "nan" are recognised by the letters 'e' and
    // 'n' and stay unchanged.
    QString text = QString::number(value, 'g', QLocale::FloatingPointShortest);
    if (!text.contains(QLatin1Char('.')) && !text.contains(QLatin1Char('e')) && !text.contains(QLatin1Char('n')))
        text += QStringLiteral(".0");
    return text;
}

void ShopInvoicePage::load()
{
    const auto &device = m_app.device();
    if (!device)
        return;
    setText("companyName", device->companyName);
    setText("shopName", device->shopName);
    setText("shopNameEn", device->shopNameEn.value_or(QString()));
    setText("address", device->address.value_or(QString()));
    setText("addressEn", device->addressEn.value_or(QString()));
    setText("regNo", device->regNo.value_or(QString()));
    setText("taxNo", device->taxNo.value_or(QString()));
    setText("tax", realText(device->taxPerc));
    setText("note", device->note.value_or(QString()));
    // Has no editor on the form; it is kept, like m_lastClosing, so that saveChanges can write it
    // back.
    m_closeEvery = device->closeEvery;
    m_logoPath = device->logo.value_or(QString());
    // An empty stored list reads back as one empty line: it is no contact.
    m_contacts.clear();
    for (const QString &line : device->contacts)
        if (!line.isEmpty())
            m_contacts << line;
    m_lastClosing = device->lastClosing;
}

void ShopInvoicePage::selectLogo()
{
    const QString path = QFileDialog::getOpenFileName(this, S::t("Image", "الصورة"), QString(),
                                                      QStringLiteral("Images (*.png *.jpg *.jpeg *.PNG *.JPG *.JPEG)"));
    if (!path.isEmpty())
        pickLogoFile(path);
}

bool ShopInvoicePage::pickLogoFile(const QString &path)
{
    QFile file(path);
    // Reading one byte past the limit is enough to tell that a file is too large without loading
    // all of it. A file that cannot be opened gives no bytes and is turned down below as an
    // unsupported picture.
    const QByteArray bytes = file.open(QIODevice::ReadOnly) ? file.read(LogoFile::kMaxBytes + 1) : QByteArray();
    // Refused here rather than stored and then left out of every printed document.
    if (bytes.size() > LogoFile::kMaxBytes) {
        showError(S::t("The picture is too large (over 5 MB)", "الصورة كبيرة جداً (أكثر من 5 ميجابايت)"));
        return false;
    }
    const auto extension = logoExtension(path, bytes);
    if (!extension) {
        showError(S::t("Unsupported picture", "صورة غير مدعومة"));
        return false;
    }
    // Set only after both checks, so a refused file leaves an earlier pick in place. The bytes
    // stay in memory until saveChanges writes them.
    m_pickedLogo = bytes;
    m_pickedExtension = *extension;
    refreshLogo();
    return true;
}

void ShopInvoicePage::addContact()
{
    auto *dialog = new ContactLineDialog(this);
    connect(dialog, &ContactLineDialog::submitted, this, &ShopInvoicePage::addContactLine);
    dialog->open();
}

void ShopInvoicePage::addContactLine(const QString &line)
{
    QString clean = line;
    // Commas turn into spaces: "12,34" is kept as "12 34".
    clean.replace(QLatin1Char(','), QLatin1Char(' '));
    m_contacts << clean;
    refreshContacts();
}

void ShopInvoicePage::removeContactAt(int index)
{
    if (index < 0 || index >= m_contacts.size())
        return;
    m_contacts.removeAt(index);
    // A chip carries its contact's position from when it was made. Removing item 1 of 4 moves
    // items 2 and 3 to 1 and 2, so the chips must be rebuilt with fresh numbers.
    refreshContacts();
}

bool ShopInvoicePage::validate()
{
    const Field *first = nullptr;
    // Runs through the whole table even after a refusal, so each wrong field shows its message and
    // each corrected one hides it.
    for (Field &f : m_fields) {
        const bool missing = f.required && text(f.key).isEmpty();
        const auto *edit = qobject_cast<const QLineEdit *>(f.editor);
        const QString held = edit ? HeldNumberField::heldReason(edit) : QString();
        // A reason from HeldNumberField takes precedence over the required message. The text is
        // set even when the label is about to be hidden.
        f.error->setText(!held.isEmpty() ? held : S::t("Field is required", "الحقل مطلوب"));
        f.error->setVisible(missing || !held.isEmpty());
        if ((missing || !held.isEmpty()) && !first)
            first = &f;
    }
    // The page is taller than its room: the first field refused comes into view with why.
    if (first)
        FormParts::bringIntoView(first->editor, first->error);
    return !first;
}

void ShopInvoicePage::showError(const QString &message)
{
    // A failure stays until it is read.
    FloatingMessage::show(this, message, FloatingMessage::Kind::Error, FloatingMessage::kUntilClosed);
}

void ShopInvoicePage::saveChanges()
{
    if (m_saving || !validate())
        return;
    if (!m_lastClosing) {
        showError(QStringLiteral("Please select a last closing date"));
        return;
    }
    setSaving(true);
    // What the new logo file replaced, put back when the record is not stored.
    QString replacedPath;
    // Stays empty unless the new logo overwrites a file, so the catch block knows whether there is
    // anything to restore.
    std::optional<QByteArray> replacedBytes;
    try {
        const QString oldLogo = m_logoPath;
        QString logoPath = m_logoPath;
        // The new logo is written first; the old one goes only once the record names the new one.
        if (m_pickedLogo) {
            const QString dir = AppPaths::supportDir();
            if (dir.isEmpty())
                throw std::runtime_error("no application-support folder");
            logoPath = LogoFile::pathFor(m_pickedExtension);
            // The target may be the file the record names now. Its bytes are read before the write
            // below, because afterwards they would be gone.
            if (QFile previous(logoPath); previous.open(QIODevice::ReadOnly)) {
                replacedPath = logoPath;
                replacedBytes = previous.readAll();
            }
            writeLogoFile(logoPath, *m_pickedLogo);
        }
        const auto &held = m_app.device();
        if (!held)
            throw std::runtime_error("no device record");
        // A new Device starts with default values, so what the form does not edit, from id to
        // syncStatus, has to be copied from the held record, or the defaults would go to
        // updateDevice instead. A field added to Device needs a line here as well.
        Device device;
        device.id = held->id;
        device.uuid = held->uuid;
        device.currentSell = held->currentSell;
        device.currentBuy = held->currentBuy;
        device.currentBond = held->currentBond;
        device.createdAt = held->createdAt;
        device.syncStatus = held->syncStatus;
        device.companyName = text("companyName").trimmed();
        device.shopName = text("shopName").trimmed();
        device.shopNameEn = nonEmpty(text("shopNameEn"));
        device.address = nonEmpty(text("address"));
        device.addressEn = nonEmpty(text("addressEn"));
        device.regNo = nonEmpty(text("regNo"));
        device.taxNo = nonEmpty(text("taxNo"));
        device.note = nonEmpty(text("note"));
        device.logo = logoPath.isEmpty() ? std::nullopt : std::optional<QString>(logoPath);
        bool number = false;
        const double tax = text("tax").toDouble(&number);
        device.taxPerc = number ? tax : 0;
        device.contacts = m_contacts;
        device.closeEvery = m_closeEvery;
        device.lastClosing = *m_lastClosing;
        device.lastModified = DateTimes::now();
        // A false result is turned into an exception so that it takes the same way through the
        // catch block as a failed write, including the logo's restoration.
        if (!m_app.databaseService().deviceHelper().updateDevice(device))
            throw std::runtime_error("the device record was not stored");
        m_logoPath = logoPath;
        // The old file goes only if a new logo was picked, it is a different file and LogoFile
        // counts it as the program's own. If both paths are equal, the write above has already
        // replaced the old picture, and removing it would delete the new one.
        if (m_pickedLogo && !oldLogo.isEmpty() && QFileInfo(oldLogo).absoluteFilePath() != QFileInfo(logoPath).absoluteFilePath()
            && LogoFile::isProgramLogo(oldLogo))
            QFile::remove(oldLogo);
        FloatingMessage::show(this, S::t("Saved successfully", "تم الحفظ بنجاح"), FloatingMessage::Kind::Success);
    } catch (const std::exception &e) {
        if (!SaveFailure::ofStore(e))
            qCWarning(lcSettings, "Error saving device: %s", e.what());
        if (replacedBytes) {
            // The inner try keeps a second failure inside this block, so the user still gets the
            // first error and the button is enabled again below.
            try {
                writeLogoFile(replacedPath, *replacedBytes);
            } catch (const std::exception &again) {
                qCWarning(lcSettings, "Error restoring the logo: %s", again.what());
            }
        }
        showError(SaveFailure::textOr(e, SaveFailure::refused()));
    }
    setSaving(false);
}

void ShopInvoicePage::writeLogoFile(const QString &path, const QByteArray &bytes)
{
    // QSaveFile writes to a temporary file and puts it in place on commit(), so an open, write or
    // commit that fails leaves the existing file as it was. The throw is handled in saveChanges.
    QSaveFile out(path);
    if (!out.open(QIODevice::WriteOnly) || out.write(bytes) != bytes.size() || !out.commit())
        throw std::runtime_error("cannot write the logo");
}

void ShopInvoicePage::setSaving(bool saving)
{
    m_saving = saving;
    m_save->setEnabled(!saving);
    m_save->setText(saving ? S::t("Saving...", "جارِ الحفظ...") : S::t("Save", "حفظ"));
}

void ShopInvoicePage::refreshLogo()
{
    QPixmap picture;
    // A picked but unsaved logo comes before the stored one. If the picture cannot be decoded, or
    // there is none, the pixmap stays null and the placeholder below is shown.
    if (m_pickedLogo)
        picture.loadFromData(*m_pickedLogo);
    else if (!m_logoPath.isEmpty())
        picture.load(m_logoPath);
    if (!picture.isNull()) {
        // The box is 150 px square, so the picture must fit in 138 by 138: one of 300 by 200
        // becomes 138 by 92.
        m_logoBox->setPixmap(picture.scaled(m_logoBox->size() - QSize(12, 12), Qt::KeepAspectRatio, Qt::SmoothTransformation));
        return;
    }
    // The picture and the text together: a rich label holds both.
    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    PrintingIcons::pixmap(PrintingIcon::Image, Theme::shade(Swatch::Grey, 400), 48, 1.0).save(&buffer, "PNG");
    m_logoBox->setText(QStringLiteral("<div align=\"center\"><img src=\"data:image/png;base64,%1\"><br>No logo selected</div>")
                           .arg(QString::fromLatin1(png.toBase64())));
}

void ShopInvoicePage::refreshContacts()
{
    // A chip's own close mark runs this: the old chips go once the click is over.
    while (QLayoutItem *item = m_chipGrid->takeAt(0)) {
        if (QWidget *old = item->widget()) {
            // The old chip lives until control returns to the event loop. Hiding it and clearing
            // its name keep it from showing, or being found by name, beside the new chips.
            old->hide();
            old->setObjectName(QString());
            old->deleteLater();
        }
        delete item;
    }
    if (m_contacts.isEmpty()) {
        auto *empty = new QWidget;
        empty->setObjectName(QStringLiteral("noContacts"));
        auto *row = new QHBoxLayout(empty);
        row->setContentsMargins(0, 6, 0, 6);
        auto *icon = new QLabel;
        icon->setPixmap(PrintingIcons::pixmap(PrintingIcon::PhoneOff, Theme::shade(Swatch::Grey, 400), 22, devicePixelRatioF()));
        auto *label = new QLabel(QStringLiteral("No contacts added"));
        label->setStyleSheet(QStringLiteral("color: %1;").arg(Theme::cssColor(kGrey)));
        row->addWidget(icon);
        row->addWidget(label);
        row->addStretch(1);
        m_chipGrid->addWidget(empty, 0, 0, 1, kChipsPerRow);
        return;
    }
    for (int i = 0; i < m_contacts.size(); ++i) {
        auto *chip = new QFrame;
        chip->setObjectName(QStringLiteral("contactChip"));
        chip->setStyleSheet(QStringLiteral("#contactChip { background: %1; border: 1px solid %2; border-radius: 16px; }")
                                .arg(Theme::cssColor(Theme::shade(Swatch::Blue, 50)), Theme::cssColor(Theme::primaryLight)));
        auto *row = new QHBoxLayout(chip);
        row->setContentsMargins(10, 4, 6, 4);
        row->setSpacing(6);
        auto *icon = new QLabel;
        icon->setPixmap(PrintingIcons::pixmap(PrintingIcon::Phone, Theme::primary, 16, devicePixelRatioF()));
        auto *label = new QLabel(m_contacts.at(i));
        // A contact is typed text, so characters such as angle brackets are shown as they are, not
        // read as markup.
        label->setTextFormat(Qt::PlainText);
        auto *remove = new QPushButton;
        remove->setObjectName(QStringLiteral("removeContact_%1").arg(i));
        remove->setFlat(true);
        remove->setFixedSize(22, 22);
        remove->setCursor(Qt::PointingHandCursor);
        remove->setIcon(PrintingIcons::icon(PrintingIcon::Close, Theme::shade(Swatch::Red, 600), 14));
        connect(remove, &QPushButton::clicked, this, [this, i] { removeContactAt(i); });
        row->addWidget(icon);
        row->addWidget(label, 1);
        row->addWidget(remove);
        // Fills row by row: contact 4 goes to row 1, column 1.
        m_chipGrid->addWidget(chip, i / kChipsPerRow, i % kChipsPerRow);
    }
}

void ShopInvoicePage::retranslate()
{
    m_logoCard->setHeader(PrintingIcon::Image, Theme::primary, S::t("logo", "الشعار"));
    m_logoButton->setText(S::t("Image", "الصورة"));
    m_detailsCard->setHeader(PrintingIcon::Business, Theme::primary, S::t("Business Details", "تفاصيل النشاط التجاري"));
    m_contactsCard->setHeader(PrintingIcon::Phone, Theme::primary, S::t("Contacts", "التواصل"));
    m_addContact->setText(S::t("Add Contact", "إضافة معلومات تواصل"));
    m_noteCard->setHeader(PrintingIcon::Note, Theme::primary, S::t("Additional Information", "معلومات إضافية"));
    const QString errorColour = Theme::cssColor(Theme::shade(Swatch::Red, 700));
    for (Field &f : m_fields) {
        // Escaped because the caption becomes part of a rich-text label, where an ampersand or
        // angle brackets would be read as HTML.
        QString label = f.caption.shown().toHtmlEscaped();
        if (f.required)
            label += QStringLiteral("<span style=\"color: %1\"> *</span>").arg(errorColour);
        f.label->setText(QStringLiteral("<span style=\"color: #424242; font-size: 13px; font-weight: 500\">%1</span>").arg(label));
        if (!f.error->isHidden())
            f.error->setText(S::t("Field is required", "الحقل مطلوب"));
        if (auto *edit = qobject_cast<QPlainTextEdit *>(f.editor)) {
            // Lines start at the leading edge of the active language; the blocks
            // already there take the new direction when the text is set again.
            if (edit->document()->defaultTextOption().textDirection() != S::layoutDirection()) {
                applyDirection(edit);
                // Setting the text again also drops the undo history and the cursor position; the
                // comparison above spares the user that when the direction stays the same.
                edit->setPlainText(edit->toPlainText());
            }
        }
    }
    setSaving(m_saving);
    refreshLogo();
    refreshContacts();
}
